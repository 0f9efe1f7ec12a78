/*
 * Writes one made-up piece into each disk found in the input and compares two independent readings
 * of that disk, one from before and one from after. The writer works on a copy in memory, so the
 * disk as it came stays at hand for the first reading. A refused disk is passed over, while a
 * broken promise ends the process.
 */
#include "tests/fat/fuzz_writer.h"

#include <cstdlib>
#include <string_view>

#include "formats/fat/disk_images.h"
#include "formats/fat/fat_writer.h"
#include "tests/fat/support/independent_fat.h"

namespace vellisk::test {
namespace {

using Bytes = std::vector<std::uint8_t>;

constexpr std::string_view kPieceName = "an added piece.000";

void Require(bool promise) {
  // abort cannot be caught as a FatError, and unlike assert it also works in builds with NDEBUG.
  if (!promise) std::abort();
}

// Its size follows the input's, so that pieces of every length meet every
// cluster size: empty, part of a sector, many clusters, more than the disk.
Bytes PieceFor(std::size_t inputSize) {
  // Lengths run from 0 to 20010: an input of 1000 bytes gives 7000, and one of 2859 gives 20013 %
  // 20011 = 2.
  Bytes piece(inputSize * 7 % 20011);
  for (std::size_t i = 0; i < piece.size(); ++i) piece[i] = static_cast<std::uint8_t>(i * 31 + 7);
  return piece;
}

void ExpectFilesKept(const IndependentReading& before, const IndependentReading& after) {
  for (const auto& [path, file] : before.files) {
    const auto kept = after.files.find(path);
    Require(kept != after.files.end());
    Require(kept->second.bytes == file.bytes && kept->second.longName == file.longName);
  }
}

// Exactly one file is new: the piece, under its own long name.
void ExpectPieceAdded(const IndependentReading& before, const IndependentReading& after,
                      const Bytes& piece) {
  // ExpectFilesKept has to run first: once all old paths are known to be there, one more file
  // means exactly one new path for the loop to judge.
  Require(after.files.size() == before.files.size() + 1);
  for (const auto& [path, file] : after.files) {
    if (before.files.contains(path)) continue;
    Require(file.longName == kPieceName && file.bytes == piece);
  }
  // A disk may come with some of these already, so the bound is the count from before and not
  // zero.
  Require(after.allocatedUnowned <= before.allocatedUnowned);
}

// Whether the writer took the disk; aborts where it broke a promise.
bool WriteAndJudge(const Bytes& disk, const Bytes& piece, Bytes& written) {
  fat::MemoryDevice device(disk);
  bool accepted = false;
  bool finished = false;
  try {
    fat::VolumeWriter writer(device, fat::AsciiEncoder);
    // Reached only if the constructor did not throw. A later error, such as a piece too large for
    // the disk, leaves this true and finished false.
    accepted = true;
    writer.Create(kPieceName, 0x58A16000);
    writer.Write(piece);
    writer.Finish();
    finished = true;
  } catch (const fat::FatError&) {
  }
  if (!accepted) return false;
  // Read only after the writer took the disk, since a refused one may be unreadable to both.
  const IndependentResult before = ReadIndependently(disk);
  Require(before.reading.has_value());
  const IndependentResult after = ReadIndependently(device.Bytes());
  Require(after.reading.has_value());
  ExpectFilesKept(*before.reading, *after.reading);
  if (!finished) {
    // With every old file already found unchanged, an equal count means that no part of the piece
    // shows up as a file.
    Require(after.reading->files.size() == before.reading->files.size());
    return false;
  }
  ExpectPieceAdded(*before.reading, *after.reading, piece);
  written = device.Bytes();
  return true;
}

}  // namespace

std::vector<Bytes> FuzzWriter(const std::uint8_t* data, std::size_t size) {
  std::vector<fat::DiskImage> disks;
  try {
    disks = fat::DisksIn(std::span(data, size));
  } catch (const fat::FatError&) {
    return {};
  }
  const Bytes piece = PieceFor(size);
  std::vector<Bytes> taken;
  for (const fat::DiskImage& disk : disks) {
    Bytes written;
    if (WriteAndJudge(disk.sectors, piece, written)) taken.push_back(std::move(written));
  }
  return taken;
}

}  // namespace vellisk::test

/*
 * Writes piece files directly from a header and raw data, and sets up the folders, inputs and
 * source files that the transfer tests start from. MakeSource also points the inputs at the new
 * file, so it has to run before the fixture's Split.
 */
#include "tests/core/support/piece_sets.h"

#include "core/piece_naming.h"
#include "platform/files/files.h"
#include "platform/files/unique_file.h"

namespace vellisk::test {

std::int32_t SomeDosTime() {
  return *files::PackDosTime({2001, 2, 3, 4, 5, 6});
}

TPieceHeader MakeHeader(const std::string& name, std::int64_t size, std::int32_t pieceSize) {
  TPieceHeader header;
  header.FileName = name;
  // The cast keeps 32 bits, so size must not exceed 2147483647.
  header.FileSize = static_cast<std::int32_t>(size);
  header.Mark = kHeaderMark;
  header.FileDate = SomeDosTime();
  header.PieceSize = pieceSize;
  return header;
}

std::string PieceFile(const std::string& driveRoot, const std::string& stem, int number) {
  return driveRoot + stem + PieceExtension(number);
}

void WritePieceSet(const std::string& driveRoot, const std::string& stem,
                   const TPieceHeader& header, std::string_view data) {
  const HeaderBytes bytes = header.ToBytes();
  std::string first(bytes.begin(), bytes.end());
  // substr stops at the end of the data, so short or empty data still gives a first piece with its
  // full header.
  first += data.substr(0, header.PieceSize);
  WriteBytes(PieceFile(driveRoot, stem, 0), first);
  int number = 1;
  // With a PieceSize of 1000, 2500 bytes become pieces of 1000, 1000 and 500; 2000 bytes give two
  // pieces and no empty third. PieceSize must be positive, or the loop would not advance.
  for (std::size_t at = header.PieceSize; at < data.size(); at += header.PieceSize) {
    WriteBytes(PieceFile(driveRoot, stem, number++), data.substr(at, header.PieceSize));
  }
}

std::string MoveName(const ::testing::TestParamInfo<std::int32_t>& info) {
  // GoogleTest allows no spaces or punctuation in these names, hence "1Blocks" and "256Blocks".
  return std::to_string(info.param) + "Blocks";
}

// Kept out of the header, where it would be repeated in each file that includes it.
VELLISK_FOR_EACH_MOVE(TransferTest);

TransferFixture::TransferFixture(std::int32_t blocksPerMove) : blocksPerMove(blocksPerMove) {
  inputs.outputRoots = {drive.Root()};
  inputs.inputRoots = {drive.Root()};
  inputs.targetFolder = target.Path();
}

std::string TransferFixture::MakeSource(const std::string& name, std::size_t size) {
  const std::string path = sources / name;
  // The size is also the seed, so two sources of equal size hold equal bytes.
  const std::string data = RandomBytes(size, static_cast<std::uint32_t>(size));
  // Through the file layer, so that names in the ANSI code page work on Windows.
  const files::UniqueFile file(files::FileCreate(path));
  EXPECT_TRUE(file) << path;
  EXPECT_EQ(files::FileWrite(file.get(), data.data(), static_cast<std::int32_t>(size)),
            static_cast<std::int32_t>(size));
  // The date comes after the write, which would otherwise renew it.
  EXPECT_EQ(files::FileSetDate(file.get(), SomeDosTime()), 0);
  inputs.source = path;
  return path;
}

}  // namespace vellisk::test

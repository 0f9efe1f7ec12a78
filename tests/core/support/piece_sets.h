#pragma once
// Piece sets written straight from a header and the data, independently of
// the split, and the shared fixture of the procedure tests.
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "core/piece_header.h"
#include "core/piece_transfer.h"
#include "platform/files/dos_time.h"
#include "tests/core/support/fake_inputs.h"
#include "tests/core/support/faulty_io.h"
#include "tests/core/support/scripted_port.h"
#include "tests/core/support/test_files.h"

namespace vellisk::test {

constexpr std::int32_t k1410KB = kPieceSizes[0].bytes;
constexpr std::int32_t k1024KB = kPieceSizes[1].bytes;
constexpr std::int32_t k705KB = kPieceSizes[2].bytes;

// 2001-02-03 04:05:06 local time, packed.
std::int32_t SomeDosTime();

TPieceHeader MakeHeader(const std::string& name, std::int64_t size, std::int32_t pieceSize);
// STEM.000 (the header's bytes and the first piece of data), STEM.001, ...
void WritePieceSet(const std::string& driveRoot, const std::string& stem,
                   const TPieceHeader& header, std::string_view data);
std::string PieceFile(const std::string& driveRoot, const std::string& stem, int number);

// A drive, a source folder and a target folder, a scripted port, the window's
// controls pointing at them, file reads and writes that fail on demand, and
// the engine under test, moving `blocksPerMove` blocks per read and write.
class TransferFixture : public ::testing::Test {
 protected:
  explicit TransferFixture(std::int32_t blocksPerMove = 1);

  // A source file of `size` random bytes, with a known modification time.
  std::string MakeSource(const std::string& name, std::size_t size);
  // The bytes of one read or write.
  std::size_t MoveBytes() const { return static_cast<std::size_t>(blocksPerMove) * BlockSize; }

  const std::int32_t blocksPerMove;
  TempFolder drive;
  TempFolder sources;
  TempFolder target;
  ScriptedPort port;
  FakeInputs inputs;
  FaultyIo io;
  PieceTransfer transfer{port,
                         {.output = [this] { return inputs.OutputDriveRoot(); },
                          .input = [this] { return inputs.InputDriveRoot(); }},
                         blocksPerMove,
                         io};

  // The buttons, pressed with the controls as `inputs` holds them.
  TransferResult Split() { return transfer.Split(inputs.source, inputs.sizeIndex); }
  TransferResult Restore() { return transfer.Restore(inputs.targetFolder); }
};

// The procedure tests: each runs once for every number of blocks per move in
// kBlocksPerMove.
class TransferTest : public TransferFixture, public ::testing::WithParamInterface<std::int32_t> {
 protected:
  TransferTest() : TransferFixture(GetParam()) {}
};

// One block, as the window moves, and 256, as the command line does.
inline const auto kBlocksPerMove = ::testing::Values(1, 256);
std::string MoveName(const ::testing::TestParamInfo<std::int32_t>& info);

#define VELLISK_FOR_EACH_MOVE(suite) \
  INSTANTIATE_TEST_SUITE_P(Moves, suite, kBlocksPerMove, MoveName)

}  // namespace vellisk::test

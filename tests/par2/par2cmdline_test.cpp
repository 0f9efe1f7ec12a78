// par2cmdline (Debian's `par2`) as the independent judge: it accepts the PAR2
// files written beside a piece set and repairs any one lost piece with them;
// and the reader takes the files par2cmdline writes, with the checksums this
// library computes.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "recovery/par2/set_repair.h"
#include "recovery/par2/set_writer.h"
#include "tests/par2/support/par2_fixture.h"
#include "tests/support/shell_quoted.h"
#include "tests/support/temp_folder.h"

namespace vellisk::test {
namespace {

namespace fs = std::filesystem;

void Spill(const std::string& path, const Bytes& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
}

Bytes Slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// par2's exit status, its output kept in the folder for a failing test.
int RunPar2(const TempFolder& folder, const std::string& arguments) {
  const std::string command =
      "cd " + ShellQuoted(folder.Path()) + " && par2 " + arguments + " >par2.log 2>&1";
  const int raw = std::system(command.c_str());
  return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
}

std::string Par2Log(const TempFolder& folder) {
  const Bytes log = Slurp(folder / "par2.log");
  return std::string(log.begin(), log.end());
}

class Par2Judge : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(std::system("command -v par2 >/dev/null"), 0)
        << "par2cmdline is needed (Debian package par2, see .ci/install-deps)";
  }

  // A set of five pieces (the last one short) and its PAR2 files, in one folder.
  void WriteSet(const TempFolder& folder) {
    for (const PieceBytes& piece : FPieces) Spill(folder / piece.name, piece.bytes);
    Spill(folder / par2::IndexFileName("report"), FPar2.index);
    Spill(folder / par2::RecoveryFileName("report"), FPar2.recovery);
  }

  const std::vector<PieceBytes> FPieces = MakePieces("report", 4 * 3001 + 777, 3001, 21);
  const Par2Files FPar2 = WritePar2(FPieces);
  TempFolder FFolder;
};

TEST_F(Par2Judge, VerifiesTheSetAsWritten) {
  WriteSet(FFolder);
  EXPECT_EQ(RunPar2(FFolder, "verify report.par2"), 0) << Par2Log(FFolder);
}

TEST_F(Par2Judge, RepairsAnyOneLostPieceExactly) {
  const struct {
    const char* what;
    std::size_t piece;
    bool remove;
    std::size_t flipAt;  // when not removed
    bool truncate;
  } kCases[] = {
      {"the first piece, with the header, missing", 0, true, 0, false},
      {"a middle piece missing", 2, true, 0, false},
      {"the short last piece missing", 4, true, 0, false},
      {"a byte of the header damaged", 0, false, 300, false},
      {"a byte of a middle piece damaged", 1, false, 2999, false},
      {"the last piece cut short", 4, false, 0, true},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    const TempFolder folder;
    WriteSet(folder);
    const std::string path = folder / FPieces[c.piece].name;
    Bytes changed = FPieces[c.piece].bytes;
    if (c.truncate) changed.resize(changed.size() / 2);
    if (!c.truncate) changed[c.flipAt] ^= 0x40;
    if (c.remove) fs::remove(path);
    if (!c.remove) Spill(path, changed);
    EXPECT_NE(RunPar2(folder, "verify report.par2"), 0) << "damage went unseen";
    ASSERT_EQ(RunPar2(folder, "repair report.par2"), 0) << Par2Log(folder);
    for (const PieceBytes& piece : FPieces)
      EXPECT_EQ(Slurp(folder / piece.name), piece.bytes) << piece.name;
  }
}

// Three recovery files, one slice each, named as par2cmdline names them: it
// accepts them and rebuilds any three lost pieces with them.
TEST_F(Par2Judge, RepairsThreeLostPiecesWithThreeRecoveryFiles) {
  const Par2Files three = WritePar2(FPieces, 1000, 3);
  const struct {
    const char* what;
    std::vector<std::size_t> removed, damaged;
  } kCases[] = {
      {"three missing, the first among them", {0, 2, 4}, {}},
      {"two missing, the header damaged", {1, 3}, {0}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    const TempFolder folder;
    for (const PieceBytes& piece : FPieces) Spill(folder / piece.name, piece.bytes);
    Spill(folder / par2::IndexFileName("report"), three.index);
    for (std::uint32_t exponent = 0; exponent < 3; ++exponent)
      Spill(folder / par2::RecoveryFileName("report", exponent, 3), three.recoveries[exponent]);
    ASSERT_EQ(RunPar2(folder, "verify report.par2"), 0) << Par2Log(folder);
    for (std::size_t i : c.removed) fs::remove(folder / FPieces[i].name);
    for (std::size_t i : c.damaged) {
      Bytes bytes = FPieces[i].bytes;
      bytes[300] ^= 0x40;
      Spill(folder / FPieces[i].name, bytes);
    }
    ASSERT_EQ(RunPar2(folder, "repair report.par2"), 0) << Par2Log(folder);
    for (const PieceBytes& piece : FPieces)
      EXPECT_EQ(Slurp(folder / piece.name), piece.bytes) << piece.name;
  }
}

// par2cmdline's recovery slices of exponents 0, 1 and 2, one slice per piece
// as here: the repair here rebuilds three lost pieces with them, so that the
// weights and the field agree with par2cmdline's.
TEST_F(Par2Judge, ItsRecoverySlicesRebuildThreePiecesHere) {
  std::string names;
  std::size_t longest = 0;
  for (const PieceBytes& piece : FPieces) {
    Spill(FFolder / piece.name, piece.bytes);
    names += " " + piece.name;
    longest = std::max(longest, piece.bytes.size());
  }
  const std::string slice = std::to_string((longest + 3) / 4 * 4);
  ASSERT_EQ(RunPar2(FFolder, "create -q -s" + slice + " -c3 -n3 -u made.par2" + names), 0)
      << Par2Log(FFolder);
  std::vector<Bytes> files;
  for (const auto& entry : fs::directory_iterator(FFolder.Path()))
    if (entry.path().extension() == ".par2") files.push_back(Slurp(entry.path().string()));
  ASSERT_EQ(files.size(), 4u);
  std::vector<const Bytes*> read;
  for (const Bytes& file : files) read.push_back(&file);
  const par2::AssembledSet set = ReadSet(read);
  ASSERT_TRUE(set.set) << static_cast<int>(set.problem);
  ASSERT_EQ(set.set->recovery.size(), 3u);
  par2::SetRepair repair(*set.set);
  for (std::size_t i : {1, 4}) {
    repair.Begin(FPieces[i].name);
    repair.Update(FPieces[i].bytes);
    EXPECT_EQ(repair.End(), par2::Damage::None);
  }
  const par2::RebuildOutcome outcome = repair.Rebuild();
  ASSERT_EQ(outcome.kind, par2::RebuildKind::Rebuilt);
  EXPECT_EQ(outcome.pieces, (std::vector<std::string>{"report.000", "report.002", "report.003"}));
  ASSERT_EQ(outcome.rebuilt.size(), 3u);
  EXPECT_EQ(outcome.rebuilt[0], FPieces[0].bytes);
  EXPECT_EQ(outcome.rebuilt[1], FPieces[2].bytes);
  EXPECT_EQ(outcome.rebuilt[2], FPieces[3].bytes);
}

// Slices smaller than the pieces, and pieces beyond 16 KiB: the reader takes
// par2cmdline's packets, and each file's checksums are the ones this library
// computes over the same bytes.
TEST_F(Par2Judge, ItsFilesReadWithTheChecksumsComputedHere) {
  const std::vector<PieceBytes> pieces = MakePieces("big", 3 * 20000 + 5, 20000, 5);
  std::string names;
  for (const PieceBytes& piece : pieces) {
    Spill(FFolder / piece.name, piece.bytes);
    names += " " + piece.name;
  }
  ASSERT_EQ(RunPar2(FFolder, "create -q -s4096 -r5 -n1 big.par2" + names), 0) << Par2Log(FFolder);
  const Bytes index = Slurp(FFolder / "big.par2");
  const par2::AssembledSet read = ReadSet({&index});
  ASSERT_TRUE(read.set) << static_cast<int>(read.problem);
  EXPECT_EQ(read.set->sliceBytes, 4096u);
  ASSERT_EQ(read.set->files.size(), pieces.size());
  for (const PieceBytes& piece : pieces) {
    SCOPED_TRACE(piece.name);
    const par2::FileEntry* file = read.set->Find(piece.name);
    ASSERT_NE(file, nullptr);
    par2::FileHasher hasher(4096);
    hasher.Update(piece.bytes);
    const par2::FileDigests ours = hasher.Finish();
    EXPECT_EQ(file->digests.length, ours.length);
    EXPECT_EQ(file->digests.md5, ours.md5);
    EXPECT_EQ(file->digests.md5First16k, ours.md5First16k);
    EXPECT_EQ(file->digests.slices, ours.slices);
    EXPECT_EQ(file->id, par2::FileIdOf(ours, piece.name));
  }
}

}  // namespace
}  // namespace vellisk::test

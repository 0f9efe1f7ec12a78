// A set's pieces checked against its PAR2 data, as `check` reports them: the
// good ones found side by side, the rest one by one. On a set of more pieces
// than two groups of the widest lanes, each piece's verdict is its own, and
// whether the set can be repaired is judged with every good piece's bytes.
#include "recovery/parity_verify.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <set>

#include "core/folder_source.h"
#include "tests/par2/support/par2_fixture.h"
#include "tests/support/temp_folder.h"

namespace vellisk::test {
namespace {

namespace fs = std::filesystem;
using par2::PieceState;

// Piece numbers in the cases are counted from this: with 37 pieces the indexes run from 0 to 36,
// and kPieces - 4 is piece 33.
constexpr std::size_t kPieces = 37;
constexpr std::size_t kDataPerPiece = 3000;

// The set and its PAR2 data are made once, from whole pieces. A test then changes the copies in
// memory, WriteSet puts them on disk and Verify reads them back, so that the PAR2 data still
// describes the undamaged bytes.
class ParityVerifyTest : public ::testing::Test {
 protected:
  // 36 * 3000 + 100 is 108100 bytes, which makes 36 full pieces and a last one of 100. FPar2 is
  // made from FPieces, so FPieces has to stay declared before it.
  ParityVerifyTest()
      : FPieces(MakePieces("report", (kPieces - 1) * kDataPerPiece + 100, kDataPerPiece, 3)),
        FPar2(WritePar2(FPieces)) {}

  void WriteSet() const {
    // Emptied first, or a piece written for an earlier case would still be found where this one
    // wants it missing.
    fs::remove_all(FFolder.Path());
    fs::create_directories(FFolder.Path());
    for (std::size_t k = 0; k < FPieces.size(); ++k)
      if (!FNotWritten.contains(k)) Spill(FPieces[k].name, FPieces[k].bytes);
    Spill("report.par2", FPar2.index);
    Spill("report.vol0+1.par2", FPar2.recovery);
  }
  void Spill(const std::string& name, const Bytes& bytes) const {
    // The stream is a temporary, so the file is flushed and closed by the end of the statement,
    // before Verify opens it.
    std::ofstream(FFolder / name, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
  }
  std::string Name(std::size_t k) const { return FPieces[k].name; }

  // With unreadable PAR2 data this notes a failure and returns an empty verdict, on which the
  // caller's check of the piece count then stops.
  SetVerdict Verify() {
    FolderSource source([this] { return FFolder.Root(); }, "disk");
    const ParityData data = LoadParity(source, "report");
    if (!data.set) ADD_FAILURE() << "no PAR2 data: " << static_cast<int>(data.trouble.set);
    return data.set ? VerifySet(source, data) : SetVerdict{};
  }

  TempFolder FFolder;
  std::vector<PieceBytes> FPieces;
  Par2Files FPar2;
  // Indexes of the pieces that WriteSet leaves out.
  std::set<std::size_t> FNotWritten;
};

TEST_F(ParityVerifyTest, EachPieceHasItsOwnVerdictAndTheRepairIsJudgedWithEveryGoodPiece) {
  const struct {
    const char* what;
    std::function<void()> damage;
    std::map<std::size_t, PieceState> lost;  // by piece; every other verified
    par2::RebuildKind repair;
  } cases[] = {
      {"whole", [] {}, {}, par2::RebuildKind::NothingLost},
      {"a byte changed in a piece of the last group",
       [this] { FPieces[kPieces - 4].bytes[10] ^= 1; },
       {{kPieces - 4, PieceState::Damaged}},
       par2::RebuildKind::Rebuilt},
      {"the first piece missing",
       [this] { FNotWritten.insert(0); },
       {{0, PieceState::Missing}},
       par2::RebuildKind::Rebuilt},
      {"a piece one byte too long",
       [this] { FPieces[20].bytes.push_back(0); },
       {{20, PieceState::Damaged}},
       par2::RebuildKind::Rebuilt},
      {"two lost, far apart",
       [this] {
         // A piece cut short is still found, so it counts as damaged, not missing. With the last
         // piece gone too, two are lost against the one slice of vol0+1.
         FPieces[1].bytes.resize(100);
         FNotWritten.insert(kPieces - 1);
       },
       {{1, PieceState::Damaged}, {kPieces - 1, PieceState::Missing}},
       par2::RebuildKind::TooManyLost},
      {"one lost, and a recovery slice that does not rebuild it",
       [this] {
         FPieces[5].bytes[0] ^= 1;
         for (const std::size_t at : PacketOffsets(FPar2.recovery)) {
           if (TypeAt(FPar2.recovery, at) != par2::PacketType::RecoverySlice) continue;
           // Past the header come the four bytes of the slice's exponent, then its data; this
           // flips a bit in data byte 700.
           FPar2.recovery[at + par2::kPacketHeaderBytes + 4 + 700] ^= 1;
           // The packet's hash has to match the changed data, or the slice would be dropped as
           // damaged instead of being used for a wrong rebuild.
           ResealPacketAt(FPar2.recovery, at);
         }
       },
       {{5, PieceState::Damaged}},
       par2::RebuildKind::RebuiltWrong},
  };
  // Each case damages the members themselves, so whole copies are kept to start the next one from
  // and to take the expected names from.
  const std::vector<PieceBytes> pieces = FPieces;
  const Par2Files par2 = FPar2;
  for (const auto& test : cases) {
    SCOPED_TRACE(test.what);
    FPieces = pieces;
    FPar2 = par2;
    FNotWritten.clear();
    test.damage();
    WriteSet();

    const SetVerdict verdict = Verify();

    // Has to stop the test here, as the loop below indexes the verdict by piece.
    ASSERT_EQ(verdict.pieces.size(), kPieces);
    std::vector<std::string> lost;
    for (std::size_t k = 0; k < kPieces; ++k) {
      const PieceVerdict& piece = verdict.pieces[k];
      const auto found = test.lost.find(k);
      const PieceState state = found == test.lost.end() ? PieceState::Verified : found->second;
      EXPECT_EQ(piece.name, pieces[k].name);
      EXPECT_EQ(piece.state, state) << piece.name;
      EXPECT_EQ(piece.place.empty(), state == PieceState::Missing) << piece.name;
      // Gathered in piece order, so the comparison below checks the order of the lost names too.
      if (state != PieceState::Verified) lost.push_back(pieces[k].name);
    }
    EXPECT_EQ(verdict.lost, lost);
    EXPECT_EQ(verdict.repair, test.repair);
  }
}

}  // namespace
}  // namespace vellisk::test

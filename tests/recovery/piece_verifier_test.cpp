// Pieces checked before the restore copies them: the same answers whatever
// order the restore asks in, for pieces flipped, lost, cut short or grown.
#include "recovery/piece_verifier.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <set>

#include "core/folder_source.h"
#include "recovery/par2/set_writer.h"
#include "tests/core/support/test_files.h"

namespace vellisk::test {
namespace {

// As many pieces as a large set has on sticks.
constexpr int kPieces = 70;

enum class Harm { Flip, FlipLast, Delete, Cut, Grow };

// Spread over the first pieces, the middle and the last.
const std::map<int, Harm> kHarmed = {
    {0, Harm::Flip}, {17, Harm::Delete}, {33, Harm::Cut}, {40, Harm::FlipLast}, {69, Harm::Grow}};

std::string PieceName(int piece) {
  char name[16];
  std::snprintf(name, sizeof name, "set.%03d", piece);
  return name;
}

class PieceVerifierTest : public ::testing::Test {
 protected:
  PieceVerifierTest() {
    std::vector<par2::PieceFile> files;
    std::vector<std::string> contents;
    for (int piece = 0; piece < kPieces; ++piece) {
      // The first is the longest, as in a split; the others vary.
      const std::size_t length = piece == 0 ? 6000 : 1000 + 67 * piece;
      contents.push_back(RandomBytes(length, 100 + piece));
      files.push_back({PieceName(piece), length});
    }
    par2::SetWriter writer(files);
    for (const std::string& bytes : contents) {
      writer.Write({reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()});
    }
    FSet = writer.Set();
    for (int piece = 0; piece < kPieces; ++piece) {
      std::string bytes = contents[static_cast<std::size_t>(piece)];
      const auto harm = kHarmed.find(piece);
      if (harm != kHarmed.end()) {
        switch (harm->second) {
          case Harm::Flip:
            bytes[10] ^= 1;
            break;
          case Harm::FlipLast:
            bytes.back() ^= 0x80;
            break;
          case Harm::Cut:
            bytes.pop_back();
            break;
          case Harm::Grow:
            bytes.push_back('x');
            break;
          case Harm::Delete:
            continue;
        }
      }
      WriteBytes(FDisk.Root() + PieceName(piece), bytes);
    }
    FSource = MakeFolderSource(FDisk.Root());
  }

  std::string PlaceOf(int piece) {
    const auto found = FSource->FindPiece(PieceName(piece));
    return found ? found->place : FDisk.Root() + PieceName(piece);
  }
  static bool Good(int piece) { return !kHarmed.contains(piece); }

  TempFolder FDisk;
  par2::RecoverySet FSet;
  std::unique_ptr<FolderSource> FSource;
};

TEST_F(PieceVerifierTest, AnswersAreTheSameInOrderBackwardsAndAllAtOnce) {
  std::set<std::string> good;
  for (int piece = 0; piece < kPieces; ++piece)
    if (Good(piece)) good.insert(PlaceOf(piece));

  {
    PieceVerifier verifier(*FSource, FSet);
    for (int piece = 0; piece < kPieces; ++piece) {
      EXPECT_EQ(verifier.Verified(PlaceOf(piece)), Good(piece)) << PieceName(piece);
    }
    // Asked again, from what is already known.
    EXPECT_FALSE(verifier.Verified(PlaceOf(0)));
    EXPECT_TRUE(verifier.Verified(PlaceOf(1)));
  }
  {
    PieceVerifier verifier(*FSource, FSet);
    for (int piece = kPieces - 1; piece >= 0; --piece) {
      EXPECT_EQ(verifier.Verified(PlaceOf(piece)), Good(piece)) << PieceName(piece);
    }
  }
  EXPECT_EQ(VerifiedPlaces(*FSource, FSet), good);
  EXPECT_FALSE(PieceVerifier(*FSource, FSet).Verified(FDisk.Root() + "other.000"));
}

}  // namespace
}  // namespace vellisk::test

// Checking pieces as they stream and rebuilding the one that is lost, from
// the recovery file the writer made.
#include <gtest/gtest.h>

#include <algorithm>

#include "recovery/par2/set_repair.h"
#include "tests/par2/support/par2_fixture.h"
#include "tests/par2/support/slow_gf16.h"

namespace vellisk::test {
namespace {

using par2::Damage;
using par2::PieceState;
using par2::RebuildKind;

// The tests read the PAR2 files into a set, offer the pieces to a SetRepair and look at what it
// rebuilds. With one recovery slice, of exponent 0, no more than one lost piece can be rebuilt.
class SetRepairTest : public ::testing::Test {
 protected:
  // Reads every piece but those in `left out`, in blocks of 700 bytes.
  void ReadAll(par2::SetRepair& repair, const std::vector<PieceBytes>& pieces,
               const std::vector<std::size_t>& leftOut = {}) {
    for (std::size_t i = 0; i < pieces.size(); ++i) {
      if (std::count(leftOut.begin(), leftOut.end(), i)) {
        repair.MarkMissing(pieces[i].name);
        continue;
      }
      Offer(repair, pieces[i]);
    }
  }

  // Takes one piece through Begin, Update and End and returns the verdict of End. The blocks do
  // not line up with the pieces: 3072 bytes make four blocks of 700 and one of 272, so the checks
  // have to carry over between calls.
  Damage Offer(par2::SetRepair& repair, const PieceBytes& piece) {
    EXPECT_TRUE(repair.Begin(piece.name)) << piece.name;
    const par2::ByteView bytes(piece.bytes);
    for (std::size_t at = 0; at < bytes.size(); at += 700)
      repair.Update(bytes.subspan(at, std::min<std::size_t>(700, bytes.size() - at)));
    return repair.End();
  }

  par2::RecoverySet Read(bool withRecovery = true) {
    par2::AssembledSet read =
        withRecovery ? ReadSet({&FPar2.index, &FPar2.recovery}) : ReadSet({&FPar2.index});
    EXPECT_TRUE(read.set) << static_cast<int>(read.problem);
    // The failure is already recorded above; an empty set is returned so that the empty optional
    // is not dereferenced.
    return read.set ? std::move(*read.set) : par2::RecoverySet{};
  }

  // Six pieces: data.000 of 3072 bytes with its header, four of 2048 and data.005 of a single
  // byte.
  const std::vector<PieceBytes> FPieces = MakePieces("data", 5 * 2048 + 1, 2048, 7);
  const Par2Files FPar2 = WritePar2(FPieces);
};

TEST_F(SetRepairTest, AWholeSetIsVerifiedAndNeedsNothing) {
  const par2::RecoverySet set = Read();
  par2::SetRepair repair(set);
  ReadAll(repair, FPieces);
  for (const PieceBytes& piece : FPieces)
    EXPECT_EQ(repair.StateOf(piece.name), PieceState::Verified);
  EXPECT_EQ(repair.Rebuild().kind, RebuildKind::NothingLost);
}

// Each piece lost in turn, in the ways a disk loses it; the rebuilt bytes are
// the piece's own, header and all for the first.
TEST_F(SetRepairTest, RebuildsAnyOneLostPieceExactly) {
  const struct {
    const char* what;
    std::size_t piece;
    Damage damage;  // what the check says of the piece as offered
  } kCases[] = {
      {"the first piece missing", 0, Damage::None},
      {"a middle piece missing", 3, Damage::None},
      {"the one-byte last piece missing", 5, Damage::None},
      {"a byte of the header changed", 0, Damage::WrongContent},
      {"a byte of a middle piece changed", 2, Damage::WrongContent},
      {"a middle piece cut short", 1, Damage::TooShort},
      {"a middle piece with a byte too many", 4, Damage::TooLong},
  };
  const par2::RecoverySet set = Read();
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    par2::SetRepair repair(set);
    // None marks the rows whose piece is not offered at all; the others offer a changed copy and
    // expect their damage value back from End.
    if (c.damage == Damage::None) {
      ReadAll(repair, FPieces, {c.piece});
      EXPECT_EQ(repair.StateOf(FPieces[c.piece].name), PieceState::Missing);
    } else {
      PieceBytes changed = FPieces[c.piece];
      // One flipped bit keeps the length right, so only the checksums can show it; in piece 2 it
      // falls in byte 2048 / 3 = 682.
      if (c.damage == Damage::WrongContent) changed.bytes[changed.bytes.size() / 3] ^= 1;
      if (c.damage == Damage::TooShort) changed.bytes.pop_back();
      if (c.damage == Damage::TooLong) changed.bytes.push_back(0);
      // The damaged piece comes in the middle of the run, among good ones.
      for (std::size_t i = 0; i < FPieces.size(); ++i)
        EXPECT_EQ(Offer(repair, i == c.piece ? changed : FPieces[i]),
                  i == c.piece ? c.damage : Damage::None);
      EXPECT_EQ(repair.StateOf(FPieces[c.piece].name), PieceState::Damaged);
    }
    EXPECT_TRUE(repair.CanRebuild());
    const par2::RebuildOutcome outcome = repair.Rebuild();
    ASSERT_EQ(outcome.kind, RebuildKind::Rebuilt);
    EXPECT_EQ(outcome.pieces, std::vector<std::string>{FPieces[c.piece].name});
    EXPECT_EQ(outcome.rebuilt, std::vector<Bytes>{FPieces[c.piece].bytes});
    EXPECT_EQ(repair.StateOf(FPieces[c.piece].name), PieceState::Verified);
  }
}

// Two versions of one file, split alike: every piece has its length, so only
// the checksums tell them apart.
TEST_F(SetRepairTest, APieceOfAnotherVersionIsCaughtAndReplaced) {
  const std::vector<PieceBytes> other = MakePieces("data", 5 * 2048 + 1, 2048, 8);
  ASSERT_EQ(other[2].bytes.size(), FPieces[2].bytes.size());
  const par2::RecoverySet set = Read();
  par2::SetRepair repair(set);
  for (std::size_t i = 0; i < FPieces.size(); ++i) Offer(repair, i == 2 ? other[2] : FPieces[i]);
  EXPECT_EQ(repair.StateOf("data.002"), PieceState::Damaged);
  EXPECT_EQ(repair.Rebuild().rebuilt, std::vector<Bytes>{FPieces[2].bytes});
}

TEST_F(SetRepairTest, PiecesMayComeInAnyOrderAndTwice) {
  const par2::RecoverySet set = Read();
  par2::SetRepair repair(set);
  // Pieces 2 and 5 come twice and piece 0 not at all. The recovery slice of exponent 0 is an XOR
  // over the pieces, so a second copy counted again would cancel the first and spoil the rebuilt
  // piece.
  for (std::size_t i : {5, 2, 4, 2, 1, 5, 3}) Offer(repair, FPieces[i]);
  EXPECT_EQ(repair.Lost(), std::vector<std::string>{"data.000"});
  EXPECT_EQ(repair.Rebuild().rebuilt, std::vector<Bytes>{FPieces[0].bytes});
}

// A bad copy read after a good one does not undo it, and a good copy after a
// bad one counts.
TEST_F(SetRepairTest, ASecondCopyOfAPieceSettlesItOnlyForTheBetter) {
  const par2::RecoverySet set = Read();
  par2::SetRepair repair(set);
  PieceBytes bad = FPieces[1];
  bad.bytes[0] ^= 0xff;
  // Piece 2 is never offered in this test, so the rebuild at the end comes out right only if the
  // bad copies of piece 1 left nothing behind.
  Offer(repair, FPieces[0]);
  Offer(repair, bad);
  EXPECT_EQ(repair.StateOf("data.001"), PieceState::Damaged);
  Offer(repair, FPieces[1]);
  Offer(repair, bad);
  repair.MarkMissing("data.001");
  EXPECT_EQ(repair.StateOf("data.001"), PieceState::Verified);
  for (std::size_t i = 3; i < FPieces.size(); ++i) Offer(repair, FPieces[i]);
  EXPECT_EQ(repair.Rebuild().rebuilt, std::vector<Bytes>{FPieces[2].bytes});
}

TEST_F(SetRepairTest, WhatCannotBeRebuiltIsNamed) {
  const struct {
    const char* what;
    bool withRecovery;
    // Listed in ascending order, because the names built from them are compared with
    // outcome.pieces as a sequence.
    std::vector<std::size_t> lost;
    RebuildKind kind;
  } kCases[] = {
      {"two pieces lost", true, {1, 4}, RebuildKind::TooManyLost},
      {"the first and the last lost", true, {0, 5}, RebuildKind::TooManyLost},
      {"an index without its recovery file", false, {3}, RebuildKind::NoRecoveryData},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    const par2::RecoverySet set = Read(c.withRecovery);
    par2::SetRepair repair(set);
    ReadAll(repair, FPieces, c.lost);
    EXPECT_FALSE(repair.CanRebuild());
    const par2::RebuildOutcome outcome = repair.Rebuild();
    EXPECT_EQ(outcome.kind, c.kind);
    std::vector<std::string> names;
    for (std::size_t i : c.lost) names.push_back(FPieces[i].name);
    EXPECT_EQ(outcome.pieces, names);
    EXPECT_TRUE(outcome.rebuilt.empty());
  }
}

// A piece never offered is lost as much as one reported missing.
TEST_F(SetRepairTest, APieceNeverReadCountsAsLost) {
  const par2::RecoverySet set = Read();
  par2::SetRepair repair(set);
  for (std::size_t i = 1; i < FPieces.size(); ++i) Offer(repair, FPieces[i]);
  EXPECT_EQ(repair.StateOf("data.000"), PieceState::Unread);
  EXPECT_EQ(repair.Rebuild().rebuilt, std::vector<Bytes>{FPieces[0].bytes});
}

TEST_F(SetRepairTest, AFileNotInTheSetIsNotTaken) {
  const par2::RecoverySet set = Read();
  par2::SetRepair repair(set);
  EXPECT_FALSE(repair.Begin("data.006"));
  // Update and End are called although Begin refused the name. Had these bytes been counted, the
  // rebuild of piece 2 below would come out wrong.
  repair.Update(FPieces[1].bytes);
  EXPECT_NE(repair.End(), Damage::None);
  ReadAll(repair, FPieces, {2});
  EXPECT_EQ(repair.Rebuild().rebuilt, std::vector<Bytes>{FPieces[2].bytes});
}

}  // namespace
}  // namespace vellisk::test

namespace vellisk::test {
namespace {

// Three recovery slices: any three pieces lost, however, and fewer when
// recovery files are lost too.
class ThreeSlicesRepairTest : public ::testing::Test {
 protected:
  // Reads the index and only the recovery files of the given exponents, as if the others were
  // lost. An exponent is also the position in recoveries, so 0, 1 and 2 are valid here and at()
  // throws on others.
  par2::RecoverySet Read(const std::vector<std::uint32_t>& exponents) {
    std::vector<const Bytes*> files = {&FPar2.index};
    for (std::uint32_t exponent : exponents) files.push_back(&FPar2.recoveries.at(exponent));
    par2::AssembledSet read = ReadSet(files);
    EXPECT_TRUE(read.set) << static_cast<int>(read.problem);
    return read.set ? std::move(*read.set) : par2::RecoverySet{};
  }

  // Every piece offered but the missing ones; damaged ones changed first.
  void Offer(par2::SetRepair& repair, const std::vector<std::size_t>& missing,
             const std::vector<std::size_t>& damaged) {
    for (std::size_t i = 0; i < FPieces.size(); ++i) {
      if (std::count(missing.begin(), missing.end(), i)) {
        repair.MarkMissing(FPieces[i].name);
        continue;
      }
      Bytes bytes = FPieces[i].bytes;
      // One bit in the middle byte, with the length kept, so the piece is damaged by its content
      // alone. In the 11-byte last piece this is byte 5.
      if (std::count(damaged.begin(), damaged.end(), i)) bytes[bytes.size() / 2] ^= 0x10;
      repair.Begin(FPieces[i].name);
      repair.Update(bytes);
      repair.End();
    }
  }

  // The name must be one of FPieces, since the search result is dereferenced directly. The
  // reference points into the fixture and lives as long as it does.
  const Bytes& Original(const std::string& name) const {
    return std::find_if(FPieces.begin(), FPieces.end(),
                        [&](const PieceBytes& piece) { return piece.name == name; })
        ->bytes;
  }

  // Sorts its own copy, since the cases list missing and damaged pieces apart: {3, 5} and {0} give
  // tri.000, tri.003, tri.005, the order expected of the outcome.
  std::vector<std::string> Names(std::vector<std::size_t> pieces) const {
    std::sort(pieces.begin(), pieces.end());
    std::vector<std::string> names;
    for (std::size_t i : pieces) names.push_back(FPieces[i].name);
    return names;
  }

  // Seven pieces: tri.000 of 4024 bytes with its header, five of 3000 and tri.006 of 11. The
  // writer is fed 777 bytes at a time and makes slices of exponents 0, 1 and 2.
  const std::vector<PieceBytes> FPieces = MakePieces("tri", 6 * 3000 + 11, 3000, 31);
  const Par2Files FPar2 = WritePar2(FPieces, 777, 3);
};

TEST_F(ThreeSlicesRepairTest, RebuildsUpToThreeLostPiecesExactly) {
  // The slice of exponent 0 is the plain XOR of the pieces, as a constant to the power 0 is 1. The
  // rows without it need field multiplication even for a single loss.
  const struct {
    const char* what;
    std::vector<std::uint32_t> exponents;  // the recovery files at hand
    std::vector<std::size_t> missing, damaged;
  } kCases[] = {
      {"the first three missing", {0, 1, 2}, {0, 1, 2}, {}},
      {"the first and the short last missing", {0, 1, 2}, {0, 6}, {}},
      {"one damaged, two missing", {0, 1, 2}, {3, 5}, {0}},
      {"three damaged", {0, 1, 2}, {}, {1, 4, 6}},
      {"one missing", {0, 1, 2}, {2}, {}},
      {"the XOR slice lost, two missing", {1, 2}, {0, 4}, {}},
      {"one recovery file left, one damaged", {2}, {}, {5}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    const par2::RecoverySet set = Read(c.exponents);
    par2::SetRepair repair(set);
    Offer(repair, c.missing, c.damaged);
    std::vector<std::size_t> lost = c.missing;
    lost.insert(lost.end(), c.damaged.begin(), c.damaged.end());
    EXPECT_TRUE(repair.CanRebuild());
    const par2::RebuildOutcome outcome = repair.Rebuild();
    ASSERT_EQ(outcome.kind, RebuildKind::Rebuilt);
    // Counts the slices at hand and not the pieces lost: it is 3 even in the row with one missing
    // piece.
    EXPECT_EQ(outcome.recoverable, c.exponents.size());
    EXPECT_EQ(outcome.pieces, Names(lost));
    ASSERT_EQ(outcome.rebuilt.size(), outcome.pieces.size());
    for (std::size_t k = 0; k < outcome.pieces.size(); ++k)
      EXPECT_EQ(outcome.rebuilt[k], Original(outcome.pieces[k])) << outcome.pieces[k];
    EXPECT_TRUE(repair.Lost().empty());
  }
}

TEST_F(ThreeSlicesRepairTest, MoreLostThanRecoveryFilesAtHandIsNamedNotRebuilt) {
  // In each row one piece too many is lost: 4 against 3 slices, 3 against 2, 2 against 1 and 1
  // against 0. The last has no slice at all and so has a kind of its own.
  const struct {
    const char* what;
    std::vector<std::uint32_t> exponents;
    std::vector<std::size_t> missing, damaged;
    RebuildKind kind;
  } kCases[] = {
      {"four lost, three slices", {0, 1, 2}, {0, 2, 3}, {6}, RebuildKind::TooManyLost},
      {"three lost, a recovery file lost", {0, 2}, {1, 2}, {3}, RebuildKind::TooManyLost},
      {"two lost, one recovery file", {1}, {4}, {5}, RebuildKind::TooManyLost},
      {"the index alone", {}, {4}, {}, RebuildKind::NoRecoveryData},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    const par2::RecoverySet set = Read(c.exponents);
    par2::SetRepair repair(set);
    Offer(repair, c.missing, c.damaged);
    EXPECT_FALSE(repair.CanRebuild());
    const par2::RebuildOutcome outcome = repair.Rebuild();
    EXPECT_EQ(outcome.kind, c.kind);
    EXPECT_EQ(outcome.recoverable, c.exponents.size());
    std::vector<std::size_t> lost = c.missing;
    lost.insert(lost.end(), c.damaged.begin(), c.damaged.end());
    EXPECT_EQ(outcome.pieces, Names(lost));
    EXPECT_TRUE(outcome.rebuilt.empty());
  }
}

}  // namespace
}  // namespace vellisk::test

namespace vellisk::test {
namespace {

// Recovery slices of any exponents, made here by the slow arithmetic, as
// another PAR2 program may have chosen them.
class ChosenExponentsTest : public ::testing::Test {
 protected:
  // Starts from the index alone and adds one slice for each exponent: the sum over the files of
  // the piece times its constant to that exponent. Addition in the field is XOR, so the sum starts
  // as zeros.
  par2::RecoverySet WithSlices(const std::vector<std::uint32_t>& exponents) {
    par2::RecoverySet set = *ReadSet({&FPar2.index}).set;
    for (std::uint32_t exponent : exponents) {
      Bytes sum(static_cast<std::size_t>(set.sliceBytes), 0);
      // The constants go by position, so k must follow the set's own file order. The first three
      // are 2^1, 2^2 and 2^4, as PAR2 leaves out powers divisible by 3, 5, 17 or 257.
      for (std::uint32_t k = 0; k < set.files.size(); ++k) {
        Bytes padded = Original(set.files[k].name);
        // A piece shorter than the slice counts as if filled up with zeros, so exp.004 with its 7
        // bytes takes part over the whole slice.
        padded.resize(sum.size(), 0);
        SlowAddScaled(sum, padded, SlowPower(SlowPower(2, SlowConstantLog(k)), exponent));
      }
      set.recovery.emplace(exponent, std::move(sum));
    }
    return set;
  }

  const Bytes& Original(const std::string& name) const {
    return std::find_if(FPieces.begin(), FPieces.end(),
                        [&](const PieceBytes& piece) { return piece.name == name; })
        ->bytes;
  }

  // Every piece but the first and the third of PAR2's order.
  std::vector<std::string> OfferAllButTwo(par2::SetRepair& repair, const par2::RecoverySet& set) {
    for (std::size_t k = 0; k < set.files.size(); ++k) {
      // Skipped without MarkMissing, so the two count as lost while unread. Chosen by position,
      // they have the constants 2^1 and 2^4 whatever their names are.
      if (k == 0 || k == 2) continue;
      repair.Begin(set.files[k].name);
      repair.Update(Original(set.files[k].name));
      repair.End();
    }
    std::vector<std::string> lost = {set.files[0].name, set.files[2].name};
    // Positions 0 and 2 may come in either order of name, and the outcome is expected to list the
    // names sorted.
    std::sort(lost.begin(), lost.end());
    return lost;
  }

  // Five pieces: exp.000 of 2024 bytes, three of 1000 and exp.004 of 7. Only FPar2.index is used,
  // since the tests make their own slices.
  const std::vector<PieceBytes> FPieces = MakePieces("exp", 4 * 1000 + 7, 1000, 41);
  const Par2Files FPar2 = WritePar2(FPieces);
};

// 2^1 and 2^4, the constants of the first and the third slice, are equal to
// the power 21845 (a third of 65535): slices of exponents 0 and 21845 cannot
// tell those two apart, and a third slice of another exponent can.
TEST_F(ChosenExponentsTest, SlicesThatCannotTellTheLostApartAreNamedAndAnotherServes) {
  // (2^4)^21845 is 2^87380, and 87380 - 65535 = 21845, so it equals (2^1)^21845. With exponent 0
  // both factors are 1. Each slice therefore weighs the two lost pieces alike, and there is no
  // single solution although two slices stand against two losses.
  const par2::RecoverySet blind = WithSlices({0, 21845});
  par2::SetRepair cannot(blind);
  const std::vector<std::string> lost = OfferAllButTwo(cannot, blind);
  EXPECT_FALSE(cannot.CanRebuild());
  const par2::RebuildOutcome unsolved = cannot.Rebuild();
  EXPECT_EQ(unsolved.kind, RebuildKind::Unsolvable);
  EXPECT_EQ(unsolved.pieces, lost);

  // Exponent 7 gives 2^7 and 2^28, which differ, so this slice with either of the others settles
  // both pieces. Taking simply the first two slices would fail here.
  const par2::RecoverySet seeing = WithSlices({0, 21845, 7});
  par2::SetRepair can(seeing);
  OfferAllButTwo(can, seeing);
  EXPECT_TRUE(can.CanRebuild());
  const par2::RebuildOutcome solved = can.Rebuild();
  ASSERT_EQ(solved.kind, RebuildKind::Rebuilt);
  EXPECT_EQ(solved.pieces, lost);
  EXPECT_EQ(solved.rebuilt, (std::vector<Bytes>{Original(lost[0]), Original(lost[1])}));
}

// A recovery slice whose packet is sound and whose data is not rebuilds bytes
// that fail the pieces' MD5: none is handed out.
TEST_F(ChosenExponentsTest, WhatFailsItsMd5AfterTheRebuildIsNotHandedOut) {
  // Exponents 0 and 1 give the factors 1, 1 and 2, 16, so the equations can be solved and only the
  // data is at fault.
  par2::RecoverySet set = WithSlices({0, 1});
  // Changed in the assembled set, past the reader's packet checks, so it takes the MD5 of the
  // rebuilt pieces to show it.
  set.recovery.at(1)[10] ^= 1;
  par2::SetRepair repair(set);
  const std::vector<std::string> lost = OfferAllButTwo(repair, set);
  const par2::RebuildOutcome outcome = repair.Rebuild();
  EXPECT_EQ(outcome.kind, RebuildKind::RebuiltWrong);
  EXPECT_EQ(outcome.pieces, lost);
  EXPECT_TRUE(outcome.rebuilt.empty());
  EXPECT_EQ(repair.Lost(), lost);
}

}  // namespace
}  // namespace vellisk::test

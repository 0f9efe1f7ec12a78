// How each procedure says it ended, and the prompt of its last dialog: the
// front ends take exit codes and batch answers from these, not from the texts.
#include <gtest/gtest.h>

#include <functional>

#include "tests/core/support/piece_sets.h"

namespace vellisk::test {
namespace {

enum class Run { Split, Restore };

// Declared early because the two types need each other: Case holds a function taking an
// OutcomeTest, and OutcomeTest derives from a template over Case.
class OutcomeTest;

struct Case {
  // Also becomes the suffix of the test's name in gtest, so it must be unique and made of letters,
  // digits or underscores.
  const char* what;  // a test name
  Run run;
  std::function<void(OutcomeTest&)> arrange;
  // One answer for each question, in order. A closing message needs none, so SplitFinished lists a
  // single yes although its last prompt is prFinished.
  std::vector<TModalResult> answers;
  TOutcome outcome;
  TPrompt lastPrompt;
};

// The using lines make these members public here, so that the free functions and lambdas of the
// table can set up a case from outside the class.
class OutcomeTest : public TransferFixture, public ::testing::WithParamInterface<Case> {
 public:
  using TransferFixture::drive;
  using TransferFixture::inputs;
  using TransferFixture::MakeSource;
  using TransferFixture::target;
};

void Source(OutcomeTest& t) {
  t.MakeSource("data.lzh", 10);
}

void PieceSet(OutcomeTest& t) {
  WritePieceSet(t.drive.Root(), "data", MakeHeader("data.lzh", 10, k1410KB), "0123456789");
}

const Case kCases[] = {
    {"SplitFinished", Run::Split, Source, {mrYes}, ocFinished, prFinished},
    {"SplitDeclinedAtADisk", Run::Split, Source, {mrCancel}, ocDeclined, prInsertDisk},
    {"SplitOfAMissingFile", Run::Split, [](OutcomeTest&) {}, {}, ocRefused, prSourceMissing},
    {"SplitOntoAnExistingPieceThenNo",
     Run::Split,
     [](OutcomeTest& t) {
       // The disk already holds a piece under the name the split wants to write. The yes accepts
       // the disk, the no declines at the question about the existing piece.
       Source(t);
       WriteBytes(t.drive / "data.000", "old");
     },
     {mrYes, mrNo},
     ocDeclined,
     prPieceExists},
    {"RestoreFinished", Run::Restore, PieceSet, {mrYes}, ocFinished, prFinished},
    {"RestoreDeclinedAtTheFirstDisk", Run::Restore, PieceSet, {mrNo}, ocDeclined, prFirstDisk},
    {"RestoreWithoutAFirstPiece",
     Run::Restore,
     [](OutcomeTest&) {},
     {mrYes},
     ocRefused,
     prNoFirstPiece},
    {"RestoreOntoAnExistingFile",
     Run::Restore,
     [](OutcomeTest& t) {
       PieceSet(t);
       WriteBytes(t.target / "data.lzh", "mine");
     },
     {mrYes},
     ocRefused,
     prTargetExists},
    {"RestoreOfAFileNamedLikeAPieceBesideThePieces",
     Run::Restore,
     [](OutcomeTest& t) {
       // Ten bytes fill only data.000, so no data.001 exists. The target is refused because its
       // name and folder are those of a piece, not because a file is in the way.
       WritePieceSet(t.drive.Root(), "data", MakeHeader("data.001", 10, k1410KB), "0123456789");
       t.inputs.targetFolder = t.drive.Path();
     },
     {mrYes},
     ocRefused,
     prTargetIsPiece},
    {"RestoreOfAShortHeader",
     Run::Restore,
     [](OutcomeTest& t) { WriteBytes(t.drive / "data.000", "tiny"); },
     {mrYes},
     ocRefused,
     prBadHeader},
    {"RestoreWithTheSecondPieceMissingThenNo",
     Run::Restore,
     [](OutcomeTest& t) {
       // 2048 bytes in pieces of 1024 make the pieces 0 and 1, and the second is removed. The
       // answers accept both disks and then decline to go on without it.
       WritePieceSet(t.drive.Root(), "data", MakeHeader("data.lzh", 2048, 1024),
                     std::string(2048, 'x'));
       std::remove(PieceFile(t.drive.Root(), "data", 1).c_str());
     },
     {mrYes, mrYes, mrNo},
     ocDeclined,
     prCancelled},
    {"RestoreOfAPieceOfTheWrongSize",
     Run::Restore,
     [](OutcomeTest& t) {
       WritePieceSet(t.drive.Root(), "data", MakeHeader("data.lzh", 2048, 1024),
                     std::string(2048, 'x'));
       // The first piece should hold the header and 1024 bytes of data. Its header is still
       // readable, so the restore gets under way and ends as failed, not as refused.
       ResizeFile(PieceFile(t.drive.Root(), "data", 0), 1024 + 10);
     },
     {mrYes},
     ocFailed,
     prPieceSizeError},
};

TEST_P(OutcomeTest, IsTypedWithThePromptOfTheLastDialog) {
  const Case& c = GetParam();
  c.arrange(*this);
  // All answers are queued before the run because the dialogs come up inside Split or Restore.
  for (const TModalResult answer : c.answers) port.Answer({answer});

  const TOutcome outcome = c.run == Run::Split ? Split().outcome : Restore().outcome;

  EXPECT_EQ(outcome, c.outcome);
  // Stops the test here if no dialog was shown, since back() on an empty list is undefined.
  ASSERT_FALSE(port.prompts.empty());
  EXPECT_EQ(port.prompts.back(), c.lastPrompt);
}

// Found by gtest through the namespace of Case; without it a failing case would be printed as raw
// bytes.
void PrintTo(const Case& c, std::ostream* out) {
  *out << c.what;
}

INSTANTIATE_TEST_SUITE_P(Endings, OutcomeTest, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.what); });

}  // namespace
}  // namespace vellisk::test

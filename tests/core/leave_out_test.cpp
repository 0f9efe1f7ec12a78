// Going on without a piece, as a front end with a recovery disk lets the
// user: the restore asks, writes zeros in the piece's place, and hands the
// file to what follows the last piece. Without such a front end (the window)
// nothing of this is asked.
#include <gtest/gtest.h>

#include <functional>

#include "core/folder_source.h"
#include "platform/files/files.h"
#include "tests/core/support/piece_sets.h"
#include "tests/support/memory_piece_reader.h"

namespace vellisk::test {
namespace {

using Transcript = std::vector<std::string>;

// Lets every piece be left out and remembers what it was told.
class RecordingEnd : public RestoreEnd {
 public:
  bool MayLeaveOut(const PlannedPiece&) override { return true; }
  void LeftOut(const PlannedPiece& piece) override { leftOut.push_back(piece.name); }
  TOutcome AfterLastPiece(TOutcome outcome, const RestoredFile& restored) override {
    seen = outcome;
    header = restored.header;
    return answer;
  }

  std::vector<std::string> leftOut;
  std::optional<TOutcome> seen;
  HeaderBytes header{};
  TOutcome answer = ocFinished;
};

// The drive's pieces, the second unreadable from byte `failAt` on.
class SecondPieceFailing : public PieceSource {
 public:
  SecondPieceFailing(PieceSource& drive, std::size_t failAt) : FDrive(drive), FFailAt(failAt) {}
  std::vector<std::string> Labels() const override { return FDrive.Labels(); }
  std::vector<FoundPiece> ListPieces() override { return FDrive.ListPieces(); }
  std::optional<FoundPiece> FindPiece(const std::string& name) override {
    return FDrive.FindPiece(name);
  }
  Opened<PieceReader> Open(const FoundPiece& piece, const PieceSpan& span) override {
    if (span.number != 1) return FDrive.Open(piece, span);
    return std::make_unique<MemoryPieceReader>(ReadBytes(piece.place), FFailAt);
  }
  bool HoldsAt(const std::string& path, const std::string& name) override {
    return FDrive.HoldsAt(path, name);
  }

 private:
  PieceSource& FDrive;
  std::size_t FFailAt;
};

class LeaveOutTest : public TransferTest {
 protected:
  LeaveOutTest() {
    data = RandomBytes(2 * k705KB + 56160, 9);
    WritePieceSet(drive.Root(), "report", MakeHeader("report.lzh", data.size(), k705KB), data);
  }
  std::string Piece(int number) const { return PieceFile(drive.Root(), "report", number); }
  std::string Target() const { return target / "report.lzh"; }
  std::string WithZeros(std::size_t from, std::size_t to) const {
    std::string bytes = data;
    std::fill(bytes.begin() + static_cast<std::ptrdiff_t>(from),
              bytes.begin() + static_cast<std::ptrdiff_t>(to), '\0');
    return bytes;
  }

  std::string data;
  RecordingEnd end;
  std::unique_ptr<FolderSource> driveSource = MakeFolderSource(drive.Root());
};

VELLISK_FOR_EACH_MOVE(LeaveOutTest);

TEST_P(LeaveOutTest, AMissingPieceLeftOutIsZerosAndTheEndDecides) {
  ASSERT_TRUE(files::FileDelete(Piece(1)));
  transfer.SetRestoreEnd(end);
  port.Answer({mrYes, mrYes, mrNo, mrYes, mrYes});

  EXPECT_EQ(Restore().outcome, ocFinished);

  EXPECT_EQ(port.transcript,
            (Transcript{
                "確認/YN: 1枚目のフロッピーをセットして下さい",
                "確認/YN: 2枚目のフロッピーをセットして下さい",
                "警告/YN: 復元元ﾌｧｲﾙが存在しない\r処理を継続しますか？",
                "確認/YN: 2枚目のﾃﾞｨｽｸなしで続け、最後に回復用ﾃﾞｨｽｸから作り直しますか？",
                "確認/YN: 3枚目のフロッピーをセットして下さい",
                // The restore says so once the end has made the file whole.
                "確認/OK: 処理が終了しました",
            }));
  EXPECT_EQ(end.leftOut, (std::vector<std::string>{"report.001"}));
  EXPECT_EQ(end.seen, ocSalvaged);
  EXPECT_TRUE(end.header == MakeHeader("report.lzh", data.size(), k705KB).ToBytes());
  EXPECT_TRUE(ReadBytes(Target()) == WithZeros(k705KB, 2 * k705KB));
  // What the end calls finished gets the original's time.
  EXPECT_EQ(files::FileAge(Target()), SomeDosTime());
}

TEST_P(LeaveOutTest, APieceThatCannotBeReadToItsEndMayBeLeftOutFromThere) {
  const struct {
    const char* what;
    std::size_t failAt;  // in the second piece
  } cases[] = {
      {"unreadable part-way", 100000},
      {"unreadable from the start", 0},
  };
  for (const auto& test : cases) {
    SCOPED_TRACE(test.what);
    const TempFolder folder;
    inputs.targetFolder = folder.Path();
    RecordingEnd failing;
    failing.answer = ocFailed;
    SecondPieceFailing source(*driveSource, test.failAt);
    transfer.SetPieceSource(source);
    transfer.SetRestoreEnd(failing);
    port.transcript.clear();
    port.data.clear();
    port.Answer({mrYes, mrYes, mrYes, mrYes});

    EXPECT_EQ(Restore().outcome, ocFailed);

    EXPECT_EQ(port.transcript[2],
              "確認/YN: 2枚目のﾃﾞｨｽｸなしで続け、最後に回復用ﾃﾞｨｽｸから作り直しますか？");
    EXPECT_EQ(port.data[2].offset, static_cast<std::int64_t>(test.failAt));
    EXPECT_EQ(port.data[2].reason, "unreadable from byte " + std::to_string(test.failAt));
    EXPECT_EQ(failing.seen, ocSalvaged);
    EXPECT_TRUE(ReadBytes(folder / "report.lzh") == WithZeros(k705KB + test.failAt, 2 * k705KB));
    // A file the end did not call finished keeps no original time.
    EXPECT_NE(files::FileAge(folder / "report.lzh"), SomeDosTime());
  }
}

TEST_P(LeaveOutTest, ANoToLeavingOutEndsTheRestoreAsBefore) {
  ASSERT_TRUE(files::FileDelete(Piece(1)));
  transfer.SetRestoreEnd(end);
  port.Answer({mrYes, mrYes, mrNo, mrNo});

  EXPECT_EQ(Restore().outcome, ocDeclined);

  EXPECT_EQ(port.transcript.back(), "警告/OK: 処理が中止されました");
  EXPECT_FALSE(end.seen);
}

// The window gives no end: a missing piece is asked about as it always was,
// and a piece that fails is a failure.
TEST_P(LeaveOutTest, WithoutAnEndNothingIsLeftOut) {
  SecondPieceFailing source(*driveSource, 100000);
  transfer.SetPieceSource(source);
  port.Answer({mrYes, mrYes});

  EXPECT_EQ(Restore().outcome, ocFailed);

  EXPECT_EQ(port.transcript.size(), 3u);
  EXPECT_TRUE(port.transcript.back().starts_with("ｴﾗｰ/OK: ﾌｧｲﾙ ")) << port.transcript.back();
}

}  // namespace
}  // namespace vellisk::test

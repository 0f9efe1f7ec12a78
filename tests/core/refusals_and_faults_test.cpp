// What the procedures refuse or stop at beyond the ordinary checks: unsafe
// headers, failed reads and writes, a source that changes size, files too
// large for the header.
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/files/native_text.h"
#include "platform/files/path_text.h"
#include "tests/core/support/piece_sets.h"
#include "tests/core/support/small_disk.h"

namespace vellisk::test {
namespace {

using IoOp = FaultyIo::Op;
using Transcript = std::vector<std::string>;

// Matches a whole dialog line, not a part of one, so a caller has to pass the full text with its
// title and buttons.
bool Contains(const Transcript& transcript, const std::string& line) {
  return std::find(transcript.begin(), transcript.end(), line) != transcript.end();
}

// The last line of a split or restore that ran to its end. A transcript line is the dialog's
// title, its buttons (OK or YN), then its text, so the fault tests can look for this line to show
// that a failed run did not also report success.
const std::string kFinished = "確認/OK: 処理が終了しました";

TEST_P(TransferTest, UnsafeHeaderNamesAreRefusedBeforeAnythingIsCreated) {
  // The control character's literal is split in two because \x01b would be read as a single hex
  // escape. The name with the embedded null needs the explicit length 3, or the string would end
  // after "a".
  const std::string names[] = {"..",
                               "sub\\..",
                               "sub/",
                               "CON.txt",
                               "lpt1",
                               "a\x01"
                               "b",
                               std::string("a\0b", 3),
                               "a?b",
                               "name. "};
  for (const std::string& name : names) {
    // A fresh disk for every name, so the listing below shows this pass's x.000 and nothing from
    // an earlier pass.
    const TempFolder disk;
    inputs.inputRoots = {disk.Root()};
    port.transcript.clear();
    WritePieceSet(disk.Root(), "x", MakeHeader(name, 3, k1410KB), "abc");
    port.Answer({mrYes});

    Restore();

    EXPECT_EQ(port.transcript.back(), "警告/OK: 復元するﾌｧｲﾙ名が正しくない") << name;
    EXPECT_EQ(ListNames(disk.Path()), Transcript{"x.000"});
  }
  // The target is shared by the whole loop, so this one check covers the nine names together.
  EXPECT_TRUE(ListNames(target.Path()).empty());
}

TEST_P(TransferTest, HeaderClimbingOutOfTheFolderStaysInIt) {
  // The chosen folder lies one level inside target, so a file written one level too high would
  // show up in the listing of target.
  const std::string outside = target.MakeFolder("chosen");
  inputs.targetFolder = outside;
  WritePieceSet(drive.Root(), "evil", MakeHeader("..\\..\\evil.txt", 3, k1410KB), "abc");
  port.Answer({mrYes});

  Restore();

  EXPECT_EQ(port.transcript.back(), kFinished);
  // The folder part of the header's name is dropped and the bare evil.txt lands in the chosen
  // folder. This differs from the names refused above, where what is left after the last separator
  // is itself unusable.
  EXPECT_EQ(ReadBytes(outside + files::kPathDelim + "evil.txt"), "abc");
  EXPECT_EQ(ListNames(target.Path()), Transcript{"chosen"});
}

TEST_P(TransferTest, ImplausibleHeadersAreRefusedBeforeAnythingIsCreated) {
  TPieceHeader negativeSize = MakeHeader("report.lzh", 0, k1410KB);
  // A size that no real file has. The other two headers keep a valid size of 3 and spoil the piece
  // size instead, so both fields are shown to be checked.
  negativeSize.FileSize = -1;
  const TPieceHeader zeroPieces = MakeHeader("report.lzh", 3, 0);
  const TPieceHeader negativePieces = MakeHeader("report.lzh", 3, -1024);
  for (const TPieceHeader& header : {negativeSize, zeroPieces, negativePieces}) {
    port.transcript.clear();
    const HeaderBytes bytes = header.ToBytes();
    // Just the 1024 header bytes, with no data behind them. The refusal has to come from the
    // header's values, because reading the header itself succeeds.
    WriteBytes(drive / "report.000", std::string(bytes.begin(), bytes.end()));
    port.Answer({mrYes});

    Restore();

    EXPECT_EQ(port.transcript.back(), "警告/OK: 復元元ﾌｧｲﾙのﾍｯﾀﾞが正しくない");
  }
  EXPECT_TRUE(ListNames(target.Path()).empty());
}

TEST_P(TransferTest, ShortFirstPieceLeavesNoStaleHeaderBehind) {
  // A whole set first, so that a header from before is held.
  WritePieceSet(drive.Root(), "report", MakeHeader("report.lzh", 3, k1410KB), "abc");
  port.Answer({mrYes});
  Restore();
  ASSERT_EQ(port.transcript.back(), kFinished);

  const TempFolder disk;
  inputs.inputRoots = {disk.Root()};
  const HeaderBytes bytes = MakeHeader("other.lzh", 3, k1410KB).ToBytes();
  // 500 of the header's 1024 bytes. If the short read were not noticed, the fields from the
  // restore above could still be in place and pass the plausibility checks.
  WriteBytes(disk / "other.000", std::string(bytes.begin(), bytes.begin() + 500));
  port.Answer({mrYes});

  Restore();

  EXPECT_EQ(port.transcript.back(), "警告/OK: 復元元ﾌｧｲﾙのﾍｯﾀﾞが正しくない");
  // Only the first restore's file is there: the short header led neither to other.lzh nor to a
  // second file under the old name.
  EXPECT_EQ(ListNames(target.Path()), Transcript{"report.lzh"});
}

TEST_P(TransferTest, FilesOf2GiBOrMoreAreNotSplit) {
  const std::string source = sources / "huge.bin";
  WriteBytes(source, "");
  // 2147483648 bytes, one more than a signed 32-bit number holds. The shift needs the 64-bit
  // operand, since in a 32-bit int it would not give a positive size. Resizing an empty file
  // reaches that length without writing the data out.
  ResizeFile(source, std::int64_t{1} << 31);
  inputs.source = source;

  Split();

  // The refusal is the whole transcript. It comes before the count of disks and before any
  // question, which is why no answer is queued.
  EXPECT_EQ(port.transcript, Transcript{"警告/OK: 2GB以上のﾌｧｲﾙは抜き取れない"});
  EXPECT_TRUE(ListNames(drive.Path()).empty());
}

// One failure to inject into a run. The first callsBefore calls of op go through, and the next one
// gives result instead: -1 for an outright failure, a small positive number for a write that comes
// up short.
struct SplitFault {
  const char* what;
  IoOp op;
  int callsBefore;
  std::int32_t result;
  // Tells which file the error dialog must name: the one being read when true, the one being
  // written when false.
  bool reading;
};

// Writes: the header, then the data moves; a write that the system reports
// short counts as failed, as on a full disk under Wine. The source takes four
// whole moves and a short fifth one, whatever the size of a move.
TEST_P(TransferTest, FailedReadsWritesAndFlushesEndTheSplitWithAnError) {
  // Calls count from 0. The header is write 0, so write 3 is the third data move, while read 2 is
  // the third read of the source. Both faults therefore strike in the middle of the copy, after
  // some moves have succeeded.
  const SplitFault faults[] = {
      {"header write fails", IoOp::Write, 0, -1, false},
      {"data write fails", IoOp::Write, 3, -1, false},
      {"data write comes up short", IoOp::Write, 3, 100, false},
      {"flush fails", IoOp::Flush, 0, -1, false},
      {"read fails", IoOp::Read, 2, -1, true},
  };
  for (const SplitFault& fault : faults) {
    const TempFolder disk;
    inputs.outputRoots = {disk.Root()};
    port.transcript.clear();
    const std::string source = MakeSource("data.lzh", 4 * MoveBytes() + 904);
    io.InjectFault(fault.op, fault.callsBefore, fault.result);
    port.Answer({mrYes});

    EXPECT_EQ(Split().outcome, ocFailed) << fault.what;

    // The dialog names the source for a failed read and the piece for a failed write or flush.
    // Paths are converted because the transcript holds UTF-8.
    const std::string expected =
        fault.reading
            ? "ｴﾗｰ/OK: ﾌｧｲﾙ " + files::NativeToUtf8(source) + " を読み込めません"
            : "ｴﾗｰ/OK: ﾌｧｲﾙ " + files::NativeToUtf8(disk / "data.000") + " に書き込めません";
    EXPECT_EQ(port.transcript.back(), expected) << fault.what;
    EXPECT_FALSE(Contains(port.transcript, kFinished)) << fault.what;
    std::remove(source.c_str());
    // The fault must not carry over into the next pass, which counts its calls afresh.
    io.ClearFaults();
  }
#ifndef _WIN32
  // The moves before each fault took the path production takes.
  EXPECT_GT(io.systemCopied, 0) << "the system's own copy never ran";
#endif
}

// Here write 1 is already the second data move, because a restore writes no header. Read 3 is also
// the second data move, as two reads go to the header first.
TEST_P(TransferTest, FailedReadsWritesAndFlushesEndTheRestoreWithAnError) {
  const SplitFault faults[] = {
      {"header read fails", IoOp::Read, 0, -1, true},
      {"header pass fails", IoOp::Read, 1, -1, true},
      {"data read fails", IoOp::Read, 3, -1, true},
      {"data write fails", IoOp::Write, 1, -1, false},
      {"data write comes up short", IoOp::Write, 1, 10, false},
      {"flush fails", IoOp::Flush, 0, -1, false},
  };
  // Reads: the header, the pass over it, then four whole moves and a short one.
  const std::string data = RandomBytes(4 * MoveBytes() + 904, 5);
  // Written once for the whole loop, since a restore leaves the pieces as they are. The target
  // folder is new in every pass, because a report.lzh left by a failed pass would be refused as an
  // existing file.
  WritePieceSet(drive.Root(), "report", MakeHeader("report.lzh", data.size(), k1410KB), data);
  for (const SplitFault& fault : faults) {
    const TempFolder folder;
    inputs.targetFolder = folder.Path();
    port.transcript.clear();
    io.InjectFault(fault.op, fault.callsBefore, fault.result);
    port.Answer({mrYes});

    EXPECT_EQ(Restore().outcome, ocFailed) << fault.what;

    const std::string path = fault.reading ? drive / "report.000" : folder / "report.lzh";
    const std::string verb = fault.reading ? " を読み込めません" : " に書き込めません";
    EXPECT_EQ(port.transcript.back(), "ｴﾗｰ/OK: ﾌｧｲﾙ " + files::NativeToUtf8(path) + verb)
        << fault.what;
    EXPECT_FALSE(Contains(port.transcript, kFinished)) << fault.what;
    io.ClearFaults();
  }
#ifndef _WIN32
  EXPECT_GT(io.systemCopied, 0) << "the system's own copy never ran";
#endif
}

TEST_P(TransferTest, FullTargetDiskEndsTheRestoreWithAnError) {
  // 64 KB of room for a file of 300000 bytes, so the target can be created but not filled.
  const SmallDisk small(64);
  VELLISK_REQUIRE_SMALL_DISK(small);
  const std::string data = RandomBytes(300000, 9);
  WritePieceSet(drive.Root(), "report", MakeHeader("report.lzh", data.size(), k1410KB), data);
  inputs.targetFolder = small.Path();
  port.Answer({mrYes});

  Restore();

  // Unlike the split, the restore puts no question about free space. The full disk shows up as a
  // failed write.
  EXPECT_EQ(port.transcript, (Transcript{
                                 "確認/YN: 1枚目のフロッピーをセットして下さい",
                                 "ｴﾗｰ/OK: ﾌｧｲﾙ " + small.Root() + "report.lzh に書き込めません",
                             }));
}

TEST_P(TransferTest, SourceChangingSizeWhileSplitEndsWithAnError) {
  const std::string shrank =
      "ｴﾗｰ/OK: 抜き取るﾌｧｲﾙが途中で終わりました。\r即終了し、FPDの内容を破棄して下さい";
  const std::string grew = "ｴﾗｰ/OK: エラーがありました。\r即終了し、FPDの内容を破棄して下さい";
  // One change of size between the count of disks and the copy. The answers are the disks that are
  // reached before the change is noticed.
  struct Case {
    std::size_t size;
    std::size_t newSize;
    std::vector<TModalResult> answers;
    std::string lastLine;
  };
  // 3000000 bytes are planned as 1443840, 1443840 and 112320. Cut to 1000000, the source ends
  // inside piece 1, so one disk is asked for. Cut to 1443850, it ends 10 bytes into piece 2. Grown
  // to 3002000, it has 2000 bytes left over once piece 3 is full.
  const Case cases[] = {
      {3000000, 1000000, {mrYes}, shrank},
      {3000000, k1410KB + 10, {mrYes, mrYes}, shrank},
      {3000000, 3002000, {mrYes, mrYes, mrYes}, grew},
      // Whole pieces: the copy ends at the piece's limit, not at a short read.
      {k1410KB, k1410KB + 1, {mrYes}, grew},
      {2 * k1410KB, 2 * k1410KB + 5000, {mrYes, mrYes}, grew},
  };
  for (const Case& c : cases) {
    const TempFolder disk;
    inputs.outputRoots = {disk.Root()};
    port.transcript.clear();
    const std::string source = MakeSource("data" + std::to_string(c.newSize), c.size);
    port.onDialog = [&](const std::string& text) {
      // At this dialog the size has been taken and the pieces counted, but the source is not yet
      // open. A change made here is therefore met by the copy and not by the plan.
      if (text.ends_with("枚のフロッピーディスクが必要です。")) ResizeFile(source, c.newSize);
    };
    for (const TModalResult answer : c.answers) port.Answer({answer});

    Split();

    EXPECT_EQ(port.transcript.back(), c.lastLine) << c.newSize;
    // The answered disk questions plus two: the count of disks at the start and the error at the
    // end.
    EXPECT_EQ(port.transcript.size(), c.answers.size() + 2) << c.newSize;
  }
}

// A set of a file named like its own piece 1 (x.001), restored into the folder
// that holds its pieces while piece 1 is still on another disk: the target
// would be the piece that is read next.
TEST_P(TransferTest, TargetNamedLikeAPieceBesideThePiecesIsRefused) {
  // 10 bytes more than one piece, so the set needs an x.001 as its second piece.
  const std::string data = RandomBytes(k705KB + 10, 6);
  WritePieceSet(drive.Root(), "x", MakeHeader("x.001", data.size(), k705KB), data);
  // With x.001 gone the target's name is free, so the refusal cannot be the one for a file that
  // already exists.
  ASSERT_EQ(std::remove((drive / "x.001").c_str()), 0);
  // The same folder spelled three ways: bare, with a trailing separator and with a final dot.
  // Comparing the folder texts would miss two of them.
  const std::string dot = drive.Path() + files::kPathDelim + ".";
  for (const std::string& folder : {drive.Path(), drive.Root(), dot}) {
    inputs.targetFolder = folder;
    port.Answer({mrYes});

    Restore();

    EXPECT_EQ(port.transcript.back(), "警告/OK: 復元するﾌｧｲﾙと復元元ﾌｧｲﾙが同じ") << folder;
    // x.001 was not created either, so the refusal comes before the target is opened.
    EXPECT_EQ(ListNames(drive.Path()), Transcript{"x.000"}) << folder;
  }
}

#ifndef _WIN32
// Windows itself refuses to open the target a second time; POSIX does not.
TEST_P(TransferTest, PieceThatLeadsToTheTargetIsNeverRead) {
  const std::string data = RandomBytes(k705KB + 10, 6);
  WritePieceSet(drive.Root(), "x", MakeHeader("x.lzh", data.size(), k705KB), data);
  ASSERT_EQ(std::remove((drive / "x.001").c_str()), 0);
  // The link is x.001 and it leads to the target. It dangles until the restore creates x.lzh for
  // piece 1, so the clash arises only when the second disk is read.
  std::filesystem::create_symlink(target / "x.lzh", drive / "x.001");
  port.Answer({mrYes, mrYes});

  Restore();

  EXPECT_EQ(port.transcript, (Transcript{
                                 "確認/YN: 1枚目のフロッピーをセットして下さい",
                                 "確認/YN: 2枚目のフロッピーをセットして下さい",
                                 "警告/OK: 復元するﾌｧｲﾙと復元元ﾌｧｲﾙが同じ",
                             }));
  // The first piece's 721920 bytes stay and nothing is added from the file itself. EXPECT_TRUE on
  // the comparison keeps a mismatch from printing the whole content.
  EXPECT_TRUE(ReadBytes(target / "x.lzh") == data.substr(0, k705KB));
}
#endif

}  // namespace
}  // namespace vellisk::test

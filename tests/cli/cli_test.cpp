// End-to-end runs of the real `vellisk` executable in a scratch folder.
#include <gtest/gtest.h>

#include "tests/cli/cli_fixture.h"
#include "tests/support/temp_folder.h"

namespace {

using namespace vellisk::test;

TEST_F(CliTest, BatchSplitAndRestoreRoundTripWithTheTime) {
  SpeakJapanese();
  // In CP932 the second byte of ソ is 0x5C, the backslash, so this name breaks any code that
  // searches its bytes for a path separator.
  const std::string data = MakeFile("ソ.lzh", 2000000);

  // 2000000 bytes overfill one piece of 1024 KB but not two, hence the two requests below. Nothing
  // is on stdin: --batch supplies each "y" in the output itself.
  const Result split = Run({"split", "ソ.lzh", "disk", "--batch", "--size", "1024KB"});
  EXPECT_EQ(split.status, 0) << split.out << split.err;
  EXPECT_EQ(split.out,
            "[確認] 2枚のフロッピーディスクが必要です。\n"
            "[確認] 1枚目のフロッピーをセットして下さい (y/n) y\n"
            "[確認] 2枚目のフロッピーをセットして下さい (y/n) y\n"
            "[確認] 処理が終了しました\n");
  EXPECT_EQ(split.err, "");  // no progress line when stderr is no terminal

  const Result restore = Run({"restore", "disk/", "out", "--batch"});
  EXPECT_EQ(restore.status, 0) << restore.out << restore.err;
  // Compared inside EXPECT_TRUE so that a mismatch does not print two million random bytes.
  EXPECT_TRUE(Slurp(Path("out/ソ.lzh")) == data);
  EXPECT_EQ(ModifiedAt(Path("out/ソ.lzh")), kSomeTime);
}

TEST_F(CliTest, InfoShowsTheHeader) {
  MakeFile("report.lzh", 3000000);
  ASSERT_EQ(Run({"split", "report.lzh", "disk", "--batch"}).status, 0);

  const Result info = Run({"info", "disk/report.000"});

  EXPECT_EQ(info.status, 0);
  EXPECT_NE(info.out.find("name:       report.lzh\n"), std::string::npos) << info.out;
  EXPECT_NE(info.out.find("size:       3000000\n"), std::string::npos);
  // No --size was given, so this is the default. Two such pieces hold at most 2887680 bytes, short
  // of 3000000, so a third is needed.
  EXPECT_NE(info.out.find("piece size: 1443840\n"), std::string::npos);
  EXPECT_NE(info.out.find("pieces:     3\n"), std::string::npos);

  // Four bytes cannot hold a header. The command line itself is valid, so the status is 1 and not
  // the 2 of a usage error.
  Spill(Path("short.000"), "tiny");
  EXPECT_EQ(Run({"info", "short.000"}).status, 1);
}

// Bytes that are no piece are called so, with the field that gives them
// away; the header of a real piece is taken as the base and one field spoiled.
TEST_F(CliTest, InfoRefusesWhatIsNoPiece) {
  MakeFile("report.lzh", 3000000);
  ASSERT_EQ(Run({"split", "report.lzh", "disk", "--batch"}).status, 0);
  const std::string header = Slurp(Path("disk/report.000")).substr(0, 1024);
  // Returns a copy of the good header with four bytes at `at` replaced, lowest byte first:
  // with(260, 105) writes 69 00 00 00 in hex. The base stays whole, so each case differs from it
  // in one field.
  const auto with = [&header](std::size_t at, std::uint32_t value) {
    std::string bytes = header;
    for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<char>(value >> (8 * i));
    return bytes;
  };
  std::string random(1024, '\0');
  // A fixed pattern, the same on every run. Its size field at 256 is negative too (top byte 0xDA),
  // so expecting the mark as the reason also pins that the mark is judged before the size.
  for (std::size_t i = 0; i < random.size(); ++i) random[i] = static_cast<char>(i * 7919 + 13);
  std::string noName = header;
  // The first byte is the length of the name; zero makes the name empty though its letters still
  // follow.
  noName[0] = '\0';
  // The numbers are read back as signed 32-bit values: 0xFFFFFC00 is -1024. A reason may be just
  // the start of the message, since the check below compares prefixes.
  const struct {
    std::string bytes;
    std::string reason;
  } cases[] = {
      {random, "its mark is "},
      {with(260, 105), "its mark is 105, not 104"},
      {with(256, 0xCA27CFA9), "its size -903360599 is negative"},
      {with(268, 0xFFFFFC00), "its piece size -1024 is not positive"},
      {with(268, 0), "its piece size 0 is not positive"},
      {noName, "its name is empty"},
  };
  for (const auto& c : cases) {
    Spill(Path("x.000"), c.bytes);
    const Result info = Run({"info", "x.000"});
    EXPECT_EQ(info.status, 1) << c.reason;
    EXPECT_EQ(info.out, "") << c.reason;
    EXPECT_TRUE(info.err.starts_with("vellisk: x.000 is not a piece: " + c.reason)) << info.err;
  }
}

// A Windows whose ANSI code page is not 932 writes its names in that code page.
TEST_F(CliTest, CodePageOptionReadsAndWritesTheHeaderName) {
  SpeakJapanese();
  const std::string data = MakeFile("café.txt", 5000);

  const Result split = Run({"split", "café.txt", "disk", "--batch", "--codepage", "CP1252"});
  EXPECT_EQ(split.status, 0) << split.out;
  // The length byte counts encoded bytes: 8 in CP1252, where é is the single byte E9, against 9 in
  // UTF-8. It is a string of its own because "\x08caf" would be read as one long hex escape.
  EXPECT_EQ(Slurp(Path("disk/café.000")).substr(0, 9), std::string(1, '\x08') + "caf\xE9.txt");

  UseLocale("C.UTF-8");
  // In CP932 the byte E9 opens a two-byte character, and the "." after it cannot close one. Info
  // still succeeds and shows the byte as an escape.
  const Result asCp932 = Run({"info", "disk/café.000"});
  EXPECT_EQ(asCp932.status, 0);
  EXPECT_NE(asCp932.out.find("name:       caf\\xE9.txt (not valid CP932; shown as bytes)\n"),
            std::string::npos)
      << asCp932.out;
  const Result asCp1252 = Run({"info", "disk/café.000", "--codepage", "CP1252"});
  EXPECT_NE(asCp1252.out.find("name:       café.txt\n"), std::string::npos) << asCp1252.out;

  SpeakJapanese();
  // Unlike info, restore needs the name for the file it creates, so a name it cannot decode stops
  // it. The same pieces restore once the code page is given.
  const Result refused = Run({"restore", "disk", "out", "--batch"});
  EXPECT_EQ(refused.status, 1);
  EXPECT_NE(refused.out.find("[警告] 復元するﾌｧｲﾙ名が正しくない\n"), std::string::npos)
      << refused.out;
  const Result restore = Run({"restore", "disk", "out", "--batch", "--codepage", "CP1252"});
  EXPECT_EQ(restore.status, 0) << restore.out;
  EXPECT_TRUE(Slurp(Path("out/café.txt")) == data);
  EXPECT_EQ(ModifiedAt(Path("out/café.txt")), kSomeTime);
}

// ß takes four bytes in GB18030: 120 of them do not fit the header's 255.
TEST_F(CliTest, NameTooLongForTheHeaderIsRefusedBeforeAnythingIsWritten) {
  SpeakJapanese();
  std::string name;
  // In UTF-8 each ß takes two bytes, 240 in all, so the file system still accepts the name that
  // the header cannot hold.
  for (int i = 0; i < 120; ++i) name += "ß";
  MakeFile(name, 10);

  const Result split = Run({"split", name, "disk", "--batch", "--codepage", "GB18030"});

  EXPECT_EQ(split.status, 1);
  EXPECT_EQ(split.out, "[警告] ﾌｧｲﾙ名が長すぎる\n");
  EXPECT_TRUE(fs::is_empty(Path("disk")));
}

TEST_F(CliTest, UsageErrorsExitWithTwo) {
  // None of the files named here exist, and a missing file gives status 1, so status 2 shows that
  // the arguments are judged first. The long --parity count does not fit 64 bits and must be
  // refused, not wrapped.
  const std::vector<std::vector<std::string>> cases = {
      {},
      {"split", "a"},
      {"split", "a", "b", "--size", "2MB"},
      {"restore", "disk"},
      {"check"},
      {"split", "a", "b", "--salvage"},
      {"check", "a", "--codepage"},
      {"check", "a", "--codepage", "NO-SUCH-CODE-PAGE"},
      {"frob", "a"},
      {"info"},
      {"info", "a", "--bogus"},
      {"info", "a", "--codepage", "NO-SUCH-CODE-PAGE"},
      {"info", "a", "--codepage", "CP932//IGNORE"},
      {"split", "a", "b", "--codepage"},
      {"split", "a", "b", "--only"},
      {"split", "a", "b", "--only", "0"},
      {"split", "a", "b", "--only", "2,"},
      {"split", "a", "b", "--only", "1,x"},
      {"split", "a", "b", "--only", "-3"},
      {"restore", "disk", "folder", "--verify"},
      {"check", "a", "--only", "1"},
      {"check", "a", "--against"},
      {"split", "a", "b", "--against", "a"},
      {"split", "a", "b", "--only", "2", "--parity"},
      {"check", "a", "--parity"},
      {"split", "a", "b", "--parity", "0"},
      {"split", "a", "b", "--parity", "101"},
      {"split", "a", "b", "--parity", "99999999999999999999999"},
      {"restore", "disk", "--parity", "2", "folder"},
  };
  for (const auto& args : cases) {
    const Result result = Run(args);
    EXPECT_EQ(result.status, 2) << testing::PrintToString(args);
    EXPECT_TRUE(result.err.starts_with("vellisk: ")) << result.err;
  }
  // Help that was asked for is a success and goes to stdout, while the usage errors above go to
  // stderr.
  const Result help = Run({"--help"});
  EXPECT_EQ(help.status, 0);
  EXPECT_TRUE(help.out.starts_with("usage: vellisk split FILE DRIVE")) << help.out;
  for (const char* usage :
       {"vellisk restore SOURCE... FOLDER [--parity] [--batch] [--salvage]",
        "vellisk check SOURCE... [--against FILE [--size SIZE]]", "--version"}) {
    EXPECT_NE(help.out.find(usage), std::string::npos) << usage;
  }
  const Result version = Run({"--version"});
  EXPECT_EQ(version.status, 0);
  EXPECT_EQ(version.out, "vellisk 1.05\n");
}

TEST_F(CliTest, FailuresAndAbandonedRunsExitWithOne) {
  SpeakJapanese();
  const Result missing = Run({"split", "missing.lzh", "disk", "--batch"});
  EXPECT_EQ(missing.status, 1);
  EXPECT_EQ(missing.out, "[警告] 指定したﾌｧｲﾙは存在しない\n");

  MakeFile("data.bin", 10);
  Spill(Path("disk/data.000"), "old");
  // Batch mode says yes to requests for a disk but no to this warning, so an existing piece is not
  // overwritten unattended.
  const Result exists = Run({"split", "data.bin", "disk", "--batch"});
  EXPECT_EQ(exists.status, 1);
  EXPECT_NE(exists.out.find("[警告] 指定したﾌｧｲﾙが存在する\n処理を継続しますか？ (y/n) n\n"),
            std::string::npos)
      << exists.out;

  fs::remove(Path("disk/data.000"));
  // A folder under a piece's name fails to open as a file even for root, whom file permissions
  // would not stop. The old piece is removed first so that this is the only candidate.
  fs::create_directory(Path("disk/x.000"));
  const Result folder = Run({"restore", "disk", "out", "--batch"});
  EXPECT_EQ(folder.status, 1);
  // The path once, then the system's reason.
  EXPECT_TRUE(folder.err.starts_with("[ｴﾗｰ] ﾌｧｲﾙ " + Shown("disk/x.000") + " は開けません (") &&
              folder.err.ends_with(")\n"))
      << folder.err;
}

TEST_F(CliTest, QuestionsReadYesOrNoFromTheTerminal) {
  MakeFile("data.bin", 10);
  const Result declined = Run({"split", "data.bin", "disk"}, "n\n");
  EXPECT_EQ(declined.status, 1);
  EXPECT_FALSE(fs::exists(Path("disk/data.000")));

  // "maybe" is neither answer, so the question must take another line; the "y" then covers the
  // single disk that ten bytes need.
  const Result accepted = Run({"split", "data.bin", "disk"}, "maybe\ny\n");
  EXPECT_EQ(accepted.status, 0) << accepted.out;
  EXPECT_TRUE(fs::exists(Path("disk/data.000")));

  // The piece from the accepted run is still there, so only the missing answer can stop this
  // restore: end of input counts as a refusal and must not be asked about forever.
  const Result endOfInput = Run({"restore", "disk", "out"}, "");
  EXPECT_EQ(endOfInput.status, 1);
  EXPECT_FALSE(fs::exists(Path("out/data.bin")));
}

}  // namespace

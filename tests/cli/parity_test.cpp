// PAR2 recovery data beside a piece set: `split --parity`, and `restore` and
// `check` with the data found on their SOURCEs; par2cmdline (Debian's `par2`)
// as the independent judge of what the split writes.
#include <gtest/gtest.h>

#include <functional>

#include "tests/cli/cli_fixture.h"
#include "tests/fat/support/fat_images.h"
#include "tests/support/shell_quoted.h"

namespace vellisk::test {
namespace {

// "705KB" is 705 * 1024 = 721920 bytes, so 2000000 bytes make two full pieces and a last one with
// 556160 bytes of data. The offsets and lengths that the salvage tests expect follow from these
// two numbers, so a change to either size changes them too.
constexpr std::size_t kFileSize = 2000000;  // three "705KB" pieces

// The closing notice of a run. The tests look for it beside the exit status: it must be there
// after a full success and absent when a run was declined, failed or salvaged only part of the
// file.
const char kFinished[] = "処理が終了しました";

bool Has(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

// The search resumes one character after each hit, so overlapping matches count as well: "aa"
// occurs twice in "aaa". The check test relies on the exact count to prove that a row is not
// printed twice.
std::size_t Occurrences(const std::string& text, const std::string& part) {
  std::size_t count = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
    ++count;
  }
  return count;
}

// Every test of this fixture starts with a finished set in "disk", split from "report.lzh", whose
// original bytes stay in FData for comparison. Tests damage the files in "disk", run a command and
// look at its output and at "out". A test that needs several kinds of damage calls Renew before
// each one.
class ParityTest : public CliTest {
 protected:
  // Runs once before each test body and again from Renew. It reads FFileSize and FParity, so a
  // derived fixture must have set them by then, which means in its constructor.
  void SetUp() override {
    FData = MakeFile("report.lzh", FFileSize);
    std::vector<std::string> args = {"split", "report.lzh", "disk", "--batch", "--size", "705KB"};
    // The parity options go last. A bare "--parity" asks for one recovery slice, and with a number
    // after it, as in {"--parity", "3"}, for that many.
    args.insert(args.end(), FParity.begin(), FParity.end());
    const Result split = Run(args);
    ASSERT_EQ(split.status, 0) << split.out << split.err;
  }

  // The sources come first and the target folder "out" after them, so the last plain argument is
  // where the file goes. The order of the sources is kept as given.
  Result RestoreFrom(const std::vector<std::string>& sources, bool salvage = false) {
    std::vector<std::string> args = {"restore"};
    args.insert(args.end(), sources.begin(), sources.end());
    args.insert(args.end(), {"out", "--batch"});
    if (salvage) args.push_back("--salvage");
    return Run(args);
  }
  // The restored file bears the name of the file that was split, not that of its pieces.
  std::string Restored() const { return Slurp(Path("out/report.lzh")); }

  // A fresh set for the next case of a table.
  void Renew() {
    // "out" is emptied as well, so that a file restored by the case before cannot pass for this
    // one's result. "v2" is only removed here, since ReplaceWithOtherVersion creates it when a
    // case needs it. Damage must come after this call, because SetUp writes the whole set anew.
    for (const char* folder : {"disk", "out", "v2"}) fs::remove_all(Path(folder));
    for (const char* folder : {"disk", "out"}) fs::create_directories(Path(folder));
    SetUp();
  }

  // XOR with a nonzero value changes the byte whatever it was, and a second call with the same
  // offset brings it back. The par2cmdline tests use that to undo damage. The offset must lie
  // inside the file.
  void FlipByte(const std::string& name, std::size_t at) const {
    std::string bytes = Slurp(Path(name));
    bytes[at] = static_cast<char>(bytes[at] ^ 0x5a);
    Spill(Path(name), bytes);
  }
  // Keeps the first length bytes. A length at or past the end of the file leaves it as it is, so a
  // case must choose one below the piece's size.
  void Cut(const std::string& name, std::size_t length) const {
    Spill(Path(name), Slurp(Path(name)).substr(0, length));
  }
  // A piece of another version of the file, of the same size.
  void ReplaceWithOtherVersion(const std::string& piece) {
    // The other version is split in a folder of its own, with the same piece size, so that its
    // pieces line up with those in "disk" and one can be swapped in under the same name.
    fs::create_directories(Path("v2"));
    std::string other = FData;
    // One bit in the middle of the file differs, so the piece to replace must be the one that
    // holds that byte. With 2000000 bytes, offset 1000000 falls in report.001 (721920 to 1443839).
    // With 3600000 bytes, offset 1800000 falls in report.002 (1443840 to 2165759).
    other[FFileSize / 2] = static_cast<char>(other[FFileSize / 2] ^ 1);
    Spill(Path("v2/report.lzh"), other);
    ASSERT_EQ(Run({"split", "v2/report.lzh", "v2", "--batch", "--size", "705KB"}).status, 0);
    Spill(Path("disk/" + piece), Slurp(Path("v2/" + piece)));
  }

  // Runs par2 inside "disk", where the names in the set are found without a path, and returns its
  // exit status. Its output is discarded, so only the status speaks. If the shell did not exit
  // normally the result is -1, which is no exit status.
  int Par2(const std::string& arguments) {
    const std::string command =
        "cd " + ShellQuoted(Path("disk").string()) + " && par2 " + arguments + " >/dev/null 2>&1";
    const int raw = std::system(command.c_str());
    return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  }

  // These two are plain members rather than constants so that a derived fixture can ask for a
  // larger file and more recovery slices.
  std::size_t FFileSize = kFileSize;
  std::vector<std::string> FParity = {"--parity"};
  // The original's bytes, set by SetUp. Restored() is compared with them, so a restore has to be
  // exact to the byte.
  std::string FData;
};

// Built on CliTest, not ParityTest, because the set must not exist yet. The same file is split
// twice, without parity into "plain" and with it into "disk", so the pieces can be compared byte
// for byte.
TEST_F(CliTest, SplitWithParityWritesThePiecesUnchangedAndPar2OnOneMoreDisk) {
  SpeakJapanese();
  MakeFile("report.lzh", kFileSize);
  fs::create_directories(Path("plain"));
  const Result plain = Run({"split", "report.lzh", "plain", "--batch", "--size", "705KB"});
  ASSERT_EQ(plain.status, 0) << plain.out;

  const Result split =
      Run({"split", "report.lzh", "disk", "--batch", "--size", "705KB", "--parity"});

  EXPECT_EQ(split.status, 0) << split.out << split.err;
  // Three pieces and one parity disk make four. The index and the recovery file share that fourth
  // disk, and its prompt has the same wording as those for the pieces. The whole text is compared,
  // so an extra or reordered line fails too.
  EXPECT_EQ(split.out,
            "[確認] 4枚のフロッピーディスクが必要です。\n"
            "[確認] 1枚目のフロッピーをセットして下さい (y/n) y\n"
            "[確認] 2枚目のフロッピーをセットして下さい (y/n) y\n"
            "[確認] 3枚目のフロッピーをセットして下さい (y/n) y\n"
            "[確認] 4枚目のフロッピーをセットして下さい (y/n) y\n"
            "[確認] 処理が終了しました\n");
  for (const char* piece : {"report.000", "report.001", "report.002"}) {
    EXPECT_TRUE(Slurp(Path("disk/") / piece) == Slurp(Path("plain/") / piece)) << piece;
  }
  EXPECT_TRUE(fs::exists(Path("disk/report.par2")));
  EXPECT_TRUE(fs::exists(Path("disk/report.vol0+1.par2")));
}

// With new images, one more image holds the PAR2 data, as one file.
TEST_F(CliTest, ImagesWithParityTakeOneMoreImageThatRebuildsALostOne) {
  SpeakJapanese();
  const std::string data = MakeFile("report.lzh", kFileSize);
  fs::create_directories(Path("imgs"));
  const Result split = Run({"split", "report.lzh", "--images", "imgs", "--parity", "--batch"});
  ASSERT_EQ(split.status, 0) << split.out << split.err;
  // Without --size the file takes two images, report.000 and report.001, and the PAR2 data takes
  // the third.
  EXPECT_TRUE(Has(split.out, "3枚のフロッピーディスクが必要です。")) << split.out;
  ASSERT_TRUE(fs::exists(Path("imgs/report.par2.img")));
  fs::remove(Path("imgs/report.000.img"));

  // The removed image is not named as a source, so the restore can learn of report.000 only from
  // what the other two images hold.
  const Result restore =
      Run({"restore", "imgs/report.001.img", "imgs/report.par2.img", "out", "--batch"});

  EXPECT_EQ(restore.status, 0) << restore.out << restore.err;
  // The note about a rebuilt piece goes to the error stream although the run succeeds with status
  // 0.
  EXPECT_TRUE(Has(restore.err, "report.000 はない。回復用データから作り直しました")) << restore.err;
  EXPECT_TRUE(Slurp(Path("out/report.lzh")) == data);
}

TEST_F(CliTest, DecliningTheParityDiskLeavesThePiecesAndNoFinishedNotice) {
  SpeakJapanese();
  MakeFile("report.lzh", 5000);

  // Without --batch the answers come from the input. 5000 bytes fit in one piece, so "y" accepts
  // the piece's disk and "n" declines the second, which is for the PAR2 data. The piece was
  // written before that question and stays.
  const Result split = Run({"split", "report.lzh", "disk", "--parity"}, "y\nn\n");

  EXPECT_EQ(split.status, 1);
  EXPECT_TRUE(Has(split.out, "2枚目のフロッピーをセットして下さい (y/n)")) << split.out;
  EXPECT_FALSE(Has(split.out, kFinished));
  EXPECT_TRUE(fs::exists(Path("disk/report.000")));
  EXPECT_FALSE(fs::exists(Path("disk/report.par2")));
}

TEST_F(CliTest, TheParityDiskIsCheckedAsAPieceDiskIs) {
  SpeakJapanese();
  MakeFile("report.lzh", 5000);
  fs::create_directories(Path("disk"));
  // The index's name is taken before the split starts. The single piece can still be written, so
  // it is the parity disk that stops the run, and the final comparison shows that the old content
  // was not overwritten.
  Spill(Path("disk/report.par2"), "someone else's");

  // The existing file is left alone; No to the retry question ends the split.
  const Result split = Run({"split", "report.lzh", "disk", "--parity", "--batch"});

  EXPECT_EQ(split.status, 1);
  EXPECT_TRUE(Has(split.out, "指定したﾌｧｲﾙが存在する")) << split.out;
  EXPECT_FALSE(Has(split.out, kFinished));
  EXPECT_EQ(Slurp(Path("disk/report.par2")), "someone else's");
}

TEST_F(ParityTest, Par2cmdlineVerifiesTheSetAndRepairsALostPiece) {
  // An ASSERT, so a machine without par2 fails the test instead of passing it without the
  // independent judge.
  ASSERT_EQ(std::system("command -v par2 >/dev/null"), 0)
      << "par2cmdline is needed (Debian package par2, see .ci/install-deps)";
  EXPECT_EQ(Par2("verify report.par2"), 0);

  // Kept before the piece is removed, since par2 must produce these bytes again.
  const std::string piece = Slurp(Path("disk/report.001"));
  fs::remove(Path("disk/report.001"));
  // With report.001 gone, this second damaged piece exceeds the single recovery slice.
  FlipByte("disk/report.000", 100);  // inside the header: one of two lost
  EXPECT_NE(Par2("repair report.par2"), 0) << "two lost pieces cannot be repaired";

  // The same flip again restores report.000, which leaves one lost piece for one slice.
  FlipByte("disk/report.000", 100);
  EXPECT_EQ(Par2("repair report.par2"), 0);
  EXPECT_TRUE(Slurp(Path("disk/report.001")) == piece);
}

// The damage is a function, not done when the table is built, because it has to act on the fresh
// set that Renew makes for its case.
struct Loss {
  const char* what;
  std::function<void()> damage;
};

// Missing, altered, shortened and foreign pieces all count as lost in the same way: one slice
// rebuilds one such piece, wherever it stands in the set.
TEST_F(ParityTest, TheRestoreRebuildsAnyOneLostPieceExactly) {
  SpeakJapanese();
  const std::vector<Loss> cases = {
      {"a middle piece missing", [this] { fs::remove(Path("disk/report.001")); }},
      {"the first piece missing", [this] { fs::remove(Path("disk/report.000")); }},
      {"the last piece missing", [this] { fs::remove(Path("disk/report.002")); }},
      {"a byte changed", [this] { FlipByte("disk/report.002", 4321); }},
      {"the header changed", [this] { FlipByte("disk/report.000", 256); }},
      {"a piece cut short", [this] { Cut("disk/report.001", 700000); }},
      {"a piece of another version", [this] { ReplaceWithOtherVersion("report.001"); }},
  };
  for (const Loss& loss : cases) {
    SCOPED_TRACE(loss.what);
    // Renew first, damage second: the other way round the new split would wipe out the damage.
    Renew();
    loss.damage();

    const Result restore = RestoreFrom({"disk"});

    // A rebuilt piece makes a full success: status 0 and the closing notice, with the rebuild told
    // only on the error stream.
    EXPECT_EQ(restore.status, 0) << restore.out << restore.err;
    EXPECT_TRUE(Has(restore.out, kFinished)) << restore.out;
    EXPECT_TRUE(Has(restore.err, "回復用データから作り直しました")) << restore.err;
    EXPECT_TRUE(Restored() == FData);
    // The modification time has to come back too, even in the case where the first piece is gone.
    EXPECT_EQ(ModifiedAt(Path("out/report.lzh")), kSomeTime);
  }
}

TEST_F(ParityTest, WhatCannotBeRebuiltEndsWithAnErrorNamingThePiece) {
  SpeakJapanese();
  const struct {
    const char* what;
    std::function<void()> damage;
    // The message must start from one certain piece. With report.000 missing and report.002
    // damaged, it is report.000 that is named. The last case leaves out the reason in brackets and
    // asks only that the piece is called damaged.
    const char* named;
  } cases[] = {
      {"two pieces lost",
       [this] {
         fs::remove(Path("disk/report.000"));
         FlipByte("disk/report.002", 10);
       },
       "report.000 がありません。"},
      {"an index without its recovery file, a piece damaged",
       [this] {
         // The index alone still tells that a piece is damaged, but without the recovery file
         // there is no slice to rebuild it from.
         fs::remove(Path("disk/report.vol0+1.par2"));
         FlipByte("disk/report.001", 10);
       },
       "report.001 は壊れています (MD5が一致しない)。"},
      {"an index without its recovery file, a piece of another version",
       [this] {
         fs::remove(Path("disk/report.vol0+1.par2"));
         ReplaceWithOtherVersion("report.001");
       },
       "report.001 は壊れています"},
  };
  for (const auto& test : cases) {
    SCOPED_TRACE(test.what);
    Renew();
    test.damage();

    const Result restore = RestoreFrom({"disk"});

    EXPECT_EQ(restore.status, 1);
    EXPECT_FALSE(Has(restore.out, kFinished)) << restore.out;
    EXPECT_TRUE(Has(restore.out, "[ｴﾗｰ]")) << restore.out;
    EXPECT_TRUE(Has(restore.out, test.named)) << restore.out;
  }
}

TEST_F(ParityTest, SalvageWritesZerosOnlyForWhatIsStillLost) {
  SpeakJapanese();
  fs::remove(Path("disk/report.001"));

  // With --salvage a piece that can be rebuilt is rebuilt, not filled with zeros, so the run
  // reports no gap and ends with 0.
  const Result rebuilt = RestoreFrom({"disk"}, true);
  EXPECT_EQ(rebuilt.status, 0) << rebuilt.out << rebuilt.err;
  EXPECT_FALSE(Has(rebuilt.out, "missing:")) << rebuilt.out;
  EXPECT_TRUE(Restored() == FData);

  fs::remove(Path("out/report.lzh"));
  // report.001 is still missing from "disk", because the restore wrote only to "out". This flip
  // therefore makes two lost pieces for one slice, and neither can be rebuilt.
  FlipByte("disk/report.002", 10);
  const Result salvaged = RestoreFrom({"disk"}, true);
  // Status 3 marks a file written with gaps, apart from 0 for a whole file and 1 for a failed
  // restore.
  EXPECT_EQ(salvaged.status, 3) << salvaged.out << salvaged.err;
  // Offsets count in the restored file. report.001 starts at 721920, report.002 at 2 * 721920 =
  // 1443840, and the latter has 2000000 - 1443840 = 556160 bytes. The single changed byte costs
  // all of report.002.
  EXPECT_TRUE(Has(salvaged.out, "missing: offset 721920 length 721920 (report.001)\n"))
      << salvaged.out;
  EXPECT_TRUE(Has(salvaged.out, "missing: offset 1443840 length 556160 (report.002)\n"));
  EXPECT_FALSE(Has(salvaged.out, kFinished));
}

// PAR2 data on another SOURCE than the pieces, an image; a piece on an image
// whose directory entry points past the end of the disk, so that it cannot be
// read at all, as after a bad sector in the directory.
TEST_F(ParityTest, Par2DataOnAnySourceRebuildsAnUnreadablePieceInAnImage) {
  SpeakJapanese();
  // Takes a file of the set from "disk" for use in an image, so the images must be built before
  // the files are removed below.
  const auto file = [this](const std::string& name) {
    return ImageFile{name, Slurp(Path("disk/" + name))};
  };
  SaveImage(Path("a.img").string(), MakeImage("1440", {file("report.000")}));
  Image broken = MakeImage("1440", {file("report.001")});
  // A standard 1440 KB floppy has 2847 data clusters, numbered from 2 to 2848, so 3000 lies
  // outside it. The piece is the image's only file, hence entry 0.
  SetFirstCluster(broken, NthEntryOffset(broken, 0), 3000);
  SaveImage(Path("b.img").string(), broken);
  SaveImage(Path("par2.img").string(),
            MakeImage("1440", {file("report.par2"), file("report.vol0+1.par2")}));
  // Only report.002 stays in "disk". Each of the four sources now holds something that no other
  // has, so the restore must gather the set from all of them.
  fs::remove(Path("disk/report.000"));
  fs::remove(Path("disk/report.001"));
  fs::remove(Path("disk/report.par2"));
  fs::remove(Path("disk/report.vol0+1.par2"));

  const Result restore = RestoreFrom({"a.img", "b.img", "disk", "par2.img"});

  EXPECT_EQ(restore.status, 0) << restore.out << restore.err;
  EXPECT_TRUE(Has(restore.err, "par2.img:report.par2")) << restore.err;
  // The entry is seen but not one byte can be read, so the piece counts as lost and the single
  // slice is spent on it.
  EXPECT_TRUE(Has(restore.err, "report.001 は0バイトの後が読めません")) << restore.err;
  EXPECT_TRUE(Has(restore.out, kFinished));
  EXPECT_TRUE(Restored() == FData);
}

TEST_F(ParityTest, DamagedPar2DataIsRefusedCleanly) {
  const struct {
    const char* what;
    std::size_t at;  // a byte of the index's first packet
    char value;
  } cases[] = {
      {"a packet's MD5 fails", 100, 'x'},
      {"a packet's length is absurd", 15, '\x7f'},  // the top byte of its length
  };
  // The language is not switched in this test, so the messages are matched in English.
  for (const auto& test : cases) {
    SCOPED_TRACE(test.what);
    Renew();
    // The recovery file repeats the description. It has to go, or the damaged index would not
    // matter.
    fs::remove(Path("disk/report.vol0+1.par2"));
    std::string index = Slurp(Path("disk/report.par2"));
    // Byte 15 is the highest of an eight-byte length stored low byte first. With 0x7f there the
    // length is at least 0x7f * 2^56, about 9.2 * 10^18, far more than the file holds, and the
    // reader must refuse it without trying to read that much.
    index[test.at] = test.value;
    Spill(Path("disk/report.par2"), index);

    const Result check = Run({"check", "disk"});
    // Unusable PAR2 data is enough for check to return 1, though the pieces are whole. The restore
    // below accepts the same set with 0 and a note.
    EXPECT_EQ(check.status, 1) << check.out;
    EXPECT_TRUE(Has(check.out, "not used: no PAR2 main packet")) << check.out;

    // The pieces themselves are whole: the restore goes on unchecked.
    const Result restore = RestoreFrom({"disk"});
    EXPECT_EQ(restore.status, 0) << restore.out << restore.err;
    EXPECT_TRUE(Has(restore.err, "PAR2 data not used")) << restore.err;
    EXPECT_TRUE(Restored() == FData);
  }
}

// The recovery file repeats the description, so a damaged index costs nothing.
TEST_F(ParityTest, ADamagedIndexIsPassedOverWhenTheRecoveryFileDescribesTheSet) {
  std::string index = Slurp(Path("disk/report.par2"));
  index[100] = static_cast<char>(index[100] ^ 1);
  Spill(Path("disk/report.par2"), index);
  // A lost piece makes the restore depend on the PAR2 data. Without this the test would pass even
  // if all of it were refused.
  fs::remove(Path("disk/report.001"));

  const Result restore = RestoreFrom({"disk"});

  EXPECT_EQ(restore.status, 0) << restore.out << restore.err;
  // The damage is still reported, though the run succeeds.
  EXPECT_TRUE(Has(restore.err, "a packet that fails its MD5 check")) << restore.err;
  EXPECT_TRUE(Restored() == FData);
}

// PAR2 data that par2cmdline made for the original file, under the name a
// set's index would have: not this set's.
TEST_F(CliTest, Par2DataForOtherFilesLeavesTheSetAsItIs) {
  const std::string data = MakeFile("report.lzh", kFileSize);
  ASSERT_EQ(Run({"split", "report.lzh", "disk", "--batch", "--size", "705KB"}).status, 0);
  // par2 describes report.lzh itself here, not the pieces. The split above ran without --parity,
  // so the moved report.par2 has the name free. The relative "disk/" works because that folder
  // lies beside report.lzh.
  const std::string make =
      "cd " + ShellQuoted(Path("report.lzh").parent_path().string()) +
      " && par2 create -q -r5 report.par2 report.lzh >/dev/null 2>&1 && mv report*.par2 disk/";
  ASSERT_EQ(std::system(make.c_str()), 0);

  const Result check = Run({"check", "disk"});
  EXPECT_EQ(check.status, 0) << check.out;
  // Data for other files is passed over in silence: no word in the check, and an empty error
  // stream from the restore below.
  EXPECT_FALSE(Has(check.out, "PAR2")) << check.out;
  const Result restore = Run({"restore", "disk", "out", "--batch"});
  EXPECT_EQ(restore.status, 0) << restore.out << restore.err;
  EXPECT_EQ(restore.err, "");
  EXPECT_TRUE(Slurp(Path("out/report.lzh")) == data);
}

TEST_F(ParityTest, CheckListsEachPieceOnceAndOneVerdictForTheSet) {
  const struct {
    const char* what;
    std::function<void()> damage;
    // Of these cases only the whole set gives 0. A set that can still be restored gives 1 as well,
    // so the status alone does not tell the two kinds of damage apart.
    int status;
    std::vector<std::string> said;
  } cases[] = {
      {"whole",
       [] {},
       0,
       {"  report.000  verified", "  report.002  verified",
        "  the set is whole: every piece matches the PAR2 data\n"}},
      {"one damaged",
       [this] { FlipByte("disk/report.001", 5); },
       1,
       {"  report.001  damaged", "  report.002  verified",
        "  the set can be restored: the recovery data rebuilds report.001\n"}},
      {"one missing",
       [this] { fs::remove(Path("disk/report.002")); },
       1,
       {"  report.002  missing  offset ",
        "  the set can be restored: the recovery data rebuilds report.002\n"}},
      {"the first piece missing",
       [this] { fs::remove(Path("disk/report.000")); },
       1,
       {"report.lzh  (header rebuilt from PAR2 data)", "  report.000  missing  offset ",
        "  the set can be restored: the recovery data rebuilds report.000\n"}},
      {"two lost",
       [this] {
         // One piece missing and one cut to 2000 bytes are two lost pieces, one more than the
         // single slice covers.
         fs::remove(Path("disk/report.002"));
         Cut("disk/report.000", 2000);
       },
       1,
       {"  report.000  short", "  report.002  missing  offset ",
        "  the set cannot be restored: 2 pieces lost, the recovery data rebuilds 1\n"}},
      {"no recovery file, one damaged",
       [this] {
         // Damage is still found with the index alone. Only the verdict changes, from restorable
         // to not.
         fs::remove(Path("disk/report.vol0+1.par2"));
         FlipByte("disk/report.001", 5);
       },
       1,
       {"  report.001  damaged",
        "  the set cannot be restored: report.001 lost, and there is no recovery data\n"}},
  };
  for (const auto& test : cases) {
    SCOPED_TRACE(test.what);
    Renew();
    test.damage();

    const Result check = Run({"check", "disk"});

    EXPECT_EQ(check.status, test.status) << check.out;
    for (const std::string& said : test.said) EXPECT_TRUE(Has(check.out, said)) << check.out;
    // The two spaces on either side select the rows of the list. The verdict may name a piece too,
    // as in "rebuilds report.001", but with one space before it, so it is not counted.
    for (const char* piece : {"  report.000  ", "  report.001  ", "  report.002  "}) {
      EXPECT_EQ(Occurrences(check.out, piece), 1u) << piece << " in\n" << check.out;
    }
    EXPECT_EQ(Occurrences(check.out, "  the set "), 1u) << check.out;
  }
}

}  // namespace
}  // namespace vellisk::test

namespace vellisk::test {
namespace {

// Five pieces and `--parity 3`: three recovery disks, one slice each.
class ThreeRecoveryDisksTest : public ParityTest {
 protected:
  // Set in the constructor because the base's SetUp runs after it and splits with these values.
  // 3600000 bytes are four pieces of 721920 and a last one of 712320.
  ThreeRecoveryDisksTest() {
    FFileSize = 3600000;
    FParity = {"--parity", "3"};
  }
  // Good for numbers from 0 to 9 only, since the two zeros are fixed and piece names have three
  // digits.
  std::string Piece(int number) const { return "disk/report.00" + std::to_string(number); }
  // The number before "+1" is that of the slice, counted from 0, and "+1" says that the file holds
  // one slice.
  std::string Volume(int exponent) const {
    return "disk/report.vol" + std::to_string(exponent) + "+1.par2";
  }
};

TEST_F(ThreeRecoveryDisksTest, EachRecoverySliceTakesADiskOfItsOwnAskedForWithTheNextNumber) {
  SpeakJapanese();
  // SetUp has already put a set here. It is cleared because files that exist stop a split, and
  // because the files found afterwards must come from this run.
  fs::remove_all(Path("disk"));
  fs::create_directories(Path("disk"));

  const Result split =
      Run({"split", "report.lzh", "disk", "--batch", "--size", "705KB", "--parity", "3"});

  EXPECT_EQ(split.status, 0) << split.err;
  // Five pieces and three recovery disks. The index adds no ninth disk; it shares one with other
  // files.
  std::string expected = "[確認] 8枚のフロッピーディスクが必要です。\n";
  for (int disk = 1; disk <= 8; ++disk)
    expected += "[確認] " + std::to_string(disk) + "枚目のフロッピーをセットして下さい (y/n) y\n";
  expected += std::string("[確認] ") + kFinished + "\n";
  EXPECT_EQ(split.out, expected);
  for (const char* name :
       {"report.par2", "report.vol0+1.par2", "report.vol1+1.par2", "report.vol2+1.par2"})
    EXPECT_TRUE(fs::exists(Path("disk") / name)) << name;
  // Three slices are numbered 0 to 2, so a file for number 3 would be one too many.
  EXPECT_FALSE(fs::exists(Path("disk/report.vol3+1.par2")));
}

// par2cmdline accepts the set and rebuilds any three pieces with it.
TEST_F(ThreeRecoveryDisksTest, Par2cmdlineVerifiesTheSetAndRepairsThreeLostPieces) {
  ASSERT_EQ(std::system("command -v par2 >/dev/null"), 0)
      << "par2cmdline is needed (Debian package par2, see .ci/install-deps)";
  EXPECT_EQ(Par2("verify report.par2"), 0);
  std::vector<std::string> pieces;
  // All five pieces are read before the damage, for the comparison after the repair.
  for (int k = 0; k < 5; ++k) pieces.push_back(Slurp(Path(Piece(k))));
  for (int k : {0, 2, 4}) fs::remove(Path(Piece(k)));
  // Three pieces removed and this one changed are four lost for three slices. The second flip
  // below brings it back to three.
  FlipByte(Piece(3), 10);
  EXPECT_NE(Par2("repair report.par2"), 0) << "four lost pieces cannot be repaired";

  FlipByte(Piece(3), 10);
  EXPECT_EQ(Par2("repair report.par2"), 0);
  for (int k = 0; k < 5; ++k) EXPECT_TRUE(Slurp(Path(Piece(k))) == pieces[k]) << k;
}

TEST_F(ThreeRecoveryDisksTest, TheRestoreRebuildsTwoOrThreeLostPiecesExactly) {
  SpeakJapanese();
  const struct {
    const char* what;
    std::function<void()> damage;
    // The start of each note. The loop adds the common ending about the rebuild, so each lost
    // piece must be both named with its reason and reported as rebuilt.
    std::vector<std::string> rebuilt;
    // The number announced is that of the slices at hand, not of the lost pieces: 3 in the first
    // case although two pieces are lost, and 2 in the last, where one recovery file is gone.
    const char* announced;
  } cases[] = {
      {"the first and a middle piece missing",
       [this] {
         fs::remove(Path(Piece(0)));
         fs::remove(Path(Piece(3)));
       },
       {"report.000 はない", "report.003 はない"},
       "。なくなった分割ﾌｧｲﾙを3個まで作り直せます"},
      {"the header changed, a piece cut short, the last missing",
       [this] {
         FlipByte(Piece(0), 256);
         Cut(Piece(2), 5000);
         fs::remove(Path(Piece(4)));
       },
       {"report.000 は壊れています (MD5が一致しない)", "report.002 は短すぎます",
        "report.004 はない"},
       "。なくなった分割ﾌｧｲﾙを3個まで作り直せます"},
      {"a piece of another version and two missing, the XOR slice lost",
       [this] {
         // Slice 0 is the plain XOR of the pieces. Without it the two lost pieces must be solved
         // from slices 1 and 2, which weight each piece differently.
         fs::remove(Path(Volume(0)));
         ReplaceWithOtherVersion("report.002");
         fs::remove(Path(Piece(1)));
       },
       {"report.001 はない", "report.002 は壊れています (MD5が一致しない)"},
       "。なくなった分割ﾌｧｲﾙを2個まで作り直せます"},
  };
  for (const auto& test : cases) {
    SCOPED_TRACE(test.what);
    Renew();
    test.damage();

    const Result restore = RestoreFrom({"disk"});

    EXPECT_EQ(restore.status, 0) << restore.out << restore.err;
    EXPECT_TRUE(Has(restore.out, kFinished)) << restore.out;
    EXPECT_TRUE(Has(restore.err, test.announced)) << restore.err;
    for (const std::string& piece : test.rebuilt)
      EXPECT_TRUE(Has(restore.err, piece + "。回復用データから作り直しました")) << restore.err;
    EXPECT_TRUE(Restored() == FData);
  }
}

// A lost recovery disk costs its slice and nothing else; more lost pieces
// than slices at hand end the run with an error that names them.
TEST_F(ThreeRecoveryDisksTest, MoreLostThanRecoverySlicesAtHandEndsWithAnErrorNamingEachPiece) {
  SpeakJapanese();
  const struct {
    const char* what;
    std::function<void()> damage;
    std::vector<std::string> named;
  } cases[] = {
      {"four lost",
       [this] {
         // Three removed and one damaged make four lost for three slices. The error gives both
         // counts and lists the lost pieces in order, damaged ones along with missing ones.
         for (int k : {0, 1, 3}) fs::remove(Path(Piece(k)));
         FlipByte(Piece(4), 10);
       },
       {"report.000 がありません。回復用データで作り直せるのは3個までで、4個がありません "
        "(report.000, report.001, report.003, report.004)"}},
      {"three lost, a recovery disk lost",
       [this] {
         // The lost slice lowers the limit to two, so three missing pieces, which the full set
         // could rebuild, are now one too many.
         fs::remove(Path(Volume(1)));
         for (int k : {1, 2, 3}) fs::remove(Path(Piece(k)));
       },
       {"report.001 がありません。回復用データで作り直せるのは2個までで、3個がありません "
        "(report.001, report.002, report.003)"}},
  };
  for (const auto& test : cases) {
    SCOPED_TRACE(test.what);
    Renew();
    test.damage();

    const Result restore = RestoreFrom({"disk"});

    EXPECT_EQ(restore.status, 1);
    EXPECT_FALSE(Has(restore.out, kFinished)) << restore.out;
    for (const std::string& named : test.named) EXPECT_TRUE(Has(restore.out, named)) << restore.out;
  }
}

TEST_F(ThreeRecoveryDisksTest, SalvageWritesZerosOnlyWhereMorePiecesAreLostThanCanBeRebuilt) {
  SpeakJapanese();
  // Exactly as many lost pieces as slices, so nothing is left to fill with zeros.
  for (int k : {0, 2, 4}) fs::remove(Path(Piece(k)));
  const Result rebuilt = RestoreFrom({"disk"}, true);
  EXPECT_EQ(rebuilt.status, 0) << rebuilt.out << rebuilt.err;
  EXPECT_FALSE(Has(rebuilt.out, "missing:")) << rebuilt.out;
  EXPECT_TRUE(Restored() == FData);

  // Four lost, the first whole: nothing can be rebuilt, the rest is kept.
  Renew();
  for (int k : {1, 2, 4}) fs::remove(Path(Piece(k)));
  FlipByte(Piece(3), 10);
  const Result salvaged = RestoreFrom({"disk"}, true);
  EXPECT_EQ(salvaged.status, 3) << salvaged.out << salvaged.err;
  // Each offset is the piece's number times 721920, up to 4 * 721920 = 2887680, where 3600000 -
  // 2887680 = 712320 bytes remain. report.003 had one byte changed and is still listed at full
  // length.
  for (const char* line : {"missing: offset 721920 length 721920 (report.001)\n",
                           "missing: offset 1443840 length 721920 (report.002)\n",
                           "missing: offset 2165760 length 721920 (report.003)\n",
                           "missing: offset 2887680 length 712320 (report.004)\n"})
    EXPECT_TRUE(Has(salvaged.out, line)) << salvaged.out;
  // report.000 is the one whole piece, so only its 721920 bytes are compared with the original.
  EXPECT_TRUE(Restored().substr(0, 721920) == FData.substr(0, 721920));
  EXPECT_FALSE(Has(salvaged.out, kFinished));
}

TEST_F(ThreeRecoveryDisksTest, CheckSaysWhetherTheRecoverySlicesAtHandRepairTheSet) {
  const struct {
    const char* what;
    std::function<void()> damage;
    std::vector<std::string> said;
  } cases[] = {
      {"three lost",
       [this] {
         fs::remove(Path(Piece(0)));
         FlipByte(Piece(1), 5);
         fs::remove(Path(Piece(4)));
       },
       {"  report.001  damaged",
        "  the set can be restored: the recovery data rebuilds report.000, report.001, "
        "report.004\n"}},
      {"two lost, two recovery disks lost",
       [this] {
         // Slices 0 and 2 go, and slice 1 alone is left for two lost pieces. Any slice counts,
         // whatever its number.
         fs::remove(Path(Volume(0)));
         fs::remove(Path(Volume(2)));
         fs::remove(Path(Piece(1)));
         fs::remove(Path(Piece(2)));
       },
       {"  the set cannot be restored: 2 pieces lost, the recovery data rebuilds 1\n"}},
      {"four lost",
       [this] {
         // Here the verdict says "up to 3", while with a single slice it says just "1".
         for (int k : {1, 2, 3, 4}) fs::remove(Path(Piece(k)));
       },
       {"  the set cannot be restored: 4 pieces lost, the recovery data rebuilds up to 3\n"}},
  };
  for (const auto& test : cases) {
    SCOPED_TRACE(test.what);
    Renew();
    test.damage();

    const Result check = Run({"check", "disk"});

    // Status 1 even for the set that can be restored, as damage was found.
    EXPECT_EQ(check.status, 1) << check.out;
    for (const std::string& said : test.said) EXPECT_TRUE(Has(check.out, said)) << check.out;
  }
}

// With new images, each recovery slice is an image of its own.
TEST_F(CliTest, ImagesWithParityTwoTakeTwoMoreImagesThatRebuildTwoLostOnes) {
  SpeakJapanese();
  const std::string data = MakeFile("report.lzh", 3600000);
  fs::create_directories(Path("imgs"));
  const Result split = Run({"split", "report.lzh", "--images", "imgs", "--parity", "2", "--batch"});
  ASSERT_EQ(split.status, 0) << split.out << split.err;
  // Three images for the pieces and two for the recovery slices.
  EXPECT_TRUE(Has(split.out, "5枚のフロッピーディスクが必要です。")) << split.out;
  ASSERT_TRUE(fs::exists(Path("imgs/report.par2.img")));
  // The first slice has no image of its own name looked for here: report.par2.img stands for the
  // index's image, and the second slice has this one.
  ASSERT_TRUE(fs::exists(Path("imgs/report.vol1+1.par2.img")));

  // The images of report.000 and report.001 still exist but are not named as sources, which is
  // enough to make them missing. Two slices then rebuild both.
  const Result restore = Run({"restore", "imgs/report.002.img", "imgs/report.par2.img",
                              "imgs/report.vol1+1.par2.img", "out", "--batch"});

  EXPECT_EQ(restore.status, 0) << restore.out << restore.err;
  EXPECT_TRUE(Has(restore.err, "report.000 はない。回復用データから作り直しました")) << restore.err;
  EXPECT_TRUE(Has(restore.err, "report.001 はない。回復用データから作り直しました")) << restore.err;
  EXPECT_TRUE(Slurp(Path("out/report.lzh")) == data);
}

TEST_F(CliTest, MoreRecoveryDisksThanPiecesAreRefused) {
  MakeFile("report.lzh", 5000);

  // 5000 bytes make one piece, fewer than the two recovery disks asked for. The refusal comes with
  // status 2, not the 1 of a run that failed on the way, and before the piece is written.
  const Result split = Run({"split", "report.lzh", "disk", "--batch", "--parity", "2"});

  EXPECT_EQ(split.status, 2);
  EXPECT_TRUE(Has(split.err, "--parity 2: the set has only 1 piece")) << split.err;
  EXPECT_FALSE(fs::exists(Path("disk/report.000")));
}

}  // namespace
// What the recovery stage says, as one line of each language.
struct RecoverySpeech {
  const char* what;
  std::function<void()> damage;
  // A lone "restore" is only a marker, since the real command also needs its source, the target
  // and --batch. Other commands are run as they stand.
  std::vector<std::string> command;  // "restore" runs RestoreFrom({"disk"})
  std::string english;
  std::string japanese;
};

// The recovery stage's notes and reasons follow the locale like every other
// message: what it rebuilt, why a piece cannot be rebuilt, why PAR2 data is
// not used.
TEST_F(ParityTest, TheRecoveryStageSpeaksTheLocalesLanguage) {
  const RecoverySpeech cases[] = {
      {"a piece missing",
       [this] { fs::remove(Path("disk/report.001")); },
       {"restore"},
       "vellisk: report.001 is missing: rebuilt from the recovery data\n",
       "vellisk: report.001 はない。回復用データから作り直しました\n"},
      {"a piece damaged without its recovery file",
       [this] {
         fs::remove(Path("disk/report.vol0+1.par2"));
         FlipByte("disk/report.001", 10);
       },
       {"restore"},
       "(" + Shown("disk/report.001") +
           " is damaged (its MD5 does not match); the PAR2 data holds no recovery data)",
       "(" + Shown("disk/report.001") +
           " は壊れています (MD5が一致しない)。PAR2データに回復用データがありません)"},
      {"an index whose main packet fails its MD5",
       [this] {
         // The recovery file goes so that it cannot supply the main packet. Byte 100 is changed,
         // but the message says byte 0, where the damaged packet starts.
         fs::remove(Path("disk/report.vol0+1.par2"));
         FlipByte("disk/report.par2", 100);
       },
       {"check", "disk"},
       "not used: no PAR2 main packet; damage found: " + Shown("disk/report.par2") +
           " at byte 0: a packet that fails its MD5 check\n",
       "使いません: PAR2のメインパケットがない。見つかった破損: " + Shown("disk/report.par2") +
           " の0バイト目: MD5が一致しないパケット\n"},
  };
  for (const RecoverySpeech& c : cases) {
    SCOPED_TRACE(c.what);
    for (const bool japanese : {false, true}) {
      // The set is made and damaged again for each language, so that both runs meet the same
      // state. The locale is set afterwards, just before the run whose words are checked.
      Renew();
      c.damage();
      UseLocale(japanese ? "ja_JP.UTF-8" : "C.UTF-8");
      const Result run = c.command.front() == "restore" ? RestoreFrom({"disk"}) : Run(c.command);
      const std::string& said = japanese ? c.japanese : c.english;
      // Both streams are joined because the notes of a restore go to the error stream, while check
      // writes its findings to the normal output.
      EXPECT_TRUE(Has(run.out + run.err, said)) << said << "\n" << run.out << run.err;
    }
  }
}

}  // namespace vellisk::test

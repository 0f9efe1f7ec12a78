// A restore from one drive, the disks put in one after another: the PAR2
// recovery disk after the last piece is asked for when a piece was left out,
// or with `restore --parity`, and the lost piece is rebuilt from it. The
// drive is a folder whose content is swapped whenever a disk is asked for.
#include <gtest/gtest.h>

#include <deque>
#include <functional>

#include "tests/cli/cli_fixture.h"

namespace vellisk::test {
namespace {

// Split at 721920 bytes, the file gives pieces of 721920, 721920 and 556160 bytes, whose data
// starts at offsets 0, 721920 and 1443840. The salvage test computes its missing ranges from these
// two constants.
constexpr std::size_t kFileSize = 2000000;  // three "705KB" pieces
constexpr std::size_t kPieceSize = 721920;
// The three pieces take disks 1 to 3, so this is the piece count plus one. A change of the sizes
// above that changes the count has to be followed here.
constexpr int kRecoveryDisk = 4;  // the first of them
constexpr int kLastDisk = kRecoveryDisk + 1;

const char kFinished[] = "処理が終了しました";
// The question puts the disk number and 枚目 before this text. It lacks the フロッピー of the disk
// request below, so DiskAskedFor returns 0 for it and the answer comes from the test's own list.
const char kLeaveOut[] = "のﾃﾞｨｽｸなしで続け、最後に回復用ﾃﾞｨｽｸから作り直しますか？";
const char kDiskRequest[] = "枚目のフロッピーをセットして下さい";

bool Has(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

// The disk a question asks for, or 0 when it asks for none.
int DiskAskedFor(const std::string& question) {
  // The marker is 14 characters long and the number follows it; stoi stops at the first character
  // that is no digit. The run under C.UTF-8 needs this branch.
  if (const std::size_t english = question.find("] Insert disk "); english != std::string::npos) {
    return std::stoi(question.substr(english + 14));
  }
  // In Japanese the number comes first: in "[確認] 4枚目のフロッピー..." the text between "] " and 枚目 is
  // "4".
  const std::size_t at = question.find(kDiskRequest);
  if (at == std::string::npos) return 0;
  const std::size_t from = question.find("] ") + 2;
  return std::stoi(question.substr(from, at - from));
}

// MakeSet splits a file and deals the results out to the folders d1 to d5. A test then damages
// files there, and RestoreFromTheDrive runs the restore, copying one of the folders into "drive"
// at each request. Damage must therefore come after MakeSet and before the restore. FData keeps
// the original for the comparison at the end.
class RecoveryDiskTest : public CliTest {
 protected:
  void SetUp() override {
    KillRunsAfter(300);
    MakeSet({"--parity"});
  }

  // Disk N is the folder dN: the pieces, then the PAR2 files from disk 4 on,
  // the recovery file of exponent K on disk 4 + K, the index on disk 4.
  void MakeSet(const std::vector<std::string>& options) {
    // Tests call this again after SetUp, so the old set goes first: a damaged piece, a surplus
    // recovery file or a finished output would otherwise leak into the next case. "drive" is not
    // created here, as the first disk request does that.
    for (int disk = 1; disk <= kLastDisk; ++disk) fs::remove_all(Disk(disk));
    for (const char* folder : {"all", "drive", "out"}) fs::remove_all(Path(folder));
    for (const char* folder : {"all", "out"}) fs::create_directories(Path(folder));
    FData = MakeFile("report.lzh", kFileSize);
    std::vector<std::string> args = {"split", "report.lzh", "all", "--batch", "--size", "705KB"};
    args.insert(args.end(), options.begin(), options.end());
    const Result split = Run(args);
    // A failed ASSERT returns from this helper only. Called from SetUp it still keeps the test
    // body from running, but a test that calls MakeSet itself goes on after the failure.
    ASSERT_EQ(split.status, 0) << split.out << split.err;
    // Disks that get no file must exist too: with one recovery slice d5 stays empty, and
    // RestoreFromTheDrive lists the folder of the disk asked for, which throws if it is missing.
    for (int disk = 1; disk <= kLastDisk; ++disk) fs::create_directories(Disk(disk));
    for (const auto& entry : fs::directory_iterator(Path("all"))) {
      const std::string name = entry.path().filename().string();
      fs::rename(entry.path(), Disk(DiskOf(name)) / name);
    }
  }

  static int DiskOf(const std::string& name) {
    // Pieces are placed by their last digit, report.000 on disk 1 and report.002 on disk 3, which
    // works for sets of up to ten pieces.
    if (!name.ends_with(".par2")) return name.back() - '0' + 1;
    // For "report.vol1+1.par2" stoi reads "1+1.par2" up to the plus and gives 1, hence disk 5. The
    // index has no ".vol" and shares disk 4 with report.vol0+1.par2.
    const std::size_t volume = name.find(".vol");
    return volume == std::string::npos ? kRecoveryDisk
                                       : kRecoveryDisk + std::stoi(name.substr(volume + 4));
  }

  fs::path Disk(int number) const { return Path("d" + std::to_string(number)); }
  std::string Piece(int number) const {
    return "d" + std::to_string(number + 1) + "/report.00" + std::to_string(number);
  }

  // Each request for disk N puts dN in the drive and is answered y, but for
  // the disk in `declined`; every other question takes the next answer.
  Result RestoreFromTheDrive(const std::vector<std::string>& options,
                             std::deque<std::string> answers, int declined = 0) {
    std::vector<std::string> args = {"restore", "drive", "out"};
    args.insert(args.end(), options.begin(), options.end());
    // The callback takes answers from the front of this function's own copy, so the lists in the
    // case tables stay whole.
    return Converse(args, [&](const std::string& question) -> std::string {
      if (const int disk = DiskAskedFor(question); disk != 0) {
        // The old disk is taken out before the answer is given, even when the new one is declined,
        // so nothing of it can be read after a refusal.
        fs::remove_all(Path("drive"));
        fs::create_directories(Path("drive"));
        if (disk != declined) {
          for (const auto& entry : fs::directory_iterator(Disk(disk))) {
            fs::copy_file(entry.path(), Path("drive") / entry.path().filename());
          }
        }
        return disk == declined ? "n" : "y";
      }
      // A question the test did not foresee fails the test, yet the run still needs a reply. The
      // fatal gtest macros return no value and so cannot be used in a lambda that returns a
      // string.
      if (answers.empty()) {
        ADD_FAILURE() << "no answer for: " << question;
        return "n";
      }
      std::string next = answers.front();
      answers.pop_front();
      return next;
    });
  }

  std::string Restored() const { return Slurp(Path("out/report.lzh")); }

  void FlipByte(const std::string& name, std::size_t at) const {
    std::string bytes = Slurp(Path(name));
    // XOR with a nonzero value changes the byte whatever it was, while the file keeps its length,
    // so a size check does not notice. `at` must lie inside the file.
    bytes[at] = static_cast<char>(bytes[at] ^ 0x5a);
    Spill(Path(name), bytes);
  }
  void Cut(const std::string& name, std::size_t length) const {
    // `length` is what is kept, not what is removed; a length past the end leaves the content as
    // it was.
    Spill(Path(name), Slurp(Path(name)).substr(0, length));
  }

  std::string FData;
};

struct Loss {
  const char* what;
  std::function<void()> damage;
  std::vector<std::string> options;
  std::deque<std::string> answers;  // to the questions that ask for no disk
  std::vector<std::string> said;    // in the output or on stderr
};

TEST_F(RecoveryDiskTest, ALostPieceIsRebuiltFromTheRecoveryDiskAfterTheLast) {
  SpeakJapanese();
  // The answers follow the questions in order. A missing file first asks whether to go on looking
  // (n) and then whether to leave the disk out (y), while a piece cut short asks only the second.
  // The changed byte raises no question at all and comes to light through --parity, when the
  // recovery disk is read.
  const std::vector<Loss> cases = {
      {"a missing piece left out",
       [this] { fs::remove(Path(Piece(1))); },
       {},
       {"n", "y"},
       {"[警告] 復元元ﾌｧｲﾙが存在しない\n処理を継続しますか？ (y/n) n\n"
        "[確認] 2枚目のﾃﾞｨｽｸなしで続け、最後に回復用ﾃﾞｨｽｸから作り直しますか？ (y/n) y\n",
        "[確認] 4枚目のフロッピーをセットして下さい (y/n) y\n",
        "report.001 はない。回復用データから作り直しました (" + Shown("drive/report.par2") + ", "}},
      {"a piece cut short left out",
       [this] { Cut(Piece(2), 5000); },
       {},
       {"y"},
       {Shown("drive/report.002") + " は5000バイトで終わっています",
        "3枚目" + std::string(kLeaveOut), "report.002 はない。回復用データから作り直しました"}},
      {"the first piece cut short after its header",
       [this] { Cut(Piece(0), 3000); },
       {},
       {"y"},
       {"1枚目" + std::string(kLeaveOut), "report.000 はない。回復用データから作り直しました"}},
      {"a changed byte, caught with --parity",
       [this] { FlipByte(Piece(1), 4321); },
       {"--parity"},
       {},
       {"report.001 は壊れています (MD5が一致しない)。回復用データから作り直しました"}},
      {"a missing last piece left out, with --parity",
       [this] { fs::remove(Path(Piece(2))); },
       {"--parity"},
       {"n", "y"},
       {"report.002 はない。回復用データから作り直しました"}},
  };
  for (const Loss& loss : cases) {
    SCOPED_TRACE(loss.what);
    // The damage is lasting, so each case needs a new set. This also clears "out", where the
    // result of the case before would pass the checks below.
    MakeSet({"--parity"});
    loss.damage();

    const Result restore = RestoreFromTheDrive(loss.options, loss.answers);

    EXPECT_EQ(restore.status, 0) << restore.out << restore.err;
    // One slice is enough for one lost piece, so the output must end right after disk 4; a request
    // for disk 5 would break this match.
    EXPECT_TRUE(
        restore.out.ends_with("[確認] 4枚目のフロッピーをセットして下さい (y/n) y\n"
                              "[確認] 処理が終了しました\n"))
        << restore.out;
    for (const std::string& said : loss.said) {
      EXPECT_TRUE(Has(restore.out + restore.err, said)) << said << "\n"
                                                        << restore.out << restore.err;
    }
    // EXPECT_EQ would print both strings of two million bytes when they differ.
    EXPECT_TRUE(Restored() == FData);
    EXPECT_EQ(ModifiedAt(Path("out/report.lzh")), kSomeTime);
  }
}

TEST_F(RecoveryDiskTest, WithNothingLostTheRecoveryDiskFindsEveryPieceMatching) {
  SpeakJapanese();
  // With no answers given, any question other than a disk request fails the test. The option alone
  // brings the request for disk 4, though no piece was left out.
  const Result restore = RestoreFromTheDrive({"--parity"}, {});

  EXPECT_EQ(restore.status, 0) << restore.out << restore.err;
  EXPECT_TRUE(Has(restore.err, "すべての分割ﾌｧｲﾙが " + Shown("drive/report.par2") + ", "))
      << restore.err;
  EXPECT_TRUE(
      restore.out.ends_with("[確認] 4枚目のフロッピーをセットして下さい (y/n) y\n"
                            "[確認] 処理が終了しました\n"))
      << restore.out;
  EXPECT_TRUE(Restored() == FData);
  EXPECT_EQ(ModifiedAt(Path("out/report.lzh")), kSomeTime);
}

TEST_F(RecoveryDiskTest, WhatCannotBeRebuiltEndsWithAnErrorNamingEachPiece) {
  SpeakJapanese();
  // The cases fail for different reasons: too few slices, no recovery disk, no index, no recovery
  // file, and a check asked for but not made. In the last one no piece is lost, and the result
  // still keeps the .part name and the run ends with status 1.
  const struct {
    const char* what;
    std::function<void()> damage;
    std::vector<std::string> options;
    std::deque<std::string> answers;
    int declined;  // the disk answered n
    std::vector<std::string> said;
  } cases[] = {
      {"two lost",
       [this] {
         fs::remove(Path(Piece(1)));
         // Two losses stand against one slice, so disk 5 is asked for as well. The changed byte
         // raises no question; both answers belong to the missing piece 1.
         FlipByte(Piece(2), 10);
       },
       {"--parity"},
       {"n", "y"},
       kLastDisk,
       {"[確認] 4枚目のフロッピーをセットして下さい (y/n) y\n"
        "[確認] 5枚目のフロッピーをセットして下さい (y/n) n\n"
        "[ｴﾗｰ] ﾌｧｲﾙ report.001 を作り直せません (report.001 がありません。回復用データで"
        "作り直せるのは1個までで、2個がありません (report.001, report.002))\n",
        "[ｴﾗｰ] ﾌｧｲﾙ report.002 を作り直せません (report.002 は壊れています (MD5が一致しない)。"
        "回復用データで作り直せるのは1個までで、2個がありません"}},
      {"the recovery disk not given",
       [this] { fs::remove(Path(Piece(1))); },
       {},
       {"n", "y"},
       kRecoveryDisk,
       {"[確認] 4枚目のフロッピーをセットして下さい (y/n) n\n"
        "[ｴﾗｰ] ﾌｧｲﾙ report.001 を作り直せません (report.001 がありません。回復用ﾃﾞｨｽｸが"
        "ありません)\n"}},
      {"no PAR2 files on the recovery disk",
       [this] {
         fs::remove(Path(Piece(1)));
         fs::remove_all(Disk(kRecoveryDisk));
         // The folder is made again because listing a missing one throws. The third answer, n,
         // goes to the question about the index that is not found on the empty disk.
         fs::create_directories(Disk(kRecoveryDisk));
       },
       {},
       {"n", "y", "n"},
       0,
       {"[確認] 4枚目のフロッピーをセットして下さい (y/n) y\n"
        "[警告] 復元元ﾌｧｲﾙが存在しない\n処理を継続しますか？ (y/n) n\n"
        "[ｴﾗｰ] ﾌｧｲﾙ report.001 を作り直せません (report.001 がありません。回復用ﾃﾞｨｽｸが"
        "ありません)\n",
        "report.par2 はどこにもありません: drive"}},
      {"an index without its recovery file",
       [this] {
         fs::remove(Path(Piece(1)));
         fs::remove(Disk(kRecoveryDisk) / "report.vol0+1.par2");
       },
       {},
       {"n", "y"},
       kLastDisk,
       {"ﾌｧｲﾙ report.001 を作り直せません (report.001 がありません。PAR2データに回復用"
        "データがありません)\n"}},
      {"nothing lost, --parity, the recovery disk declined",
       [] {},
       {"--parity"},
       {},
       kRecoveryDisk,
       {"[確認] 4枚目のフロッピーをセットして下さい (y/n) n\n[警告] 処理が中止されました\n"}},
  };
  for (const auto& test : cases) {
    SCOPED_TRACE(test.what);
    MakeSet({"--parity"});
    test.damage();

    const Result restore = RestoreFromTheDrive(test.options, test.answers, test.declined);

    EXPECT_EQ(restore.status, 1) << restore.out << restore.err;
    EXPECT_FALSE(Has(restore.out, kFinished)) << restore.out;
    for (const std::string& said : test.said) {
      EXPECT_TRUE(Has(restore.out + restore.err, said)) << said << "\n"
                                                        << restore.out << restore.err;
    }
    // Kept as a failed restore keeps it: not under the original's name, not
    // dated as it, and where the run says.
    EXPECT_FALSE(fs::exists(Path("out/report.lzh")));
    EXPECT_TRUE(Has(restore.out, Shown("out/report.lzh.part"))) << restore.out;
    EXPECT_NE(ModifiedAt(Path("out/report.lzh.part")), kSomeTime);
  }
}

// Why a piece cannot be rebuilt is said in the user's language.
TEST_F(RecoveryDiskTest, WhyAPieceCannotBeRebuiltIsInTheUsersLanguage) {
  const struct {
    const char* locale;
    const char* said;
  } cases[] = {
      {"C.UTF-8",
       "[Error] Cannot rebuild report.001 (report.001 is missing; the recovery data rebuilds one "
       "piece, and 2 are lost (report.001, report.002))\n"},
      {"ja_JP.UTF-8",
       "[ｴﾗｰ] ﾌｧｲﾙ report.001 を作り直せません (report.001 がありません。回復用データで"
       "作り直せるのは1個までで、2個がありません (report.001, report.002))\n"},
  };
  for (const auto& test : cases) {
    SCOPED_TRACE(test.locale);
    // Set before MakeSet, so that the split and the restore run in the same language.
    UseLocale(test.locale);
    MakeSet({"--parity"});
    fs::remove(Path(Piece(1)));
    FlipByte(Piece(2), 10);

    const Result restore = RestoreFromTheDrive({"--parity"}, {"n", "y"}, kLastDisk);

    EXPECT_EQ(restore.status, 1);
    EXPECT_TRUE(Has(restore.out, test.said)) << restore.out;
  }
}

// With a recovery disk for each of two slices, the second is asked for only
// when the first cannot rebuild every lost piece.
TEST_F(RecoveryDiskTest, MoreLostPiecesAskForMoreRecoveryDisks) {
  SpeakJapanese();
  const struct {
    const char* what;
    std::function<void()> damage;
    std::deque<std::string> answers;
    int declined;
    int status;
    std::string ending;  // of the output
    std::vector<std::string> said;
  } cases[] = {
      {"two lost, both recovery disks given",
       [this] {
         // The 3000 bytes kept include the 1024-byte header, so the restore still learns the name
         // and the sizes from this piece.
         Cut(Piece(0), 3000);
         Cut(Piece(2), 5000);
       },
       {"y", "y"},
       0,
       0,
       "[確認] 4枚目のフロッピーをセットして下さい (y/n) y\n"
       "[確認] 5枚目のフロッピーをセットして下さい (y/n) y\n"
       "[確認] 処理が終了しました\n",
       {"report.000 はない。回復用データから作り直しました", "report.002 はない。回復用データから作り直しました"}},
      {"one lost, the first recovery disk enough",
       [this] { fs::remove(Path(Piece(1))); },
       {"n", "y"},
       0,
       0,
       "[確認] 4枚目のフロッピーをセットして下さい (y/n) y\n"
       "[確認] 処理が終了しました\n",
       {"report.001 はない。回復用データから作り直しました"}},
      {"two lost, the second recovery disk declined",
       [this] {
         fs::remove(Path(Piece(1)));
         fs::remove(Path(Piece(2)));
       },
       {"n", "y", "n", "y"},
       kLastDisk,
       1,
       "[確認] 5枚目のフロッピーをセットして下さい (y/n) n\n",
       {"ﾌｧｲﾙ report.001 を作り直せません (report.001 がありません。回復用データで作り直せるのは"
        "1個までで、2個がありません"}},
      {"two lost, the second recovery disk without its file",
       [this] {
         fs::remove(Path(Piece(1)));
         fs::remove(Path(Piece(2)));
         // Disk 5 is now empty, which costs one more question: the fifth answer, n, gives up the
         // search for this file.
         fs::remove(Disk(kLastDisk) / "report.vol1+1.par2");
       },
       {"n", "y", "n", "y", "n"},
       0,
       1,
       "[確認] 5枚目のフロッピーをセットして下さい (y/n) y\n"
       "[警告] 復元元ﾌｧｲﾙが存在しない\n処理を継続しますか？ (y/n) n\n",
       {"report.vol*.par2 はどこにもありません: drive", "ﾌｧｲﾙ report.002 を作り直せません"}},
  };
  for (const auto& test : cases) {
    SCOPED_TRACE(test.what);
    // Two slices put report.vol0+1.par2 on disk 4 and report.vol1+1.par2 on disk 5. Each makes up
    // for one lost piece, so two losses need both disks.
    MakeSet({"--parity", "2"});
    test.damage();

    const Result restore = RestoreFromTheDrive({}, test.answers, test.declined);

    EXPECT_EQ(restore.status, test.status) << restore.out << restore.err;
    // In a failed run the error lines follow this text, so it is looked for anywhere; a successful
    // run must also end with it, as checked below.
    EXPECT_TRUE(Has(restore.out, test.ending)) << restore.out;
    for (const std::string& said : test.said) {
      EXPECT_TRUE(Has(restore.out + restore.err, said)) << said << "\n"
                                                        << restore.out << restore.err;
    }
    if (test.status == 0) {
      EXPECT_TRUE(restore.out.ends_with(test.ending)) << restore.out;
      EXPECT_TRUE(Restored() == FData);
      EXPECT_EQ(ModifiedAt(Path("out/report.lzh")), kSomeTime);
    } else {
      EXPECT_FALSE(Has(restore.out, kFinished)) << restore.out;
    }
  }
}

TEST_F(RecoveryDiskTest, ASetWithoutPar2DataIsRestoredAsBeforeAndNoExtraDiskIsAskedFor) {
  SpeakJapanese();
  MakeSet({});

  const Result whole = RestoreFromTheDrive({}, {});
  EXPECT_EQ(whole.status, 0) << whole.out << whole.err;
  EXPECT_EQ(whole.out,
            "[確認] 1枚目のフロッピーをセットして下さい (y/n) y\n"
            "[確認] 2枚目のフロッピーをセットして下さい (y/n) y\n"
            "[確認] 3枚目のフロッピーをセットして下さい (y/n) y\n"
            "[確認] 処理が終了しました\n");
  EXPECT_EQ(whole.err, "");
  EXPECT_TRUE(Restored() == FData);

  // With --batch nobody is asked to leave a piece out: No ends the run.
  fs::remove(Path("out/report.lzh"));
  fs::remove(Path(Piece(1)));
  // Run swaps no disks, so the drive must be filled beforehand. It still holds disk 3 from the
  // restore above and gets disk 1 instead, which lets the run reach the missing piece 1.
  fs::remove_all(Path("drive"));
  fs::copy(Disk(1), Path("drive"));
  const Result batch = Run({"restore", "drive", "out", "--batch"});
  EXPECT_EQ(batch.status, 1);
  EXPECT_TRUE(Has(batch.out, "処理を継続しますか？ (y/n) n\n[警告] 処理が中止されました\n"))
      << batch.out;
  EXPECT_FALSE(Has(batch.out, kLeaveOut)) << batch.out;
}

// Salvaging, nothing is asked: what a piece lacks is zeros until the
// recovery disk rebuilds it, and zeros stay only for what is still lost.
TEST_F(RecoveryDiskTest, SalvageWithParityKeepsZerosOnlyForWhatIsStillLost) {
  SpeakJapanese();
  // Of 721920 bytes 700000 stay, so 21920 are missing from offset 1421920 on.
  Cut(Piece(1), 700000);
  const Result rebuilt = RestoreFromTheDrive({"--salvage", "--parity"}, {});
  EXPECT_EQ(rebuilt.status, 0) << rebuilt.out << rebuilt.err;
  EXPECT_FALSE(Has(rebuilt.out, "missing:")) << rebuilt.out;
  EXPECT_TRUE(Has(rebuilt.out, kFinished)) << rebuilt.out;
  EXPECT_TRUE(Restored() == FData);

  fs::remove(Path("out/report.lzh"));
  FlipByte(Piece(2), 10);
  // Two lost, one slice: the next recovery disk is asked for, and there is none.
  const Result salvaged = RestoreFromTheDrive({"--salvage", "--parity"}, {}, kLastDisk);
  EXPECT_EQ(salvaged.status, 3) << salvaged.out << salvaged.err;
  EXPECT_TRUE(Has(salvaged.out, "missing: offset " + std::to_string(kPieceSize + 700000) +
                                    " length " + std::to_string(kPieceSize - 700000) +
                                    " (report.001)\n"))
      << salvaged.out;
  // One changed byte costs the whole of piece 2, offset 1443840 and length 556160, while the cut
  // piece 1 loses only its missing tail.
  EXPECT_TRUE(Has(salvaged.out, "missing: offset " + std::to_string(2 * kPieceSize) + " length " +
                                    std::to_string(kFileSize - 2 * kPieceSize) + " (report.002)\n"))
      << salvaged.out;
  EXPECT_FALSE(Has(salvaged.out, kFinished));
  std::string expected = FData;
  // The two missing ranges touch, as 1421920 + 21920 = 1443840, so one fill up to the end covers
  // both.
  std::fill(expected.begin() + kPieceSize + 700000, expected.end(), '\0');
  EXPECT_TRUE(Restored() == expected);
}

// A one-piece set whose only piece is lost: the piece is the recovery slice
// itself, found through the PAR2 index, also when the recovery disk is put
// in as the first.
TEST_F(CliTest, AOnePieceSetWhosePieceIsLostIsRebuiltFromItsPar2FilesAlone) {
  const std::string data = MakeFile("memo.txt", 5000);
  fs::create_directories(Path("imgs"));
  ASSERT_EQ(Run({"split", "memo.txt", "disk", "--batch", "--parity"}).status, 0);
  ASSERT_EQ(Run({"split", "memo.txt", "--images", "imgs", "--parity", "--batch"}).status, 0);
  fs::remove(Path("disk/memo.000"));
  fs::remove(Path("imgs/memo.000.img"));

  const Result check = Run({"check", "disk"});
  // The status is 1 although the set can be restored: a missing piece counts even when the
  // recovery data makes up for it.
  EXPECT_EQ(check.status, 1) << check.out;
  EXPECT_TRUE(Has(check.out, "memo.txt  (header rebuilt from PAR2 data)")) << check.out;
  EXPECT_TRUE(Has(check.out, "the set can be restored: the recovery data rebuilds memo.000"))
      << check.out;

  for (const char* source : {"disk", "imgs/memo.par2.img"}) {
    SCOPED_TRACE(source);
    // Without this the file from the first source would pass the checks for the second. In the
    // first round there may be nothing to remove, which is no error.
    fs::remove(Path("out/memo.txt"));
    const Result restore = Run({"restore", source, "out", "--batch"});
    EXPECT_EQ(restore.status, 0) << restore.out << restore.err;
    EXPECT_TRUE(Has(restore.err, "memo.000 is missing: rebuilt from the recovery data"))
        << restore.err;
    EXPECT_TRUE(Slurp(Path("out/memo.txt")) == data);
    EXPECT_EQ(ModifiedAt(Path("out/memo.txt")), kSomeTime);
  }
}

}  // namespace
}  // namespace vellisk::test

// Rescuing piece sets from floppy images and folders: `check`, `restore`
// from several SOURCEs and `--salvage`, on images made by mkfs.fat and mcopy.
#include <gtest/gtest.h>

#include <functional>

#include "core/piece_header.h"
#include "tests/cli/cli_fixture.h"
#include "tests/fat/support/fat_images.h"

namespace vellisk::test {
namespace {

// Pieces 0 and 1 hold 721920 bytes of the file each and piece 2 the remaining 556160. The offsets
// and lengths written out in the expected texts below follow from this.
constexpr std::size_t kFileSize = 2000000;
constexpr std::size_t kPieceSize = 721920;  // "705KB"

// SetUp splits one file into the folder "disk", which serves as the stock of whole pieces. The
// tests take pieces from it with PieceFile, shortened if need be, and lay them out as SOURCEs with
// SaveImageOf and SaveFolderOf before they run `check` or `restore`. The pieces are read anew on
// each call, so a change in "disk" shows in later calls.
class RescueTest : public CliTest {
 protected:
  void SetUp() override {
    FData = MakeFile("資料.lzh", kFileSize);
    ASSERT_EQ(Run({"split", "資料.lzh", "disk", "--batch", "--size", "705KB"}).status, 0);
  }

  static std::string PieceName(int number) { return "資料.00" + std::to_string(number); }
  std::string Piece(int number) const { return Slurp(Path("disk/" + PieceName(number))); }
  ImageFile PieceFile(int number, std::size_t cut = 0) const {
    const std::string bytes = Piece(number);
    // `cut` counts the bytes dropped from the end and must not exceed the size of the piece, as
    // the subtraction is unsigned and would wrap around.
    return {PieceName(number), bytes.substr(0, bytes.size() - cut)};
  }
  void SaveImageOf(const std::string& name, const std::vector<ImageFile>& files,
                   const std::string& format = "1440") const {
    SaveImage(Path(name).string(), MakeImage(format, files));
  }
  void SaveFolderOf(const std::string& name, const std::vector<ImageFile>& files) const {
    // An existing folder is kept, with any other files in it; a test that needs a clean one
    // removes it first.
    fs::create_directories(Path(name));
    for (const ImageFile& file : files) Spill(Path(name + "/" + file.name), file.bytes);
  }
  // The original with zeros where a range is missing.
  std::string WithZeros(std::size_t from, std::size_t length) const {
    std::string bytes = FData;
    // The range must end within the file, since fill_n does not check for the end of the string.
    std::fill_n(bytes.begin() + static_cast<std::ptrdiff_t>(from), length, '\0');
    return bytes;
  }

  std::string FData;
};

TEST_F(RescueTest, ASetSpreadOverImagesAndFoldersInAnyOrderComesBack) {
  SpeakJapanese();
  SaveImageOf("disk3.img", {PieceFile(2)});
  SaveFolderOf("disk2", {PieceFile(1)});
  SaveImageOf("disk1.img", {PieceFile(0)});

  UseLocale("C.UTF-8");
  const Result check = Run({"check", "disk3.img", "disk2", "disk1.img"});
  EXPECT_EQ(check.status, 0) << check.out << check.err;
  EXPECT_NE(check.out.find("資料.lzh  (header in disk1.img:資料.000)\n"
                           "  size 2000000, time "),
            std::string::npos)
      << check.out;
  EXPECT_NE(check.out.find(", piece size 721920, 3 pieces\n"
                           "  資料.000  present  disk1.img\n"
                           "  資料.001  present  disk2\n"
                           "  資料.002  present  disk3.img\n"),
            std::string::npos)
      << check.out;

  // No disk is asked for: every SOURCE is at hand.
  SpeakJapanese();
  const Result restore = Run({"restore", "disk3.img", "disk2", "disk1.img", "out"});
  EXPECT_EQ(restore.status, 0) << restore.out << restore.err;
  // The whole output is compared, so a single disk request would fail the test.
  EXPECT_EQ(restore.out, "[確認] 処理が終了しました\n");
  EXPECT_TRUE(Slurp(Path("out/資料.lzh")) == FData);
  EXPECT_EQ(ModifiedAt(Path("out/資料.lzh")), kSomeTime);
}

TEST_F(RescueTest, OneImageIsAskedForDiskByDiskAsADriveIs) {
  SpeakJapanese();
  // The three pieces together exceed the 1474560 bytes of a 1.44 MB floppy, hence the larger
  // format.
  SaveImageOf("all.img", {PieceFile(0), PieceFile(1), PieceFile(2)}, "2880");

  const Result restore = Run({"restore", "all.img", "out", "--batch"});

  EXPECT_EQ(restore.status, 0) << restore.err;
  EXPECT_EQ(restore.out,
            "[確認] 1枚目のフロッピーをセットして下さい (y/n) y\n"
            "[確認] 2枚目のフロッピーをセットして下さい (y/n) y\n"
            "[確認] 3枚目のフロッピーをセットして下さい (y/n) y\n"
            "[確認] 処理が終了しました\n");
  EXPECT_TRUE(Slurp(Path("out/資料.lzh")) == FData);
}

// Pieces that a Japanese DOS wrote with 8.3 names only: CP932 bytes.
TEST_F(CliTest, ShortNamesInCp932AreFound) {
  const std::string data = MakeFile("ソフト.lzh", 800000);
  ASSERT_EQ(Run({"split", "ソフト.lzh", "disk", "--batch", "--size", "705KB"}).status, 0);
  for (const auto& [number, image] : {std::pair{0, "a.img"}, std::pair{1, "b.img"}}) {
    const std::string ext = "00" + std::to_string(number);
    // The file goes in under a plain ASCII name first, which gives a short directory entry that
    // can be found again and overwritten.
    Image bytes = MakeImage("1440", {{"X." + ext, Slurp(Path("disk/ソフト." + ext))}});
    // Six bytes of CP932, two spaces and the extension make the 11 bytes of a short name, the same
    // length as the name they replace. The second byte, 5C, is also the ASCII backslash, so the
    // name breaks if it is taken for a path separator.
    const std::string sofuto = "\x83\x5C\x83\x74\x83\x67  " + ext;
    std::copy(sofuto.begin(), sofuto.end(),
              bytes.begin() + ShortEntryOffset(bytes, "X       " + ext));
    SaveImage(Path(image).string(), bytes);
  }

  const Result check = Run({"check", "b.img", "a.img"});
  EXPECT_EQ(check.status, 0) << check.out;
  EXPECT_NE(check.out.find("  ソフト.000  present  a.img\n  ソフト.001  present  b.img\n"),
            std::string::npos)
      << check.out;
  const Result restore = Run({"restore", "b.img", "a.img", "out", "--batch"});
  EXPECT_EQ(restore.status, 0) << restore.out << restore.err;
  EXPECT_TRUE(Slurp(Path("out/ソフト.lzh")) == data);
}

// Each case runs twice, without and with --salvage. `from` and `length` count in the restored
// file, not in the piece, and give both the expected "missing:" line and the range of zeros.
struct Loss {
  const char* what;
  std::function<void()> prepare;  // a.img (piece 0), b (piece 1), c (piece 2)
  const char* withoutSalvage;     // in the plain restore's output
  std::size_t from;               // missing range in the file
  std::size_t length;
};

TEST_F(RescueTest, WhatPiecesLackIsZerosWithSalvageAndEndsTheRestoreWithout) {
  SpeakJapanese();
  // Piece 1 on an image whose bytes `damage` changes.
  const auto damagedB = [this](std::function<void(Image&, std::size_t entry)> damage) {
    SaveImageOf("a.img", {PieceFile(0)});
    Image image = MakeImage("1440", {PieceFile(1)});
    damage(image, NthEntryOffset(image, 0));
    SaveImage(Path("b").string(), image);
    SaveImageOf("c", {PieceFile(2)});
  };
  const std::vector<Loss> cases = {
      {"a missing piece",
       [this] {
         SaveImageOf("a.img", {PieceFile(0)});
         SaveImageOf("b", {});
         SaveFolderOf("c", {PieceFile(2)});
       },
       "[警告] 復元元ﾌｧｲﾙが存在しない", kPieceSize, kPieceSize},
      {"a short last piece in a folder",
       [this] {
         SaveImageOf("a.img", {PieceFile(0)});
         SaveImageOf("b", {PieceFile(1)});
         SaveFolderOf("c", {PieceFile(2, 1000)});
       },
       "[ｴﾗｰ] 復元サイズにエラーがありました。", kFileSize - 1000, 1000},
      {"a short piece in an image",
       [this] {
         SaveImageOf("a.img", {PieceFile(0)});
         SaveImageOf("b", {PieceFile(1, 5000)});
         SaveImageOf("c", {PieceFile(2)});
       },
       "[ｴﾗｰ] 復元サイズにエラーがありました。", 2 * kPieceSize - 5000, 5000},
      {"an image cut inside a piece",
       [&] {
         damagedB([](Image& image, std::size_t entry) {
           // The image ends where byte 102400 of the piece would be, so that many bytes can still
           // be read and the loss starts right after them.
           image.resize(DataOffset(image, entry, 102400));
         });
       },
       "[ｴﾗｰ] ﾌｧｲﾙ b:資料.001 を読み込めません", kPieceSize + 102400, kPieceSize - 102400},
      {"a looping cluster chain",
       [&] {
         damagedB([](Image& image, std::size_t entry) {
           // The second cluster points back to the first. Two clusters of 512 bytes are read
           // before the chain repeats, so 1024 bytes of the piece survive.
           SetFat12Entry(image, FirstCluster(image, entry) + 1, FirstCluster(image, entry));
         });
       },
       "[ｴﾗｰ] ﾌｧｲﾙ b:資料.001 を読み込めません", kPieceSize + 1024, kPieceSize - 1024},
      {"an entry pointing past the end of the disk",
       [&] {
         // Cluster numbers on a 1.44 MB floppy end at 2848, so not even the first byte can be read
         // and the whole piece is lost.
         damagedB([](Image& image, std::size_t entry) { SetFirstCluster(image, entry, 3000); });
       },
       "[ｴﾗｰ] ﾌｧｲﾙ b:資料.001 を読み込めません", kPieceSize, kPieceSize},
  };
  for (const Loss& loss : cases) {
    SCOPED_TRACE(loss.what);
    // "b" and "c" are an image file in one case and may be a folder in another; remove_all clears
    // either, so the next case can create what it needs.
    fs::remove_all(Path("b"));
    fs::remove_all(Path("c"));
    loss.prepare();
    fs::remove_all(Path("out"));
    fs::create_directory(Path("out"));

    const Result plain = Run({"restore", "a.img", "b", "c", "out", "--batch"});
    EXPECT_EQ(plain.status, 1);
    EXPECT_NE(plain.out.find(loss.withoutSalvage), std::string::npos) << plain.out;
    EXPECT_EQ(plain.out.find("missing:"), std::string::npos);

    fs::remove(Path("out/資料.lzh"));
    const Result salvaged = Run({"restore", "a.img", "b", "c", "out", "--batch", "--salvage"});
    EXPECT_EQ(salvaged.status, 3) << salvaged.out << salvaged.err;
    // The cases damage piece 1 or piece 2, and piece 2 starts at offset 1443840, so the start of
    // the range tells which name to expect.
    const std::string piece = loss.from < 2 * kPieceSize ? "資料.001" : "資料.002";
    EXPECT_EQ(salvaged.out, "missing: offset " + std::to_string(loss.from) + " length " +
                                std::to_string(loss.length) + " (" + piece + ")\n");
    // What follows the loss must stay at its own offset: a short piece 1 is filled up with zeros
    // and does not pull piece 2 forward.
    EXPECT_TRUE(Slurp(Path("out/資料.lzh")) == WithZeros(loss.from, loss.length));
    EXPECT_NE(ModifiedAt(Path("out/資料.lzh")), kSomeTime);
  }
}

TEST_F(RescueTest, SalvageOverAWholeSetEndsLikeAPlainRestore) {
  SpeakJapanese();
  SaveImageOf("a.img", {PieceFile(0), PieceFile(1)});
  SaveFolderOf("b", {PieceFile(2)});

  const Result restore = Run({"restore", "b", "a.img", "out", "--salvage"});

  EXPECT_EQ(restore.status, 0);
  EXPECT_EQ(restore.out, "[確認] 処理が終了しました\n");
  EXPECT_TRUE(Slurp(Path("out/資料.lzh")) == FData);
  EXPECT_EQ(ModifiedAt(Path("out/資料.lzh")), kSomeTime);
}

TEST_F(RescueTest, CheckNamesEveryPieceThatIsNotWhole) {
  SaveImageOf("a.img", {PieceFile(0)});
  Image looping = MakeImage("1440", {PieceFile(1)});
  const std::size_t entry = NthEntryOffset(looping, 0);
  SetFat12Entry(looping, FirstCluster(looping, entry), FirstCluster(looping, entry));
  SaveImage(Path("b.img").string(), looping);
  // Five bytes too many make 556165 of 556160, which `check` reports as long and not as present.
  SaveFolderOf("c", {{PieceName(2), Piece(2) + "extra"}});

  const Result damaged = Run({"check", "a.img", "b.img", "c"});
  EXPECT_EQ(damaged.status, 1);
  EXPECT_NE(damaged.out.find("  資料.000  present  a.img\n"
                             // The chain loops back after its first cluster of 512 bytes.
                             "  資料.001  unreadable  b.img  (cannot be read after 512 bytes: "
                             "its cluster chain runs in a loop)\n"
                             "  資料.002  long  c  (556165 of 556160 bytes)\n"),
            std::string::npos)
      << damaged.out;

  // Overwrites the piece in "c" with one that is a byte short. The next run also leaves out b.img,
  // so piece 1 turns from unreadable to missing.
  SaveFolderOf("c", {PieceFile(2, 1)});
  const Result incomplete = Run({"check", "a.img", "c"});
  EXPECT_EQ(incomplete.status, 1);
  EXPECT_NE(
      incomplete.out.find("  資料.001  missing  offset 721920 length 721920  (searched a.img c)\n"
                          "  資料.002  short  c  (556159 of 556160 bytes)\n"),
      std::string::npos)
      << incomplete.out;

  const Result none = Run({"check", "out"});
  EXPECT_EQ(none.status, 1);
  EXPECT_EQ(none.out, "no piece set found\n");
}

// A header made by hand, as the first piece of a set named x.
std::string FirstPieceWith(const std::string& name, std::int32_t fileSize, std::int32_t pieceSize) {
  TPieceHeader header;
  header.FileName = name;
  header.FileSize = fileSize;
  // The case about the sizes expects a complaint about them and not about the header as such, so
  // the mark has to be right.
  header.Mark = kHeaderMark;
  header.PieceSize = pieceSize;
  const HeaderBytes bytes = header.ToBytes();
  return std::string(bytes.begin(), bytes.end());
}

TEST_F(CliTest, CheckSaysWhyAFirstPieceLeadsToNoSet) {
  struct Case {
    const char* what;
    std::string firstPiece;
    std::string said;
  };
  // The cases go from the header's length to its content. A piece size of 0 gives no number of
  // pieces, CON is a device name under DOS and Windows, and 2147483647 bytes in pieces of 1024
  // make 2097152 pieces when rounded up.
  const Case cases[] = {
      {"a piece shorter than a header", std::string(500, 'h'),
       Shown("d/x.000") + ": no readable header (500 of 1024 bytes)\n"},
      {"sizes that make no set", FirstPieceWith("x.lzh", 3, 0),
       Shown("d/x.000") + ": no readable header (its sizes make no set)\n"},
      {"a name no file may have", FirstPieceWith("CON", 3, 1024),
       Shown("d/x.000") + ": the header names no file that can be restored\n"},
      {"more pieces than any disk set", FirstPieceWith("x.lzh", 2147483647, 1024),
       "  not a set: its header promises 2097152 pieces, and the SOURCEs given could hold at "
       "most 512\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(Path("d"));
    fs::create_directory(Path("d"));
    Spill(Path("d/x.000"), c.firstPiece);

    const Result check = Run({"check", "d"});

    EXPECT_EQ(check.status, 1);
    EXPECT_TRUE(check.out.ends_with(c.said)) << check.out;
  }
}

// The first SOURCE that holds a piece gives it, in check as in the restore.
TEST_F(RescueTest, ASetInTwoSourcesIsOneSetTakenFromTheFirstThatHoldsEachPiece) {
  SaveImageOf("b.img", {PieceFile(0), PieceFile(1)});
  SaveFolderOf("a", {PieceFile(1), PieceFile(2)});

  const Result check = Run({"check", "b.img", "a"});
  EXPECT_EQ(check.status, 0) << check.out;
  // A second set would print a second header line, and then the first and the last match would
  // differ.
  EXPECT_EQ(check.out.find("(header in"), check.out.rfind("(header in")) << check.out;
  EXPECT_NE(check.out.find("  資料.000  present  b.img\n"
                           "  資料.001  present  b.img\n"
                           "  資料.002  present  a\n"),
            std::string::npos)
      << check.out;

  // The order is reversed here, so piece 1 now comes from the folder, while piece 0 is found only
  // in the second SOURCE.
  const Result restore = Run({"restore", "a", "b.img", "out"});
  EXPECT_EQ(restore.status, 0) << restore.out << restore.err;
  EXPECT_TRUE(Slurp(Path("out/資料.lzh")) == FData);
}

TEST_F(RescueTest, TwoSetsInOneSourceAreBothChecked) {
  MakeFile("memo.txt", 1000);
  ASSERT_EQ(Run({"split", "memo.txt", "disk", "--batch"}).status, 0);
  // One set gets a gap and the other stays whole. The status is 1 for the run as a whole, but the
  // whole set must still be reported piece by piece.
  fs::remove(Path("disk/資料.001"));

  const Result check = Run({"check", "disk"});

  EXPECT_EQ(check.status, 1);
  EXPECT_NE(check.out.find("memo.txt  (header in " + Shown("disk/memo.000") + ")\n"),
            std::string::npos)
      << check.out;
  EXPECT_NE(check.out.find("  memo.000  present  disk\n"), std::string::npos) << check.out;
  EXPECT_NE(check.out.find("資料.lzh  (header in " + Shown("disk/資料.000") + ")\n"),
            std::string::npos)
      << check.out;
  EXPECT_NE(check.out.find("  資料.001  missing  offset 721920 length 721920  (searched disk)\n"),
            std::string::npos)
      << check.out;
}

TEST_F(CliTest, ASourceThatIsNeitherFolderNorFileIsRefused) {
  for (const char* action : {"check", "restore"}) {
    std::vector<std::string> args = {action, "/dev/null"};
    // The restore takes its last argument as the output folder, so /dev/null is the one SOURCE for
    // both actions.
    if (std::string(action) == "restore") args.push_back("out");
    const Result result = Run(args);
    EXPECT_EQ(result.status, 1) << action;
    EXPECT_EQ(result.err, "vellisk: /dev/null: neither a folder nor an image file\n") << action;
  }
}

// The restore names the later pieces after the first; a disk written by DOS
// may hold them in other letters, and an image is searched as DOS would.
TEST_F(CliTest, LaterPiecesAreFoundWhateverTheirLetterCase) {
  const std::string data = MakeFile("Report.lzh", 800000);
  ASSERT_EQ(Run({"split", "Report.lzh", "disk", "--batch", "--size", "705KB"}).status, 0);
  // Only the second piece changes its letters. The first still gives the name Report, from which
  // the restore derives Report.001, a name that no longer exists in these letters.
  fs::rename(Path("disk/Report.001"), Path("disk/REPORT.001"));
  SaveImage(Path("b.img").string(),
            MakeImage("1440", {{"REPORT.001", Slurp(Path("disk/REPORT.001"))}}));
  fs::create_directory(Path("out1"));
  fs::create_directory(Path("out2"));

  const Result fromFolder = Run({"restore", "disk", "out1", "--batch"});
  EXPECT_EQ(fromFolder.status, 0) << fromFolder.out << fromFolder.err;
  EXPECT_TRUE(Slurp(Path("out1/Report.lzh")) == data);

  // With the folder's copy gone, the second restore has to find the piece in the image. It writes
  // to a folder of its own, so the first result cannot stand in for it.
  fs::remove(Path("disk/REPORT.001"));
  const Result fromImage = Run({"restore", "disk", "b.img", "out2"});
  EXPECT_EQ(fromImage.status, 0) << fromImage.out << fromImage.err;
  EXPECT_TRUE(Slurp(Path("out2/Report.lzh")) == data);
}

TEST_F(RescueTest, AFileThatIsNoFloppyImageIsRefusedBeforeAnythingIsWritten) {
  // The first SOURCE is good and holds the first piece, so a restore that looked at its SOURCEs
  // one by one could already have written data. The empty "out" shows that the second was examined
  // before that.
  SaveImageOf("a.img", {PieceFile(0)});
  Spill(Path("notes.img"), std::string(200000, 'x'));

  const Result restore = Run({"restore", "a.img", "notes.img", "out", "--batch"});
  EXPECT_EQ(restore.status, 1);
  EXPECT_EQ(restore.err,
            "vellisk: notes.img: not a floppy image this program can read: no FAT boot sector "
            "(bytes per sector)\n");
  EXPECT_TRUE(fs::is_empty(Path("out")));
  EXPECT_EQ(Run({"check", "notes.img"}).status, 1);
}

}  // namespace
}  // namespace vellisk::test

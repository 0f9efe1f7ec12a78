// The command line on images and headers made to hurt it: headers that
// promise absurd sets, root directories no floppy has, names that hold
// terminal controls, cluster chains that break or loop. Each run must end
// within seconds, print a number of lines bounded by the directory entries
// and the runs of missing pieces, and never pass a control byte to the
// terminal.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <functional>

#include "tests/cli/cli_fixture.h"
#include "tests/fat/support/hostile_images.h"

namespace vellisk::test {
namespace {

constexpr int kKillAfterSeconds = 60;
constexpr auto kQuickEnough = std::chrono::seconds(15);  // sanitizer builds included

// Bytes a terminal acts on: C0 controls but the line feed, DEL, and C1
// controls as UTF-8 writes them (C2 80 to C2 9F).
std::size_t TerminalControls(const std::string& text) {
  std::size_t found = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    const bool c1 = c == 0xC2 && i + 1 < text.size() &&
                    static_cast<unsigned char>(text[i + 1]) >= 0x80 &&
                    static_cast<unsigned char>(text[i + 1]) <= 0x9F;
    if ((c < 0x20 && c != '\n') || c == 0x7F || c1) ++found;
  }
  return found;
}

std::size_t Lines(const Result& result) {
  return static_cast<std::size_t>(std::count(result.out.begin(), result.out.end(), '\n') +
                                  std::count(result.err.begin(), result.err.end(), '\n'));
}

class HostileTest : public CliTest {
 protected:
  void SetUp() override { KillRunsAfter(kKillAfterSeconds); }

  // Runs and checks what every run must keep to, whatever its input.
  Result Bounded(const std::vector<std::string>& args, std::size_t maxLines) {
    fs::remove_all(Path("out"));
    fs::create_directory(Path("out"));
    const auto start = std::chrono::steady_clock::now();
    Result result = Run(args);
    EXPECT_LT(std::chrono::steady_clock::now() - start, kQuickEnough);
    EXPECT_NE(result.status, 137) << "killed after " << kKillAfterSeconds << " s";
    EXPECT_LE(Lines(result), maxLines) << result.out.substr(0, 2000) << result.err;
    EXPECT_EQ(TerminalControls(result.out), 0u) << result.out.substr(0, 2000);
    EXPECT_EQ(TerminalControls(result.err), 0u) << result.err;
    return result;
  }
};

struct Attack {
  const char* what;
  std::function<Image()> image;
  std::vector<std::string> args;  // on x.img
  int status;
  std::string said;  // on standard output or error
  std::size_t maxLines;
};

const std::vector<std::string> kCheck = {"check", "x.img"};
const std::vector<std::string> kSalvage = {"restore", "x.img", "out", "--salvage", "--batch"};

TEST_F(HostileTest, ImagesMadeToHurtEndQuicklyWithBoundedOutput) {
  const std::string hugeSet =
      "not a set: its header promises 2147483647 pieces, and the SOURCEs given could hold at most "
      "224";
  const std::string wideRoot =
      "x.img: not a floppy image this program can read: its boot sector declares 65535 root "
      "directory entries; no floppy has more than 512";
  const std::string wideSets =
      "not a set: its header promises 100000 pieces, and the SOURCEs given could hold at most 512";
  const auto huge = [] { return HugeSetImage(); };
  const auto wide = [] { return WideRootImage(65535, 1); };
  const auto allWide = [] { return WideRootImage(65535, 65535); };
  const auto widest = [] { return WideRootImage(512, 512); };
  const auto missing499 = [] { return WideRootImage(512, 512, 500); };
  const auto longFirst = [] { return WideRootImage(512, 512, 500, 1400000); };
  const std::vector<Attack> cases = {
      {"2^31-1 pieces of 1 byte, salvaged", huge, kSalvage, 1, "(" + hugeSet + ")", 3},
      {"2^31-1 pieces of 1 byte, checked", huge, kCheck, 1, "\n  " + hugeSet + "\n", 3},
      {"65,535 root entries, checked", wide, kCheck, 1, wideRoot, 1},
      {"65,535 first pieces, checked", allWide, kCheck, 1, wideRoot, 1},
      {"65,535 first pieces, salvaged", allWide, kSalvage, 1, wideRoot, 1},
      {"512 sets of 100,000 pieces, checked", widest, kCheck, 1, wideSets, 3 * 512},
      {"512 sets of 100,000 pieces, salvaged", widest, kSalvage, 1, wideSets, 2},
      {"512 sets of 500 pieces, checked", missing499, kCheck, 1,
       "  S00511.001 to S00511.499  missing  offset 1 length 499  (searched x.img)\n", 5 * 512},
      {"512 sets of 500 pieces, salvaged", missing499, kSalvage, 3,
       "missing: offset 1 length 499 (S00000.001 to S00000.499)\n", 2},
      // Read once, not 512 times: a cluster is the first entry's only.
      {"512 first pieces cross-linked to one chain of 1.4 MB, checked", longFirst, kCheck, 1,
       "  S00000.000  long  x.img  (1401024 of 1025 bytes)\n", 5 + 511},
      {"512 first pieces cross-linked to one chain of 1.4 MB, checked", longFirst, kCheck, 1,
       "x.img:S00511.000: no readable header (its cluster chain runs into another file's)\n",
       5 + 511},
  };
  for (const Attack& attack : cases) {
    SCOPED_TRACE(attack.what);
    SaveImage(Path("x.img").string(), attack.image());
    const Result result = Bounded(attack.args, attack.maxLines);
    EXPECT_EQ(result.status, attack.status);
    EXPECT_NE((result.out + result.err).find(attack.said), std::string::npos)
        << result.out.substr(0, 2000) << result.err;
  }
}

// Names from an image's directory, from a header and from a folder reach the
// terminal escaped, in every command that prints them.
TEST_F(HostileTest, NamesNeverReachTheTerminalRaw) {
  SaveImage(Path("control.img").string(), ControlNameImage());
  SaveImage(Path("half.img").string(), ControlNameImage(false));
  Spill(Path("\x1b[7mhead.000"), FirstPiece("\x1b]0;owned\x07.LZH", 10, 6, "012345"));
  const std::string base = "\\x1B[7m\\x07X";
  const struct {
    std::vector<std::string> args;
    std::string said;
  } cases[] = {
      {{"check", "control.img"}, "  " + base + ".001  present  control.img\n"},
      {{"check", "half.img"},
       "  " + base + ".001  missing  offset 6 length 4  (searched half.img)"},
      {{"restore", "half.img", "out", "--batch"},
       "vellisk: " + base + ".001 is in none of: half.img"},
      {{"restore", "half.img", "out", "--batch", "--salvage"},
       "missing: offset 6 length 4 (" + base + ".001)"},
      {{"info", "\x1b[7mhead.000"}, "name:       \\x1B]0;owned\\x07.LZH"},
      {{"info", "\x1b[7mgone.000"}, "vellisk: cannot open \\x1B[7mgone.000"},
      {{"check", "."}, "\\x1B[7mhead.000: the header names no file that can be restored"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.said);
    const Result result = Bounded(c.args, 10);
    EXPECT_NE((result.out + result.err).find(c.said), std::string::npos)
        << result.out << result.err;
  }
}

// "After N bytes" is what reads, whatever the size of the reads behind it:
// three clusters of the broken piece, and the first three of a looping one.
TEST_F(HostileTest, BrokenAndLoopingChainsGiveTheBytesThatRead) {
  const struct {
    ChainFault fault;
    const char* reason;
  } faults[] = {{ChainFault::kBreaks, "its cluster chain is broken"},
                {ChainFault::kLoops, "its cluster chain runs in a loop"}};
  std::string expected = ChainSetData();
  std::fill_n(expected.begin() + kChainPieceBytes + kChainReadable,
              kChainPieceBytes - kChainReadable, '\0');
  for (const auto& fault : faults) {
    SCOPED_TRACE(fault.reason);
    SaveImage(Path("x.img").string(), DamagedChainImage(fault.fault));

    const Result check = Bounded(kCheck, 5);
    EXPECT_NE(check.out.find("  X.001  unreadable  x.img  (cannot be read after 1536 bytes: " +
                             std::string(fault.reason) + ")\n"),
              std::string::npos)
        << check.out;

    const Result salvage = Bounded(kSalvage, 4);
    EXPECT_EQ(salvage.status, 3) << salvage.out << salvage.err;
    EXPECT_TRUE(salvage.out.ends_with("missing: offset 4096 length 1024 (X.001)\n")) << salvage.out;
    EXPECT_TRUE(Slurp(Path("out/X.LZH")) == expected);
  }
}

// A set whose pieces 1 to 249 and 251 to 499 are missing: two runs, each one
// line and one step, with no question for any piece in them.
TEST_F(HostileTest, ARunOfMissingPiecesIsOneLineOneStepAndNoQuestion) {
  SpeakJapanese();
  constexpr std::int32_t kPieces = 500;
  constexpr std::int32_t kBytes = 1024;
  std::string data(kPieces * kBytes, '\0');
  for (std::size_t i = 0; i < data.size(); ++i) data[i] = static_cast<char>(1 + i % 251);
  fs::create_directories(Path("d"));
  Spill(Path("d/x.000"), FirstPiece("x.dat", kPieces * kBytes, kBytes, data.substr(0, kBytes)));
  Spill(Path("d/x.250"), data.substr(250 * kBytes, kBytes));
  fs::create_directories(Path("e"));
  std::string expected(data.size(), '\0');
  std::copy_n(data.begin(), kBytes, expected.begin());
  std::copy_n(data.begin() + 250 * kBytes, kBytes, expected.begin() + 250 * kBytes);
  const std::string runs =
      "missing: offset 1024 length 254976 (x.001 to x.249)\n"
      "missing: offset 257024 length 254976 (x.251 to x.499)\n";

  const Result batch = Bounded({"restore", "d", "out", "--batch", "--salvage"}, 4);
  EXPECT_EQ(batch.status, 3) << batch.err;
  EXPECT_EQ(batch.out,
            "[確認] 1枚目のフロッピーをセットして下さい (y/n) y\n"
            "[確認] 251枚目のフロッピーをセットして下さい (y/n) y\n" +
                runs);
  EXPECT_TRUE(Slurp(Path("out/x.dat")) == expected);
  // The missing bytes were never written: Linux keeps them as holes.
  struct stat st {};
  ASSERT_EQ(stat(Path("out/x.dat").c_str(), &st), 0);
  EXPECT_LT(st.st_blocks * 512, static_cast<long long>(data.size()) / 2);

  const Result twoSources = Bounded({"restore", "d", "e", "out", "--salvage"}, 2);
  EXPECT_EQ(twoSources.status, 3) << twoSources.err;
  EXPECT_EQ(twoSources.out, runs);
  EXPECT_TRUE(Slurp(Path("out/x.dat")) == expected);

  UseLocale("C.UTF-8");
  const Result check = Bounded({"check", "d"}, 7);
  EXPECT_NE(
      check.out.find("  x.000  present  d\n"
                     "  x.001 to x.249  missing  offset 1024 length 254976  (searched d)\n"
                     "  x.250  present  d\n"
                     "  x.251 to x.499  missing  offset 257024 length 254976  (searched d)\n"),
      std::string::npos)
      << check.out;
}

// Escaping is for the terminal only. Pieces are read under the names their
// directory gives them, control bytes and all, and a file is created under
// its real name wherever the naming rules accept it: they refuse C0 controls
// but take a C1 control or a right-to-left override, which a terminal must
// never see raw either.
TEST_F(CliTest, FilesKeepTheirRealNamesWhateverTheyHold) {
  SaveImage(Path("control.img").string(), ControlNameImage());
  const Result restore = Run({"restore", "control.img", "out", "--batch"});
  EXPECT_EQ(restore.status, 0) << restore.out << restore.err;
  EXPECT_EQ(Slurp(Path("out/" + kControlTarget)), kControlData);

  const std::string name = "\u009B7m gpj\u202E.lzh";
  const std::string data = MakeFile(name, 3000);
  const Result split =
      Run({"split", name, "disk", "--batch", "--size", "1024KB", "--codepage", "UTF-8"});
  EXPECT_EQ(split.status, 0) << split.out << split.err;
  EXPECT_TRUE(fs::is_regular_file(Path("disk/\u009B7m gpj\u202E.000")));
  const Result back = Run({"restore", "disk", "out", "--batch", "--codepage", "UTF-8"});
  EXPECT_EQ(back.status, 0) << back.out << back.err;
  EXPECT_TRUE(Slurp(Path("out/" + name)) == data);

  const Result check = Run({"check", "disk", "--codepage", "UTF-8"});
  EXPECT_NE(check.out.find("\\u009B7m gpj\\u202E.lzh  (header in " + Shown("disk/") +
                           "\\u009B7m gpj\\u202E.000)"),
            std::string::npos)
      << check.out;
  EXPECT_EQ(TerminalControls(check.out), 0u);
}

}  // namespace
}  // namespace vellisk::test

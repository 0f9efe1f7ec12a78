// The command line on images and headers made to hurt it: names that hold
// terminal controls.
#include <gtest/gtest.h>

#include "tests/cli/cli_fixture.h"
#include "tests/fat/support/hostile_images.h"

namespace vellisk::test {
namespace {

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
}

}  // namespace
}  // namespace vellisk::test

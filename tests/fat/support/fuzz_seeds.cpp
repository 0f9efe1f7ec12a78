/*
 * Makes one furnished and one blank 160 KB volume, then wraps them in the container formats. The
 * furnished image is built once and reused, so the raw, FDI, DIM and D88 seeds hold the same disk
 * and differ in their wrapping.
 */
#include "tests/fat/support/fuzz_seeds.h"

#include <fstream>
#include <iterator>

#include "tests/fat/support/fooling_images.h"
#include "tests/support/shell_quoted.h"
#include "tests/support/temp_folder.h"

namespace vellisk::test {
namespace {

// 160 KB (the smallest floppy): a.txt, a long name, a deleted file, and a
// folder holding an 8.3 name and a long one.
Image Furnished() {
  const TempFolder scratch;
  const std::string path = scratch / "disk.img";
  SaveImage(path, MakeImage("160", {{"a.txt", "outside"},
                                    {"gone.txt", std::string(1500, 'g')},
                                    {"a name of some length.txt", std::string(700, 'l')}}));
  std::ofstream(scratch / "inner.txt") << "inside";
  std::ofstream(scratch / "an inner long name.txt") << std::string(2000, 'i');
  // SUB has to exist before mcopy can fill it.
  RunTool(Mtools("mmd", path) + " ::/SUB");
  RunTool(Mtools("mcopy", path) + " " + ShellQuoted(scratch / "inner.txt") + " " +
          ShellQuoted(scratch / "an inner long name.txt") + " ::/SUB/");
  // Deleting comes last: a later mmd or mcopy could reuse the freed entry or clusters, and the
  // seed would lose its trace of a deleted file.
  RunTool(Mtools("mdel", path) + " ::/gone.txt");
  std::ifstream in(path, std::ios::binary);
  return Image(std::istreambuf_iterator<char>(in), {});
}

}  // namespace

std::vector<FuzzSeed> FuzzSeeds() {
  const Image furnished = Furnished();
  const Image blank = MakeImage("160", {});
  return {
      {"furnished-160k.img", furnished},
      {"blank-160k.img", blank},
      {"furnished-160k.fdi", AsFdi(furnished)},
      {"furnished-160k.dim", AsDim(furnished, 9)},
      {"two-disks-160k.d88", AsD88({furnished, blank})},
  };
}

}  // namespace vellisk::test

// The drive lists: removable drives only, in letter order, asked by their
// lower-case root and listed by their upper-case one.
#include "ui/drive_list.h"

#include <gtest/gtest.h>

#include <map>

namespace {

using vellisk::ui::DriveQuery;
using vellisk::ui::RemovableDriveRoots;

// A query over the given drives, keyed by lower-case letter. `asked` collects the roots in the
// order their types are asked for and must outlive the query.
DriveQuery FakeDrives(std::map<char, UINT> drives, std::vector<std::string>* asked) {
  DWORD mask = 0;
  // Bit 0 stands for a: and bit 25 for z:, so a and c together give 0b101.
  for (const auto& [letter, type] : drives) mask |= DWORD{1} << (letter - 'a');
  return DriveQuery{[mask] { return mask; },
                    [drives, asked](const std::string& root) {
                      asked->push_back(root);
                      // at() throws for a letter not in the map, so asking about an absent drive
                      // or by an upper-case root fails the test.
                      return drives.at(root[0]);
                    }};
}

TEST(DriveList, ListsOnlyRemovableDrivesInLetterOrder) {
  std::vector<std::string> asked;
  const auto roots = RemovableDriveRoots(FakeDrives({{'a', DRIVE_REMOVABLE},
                                                     {'b', DRIVE_REMOVABLE},
                                                     {'c', DRIVE_FIXED},
                                                     {'d', DRIVE_CDROM},
                                                     {'n', DRIVE_REMOTE},
                                                     {'z', DRIVE_REMOVABLE}},
                                                    &asked));
  EXPECT_EQ(roots, (std::vector<std::string>{"A:\\", "B:\\", "Z:\\"}));
  // The type of each drive present is asked for, though only three of the six are listed.
  EXPECT_EQ(asked, (std::vector<std::string>{"a:\\", "b:\\", "c:\\", "d:\\", "n:\\", "z:\\"}));
}

TEST(DriveList, IsEmptyWithoutRemovableDrives) {
  std::vector<std::string> asked;
  EXPECT_TRUE(RemovableDriveRoots(FakeDrives({{'c', DRIVE_FIXED}}, &asked)).empty());
  // No drives at all: the mask is 0.
  EXPECT_TRUE(RemovableDriveRoots(FakeDrives({}, &asked)).empty());
}

TEST(DriveList, IgnoresMaskBitsAboveZ) {
  std::vector<std::string> asked;
  // Bits 26 to 31 are set, just past Z at bit 25. Each root would count as removable, so only the
  // limit on letters can keep the list empty.
  DriveQuery query{[] { return DWORD{0xFC000000}; },
                   [&asked](const std::string& root) {
                     asked.push_back(root);
                     return UINT{DRIVE_REMOVABLE};
                   }};
  EXPECT_TRUE(RemovableDriveRoots(query).empty());
  EXPECT_TRUE(asked.empty());
}

}  // namespace

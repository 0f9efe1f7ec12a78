/*
 * Turns a mask of logical drives into root paths, through calls that a DriveQuery supplies, so
 * other drives can stand in.
 */
#include "ui/drive_list.h"

namespace vellisk::ui {

DriveQuery SystemDriveQuery() {
  return DriveQuery{[] { return GetLogicalDrives(); },
                    [](const std::string& root) { return GetDriveTypeA(root.c_str()); }};
}

std::vector<std::string> RemovableDriveRoots(const DriveQuery& query) {
  std::vector<std::string> roots;
  const DWORD mask = query.logicalDrives();
  for (int bit = 0; bit < 26; ++bit) {
    // Mask 5 has bits 0 and 2 set, so only A and C are asked.
    if (!(mask & (DWORD{1} << bit))) continue;
    const char letter = static_cast<char>('a' + bit);
    if (query.driveType(std::string{letter} + ":\\") == DRIVE_REMOVABLE)
      roots.push_back(std::string{static_cast<char>('A' + bit)} + ":\\");
  }
  return roots;
}

}  // namespace vellisk::ui

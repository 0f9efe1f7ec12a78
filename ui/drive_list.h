#pragma once
// The removable drives, as the drive lists show them ("A:\"). Only the kind of
// each drive is asked, so no disk is read.
#include <windows.h>

#include <functional>
#include <string>
#include <vector>

namespace vellisk::ui {

struct DriveQuery {
  std::function<DWORD()> logicalDrives;                    // bit 0 = A
  std::function<UINT(const std::string& root)> driveType;  // asked with "a:\"
};

DriveQuery SystemDriveQuery();
std::vector<std::string> RemovableDriveRoots(const DriveQuery& query);

}  // namespace vellisk::ui

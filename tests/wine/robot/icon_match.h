#pragma once
// Which system icon a dialog shows. Icons of another process cannot be
// inspected by handle, so the robot compares the pixels on the screen with
// the system's icons drawn by itself.
#include <windows.h>

#include <string>

namespace robot {

enum class IconKind { kNone, kWarning, kError, kQuestion };

IconKind IconKindFromName(const std::wstring& name);  // "none", "warning", "error", "question"
std::string IconKindName(IconKind kind);

// The icon shown by a visible SS_ICON static of `dialog`, kNone when there is
// no such static; waits until the icon is painted. Throws when the picture
// matches none of the three system icons.
IconKind ShownIcon(HWND dialog);

}  // namespace robot

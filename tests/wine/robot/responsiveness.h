#pragma once
// Whether the program's window stays alive while it works, as Windows judges
// it, and real mouse input that a busy window must not act on.
#include <windows.h>

#include <string>

namespace robot {

// For `forMs`, asks the main window again and again whether it is alive (the
// query Windows uses before it marks a window as not responding) and has it
// repaint; each must be answered within a second. Returns a summary.
std::string ExpectAnswering(HWND main, int forMs);
// A real left click (system input, not a posted message) at the centre of a
// control, or `itemsBelow` list items lower, where a dropped-down list's item
// would be.
void MouseClick(HWND main, int id, int itemsBelow = 0);
// Fails when the drop-down list of a combo box is open.
void ExpectClosed(HWND main, int id);

}  // namespace robot

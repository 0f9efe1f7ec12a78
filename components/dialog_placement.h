#pragma once
// Where the folder dialog goes once it is open.
#include <windows.h>

namespace vcl {

class TForm;

// Top-left corner that centres `dialog` across the work area's width and
// puts it a third of the free height down, measured from the screen origin
// rather than from the work area's own corner. Signed, rounded toward zero.
POINT CenteredOrigin(const RECT& dialog, const RECT& workArea);

// Moves the dialog to CenteredOrigin; leaves it if the work area is unknown.
void CenterOnWorkArea(HWND dialog);

// Puts the dialog's top-left corner on the form's client-area origin.
void MoveToOwnerClient(const TForm& owner, HWND dialog);

}  // namespace vcl

/*
 * Works out and applies the folder dialog's position, either from the work area or from the form's
 * client origin; both ways end in one SetWindowPos call that moves the window without resizing it.
 */
#include "components/dialog_placement.h"

#include "platform/win32/forms/form.h"

namespace vcl {
namespace {

void MoveKeepingSizeAndZOrder(HWND window, POINT origin) {
  SetWindowPos(window, nullptr, origin.x, origin.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
}

}  // namespace

POINT CenteredOrigin(const RECT& dialog, const RECT& workArea) {
  const LONG freeWidth = (workArea.right - workArea.left) - (dialog.right - dialog.left);
  const LONG freeHeight = (workArea.bottom - workArea.top) - (dialog.bottom - dialog.top);
  // A 400 by 340 dialog in a 1920 by 1040 work area leaves 1520 by 700 free, giving 760, 233.
  return POINT{freeWidth / 2, freeHeight / 3};
}

void CenterOnWorkArea(HWND dialog) {
  RECT bounds{};
  RECT workArea{};
  GetWindowRect(dialog, &bounds);
  if (!SystemParametersInfoA(SPI_GETWORKAREA, 0, &workArea, 0)) return;
  MoveKeepingSizeAndZOrder(dialog, CenteredOrigin(bounds, workArea));
}

void MoveToOwnerClient(const TForm& owner, HWND dialog) {
  POINT origin{0, 0};
  ClientToScreen(owner.Handle(), &origin);
  MoveKeepingSizeAndZOrder(dialog, origin);
}

}  // namespace vcl

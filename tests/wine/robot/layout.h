#pragma once
// The window's geometry at the screen's DPI, compared with its 96-DPI layout.
#include <windows.h>

#include <string>
#include <vector>

namespace robot {

struct ExpectedBox {
  int id;
  RECT box;  // left, top, right, bottom at 96 DPI, relative to the parent's client area
};

struct ExpectedLayout {
  SIZE client;  // the main window's client area at 96 DPI
  std::vector<ExpectedBox> controls;
};

// Checks, at `dpi` (which the screen must have): the client area and each
// listed control scaled by dpi/96 within `tolerance` pixels; every control
// inside its parent's client area; each label's text fitting its label.
// Prints what it measured.
std::string ExpectLayout(HWND main, int dpi, int tolerance, const ExpectedLayout& layout);

}  // namespace robot

#pragma once
// The window's geometry at the screen's DPI, compared with its 96-DPI design.
#include <windows.h>

#include <string>
#include <vector>

namespace robot {

struct DesignBox {
  int id;
  RECT box;  // left, top, right, bottom at 96 DPI, relative to the parent's client area
};

struct DesignLayout {
  SIZE client;  // the main window's client area at 96 DPI
  std::vector<DesignBox> controls;
};

// Checks, at `dpi` (which the screen must have): the client area and each
// listed control scaled by dpi/96 within `tolerance` pixels; every control
// inside its parent's client area; each label's text fitting its label.
// Prints what it measured.
std::string ExpectLayout(HWND main, int dpi, int tolerance, const DesignLayout& design);

}  // namespace robot

/*
 * Compares the main window's geometry with a 96-DPI layout scaled to the screen's DPI.
 * ExpectLayout checks the client area and the listed controls first, then sends CheckChild over
 * every descendant to find boxes that leave their parent and label texts that don't fit. Both
 * stages write into one Walk, which keeps measurements and faults apart. Geometry faults are
 * gathered and thrown together at the end, so one run shows them all, while a wrong DPI or a
 * missing listed control throws at once.
 */
#include "tests/wine/robot/layout.h"

#include <cstdlib>

#include "tests/wine/robot/controls.h"
#include "tests/wine/robot/failure.h"
#include "tests/wine/robot/program_windows.h"
#include "tests/wine/robot/robot_text.h"

namespace robot {
namespace {

// The labels' font as the window asks for it. The label's own HFONT belongs
// to the program's process and cannot be measured from here.
constexpr wchar_t kLabelFace[] = L"ＭＳ Ｐゴシック";
constexpr int kLabelFontHeight96 = 12;
// The font scaler may give an 18-pixel request 19 pixels of character height.
constexpr int kFontRoundingPx = 1;

int ScreenDpi() {
  HDC screen = GetDC(nullptr);
  const int dpi = GetDeviceCaps(screen, LOGPIXELSY);
  ReleaseDC(nullptr, screen);
  return dpi;
}

// Left and top, then width and height: edges 10, 20, 110, 45 read "10,20 100x25".
std::string Box(const RECT& r) {
  return Cat(std::to_string(r.left), ",", std::to_string(r.top), " ",
             std::to_string(r.right - r.left), "x", std::to_string(r.bottom - r.top));
}

RECT InParent(HWND control) {
  RECT r;
  GetWindowRect(control, &r);
  // A RECT is two points in a row, so both corners are mapped in one call from the screen to the
  // parent's client area.
  MapWindowPoints(nullptr, GetParent(control), reinterpret_cast<POINT*>(&r), 2);
  return r;
}

// MulDiv rounds to the nearest pixel rather than cutting off: 75 at 120 DPI is 93.75 and becomes
// 94. Edges are scaled, not widths, so a width may come out a pixel off its own scaled value.
RECT Scaled(const RECT& r, int dpi) {
  return {MulDiv(r.left, dpi, 96), MulDiv(r.top, dpi, 96), MulDiv(r.right, dpi, 96),
          MulDiv(r.bottom, dpi, 96)};
}

// The tolerance holds for each edge by itself and includes its limit.
bool Near(const RECT& a, const RECT& b, int tolerance) {
  return std::abs(a.left - b.left) <= tolerance && std::abs(a.top - b.top) <= tolerance &&
         std::abs(a.right - b.right) <= tolerance && std::abs(a.bottom - b.bottom) <= tolerance;
}

// The width of the text and the height of its characters: the layout gives
// labels the character height (12 for a 12-pixel font), without the leading.
SIZE TextExtent(const std::wstring& text, int dpi) {
  LOGFONTW lf{};
  // A negative height asks for character height instead of cell height; 12 at 144 DPI requests
  // -18.
  lf.lfHeight = -MulDiv(kLabelFontHeight96, dpi, 96);
  lf.lfCharSet = SHIFTJIS_CHARSET;
  lstrcpynW(lf.lfFaceName, kLabelFace, LF_FACESIZE);
  HFONT font = CreateFontIndirectW(&lf);
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, font);
  SIZE size{};
  GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &size);
  TEXTMETRICW metrics{};
  GetTextMetricsW(dc, &metrics);
  // Replaces the line height that GetTextExtentPoint32W gave: a cell of 16 with 4 of internal
  // leading counts as 12.
  size.cy = metrics.tmHeight - metrics.tmInternalLeading;
  // The font must leave the DC before it can be deleted.
  SelectObject(dc, old);
  DeleteDC(dc);
  DeleteObject(font);
  return size;
}

// Carried through EnumChildWindows by pointer: `report` collects what was measured, `faults` only
// what is wrong.
struct Walk {
  int dpi;
  std::string report;
  std::string faults;
};

BOOL CALLBACK CheckChild(HWND child, LPARAM param) {
  auto* walk = reinterpret_cast<Walk*>(param);
  const RECT box = InParent(child);
  RECT parent;
  GetClientRect(GetParent(child), &parent);
  const std::string name = Cat(ControlName(GetDlgCtrlID(child)), " ", Narrow(ClassName(child)));
  walk->report += Cat("  ", name, " at ", Box(box), " in ", Box(parent), "\n");
  // No tolerance applies here. A right edge equal to the parent's width still fits, because right
  // and bottom lie just outside the box.
  if (box.left < 0 || box.top < 0 || box.right > parent.right || box.bottom > parent.bottom) {
    walk->faults += Cat("  ", name, " at ", Box(box), " leaves its parent's ", Box(parent), "\n");
  }
  const std::wstring text = ClassName(child) == L"Static" ? WindowText(child) : L"";
  if (!text.empty()) {
    const SIZE extent = TextExtent(text, walk->dpi);
    walk->report += Cat("    text ", Printable(text), " needs ", std::to_string(extent.cx), "x",
                        std::to_string(extent.cy), "\n");
    // The allowance is for height only: at 18 pixels high a label may hold 19-pixel characters,
    // but a text one pixel too wide is a fault.
    if (extent.cx > box.right - box.left || extent.cy > box.bottom - box.top + kFontRoundingPx) {
      walk->faults += Cat("  ", name, " ", Printable(text), " needs ", std::to_string(extent.cx),
                          "x", std::to_string(extent.cy), " but has ", Box(box), "\n");
    }
  }
  return TRUE;
}

}  // namespace

std::string ExpectLayout(HWND main, int dpi, int tolerance, const ExpectedLayout& layout) {
  // The expected boxes are scaled by `dpi`, so on a screen with another DPI the comparisons would
  // mean nothing.
  if (ScreenDpi() != dpi) {
    throw Failure(Cat("the screen has ", std::to_string(ScreenDpi()), " DPI, expected ",
                      std::to_string(dpi)));
  }
  Walk walk{dpi, {}, {}};
  RECT client;
  GetClientRect(main, &client);
  const RECT expectedClient = Scaled({0, 0, layout.client.cx, layout.client.cy}, dpi);
  walk.report += Cat("client ", Box(client), "\n");
  if (!Near(client, expectedClient, tolerance)) {
    walk.faults += Cat("  client area ", Box(client), ", expected ", Box(expectedClient), "\n");
  }
  for (const ExpectedBox& control : layout.controls) {
    // The box is relative to the control's direct parent, which may be a panel rather than the
    // main window.
    const RECT box = InParent(FindControl(main, control.id));
    const RECT expected = Scaled(control.box, dpi);
    if (!Near(box, expected, tolerance)) {
      walk.faults +=
          Cat("  ", ControlName(control.id), " at ", Box(box), ", expected ", Box(expected), "\n");
    }
  }
  EnumChildWindows(main, CheckChild, reinterpret_cast<LPARAM>(&walk));
  if (!walk.faults.empty())
    throw Failure(
        Cat("layout at ", std::to_string(dpi), " DPI:\n", walk.faults, "measured:\n", walk.report));
  return walk.report;
}

}  // namespace robot

/*
 * Tells which system icon a dialog shows by comparing pixels. ShownIcon finds the icon's static,
 * captures its square from the screen and lets Identify compare it with each candidate drawn by
 * the robot at the same size. Both pictures pass through ReadSquare, so they have the same pixel
 * order and format. The capture is repeated until one matches or the time is up, since the icon
 * may not be painted yet. Whatever covers the dialog on the screen is captured with it.
 */
#include "tests/wine/robot/icon_match.h"

#include <cstdlib>
#include <functional>
#include <vector>

#include "tests/wine/robot/failure.h"
#include "tests/wine/robot/program_windows.h"
#include "tests/wine/robot/wait.h"

namespace robot {
namespace {

using Pixels = std::vector<COLORREF>;

struct Candidate {
  IconKind kind;
  LPCWSTR resource;
};
const Candidate kCandidates[] = {{IconKind::kWarning, IDI_EXCLAMATION},
                                 {IconKind::kError, IDI_HAND},
                                 {IconKind::kQuestion, IDI_QUESTION}};

// Looks at direct children only and returns the first match. The type mask strips the other style
// bits, so an icon static with extra styles still counts.
HWND FindIconStatic(HWND dialog) {
  for (HWND child = GetWindow(dialog, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
    const LONG style = GetWindowLongW(child, GWL_STYLE);
    if (IsWindowVisible(child) && ClassName(child) == L"Static" &&
        (style & SS_TYPEMASK) == SS_ICON) {
      return child;
    }
  }
  return nullptr;
}

// Reads a square of the screen, or draws an icon on a plain background, into
// top-down 32-bit pixels.
Pixels ReadSquare(int size, const std::function<void(HDC)>& paint) {
  HDC screen = GetDC(nullptr);
  HDC memory = CreateCompatibleDC(screen);
  // Made from the screen's DC, because a fresh memory DC holds a monochrome bitmap and a
  // compatible one would lose the colours.
  HBITMAP bitmap = CreateCompatibleBitmap(screen, size, size);
  HGDIOBJ old = SelectObject(memory, bitmap);
  paint(memory);
  Pixels pixels;
  for (int y = 0; y < size; ++y) {
    // Row by row from the top, so pixel x,y lands at index y * size + x and the first entry is the
    // top-left corner.
    for (int x = 0; x < size; ++x) pixels.push_back(GetPixel(memory, x, y));
  }
  // A bitmap can't be deleted while it is selected into a DC, so the old one goes back first.
  SelectObject(memory, old);
  DeleteObject(bitmap);
  DeleteDC(memory);
  ReleaseDC(nullptr, screen);
  return pixels;
}

Pixels Capture(POINT origin, int size) {
  return ReadSquare(size, [&](HDC memory) {
    HDC screen = GetDC(nullptr);
    BitBlt(memory, 0, 0, size, size, screen, origin.x, origin.y, SRCCOPY);
    ReleaseDC(nullptr, screen);
  });
}

Pixels Render(LPCWSTR resource, COLORREF background, int size) {
  return ReadSquare(size, [&](HDC memory) {
    HBRUSH brush = CreateSolidBrush(background);
    RECT all{0, 0, size, size};
    FillRect(memory, &all, brush);
    DeleteObject(brush);
    // The system's own icons are shared, so the loaded handle is not destroyed.
    DrawIconEx(memory, 0, 0, LoadIconW(nullptr, resource), size, size, 0, nullptr, DI_NORMAL);
  });
}

// Each channel may differ by up to 24: 200 against 224 is near, 200 against 225 is not.
bool Near(COLORREF a, COLORREF b) {
  const int tolerance = 24;
  return std::abs(GetRValue(a) - GetRValue(b)) <= tolerance &&
         std::abs(GetGValue(a) - GetGValue(b)) <= tolerance &&
         std::abs(GetBValue(a) - GetBValue(b)) <= tolerance;
}

// Both squares must have the same size, as the index runs over `a` alone.
size_t Differences(const Pixels& a, const Pixels& b) {
  size_t count = 0;
  for (size_t i = 0; i < a.size(); ++i) count += Near(a[i], b[i]) ? 0 : 1;
  return count;
}

// The candidate that the shown pixels match closely, or nothing.
bool Identify(const Pixels& shown, int size, IconKind& kind) {
  for (const Candidate& candidate : kCandidates) {
    // The top-left pixel of the shown square serves as the background, which relies on the icon
    // leaving that corner transparent.
    const Pixels drawn = Render(candidate.resource, shown.front(), size);
    // At most one pixel in 50 may differ. A 32 by 32 icon has 1024 pixels, so 20 differences pass
    // (1000) and 21 fail (1050).
    if (Differences(shown, drawn) * 50 <= shown.size()) {
      kind = candidate.kind;
      return true;
    }
  }
  return false;
}

}  // namespace

// The match is exact, capitals included; other names throw.
IconKind IconKindFromName(const std::wstring& name) {
  if (name == L"none") return IconKind::kNone;
  if (name == L"warning") return IconKind::kWarning;
  if (name == L"error") return IconKind::kError;
  if (name == L"question") return IconKind::kQuestion;
  throw Failure("unknown icon kind (none, warning, error, question)");
}

std::string IconKindName(IconKind kind) {
  switch (kind) {
    case IconKind::kWarning:
      return "warning";
    case IconKind::kError:
      return "error";
    case IconKind::kQuestion:
      return "question";
    case IconKind::kNone:
      break;
  }
  return "none";
}

IconKind ShownIcon(HWND dialog) {
  HWND icon = FindIconStatic(dialog);
  if (!icon) return IconKind::kNone;
  const int size = GetSystemMetrics(SM_CXICON);
  POINT origin{0, 0};
  ClientToScreen(icon, &origin);
  IconKind kind = IconKind::kNone;
  // A failed attempt leaves `kind` untouched, and each attempt captures the screen anew.
  if (!WaitUntil([&] { return Identify(Capture(origin, size), size, kind); }, 3000)) {
    throw Failure("the dialog shows an icon that is none of the system's warning, error, question");
  }
  return kind;
}

}  // namespace robot

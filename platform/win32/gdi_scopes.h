#pragma once
// Device contexts lent by a window, and GDI objects selected into a device
// context, given back when their scope ends. They are borrowed for one
// scope, so unlike UniqueHandle they neither move nor let go.
#include <windows.h>

namespace vcl {

// GetDC / ReleaseDC; a null window lends the screen's.
class ScopedWindowDC {
 public:
  explicit ScopedWindowDC(HWND window) : FWindow(window), FDc(GetDC(window)) {}
  ~ScopedWindowDC() {
    if (FDc) ReleaseDC(FWindow, FDc);
  }
  ScopedWindowDC(const ScopedWindowDC&) = delete;
  ScopedWindowDC& operator=(const ScopedWindowDC&) = delete;

  HDC get() const { return FDc; }

 private:
  HWND FWindow;
  HDC FDc;
};

// BeginPaint / EndPaint, for WM_PAINT.
class ScopedPaintDC {
 public:
  explicit ScopedPaintDC(HWND window) : FWindow(window), FDc(BeginPaint(window, &FPaint)) {}
  ~ScopedPaintDC() { EndPaint(FWindow, &FPaint); }
  ScopedPaintDC(const ScopedPaintDC&) = delete;
  ScopedPaintDC& operator=(const ScopedPaintDC&) = delete;

  HDC get() const { return FDc; }

 private:
  HWND FWindow;
  PAINTSTRUCT FPaint{};
  HDC FDc;
};

// SelectObject, and the object it displaced selected again at the end.
class ScopedSelectObject {
 public:
  ScopedSelectObject(HDC dc, HGDIOBJ object) : FDc(dc), FOld(SelectObject(dc, object)) {}
  ~ScopedSelectObject() {
    if (FOld) SelectObject(FDc, FOld);
  }
  ScopedSelectObject(const ScopedSelectObject&) = delete;
  ScopedSelectObject& operator=(const ScopedSelectObject&) = delete;

 private:
  HDC FDc;
  HGDIOBJ FOld;
};

}  // namespace vcl

#pragma once
// Device contexts lent by a window, and GDI objects selected into a device
// context, given back when their scope ends. They are borrowed for one
// scope, so unlike UniqueHandle they neither move nor let go.
#include <windows.h>

namespace vcl {

// GetDC / ReleaseDC; a null window lends the screen's.
class ScopedWindowDC {
 public:
  explicit ScopedWindowDC(HWND window) : window_(window), dc_(GetDC(window)) {}
  ~ScopedWindowDC() {
    if (dc_) ReleaseDC(window_, dc_);
  }
  ScopedWindowDC(const ScopedWindowDC&) = delete;
  ScopedWindowDC& operator=(const ScopedWindowDC&) = delete;

  HDC get() const { return dc_; }

 private:
  HWND window_;
  HDC dc_;
};

// BeginPaint / EndPaint, for WM_PAINT.
class ScopedPaintDC {
 public:
  explicit ScopedPaintDC(HWND window) : window_(window), dc_(BeginPaint(window, &paint_)) {}
  ~ScopedPaintDC() { EndPaint(window_, &paint_); }
  ScopedPaintDC(const ScopedPaintDC&) = delete;
  ScopedPaintDC& operator=(const ScopedPaintDC&) = delete;

  HDC get() const { return dc_; }

 private:
  HWND window_;
  PAINTSTRUCT paint_{};
  HDC dc_;
};

// SelectObject, and the object it displaced selected again at the end.
class ScopedSelectObject {
 public:
  ScopedSelectObject(HDC dc, HGDIOBJ object) : dc_(dc), old_(SelectObject(dc, object)) {}
  ~ScopedSelectObject() {
    if (old_) SelectObject(dc_, old_);
  }
  ScopedSelectObject(const ScopedSelectObject&) = delete;
  ScopedSelectObject& operator=(const ScopedSelectObject&) = delete;

 private:
  HDC dc_;
  HGDIOBJ old_;
};

}  // namespace vcl

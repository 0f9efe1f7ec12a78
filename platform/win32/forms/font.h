#pragma once
// Fonts as a layout names them, resolved to GDI fonts scaled for the screen.
#include <windows.h>

#include <string>

namespace vcl {

struct TFontDesc {
  std::string name;  // UTF-8
  int height = -12;  // pixels at 96 DPI; negative means character height
  BYTE charset = DEFAULT_CHARSET;
  auto operator<=>(const TFontDesc&) const = default;
};

// Screen pixels for a length laid out at 96 DPI.
int ScaleToScreen(int length96);
int ScreenDpi();

// A face name that exists on this system: the one asked for, else a close
// Japanese relative, else the system's message font.
std::wstring ResolveFaceName(const std::string& utf8Name);

// The shared GDI font for a face, height and character set; it lives until
// the program ends.
HFONT FontFor(const TFontDesc& desc);

}  // namespace vcl

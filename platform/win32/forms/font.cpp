/*
 * Turns font descriptions laid out at 96 DPI into shared GDI fonts. FontFor scales the height,
 * resolves the face to one that is installed and caches the result under the description as
 * requested.
 */
#include "platform/win32/forms/font.h"

#include <map>

#include "platform/win32/gdi_scopes.h"
#include "platform/win32/owners.h"
#include "platform/win32/wide_text.h"

namespace vcl {
namespace {

int CALLBACK NoteFace(const LOGFONTW*, const TEXTMETRICW*, DWORD, LPARAM found) {
  *reinterpret_cast<bool*>(found) = true;
  // Zero ends the enumeration, as one match is enough.
  return 0;
}

bool FaceExists(const std::wstring& face) {
  LOGFONTW query{};
  query.lfCharSet = DEFAULT_CHARSET;
  lstrcpynW(query.lfFaceName, face.c_str(), LF_FACESIZE);
  bool found = false;
  const ScopedWindowDC screen(nullptr);
  EnumFontFamiliesExW(screen.get(), &query, NoteFace, reinterpret_cast<LPARAM>(&found), 0);
  return found;
}

std::wstring MessageFontFace() {
  NONCLIENTMETRICSW metrics{};
  metrics.cbSize = sizeof metrics;
  SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0);
  return metrics.lfMessageFont.lfFaceName;
}

}  // namespace

int ScreenDpi() {
  // Read once, so lengths scaled at different times agree.
  static const int dpi = [] {
    const ScopedWindowDC screen(nullptr);
    const int value = GetDeviceCaps(screen.get(), LOGPIXELSY);
    return value > 0 ? value : 96;
  }();
  return dpi;
}

int ScaleToScreen(int length96) {
  // MulDiv rounds to the nearest pixel and keeps the sign, so at 120 DPI a font height of -12
  // becomes -15 and still means character height.
  return MulDiv(length96, ScreenDpi(), 96);
}

std::wstring ResolveFaceName(const std::string& utf8Name) {
  const std::wstring candidates[] = {ToWide(utf8Name), L"MS PGothic", L"MS UI Gothic",
                                     L"IPAPGothic", L"Meiryo UI"};
  for (const auto& face : candidates)
    if (!face.empty() && FaceExists(face)) return face;
  return MessageFontFace();
}

HFONT FontFor(const TFontDesc& desc) {
  static std::map<TFontDesc, UniqueFont> fonts;
  auto& font = fonts[desc];
  // A new key starts with an empty entry; if creation fails it stays empty and the next call tries
  // again.
  if (!font) {
    LOGFONTW lf{};
    lf.lfHeight = ScaleToScreen(desc.height);
    lf.lfWeight = FW_NORMAL;
    lf.lfCharSet = desc.charset;
    lf.lfQuality = DEFAULT_QUALITY;
    lstrcpynW(lf.lfFaceName, ResolveFaceName(desc.name).c_str(), LF_FACESIZE);
    font.reset(CreateFontIndirectW(&lf));
  }
  return font.get();
}

}  // namespace vcl

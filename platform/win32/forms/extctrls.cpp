/*
 * Implements a container window that paints its own frame. Bevel names from the layout are stored
 * as enum values, and each WM_PAINT draws the outer bevel and then the inner one from them, while
 * other messages go to the base control.
 */
#include "platform/win32/forms/extctrls.h"

#include "platform/exceptions.h"
#include "platform/win32/gdi_scopes.h"

namespace vcl {
namespace {

TPanelBevel BevelFromName(const std::string& name) {
  if (name == "bvNone") return TPanelBevel::bvNone;
  if (name == "bvLowered") return TPanelBevel::bvLowered;
  if (name == "bvRaised") return TPanelBevel::bvRaised;
  throw vellisk::Exception("unknown bevel " + name);
}

// Draws one bevel one pixel wide and moves the rectangle inside it.
void DrawBevel(HDC dc, RECT& r, TPanelBevel bevel) {
  if (bevel == TPanelBevel::bvNone) return;
  DrawEdge(dc, &r, bevel == TPanelBevel::bvRaised ? BDR_RAISEDINNER : BDR_SUNKENOUTER, BF_RECT);
  // The shrunken rectangle makes the next bevel nest inside this one; with bvNone it stays as it
  // was, so the inner bevel then sits at the edge.
  InflateRect(&r, -1, -1);
}

}  // namespace

void TPanel::SetProperty(std::string_view name, const TPropertyValue& value) {
  if (name == "BevelOuter")
    FBevelOuter = BevelFromName(TextProperty(value));
  else if (name == "BevelInner")
    FBevelInner = BevelFromName(TextProperty(value));
  else
    TWinControl::SetProperty(name, value);
}

void TPanel::CreateParams(TCreateParams& params) const {
  TWinControl::CreateParams(params);
  params.className = L"TPanel";
  params.ownClass = true;
  params.style |= WS_CLIPCHILDREN;
  // Lets Tab navigation reach the controls inside the panel.
  params.exStyle |= WS_EX_CONTROLPARENT;
}

LRESULT TPanel::WndProc(UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_PAINT) {
    Paint();
    return 0;
  }
  return TWinControl::WndProc(msg, wParam, lParam);
}

void TPanel::Paint() {
  const ScopedPaintDC dc(Handle());
  RECT r;
  GetClientRect(Handle(), &r);
  DrawBevel(dc.get(), r, FBevelOuter);
  DrawBevel(dc.get(), r, FBevelInner);
}

}  // namespace vcl

/*
 * Puts standard Windows controls behind the component classes. Each CreateParams extends its base
 * class's parameters with a system window class or style bits. ReadOnly, Items and ItemIndex are
 * kept in fields and also sent to the window if there is one, so they may be set before or after
 * it exists. The combo box's CreateWnd pushes the stored list and selection into the new window;
 * the speed button's loads the picture that DrawItem paints later.
 */
#include "platform/win32/forms/stdctrls.h"

#include <algorithm>

#include "platform/win32/gdi_scopes.h"
#include "platform/win32/wide_text.h"

namespace vcl {

void TLabel::CreateParams(TCreateParams& params) const {
  TWinControl::CreateParams(params);
  params.className = L"STATIC";
  params.style |= SS_LEFT | SS_NOPREFIX;
}

void TEdit::SetReadOnly(bool readOnly) {
  FReadOnly = readOnly;
  if (HandleAllocated()) SendMessageW(Handle(), EM_SETREADONLY, readOnly, 0);
}

void TEdit::SetProperty(std::string_view name, const TPropertyValue& value) {
  if (name == "ReadOnly")
    SetReadOnly(IntProperty(value) != 0);
  else
    TWinControl::SetProperty(name, value);
}

void TEdit::CreateParams(TCreateParams& params) const {
  TWinControl::CreateParams(params);
  params.className = L"EDIT";
  // A read-only flag set before the window existed takes effect here.
  params.style |= WS_TABSTOP | ES_AUTOHSCROLL | (FReadOnly ? ES_READONLY : 0);
  params.exStyle |= WS_EX_CLIENTEDGE;
}

// A read-only edit keeps the window colour, so it still reads as a text field.
HBRUSH TEdit::CtlColor(HDC dc) {
  if (!FReadOnly) return nullptr;
  SetBkColor(dc, GetSysColor(COLOR_WINDOW));
  SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
  // A system brush, which must not be deleted.
  return GetSysColorBrush(COLOR_WINDOW);
}

void TComboBox::SetItems(std::vector<std::string> items) {
  FItems = std::move(items);
  // New items clear the selection, so Items has to be set before ItemIndex, which is also checked
  // against the list.
  FItemIndex = -1;
  if (HandleAllocated()) FillList();
}

int TComboBox::ItemIndex() const {
  // The user's choice changes the window but not FItemIndex, so the window is asked; CB_ERR is -1,
  // the same as no selection.
  if (!HandleAllocated()) return FItemIndex;
  return static_cast<int>(SendMessageW(Handle(), CB_GETCURSEL, 0, 0));
}

void TComboBox::SetItemIndex(int index) {
  // With three items, 0 to 2 are kept, while 3 or -5 becomes -1, which clears the selection.
  FItemIndex = index >= 0 && index < static_cast<int>(FItems.size()) ? index : -1;
  if (HandleAllocated()) SendMessageW(Handle(), CB_SETCURSEL, static_cast<WPARAM>(FItemIndex), 0);
}

void TComboBox::SetProperty(std::string_view name, const TPropertyValue& value) {
  if (name == "Items")
    SetItems(ListProperty(value));
  else if (name == "ItemIndex")
    SetItemIndex(IntProperty(value));
  else if (name == "ItemHeight")
    FItemHeight = IntProperty(value);
  else
    TWinControl::SetProperty(name, value);
}

void TComboBox::CreateParams(TCreateParams& params) const {
  TWinControl::CreateParams(params);
  params.className = L"COMBOBOX";
  params.style |= WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWNLIST;
}

// The window's height includes the list that drops down.
RECT TComboBox::ScreenBounds() const {
  RECT r = TWinControl::ScreenBounds();
  // An ItemHeight of 16, unscaled, adds 16 * 8 + 2 = 130 pixels.
  r.bottom += ScaleToScreen(FItemHeight > 0 ? FItemHeight : 12) * kDropDownCount + 2;
  return r;
}

void TComboBox::CreateWnd() {
  if (FItemHeight > 0) SendMessageW(Handle(), CB_SETITEMHEIGHT, 0, ScaleToScreen(FItemHeight));
  const int index = FItemIndex;
  FillList();
  // Selected after the filling, because CB_RESETCONTENT drops the selection and an index needs its
  // item.
  SetItemIndex(index);
}

void TComboBox::FillList() {
  SendMessageW(Handle(), CB_RESETCONTENT, 0, 0);
  // Without CBS_SORT the items keep their order, so list positions match FItems.
  for (const auto& item : FItems)
    SendMessageW(Handle(), CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(ToWide(item).c_str()));
}

void TButton::CreateParams(TCreateParams& params) const {
  TWinControl::CreateParams(params);
  params.className = L"BUTTON";
  params.style |= WS_TABSTOP | BS_PUSHBUTTON;
}

void TButton::CommandNotify(WORD code) {
  if (code == BN_CLICKED) Click();
}

void TSpeedButton::SetProperty(std::string_view name, const TPropertyValue& value) {
  if (name == "Glyph")
    FGlyphResource = ToWide(TextProperty(value));
  else
    TButton::SetProperty(name, value);
}

void TSpeedButton::CreateParams(TCreateParams& params) const {
  TButton::CreateParams(params);
  params.style = (params.style & ~(WS_TABSTOP | BS_PUSHBUTTON)) | BS_OWNERDRAW;
}

void TSpeedButton::CreateWnd() {
  if (FGlyphResource.empty()) return;
  // A failed load leaves FGlyph null, and the button then shows its bare frame.
  FGlyph.reset(static_cast<HBITMAP>(LoadImageW(GetModuleHandleW(nullptr), FGlyphResource.c_str(),
                                               IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION)));
}

bool TSpeedButton::DrawItem(const DRAWITEMSTRUCT& item) {
  const bool pressed = item.itemState & ODS_SELECTED;
  RECT area = item.rcItem;
  DrawFrameControl(item.hDC, &area, DFC_BUTTON, DFCS_BUTTONPUSH | (pressed ? DFCS_PUSHED : 0));
  DrawGlyph(item.hDC, item.rcItem, pressed);
  return true;
}

// Whole multiples only, so that the picture stays sharp on any screen.
void TSpeedButton::DrawGlyph(HDC dc, const RECT& area, bool pressed) const {
  if (!FGlyph) return;
  BITMAP info{};
  GetObjectW(FGlyph.get(), sizeof info, &info);
  // Integer division: 96 and 144 dpi give 1, 192 gives 2; the minimum of 1 keeps the picture
  // visible below 96.
  const int zoom = std::max(1, ScreenDpi() / 96);
  const int width = info.bmWidth * zoom;
  const int height = info.bmHeight * zoom;
  const int shift = pressed ? 1 : 0;
  const int left = area.left + (area.right - area.left - width) / 2 + shift;
  const int top = area.top + (area.bottom - area.top - height) / 2 + shift;
  const UniqueMemoryDC memory(CreateCompatibleDC(dc));
  // Undone before memory is deleted, so FGlyph can be selected again at the next paint.
  const ScopedSelectObject glyph(memory.get(), FGlyph.get());
  const COLORREF transparent = GetPixel(memory.get(), 0, info.bmHeight - 1);
  TransparentBlt(dc, left, top, width, height, memory.get(), 0, 0, info.bmWidth, info.bmHeight,
                 transparent);
}

}  // namespace vcl

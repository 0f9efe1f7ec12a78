/*
 * Implements the top-level window: its size comes from the client area in the layout, its place
 * from the screen centre. CreateParams and ScreenBounds feed the base's CreateHandle, and
 * CreateWnd corrects the height before the children are made. WndProc handles closing, menu
 * commands and focus itself and leaves the rest to the base control. Show needs the window to
 * exist already.
 */
#include "platform/win32/forms/form.h"

#include <algorithm>

#include "platform/win32/forms/application.h"
#include "platform/win32/forms/menu.h"

namespace vcl {

TForm::TForm(TComponent* owner, std::wstring windowClassName)
    : TWinControl(owner), FWindowClassName(std::move(windowClassName)) {
  SetVisible(false);
}

TForm::~TForm() = default;

void TForm::SetClientSize(int width, int height) {
  FClientWidth = width;
  FClientHeight = height;
}

// The menu is looked up by name, so its component must exist by then; a missing name or another
// kind leaves the form without a menu. Each font property changes one field of the form's own
// description and hands the whole to SetFont, where children inherit it.
void TForm::SetProperty(std::string_view name, const TPropertyValue& value) {
  if (name == "ClientWidth")
    FClientWidth = IntProperty(value);
  else if (name == "ClientHeight")
    FClientHeight = IntProperty(value);
  else if (name == "Menu")
    FMenu = dynamic_cast<TMainMenu*>(FindComponent(TextProperty(value)));
  else if (name == "Font.Name")
    FFont.name = TextProperty(value), SetFont(FFont);
  else if (name == "Font.Height")
    FFont.height = IntProperty(value), SetFont(FFont);
  else if (name == "Font.Charset")
    FFont.charset = static_cast<BYTE>(IntProperty(value)), SetFont(FFont);
  else
    TWinControl::SetProperty(name, value);
}

// A fixed single border with minimize but no maximize box.
DWORD TForm::Style() const {
  return WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_CLIPCHILDREN;
}

// Owned by the hidden application window, so it needs its own taskbar button.
DWORD TForm::ExStyle() const {
  return WS_EX_APPWINDOW | WS_EX_CONTROLPARENT;
}

void TForm::CreateParams(TCreateParams& params) const {
  TWinControl::CreateParams(params);
  params.className = FWindowClassName;
  params.ownClass = true;
  // Replaces the base's child style. Without WS_CHILD the menu argument is a real menu handle, so
  // the control id must be overwritten too.
  params.style = Style();
  params.exStyle = ExStyle();
  params.parent = Application ? Application->Handle() : nullptr;
  params.menu = FMenu ? FMenu->CreateMenuHandle() : nullptr;
}

POINT ScreenCentredOrigin(int width, int height) {
  // An 800-pixel window on a 1920-pixel screen starts at 560; a 2000-pixel one would start at -40
  // and is held at 0.
  return POINT{std::max(0, (GetSystemMetrics(SM_CXSCREEN) - width) / 2),
               std::max(0, (GetSystemMetrics(SM_CYSCREEN) - height) / 2)};
}

RECT TForm::ScreenBounds() const {
  RECT r{0, 0, ScaleToScreen(FClientWidth), ScaleToScreen(FClientHeight)};
  // Grows the client rectangle by border, caption and one menu line. Its left and top turn
  // negative, so the outer size is taken as a difference.
  AdjustWindowRectEx(&r, Style(), FMenu != nullptr, ExStyle());
  const int width = r.right - r.left;
  const int height = r.bottom - r.top;
  const POINT origin = ScreenCentredOrigin(width, height);
  return RECT{origin.x, origin.y, origin.x + width, origin.y + height};
}

// A menu bar that wraps onto a second line takes client height; give it back.
void TForm::CreateWnd() {
  RECT client;
  GetClientRect(Handle(), &client);
  // If 400 pixels were wanted and the wrapped menu left 380, the window grows by 20.
  const int missing = ScaleToScreen(FClientHeight) - client.bottom;
  if (missing <= 0) return;
  RECT window;
  GetWindowRect(Handle(), &window);
  SetWindowPos(Handle(), nullptr, 0, 0, window.right - window.left,
               window.bottom - window.top + missing, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void TForm::Show() {
  SetVisible(true);
  ShowWindow(Handle(), SW_SHOW);
  SetForegroundWindow(Handle());
  // Sets the focus whether or not showing the window brought a WM_ACTIVATE.
  OnActivate(true);
}

void TForm::Close() {
  // Posted, not sent: the call returns before the close query runs.
  PostMessageW(Handle(), WM_CLOSE, 0, 0);
}

void TForm::MenuCommand(int id) {
  if (!FMenu) return;
  if (TMenuItem* item = FMenu->FindItem(id)) item->Click();
}

// Keeps the focused control across deactivation, as dialogs do.
void TForm::OnActivate(bool active) {
  if (!active) {
    HWND focus = GetFocus();
    if (focus && IsChild(Handle(), focus)) FFocused = focus;
    return;
  }
  // The remembered control may have been destroyed meanwhile; the first tab stop then takes its
  // place.
  if (!FFocused || !IsWindow(FFocused)) FFocused = GetNextDlgTabItem(Handle(), nullptr, FALSE);
  if (FFocused) SetFocus(FFocused);
}

LRESULT TForm::WndProc(UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_CLOSE:
      if (CloseQuery() && Application && Application->MainForm() == this) Application->Terminate();
      // Returning without the default procedure keeps it from destroying the window.
      return 0;
    // Log-off and shut-down ask first: a form that may not close now refuses
    // them too, instead of being ended in the middle of its work.
    case WM_QUERYENDSESSION:
      return CloseQuery() ? TRUE : FALSE;
    case WM_COMMAND:
      // Controls put their handle in lParam and accelerators put 1 in the high word, so this
      // matches menu picks; the rest go to the base for reflection.
      if (lParam == 0 && HIWORD(wParam) == 0) {
        MenuCommand(LOWORD(wParam));
        return 0;
      }
      break;
    case WM_ACTIVATE:
      OnActivate(LOWORD(wParam) != WA_INACTIVE);
      // The default handling would move the focus to the form itself.
      return 0;
  }
  return TWinControl::WndProc(msg, wParam, lParam);
}

}  // namespace vcl

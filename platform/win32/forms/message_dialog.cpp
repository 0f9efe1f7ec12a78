/*
 * Shows message boxes as modal Windows dialogs built from an empty template. MessageDlg and
 * ShowMessage fill a TDialogArgs and pass it to RunDialog, which blocks until there is an answer.
 * DialogProc gets the pointer with WM_INITDIALOG, keeps it in the dialog's user data and has
 * BuildDialog create, measure and place the controls; OnCommand later reads the same arguments to
 * turn a button or key into the result. The arguments sit on the caller's stack, which works
 * because the call is modal.
 */
#include <windows.h>

#include <algorithm>
#include <cstddef>
#include <vector>

#include "platform/win32/forms/application.h"
#include "platform/win32/forms/dialogs.h"
#include "platform/win32/forms/exception_display.h"
#include "platform/win32/forms/font.h"
#include "platform/win32/forms/form.h"
#include "platform/win32/gdi_scopes.h"
#include "platform/win32/wide_text.h"

namespace vcl {
namespace {

using vellisk::DialogCaption;

// MessageDlg casts the dialog's result straight to TModalResult, so the two sets of numbers must
// agree.
static_assert(static_cast<int>(vellisk::mrOk) == IDOK &&
              static_cast<int>(vellisk::mrCancel) == IDCANCEL &&
              static_cast<int>(vellisk::mrYes) == IDYES && static_cast<int>(vellisk::mrNo) == IDNO);

constexpr int kTextId = 0xFFFF;  // the id the system's message box gives its text
constexpr int kIconId = 0x14;

struct TDialogButton {
  int id;
  const char* caption;
};

struct TDialogArgs {
  std::wstring caption;
  std::wstring text;
  LPCWSTR icon = nullptr;  // a system icon, or none
  std::vector<TDialogButton> buttons;
  // What Esc returns, since the dialog may have no Cancel button.
  int escapeAnswer = IDOK;
};

HFONT DialogFont() {
  return FontFor(TFontDesc{"ＭＳ Ｐゴシック", -12, SHIFTJIS_CHARSET});
}

HWND DialogOwner() {
  if (!Application) return nullptr;
  TForm* form = Application->MainForm();
  // A main form whose window does not exist yet cannot own the dialog, so the application's window
  // stands in.
  return form && form->HandleAllocated() ? form->Handle() : Application->Handle();
}

SIZE MeasureText(HWND dialog, const std::wstring& text) {
  const ScopedWindowDC dc(dialog);
  // The same font that AddChild gives the controls, or the text would not fit its box. Destroyed
  // before dc, so the old font is back before the context is released.
  const ScopedSelectObject font(dc.get(), DialogFont());
  // Lines wrap at half the screen, 960 pixels on one 1920 wide; DT_CALCRECT draws nothing and fits
  // the rectangle to the text.
  RECT r{0, 0, GetSystemMetrics(SM_CXSCREEN) / 2, 0};
  DrawTextW(dc.get(), text.c_str(), static_cast<int>(text.size()), &r,
            DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX | DT_EXPANDTABS);
  return SIZE{r.right, r.bottom};
}

HWND AddChild(HWND dialog, LPCWSTR className, LPCWSTR text, DWORD style, int id, RECT r) {
  // For a child window the menu argument carries the control id.
  HWND child = CreateWindowExW(0, className, text, WS_CHILD | WS_VISIBLE | style, r.left, r.top,
                               r.right - r.left, r.bottom - r.top, dialog,
                               reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                               GetModuleHandleW(nullptr), nullptr);
  SendMessageW(child, WM_SETFONT, reinterpret_cast<WPARAM>(DialogFont()), FALSE);
  return child;
}

// Sizes the dialog to its text and puts it in the middle of the screen.
void PlaceDialog(HWND dialog, int clientWidth, int clientHeight) {
  RECT r{0, 0, clientWidth, clientHeight};
  AdjustWindowRectEx(&r, static_cast<DWORD>(GetWindowLongW(dialog, GWL_STYLE)), FALSE,
                     static_cast<DWORD>(GetWindowLongW(dialog, GWL_EXSTYLE)));
  const int width = r.right - r.left;
  const int height = r.bottom - r.top;
  const POINT origin = ScreenCentredOrigin(width, height);
  SetWindowPos(dialog, nullptr, origin.x, origin.y, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
}

void BuildDialog(HWND dialog, const TDialogArgs& args) {
  SetWindowTextW(dialog, args.caption.c_str());
  const int margin = ScaleToScreen(12);
  const int iconSize = GetSystemMetrics(SM_CXICON);
  // Worked example, with scaling that leaves sizes unchanged, a 32-pixel icon, text of 200 by 16
  // and two buttons: the text starts at x = 56 and y = 20, centred on the icon. The button row is
  // 156 wide and the client area 268, so the row starts at x = 56 and y = 56, and the client
  // height is 93.
  const int textLeft = args.icon ? margin + iconSize + margin : margin;
  const SIZE text = MeasureText(dialog, args.text);
  const int bodyHeight = std::max<int>(text.cy, args.icon ? iconSize : 0);
  if (args.icon)
    SendMessageW(AddChild(dialog, L"STATIC", nullptr, SS_ICON, kIconId,
                          RECT{margin, margin, margin + iconSize, margin + iconSize}),
                 STM_SETICON, reinterpret_cast<WPARAM>(LoadIconW(nullptr, args.icon)), 0);
  AddChild(dialog, L"STATIC", args.text.c_str(), SS_LEFT | SS_NOPREFIX, kTextId,
           RECT{textLeft, margin + (bodyHeight - text.cy) / 2, textLeft + text.cx,
                margin + (bodyHeight + text.cy) / 2});
  const int buttonWidth = ScaleToScreen(75), buttonHeight = ScaleToScreen(25);
  const int gap = ScaleToScreen(6);
  const int rowWidth = static_cast<int>(args.buttons.size()) * (buttonWidth + gap) - gap;
  const int clientWidth = std::max<int>(textLeft + text.cx + margin, rowWidth + 2 * margin);
  const int buttonTop = margin + bodyHeight + margin;
  int left = (clientWidth - rowWidth) / 2;
  for (size_t i = 0; i < args.buttons.size(); ++i, left += buttonWidth + gap) {
    const DWORD style = WS_TABSTOP | (i == 0 ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON);
    AddChild(dialog, L"BUTTON", ToWide(args.buttons[i].caption).c_str(), style, args.buttons[i].id,
             RECT{left, buttonTop, left + buttonWidth, buttonTop + buttonHeight});
  }
  PlaceDialog(dialog, clientWidth, buttonTop + buttonHeight + margin);
  // The first button answers Enter and gets the focus, so args.buttons must not be empty.
  SendMessageW(dialog, DM_SETDEFID, static_cast<WPARAM>(args.buttons.front().id), 0);
  SetFocus(GetDlgItem(dialog, args.buttons.front().id));
}

INT_PTR OnCommand(HWND dialog, int id) {
  const auto& args = *reinterpret_cast<const TDialogArgs*>(GetWindowLongPtrW(dialog, DWLP_USER));
  if (id == IDCANCEL) {  // Esc
    // The dialog manager sends IDCANCEL for Esc even without such a button; Yes/No then ends as
    // IDNO, a lone OK as IDOK.
    EndDialog(dialog, args.escapeAnswer);
    return TRUE;
  }
  for (const auto& button : args.buttons)
    if (button.id == id) EndDialog(dialog, id);
  return TRUE;
}

INT_PTR CALLBACK DialogProc(HWND dialog, UINT msg, WPARAM wParam, LPARAM lParam) {
  // Exceptions must not unwind through Windows' own frames, so they are shown here.
  try {
    switch (msg) {
      case WM_INITDIALOG:
        SetWindowLongPtrW(dialog, DWLP_USER, lParam);
        BuildDialog(dialog, *reinterpret_cast<const TDialogArgs*>(lParam));
        return FALSE;  // the focus is set
      case WM_COMMAND:
        return OnCommand(dialog, LOWORD(wParam));
      case WM_CLOSE:  // the title-bar close button: neither Yes nor No
        // Default handling would turn WM_CLOSE into an IDCANCEL command and so into escapeAnswer;
        // ending here returns IDCANCEL itself.
        EndDialog(dialog, IDCANCEL);
        return TRUE;
    }
  } catch (const std::exception& e) {
    ShowDefaultException(e.what());
  }
  return FALSE;
}

// An empty template: the controls are made when the dialog starts, sized to
// the text.
struct alignas(DWORD) TEmptyDialogTemplate {
  DLGTEMPLATE header;
  // Left at zero, these mean no menu, the standard dialog class and no title.
  WORD menu, windowClass, title;
};
// Windows reads the three words right after the packed 18-byte header.
static_assert(offsetof(TEmptyDialogTemplate, menu) == sizeof(DLGTEMPLATE));
static_assert(offsetof(TEmptyDialogTemplate, title) == sizeof(DLGTEMPLATE) + 2 * sizeof(WORD));

int RunDialog(const TDialogArgs& args) {
  TEmptyDialogTemplate tmpl{};
  tmpl.header.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;
  // A provisional size in dialog units; PlaceDialog sets the real one before the dialog is shown.
  tmpl.header.cx = 100;
  tmpl.header.cy = 50;
  return static_cast<int>(DialogBoxIndirectParamW(GetModuleHandleW(nullptr), &tmpl.header,
                                                  DialogOwner(), DialogProc,
                                                  reinterpret_cast<LPARAM>(&args)));
}

}  // namespace

TModalResult MessageDlg(const std::string& text, TMsgDlgType type, TMsgDlgButtons buttons) {
  TDialogArgs args;
  args.text = ToWide(text);
  args.caption = ToWide(DialogCaption(type));
  // Other types leave the icon null, and the text then starts at the left margin.
  switch (type) {
    case TMsgDlgType::mtWarning:
      args.icon = reinterpret_cast<LPCWSTR>(IDI_EXCLAMATION);
      break;
    case TMsgDlgType::mtError:
      args.icon = reinterpret_cast<LPCWSTR>(IDI_HAND);
      break;
    case TMsgDlgType::mtConfirmation:
      args.icon = reinterpret_cast<LPCWSTR>(IDI_QUESTION);
      break;
  }
  if (buttons == TMsgDlgButtons::mbYesNo) {
    args.buttons = {{IDYES, "はい(&Y)"}, {IDNO, "いいえ(&N)"}};
    args.escapeAnswer = IDNO;
  } else {
    args.buttons = {{IDOK, "OK"}};
    args.escapeAnswer = IDOK;
  }
  return static_cast<TModalResult>(RunDialog(args));
}

void ShowMessage(const std::string& text) {
  TDialogArgs args;
  args.caption = ToWide(Application ? Application->Title() : std::string());
  args.text = ToWide(text);
  args.buttons = {{IDOK, "OK"}};
  args.escapeAnswer = IDOK;
  RunDialog(args);
}

}  // namespace vcl

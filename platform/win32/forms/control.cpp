/*
 * Ties a component to a Win32 window and routes that window's messages to the object. Bounds,
 * text, parent and font are held in the object until CreateHandle reads them, makes the window and
 * recurses into the children. A window property leads from the HWND back to the object, so
 * StaticWndProc can pass messages to the virtual WndProc, which offers them to the child they
 * concern before the default procedure. WM_NCDESTROY cuts that tie. A parent needs its window
 * before its children, because each child window is created with the parent's handle.
 */
#include "platform/win32/forms/control.h"

#include <algorithm>
#include <set>

#include "platform/exceptions.h"
#include "platform/win32/forms/exception_display.h"
#include "platform/win32/wide_text.h"

namespace vcl {
namespace {

constexpr wchar_t kSelfProperty[] = L"Vellisk.TWinControl";

HINSTANCE ModuleInstance() {
  return GetModuleHandleW(nullptr);
}

std::wstring WindowText(HWND wnd) {
  // The reported length leaves out the terminator, so one character is added for it; the count
  // actually copied then trims the string. For "abc" the buffer starts at 4 and ends at 3.
  std::wstring text(static_cast<size_t>(GetWindowTextLengthW(wnd)) + 1, L'\0');
  text.resize(static_cast<size_t>(GetWindowTextW(wnd, text.data(), static_cast<int>(text.size()))));
  return text;
}

// Children without a tab order keep their layout order after those with one.
std::vector<TWinControl*> InTabOrder(std::vector<TWinControl*> controls) {
  std::stable_sort(controls.begin(), controls.end(), [](TWinControl* a, TWinControl* b) {
    // The unset order -1 becomes 4294967295 as unsigned and so sorts last: orders 2, -1, 0 come
    // out as 0, 2, -1.
    const unsigned ka = static_cast<unsigned>(a->TabOrder());
    const unsigned kb = static_cast<unsigned>(b->TabOrder());
    return ka < kb;
  });
  return controls;
}

}  // namespace

TWinControl::TWinControl(TComponent* owner) : TComponent(owner) {}

TWinControl::~TWinControl() {
  if (FParent) std::erase(FParent->FControls, this);
  // Owned components are destroyed by the base destructor, after FControls is gone. A child that
  // still pointed here would then erase itself from a dead list.
  for (TWinControl* child : FControls) child->FParent = nullptr;
  // Windows destroys the child windows along with this one; their objects clear FHandle in Detach,
  // so their own destructors do not destroy a window twice.
  if (FHandle) DestroyWindow(FHandle);
}

TWinControl* TWinControl::FromHandle(HWND wnd) {
  return wnd ? static_cast<TWinControl*>(GetPropW(wnd, kSelfProperty)) : nullptr;
}

// Changes only the object links, not an existing window's parent, so it belongs before
// CreateHandle. Null unlinks the control; setting the same parent again moves it to the end of the
// list, which decides ties in tab order.
void TWinControl::SetParent(TWinControl* parent) {
  if (FParent) std::erase(FParent->FControls, this);
  FParent = parent;
  if (FParent) FParent->FControls.push_back(this);
}

void TWinControl::SetBounds(int left, int top, int width, int height) {
  FBounds = RECT{left, top, width, height};
  if (!FHandle) return;
  const RECT r = ScreenBounds();
  SetWindowPos(FHandle, nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top,
               SWP_NOZORDER | SWP_NOACTIVATE);
}

RECT TWinControl::ScreenBounds() const {
  // Position and size are scaled separately, and FBounds.right is a width, not an edge. At 120
  // DPI, left 8 and width 75 become 10 and 94, giving a right edge of 104.
  const int left = ScaleToScreen(FBounds.left);
  const int top = ScaleToScreen(FBounds.top);
  return RECT{left, top, left + ScaleToScreen(FBounds.right), top + ScaleToScreen(FBounds.bottom)};
}

// Once the window exists its own text counts, since the user may have edited it after the last
// SetText.
std::string TWinControl::Text() const {
  return FromWide(FHandle ? WindowText(FHandle) : FTextCache);
}

void TWinControl::SetText(const std::string& utf8) {
  FTextCache = ToWide(utf8);
  if (FHandle) SetWindowTextW(FHandle, FTextCache.c_str());
}

std::string TWinControl::AnsiText() const {
  return WideToAnsi(FHandle ? WindowText(FHandle) : FTextCache);
}

void TWinControl::SetAnsiText(const std::string& ansi) {
  FTextCache = AnsiToWide(ansi);
  if (FHandle) SetWindowTextW(FHandle, FTextCache.c_str());
}

// A control without a font of its own takes the nearest ancestor's; the stock GUI font ends the
// chain.
HFONT TWinControl::FontHandle() const {
  if (FFont) return FontFor(*FFont);
  return FParent ? FParent->FontHandle() : static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
}

void TWinControl::SetVisible(bool visible) {
  FVisible = visible;
  if (FHandle) ShowWindow(FHandle, visible ? SW_SHOWNA : SW_HIDE);
}

void TWinControl::SetProperty(std::string_view name, const TPropertyValue& value) {
  if (name == "Left")
    SetBounds(IntProperty(value), Top(), Width(), Height());
  else if (name == "Top")
    SetBounds(Left(), IntProperty(value), Width(), Height());
  else if (name == "Width")
    SetBounds(Left(), Top(), IntProperty(value), Height());
  else if (name == "Height")
    SetBounds(Left(), Top(), Width(), IntProperty(value));
  else if (name == "Caption" || name == "Text")
    SetText(TextProperty(value));
  else if (name == "TabOrder")
    SetTabOrder(IntProperty(value));
  else if (name == "Visible")
    SetVisible(IntProperty(value) != 0);
  else
    TComponent::SetProperty(name, value);
}

void TWinControl::CreateParams(TCreateParams& params) const {
  if (FVisible)
    params.style |= WS_VISIBLE;
  else
    params.style &= ~WS_VISIBLE;
  if (FParent) params.parent = FParent->Handle();
  // For a child window Windows reads the menu argument as the control id.
  params.menu = reinterpret_cast<HMENU>(static_cast<INT_PTR>(FControlId));
}

void TWinControl::RegisterOwnClass(const std::wstring& name) {
  static std::set<std::wstring> registered;
  // A class name can be registered once per process, so later controls of the same class stop
  // here.
  if (!registered.insert(name).second) return;
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof wc;
  wc.lpfnWndProc = StaticWndProc;
  wc.hInstance = ModuleInstance();
  wc.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
  wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
  wc.hIcon = LoadIconW(ModuleInstance(), L"MAINICON");
  wc.lpszClassName = name.c_str();
  if (!RegisterClassExW(&wc)) throw vellisk::Exception("RegisterClassEx failed");
}

// The order matters: the window must exist before CreateWnd can adjust it, and both come before
// the children, whose windows need this one as parent. A second call does nothing.
void TWinControl::CreateHandle() {
  if (FHandle) return;
  TCreateParams params;
  CreateParams(params);
  if (params.ownClass) RegisterOwnClass(params.className);
  const RECT r = ScreenBounds();
  HWND wnd = CreateWindowExW(params.exStyle, params.className.c_str(), FTextCache.c_str(),
                             params.style, r.left, r.top, r.right - r.left, r.bottom - r.top,
                             params.parent, params.menu, ModuleInstance(), this);
  if (!wnd) throw vellisk::Exception("CreateWindowEx failed: " + Name());
  // With an own class, StaticWndProc has already attached the object during WM_NCCREATE, inside
  // CreateWindowExW, so FHandle is set by now.
  if (!FHandle) Attach(wnd);  // a system class: take over its window procedure
  SendMessageW(FHandle, WM_SETFONT, reinterpret_cast<WPARAM>(FontHandle()), FALSE);
  CreateWnd();
  CreateChildren();
  ChildrenCreated();
}

void TWinControl::Attach(HWND wnd) {
  FHandle = wnd;
  // The property goes in before the procedure is replaced, because StaticWndProc finds the object
  // through it.
  SetPropW(wnd, kSelfProperty, this);
  const auto current = reinterpret_cast<WNDPROC>(GetWindowLongPtrW(wnd, GWLP_WNDPROC));
  // FBaseProc stays null for an own class; saving StaticWndProc there would make DefaultProc call
  // itself without end.
  if (current != StaticWndProc) {
    FBaseProc = current;
    SetWindowLongPtrW(wnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(StaticWndProc));
  }
}

// Windows take their tab order from their z-order, so children are made in
// tab order and each goes to the bottom as it is made.
void TWinControl::CreateChildren() {
  for (TWinControl* child : InTabOrder(FControls)) {
    child->CreateHandle();
    SetWindowPos(child->FHandle, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  }
}

// The window goes before the object when a parent window takes its children
// with it; the object must then stop using the handle.
LRESULT TWinControl::Detach(UINT msg, WPARAM wParam, LPARAM lParam) {
  // The default procedure runs first, as it still needs the FHandle and FBaseProc cleared below.
  const LRESULT result = DefaultProc(msg, wParam, lParam);
  RemovePropW(FHandle, kSelfProperty);
  FHandle = nullptr;
  FBaseProc = nullptr;
  return result;
}

LRESULT TWinControl::DefaultProc(UINT msg, WPARAM wParam, LPARAM lParam) {
  if (FBaseProc) return CallWindowProcW(FBaseProc, FHandle, msg, wParam, lParam);
  return DefWindowProcW(FHandle, msg, wParam, lParam);
}

LRESULT TWinControl::WndProc(UINT msg, WPARAM wParam, LPARAM lParam) {
  LRESULT result = 0;
  // A derived WndProc must pass on what it does not handle, or its children stop receiving their
  // notifications.
  if (Reflect(msg, wParam, lParam, result)) return result;
  return DefaultProc(msg, wParam, lParam);
}

// The messages a child sends its parent about itself go back to the child, so
// that each control handles its own clicks, drawing and colours.
bool TWinControl::Reflect(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result) {
  TWinControl* child = nullptr;
  switch (msg) {
    case WM_COMMAND:
      child = FromHandle(reinterpret_cast<HWND>(lParam));
      if (child && child != this) child->CommandNotify(HIWORD(wParam));
      // A menu command carries no window in lParam, so no child is found and the message goes on
      // to the default procedure.
      return child != nullptr;
    case WM_NOTIFY: {
      const auto* header = reinterpret_cast<const NMHDR*>(lParam);
      child = FromHandle(header->hwndFrom);
      if (child && child != this) result = child->NotifyNotify(*header);
      return child != nullptr && child != this;
    }
    case WM_DRAWITEM: {
      const auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
      child = FromHandle(item->hwndItem);
      // A child that does not draw the item returns false, which leaves the message to the default
      // procedure.
      result = child && child->DrawItem(*item);
      return result != 0;
    }
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLOREDIT:
      child = FromHandle(reinterpret_cast<HWND>(lParam));
      result = reinterpret_cast<LRESULT>(child ? child->CtlColor(reinterpret_cast<HDC>(wParam))
                                               : nullptr);
      // A null brush means the child has no colour of its own, so the default colours apply.
      return result != 0;
  }
  return false;
}

// The one entry from Windows into the form layer: no exception may unwind
// through user32, so each is shown here and the window carries on.
LRESULT CALLBACK TWinControl::StaticWndProc(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  TWinControl* self = FromHandle(wnd);
  // The object arrives as the last argument of CreateWindowExW. Messages sent before WM_NCCREATE,
  // such as WM_GETMINMAXINFO, have no object yet and get the default handling below.
  if (!self && msg == WM_NCCREATE) {
    self = static_cast<TWinControl*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
    self->Attach(wnd);
  }
  if (!self) return DefWindowProcW(wnd, msg, wParam, lParam);
  // This is the last message a window receives, so the handle must not be used after it.
  if (msg == WM_NCDESTROY) return self->Detach(msg, wParam, lParam);
  try {
    return self->WndProc(msg, wParam, lParam);
  } catch (const std::exception& e) {
    ShowDefaultException(e.what());
  } catch (...) {
    ShowDefaultException("Unknown exception");
  }
  return 0;
}

// The three readers do not convert: a value of another type makes std::get throw
// std::bad_variant_access.
int IntProperty(const TPropertyValue& value) {
  return std::get<int>(value);
}
const std::string& TextProperty(const TPropertyValue& value) {
  return std::get<std::string>(value);
}
const std::vector<std::string>& ListProperty(const TPropertyValue& value) {
  return std::get<std::vector<std::string>>(value);
}

}  // namespace vcl

#pragma once
// A component with a window of its own. Sizes and positions are kept as the
// layout gives them (96 DPI) and scaled to the screen when the window is made.
#include <windows.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/win32/forms/component.h"
#include "platform/win32/forms/font.h"

namespace vcl {

using TNotifyEvent = std::function<void(TObject* sender)>;

class TWinControl : public TComponent {
 public:
  explicit TWinControl(TComponent* owner);
  ~TWinControl() override;

  HWND Handle() const { return FHandle; }
  bool HandleAllocated() const { return FHandle != nullptr; }
  // Makes this control's window, then its children's in tab order.
  void CreateHandle();
  static TWinControl* FromHandle(HWND wnd);

  TWinControl* Parent() const { return FParent; }
  void SetParent(TWinControl* parent);
  const std::vector<TWinControl*>& Controls() const { return FControls; }

  int Left() const { return FBounds.left; }
  int Top() const { return FBounds.top; }
  int Width() const { return FBounds.right; }
  int Height() const { return FBounds.bottom; }
  void SetBounds(int left, int top, int width, int height);

  // Screen text is UTF-8 here; AnsiText is for file names.
  std::string Text() const;
  void SetText(const std::string& utf8);
  std::string AnsiText() const;
  void SetAnsiText(const std::string& ansi);

  int TabOrder() const { return FTabOrder; }
  void SetTabOrder(int order) { FTabOrder = order; }
  int ControlId() const { return FControlId; }
  void SetControlId(int id) { FControlId = id; }
  void SetFont(const TFontDesc& font) { FFont = font; }
  HFONT FontHandle() const;
  void SetVisible(bool visible);

  void SetProperty(std::string_view name, const TPropertyValue& value) override;

 protected:
  struct TCreateParams {
    std::wstring className;
    DWORD style = WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS;
    DWORD exStyle = 0;
    bool ownClass = false;  // a class registered here with our window procedure
    HWND parent = nullptr;
    HMENU menu = nullptr;
  };
  virtual void CreateParams(TCreateParams& params) const;
  // Called once the window exists, before the children are made.
  virtual void CreateWnd() {}
  // Called after the children's windows exist.
  virtual void ChildrenCreated() {}
  // Where the window goes, in screen pixels relative to the parent.
  virtual RECT ScreenBounds() const;

  virtual LRESULT WndProc(UINT msg, WPARAM wParam, LPARAM lParam);
  LRESULT DefaultProc(UINT msg, WPARAM wParam, LPARAM lParam);
  // Notifications that a parent passes on to the child they concern.
  virtual void CommandNotify(WORD /*code*/) {}
  virtual LRESULT NotifyNotify(const NMHDR& /*header*/) { return 0; }
  virtual bool DrawItem(const DRAWITEMSTRUCT& /*item*/) { return false; }
  virtual HBRUSH CtlColor(HDC /*dc*/) { return nullptr; }

  std::wstring FTextCache;  // the text until the window exists

 private:
  static LRESULT CALLBACK StaticWndProc(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam);
  bool Reflect(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result);
  void Attach(HWND wnd);
  LRESULT Detach(UINT msg, WPARAM wParam, LPARAM lParam);
  void CreateChildren();
  static void RegisterOwnClass(const std::wstring& name);

  HWND FHandle = nullptr;
  WNDPROC FBaseProc = nullptr;
  TWinControl* FParent = nullptr;
  std::vector<TWinControl*> FControls;
  RECT FBounds{};  // left, top, width, height at 96 DPI
  int FTabOrder = -1;
  int FControlId = 0;
  bool FVisible = true;
  std::optional<TFontDesc> FFont;
};

int IntProperty(const TPropertyValue& value);
const std::string& TextProperty(const TPropertyValue& value);
const std::vector<std::string>& ListProperty(const TPropertyValue& value);

}  // namespace vcl

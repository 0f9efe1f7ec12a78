#pragma once
// A top-level window built from a stored layout. Its components are made by
// name from the layout (Load), then its window and theirs (CreateHandle).
#include <windows.h>

#include <functional>
#include <string>

#include "platform/win32/forms/control.h"

namespace vcl {

class TMainMenu;

class TForm : public TWinControl {
 public:
  TForm(TComponent* owner, std::wstring windowClassName);
  ~TForm() override;

  void Show();
  // Closes the form as the title-bar close would; the main form's close ends
  // the program.
  void Close();

  void SetClientSize(int width, int height);
  void SetMenu(TMainMenu* menu) { menu_ = menu; }
  // Asked before the form closes; false keeps it open.
  void SetOnCloseQuery(std::function<bool()> handler) { onCloseQuery_ = std::move(handler); }
  TMainMenu* Menu() const { return menu_; }

  void SetProperty(std::string_view name, const TPropertyValue& value) override;

 protected:
  void CreateParams(TCreateParams& params) const override;
  void CreateWnd() override;
  RECT ScreenBounds() const override;
  LRESULT WndProc(UINT msg, WPARAM wParam, LPARAM lParam) override;
  bool CloseQuery() const { return !onCloseQuery_ || onCloseQuery_(); }

 private:
  DWORD Style() const;
  DWORD ExStyle() const;
  void MenuCommand(int id);
  void OnActivate(bool active);

  std::wstring windowClassName_;
  int clientWidth_ = 0;
  int clientHeight_ = 0;
  TMainMenu* menu_ = nullptr;
  TFontDesc font_;
  HWND focused_ = nullptr;
  std::function<bool()> onCloseQuery_;
};

// The top-left corner that centres a window of this outer size on the
// screen, never above or left of its edge (forms and message dialogs).
POINT ScreenCentredOrigin(int width, int height);

}  // namespace vcl

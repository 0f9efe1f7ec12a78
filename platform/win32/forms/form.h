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
  // Asked before the form closes; false keeps it open.
  void SetOnCloseQuery(std::function<bool()> handler) { FOnCloseQuery = std::move(handler); }

  void SetProperty(std::string_view name, const TPropertyValue& value) override;

 protected:
  void CreateParams(TCreateParams& params) const override;
  void CreateWnd() override;
  RECT ScreenBounds() const override;
  LRESULT WndProc(UINT msg, WPARAM wParam, LPARAM lParam) override;
  bool CloseQuery() const { return !FOnCloseQuery || FOnCloseQuery(); }

 private:
  DWORD Style() const;
  DWORD ExStyle() const;
  void MenuCommand(int id);
  void OnActivate(bool active);

  std::wstring FWindowClassName;
  int FClientWidth = 0;
  int FClientHeight = 0;
  TMainMenu* FMenu = nullptr;
  TFontDesc FFont;
  HWND FFocused = nullptr;
  std::function<bool()> FOnCloseQuery;
};

// The top-left corner that centres a window of this outer size on the
// screen, never above or left of its edge (forms and message dialogs).
POINT ScreenCentredOrigin(int width, int height);

}  // namespace vcl

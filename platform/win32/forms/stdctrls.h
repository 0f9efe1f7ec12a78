#pragma once
// The standard controls of the window: label, edit, drop-down list, push
// button and speed button (a picture button that takes no focus).
#include <string>
#include <vector>

#include "platform/win32/forms/control.h"
#include "platform/win32/owners.h"

namespace vcl {

class TLabel : public TWinControl {
 public:
  using TWinControl::TWinControl;

 protected:
  void CreateParams(TCreateParams& params) const override;
};

class TEdit : public TWinControl {
 public:
  using TWinControl::TWinControl;
  void SetReadOnly(bool readOnly);
  void SetProperty(std::string_view name, const TPropertyValue& value) override;

 protected:
  void CreateParams(TCreateParams& params) const override;
  HBRUSH CtlColor(HDC dc) override;

 private:
  bool FReadOnly = false;
};

// A drop-down list without typing ("csDropDownList").
class TComboBox : public TWinControl {
 public:
  using TWinControl::TWinControl;
  const std::vector<std::string>& Items() const { return FItems; }
  void SetItems(std::vector<std::string> items);
  // -1 when nothing is selected; setting an index outside the list selects nothing.
  int ItemIndex() const;
  void SetItemIndex(int index);
  void SetProperty(std::string_view name, const TPropertyValue& value) override;

 protected:
  void CreateParams(TCreateParams& params) const override;
  void CreateWnd() override;
  RECT ScreenBounds() const override;

 private:
  void FillList();

  std::vector<std::string> FItems;
  int FItemIndex = -1;
  int FItemHeight = 0;
  static constexpr int kDropDownCount = 8;
};

class TButton : public TWinControl {
 public:
  using TWinControl::TWinControl;
  void SetOnClick(TNotifyEvent handler) { FOnClick = std::move(handler); }
  void Click() {
    if (FOnClick) FOnClick(this);
  }

 protected:
  void CreateParams(TCreateParams& params) const override;
  void CommandNotify(WORD code) override;

 private:
  TNotifyEvent FOnClick;
};

// A picture button: a child window like a push button, but not a tab stop.
// The picture's bottom-left colour is drawn as transparent.
class TSpeedButton : public TButton {
 public:
  using TButton::TButton;
  void SetProperty(std::string_view name, const TPropertyValue& value) override;

 protected:
  void CreateParams(TCreateParams& params) const override;
  void CreateWnd() override;
  bool DrawItem(const DRAWITEMSTRUCT& item) override;

 private:
  void DrawGlyph(HDC dc, const RECT& area, bool pressed) const;

  std::wstring FGlyphResource;
  UniqueBitmap FGlyph;
};

}  // namespace vcl

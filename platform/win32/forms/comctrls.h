#pragma once
// A page control: a tab control whose tabs show one page (a container of
// controls) at a time.
#include "platform/win32/forms/control.h"

namespace vcl {

class TTabSheet : public TWinControl {
 public:
  using TWinControl::TWinControl;

 protected:
  void CreateParams(TCreateParams& params) const override;
  RECT ScreenBounds() const override;
};

class TPageControl : public TWinControl {
 public:
  using TWinControl::TWinControl;
  TTabSheet* ActivePage() const { return FActivePage; }
  void SetActivePage(TTabSheet* page);
  // Where the pages go, in the control's client coordinates.
  RECT PageRect() const;
  void SetProperty(std::string_view name, const TPropertyValue& value) override;

 protected:
  void CreateParams(TCreateParams& params) const override;
  void CreateWnd() override;
  void ChildrenCreated() override;
  LRESULT NotifyNotify(const NMHDR& header) override;

 private:
  std::vector<TTabSheet*> Pages() const;
  void ShowActivePage();

  TTabSheet* FActivePage = nullptr;
};

}  // namespace vcl

#pragma once
// A panel: a plain container framed by an outer and an inner bevel.
#include "platform/win32/forms/control.h"

namespace vcl {

enum class TPanelBevel { bvNone, bvLowered, bvRaised };

class TPanel : public TWinControl {
 public:
  using TWinControl::TWinControl;
  void SetProperty(std::string_view name, const TPropertyValue& value) override;

 protected:
  void CreateParams(TCreateParams& params) const override;
  LRESULT WndProc(UINT msg, WPARAM wParam, LPARAM lParam) override;

 private:
  void Paint();

  TPanelBevel FBevelOuter = TPanelBevel::bvRaised;
  TPanelBevel FBevelInner = TPanelBevel::bvNone;
};

}  // namespace vcl

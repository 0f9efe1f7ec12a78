#pragma once
// The main window's stored layout, in the components' declaration order; each
// component's id is in ui/main_form_ids.h.
#include "platform/win32/forms/layout.h"

namespace vellisk::ui {

const vcl::TFormLayout& MainFormLayout();

}  // namespace vellisk::ui

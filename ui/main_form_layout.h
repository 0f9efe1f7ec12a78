#pragma once
// The main window's stored layout, in the components' declaration order.
#include "platform/win32/forms/layout.h"

namespace vellisk::ui {

// Each component is numbered from here by its position: control ids and
// menu commands alike.
constexpr int kFirstComponentId = 1000;

const vcl::TFormLayout& MainFormLayout();

}  // namespace vellisk::ui

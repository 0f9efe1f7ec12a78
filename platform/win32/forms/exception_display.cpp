/*
 * Shows an error text in a modal message box, owned by the main form once that has a window and
 * otherwise by the application.
 */
#include "platform/win32/forms/exception_display.h"

#include <windows.h>

#include "platform/win32/forms/application.h"
#include "platform/win32/forms/form.h"
#include "platform/win32/wide_text.h"

namespace vcl {

std::string ExceptionDisplayText(std::string message) {
  // "Disk full" gains a full stop, "Failed!" does not. Without the cast, a signed char would put
  // non-ASCII bytes below ".".
  if (!message.empty() && static_cast<unsigned char>(message.back()) > '.') message += '.';
  return message;
}

void ShowDefaultException(const std::string& utf8Message) {
  HWND owner = nullptr;
  std::string title;
  if (Application) {
    owner = Application->Handle();
    if (Application->MainForm() && Application->MainForm()->HandleAllocated())
      owner = Application->MainForm()->Handle();
    title = Application->Title();
  }
  MessageBoxW(owner, ToWide(ExceptionDisplayText(utf8Message)).c_str(), ToWide(title).c_str(),
              MB_OK | MB_ICONSTOP);
}

}  // namespace vcl

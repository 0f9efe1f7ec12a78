// clang-format off
#include <windows.h>
#include <commdlg.h>
// clang-format on

#include <algorithm>

#include "platform/win32/forms/application.h"
#include "platform/win32/forms/dialogs.h"
#include "platform/win32/forms/form.h"
#include "platform/win32/wide_text.h"

namespace vcl {
namespace {

// "name|pattern|..." becomes the list of NUL-ended strings the dialog takes.
std::wstring FilterList(const std::string& filter) {
  std::wstring list = ToWide(filter);
  std::replace(list.begin(), list.end(), L'|', L'\0');
  // One NUL ends the last string and the second ends the list: "Text|*.txt" becomes Text, NUL,
  // *.txt, NUL, NUL.
  list.push_back(L'\0');
  list.push_back(L'\0');
  return list;
}

}  // namespace

void TOpenDialog::SetProperty(std::string_view name, const TPropertyValue& value) {
  if (name == "Filter")
    FFilter = TextProperty(value);
  else if (name == "FilterIndex")
    FFilterIndex = IntProperty(value);
  else
    TComponent::SetProperty(name, value);
}

bool TOpenDialog::Execute() {
  std::wstring file = AnsiToWide(FFileName);
  // The buffer carries the current name in and the chosen path out, so it has room for long paths
  // and at least one NUL after the name.
  file.resize(std::max<size_t>(file.size() + 1, 32768), L'\0');
  const std::wstring filter = FilterList(FFilter);
  OPENFILENAMEW ofn{};
  ofn.lStructSize = sizeof ofn;
  TForm* form = Application ? Application->MainForm() : nullptr;
  ofn.hwndOwner = form && form->HandleAllocated() ? form->Handle() : nullptr;
  ofn.lpstrFilter = filter.c_str();
  ofn.nFilterIndex = static_cast<DWORD>(FFilterIndex);
  ofn.lpstrFile = file.data();
  ofn.nMaxFile = static_cast<DWORD>(file.size());
  ofn.Flags = OFN_HIDEREADONLY | OFN_ENABLESIZING | OFN_EXPLORER;
  // False on Cancel or an error, with FFileName left as it was.
  if (!GetOpenFileNameW(&ofn)) return false;
  // c_str() stops at the first NUL, so the buffer's padding stays out of the name.
  FFileName = WideToAnsi(file.c_str());
  return true;
}

}  // namespace vcl

/*
 * Finds menu items by command id and turns the item tree into native Windows menus.
 * CreateMenuHandle makes the bar, and AppendTo recurses below it.
 */
#include "platform/win32/forms/menu.h"

#include "platform/win32/wide_text.h"

namespace vcl {

TMenuItem* TMenuItems::FindItem(int command) const {
  for (TMenuItem* item : FItems) {
    if (item->Command() == command) return item;
    // Depth first: an item's subtree comes before its next sibling, so the first match in menu
    // order wins.
    if (TMenuItem* found = item->FindItem(command)) return found;
  }
  return nullptr;
}

void TMenuItem::SetProperty(std::string_view name, const TPropertyValue& value) {
  if (name == "Caption")
    FCaption = TextProperty(value);
  else
    TMenuItems::SetProperty(name, value);
}

void TMenuItem::AppendTo(HMENU menu) const {
  const std::wstring text = ToWide(FCaption);
  if (Items().empty()) {
    AppendMenuW(menu, MF_STRING, static_cast<UINT_PTR>(FCommand), text.c_str());
    return;
  }
  HMENU popup = CreatePopupMenu();
  for (const TMenuItem* child : Items()) child->AppendTo(popup);
  // Once attached, the popup is destroyed along with its parent menu.
  AppendMenuW(menu, MF_POPUP, reinterpret_cast<UINT_PTR>(popup), text.c_str());
}

HMENU TMainMenu::CreateMenuHandle() const {
  HMENU bar = CreateMenu();
  for (const TMenuItem* item : Items()) item->AppendTo(bar);
  return bar;
}

}  // namespace vcl

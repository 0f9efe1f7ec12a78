#pragma once
// The main menu and its items: components that become one menu bar when the
// form's window is made. Each item answers to its own command id.
#include <windows.h>

#include <string>
#include <vector>

#include "platform/win32/forms/control.h"

namespace vcl {

class TMenuItem;

class TMenuItems : public TComponent {
 public:
  using TComponent::TComponent;
  void Add(TMenuItem* item) { FItems.push_back(item); }
  const std::vector<TMenuItem*>& Items() const { return FItems; }
  // The item with this command id, searched through the whole tree.
  TMenuItem* FindItem(int command) const;

 private:
  std::vector<TMenuItem*> FItems;
};

class TMenuItem : public TMenuItems {
 public:
  using TMenuItems::TMenuItems;
  const std::string& Caption() const { return FCaption; }
  int Command() const { return FCommand; }
  void SetCommand(int command) { FCommand = command; }
  void Click() const {
    if (FOnClick) FOnClick(const_cast<TMenuItem*>(this));
  }
  void SetOnClick(TNotifyEvent handler) { FOnClick = std::move(handler); }
  void AppendTo(HMENU menu) const;

  void SetProperty(std::string_view name, const TPropertyValue& value) override;

 private:
  std::string FCaption;
  int FCommand = 0;
  TNotifyEvent FOnClick;
};

class TMainMenu : public TMenuItems {
 public:
  using TMenuItems::TMenuItems;
  // A new menu bar; the window it is given to destroys it.
  HMENU CreateMenuHandle() const;
};

}  // namespace vcl

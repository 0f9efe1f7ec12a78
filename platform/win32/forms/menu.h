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
  void Add(TMenuItem* item) { items_.push_back(item); }
  const std::vector<TMenuItem*>& Items() const { return items_; }
  // The item with this command id, searched through the whole tree.
  TMenuItem* FindItem(int command) const;

 private:
  std::vector<TMenuItem*> items_;
};

class TMenuItem : public TMenuItems {
 public:
  using TMenuItems::TMenuItems;
  const std::string& Caption() const { return caption_; }
  int Command() const { return command_; }
  void SetCommand(int command) { command_ = command; }
  void Click() const {
    if (onClick_) onClick_(const_cast<TMenuItem*>(this));
  }
  void SetOnClick(TNotifyEvent handler) { onClick_ = std::move(handler); }
  void AppendTo(HMENU menu) const;

  void SetProperty(std::string_view name, const TPropertyValue& value) override;

 private:
  std::string caption_;
  int command_ = 0;
  TNotifyEvent onClick_;
};

class TMainMenu : public TMenuItems {
 public:
  using TMenuItems::TMenuItems;
  // A new menu bar; the window it is given to destroys it.
  HMENU CreateMenuHandle() const;
};

}  // namespace vcl

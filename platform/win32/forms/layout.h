#pragma once
// A form's stored layout: the form's own properties, then its components in
// declaration order, each with its kind, name, parent and properties.
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/win32/forms/component.h"

namespace vcl {

class TForm;

using TProperty = std::pair<std::string, TPropertyValue>;

struct TLayoutRow {
  std::string kind;  // class name, e.g. "TEdit"
  std::string name;
  std::string parent;  // empty: the form itself
  std::vector<TProperty> properties;
};

struct TFormLayout {
  std::vector<TProperty> form;
  std::vector<TLayoutRow> components;
};

using TComponentFactory = std::function<TComponent*(TComponent* owner)>;

// Makes a kind known to every later load; the form layer's own kinds are
// known from the start.
void RegisterComponentKind(const std::string& kind, TComponentFactory factory);

// The control id or menu command of a component, by its name; 0 for none.
using TComponentIdOf = int (*)(std::string_view name);

// Creates the components, links each to its parent, gives each the id of its
// name (control ids and menu commands), then sets all properties, the form's
// last, so that a property may name any component.
void LoadLayout(TForm& form, const TFormLayout& layout, TComponentIdOf idOf);

}  // namespace vcl

#pragma once
// A form's stored layout: the form's own properties, then its components in
// declaration order, each with its kind, name, parent and properties.
#include <functional>
#include <string>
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

// Creates the components, links each to its parent, numbers each one
// firstId + its position (control ids and menu commands), then sets all
// properties, the form's last, so that a property may name any component.
void LoadLayout(TForm& form, const TFormLayout& layout, int firstId);

}  // namespace vcl

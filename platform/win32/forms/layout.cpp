/*
 * Builds a form's components from layout rows. A table maps each kind name to a factory, and
 * LoadLayout creates the components, links them and then sets their properties, each step finished
 * for all rows before the next begins. It should run before the form's CreateHandle, which reads
 * the parents, ids and texts set here.
 */
#include "platform/win32/forms/layout.h"

#include <map>

#include "platform/exceptions.h"
#include "platform/win32/forms/comctrls.h"
#include "platform/win32/forms/dialogs.h"
#include "platform/win32/forms/extctrls.h"
#include "platform/win32/forms/form.h"
#include "platform/win32/forms/menu.h"
#include "platform/win32/forms/stdctrls.h"

namespace vcl {
namespace {

template <typename T>
TComponentFactory FactoryOf() {
  return [](TComponent* owner) -> TComponent* { return new T(owner); };
}

std::map<std::string, TComponentFactory>& Factories() {
  // Built on first use, so a kind can be registered even during static initialisation.
  static std::map<std::string, TComponentFactory> factories = {
      {"TMainMenu", FactoryOf<TMainMenu>()},
      {"TMenuItem", FactoryOf<TMenuItem>()},
      {"TPanel", FactoryOf<TPanel>()},
      {"TPageControl", FactoryOf<TPageControl>()},
      {"TTabSheet", FactoryOf<TTabSheet>()},
      {"TLabel", FactoryOf<TLabel>()},
      {"TEdit", FactoryOf<TEdit>()},
      {"TComboBox", FactoryOf<TComboBox>()},
      {"TButton", FactoryOf<TButton>()},
      {"TSpeedButton", FactoryOf<TSpeedButton>()},
      {"TOpenDialog", FactoryOf<TOpenDialog>()},
  };
  return factories;
}

TComponent* Create(TForm& form, const TLayoutRow& row) {
  const auto factory = Factories().find(row.kind);
  if (factory == Factories().end()) throw vellisk::Exception("unknown component kind " + row.kind);
  // The form becomes the owner and destroys the component, so no caller has to delete it.
  TComponent* component = factory->second(&form);
  component->SetName(row.name);
  return component;
}

void Link(TForm& form, TComponent* component, const TLayoutRow& row, int id) {
  // Applies to components that use no id as well, such as an open dialog.
  if (id == 0) throw vellisk::Exception(row.name + ": no id");
  // Components are found by name whatever their row order, since the rows have all been created by
  // now.
  TComponent* parent = row.parent.empty() ? &form : form.FindComponent(row.parent);
  if (!parent) throw vellisk::Exception(row.name + ": no parent " + row.parent);
  if (auto* control = dynamic_cast<TWinControl*>(component)) {
    control->SetControlId(id);
    if (auto* container = dynamic_cast<TWinControl*>(parent)) control->SetParent(container);
  } else if (auto* item = dynamic_cast<TMenuItem*>(component)) {
    item->SetCommand(id);
    if (auto* list = dynamic_cast<TMenuItems*>(parent)) list->Add(item);
  }
}

}  // namespace

void RegisterComponentKind(const std::string& kind, TComponentFactory factory) {
  // Registering a known kind again replaces its factory for later loads.
  Factories()[kind] = std::move(factory);
}

void LoadLayout(TForm& form, const TFormLayout& layout, TComponentIdOf idOf) {
  std::vector<TComponent*> made;
  for (const auto& row : layout.components) made.push_back(Create(form, row));
  for (size_t i = 0; i < made.size(); ++i)
    Link(form, made[i], layout.components[i], idOf(layout.components[i].name));
  for (size_t i = 0; i < made.size(); ++i)
    for (const auto& [name, value] : layout.components[i].properties)
      made[i]->SetProperty(name, value);
  // The form's Menu property, for instance, finds its menu through FindComponent, which needs that
  // component created and named.
  for (const auto& [name, value] : layout.form) form.SetProperty(name, value);
}

}  // namespace vcl

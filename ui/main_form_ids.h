#pragma once
// The main window's control ids and menu commands, named once: the layout
// gives each component the id of its name, and the window tests, the robot
// and the scenario scripts address the controls by these names. A new
// component takes a new number; no id changes when rows move.
#include <string_view>

namespace vellisk::ui {

struct TComponentId {
  std::string_view name;
  int id;
};

inline constexpr TComponentId kComponentIds[] = {
    {"MainMenu1", 1000},      {"mmFile", 1001},
    {"mmExit", 1002},         {"mmSelect", 1003},
    {"mmTabSheetSave", 1004}, {"mmTabSheetRestore", 1005},
    {"Panel1", 1006},         {"PageControl1", 1007},
    {"tsSave", 1008},         {"tsRestore", 1009},
    {"edInFileName", 1010},   {"Label1", 1011},
    {"Label2", 1012},         {"OpenDialog1", 1013},
    {"btnSave", 1014},        {"Label3", 1015},
    {"edOutFileName", 1016},  {"Label4", 1017},
    {"btnRestore", 1018},     {"SHBrowseForFolderEx1", 1019},
    {"cbOutDev", 1020},       {"cbInDev", 1021},
    {"cbOutSize", 1022},      {"Label5", 1023},
    {"sbtnInFileName", 1024}, {"sbtnOutFileName", 1025},
};

// The id of a named component, or 0 when the window has no such component.
constexpr int FindComponentId(std::string_view name) {
  for (const TComponentId& entry : kComponentIds) {
    if (entry.name == name) return entry.id;
  }
  return 0;
}

// The same, checked when compiling: a name the window lacks does not build.
consteval int ComponentId(std::string_view name) {
  const int id = FindComponentId(name);
  if (id == 0) throw "the main window has no component of this name";
  return id;
}

namespace detail {
constexpr bool IdsAreUnique() {
  for (const TComponentId& a : kComponentIds) {
    for (const TComponentId& b : kComponentIds) {
      if (&a != &b && (a.id == b.id || a.name == b.name)) return false;
    }
  }
  return true;
}
}  // namespace detail
static_assert(detail::IdsAreUnique(), "every component needs its own name and id");

}  // namespace vellisk::ui

/*
 * Keeps an ownership tree: a component registers with its owner when constructed, and when
 * destroyed deletes what it still owns, last added first, then unlinks itself.
 */
#include "component.h"

#include <algorithm>

#include "platform/exceptions.h"

namespace vcl {

TComponent::TComponent(TComponent* owner) : FOwner(owner) {
  if (FOwner) FOwner->FOwned.push_back(this);
}

TComponent::~TComponent() {
  while (!FOwned.empty()) {
    TComponent* child = FOwned.back();
    child->FOwner = nullptr;  // the child must not unlink itself from a vector we are emptying
    FOwned.pop_back();
    delete child;
  }
  if (FOwner) FOwner->Remove(this);
}

// Searches direct children only, not theirs, and returns the first match, or null if there is
// none.
TComponent* TComponent::FindComponent(std::string_view name) const {
  for (TComponent* c : FOwned)
    if (c->FName == name) return c;
  return nullptr;
}

void TComponent::SetProperty(std::string_view name, const TPropertyValue&) {
  throw vellisk::Exception(FName + ": unknown property " + std::string(name));
}

void TComponent::Remove(TComponent* child) {
  FOwned.erase(std::remove(FOwned.begin(), FOwned.end(), child), FOwned.end());
}

}  // namespace vcl

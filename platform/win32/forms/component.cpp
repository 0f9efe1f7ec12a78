#include "component.h"

#include <algorithm>

#include "platform/exceptions.h"

namespace vcl {

TComponent::TComponent(TComponent* owner) : owner_(owner) {
  if (owner_) owner_->owned_.push_back(this);
}

TComponent::~TComponent() {
  while (!owned_.empty()) {
    TComponent* child = owned_.back();
    child->owner_ = nullptr;  // the child must not unlink itself from a vector we are emptying
    owned_.pop_back();
    delete child;
  }
  if (owner_) owner_->Remove(this);
}

TComponent* TComponent::FindComponent(std::string_view name) const {
  for (TComponent* c : owned_)
    if (c->name_ == name) return c;
  return nullptr;
}

void TComponent::SetProperty(std::string_view name, const TPropertyValue&) {
  throw vellisk::Exception(name_ + ": unknown property " + std::string(name));
}

void TComponent::Remove(TComponent* child) {
  owned_.erase(std::remove(owned_.begin(), owned_.end(), child), owned_.end());
}

}  // namespace vcl

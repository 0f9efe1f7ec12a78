#pragma once
// Runs a callable when its scope ends, also while an exception passes.
#include <utility>

namespace vellisk {

template <typename F>
class ScopeExit {
 public:
  explicit ScopeExit(F onExit) : FOnExit(std::move(onExit)) {}
  ScopeExit(const ScopeExit&) = delete;
  ScopeExit& operator=(const ScopeExit&) = delete;
  ~ScopeExit() { FOnExit(); }

 private:
  F FOnExit;
};

}  // namespace vellisk

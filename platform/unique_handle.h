#pragma once
// One owner for every kind of handle, open files and Windows handles alike:
// the null value and the way to let go are policies, so no handle type needs
// a wrapper of its own. Named as the standard library's owners are: get,
// reset, release.
#include <utility>

namespace vellisk {

struct NullIsZero {
  template <typename H>
  static constexpr H Null() {
    return H{};
  }
};

template <typename H, typename Deleter, typename NullPolicy = NullIsZero>
class UniqueHandle {
 public:
  UniqueHandle() = default;
  explicit UniqueHandle(H handle) : FHandle(handle) {}
  ~UniqueHandle() { reset(); }
  UniqueHandle(const UniqueHandle&) = delete;
  UniqueHandle& operator=(const UniqueHandle&) = delete;
  UniqueHandle(UniqueHandle&& other) noexcept : FHandle(other.release()) {}
  UniqueHandle& operator=(UniqueHandle&& other) noexcept {
    if (this != &other) reset(other.release());
    return *this;
  }

  H get() const { return FHandle; }
  explicit operator bool() const { return FHandle != Null(); }
  H release() { return std::exchange(FHandle, Null()); }
  // Lets go of the handle held, if any, and holds `handle` instead.
  void reset(H handle = Null()) {
    H old = std::exchange(FHandle, handle);
    if (old != Null()) Deleter{}(old);
  }

 private:
  static H Null() { return NullPolicy::template Null<H>(); }
  H FHandle = Null();
};

}  // namespace vellisk

#pragma once
// One owner for every kind of Windows handle: the null value and the way to
// let go are policies, so no handle type needs a wrapper of its own.
#include <windows.h>

#include <utility>

namespace vcl {

struct NullIsZero {
  template <typename H>
  static constexpr H Null() {
    return H{};
  }
};
struct NullIsInvalid {
  template <typename H>
  static H Null() {
    return reinterpret_cast<H>(INVALID_HANDLE_VALUE);
  }
};

template <typename H, typename Deleter, typename NullPolicy = NullIsZero>
class UniqueHandle {
 public:
  UniqueHandle() = default;
  explicit UniqueHandle(H handle) : handle_(handle) {}
  ~UniqueHandle() { reset(); }
  UniqueHandle(const UniqueHandle&) = delete;
  UniqueHandle& operator=(const UniqueHandle&) = delete;
  UniqueHandle(UniqueHandle&& other) noexcept : handle_(other.release()) {}
  UniqueHandle& operator=(UniqueHandle&& other) noexcept {
    if (this != &other) reset(other.release());
    return *this;
  }

  H get() const { return handle_; }
  explicit operator bool() const { return handle_ != Null(); }
  H release() { return std::exchange(handle_, Null()); }
  void reset(H handle = Null()) {
    H old = std::exchange(handle_, handle);
    if (old != Null()) Deleter{}(old);
  }

 private:
  static H Null() { return NullPolicy::template Null<H>(); }
  H handle_ = Null();
};

struct DeleteObjectDeleter {
  void operator()(HGDIOBJ h) const { DeleteObject(h); }
};
struct DeleteDCDeleter {
  void operator()(HDC h) const { DeleteDC(h); }
};

using UniqueFont = UniqueHandle<HFONT, DeleteObjectDeleter>;
using UniqueBitmap = UniqueHandle<HBITMAP, DeleteObjectDeleter>;
// A device context of CreateCompatibleDC.
using UniqueMemoryDC = UniqueHandle<HDC, DeleteDCDeleter>;

}  // namespace vcl

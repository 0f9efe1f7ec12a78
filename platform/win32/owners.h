#pragma once
// The owners of what Windows hands out, in one place: handles on the one
// handle template (platform/unique_handle.h) with the deleters they need, COM
// interfaces, and memory that goes back to the shell's allocator. Named as
// the standard library's owners are: get, reset, release; put for an
// out-parameter.
// clang-format off
#include <windows.h>
#include <objbase.h>
// clang-format on

#include <utility>

#include "platform/unique_handle.h"

namespace vcl {

using vellisk::UniqueHandle;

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

// Holds one reference to a COM interface and releases it when it goes.
template <typename T>
class ComRef {
 public:
  ComRef() = default;
  explicit ComRef(T* adopted) : ptr_(adopted) {}
  ComRef(const ComRef&) = delete;
  ComRef& operator=(const ComRef&) = delete;
  ComRef(ComRef&& other) noexcept : ptr_(std::exchange(other.ptr_, nullptr)) {}
  ComRef& operator=(ComRef&& other) noexcept {
    if (this != &other) {
      reset();
      ptr_ = std::exchange(other.ptr_, nullptr);
    }
    return *this;
  }
  ~ComRef() { reset(); }

  T* get() const { return ptr_; }
  T* operator->() const { return ptr_; }
  explicit operator bool() const { return ptr_ != nullptr; }
  // For out-parameters of the T** kind; whatever was held is released first.
  T** put() {
    reset();
    return &ptr_;
  }
  void reset() {
    if (ptr_) std::exchange(ptr_, nullptr)->Release();
  }

 private:
  T* ptr_ = nullptr;
};

// Memory obtained from the shell (directly or through its allocator) and
// given back with that allocator's Free. The allocator must outlive it.
template <typename T>
class ShellMemory {
 public:
  explicit ShellMemory(IMalloc* allocator, T* adopted = nullptr)
      : allocator_(allocator), ptr_(adopted) {}
  ShellMemory(const ShellMemory&) = delete;
  ShellMemory& operator=(const ShellMemory&) = delete;
  ~ShellMemory() { reset(); }

  T* get() const { return ptr_; }
  explicit operator bool() const { return ptr_ != nullptr; }
  T** put() {
    reset();
    return &ptr_;
  }
  void reset(T* adopted = nullptr) {
    if (ptr_) allocator_->Free(ptr_);
    ptr_ = adopted;
  }
  // Hands the memory to the caller, who becomes responsible for freeing it.
  T* release() { return std::exchange(ptr_, nullptr); }

 private:
  IMalloc* allocator_;
  T* ptr_;
};

}  // namespace vcl

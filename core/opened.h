#pragma once
// What a port opened or created, or why it could not, in the system's words
// (or the medium's), for the procedure to pass on to the user. It is used as
// the pointer it holds.
#include <memory>
#include <string>
#include <utility>

namespace vellisk {

template <class T>
class Opened {
 public:
  template <class U>
  Opened(std::unique_ptr<U> value) : FValue(std::move(value)) {}  // NOLINT: a port returns it
  static Opened Failed(std::string why) {
    Opened failed(std::unique_ptr<T>{});
    failed.FFailure = std::move(why);
    return failed;
  }

  explicit operator bool() const { return FValue != nullptr; }
  T* operator->() const { return FValue.get(); }
  T& operator*() const { return *FValue; }
  // Why nothing was opened.
  const std::string& Failure() const { return FFailure; }
  operator std::unique_ptr<T>() && { return std::move(FValue); }  // NOLINT: taken as the pointer

 private:
  std::unique_ptr<T> FValue;
  std::string FFailure;
};

}  // namespace vellisk

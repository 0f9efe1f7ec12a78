#pragma once
// What a port opened or created, or why it could not, in the system's words
// (or the medium's), for the procedure to pass on to the user. It is used as
// the pointer it holds.
#include <memory>
#include <string>
#include <utility>

#include "core/failure_reason.h"
#include "formats/fat/fat_fault.h"
#include "platform/exceptions.h"

namespace vellisk {

template <class T>
class Opened {
 public:
  template <class U>
  Opened(std::unique_ptr<U> value) : FValue(std::move(value)) {}  // NOLINT: a port returns it
  static Opened Failed(std::string why) { return Opened(FailureReason(std::move(why))); }
  static Opened Failed(fat::FatReason why) { return Opened(FailureReason(std::move(why))); }

  explicit operator bool() const { return FValue != nullptr; }
  T* operator->() const { return FValue.get(); }
  T& operator*() const { return *FValue; }
  // Why nothing was opened.
  const std::string& Failure() const { return FWhy.text; }
  const fat::FatReason& Reason() const { return FWhy.reason; }
  operator std::unique_ptr<T>() && { return std::move(FValue); }  // NOLINT: taken as the pointer

 private:
  explicit Opened(FailureReason why) : FWhy(std::move(why)) {}

  std::unique_ptr<T> FValue;
  FailureReason FWhy;
};

// Why a piece could not be opened or created, as a value beside the text of
// the exception that reports it.
class OpenedFailure {
 public:
  explicit OpenedFailure(fat::FatReason why) : FWhy(std::move(why)) {}
  virtual ~OpenedFailure() = default;
  const fat::FatReason& Why() const { return FWhy; }

 private:
  fat::FatReason FWhy;
};

// EFOpenError or EFCreateError of an Opened that failed.
template <class FileError>
class EOpenedError : public FileError, public OpenedFailure {
 public:
  template <class T>
  EOpenedError(std::string path, const Opened<T>& failed)
      : FileError(std::move(path), failed.Failure()), OpenedFailure(failed.Reason()) {}
};

}  // namespace vellisk

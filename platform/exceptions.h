#pragma once
// The runtime's exception family. Messages are UTF-8; the default exception
// display converts them at the screen's edge.
#include <stdexcept>
#include <string>
#include <utility>

namespace vellisk {

class Exception : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A file that cannot be opened or created, with the path (file-name bytes)
// and the system's reason; each front end words it.
class EFileError : public Exception {
 public:
  explicit EFileError(std::string path, std::string reason = {})
      : Exception(path), FPath(std::move(path)), FReason(std::move(reason)) {}
  const std::string& Path() const { return FPath; }
  const std::string& Reason() const { return FReason; }

 private:
  std::string FPath;
  std::string FReason;
};

// A file that cannot be opened.
class EFOpenError : public EFileError {
 public:
  using EFileError::EFileError;
};

// A file that cannot be created.
class EFCreateError : public EFileError {
 public:
  using EFileError::EFileError;
};

}  // namespace vellisk

#pragma once
// The runtime's exception family. Messages are UTF-8; the default exception
// display converts them at the screen's edge.
#include <stdexcept>
#include <string>

namespace vellisk {

class Exception : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A file that cannot be opened: "ﾌｧｲﾙ %s は開けません".
class EFOpenError : public Exception {
 public:
  using Exception::Exception;
};

// A file that cannot be created: "ﾌｧｲﾙ %s を作成できません".
class EFCreateError : public Exception {
 public:
  using Exception::Exception;
};

}  // namespace vellisk

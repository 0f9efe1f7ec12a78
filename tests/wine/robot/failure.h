#pragma once
// A check that did not hold. The message is UTF-8 and says what was expected
// and what the window showed instead.
#include <stdexcept>
#include <string>

namespace robot {

class Failure : public std::runtime_error {
 public:
  explicit Failure(const std::string& what) : std::runtime_error(what) {}
};

}  // namespace robot

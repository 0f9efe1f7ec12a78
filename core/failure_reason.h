#pragma once
// Why a port failed, twice over: in English, as exceptions and logs carry
// it, and as the value a front end words in the user's language. The
// system's own words are both.
#include <string>
#include <utility>

#include "formats/fat/fat_fault.h"

namespace vellisk {

struct FailureReason {
  FailureReason() = default;
  explicit FailureReason(std::string systemWords)
      : text(systemWords), reason{.detail = std::move(systemWords)} {}
  explicit FailureReason(fat::FatReason why) : text(fat::EnglishOf(why)), reason(std::move(why)) {}

  std::string text;  // empty while nothing failed
  fat::FatReason reason;
};

}  // namespace vellisk

#pragma once
// Building the procedures' texts.
#include <string>
#include <string_view>

namespace vellisk {

// The pattern with its "%s" replaced by the path, converted to UTF-8.
std::string WithPath(std::string_view pattern, const std::string& nativePath);

// "2" + "枚目のフロッピーをセットして下さい" and the like.
std::string Numbered(long long number, std::string_view text);

}  // namespace vellisk

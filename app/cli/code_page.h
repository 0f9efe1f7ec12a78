#pragma once
// Bytes written in a Windows code page, as UTF-8.
#include <optional>
#include <string>
#include <string_view>

namespace vellisk::cli {

// The code page Japanese Windows and DOS write names in.
inline constexpr char kDefaultCodePage[] = "CP932";

// Nothing when a byte does not convert (or iconv does not know the code page).
std::optional<std::string> Utf8FromCodePage(std::string_view bytes, const std::string& codePage);

}  // namespace vellisk::cli

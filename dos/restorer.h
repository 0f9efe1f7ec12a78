#pragma once
// VELLISK.COM, the restorer for DOS, as built with this program: `vellisk
// split --restorer` writes it on disk 1 beside the first piece.
#include <cstdint>
#include <span>

namespace vellisk {

inline constexpr char kRestorerName[] = "VELLISK.COM";

std::span<const std::uint8_t> RestorerBytes();

}  // namespace vellisk

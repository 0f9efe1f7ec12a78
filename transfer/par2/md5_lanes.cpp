#include "transfer/par2/md5_lanes.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <stdexcept>

#include "transfer/par2/md5.h"
#include "transfer/par2/md5_lane_steps.h"
#include "transfer/par2/md5_scalar_lane.h"

namespace vellisk::par2 {
namespace lanes {

// The lanes' units are built where CMake finds x86 (and the wide ones only
// beside SSE2, outside Windows); these say which.
#ifdef VELLISK_X86_LANES
void CompressSse2(std::uint32_t* const* states, const std::uint8_t* const* data,
                  std::size_t blocks);
#endif
#ifdef VELLISK_WIDE_LANES
void CompressAvx2(std::uint32_t* const* states, const std::uint8_t* const* data,
                  std::size_t blocks);
void CompressAvx512(std::uint32_t* const* states, const std::uint8_t* const* data,
                    std::size_t blocks);
#endif

}  // namespace lanes

namespace {

using ByteView = std::span<const std::uint8_t>;

std::vector<Md5Lanes> FindLanes() {
  std::vector<Md5Lanes> found = {Md5Lanes::Scalar};
#ifdef VELLISK_X86_LANES
  // The checks for AVX also ask the system whether it saves the registers.
  __builtin_cpu_init();
  if (__builtin_cpu_supports("sse2")) found.push_back(Md5Lanes::Sse2);
#endif
#ifdef VELLISK_WIDE_LANES
  if (__builtin_cpu_supports("avx2")) found.push_back(Md5Lanes::Avx2);
  if (__builtin_cpu_supports("avx512f")) found.push_back(Md5Lanes::Avx512);
#endif
  return found;
}

}  // namespace

const std::vector<Md5Lanes>& Md5LanesHere() {
  static const std::vector<Md5Lanes> here = FindLanes();
  return here;
}

Md5Lanes FastestMd5Lanes() {
  return Md5LanesHere().back();
}

void CompressLanes(Md5Lanes lanes, std::uint32_t* const* states, const std::uint8_t* const* data,
                   std::size_t blocks) {
  switch (lanes) {
#ifdef VELLISK_X86_LANES
    case Md5Lanes::Sse2:
      return lanes::CompressSse2(states, data, blocks);
#endif
#ifdef VELLISK_WIDE_LANES
    case Md5Lanes::Avx2:
      return lanes::CompressAvx2(states, data, blocks);
    case Md5Lanes::Avx512:
      return lanes::CompressAvx512(states, data, blocks);
#endif
    case Md5Lanes::Scalar:
      return lanes::Compress<lanes::Scalar>(states, data, blocks);
    default:
      throw std::invalid_argument("MD5 lanes this build lacks");
  }
}

// Each stream's unfinished block is filled on its own first; the whole
// blocks that follow go through the lanes, in groups as wide as the lanes,
// as many blocks at a time as every stream of the group has; what is left
// of a block waits in each stream as usual.
void Md5::UpdateSideBySide(std::span<Md5* const> streams, std::span<const ByteView> bytes,
                           Md5Lanes lanes) {
  if (streams.size() != bytes.size()) throw std::invalid_argument("a stream without bytes");
  std::vector<ByteView> left(bytes.begin(), bytes.end());
  std::vector<std::size_t> ready;
  for (std::size_t i = 0; i < streams.size(); ++i) {
    const std::size_t used = streams[i]->FLength % 64;
    if (used > 0) {
      const std::size_t take = std::min(left[i].size(), 64 - used);
      streams[i]->Update(left[i].first(take));
      left[i] = left[i].subspan(take);
    }
    if (left[i].size() >= 64) ready.push_back(i);
  }
  const auto width = static_cast<std::size_t>(lanes);
  while (!ready.empty()) {
    const std::size_t group = std::min(width, ready.size());
    std::size_t blocks = SIZE_MAX;
    for (std::size_t k = 0; k < group; ++k) blocks = std::min(blocks, left[ready[k]].size() / 64);
    // Lanes beyond the group hash the first stream's bytes into a state of
    // their own, which is dropped.
    std::vector<std::array<std::uint32_t, 4>> spare(width);
    std::vector<std::uint32_t*> states(width);
    std::vector<const std::uint8_t*> data(width, left[ready[0]].data());
    for (std::size_t k = 0; k < width; ++k) {
      states[k] = k < group ? streams[ready[k]]->FState.data() : spare[k].data();
      if (k < group) data[k] = left[ready[k]].data();
    }
    CompressLanes(lanes, states.data(), data.data(), blocks);
    for (std::size_t k = 0; k < group; ++k) {
      streams[ready[k]]->FLength += 64 * blocks;
      left[ready[k]] = left[ready[k]].subspan(64 * blocks);
    }
    std::erase_if(ready, [&](std::size_t i) { return left[i].size() < 64; });
  }
  for (std::size_t i = 0; i < streams.size(); ++i) streams[i]->Update(left[i]);
}

}  // namespace vellisk::par2

/*
 * Multiplies in GF(2^16) by adding logarithms modulo 65535, and adds by XOR. The logarithm tables
 * are built once, at first use, and shared by the functions here. A GfScaler draws on them in its
 * constructor only; after that its own two tables of 256 products turn each word into two lookups
 * and an XOR.
 */
#include "recovery/par2/gf16.h"

#include <bit>
#include <cstring>
#include <memory>
#include <vector>

#include "recovery/par2/xor_bytes.h"

namespace vellisk::par2 {
namespace {

constexpr std::uint32_t kPolynomial = 0x1100B;
constexpr std::uint32_t kOrder = 65535;  // of the multiplicative group

// Logarithms to the base 2, which generates the field, and back.
struct LogTables {
  // log[0] stays 0 but means nothing, as zero has no logarithm: callers must deal with zero before
  // looking it up.
  std::vector<GfWord> log = std::vector<GfWord>(65536, 0);
  std::vector<GfWord> antilog = std::vector<GfWord>(kOrder, 0);
  // The exponent of 2 of each input slice's constant.
  std::vector<GfWord> constantLogs;

  LogTables() {
    std::uint32_t x = 1;
    for (std::uint32_t i = 0; i < kOrder; ++i) {
      antilog[i] = static_cast<GfWord>(x);
      log[x] = static_cast<GfWord>(i);
      x <<= 1;
      // Brings the doubled value back to sixteen bits: 0x8000 doubles to 0x10000, which becomes
      // 0x100B.
      if (x & 0x10000) x ^= kPolynomial;
    }
    constantLogs.reserve(kInputConstants);
    // 65535 is 3 * 5 * 17 * 257, so the exponents kept (1, 2, 4, 7, 8 and so on) share no factor
    // with it, and there are 32768 of them.
    for (std::uint32_t n = 1; n < kOrder; ++n)
      if (n % 3 != 0 && n % 5 != 0 && n % 17 != 0 && n % 257 != 0)
        constantLogs.push_back(static_cast<GfWord>(n));
  }
};

const LogTables& Tables() {
  static const LogTables tables;
  return tables;
}

GfWord AntilogOf(std::uint64_t exponent) {
  return Tables().antilog[exponent % kOrder];
}

}  // namespace

GfWord GfMultiply(GfWord a, GfWord b) {
  if (a == 0 || b == 0) return 0;
  const LogTables& t = Tables();
  return AntilogOf(std::uint64_t{t.log[a]} + t.log[b]);
}

GfWord GfPower(GfWord base, std::uint64_t exponent) {
  if (exponent == 0) return 1;
  if (base == 0) return 0;
  // Powers repeat after 65535, and reducing the exponent first keeps the product within 64 bits.
  return AntilogOf(std::uint64_t{Tables().log[base]} * (exponent % kOrder));
}

GfWord GfInverse(GfWord a) {
  // For a = 1 the exponent is 65535, which AntilogOf reduces to 0, giving 1 again.
  return AntilogOf(kOrder - Tables().log[a]);
}

GfWord InputConstant(std::uint32_t index) {
  // An index of kInputConstants or more makes at() throw.
  return AntilogOf(Tables().constantLogs.at(index));
}

GfWord InputFactor(std::uint32_t index, std::uint32_t exponent) {
  return AntilogOf(std::uint64_t{Tables().constantLogs.at(index)} * (exponent % kOrder));
}

// Each table from the products of its eight single bits.
GfScaler::GfScaler(GfWord factor) : FFactor(factor) {
  FLow[0] = 0;
  FHigh[0] = 0;
  for (int bit = 0; bit < 8; ++bit) {
    const auto low = GfMultiply(factor, static_cast<GfWord>(1u << bit));
    const auto high = GfMultiply(factor, static_cast<GfWord>(1u << (bit + 8)));
    const unsigned first = 1u << bit;
    // Entries below `first` are complete by now, so each new one takes a single XOR: FLow[5] is
    // the product of 4 with FLow[1].
    for (unsigned rest = 0; rest < first; ++rest) {
      FLow[first | rest] = static_cast<GfWord>(low ^ FLow[rest]);
      FHigh[first | rest] = static_cast<GfWord>(high ^ FHigh[rest]);
    }
  }
}

void GfScaler::AddInto(std::span<std::uint8_t> slice, std::size_t offset,
                       std::span<const std::uint8_t> bytes) const {
  if (FFactor == 0 || bytes.empty()) return;
  if (FFactor == 1) {
    XorInto(slice.subspan(offset), bytes);
    return;
  }
  std::uint8_t* out = slice.data() + offset;
  const std::uint8_t* in = bytes.data();
  std::size_t left = bytes.size();
  const auto add = [](std::uint8_t* word, GfWord product) {
    word[0] ^= static_cast<std::uint8_t>(product);
    word[1] ^= static_cast<std::uint8_t>(product >> 8);
  };
  // The first byte is the high half of a word that begins one byte earlier in the slice; after it,
  // out stands at a word's start.
  if (offset % 2 == 1) {
    add(out - 1, FHigh[*in]);
    ++out, ++in, --left;
  }
  if constexpr (std::endian::native == std::endian::little) {
    // Four words a step, loaded and stored whole.
    for (; left >= 8; out += 8, in += 8, left -= 8) {
      std::uint64_t words, sum;
      std::memcpy(&words, in, 8);
      std::memcpy(&sum, out, 8);
      for (int k = 0; k < 4; ++k) {
        const auto word = static_cast<unsigned>(words >> (16 * k));
        const GfWord product = FLow[word & 0xff] ^ FHigh[(word >> 8) & 0xff];
        sum ^= std::uint64_t{product} << (16 * k);
      }
      std::memcpy(out, &sum, 8);
    }
  }
  for (; left >= 2; out += 2, in += 2, left -= 2)
    add(out, static_cast<GfWord>(FLow[in[0]] ^ FHigh[in[1]]));
  // A lone low byte still has a product of two bytes, so the slice's next byte changes too.
  if (left == 1) add(out, FLow[*in]);
}

}  // namespace vellisk::par2

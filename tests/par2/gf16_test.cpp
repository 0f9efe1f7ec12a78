// GF(2^16) held to the slow bit-by-bit arithmetic of PAR2's definition.
#include "recovery/par2/gf16.h"

#include <gtest/gtest.h>

#include <random>

#include "tests/par2/support/slow_gf16.h"

namespace vellisk::test {
namespace {

using par2::GfWord;

TEST(Gf16, ProductsAreThoseOfThePolynomialField) {
  // The edges include the reduction step: 0x8000 times 2 carries out of bit 15 and comes back as
  // 0x100B, the low part of the field's polynomial 0x1100B.
  const GfWord kEdges[] = {0, 1, 2, 3, 0x8000, 0x8001, 0x100B, 0xfffe, 0xffff};
  for (GfWord a : kEdges)
    for (GfWord b : kEdges) EXPECT_EQ(par2::GfMultiply(a, b), SlowMultiply(a, b)) << a << " " << b;
  std::mt19937 random(5);
  // A fixed seed repeats the same pairs on each run, and ASSERT stops at the first mismatch
  // instead of reporting thousands.
  for (int i = 0; i < 20000; ++i) {
    const auto a = static_cast<GfWord>(random()), b = static_cast<GfWord>(random());
    ASSERT_EQ(par2::GfMultiply(a, b), SlowMultiply(a, b)) << a << " " << b;
  }
}

TEST(Gf16, PowersAndInverses) {
  // Powers of a nonzero element repeat every 65535, so 0xffff^65535 is 1, 0x1234^65536 is 0x1234
  // and 7^131071 is 7.
  const struct {
    GfWord base;
    std::uint64_t exponent;
  } kCases[] = {{2, 0},  {0, 0},    {0, 5},          {2, 1},          {2, 16},
                {2, 17}, {3, 1000}, {0xffff, 65535}, {0x1234, 65536}, {7, 131071}};
  for (const auto& c : kCases)
    EXPECT_EQ(par2::GfPower(c.base, c.exponent), SlowPower(c.base, c.exponent))
        << c.base << "^" << c.exponent;
  // Zero has no inverse, so the loop starts at 1. The counter is wider than a GfWord, which would
  // wrap to 0 after 0xffff and never end the loop.
  for (std::uint32_t a = 1; a <= 0xffff; ++a)
    ASSERT_EQ(SlowMultiply(static_cast<GfWord>(a), par2::GfInverse(static_cast<GfWord>(a))), 1)
        << a;
}

// 2 to the powers not divisible by 3, 5, 17 or 257, from 2^1 to 2^65534.
TEST(Gf16, InputConstantsAreThePowersOfTwoPar2Names) {
  const std::uint32_t kIndices[] = {0, 1, 2, 3, 8, 9, 100, 4095, 32767};
  for (std::uint32_t index : kIndices) {
    // Indices 0, 1, 2 and 3 give the logs 1, 2, 4 and 7, as 3, 5 and 6 are skipped.
    const std::uint32_t n = SlowConstantLog(index);
    EXPECT_EQ(par2::InputConstant(index), SlowPower(2, n)) << index;
    // The last two exponents pass the field's period: 65535 acts as 0 and 70000 as 4465.
    for (std::uint32_t exponent : {0u, 1u, 2u, 99u, 65535u, 70000u})
      EXPECT_EQ(par2::InputFactor(index, exponent), SlowPower(SlowPower(2, n), exponent % 65535))
          << index << "^" << exponent;
  }
  EXPECT_EQ(SlowConstantLog(par2::kInputConstants - 1), 65534u);
  EXPECT_THROW(par2::InputConstant(par2::kInputConstants), std::out_of_range);
}

// Runs of bytes starting anywhere in a slice, odd places too (the high byte
// of a word), as a piece's bytes come in blocks of any length.
TEST(Gf16, ScaledRunsAddIntoTheirWordsWhereverTheyStart) {
  const GfWord kFactors[] = {0, 1, 2, 0x8000, 0xffff, 0x4d2b};
  const std::size_t kOffsets[] = {0, 1, 2, 3, 7, 8};
  const std::size_t kLengths[] = {0, 1, 2, 3, 8, 9, 17, 40};
  std::mt19937 random(9);
  for (GfWord factor : kFactors) {
    for (std::size_t offset : kOffsets) {
      for (std::size_t length : kLengths) {
        SCOPED_TRACE(testing::Message() << factor << " at " << offset << " for " << length);
        // The furthest run, 40 bytes from offset 8, ends at 48, inside the slice.
        std::vector<std::uint8_t> slice(64), bytes(length);
        for (auto& byte : slice) byte = static_cast<std::uint8_t>(random());
        for (auto& byte : bytes) byte = static_cast<std::uint8_t>(random());
        // The slow reference takes a whole slice, so the run is set among zeros, which add nothing
        // to the words it does not touch.
        std::vector<std::uint8_t> placed(slice.size(), 0);
        std::copy(bytes.begin(), bytes.end(), placed.begin() + static_cast<std::ptrdiff_t>(offset));
        std::vector<std::uint8_t> expected = slice;
        SlowAddScaled(expected, placed, factor);
        par2::GfScaler(factor).AddInto(slice, offset, bytes);
        // The whole slice is compared because a run of one byte can change both bytes of its word,
        // while words outside the run must keep their old contents.
        EXPECT_EQ(slice, expected);
      }
    }
  }
}

}  // namespace
}  // namespace vellisk::test

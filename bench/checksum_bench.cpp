// The speed of each of PAR2's checksums: MD5, CRC-32 by tables, the XOR into
// the recovery slice of exponent 0 and the GF(2^16) product added into each
// further one; in memory, so that no disk shows. Prints the
// median of several runs of each, in seconds of the thread's processor time
// (which other programs on a busy machine do not stretch) and GB/s.
//
// usage: vellisk_checksum_bench [--runs N] [--mib SIZE]
#include <time.h>

#include <cstdio>
#include <vector>

#include "bench/bench_support.h"
#include "recovery/par2/crc32.h"
#include "recovery/par2/gf16.h"
#include "recovery/par2/md5.h"
#include "recovery/par2/packet.h"
#include "recovery/par2/xor_bytes.h"

namespace {

using namespace vellisk::bench;
namespace par2 = vellisk::par2;

constexpr std::size_t kStreams = 16;
constexpr std::size_t kChunk = 64 * 1024;

double ThreadSeconds() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

template <typename Work>
void Report(const char* what, const Options& options, Work work) {
  std::vector<double> times;
  for (int run = 0; run < options.runs; ++run) {
    const double start = ThreadSeconds();
    work();
    times.push_back(ThreadSeconds() - start);
  }
  const double median = Median(times);
  std::printf("%-22s %.3f s, %.2f GB/s\n", what, median,
              static_cast<double>(options.mib) * 1048576 / median / 1e9);
}

}  // namespace

int main(int argc, char** argv) {
  gProgram = "vellisk_checksum_bench";
  const Options options = ParseOptions(argc, argv, {5, 512, "", ""});
  std::vector<std::uint8_t> chunks(kStreams * kChunk);
  for (std::size_t i = 0; i < chunks.size(); ++i)
    chunks[i] = static_cast<std::uint8_t>(i * 7919 >> 3);
  const std::size_t rounds = static_cast<std::size_t>(options.mib) * 1048576 / chunks.size();
  std::printf("%lld MiB from a buffer of %zu chunks of %zu KiB, median of %d runs\n", options.mib,
              kStreams, kChunk / 1024, options.runs);

  Report("MD5", options, [&] {
    par2::Md5 md5;
    for (std::size_t r = 0; r < rounds; ++r) md5.Update(chunks);
  });
  Report("CRC-32, tables", options, [&] {
    par2::Crc32 crc;
    for (std::size_t r = 0; r < rounds; ++r) crc.Update(chunks);
  });
  Report("XOR into a slice", options, [&] {
    std::vector<std::uint8_t> sum(kChunk);
    for (std::size_t r = 0; r < rounds; ++r)
      for (std::size_t k = 0; k < kStreams; ++k)
        par2::XorInto(sum, par2::ByteView(chunks).subspan(k * kChunk, kChunk));
  });
  // A new factor for each chunk, as each piece has its own: the tables are
  // made again each time, as the writer makes them.
  Report("GF(2^16) into a slice", options, [&] {
    std::vector<std::uint8_t> sum(kChunk);
    for (std::size_t r = 0; r < rounds; ++r)
      for (std::size_t k = 0; k < kStreams; ++k)
        par2::GfScaler(par2::InputFactor(static_cast<std::uint32_t>(k), 2))
            .AddInto(sum, 0, par2::ByteView(chunks).subspan(k * kChunk, kChunk));
  });
  return 0;
}

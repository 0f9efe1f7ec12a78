// The fuzzer's check, on a fixed series of mutations of a real index and
// two recovery files: bytes changed anywhere, packet lengths replaced, cuts; in
// half the rounds the changed packet's MD5 is made right again, so that the
// change reaches the checks behind it.
#include <gtest/gtest.h>

#include <random>

#include "tests/par2/fuzz_one_set.h"
#include "tests/par2/support/par2_fixture.h"

namespace vellisk::test {
namespace {

TEST(Par2Mutations, MutatedFilesAreReadOrRefusedNeverMisread) {
  const Par2Files par2 = WritePar2(MakePieces("m", 3 * 500 + 17, 500, 13), 1000, 2);
  Bytes base = par2.index;
  for (const Bytes& recovery : par2.recoveries)
    base.insert(base.end(), recovery.begin(), recovery.end());
  const std::vector<std::size_t> packets = PacketOffsets(base);
  std::mt19937 random(17);
  for (int round = 0; round < 4000; ++round) {
    Bytes file = base;
    const std::size_t packet = packets[random() % packets.size()];
    const int changes = 1 + static_cast<int>(random() % 4);
    for (int i = 0; i < changes; ++i) {
      const std::size_t span = std::min<std::size_t>(file.size() - packet, 200);
      file[packet + random() % span] = static_cast<std::uint8_t>(random());
    }
    if (round % 7 == 0)
      for (int i = 0; i < 8; ++i) file[packet + 8 + i] = static_cast<std::uint8_t>(random());
    if (round % 2 == 0) ResealPacketAt(file, packet);
    if (round % 11 == 0) file.resize(random() % file.size());
    FuzzOneSet(file.data(), file.size());
  }
}

}  // namespace
}  // namespace vellisk::test

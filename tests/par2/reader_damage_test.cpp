// Damaged PAR2 files: every packet is checked, what fails is passed over and
// reported, and a set that cannot be made whole again is refused with a
// reason, never read wrong.
#include <gtest/gtest.h>

#include <functional>
#include <optional>

#include "tests/par2/support/par2_fixture.h"

namespace vellisk::test {
namespace {

using par2::FaultKind;
using par2::PacketType;
using par2::SetProblem;

// Walks the packets by their stated lengths, so it has to be called before any damage is done. It
// throws when the type is absent, since any other offset would have the test change the wrong
// packet.
std::size_t FirstOf(const Bytes& file, PacketType type) {
  for (std::size_t offset : PacketOffsets(file))
    if (TypeAt(file, offset) == type) return offset;
  throw std::runtime_error("no such packet");
}

// Low byte first, as PAR2 stores its integers: 94 in 8 bytes becomes 5E and seven zeros. It
// overwrites in place and does not grow the file, so offset + width must lie within it.
void PutLe(Bytes& file, std::size_t offset, std::uint64_t value, int width) {
  for (int i = 0; i < width; ++i) file[offset + i] = static_cast<std::uint8_t>(value >> (8 * i));
}

class ReaderDamage : public ::testing::Test {
 protected:
  // Four pieces: disk.000 of 1024 + 2048 = 3072 bytes, two of 2048 and a last one of 9. FPar2 is
  // initialised from FPieces, so FPieces must stay declared first.
  const std::vector<PieceBytes> FPieces = MakePieces("disk", 3 * 2048 + 9, 2048, 9);
  const Par2Files FPar2 = WritePar2(FPieces);
};

TEST_F(ReaderDamage, AnIndexThatCannotDescribeTheSetIsRefusedWithTheReason) {
  // Body offsets are past the 64-byte header.
  const struct {
    const char* what;
    PacketType packet;
    std::function<void(Bytes&, std::size_t)> change;
    // Without it a change to the body would end as BadChecksum before its values are looked at.
    // The rows that change the length are not resealed and still expect BadLength, so the length
    // has to be judged before the checksum.
    bool reseal;                     // the MD5 made right again, so that only the change is wrong
    std::optional<FaultKind> fault;  // none: every packet is sound, the set is not
    SetProblem problem;
    const char* concerning;  // the start of the file's name the problem is about
  } kCases[] = {
      {"a byte of the main packet changed", PacketType::Main,
       [](Bytes& f, std::size_t at) { f[at + 70] ^= 1; }, false, FaultKind::BadChecksum,
       SetProblem::NoMainPacket, ""},
      {"a byte of a file description changed", PacketType::FileDescription,
       [](Bytes& f, std::size_t at) { f[at + 100] ^= 1; }, false, FaultKind::BadChecksum,
       SetProblem::NoDescription, ""},
      {"a byte of the slice checksums changed", PacketType::SliceChecksums,
       [](Bytes& f, std::size_t at) { f[at + 90] ^= 1; }, false, FaultKind::BadChecksum,
       SetProblem::NoSliceChecksums, "disk.00"},
      {"a packet length of 2^63", PacketType::Main,
       [](Bytes& f, std::size_t at) { PutLe(f, at + 8, 1ull << 63, 8); }, false,
       FaultKind::BadLength, SetProblem::NoMainPacket, ""},
      {"a packet length of no multiple of 4", PacketType::Main,
       [](Bytes& f, std::size_t at) { PutLe(f, at + 8, 94, 8); }, false, FaultKind::BadLength,
       SetProblem::NoMainPacket, ""},
      {"a packet length shorter than its header", PacketType::Main,
       [](Bytes& f, std::size_t at) { PutLe(f, at + 8, 16, 8); }, false, FaultKind::BadLength,
       SetProblem::NoMainPacket, ""},
      {"a main packet counting four billion files", PacketType::Main,
       [](Bytes& f, std::size_t at) { PutLe(f, at + 72, 0xffffffff, 4); }, true,
       FaultKind::Malformed, SetProblem::NoMainPacket, ""},
      {"a slice size of a terabyte", PacketType::Main,
       [](Bytes& f, std::size_t at) { PutLe(f, at + 64, 1ull << 40, 8); }, true,
       FaultKind::OverLimit, SetProblem::NoMainPacket, ""},
      {"a slice size of no multiple of 4", PacketType::Main,
       [](Bytes& f, std::size_t at) { PutLe(f, at + 64, 3070, 8); }, true, FaultKind::Malformed,
       SetProblem::NoMainPacket, ""},
      {"a file length its slice checksums do not cover", PacketType::FileDescription,
       [](Bytes& f, std::size_t at) { PutLe(f, at + 64 + 48, 1ull << 40, 8); }, true, std::nullopt,
       SetProblem::WrongSliceCount, "disk.00"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    Bytes index = FPar2.index;
    const std::size_t at = FirstOf(index, c.packet);
    c.change(index, at);
    if (c.reseal) ResealPacketAt(index, at);
    par2::SetReader reader;
    const par2::AssembledSet read = ReadSet({&index}, &reader);
    EXPECT_FALSE(read.set);
    EXPECT_EQ(read.problem, c.problem);
    // Only the given start is compared: "disk.00" accepts whichever piece the changed packet
    // belongs to, as PAR2 orders files by ID and not by name.
    EXPECT_EQ(read.concerning.substr(0, std::string_view(c.concerning).size()), c.concerning)
        << read.concerning;
    // Stops on a mismatch, because front() below needs a fault to exist. The offset expected there
    // is the packet's start, not the changed byte.
    ASSERT_EQ(reader.Faults().empty(), !c.fault);
    if (c.fault) {
      EXPECT_EQ(reader.Faults().front().kind, *c.fault);
      EXPECT_EQ(reader.Faults().front().offset, at);
    }
  }
}

// PAR2 repeats its description packets so that one damaged copy costs
// nothing: the recovery file's copies stand in for the index's.
TEST_F(ReaderDamage, ADamagedIndexIsSurvivedWithTheRecoveryFile) {
  Bytes index = FPar2.index;
  // Byte 70 lies in the body, so the MD5 fails while the stated length stays right, and
  // PacketOffsets can still walk the damaged index for the count below.
  for (std::size_t offset : PacketOffsets(index)) index[offset + 70] ^= 0x10;
  par2::SetReader reader;
  const par2::AssembledSet read = ReadSet({&index, &FPar2.recovery}, &reader);
  ASSERT_TRUE(read.set) << static_cast<int>(read.problem);
  EXPECT_EQ(read.set->files.size(), FPieces.size());
  EXPECT_TRUE(read.set->recovery.contains(0));
  EXPECT_EQ(reader.FaultCount(), PacketOffsets(index).size());
}

TEST_F(ReaderDamage, BytesBetweenPacketsAndACutAreReportedAndPassedOver) {
  // These bytes hold no packet start, and the whole run is expected as one fault at offset 0.
  Bytes index(37, 'x');
  index.insert(index.end(), FPar2.index.begin(), FPar2.index.end());
  const std::size_t cut = index.size();
  // 100 bytes are the full 64-byte header and 36 of the body, so the stated length can be read but
  // runs past the end of the file.
  index.insert(index.end(), FPar2.recovery.begin(), FPar2.recovery.begin() + 100);
  par2::SetReader reader;
  const par2::AssembledSet read = ReadSet({&index}, &reader);
  ASSERT_TRUE(read.set) << static_cast<int>(read.problem);
  ASSERT_EQ(reader.FaultCount(), 2u);
  EXPECT_EQ(reader.Faults()[0].kind, FaultKind::UnknownBytes);
  EXPECT_EQ(reader.Faults()[0].offset, 0u);
  EXPECT_EQ(reader.Faults()[1].kind, FaultKind::BadLength);
  EXPECT_EQ(reader.Faults()[1].offset, cut);
}

// A recovery slice whose length is not the set's slice size cannot be used.
TEST_F(ReaderDamage, ARecoverySliceOfTheWrongSizeIsNotKept) {
  Bytes recovery = FPar2.recovery;
  const std::size_t at = FirstOf(recovery, PacketType::RecoverySlice);
  // Works because the recovery slice is the last packet in the file. Taking 4 bytes keeps the
  // length a multiple of 4, so the packet itself stays sound.
  recovery.resize(recovery.size() - 4);
  PutLe(recovery, at + 8, recovery.size() - at, 8);
  // Resealing reads the length to know how far to hash, so the new length has to be written first.
  ResealPacketAt(recovery, at);
  const par2::AssembledSet read = ReadSet({&recovery});
  ASSERT_TRUE(read.set) << static_cast<int>(read.problem);
  EXPECT_TRUE(read.set->recovery.empty());
}

// Delivers at most one buffer of the given bytes, then fails with -1 on every later read. The
// bytes are held by reference and must outlive the input.
class FailingInput : public par2::ByteInput {
 public:
  explicit FailingInput(const Bytes& first) : FFirst(first) {}
  std::int64_t Read(std::span<std::uint8_t> buffer) override {
    if (FDone) return -1;
    FDone = true;
    return par2::MemoryInput(FFirst).Read(buffer);
  }

 private:
  const Bytes& FFirst;
  bool FDone = false;
};

TEST_F(ReaderDamage, AReadErrorAndAnOversizedFileAreReported) {
  par2::SetReader failing;
  FailingInput input(FPar2.index);
  failing.Read(input, "disk.par2");
  ASSERT_EQ(failing.FaultCount(), 1u);
  EXPECT_EQ(failing.Faults()[0].kind, FaultKind::ReadFailed);
  EXPECT_EQ(failing.Faults()[0].file, "disk.par2");
  // The offset is the count of bytes received before the failure; this holds only if the whole
  // index fitted into the first read.
  EXPECT_EQ(failing.Faults()[0].offset, FPar2.index.size());
  // What was read before the error still counts.
  EXPECT_TRUE(failing.Assemble().set);

  par2::ReadLimits small;
  // One byte under the file's size, so the smallest excess is enough to refuse it.
  small.maxFileBytes = FPar2.recovery.size() - 1;
  par2::SetReader limited(small);
  par2::MemoryInput big(FPar2.recovery);
  limited.Read(big, "disk.vol0+1.par2");
  ASSERT_EQ(limited.FaultCount(), 1u);
  EXPECT_EQ(limited.Faults()[0].kind, FaultKind::FileTooLarge);
  EXPECT_FALSE(limited.Assemble().set);

  // Bytes handed over whole are held to the same limit: a file cut at it
  // would only show as a damaged last packet.
  par2::SetReader parsed(small);
  parsed.Parse(FPar2.recovery, "disk.vol0+1.par2");
  ASSERT_EQ(parsed.FaultCount(), 1u);
  EXPECT_EQ(parsed.Faults()[0].kind, FaultKind::FileTooLarge);
  EXPECT_FALSE(parsed.Assemble().set);
}

TEST_F(ReaderDamage, PacketsOfTwoSetsAreRefused) {
  // A single piece of 1024 + 100 bytes, disk.000, a name the first set uses too. What differs is
  // the set ID, which PAR2 derives from the main packet's body.
  const std::vector<PieceBytes> other = MakePieces("disk", 100, 2048, 10);
  const Par2Files otherPar2 = WritePar2(other);
  const par2::AssembledSet read = ReadSet({&FPar2.index, &otherPar2.index});
  EXPECT_FALSE(read.set);
  EXPECT_EQ(read.problem, SetProblem::SeveralSets);
}

}  // namespace
}  // namespace vellisk::test

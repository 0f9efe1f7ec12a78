#pragma once
// Reads PAR2 files (an index, recovery files) into a recovery set. Every
// packet's MD5 is checked; damaged packets are passed over, as PAR2 intends,
// and reported, and a good copy of the same packet in another file serves
// instead. Lengths and counts are held to limits, so that a damaged or
// hostile file costs no more memory than its own size.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "recovery/par2/recovery_set.h"
#include "recovery/par2/streams.h"

namespace vellisk::par2 {

struct ReadLimits {
  std::uint64_t maxFileBytes = 80ull << 20;
  std::uint64_t maxSliceBytes = 64ull << 20;
  std::uint32_t maxFiles = 32768;
  std::uint32_t maxSlices = 32768;  // what PAR2's 16-bit constants allow
  std::uint32_t maxNameBytes = 4096;
  // Recovery slices of exponents below this keep their data.
  std::uint32_t exponentsKept = 65535;
  std::size_t faultsKept = 16;
};

enum class FaultKind {
  UnknownBytes,  // bytes that are no packet
  BadLength,     // a length below the header's, not a multiple of 4, or past the end
  BadChecksum,   // the packet's MD5 does not match
  Malformed,     // a body that does not fit its type
  OverLimit,     // a length or count beyond the limits
  FileTooLarge,  // a whole file beyond maxFileBytes
  ReadFailed,    // the file could not be read to its end
};

struct Fault {
  std::string file;
  std::uint64_t offset = 0;
  FaultKind kind = FaultKind::UnknownBytes;
};

enum class SetProblem {
  None,
  NoMainPacket,
  SeveralSets,
  NoDescription,     // a file of the set has no (good) file description packet
  NoSliceChecksums,  // a file of the set has no (good) slice checksum packet
  WrongSliceCount,   // its slice checksums do not cover its length
  TooManySlices,
};

struct AssembledSet {
  std::optional<RecoverySet> set;
  SetProblem problem = SetProblem::None;
  // The file the problem is about: a piece's name, or the id of a file whose
  // description is missing.
  std::string concerning;
};

class SetReader {
 public:
  explicit SetReader(ReadLimits limits = {}) : FLimits(limits) {}

  void Read(ByteInput& input, std::string_view fileName);
  void Parse(ByteView bytes, std::string_view fileName);

  // The faults found so far (the first few of them) and how many there were.
  const std::vector<Fault>& Faults() const { return FFaults; }
  std::uint64_t FaultCount() const { return FFaultCount; }

  // Hands over the recovery slices read, so that they are held only once.
  AssembledSet Assemble();

 private:
  struct MainInfo {
    std::uint64_t sliceBytes = 0;
    std::vector<Id> files;
  };
  struct Parts {
    std::optional<MainInfo> main;
    std::map<Id, FileEntry> descriptions;
    std::map<Id, std::vector<SliceCheck>> checksums;
    std::map<std::uint32_t, Bytes> recovery;
    std::string creator;
  };
  struct Packet {
    Id setId;
    ByteView type;
    ByteView body;
  };

  std::optional<std::size_t> ParsePacketAt(ByteView bytes, std::size_t at,
                                           std::string_view fileName);
  std::optional<FaultKind> Take(const Packet& packet);
  std::optional<FaultKind> TakeMain(Parts& parts, ByteView body) const;
  std::optional<FaultKind> TakeDescription(Parts& parts, ByteView body) const;
  std::optional<FaultKind> TakeChecksums(Parts& parts, ByteView body) const;
  std::optional<FaultKind> TakeRecovery(Parts& parts, ByteView body) const;
  void Report(std::string_view fileName, std::uint64_t offset, FaultKind kind);
  AssembledSet AssembleParts(const Id& setId, Parts& parts) const;

  ReadLimits FLimits;
  std::map<Id, Parts> FSets;
  std::vector<Fault> FFaults;
  std::uint64_t FFaultCount = 0;
};

}  // namespace vellisk::par2

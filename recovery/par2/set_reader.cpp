/*
 * Gathers packets from any number of PAR2 files and joins them into one recovery set. Read loads a
 * file and hands it to Parse, which walks it packet by packet; ParsePacketAt checks length and
 * MD5, and Take files the body under its set id in FSets. Packets may come in any order, so checks
 * that need several of them wait for Assemble, which is called after the last file. Where a packet
 * turns up twice, the first good one is kept.
 */
#include "recovery/par2/set_reader.h"

#include <algorithm>
#include <cstring>
#include <set>

namespace vellisk::par2 {
namespace {

// The fixed parts of the bodies: slice size 8 and file count 4; then three 16-byte hashes and a
// length of 8; then an MD5 of 16 and a CRC of 4.
constexpr std::size_t kMainFixedBytes = 12;
constexpr std::size_t kDescriptionFixedBytes = 56;
constexpr std::size_t kChecksumPairBytes = 20;

// The caller must have made sure that 16 bytes are there at `offset`.
Id IdAt(ByteView bytes, std::size_t offset) {
  Id id;
  std::memcpy(id.data(), bytes.data() + offset, id.size());
  return id;
}

std::string Hex(const Id& id) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string text;
  for (std::uint8_t byte : id) {
    text += kDigits[byte >> 4];
    text += kDigits[byte & 15];
  }
  return text;
}

bool MagicAt(ByteView bytes, std::size_t at) {
  // `at` must not lie past the end, or the unsigned difference would wrap.
  return bytes.size() - at >= kPacketMagic.size() &&
         std::equal(kPacketMagic.begin(), kPacketMagic.end(), bytes.begin() + at);
}

// Trailing zeros pad a name to a multiple of four; they are not part of it.
std::string NameOf(ByteView bytes) {
  std::size_t length = bytes.size();
  while (length > 0 && bytes[length - 1] == 0) --length;
  return std::string(reinterpret_cast<const char*>(bytes.data()), length);
}

// Rounds up without adding to `length`, which could overflow: 10 bytes in slices of 4 make 2 + 1 =
// 3, and an empty file makes none. `sliceBytes` is not zero here, as TakeMain refuses that.
std::uint64_t SlicesFor(std::uint64_t length, std::uint64_t sliceBytes) {
  return length / sliceBytes + (length % sliceBytes != 0);
}

}  // namespace

void SetReader::Read(ByteInput& input, std::string_view fileName) {
  Bytes bytes;
  Bytes buffer(65536);
  for (;;) {
    const std::int64_t count = input.Read(buffer);
    // After a failed read the bytes that did arrive are still parsed, so whole packets before the
    // failure count.
    if (count < 0) Report(fileName, bytes.size(), FaultKind::ReadFailed);
    if (count <= 0) break;
    // Checked before the bytes are added, so the buffer never holds more than the limit. Nothing
    // of a file that is too large is parsed.
    if (bytes.size() + static_cast<std::uint64_t>(count) > FLimits.maxFileBytes) {
      Report(fileName, bytes.size(), FaultKind::FileTooLarge);
      return;
    }
    bytes.insert(bytes.end(), buffer.begin(), buffer.begin() + count);
  }
  Parse(bytes, fileName);
}

void SetReader::Parse(ByteView bytes, std::string_view fileName) {
  // Checked again for callers that come here without Read.
  if (bytes.size() > FLimits.maxFileBytes) {
    Report(fileName, FLimits.maxFileBytes, FaultKind::FileTooLarge);
    return;
  }
  // Gives the size of `bytes` when no further magic is found, which ends the loop below.
  const auto nextMagic = [&](std::size_t from) {
    return static_cast<std::size_t>(
        std::search(bytes.begin() + from, bytes.end(), kPacketMagic.begin(), kPacketMagic.end()) -
        bytes.begin());
  };
  std::size_t at = 0;
  while (at < bytes.size()) {
    if (!MagicAt(bytes, at)) {
      // One report covers a whole run: ten stray bytes before a packet give one fault at the first
      // of them, and the search goes on to the tenth byte after it.
      Report(fileName, at, FaultKind::UnknownBytes);
      at = nextMagic(at + 1);
    } else if (const std::optional<std::size_t> end = ParsePacketAt(bytes, at, fileName)) {
      at = *end;
    } else {
      // The length of a bad packet cannot be trusted: the next one may start
      // anywhere after its magic. Its own bytes were reported with it.
      at = nextMagic(at + kPacketMagic.size());
    }
  }
}

// The end of the packet at `at`, or nothing when it is no good packet.
std::optional<std::size_t> SetReader::ParsePacketAt(ByteView bytes, std::size_t at,
                                                    std::string_view fileName) {
  const ByteView rest = bytes.subspan(at);
  // The header holds the length at 8, the MD5 at 16, the set id at 32 and the type at 48. A rest
  // too short for a header gets length 0 and so fails the next test.
  const std::uint64_t length = rest.size() < kPacketHeaderBytes ? 0 : ReadLe(rest, 8, 8);
  if (length < kPacketHeaderBytes || length % 4 != 0 || length > rest.size()) {
    Report(fileName, at, FaultKind::BadLength);
    return std::nullopt;
  }
  const ByteView packet = rest.first(static_cast<std::size_t>(length));
  // The MD5 covers everything from the set id on. The length decides how many bytes are hashed, so
  // a match bears out the length as well.
  if (Md5Of(packet.subspan(32)) != IdAt(packet, 16)) {
    Report(fileName, at, FaultKind::BadChecksum);
    return std::nullopt;
  }
  const std::optional<FaultKind> fault =
      Take({IdAt(packet, 32), packet.subspan(48, 16), packet.subspan(kPacketHeaderBytes)});
  // A body that Take refuses is reported, yet the walk goes on at the packet's end, because its
  // checksum was right.
  if (fault) Report(fileName, at, *fault);
  return at + packet.size();
}

std::optional<FaultKind> SetReader::Take(const Packet& packet) {
  const PacketType type = TypeOfTag(packet.type);
  // Leaves before FSets is touched, so a packet of an unknown type makes no entry and is no fault.
  if (type == PacketType::Other) return std::nullopt;
  Parts& parts = FSets[packet.setId];
  switch (type) {
    case PacketType::Main:
      return TakeMain(parts, packet.body);
    case PacketType::FileDescription:
      return TakeDescription(parts, packet.body);
    case PacketType::SliceChecksums:
      return TakeChecksums(parts, packet.body);
    case PacketType::RecoverySlice:
      return TakeRecovery(parts, packet.body);
    default:
      // The creator packet is the one type left here. A later one counts only while the text is
      // still empty.
      if (parts.creator.empty()) parts.creator = NameOf(packet.body);
      return std::nullopt;
  }
}

std::optional<FaultKind> SetReader::TakeMain(Parts& parts, ByteView body) const {
  if (body.size() < kMainFixedBytes || (body.size() - kMainFixedBytes) % 16 != 0)
    return FaultKind::Malformed;
  MainInfo main{ReadLe(body, 0, 8), {}};
  const std::uint64_t count = ReadLe(body, 8, 4);
  // The body may list more ids than `count`, and those beyond it are left out: a body of 60 bytes
  // has room for (60 - 12) / 16 = 3, so a count of 2 takes the first two and a count of 4 is
  // malformed.
  if (count > (body.size() - kMainFixedBytes) / 16) return FaultKind::Malformed;
  if (main.sliceBytes == 0 || main.sliceBytes % 4 != 0) return FaultKind::Malformed;
  if (main.sliceBytes > FLimits.maxSliceBytes || count > FLimits.maxFiles)
    return FaultKind::OverLimit;
  for (std::uint64_t i = 0; i < count; ++i)
    main.files.push_back(IdAt(body, kMainFixedBytes + 16 * static_cast<std::size_t>(i)));
  if (!parts.main) parts.main = std::move(main);
  return std::nullopt;
}

std::optional<FaultKind> SetReader::TakeDescription(Parts& parts, ByteView body) const {
  if (body.size() < kDescriptionFixedBytes) return FaultKind::Malformed;
  if (body.size() - kDescriptionFixedBytes > FLimits.maxNameBytes) return FaultKind::OverLimit;
  FileEntry file;
  file.id = IdAt(body, 0);
  file.digests.md5 = IdAt(body, 16);
  file.digests.md5First16k = IdAt(body, 32);
  file.digests.length = ReadLe(body, 48, 8);
  file.name = NameOf(body.subspan(kDescriptionFixedBytes));
  // The slice checksums come in packets of their own and are still empty here; AssembleParts fills
  // them in.
  parts.descriptions.try_emplace(file.id, std::move(file));
  return std::nullopt;
}

std::optional<FaultKind> SetReader::TakeChecksums(Parts& parts, ByteView body) const {
  if (body.size() < 16 || (body.size() - 16) % kChecksumPairBytes != 0) return FaultKind::Malformed;
  // A body of 56 bytes holds (56 - 16) / 20 = 2 pairs. No pairs at all is valid, and is what an
  // empty file has.
  const std::size_t count = (body.size() - 16) / kChecksumPairBytes;
  if (count > FLimits.maxSlices) return FaultKind::OverLimit;
  std::vector<SliceCheck> slices(count);
  for (std::size_t i = 0; i < count; ++i) {
    const std::size_t offset = 16 + i * kChecksumPairBytes;
    slices[i] = {IdAt(body, offset), static_cast<std::uint32_t>(ReadLe(body, offset + 16, 4))};
  }
  parts.checksums.try_emplace(IdAt(body, 0), std::move(slices));
  return std::nullopt;
}

std::optional<FaultKind> SetReader::TakeRecovery(Parts& parts, ByteView body) const {
  if (body.size() < 4) return FaultKind::Malformed;
  // Only the limit can be checked here, as the main packet with the real slice size may not have
  // been read yet. AssembleParts drops slices of another size.
  if (body.size() - 4 > FLimits.maxSliceBytes) return FaultKind::OverLimit;
  const auto exponent = static_cast<std::uint32_t>(ReadLe(body, 0, 4));
  // Looked up first so that a duplicate is not copied. An exponent beyond those kept is dropped
  // without a fault.
  if (exponent < FLimits.exponentsKept && !parts.recovery.contains(exponent))
    parts.recovery.emplace(exponent, Bytes(body.begin() + 4, body.end()));
  return std::nullopt;
}

void SetReader::Report(std::string_view fileName, std::uint64_t offset, FaultKind kind) {
  // Counts every fault, even when the list is full and the fault itself is not kept.
  ++FFaultCount;
  if (FFaults.size() < FLimits.faultsKept) FFaults.push_back({std::string(fileName), offset, kind});
}

AssembledSet SetReader::Assemble() {
  auto found = FSets.end();
  for (auto at = FSets.begin(); at != FSets.end(); ++at) {
    // Packets of a set whose main packet was not found are passed over and do not make the answer
    // SeveralSets.
    if (!at->second.main) continue;
    if (found != FSets.end()) return {std::nullopt, SetProblem::SeveralSets};
    found = at;
  }
  if (found == FSets.end()) return {std::nullopt, SetProblem::NoMainPacket};
  return AssembleParts(found->first, found->second);
}

AssembledSet SetReader::AssembleParts(const Id& setId, Parts& parts) const {
  RecoverySet set;
  set.setId = setId;
  set.sliceBytes = parts.main->sliceBytes;
  set.creator = parts.creator;
  std::uint64_t slices = 0;
  std::set<Id> seen;
  // Keeps the order of the main packet, because SetRepair numbers the input slices by walking
  // `files`.
  for (const Id& id : parts.main->files) {
    const auto description = parts.descriptions.find(id);
    // An id listed twice ends here too, under the same problem as a missing description.
    if (description == parts.descriptions.end() || !seen.insert(id).second)
      return {std::nullopt, SetProblem::NoDescription, Hex(id)};
    FileEntry file = description->second;
    const auto checksums = parts.checksums.find(id);
    if (checksums == parts.checksums.end())
      return {std::nullopt, SetProblem::NoSliceChecksums, file.name};
    if (checksums->second.size() != SlicesFor(file.digests.length, set.sliceBytes))
      return {std::nullopt, SetProblem::WrongSliceCount, file.name};
    slices += checksums->second.size();
    // TakeChecksums limits each file, this the sum over all files.
    if (slices > FLimits.maxSlices) return {std::nullopt, SetProblem::TooManySlices};
    file.digests.slices = checksums->second;
    set.files.push_back(std::move(file));
  }
  // The slices are moved out only after every check has passed. A failed Assemble leaves them in
  // place for another try after more files; after a successful one a second call finds none.
  for (auto& [exponent, data] : parts.recovery)
    if (data.size() == set.sliceBytes) set.recovery.emplace(exponent, std::move(data));
  parts.recovery.clear();
  return {std::move(set), SetProblem::None, ""};
}

}  // namespace vellisk::par2

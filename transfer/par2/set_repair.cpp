/*
 * Verifies pieces by MD5 and XORs the good ones into a sum that starts as the recovery slice. In
 * PAR2 the slice of exponent 0 weights each input slice by 1, so it is their plain XOR; once all
 * the pieces but one have joined, what is left is that one, padded with zeros. Begin, Update and
 * End must run in this order for a piece, and Rebuild comes after the last of them.
 */
#include "transfer/par2/set_repair.h"

#include <algorithm>
#include <cstring>

#include "transfer/par2/xor_bytes.h"

namespace vellisk::par2 {

SetRepair::SetRepair(const RecoverySet& set) : FSet(set) {
  for (const FileEntry& file : set.files) FStates.emplace(file.name, PieceState::Unread);
  const auto slice = set.recovery.find(0);
  // A slice of another size is not used: FSum and FPiece stay empty, and pieces can still be
  // verified but not rebuilt.
  if (slice != set.recovery.end() && slice->second.size() == set.sliceBytes) {
    FSum = slice->second;
    FPiece.assign(FSum.size(), 0);
  }
}

bool SetRepair::Begin(std::string_view name) {
  FCurrent = FSet.Find(name);
  FMd5 = Md5{};
  // The zeros left behind a shorter piece are its padding to a full slice, and bytes of a longer
  // piece before it must not get into the sum.
  std::fill(FPiece.begin(), FPiece.end(), 0);
  return FCurrent != nullptr;
}

void SetRepair::Update(ByteView bytes) {
  if (!FCurrent || bytes.empty()) return;
  const std::uint64_t offset = FMd5.Length();
  // Bytes past the slice are not kept but still hashed, so that End sees the full length.
  if (offset < FPiece.size()) {
    const std::size_t count =
        static_cast<std::size_t>(std::min<std::uint64_t>(bytes.size(), FPiece.size() - offset));
    std::memcpy(FPiece.data() + offset, bytes.data(), count);
  }
  FMd5.Update(bytes);
}

Damage SetRepair::End() {
  if (!FCurrent) return Damage::WrongContent;
  const std::uint64_t length = FMd5.Length();
  const Damage damage = length < FCurrent->digests.length        ? Damage::TooShort
                        : length > FCurrent->digests.length      ? Damage::TooLong
                        : FMd5.Finish() != FCurrent->digests.md5 ? Damage::WrongContent
                                                                 : Damage::None;
  PieceState& state = FStates.find(FCurrent->name)->second;
  // A piece read twice (from a second copy) joins the sum once.
  if (damage == Damage::None && state != PieceState::Verified) XorInto(FSum, FPiece);
  // A bad second copy does not undo a good first one, whose bytes are already in the sum.
  if (state != PieceState::Verified)
    state = damage == Damage::None ? PieceState::Verified : PieceState::Damaged;
  FCurrent = nullptr;
  return damage;
}

void SetRepair::MarkMissing(std::string_view name) {
  const auto found = FStates.find(name);
  if (found != FStates.end() && found->second != PieceState::Verified)
    found->second = PieceState::Missing;
}

PieceState SetRepair::StateOf(std::string_view name) const {
  const auto found = FStates.find(name);
  return found == FStates.end() ? PieceState::Missing : found->second;
}

std::vector<std::string> SetRepair::Lost() const {
  std::vector<std::string> lost;
  for (const auto& [name, state] : FStates)
    if (state != PieceState::Verified) lost.push_back(name);
  return lost;
}

bool SetRepair::OneSliceEach() const {
  return std::all_of(FSet.files.begin(), FSet.files.end(),
                     [](const FileEntry& file) { return file.digests.slices.size() <= 1; });
}

bool SetRepair::CanRebuild() const {
  return Lost().size() == 1 && HasRecoveryData() && OneSliceEach();
}

RebuildOutcome SetRepair::Rebuild() {
  std::vector<std::string> lost = Lost();
  if (lost.empty()) return {RebuildKind::NothingLost, {}, {}};
  if (!HasRecoveryData()) return {RebuildKind::NoRecoveryData, std::move(lost), {}};
  if (lost.size() > 1) return {RebuildKind::TooManyLost, std::move(lost), {}};
  if (!OneSliceEach()) return {RebuildKind::SeveralSlices, std::move(lost), {}};
  const FileEntry& file = *FSet.Find(lost.front());
  // The sum is a whole slice: with 12-byte slices and a piece of 10 bytes, the last 2 are padding
  // and are cut off.
  Bytes bytes(FSum.begin(), FSum.begin() + static_cast<std::ptrdiff_t>(file.digests.length));
  if (Md5Of(bytes) != file.digests.md5) return {RebuildKind::RebuiltWrong, std::move(lost), {}};
  // The piece now counts as present, so Lost no longer names it and another Rebuild answers
  // NothingLost.
  FStates.find(file.name)->second = PieceState::Verified;
  return {RebuildKind::Rebuilt, std::move(lost), std::move(bytes)};
}

}  // namespace vellisk::par2

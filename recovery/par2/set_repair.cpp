/*
 * Checks pieces by MD5 and solves for the lost ones in the 16-bit Galois field, where adding is
 * XOR. Each Sum starts as a recovery slice, which is the weighed sum of all input slices; End adds
 * every verified piece to it, and that cancels the piece's share. What stays in the Sums is the
 * lost pieces alone, and Solve finds the weights that separate them. Rebuild therefore belongs
 * after the last piece was read, as a piece not yet read counts as lost.
 */
#include "recovery/par2/set_repair.h"

#include <algorithm>
#include <cstring>

#include "recovery/par2/gf16.h"

namespace vellisk::par2 {
namespace {

using Row = std::vector<GfWord>;

// row += factor * other
void AddScaledRow(Row& row, const Row& other, GfWord factor) {
  // `factor` has to be a copy: Solve passes an element of `row` itself, which this loop changes.
  for (std::size_t k = 0; k < row.size(); ++k) row[k] ^= GfMultiply(factor, other[k]);
}

}  // namespace

// Gives 0 when the set has more input slices than there are constants to weigh them by. Otherwise,
// three slices of the right size for two pieces count as 2.
std::size_t UsableRecoverySlices(const RecoverySet& set) {
  std::uint64_t slices = 0;
  for (const FileEntry& file : set.files) slices += file.digests.slices.size();
  if (slices > kInputConstants) return 0;
  const auto sized =
      std::count_if(set.recovery.begin(), set.recovery.end(),
                    [&](const auto& slice) { return slice.second.size() == set.sliceBytes; });
  // More recovery slices than pieces rebuild nothing more.
  return std::min(static_cast<std::size_t>(sized), set.files.size());
}

SetRepair::SetRepair(const RecoverySet& set) : FSet(set) {
  std::uint32_t slices = 0;
  for (const FileEntry& file : set.files) {
    FStates.emplace(file.name, PieceState::Unread);
    // The index counts slices, not files, and an empty file takes none: files of 1, 0 and 1 slices
    // get index 0, no index and index 1.
    if (!file.digests.slices.empty()) FSliceIndex.emplace(file.name, slices);
    slices += static_cast<std::uint32_t>(file.digests.slices.size());
  }
  const std::size_t usable = UsableRecoverySlices(set);
  for (const auto& [exponent, bytes] : set.recovery) {
    // The map runs by exponent, so the lowest exponents of the right size are the ones copied.
    if (FSums.size() == usable) break;
    if (bytes.size() == set.sliceBytes) FSums.push_back({exponent, bytes});
  }
  // Without Sums the buffer stays empty, Update copies nothing into it, and pieces are only
  // checked by MD5.
  if (!FSums.empty()) FPiece.assign(set.sliceBytes, 0);
}

bool SetRepair::Begin(std::string_view name) {
  FCurrent = FSet.Find(name);
  FMd5 = Md5{};
  std::fill(FPiece.begin(), FPiece.end(), 0);
  return FCurrent != nullptr;
}

void SetRepair::Update(ByteView bytes) {
  if (!FCurrent || bytes.empty()) return;
  // Read before the hash takes the bytes, as its length is the place of these bytes in the piece.
  const std::uint64_t offset = FMd5.Length();
  if (offset < FPiece.size()) {
    // Bytes past one slice are hashed but not kept: with a slice of 8 and 6 bytes already in, 5
    // more bring 2 into the buffer.
    const std::size_t count =
        static_cast<std::size_t>(std::min<std::uint64_t>(bytes.size(), FPiece.size() - offset));
    std::memcpy(FPiece.data() + offset, bytes.data(), count);
  }
  FMd5.Update(bytes);
}

Damage SetRepair::End() {
  // Also the answer for a name the set does not have, where Begin left no current piece.
  if (!FCurrent) return Damage::WrongContent;
  const std::uint64_t length = FMd5.Length();
  const Damage damage = length < FCurrent->digests.length        ? Damage::TooShort
                        : length > FCurrent->digests.length      ? Damage::TooLong
                        : FMd5.Finish() != FCurrent->digests.md5 ? Damage::WrongContent
                                                                 : Damage::None;
  // Always found, since the constructor entered every file of the set.
  PieceState& state = FStates.find(FCurrent->name)->second;
  // A piece read twice (from a second copy) joins the sums once.
  const auto index = FSliceIndex.find(FCurrent->name);
  // Adding the same weighed slice again would cancel it and put the piece back among the unknowns.
  if (damage == Damage::None && state != PieceState::Verified && index != FSliceIndex.end()) {
    // Only the piece's own bytes are added; the zeros that pad it to a slice would change nothing.
    const ByteView piece = ByteView(FPiece).first(
        static_cast<std::size_t>(std::min<std::uint64_t>(FPiece.size(), FCurrent->digests.length)));
    for (Sum& sum : FSums)
      GfScaler(InputFactor(index->second, sum.exponent)).AddInto(sum.bytes, 0, piece);
  }
  // A verified piece stays verified even when a later copy of it turns out bad.
  if (state != PieceState::Verified)
    state = damage == Damage::None ? PieceState::Verified : PieceState::Damaged;
  FCurrent = nullptr;
  return damage;
}

Damage SetRepair::Check(std::string_view name, ByteView bytes) {
  Begin(name);
  Update(bytes);
  return End();
}

void SetRepair::MarkMissing(std::string_view name) {
  const auto found = FStates.find(name);
  if (found != FStates.end() && found->second != PieceState::Verified)
    found->second = PieceState::Missing;
}

PieceState SetRepair::StateOf(std::string_view name) const {
  const auto found = FStates.find(name);
  // A name the set does not have is answered as Missing too.
  return found == FStates.end() ? PieceState::Missing : found->second;
}

std::vector<std::string> SetRepair::Lost() const {
  std::vector<std::string> lost;
  // Runs in name order, which Rebuild keeps for both `pieces` and `rebuilt`.
  for (const auto& [name, state] : FStates)
    if (state != PieceState::Verified) lost.push_back(name);
  return lost;
}

bool SetRepair::OneSliceEach() const {
  return std::all_of(FSet.files.begin(), FSet.files.end(),
                     [](const FileEntry& file) { return file.digests.slices.size() <= 1; });
}

std::optional<std::vector<std::vector<GfWord>>> SetRepair::Solve(
    const std::vector<const FileEntry*>& lost) const {
  // Gauss-Jordan on the weights of the lost pieces in each Sum, the identity
  // beside them keeping track of which Sums each row is made of. Any Sum may
  // serve as a pivot: PAR2's weights do not make every choice solvable.
  const std::size_t unknowns = lost.size();
  // One row for each Sum, with the weights on the left and the identity on the right: two lost
  // pieces and three Sums make three rows of 2 + 3 words. Every piece in `lost` must have a slice,
  // or it has no index to look up.
  std::vector<Row> rows;
  for (std::size_t k = 0; k < FSums.size(); ++k) {
    Row row(unknowns + FSums.size(), 0);
    for (std::size_t j = 0; j < unknowns; ++j)
      row[j] = InputFactor(FSliceIndex.find(lost[j]->name)->second, FSums[k].exponent);
    row[unknowns + k] = 1;
    rows.push_back(std::move(row));
  }
  for (std::size_t column = 0; column < unknowns; ++column) {
    std::size_t pivot = column;
    while (pivot < rows.size() && rows[pivot][column] == 0) ++pivot;
    // No row is left with a weight for this piece, so it cannot be told from the others.
    if (pivot == rows.size()) return std::nullopt;
    // The right half moves with the row, so its columns still follow the order of FSums.
    std::swap(rows[column], rows[pivot]);
    // Taken before the loop, which overwrites the pivot with 1.
    const GfWord inverse = GfInverse(rows[column][column]);
    for (GfWord& word : rows[column]) word = GfMultiply(word, inverse);
    for (std::size_t i = 0; i < rows.size(); ++i)
      if (i != column && rows[i][column] != 0) AddScaledRow(rows[i], rows[column], rows[i][column]);
  }
  std::vector<Row> solution;
  // The left half is now the identity, so the right half of row j holds the weights of the Sums
  // that give lost piece j. One lost piece and the Sum of exponent 0 give the single weight 1:
  // that Sum is the lost slice.
  for (std::size_t j = 0; j < unknowns; ++j)
    solution.emplace_back(rows[j].begin() + static_cast<std::ptrdiff_t>(unknowns), rows[j].end());
  return solution;
}

bool SetRepair::CanRebuild() const {
  const std::vector<std::string> lost = Lost();
  if (lost.empty() || lost.size() > FSums.size() || !OneSliceEach()) return false;
  std::vector<const FileEntry*> unknowns;
  for (const std::string& name : lost) {
    const FileEntry* file = FSet.Find(name);
    // An empty piece has nothing to solve for, though it did count against the number of Sums
    // above.
    if (!file->digests.slices.empty()) unknowns.push_back(file);
  }
  return Solve(unknowns).has_value();
}

RebuildOutcome SetRepair::Rebuild() {
  std::vector<std::string> lost = Lost();
  RebuildOutcome outcome{RebuildKind::NothingLost, {}, {}, FSums.size()};
  if (lost.empty()) return outcome;
  outcome.pieces = lost;
  // Tested first, as with no Sums any loss would otherwise come out as TooManyLost.
  if (!HasRecoveryData())
    outcome.kind = RebuildKind::NoRecoveryData;
  else if (lost.size() > FSums.size())
    outcome.kind = RebuildKind::TooManyLost;
  else if (!OneSliceEach())
    outcome.kind = RebuildKind::SeveralSlices;
  // NothingLost still standing here means that no obstacle was found, not that nothing is lost.
  if (outcome.kind != RebuildKind::NothingLost) return outcome;
  std::vector<const FileEntry*> files;
  std::vector<const FileEntry*> unknowns;  // those with a slice
  for (const std::string& name : lost) {
    files.push_back(FSet.Find(name));
    if (!files.back()->digests.slices.empty()) unknowns.push_back(files.back());
  }
  const auto solution = Solve(unknowns);
  if (!solution) {
    outcome.kind = RebuildKind::Unsolvable;
    return outcome;
  }
  std::size_t unknown = 0;
  for (const FileEntry* file : files) {
    Bytes bytes;
    if (!file->digests.slices.empty()) {
      bytes.assign(FSet.sliceBytes, 0);
      // Solve's rows follow `unknowns`, so the counter moves on only for pieces with a slice.
      const std::vector<GfWord>& weights = (*solution)[unknown++];
      for (std::size_t k = 0; k < FSums.size(); ++k)
        GfScaler(weights[k]).AddInto(bytes, 0, FSums[k].bytes);
      // Cuts off the padding: a piece of 10 bytes in a slice of 12 loses the last 2.
      bytes.resize(static_cast<std::size_t>(file->digests.length));
    }
    // One mismatch discards all the pieces rebuilt so far and leaves every state as it was.
    if (Md5Of(bytes) != file->digests.md5) {
      outcome.kind = RebuildKind::RebuiltWrong;
      outcome.rebuilt.clear();
      return outcome;
    }
    outcome.rebuilt.push_back(std::move(bytes));
  }
  // Marked only once all have matched, so Lost is empty from here on.
  for (const std::string& name : lost) FStates.find(name)->second = PieceState::Verified;
  outcome.kind = RebuildKind::Rebuilt;
  return outcome;
}

}  // namespace vellisk::par2

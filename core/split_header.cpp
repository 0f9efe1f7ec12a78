/*
 * Looks the source up, then refuses it if it is missing, too large or has a name that cannot be
 * recorded; the first reason found is the one returned. Header fields are assigned only after all
 * three checks, so a refusal carries no partly filled header.
 */
#include "core/split_header.h"

#include <limits>

#include "core/piece_naming.h"
#include "platform/files/files.h"
#include "platform/files/path_text.h"

namespace vellisk {
namespace {

// 2147483647 bytes still pass and one more is refused, which keeps the later cast of the size to
// 32 bits lossless.
constexpr std::int64_t kLargestFile = std::numeric_limits<std::int32_t>::max();

SplitRefusal Refusal(NameRefusal refusal) {
  switch (refusal) {
    case NameRefusal::None:
      return SplitRefusal::None;
    case NameRefusal::TooLong:
      return SplitRefusal::NameTooLong;
    case NameRefusal::Reserved:
      return SplitRefusal::NameReserved;
    case NameRefusal::Unrecordable:
      break;
  }
  // Reached by Unrecordable and by a value without a case, so an unmapped refusal never turns into
  // None.
  return SplitRefusal::NameUnrecordable;
}

}  // namespace

SplitHeader HeaderForSplit(const std::string& sourcePath, std::int32_t pieceSize,
                           const std::string& codePage) {
  SplitHeader result;
  const auto found = files::FindFirst(sourcePath);
  if (!found) {
    result.refusal = SplitRefusal::SourceMissing;
    return result;
  }
  if (found->Size > kLargestFile) {
    result.refusal = SplitRefusal::SourceTooLarge;
    return result;
  }
  // A name is recorded only when the restore gives it back unchanged; a cut or
  // changed name would make a set that cannot be restored.
  const RecordedName name = RecordName(files::ExtractFileName(sourcePath), codePage);
  result.refusal = Refusal(name.refusal);
  if (result.refusal != SplitRefusal::None) return result;
  result.header.FileName = name.stored;
  result.header.FileSize = static_cast<std::int32_t>(found->Size);
  result.header.Mark = kHeaderMark;
  result.header.FileDate = files::FileAge(sourcePath);
  result.header.PieceSize = pieceSize;
  return result;
}

}  // namespace vellisk

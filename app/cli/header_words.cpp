/*
 * Renders a piece header's packed time and its sizes as translated text; SizesLine takes its time
 * from TimeText, so a time that does not unpack reads "(none)" there too.
 */
#include "app/cli/header_words.h"

#include <cstdio>

#include "app/cli/language.h"
#include "platform/files/dos_time.h"

namespace vellisk::cli {

std::string TimeText(std::int32_t packed) {
  const auto t = files::UnpackDosTime(packed);
  if (!t) return Tr("(none)");
  char text[32];
  std::snprintf(text, sizeof text, "%04d/%02d/%02d %02d:%02d:%02d", t->Year, t->Month, t->Day,
                t->Hour, t->Minute, t->Second);
  return text;
}

std::string SizesLine(const TPieceHeader& header, std::int64_t pieces) {
  // The count serves twice: TrN picks singular or plural by it, and {4} prints it.
  return Fill(TrN("size {1}, time {2}, piece size {3}, {4} piece",
                  "size {1}, time {2}, piece size {3}, {4} pieces", pieces),
              {std::to_string(header.FileSize), TimeText(header.FileDate),
               std::to_string(header.PieceSize), std::to_string(pieces)});
}

}  // namespace vellisk::cli

#include "app/cli/piece_info.h"

#include <cstdio>
#include <ostream>

#include "platform/files/display_text.h"
#include "platform/files/dos_time.h"
#include "platform/files/native_text.h"
#include "transfer/piece_set.h"

namespace vellisk::cli {
std::string TimeText(std::int32_t packed) {
  const auto t = files::UnpackDosTime(packed);
  if (!t) return "(none)";
  char text[32];
  std::snprintf(text, sizeof text, "%04d/%02d/%02d %02d:%02d:%02d", t->Year, t->Month, t->Day,
                t->Hour, t->Minute, t->Second);
  return text;
}

namespace {

std::string PiecesText(const TPieceHeader& header) {
  if (!header.SizesMakeSense()) return "(invalid sizes)";
  return std::to_string(PiecePlan(header, {}).Count());
}

std::string NameText(const std::string& stored, const std::string& codePage) {
  const std::string shown = files::DisplayCodePageText(stored, codePage);
  if (files::NativeFromHeaderName(stored, codePage)) return shown;
  return shown + " (not valid " + codePage + "; shown as bytes)";
}

}  // namespace

bool PrintPieceInfo(const std::string& piecePath, const std::string& codePage, std::ostream& out,
                    std::ostream& err) {
  const auto piece = FilePieceReader::Open(piecePath);
  if (!piece) {
    err << "vellisk: cannot open " << files::DisplayText(piecePath) << "\n";
    return false;
  }
  return PrintHeaderInfo(*piece, piecePath, codePage, out, err);
}

bool PrintHeaderInfo(PieceReader& piece, const std::string& place, const std::string& codePage,
                     std::ostream& out, std::ostream& err) {
  const HeaderReading reading = ReadPieceHeader(piece);
  if (reading.problem == HeaderProblem::ReadFailed) {
    err << "vellisk: " << files::DisplayText(place)
        << " cannot be read: " << files::DisplayText(reading.failure) << "\n";
    return false;
  }
  if (reading.problem == HeaderProblem::Short) {
    err << "vellisk: " << files::DisplayText(place) << " is shorter than a header\n";
    return false;
  }
  // Sizes that make no set are shown too: this is where one looks at them.
  const TPieceHeader& header = reading.header;
  out << "name:       " << NameText(header.FileName, codePage) << "\n"
      << "size:       " << header.FileSize << "\n"
      << "time:       " << TimeText(header.FileDate) << "\n"
      << "piece size: " << header.PieceSize << "\n"
      << "pieces:     " << PiecesText(header) << "\n";
  return true;
}

}  // namespace vellisk::cli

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

// Why a whole header is no piece's, or nothing. The restore reads any header
// it is given; `info` is where one asks whether a file is a piece at all. The
// length byte cannot point past the 255-byte field, but a split never records
// an empty name.
std::string NotAPieceBecause(const TPieceHeader& header) {
  if (header.Mark != kHeaderMark) {
    return "its mark is " + std::to_string(header.Mark) + ", not " + std::to_string(kHeaderMark);
  }
  if (header.FileName.empty()) return "its name is empty";
  if (header.FileSize < 0) return "its size " + std::to_string(header.FileSize) + " is negative";
  if (header.PieceSize <= 0) {
    return "its piece size " + std::to_string(header.PieceSize) + " is not positive";
  }
  return {};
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
  const TPieceHeader& header = reading.header;
  if (const std::string why = NotAPieceBecause(header); !why.empty()) {
    err << "vellisk: " << files::DisplayText(place) << " is not a piece: " << why << "\n";
    return false;
  }
  out << "name:       " << NameText(header.FileName, codePage) << "\n"
      << "size:       " << header.FileSize << "\n"
      << "time:       " << TimeText(header.FileDate) << "\n"
      << "piece size: " << header.PieceSize << "\n"
      << "pieces:     " << PiecePlan(header, {}).Count() << "\n";
  return true;
}

}  // namespace vellisk::cli

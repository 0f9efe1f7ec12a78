/*
 * Prints the header of a piece in words, or one line on err saying why it cannot. PrintPieceInfo
 * opens a path and hands the reader to PrintHeaderInfo, which callers with an open reader, such as
 * PrintMediumInfo, enter directly. That function checks in turn for a failed read, a short header
 * and implausible fields, and writes to out only after all three have passed, so a rejected piece
 * leaves no half-printed header there.
 */
#include "app/cli/piece_info.h"

#include <cstdio>
#include <ostream>

#include "app/cli/display_text.h"
#include "app/cli/folders.h"
#include "app/cli/language.h"
#include "platform/files/dos_time.h"
#include "platform/files/files.h"
#include "platform/files/native_text.h"
#include "transfer/piece_set.h"

namespace vellisk::cli {
std::string TimeText(std::int32_t packed) {
  const auto t = files::UnpackDosTime(packed);
  if (!t) return Tr("(none)");
  char text[32];
  // The fields are zero-padded to fixed widths, as in "2024/01/05 09:03:00", 19 characters and a
  // NUL in a buffer of 32.
  std::snprintf(text, sizeof text, "%04d/%02d/%02d %02d:%02d:%02d", t->Year, t->Month, t->Day,
                t->Hour, t->Minute, t->Second);
  return text;
}

// The count comes from the caller and is not checked against the header; it chooses the singular
// or plural text as well as filling {4}.
std::string SizesLine(const TPieceHeader& header, std::int64_t pieces) {
  return Fill(TrN("size {1}, time {2}, piece size {3}, {4} piece",
                  "size {1}, time {2}, piece size {3}, {4} pieces", pieces),
              {std::to_string(header.FileSize), TimeText(header.FileDate),
               std::to_string(header.PieceSize), std::to_string(pieces)});
}

namespace {

// Why a whole header is no piece's, or nothing. The restore reads any header
// it is given; `info` is where one asks whether a file is a piece at all. The
// length byte cannot point past the 255-byte field, but a split never records
// an empty name.
std::string NotAPieceBecause(const TPieceHeader& header) {
  // The first fault found is the one reported, so with a wrong mark nothing is said about the
  // other fields.
  if (header.Mark != kHeaderMark) {
    return Fill(Tr("its mark is {1}, not {2}"),
                {std::to_string(header.Mark), std::to_string(kHeaderMark)});
  }
  if (header.FileName.empty()) return Tr("its name is empty");
  // Zero is accepted here but not for the piece size below: an empty file has a valid size, while
  // pieces of no bytes could never hold a file.
  if (header.FileSize < 0) {
    return Fill(Tr("its size {1} is negative"), {std::to_string(header.FileSize)});
  }
  if (header.PieceSize <= 0) {
    return Fill(Tr("its piece size {1} is not positive"), {std::to_string(header.PieceSize)});
  }
  return {};
}

std::string PiecesText(const TPieceHeader& header) {
  // The plan is built only from sizes that passed this check; the others get words in place of a
  // count.
  if (!header.SizesMakeSense()) return Tr("(invalid sizes)");
  return std::to_string(PiecePlan(header, {}).Count());
}

std::string NameText(const std::string& stored, const std::string& codePage) {
  const std::string shown = files::DisplayCodePageText(stored, codePage);
  // The converted name itself is not used, only whether the conversion succeeded.
  if (files::NativeFromHeaderName(stored, codePage)) return shown;
  return shown + " " + Fill(Tr("(not valid {1}; shown as bytes)"), {codePage});
}

}  // namespace

bool PrintPieceInfo(const std::string& piecePath, const std::string& codePage, std::ostream& out,
                    std::ostream& err) {
  const auto piece = FilePieceReader::Open(piecePath);
  if (!piece) {
    // The words of NotAFile, when it has any, take the place of the system's error text.
    const std::string why = NotAFile(piecePath).value_or(files::LastErrorText());
    err << "vellisk: " << Fill(Tr("cannot open {1}: {2}"), {files::DisplayText(piecePath), why})
        << "\n";
    return false;
  }
  return PrintHeaderInfo(*piece, piecePath, codePage, out, err);
}

bool PrintHeaderInfo(PieceReader& piece, const std::string& place, const std::string& codePage,
                     std::ostream& out, std::ostream& err) {
  const HeaderReading reading = ReadPieceHeader(piece);
  if (reading.problem == HeaderProblem::ReadFailed) {
    err << "vellisk: "
        << Fill(Tr("cannot read {1}: {2}"),
                {files::DisplayText(place), files::DisplayText(reading.failure)})
        << "\n";
    return false;
  }
  if (reading.problem == HeaderProblem::Short) {
    err << "vellisk: " << Fill(Tr("{1} is shorter than a header"), {files::DisplayText(place)})
        << "\n";
    return false;
  }
  const TPieceHeader& header = reading.header;
  // An empty reason means that the header passed.
  if (const std::string why = NotAPieceBecause(header); !why.empty()) {
    err << "vellisk: "
        << Fill(Tr("{1} is not a piece: {2}"), {files::DisplayText(place), why}) << "\n";
    return false;
  }
  // Each label is padded in its own language, so that the values line up.
  out << Fill(Tr("name:       {1}"), {NameText(header.FileName, codePage)}) << "\n"
      << Fill(Tr("size:       {1}"), {std::to_string(header.FileSize)}) << "\n"
      << Fill(Tr("time:       {1}"), {TimeText(header.FileDate)}) << "\n"
      << Fill(Tr("piece size: {1}"), {std::to_string(header.PieceSize)}) << "\n"
      << Fill(Tr("pieces:     {1}"), {PiecesText(header)}) << "\n";
  return true;
}

}  // namespace vellisk::cli

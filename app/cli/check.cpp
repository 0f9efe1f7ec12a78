#include "app/cli/check.h"

#include <map>
#include <ostream>

#include "app/cli/piece_info.h"
#include "transfer/piece_header.h"
#include "transfer/piece_naming.h"

namespace vellisk::cli {
namespace {

// A header this large in piece count cannot come from a real disk set;
// listing it would only flood the terminal.
constexpr std::int64_t kMostPiecesListed = 100000;

using Sources = std::vector<std::unique_ptr<Source>>;

struct Located {
  Source* source = nullptr;
  std::string name;
};

struct PieceState {
  const char* word = "missing";
  Located where;
  std::int64_t length = 0;
  bool readFailed = false;
};

// Every first piece, each name once: the first SOURCE that holds it wins, as
// in the restore.
std::vector<Located> FirstPieces(const Sources& sources) {
  std::vector<Located> found;
  std::map<std::string, bool> seen;
  for (const auto& source : sources) {
    for (const std::string& name : source->FirstPieceNames()) {
      if (seen.emplace(AsciiLowered(name), true).second) found.push_back({source.get(), name});
    }
  }
  return found;
}

Located Locate(const Sources& sources, const std::string& name) {
  for (const auto& source : sources) {
    if (const auto found = source->Find(name)) return {source.get(), *found};
  }
  return {};
}

std::optional<TPieceHeader> ReadHeader(const Located& piece) {
  const auto reader = piece.source->Open(piece.name);
  HeaderBytes bytes{};
  if (!reader || reader->Read(bytes.data(), BlockSize) != BlockSize) return std::nullopt;
  const TPieceHeader header = TPieceHeader::FromBytes(bytes);
  if (!header.SizesMakeSense()) return std::nullopt;
  return header;
}

PieceState Inspect(const Sources& sources, const std::string& name, std::int64_t expected) {
  PieceState state;
  state.where = Locate(sources, name);
  if (state.where.source == nullptr) return state;
  const auto reader = state.where.source->Open(state.where.name);
  std::vector<std::uint8_t> buffer(64 * 1024);
  std::int32_t read = 0;
  do {
    read = reader ? reader->Read(buffer.data(), static_cast<std::int32_t>(buffer.size())) : -1;
    if (read > 0) state.length += read;
  } while (read == static_cast<std::int32_t>(buffer.size()));
  state.readFailed = read < 0;
  state.word = state.readFailed          ? "unreadable"
               : state.length < expected ? "short"
               : state.length > expected ? "long"
                                         : "present";
  return state;
}

void PrintPiece(const std::string& name, const PieceState& state, std::int64_t expected,
                const Sources& sources, std::ostream& out) {
  out << "  " << name << "  " << state.word;
  if (state.where.source == nullptr) {
    out << "  (searched";
    for (const auto& source : sources) out << " " << source->Label();
    out << ")\n";
    return;
  }
  out << "  " << state.where.source->Label();
  if (state.readFailed) {
    out << "  (cannot be read after " << state.length << " bytes)";
  } else if (state.length != expected) {
    out << "  (" << state.length << " of " << expected << " bytes)";
  }
  out << "\n";
}

std::int64_t ExpectedLength(const TPieceHeader& header, std::int64_t number) {
  const std::int64_t data =
      std::min<std::int64_t>(header.PieceSize, header.FileSize - number * header.PieceSize);
  return number == 0 ? data + BlockSize : data;
}

bool CheckSet(const Located& first, const Sources& sources, const std::string& codePage,
              std::ostream& out) {
  const std::string place = first.source->Place(first.name);
  const auto header = ReadHeader(first);
  if (!header) {
    out << place << ": no readable header\n";
    return false;
  }
  const auto name = RestoredName(header->FileName, codePage);
  if (!name) {
    out << place << ": the header names no file that can be restored\n";
    return false;
  }
  const std::int64_t count = PieceCount(header->FileSize, header->PieceSize);
  out << *name << "  (header in " << place << ")\n"
      << "  size " << header->FileSize << ", time " << TimeText(header->FileDate) << ", piece size "
      << header->PieceSize << ", " << count << " pieces\n";
  if (count > kMostPiecesListed) {
    out << "  too many pieces for a disk set\n";
    return false;
  }
  bool complete = true;
  for (std::int64_t k = 0; k < count; ++k) {
    // As the restore looks for them: named after the first piece.
    const std::string piece = PiecePath("", first.name, static_cast<std::int32_t>(k));
    const std::int64_t expected = ExpectedLength(*header, k);
    const PieceState state = Inspect(sources, piece, expected);
    PrintPiece(piece, state, expected, sources, out);
    complete = complete && std::string_view(state.word) == "present";
  }
  return complete;
}

}  // namespace

bool CheckSets(const Sources& sources, const std::string& codePage, std::ostream& out) {
  const std::vector<Located> firstPieces = FirstPieces(sources);
  if (firstPieces.empty()) {
    out << "no piece set found\n";
    return false;
  }
  bool complete = true;
  for (const Located& first : firstPieces)
    complete = CheckSet(first, sources, codePage, out) && complete;
  return complete;
}

}  // namespace vellisk::cli

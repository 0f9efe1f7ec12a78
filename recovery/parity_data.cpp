#include "recovery/parity_data.h"

#include <algorithm>
#include <set>

#include "core/piece_naming.h"
#include "platform/files/path_text.h"
#include "recovery/par2/recovery_names.h"
#include "recovery/par2/set_reader.h"
#include "recovery/par2/set_writer.h"
#include "recovery/parity_target.h"

namespace vellisk {
namespace {

constexpr std::int32_t kReadBytes = 256 * 1024;

// PAR2 data that speaks of none of the set's pieces is some other set's, such
// as one made for the original file under the same name: it is no concern of
// this set's.
bool NamesPiecesOf(const par2::RecoverySet& set, const std::string& stem) {
  const std::string wanted = files::AsciiLowered(stem);
  return std::any_of(set.files.begin(), set.files.end(), [&](const par2::FileEntry& file) {
    return PieceNumberOf(file.name) && files::AsciiLowered(StemOf(file.name)) == wanted;
  });
}

// NAME.volA+B.par2 and the like of the set NAME (any letter case), not NAME.par2.
bool IsFurtherFileOf(const std::string& name, const std::string& loweredStem) {
  const auto parsed = par2::ParsePar2Name(name);
  return parsed && parsed->further && files::AsciiLowered(parsed->stem) == loweredStem;
}

// The index and the first recovery file, looked up by name wherever the
// source cannot list its files; then every other recovery file it lists.
std::vector<FoundPiece> ParityFilesOf(PieceSource& source, const std::string& stem) {
  std::vector<FoundPiece> found;
  std::set<std::string> places;
  for (const std::string& name : {par2::IndexFileName(stem), par2::RecoveryFileName(stem)}) {
    if (auto file = source.FindPiece(name); file && places.insert(file->place).second) {
      found.push_back(std::move(*file));
    }
  }
  const std::string wanted = files::AsciiLowered(stem);
  std::vector<FoundPiece> volumes;
  for (FoundPiece& file : source.ListEndingIn(std::string(par2::kPar2Ending))) {
    if (IsFurtherFileOf(file.name, wanted) && places.insert(file.place).second) {
      volumes.push_back(std::move(file));
    }
  }
  std::sort(volumes.begin(), volumes.end(),
            [](const FoundPiece& a, const FoundPiece& b) { return a.place < b.place; });
  for (FoundPiece& file : volumes) found.push_back(std::move(file));
  return found;
}

}  // namespace

PieceBytes ReadWhole(PieceSource& source, const FoundPiece& found, std::uint64_t limit) {
  PieceBytes piece;
  const auto reader = source.Open(found, PieceSpan{});
  if (!reader) {
    piece.opened = false;
    piece.failure = reader.Failure();
    return piece;
  }
  // A piece fits at once; a PAR2 file grows as it is read, up to its limit.
  piece.bytes.reserve(static_cast<std::size_t>(std::min<std::uint64_t>(limit, 4u << 20)));
  std::int32_t read = 0;
  do {
    const auto want =
        static_cast<std::int32_t>(std::min<std::uint64_t>(kReadBytes, limit - piece.bytes.size()));
    const std::size_t at = piece.bytes.size();
    piece.bytes.resize(at + static_cast<std::size_t>(want));
    read = reader->Read(piece.bytes.data() + at, want);
    piece.bytes.resize(at + static_cast<std::size_t>(read));
    if (want == 0) break;
  } while (read > 0 && piece.bytes.size() < limit);
  piece.failure = reader->Failure();
  return piece;
}

std::size_t GatherParity(PieceSource& source, ParityData& data, par2::SetReader& reader) {
  const par2::ReadLimits limits;
  std::size_t read = 0;
  for (const FoundPiece& found : ParityFilesOf(source, data.stem)) {
    data.places.push_back(found.place);
    ++read;
    // One byte past the limit, so that the reader sees the file is too large.
    const PieceBytes file = ReadWhole(source, found, limits.maxFileBytes + 1);
    reader.Parse(file.bytes, found.place);
    if (file.Failed()) data.trouble.unread.push_back({found.place, file.opened, file.failure});
  }
  return read;
}

void AssembleParity(ParityData& data, par2::SetReader& reader) {
  if (!data.Found()) return;
  par2::AssembledSet assembled = reader.Assemble();
  if (assembled.set && !NamesPiecesOf(*assembled.set, data.stem)) {
    data.places.clear();
    data.trouble = {};
    return;
  }
  if (assembled.set) {
    data.set = std::make_unique<par2::RecoverySet>(std::move(*assembled.set));
  } else {
    data.trouble.set = assembled.problem;
    data.trouble.concerning = assembled.concerning;
  }
  data.trouble.faults = reader.Faults();
  data.trouble.faultCount = reader.FaultCount();
}

ParityData LoadParity(PieceSource& source, const std::string& stem) {
  ParityData data;
  data.stem = stem;
  par2::SetReader reader;
  GatherParity(source, data, reader);
  AssembleParity(data, reader);
  return data;
}

std::vector<std::string> ParityStems(PieceSource& source) {
  std::vector<std::string> stems;
  for (const FoundPiece& file : source.ListEndingIn(std::string(par2::kPar2Ending))) {
    const auto parsed = par2::ParsePar2Name(file.name);
    if (!parsed) continue;
    const std::string& stem = parsed->stem;
    if (std::find(stems.begin(), stems.end(), stem) == stems.end()) stems.push_back(stem);
  }
  return stems;
}

const par2::FileEntry* FindEntry(const par2::RecoverySet& set, const std::string& name) {
  const std::string wanted = files::AsciiLowered(name);
  const auto entry = std::find_if(set.files.begin(), set.files.end(), [&](const auto& file) {
    return files::AsciiLowered(file.name) == wanted;
  });
  return entry == set.files.end() ? nullptr : &*entry;
}

}  // namespace vellisk

/*
 * Builds the files of one recovery disk in memory, then writes them to a disk the user is asked
 * for. MakeParityDisk chooses the contents, by the disk's role where a layout is given, and
 * WriteParityDisk takes the result through question, check and writing. The set writer must be
 * complete first, or its output calls throw std::logic_error.
 */
#include "recovery/parity_disk.h"

#include "core/check_result.h"
#include "platform/exceptions.h"
#include "platform/files/files.h"

namespace vellisk {
namespace {

using Kind = TMsgDlgType;

class ParityDisk {
 public:
  ParityDisk(TransferPort& port, PieceTarget& target, const ParityFiles& files, std::int32_t disk)
      : FPort(port), FTarget(target), FFiles(files), FDisk(disk) {}

  // Every retry starts again at the question, and the places are located anew, since another disk
  // may be in by then. Nothing is written until the check has passed for all files together.
  TOutcome Run() {
    while (true) {
      if (Ask(prInsertDisk, Kind::mtConfirmation, {}) != mrYes) {
        return ocDeclined;
      }
      std::vector<TargetPiece> places;
      for (const ParityFile& file : FFiles) places.push_back(Locate(file));
      const TCheckResult check = CheckTarget(places);
      if (check == crAbort) return ocDeclined;
      if (check == crRetry) continue;
      FPort.ProcessMessages();
      for (std::size_t i = 0; i < FFiles.size(); ++i) {
        if (!Write(places[i], FFiles[i])) return ocFailed;
      }
      return ocFinished;
    }
  }

 private:
  TargetPiece Locate(const ParityFile& file) {
    const auto size = static_cast<std::int64_t>(file.bytes.size());
    // Disk numbers count from 1 here but piece numbers from 0, so disk 4 is located as number 3.
    return FTarget.Locate({file.name, {.number = FDisk - 1, .dataBytes = size}});
  }

  TModalResult Ask(TPrompt prompt, Kind kind, TPromptData data) {
    data.disk = FDisk;
    return vellisk::Ask(FPort, prompt, kind, std::move(data));
  }

  void Notice(TPrompt prompt, Kind kind, TPromptData data) {
    data.disk = FDisk;
    vellisk::Notice(FPort, prompt, kind, std::move(data));
  }

  // Only an explicit No aborts; any other answer, such as a closed dialog, leads back to the
  // question.
  TCheckResult RetryOrAbort(TPrompt prompt, TPromptData data) {
    return Ask(prompt, Kind::mtWarning, std::move(data)) == mrNo ? crAbort : crRetry;
  }

  // Needs at least one place, as the first stands for the whole disk. Its free space must hold the
  // sum of the files: for 1000 and 500 bytes, 1499 free asks again and 1500 passes. A file already
  // there also ends in retry or abort, so it is not overwritten.
  TCheckResult CheckTarget(const std::vector<TargetPiece>& places) {
    const TargetPiece& first = places.front();
    const FreeBytes free = FTarget.FreeSpace(first);
    if (!free.bytes) {
      return RetryOrAbort(prOutputError, {.path = first.place, .reason = free.failure});
    }
    std::int64_t needed = 0;
    for (const ParityFile& file : FFiles) needed += static_cast<std::int64_t>(file.bytes.size());
    if (*free.bytes < needed) {
      return RetryOrAbort(prNoSpace,
                          {.path = first.place, .freeBytes = *free.bytes, .neededBytes = needed});
    }
    for (const TargetPiece& piece : places) {
      if (FTarget.PieceExists(piece)) {
        return RetryOrAbort(prPieceExists, {.path = piece.place});
      }
    }
    return crProceed;
  }

  // A file that cannot be created leaves by exception, while a failed write or flush is shown to
  // the user and returns false, which ends the run as ocFailed.
  bool Write(const TargetPiece& piece, const ParityFile& file) {
    const Opened<PieceWriter> out = FTarget.Create(piece);
    if (!out) throw EFCreateError(piece.place, out.Failure());
    const auto size = static_cast<std::int32_t>(file.bytes.size());
    if (out->Write(file.bytes.data(), size) && out->Flush()) return true;
    Notice(prCannotWrite, Kind::mtError, {.path = piece.place, .reason = out->Failure()});
    return false;
  }

  TransferPort& FPort;
  PieceTarget& FTarget;
  const ParityFiles& FFiles;
  const std::int32_t FDisk;
};

}  // namespace

namespace {

// With three slices and `together` off, index 0 gives two files and indexes 1 and 2 one each. With
// it on, each gives one.
ParityFiles DescribedDisk(const par2::SetWriter& writer, const std::string& stem,
                          std::uint32_t index, bool together) {
  const std::uint32_t count = writer.RecoveryCount();
  par2::MemorySink recovery;
  writer.WriteRecovery(recovery, index);
  if (together) {
    const std::string name =
        index == 0 ? par2::IndexFileName(stem) : par2::RecoveryFileName(stem, index, count);
    return {{name, recovery.Bytes()}};
  }
  ParityFiles files;
  if (index == 0) {
    par2::MemorySink indexFile;
    writer.WriteIndex(indexFile);
    files.push_back({par2::IndexFileName(stem), indexFile.Bytes()});
  }
  files.push_back({par2::RecoveryFileName(stem, index, count), recovery.Bytes()});
  return files;
}

ParityFile DescriptionDisk(const par2::SetWriter& writer, const std::string& stem,
                           const PieceRange& range, std::span<const par2::PieceFile> pieces,
                           std::size_t part, std::size_t copy) {
  const par2::RecoverySet& set = writer.Set();
  std::vector<std::size_t> files;
  // The set may order its files differently from the plan, so each piece is looked up by name and
  // turned into its position in the set.
  for (std::size_t k = range.first; k < range.first + range.count; ++k) {
    const par2::FileEntry* entry = set.Find(pieces[k].name);
    files.push_back(static_cast<std::size_t>(entry - set.files.data()));
  }
  return {par2::DescriptionFileName(stem, part, copy), par2::DescriptionPart(set, files)};
}

}  // namespace

ParityFiles MakeParityDisk(const par2::SetWriter& writer, const std::string& stem,
                           std::uint32_t index, bool together) {
  return DescribedDisk(writer, stem, index, together);
}

ParityFiles MakeParityDisk(const par2::SetWriter& writer, const std::string& stem,
                           const RecoveryLayout& layout, std::span<const par2::PieceFile> pieces,
                           std::int32_t index, bool together) {
  const RecoveryDiskRole role = RoleOf(layout, index);
  switch (role.kind) {
    case RecoveryDiskRole::Kind::Described:
      // Without a separate index, the first disk's single file takes the index's name, even when
      // `together` is off.
      return DescribedDisk(writer, stem, role.exponent, together || !layout.indexApart);
    case RecoveryDiskRole::Kind::Slice: {
      par2::MemorySink slice;
      // The slice goes out without its description, which must then come from another disk of the
      // set.
      writer.WriteRecovery(slice, role.exponent, false);
      return {{par2::RecoveryFileName(stem, role.exponent, writer.RecoveryCount()), slice.Bytes()}};
    }
    case RecoveryDiskRole::Kind::Description:
      break;
  }
  return {DescriptionDisk(writer, stem, layout.parts[role.part], pieces, role.part, role.copy)};
}

TOutcome WriteParityDisk(TransferPort& port, PieceTarget& target, const ParityFiles& files,
                         std::int32_t disk) {
  return ParityDisk(port, target, files, disk).Run();
}

}  // namespace vellisk

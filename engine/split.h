#pragma once
// The split as one procedure: the request names the file, where its pieces
// go and the choices; the procedure assembles the target (a folder, the FAT
// volume of an image file or a drive, or new blank images), the recovery
// data and the restorer, runs the disk loop and says how it ended.
#include <cstdint>
#include <exception>
#include <optional>
#include <string>
#include <vector>

#include "core/piece_header.h"
#include "core/transfer_port.h"
#include "engine/folders.h"
#include "engine/run_port.h"
#include "formats/fat/disk_format.h"
#include "platform/files/native_text.h"
#include "recovery/par2/set_writer.h"

namespace vellisk::engine {

// The most recovery disks a split writes.
inline constexpr std::uint32_t kMostRecoveryDisks = par2::kMostRecoverySlices;

struct SplitRequest {
  std::string file;
  // The folder where the disk is mounted, a floppy image file or a floppy
  // drive's device.
  std::string drive;
  // One new blank image of `disk` per piece in this folder, instead of a drive.
  std::optional<std::string> imageFolder;
  fat::DiskKind disk = fat::DiskKind::Floppy1440;
  // An entry of kPieceSizes; by default the first, or what `disk` holds.
  std::optional<int> sizeIndex;
  bool verify = false;              // read each piece back and compare it
  std::vector<std::int32_t> only;   // just these disks (from 1, ascending)
  std::uint32_t recoveryDisks = 0;  // PAR2 recovery slices, each on its own disk
  bool restorer = false;            // VELLISK.COM beside the first piece
  std::string codePage = files::kHeaderCodePage;
  // Blocks of BlockSize bytes per read and write.
  std::int32_t blocksPerMove = 1;
};

// Why a split did not begin.
enum class SplitHalt {
  None,
  FileIsFolder,
  ImageFolderUnready,   // see `folder`
  PieceDoesNotFit,      // a piece of `sizeIndex` on a blank `disk`
  ImagesInTheWay,       // see `imagesInTheWay`; an image is never overwritten
  TooManyRecoveryDisks  // more than the set's `pieces`
};

struct SplitResult {
  TOutcome outcome = ocRefused;
  SplitHalt halt = SplitHalt::None;
  FolderReadiness folder;
  std::vector<std::string> imagesInTheWay;
  int sizeIndex = 0;        // the piece size chosen
  std::int64_t pieces = 0;  // TooManyRecoveryDisks
  // The exception that ended the run, for the front end's default display.
  std::exception_ptr failure;
  // The header and piece size of the set written.
  TPieceHeader header;
  std::int32_t pieceSize = 0;
};

SplitResult Split(const SplitRequest& request, TransferPort& questions, RunPort& run = SilentRun());

}  // namespace vellisk::engine

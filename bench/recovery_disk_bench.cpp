// What the recovery disk costs a restore from one drive: the wall time of a
// restore that, after the last piece, reads the PAR2 data of the disk after
// it and checks every piece against its MD5 (read back from the restored
// file), against the same restore without that disk, in turn, several times;
// prints the medians and their ratio. The restore runs in this process, its
// drive a folder that holds the pieces and, once the recovery disk is asked
// for, only the PAR2 files. Runs on a tmpfs of its own when it may mount
// one, else in a folder.
//
// usage: vellisk_recovery_disk_bench [--runs N] [--mib SIZE] [--vellisk PATH] [FOLDER]
#include <cstdio>
#include <string>
#include <vector>

#include "bench/bench_support.h"
#include "core/folder_source.h"
#include "core/piece_transfer.h"
#include "recovery/checking_source.h"
#include "recovery/recovery_disk.h"

namespace {

using namespace vellisk;
using namespace vellisk::bench;

// Yes to every question; the disk after the last piece is the recovery disk.
class DrivePort : public TransferPort {
 public:
  DrivePort(fs::path& drive, fs::path recovery) : FDrive(drive), FRecovery(std::move(recovery)) {}

  TModalResult MessageDlg(const TDialog& dialog) override {
    if (dialog.prompt == prInsertDisk && dialog.data.disk == FPieces + 1) FDrive = FRecovery;
    if (dialog.prompt == prFinished) finished = true;
    return dialog.buttons == TMsgDlgButtons::mbYesNo ? mrYes : mrOk;
  }
  void ProcessMessages() override {}
  // The pieces are disks 1 to `count`.
  void Expect(std::int64_t count) { FPieces = count; }

  bool finished = false;

 private:
  fs::path& FDrive;
  fs::path FRecovery;
  std::int64_t FPieces = 0;
};

double Restore(const fs::path& scratch, std::int64_t pieces, bool recoveryDisk) {
  fs::path drive = scratch / "disk";
  DrivePort port(drive, scratch / "recovery");
  port.Expect(pieces);
  FolderSource source([&drive] { return drive.string() + "/"; }, "disk");
  CheckingSource checking(source, [](const RecoveryNote&) {});
  RecoveryDisk recovery(port, source, checking, {.always = true}, [](const RecoveryNote&) {});
  PieceTransfer transfer(port, {}, 256);
  transfer.SetPieceSource(checking);
  if (recoveryDisk) transfer.SetRestoreEnd(recovery);
  const auto start = Clock::now();
  const TOutcome outcome = transfer.Restore((scratch / "out").string()).outcome;
  const double seconds = Seconds(start);
  if (outcome != ocFinished || !port.finished) Fail("the restore did not finish");
  if (!SameBytes(scratch / "source.bin", scratch / "out" / "source.bin")) {
    Fail("the restore gave other bytes");
  }
  Clear(scratch / "out");
  return seconds;
}

}  // namespace

int main(int argc, char** argv) {
  gProgram = "vellisk_recovery_disk_bench";
  const Options options = ParseOptions(
      argc, argv, {5, 512, VELLISK_EXE, fs::temp_directory_path() / "vellisk-recovery-disk"});
  const Workspace workspace(options.folder, 3 * options.mib + 64, {"disk", "out", "recovery"},
                            options.mib);
  const fs::path& scratch = workspace.Folder();
  if (!Run({options.vellisk, "split", scratch / "source.bin", scratch / "disk", "--batch",
            "--parity"})
           .ok) {
    Fail("vellisk split --parity did not finish");
  }
  for (const char* name : {"source.par2", "source.vol0+1.par2"}) {
    fs::rename(scratch / "disk" / name, scratch / "recovery" / name);
  }
  const auto pieces = static_cast<std::int64_t>(SortedFiles(scratch / "disk").size());
  std::printf("file: %lld MiB in %lld pieces, %d timed runs of each, in turn, after one untimed\n",
              options.mib, static_cast<long long>(pieces), options.runs);
  Restore(scratch, pieces, true);
  Restore(scratch, pieces, false);
  std::vector<double> with, without;
  for (int run = 0; run < options.runs; ++run) {
    const bool withFirst = run % 2 == 0;
    const double first = Restore(scratch, pieces, withFirst);
    const double second = Restore(scratch, pieces, !withFirst);
    with.push_back(withFirst ? first : second);
    without.push_back(withFirst ? second : first);
    std::printf("run %d: restore %.3f / %.3f s (with / without the recovery disk)\n", run + 1,
                with.back(), without.back());
  }
  const double a = Median(with), b = Median(without);
  std::printf("median restore with the recovery disk %.3f s, without %.3f s, ratio %.2f\n", a, b,
              a / b);
  return 0;
}

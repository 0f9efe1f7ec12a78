#!/bin/bash
# The command line's end-to-end table (tests/cli, the suites on CliTest, which run the
# program) against vellisk-cli.exe under Wine: the same arguments, inputs,
# outputs and exit statuses as `vellisk`.
# Started by run-in-wine.sh, which sets up the prefix and WINELOADER.
#   cli_table.sh TABLE [GTEST-ARGS...]   (TABLE: the native vellisk_cli_tests)
set -euo pipefail
table=$1
shift
exe=$(dirname "$VELLISK_PROGRAM")/vellisk-cli.exe
[ -f "$exe" ] || { echo "$exe: not built" >&2; exit 1; }

# One server for every run of the table: each start then costs milliseconds.
"$WINESERVER" -p
wrapper=$VELLISK_WINE_SCRATCH/vellisk-cli
printf '#!/bin/sh\nexec "%s" "%s" "$@"\n' "$WINELOADER" "$exe" >"$wrapper"
chmod +x "$wrapper"
# What the Windows build cannot be asked: Wine has no GB18030 tables (Windows
# has); Windows has no /dev/null to offer as a SOURCE that is neither a
# folder nor a file, and no file name holds ESC or BEL, which the host makes
# files of.
not_here=CliTest.NameTooLongForTheHeaderIsRefusedBeforeAnythingIsWritten
not_here+=:CliTest.ASourceThatIsNeitherFolderNorFileIsRefused
not_here+=:HostileTest.NamesNeverReachTheTerminalRaw
# Floppy drives here are Linux loop devices; on Windows a drive is its letter.
not_here+=:CliTest.SplitOntoADriveAndRestoreFromIt
not_here+=:CliTest.DrivesThatCannotTakeThePieceAreLeftAsTheyAre
not_here+=:CliTest.VerifyReadsPiecesBackFromADrive
# Wine reads an unbuffered handle through the host's cache, where Windows
# would reach the disk: the flaky disk (a FUSE mount) then keeps no cache, so
# that the verify still meets the faults of its medium. That the exe asks for
# unbuffered, aligned reads, read_back_trace.sh shows.
# SourceChangeTest is not run: Windows shuts writers out of the file being
# split, so the test cannot change it.
VELLISK_CLI=$wrapper VELLISK_CLI_SEPARATOR='\' VELLISK_CLI_UNCACHED_DISK=1 "$table" \
  --gtest_filter="CliTest.*:Locales/LanguageTest.*:RescueTest.*:HostileTest.*:ParityTest.*:RecoveryDiskTest.*:FloppyCliTest.*:PartialRestoreTest.*-$not_here" "$@"

# Steps shared by the end-to-end scenarios. Sourced by a scenario script that
# run-in-wine.sh starts with WINEPREFIX, WINELOADER, WINESERVER, DISPLAY,
# VELLISK_WINE_SCRATCH and VELLISK_WIN_BUILD (the Windows build folder) set.
# Every scenario takes one argument: the folder for its screenshots.
# shellcheck shell=bash
set -euo pipefail

VELLISK_EXE=$VELLISK_WIN_BUILD/app/Vellisk.exe
ROBOT_EXE=$VELLISK_WIN_BUILD/tests/wine/robot/vellisk_robot.exe
ARTIFACTS=$1
WORK=$VELLISK_WINE_SCRATCH
PROGRAM_PID=""
mkdir -p "$ARTIFACTS"

# Control and dialog IDs the window promises.
ED_IN_FILE=1010
BTN_SAVE=1014
ED_OUT_FOLDER=1016
BTN_RESTORE=1018
CB_OUT_DEV=1020
CB_IN_DEV=1021
CB_OUT_SIZE=1022
SBTN_OUT_FOLDER=1025
CR=$'\r'

say() { printf '== %s\n' "$*" >&2; }
fail() {
  printf 'FAILED: %s\n' "$*" >&2
  exit 1
}

robot() { "$WINELOADER" "$ROBOT_EXE" "$@"; }

# The Windows path of a Linux path (drive Z: is the Linux root).
winpath() { printf 'Z:%s' "${1//\//\\}"; }

# A removable drive's "disk": re-pointing the drive's link swaps the disk at
# once; a missing folder is an empty drive.
insert_disk() {
  local letter=$1 dir=$2
  ln -sfn "$dir" "$WINEPREFIX/dosdevices/$letter:"
}

start_program() {
  # One server for the whole scenario keeps each robot start cheap.
  "$WINESERVER" -p
  (cd "$WORK" && exec "$WINELOADER" "$VELLISK_EXE") &
  PROGRAM_PID=$!
}

program_running() { kill -0 "$PROGRAM_PID" 2>/dev/null; }

# Waits until the program has ended by itself; fails after `seconds`.
expect_program_ends() {
  local seconds=$1 tries
  for ((tries = 0; tries < seconds * 20; tries++)); do
    program_running || { wait "$PROGRAM_PID" || true; return 0; }
    sleep 0.05
  done
  fail "the program did not end within $seconds s"
}

expect_program_alive() {
  program_running || fail "the program is no longer running"
}

# dialog CAPTION TEXT ICON BUTTONS ANSWER [options]: one modal dialog, checked
# and answered.
dialog() { robot dialog "$@"; }
insert_question() {
  dialog "確認" "$1枚目のフロッピーをセットして下さい" question yesno "$2" "${@:3}"
}
finished_notice() { dialog "確認" "処理が終了しました" question ok ok; }

screenshot() {
  local name=$1 window
  window=$(xdotool search --onlyvisible --class vellisk.exe | head -1)
  import -window "${window:-root}" "$ARTIFACTS/$name.png"
}

# Byte-for-byte and modification time (FAT keeps two-second steps).
same_file() {
  local original=$1 copy=$2 a b
  [ -f "$copy" ] || fail "$copy was not written"
  cmp "$original" "$copy" || fail "$copy differs from $original"
  a=$(stat -c %Y "$original")
  b=$(stat -c %Y "$copy")
  [ $((a / 2)) = $((b / 2)) ] || fail "$copy has time $b, the original $a"
}

# A file of `size` bytes whose content differs at every block.
make_source() {
  local path=$1 size=$2
  head -c "$size" /dev/urandom >"$path"
  touch -d '2021-05-17 13:45:30' "$path"
}

file_size() { stat -c %s "$1"; }
expect_size() {
  local size
  size=$(file_size "$1")
  [ "$size" = "$2" ] || fail "$1 is $size bytes, expected $2"
}

# Steps shared by the end-to-end scenarios. Sourced by a scenario script that
# run-in-wine.sh starts with WINEPREFIX, WINELOADER, WINESERVER, DISPLAY,
# VELLISK_WINE_SCRATCH, VELLISK_WIN_BUILD (the Windows test tree) and
# VELLISK_PROGRAM (the Vellisk.exe to drive) set.
# Every scenario takes one argument: the folder for its screenshots.
# shellcheck shell=bash
# shellcheck disable=SC2034 # the constants below are for the scenarios
set -euo pipefail

VELLISK_EXE=$VELLISK_PROGRAM
ROBOT_EXE=$VELLISK_WIN_BUILD/tests/wine/robot/vellisk_robot.exe
ARTIFACTS=$1/$(basename "$VELLISK_WIN_BUILD")
WORK=$VELLISK_WINE_SCRATCH
PROGRAM_PID=""
mkdir -p "$ARTIFACTS"

# The robot addresses the window's controls by their names in the layout
# (ui/main_form_ids.h): edInFileName, btnSave, cbOutDev and so on.
CR=$'\r'

say() { printf '== %s\n' "$*" >&2; }

# On a failure the screen and the open dialogs go to the log and the
# screenshots; then the scenario's own clean-up steps run.
EXIT_STEPS=()
on_exit() {
  local status=$?
  trap - EXIT
  if [ "$status" != 0 ] && [ "$status" != 77 ]; then
    import -window root "$ARTIFACTS/failed-$(basename "$0" .sh).png" 2>/dev/null || true
    robot dialogs >&2 || true
  fi
  local step
  for step in ${EXIT_STEPS[@]+"${EXIT_STEPS[@]}"}; do "$step" || true; done
  exit "$status"
}
trap on_exit EXIT
trap 'exit 143' TERM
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

# A little-endian signed 32-bit field of a file.
int32_at() { od -An -t d4 -j "$2" -N 4 "$1" | tr -d ' '; }

# The first piece's header: name, size, mark 104, packed local time, piece size.
expect_header() {
  local piece=$1 name=$2 size=$3 packed_time=$4 piece_size=$5
  local length stored
  length=$(od -An -t u1 -N 1 "$piece" | tr -d ' ')
  stored=$(dd if="$piece" bs=1 skip=1 count="$length" status=none)
  if [ "$length" != "${#name}" ] || [ "$stored" != "$name" ]; then
    fail "header name '$stored' ($length bytes)"
  fi
  [ "$(int32_at "$piece" 256)" = "$size" ] || fail "header size $(int32_at "$piece" 256)"
  [ "$(int32_at "$piece" 260)" = 104 ] || fail "header mark $(int32_at "$piece" 260)"
  [ "$(int32_at "$piece" 264)" = "$packed_time" ] || fail "header time $(int32_at "$piece" 264)"
  [ "$(int32_at "$piece" 268)" = "$piece_size" ] || fail "header piece size $(int32_at "$piece" 268)"
  cmp -s <(head -c 752 /dev/zero) <(tail -c +273 "$piece" | head -c 752) || fail "header tail not zero"
}

# MS-DOS packed local time of a file's modification time.
packed_time() {
  local y mo d h mi s
  read -r y mo d h mi s < <(date -d "@$(stat -c %Y "$1")" '+%Y %-m %-d %-H %-M %-S')
  echo $(((((y - 1980) * 512 + mo * 32 + d) << 16) + h * 2048 + mi * 32 + s / 2))
}

# The folder dialog: opened by the restore folder's speed button, placed over
# the main window's client area.
choose_folder() {
  local path=$1 answer=$2
  robot click sbtnOutFileName
  robot folder-wait
  [ "$(robot folder-offset)" = "0 0" ] || fail "folder dialog not at the client area: $(robot folder-offset)"
  robot folder-select "$path"
  robot expect-text edOutFileName "$path"
  robot folder-answer "$answer"
}

# Starts a split of `source` and takes its announcement of `pieces` disks.
start_split() {
  local source=$1 pieces=$2
  robot set-text edInFileName "$(winpath "$source")"
  robot click btnSave
  dialog "確認" "${pieces}枚のフロッピーディスクが必要です。" question ok ok
}

# A split of `source` onto drive A:, one disk folder per piece, every prompt
# answered Yes; the disks are swapped while the insert question is up.
split_onto_disks() {
  local source=$1 size_text=$2 pieces=$3 disk
  robot select cbOutSize "$size_text"
  robot select cbOutDev 'A:\'
  start_split "$source" "$pieces"
  for ((disk = 1; disk <= pieces; disk++)); do
    insert_question "$disk" none
    mkdir -p "$WORK/disk$disk"
    insert_disk a "$WORK/disk$disk"
    robot answer yes
  done
  finished_notice
  robot no-dialog 500
}

# The restore from drive A: into the folder already chosen, disks in order.
restore_from_disks() {
  local pieces=$1 disk
  robot select cbInDev 'A:\'
  insert_disk a "$WORK/disk1"
  robot click btnRestore
  insert_question 1 yes
  for ((disk = 2; disk <= pieces; disk++)); do
    insert_question "$disk" none
    insert_disk a "$WORK/disk$disk"
    robot answer yes
  done
  finished_notice
  robot no-dialog 500
}

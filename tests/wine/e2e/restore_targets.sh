#!/bin/bash
# The restore folder: chosen in the shell's dialog, kept when a later choice
# is cancelled, a drive root, and a target that already exists.
# shellcheck source=tests/wine/e2e/lib.sh
source "$(dirname "$0")/lib.sh"

source=$WORK/source/small.bin
drive_c=$WINEPREFIX/drive_c
mkdir -p "$WORK/source" "$WORK/disk1" "$drive_c/restored"
make_source "$source" 5000
insert_disk a "$WORK/disk1"
ls "$drive_c/restored" >/dev/null # the folder dialog's first read: tools/wine/README.md
start_program
robot wait-main
split_onto_disks "$source" 1410KB 1
robot page 1

say "choose a folder, then cancel a second choice"
choose_folder 'C:\restored' ok
choose_folder 'C:\windows' cancel
robot expect-text edOutFileName 'C:\restored'

say "restore into the chosen folder"
restore_from_disks 1
same_file "$source" "$drive_c/restored/small.bin"

say "restore into a drive root"
choose_folder 'C:\' ok
restore_from_disks 1
same_file "$source" "$drive_c/small.bin"

say "the target exists"
echo "kept" >"$drive_c/small.bin"
robot click btnRestore
insert_question 1 yes
dialog "警告" "復元するﾌｧｲﾙが既に存在する" warning ok ok
robot no-dialog 700
[ "$(cat "$drive_c/small.bin")" = kept ] || fail "the existing target was changed"

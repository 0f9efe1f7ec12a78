#!/bin/bash
# A three-disk split and its restore through the window, every prompt checked.
# shellcheck source=tests/wine/e2e/lib.sh
source "$(dirname "$0")/lib.sh"

source=$WORK/source/big.bin
# The shell's folder tree selects paths on C: (the prefix's own drive), not on Z:.
target_folder=$WINEPREFIX/drive_c/restored
mkdir -p "$WORK/source" "$target_folder"
make_source "$source" 3000000
ls "$target_folder" >/dev/null # the folder dialog's first read: tools/wine/README.md
start_program
robot wait-main
screenshot tab-save

say "split: three disks of 1410KB"
split_onto_disks "$source" 1410KB 3
expect_size "$WORK/disk1/big.000" 1444864
expect_size "$WORK/disk2/big.001" 1443840
expect_size "$WORK/disk3/big.002" 112320
[ "$(find "$WORK"/disk[123] -mindepth 1 | wc -l)" = 3 ] || fail "stray files on the disks"
expect_header "$WORK/disk1/big.000" big.bin 3000000 "$(packed_time "$source")" 1443840
cmp <(tail -c +1025 "$WORK/disk1/big.000"; cat "$WORK/disk2/big.001" "$WORK/disk3/big.002") \
  "$source" || fail "the pieces do not hold the file's bytes"

say "restore into a chosen folder"
robot page 1
screenshot tab-restore
choose_folder 'C:\restored' ok
robot expect-text edOutFileName 'C:\restored'
restore_from_disks 3
same_file "$source" "$target_folder/big.bin"
expect_program_alive

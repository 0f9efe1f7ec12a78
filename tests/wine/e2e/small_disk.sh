#!/bin/bash
# A first disk with less free space than a piece and its header: the space
# question, Yes asks for the disk again, No ends; a larger disk then works.
# shellcheck source=tests/wine/e2e/lib.sh
source "$(dirname "$0")/lib.sh"

small=$WORK/small-disk
mkdir -p "$small" "$WORK/source" "$WORK/disk2"
if ! mount -t tmpfs -o size=1400k tmpfs "$small" 2>/dev/null; then
  say "SKIPPED: this machine does not allow mounting a tmpfs as a small disk"
  exit 77
fi
# The program must let go of the disk before it can be unmounted.
unmount_small() {
  "$WINESERVER" -k 2>/dev/null || true
  "$WINESERVER" -w 2>/dev/null || true
  umount "$small" || umount -l "$small"
}
EXIT_STEPS+=(unmount_small)

make_source "$WORK/source/small.bin" 5000
free=$(($(stat -f -c '%a * %S' "$small")))
insert_disk a "$small"
start_program
robot wait-main
start_split "$WORK/source/small.bin" 1
insert_question 1 yes
dialog "警告" "空容量不足(空=${free}Byte)${CR}処理を継続しますか？" warning yesno yes
insert_question 1 yes
dialog "警告" "空容量不足(空=${free}Byte)${CR}処理を継続しますか？" warning yesno no
robot no-dialog 700
[ -z "$(ls -A "$small")" ] || fail "something was written to the small disk"

say "a disk with room after the refusal"
robot click btnSave
dialog "確認" "1枚のフロッピーディスクが必要です。" question ok ok
insert_question 1 yes
dialog "警告" "空容量不足(空=${free}Byte)${CR}処理を継続しますか？" warning yesno yes
insert_question 1 none
insert_disk a "$WORK/disk2"
robot answer yes
finished_notice
expect_size "$WORK/disk2/small.000" 6024

#!/bin/bash
# A piece that cannot be created (a folder holds its name): the default
# exception display, then the window still works.
# shellcheck source=tests/wine/e2e/lib.sh
source "$(dirname "$0")/lib.sh"

mkdir -p "$WORK/source" "$WORK/disk1/small.000"
make_source "$WORK/source/small.bin" 5000
insert_disk a "$WORK/disk1"
start_program
robot wait-main
start_split "$WORK/source/small.bin" 1
insert_question 1 yes
dialog "Vellisk" 'ﾌｧｲﾙ A:\small.000 を作成できません.' error ok ok
robot no-dialog 700
[ "$(ls -A "$WORK/disk1/small.000")" = "" ] || fail "something was written into the folder"

say "the window takes the next split"
rmdir "$WORK/disk1/small.000"
robot click btnSave
dialog "確認" "1枚のフロッピーディスクが必要です。" question ok ok
insert_question 1 yes
finished_notice
expect_size "$WORK/disk1/small.000" 6024

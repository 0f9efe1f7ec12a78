#!/bin/bash
# A piece of the same name already on the disk is never overwritten: Yes asks
# for the same disk again, No ends the split.
# shellcheck source=tests/wine/e2e/lib.sh
source "$(dirname "$0")/lib.sh"

source=$WORK/source/small.bin
mkdir -p "$WORK/source" "$WORK/disk1"
make_source "$source" 5000
echo "an older piece" >"$WORK/disk1/small.000"
cp -p "$WORK/disk1/small.000" "$WORK/old-piece"
insert_disk a "$WORK/disk1"
start_program
robot wait-main
robot set-text edInFileName "$(winpath "$source")"

say "Yes: the same disk is asked for again; another disk takes the piece"
robot click btnSave
dialog "確認" "1枚のフロッピーディスクが必要です。" question ok ok
insert_question 1 yes
dialog "警告" "指定したﾌｧｲﾙが存在する${CR}処理を継続しますか？" warning yesno yes
insert_question 1 none
mkdir -p "$WORK/disk2"
insert_disk a "$WORK/disk2"
robot answer yes
finished_notice
robot no-dialog 500
expect_size "$WORK/disk2/small.000" 6024

say "No: the split ends without a further message"
insert_disk a "$WORK/disk1"
robot click btnSave
dialog "確認" "1枚のフロッピーディスクが必要です。" question ok ok
insert_question 1 yes
dialog "警告" "指定したﾌｧｲﾙが存在する${CR}処理を継続しますか？" warning yesno no
robot no-dialog 700
cmp "$WORK/old-piece" "$WORK/disk1/small.000" || fail "the existing piece was changed"
[ "$(ls "$WORK/disk1")" = small.000 ] || fail "stray files: $(ls "$WORK/disk1")"

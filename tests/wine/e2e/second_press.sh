#!/bin/bash
# Presses of an action button while a procedure runs start nothing: two
# presses queued at once, and presses waiting in the queue while a piece is
# copied.
# shellcheck source=tests/wine/e2e/lib.sh
source "$(dirname "$0")/lib.sh"

source=$WORK/source/two.bin
mkdir -p "$WORK/source" "$WINEPREFIX/drive_c/restored"
make_source "$source" 2000000
insert_disk a "$WORK/no-disk"
start_program
robot wait-main

say "split"
robot set-text edInFileName "$(winpath "$source")"
robot click btnSave 2
dialog "確認" "2枚のフロッピーディスクが必要です。" question ok ok
insert_question 1 none
mkdir -p "$WORK/disk1" "$WORK/disk2"
insert_disk a "$WORK/disk1"
robot answer yes --then-click btnSave
insert_question 2 none
insert_disk a "$WORK/disk2"
robot answer yes --then-click btnSave
finished_notice
robot no-dialog 1500
if [ "$(ls "$WORK/disk1")" != two.000 ] || [ "$(ls "$WORK/disk2")" != two.001 ]; then
  fail "disks hold $(ls "$WORK/disk1") / $(ls "$WORK/disk2")"
fi

say "restore"
robot page 1
choose_folder 'C:\restored' ok
insert_disk a "$WORK/disk1"
robot click btnRestore 2
insert_question 1 yes --then-click btnRestore
insert_question 2 none
insert_disk a "$WORK/disk2"
robot answer yes --then-click btnRestore
finished_notice
robot no-dialog 1500
same_file "$source" "$WINEPREFIX/drive_c/restored/two.bin"

#!/bin/bash
# Splits that end before a piece is written: a missing source, and the first
# disk declined with No or Esc.
# shellcheck source=tests/wine/e2e/lib.sh
source "$(dirname "$0")/lib.sh"

mkdir -p "$WORK/disk1" "$WORK/source"
insert_disk a "$WORK/disk1"
make_source "$WORK/source/small.bin" 5000
start_program
robot wait-main

say "missing source: a missing file, an empty path, a folder"
for path in "$(winpath "$WORK/source/missing.bin")" "" "$(winpath "$WORK/source")"; do
  robot set-text edInFileName "$path"
  robot click btnSave
  dialog "警告" "指定したﾌｧｲﾙは存在しない" warning ok ok
  robot no-dialog 500
done

say "first disk declined"
robot set-text edInFileName "$(winpath "$WORK/source/small.bin")"
for answer in no esc; do
  robot click btnSave
  dialog "確認" "1枚のフロッピーディスクが必要です。" question ok ok
  insert_question 1 "$answer"
  robot no-dialog 700
done
[ -z "$(ls -A "$WORK/disk1")" ] || fail "a declined split wrote $(ls "$WORK/disk1")"
expect_program_alive

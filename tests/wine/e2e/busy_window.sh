#!/bin/bash
# While a piece is copied (here as slowly as onto a floppy) the window keeps
# answering Windows and repaints, so it is never marked as not responding;
# clicks on a drop-down list meanwhile change nothing.
# shellcheck source=tests/wine/e2e/lib.sh
source "$(dirname "$0")/lib.sh"
VELLISK_EXE=$VELLISK_WIN_BUILD/tests/wine/slow_copy/Vellisk.exe

# One piece of 700 blocks at 10 ms a block: about 7 s of copying.
size=700000
source=$WORK/source/slow.bin
mkdir -p "$WORK/source" "$WORK/disk1"
make_source "$source" $size
insert_disk a "$WORK/no-disk"
start_program
robot wait-main
robot select cbOutDev 'A:\'
start_split "$source" 1
insert_question 1 none
insert_disk a "$WORK/disk1"
robot answer yes

say "clicks on the piece-size list during the copy"
robot mouse-click cbOutSize
robot mouse-click cbOutSize 3
say "the window answers during the copy"
robot answering 3000
screenshot busy-window
written=$(file_size "$WORK/disk1/slow.000")
((written < size + 1024)) || fail "the copy ended before the checks were done ($written bytes)"

finished_notice
robot no-dialog 500
robot expect-closed cbOutSize
robot expect-list cbOutSize 1410KB 1410KB 1024KB 705KB
expect_size "$WORK/disk1/slow.000" $((size + 1024))
cmp -s <(tail -c +1025 "$WORK/disk1/slow.000") "$source" || fail "the piece differs from the source"

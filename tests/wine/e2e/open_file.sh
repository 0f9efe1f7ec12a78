#!/bin/bash
# The input file's speed button and its open-file dialog: the type list, a
# chosen path into the edit, cancel, the dialog's own memory of the last path
# (not the edit's text), and a name that does not exist.
# shellcheck source=tests/wine/e2e/lib.sh
source "$(dirname "$0")/lib.sh"

files=$WORK/files
chosen=$(winpath "$files/chosen.lzh")
missing=$(winpath "$files/no such file")
mkdir -p "$files" "$WORK/disk1"
echo data >"$files/chosen.lzh"
insert_disk a "$WORK/disk1"
start_program
robot wait-main

open_dialog() {
  robot click sbtnInFileName
  robot file-wait
}

say "the dialog's controls and type list; the edit's text is not passed"
robot set-text edInFileName 'C:\typed\by hand.lzh'
open_dialog
robot file-controls >&2
robot file-expect-types 'LZHﾌｧｲﾙ(*.lzh)' 'LZHﾌｧｲﾙ(*.lzh)' 'EXEﾌｧｲﾙ(*.exe)' '全てのﾌｧｲﾙ(*.*)'
robot file-expect-no-readonly
robot file-expect-name ''
import -window root "$ARTIFACTS/open-file-dialog.png"

say "cancel leaves the edit as it was"
robot file-name "$chosen"
robot file-answer cancel
robot no-dialog 300
robot expect-text edInFileName 'C:\typed\by hand.lzh'

say "a full path typed and confirmed replaces the edit's text"
open_dialog
robot file-expect-name ''
robot file-name "$chosen"
robot file-answer ok
robot no-dialog 300
robot expect-text edInFileName "$chosen"

say "the dialog starts from the path chosen before, whatever the edit holds"
robot set-text edInFileName 'C:\elsewhere\other.exe'
open_dialog
robot file-expect-path "$chosen"
robot file-expect-name chosen.lzh
robot file-expect-types 'LZHﾌｧｲﾙ(*.lzh)' 'LZHﾌｧｲﾙ(*.lzh)' 'EXEﾌｧｲﾙ(*.exe)' '全てのﾌｧｲﾙ(*.*)'
robot file-answer cancel
robot expect-text edInFileName 'C:\elsewhere\other.exe'

say "a name that does not exist is taken as it is, without an extension added"
open_dialog
robot file-name "$missing"
robot file-answer ok
robot no-dialog 500
robot expect-text edInFileName "$missing"
open_dialog
robot file-expect-path "$missing"
robot file-answer cancel
robot expect-text edInFileName "$missing"
expect_program_alive

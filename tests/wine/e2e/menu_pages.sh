#!/bin/bash
# The menu switches pages by its Alt mnemonics without touching any control's
# content, and File > Exit ends the program.
# shellcheck source=tests/wine/e2e/lib.sh
source "$(dirname "$0")/lib.sh"

mkdir -p "$WORK/disk1"
insert_disk a "$WORK/disk1"
start_program
robot wait-main
robot set-text edInFileName 'C:\some folder\file.lzh'
robot select cbOutSize 705KB
before=$(robot state)

# Real key presses go to the window that has the X input focus.
window=$(xdotool search --onlyvisible --class vellisk.exe | head -1)
menu_command() {
  local menu=$1 item=$2
  xdotool windowfocus --sync "$window"
  xdotool key "alt+$menu"
  robot wait-menu
  xdotool key "$item"
}

for step in "c r 1" "c s 0" "c r 1" "c r 1" "c s 0" "c s 0"; do
  read -r menu item page <<<"$step"
  say "menu $menu, item $item"
  menu_command "$menu" "$item"
  robot expect-page "$page"
  [ "$(robot state)" = "$before" ] || fail "the menu changed a control: $(robot state)"
done

menu_command f x
expect_program_ends 15

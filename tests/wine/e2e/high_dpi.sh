#!/bin/bash
# The window at 96 DPI and at 144 DPI (150 %): the client area and every
# control scaled from the 96-DPI layout, nothing outside its parent, no label
# text cut off. Screenshots of both pages at 144 DPI.
# shellcheck source=tests/wine/e2e/lib.sh
source "$(dirname "$0")/lib.sh"

# The layout at 96 DPI: NAME=left,top,width,height in the parent's client area.
LAYOUT_96=(
  376x156 # the client area
  "Panel1=0,0,376,156"
  "PageControl1=2,2,372,152"
  "Label1=4,22,78,12"
  "edInFileName=96,18,263,20"
  "sbtnInFileName=340,40,20,20"
  "Label2=4,50,42,12"
  "cbOutDev=96,46,55,20"
  "Label5=161,50,56,12"
  "cbOutSize=224,46,89,20"
  "btnSave=145,82,75,25"
  "Label3=4,22,76,12"
  "edOutFileName=96,18,263,20"
  "sbtnOutFileName=338,40,20,20"
  "Label4=4,50,90,12"
  "cbInDev=96,46,55,20"
  "btnRestore=145,82,75,25"
)

# Each Wine process reads the DPI when it starts. The server is kept up for
# the whole run (so start_program, which would start it, is not used here).
start_at_dpi() {
  "$WINELOADER" reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$1" /f >/dev/null
  (cd "$WORK" && exec "$WINELOADER" "$VELLISK_EXE") &
  PROGRAM_PID=$!
}

# One run of the program at `dpi`: the layout checked on both pages.
check_at() {
  local dpi=$1
  say "layout at $dpi DPI"
  start_at_dpi "$dpi"
  robot wait-main
  robot expect-layout "$dpi" "${LAYOUT_96[@]}" >"$ARTIFACTS/layout-${dpi}dpi.txt"
  screenshot "main-${dpi}dpi-save"
  robot page 1
  screenshot "main-${dpi}dpi-restore"
  robot close
  expect_program_ends 15
}

mkdir -p "$WORK/disk1"
insert_disk a "$WORK/disk1"
"$WINESERVER" -p
check_at 96
check_at 144

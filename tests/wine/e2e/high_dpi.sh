#!/bin/bash
# The window at 96 DPI and at 144 DPI (150 %): the client area and every
# control scaled from the 96-DPI layout, nothing outside its parent, no label
# text cut off. Screenshots of both pages at 144 DPI.
# shellcheck source=tests/wine/e2e/lib.sh
source "$(dirname "$0")/lib.sh"

# The layout at 96 DPI: ID=left,top,width,height in the parent's client area.
LAYOUT_96=(
  376x156 # the client area
  "1006=0,0,376,156"    # Panel1
  "1007=2,2,372,152"    # PageControl1
  "1011=4,22,78,12"     # Label1
  "1010=96,18,263,20"   # edInFileName
  "1024=340,40,20,20"   # sbtnInFileName
  "1012=4,50,42,12"     # Label2
  "1020=96,46,55,20"    # cbOutDev
  "1023=161,50,56,12"   # Label5
  "1022=224,46,89,20"   # cbOutSize
  "1014=145,82,75,25"   # btnSave
  "1015=4,22,76,12"     # Label3
  "1016=96,18,263,20"   # edOutFileName
  "1025=338,40,20,20"   # sbtnOutFileName
  "1017=4,50,90,12"     # Label4
  "1021=96,46,55,20"    # cbInDev
  "1018=145,82,75,25"   # btnRestore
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

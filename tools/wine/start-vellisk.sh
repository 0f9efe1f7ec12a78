#!/bin/bash
# Starts the built Vellisk.exe under Wine for a person to use, with removable
# drive A: mapped to BUILD/drive-a. Uses $DISPLAY when there is one, else a
# private Xvfb kept until the program ends or Ctrl-C.
#   start-vellisk.sh BUILD [ja|default] [EXE]
# EXE, when given, is the program to start (built for the architecture this
# machine's Wine runs); otherwise it is found, or built, under BUILD.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
# shellcheck source=tools/wine/lib.sh
source "$here/lib.sh"

BUILD=$(cd "${1:?usage: start-vellisk.sh BUILD [ja|default] [EXE]}" && pwd)
LOCALE_NAME=${2:-ja}
GIVEN_EXE=${3:-}
STATE=$BUILD/wine

find_exe() {
  find "$1" -name Vellisk.exe -type f -not -path '*/CMakeFiles/*' 2>/dev/null | head -1
}

# The program is 32-bit; where this machine cannot run 32-bit Wine, its
# 64-bit twin shows the same window.
choose_exe() {
  if [ -n "$GIVEN_EXE" ]; then
    if can_run_win32; then ARCH=win32; else ARCH=win64; fi
    EXE=$GIVEN_EXE
    return
  fi
  if can_run_win32; then
    ARCH=win32
    EXE=$(find_exe "$BUILD/win")
    return
  fi
  bed_say "this machine cannot run 32-bit programs: starting the 64-bit build"
  ARCH=win64
  cmake --build "$BUILD" --target windows_build_x64 --parallel 2 ||
    bed_die "the 64-bit Windows build failed (cmake --build $BUILD --target windows_build_x64)"
  EXE=$(find_exe "$BUILD/win64")
}

make_prefix() {
  "$here/prepare.sh" --state-dir "$STATE" --arch "$ARCH"
  PREFIX=$STATE/run-prefix-$ARCH
  [ -d "$PREFIX" ] || cp -a "$STATE/template-$ARCH" "$PREFIX"
  use_wine_env "$ARCH" "$PREFIX"
  mkdir -p "$BUILD/drive-a"
  ln -sfn "$BUILD/drive-a" "$PREFIX/dosdevices/a:"
}

# Under a real window manager, Wine's managed windows behave as a user expects.
set_managed() {
  "$WINELOADER" reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d "$1" /f >/dev/null 2>&1
}

cleanup() {
  trap - EXIT INT TERM
  [ -n "${CHILD_PID:-}" ] && stop_pid "$CHILD_PID"
  stop_wine
  stop_pid "${XVFB_PID:-}"
  [ -n "${SCRATCH:-}" ] && rm -rf "$SCRATCH"
}

main() {
  choose_exe
  [ -n "$EXE" ] || bed_die "Vellisk.exe was not built under $BUILD"
  make_prefix
  use_locale "$STATE" "$LOCALE_NAME"
  trap cleanup EXIT
  trap 'exit 130' INT TERM
  if [ -n "${DISPLAY:-}" ]; then
    set_managed Y
  else
    SCRATCH=$(mktemp -d)
    start_xvfb "$SCRATCH"
    set_managed N
    cat <<EOF
Vellisk runs on the virtual display $DISPLAY (no \$DISPLAY was set).
  screenshot: DISPLAY=$DISPLAY import -window root vellisk.png
Press Ctrl-C to end it.
EOF
  fi
  bed_say "drive A: is $BUILD/drive-a"
  "$WINELOADER" "$EXE" &
  CHILD_PID=$!
  wait "$CHILD_PID" || true
  CHILD_PID=""
  # The loader may return before the program's window closes.
  "$WINESERVER" -w
}

main

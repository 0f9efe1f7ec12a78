# Shared helpers of the Wine/Xvfb test bed. Sourced, not run.
# shellcheck shell=bash

WINE_LIB=/usr/lib/wine
# shellcheck disable=SC2034 # used by the scripts that source this
WINE_SKIP_STATUS=77 # CTest's SKIP_RETURN_CODE for the Wine tests

bed_say() { printf 'wine-bed: %s\n' "$*" >&2; }
bed_die() {
  bed_say "$*"
  exit 2
}

# "win32" or "win64" from the PE header's machine field.
pe_arch() {
  local exe=$1 pe_offset machine
  pe_offset=$(od -An -tu4 -j60 -N4 "$exe" | tr -d ' ')
  machine=$(od -An -tx2 -j$((pe_offset + 4)) -N2 "$exe" | tr -d ' ')
  case $machine in
  014c) echo win32 ;;
  8664) echo win64 ;;
  *) bed_die "$exe: not a 32- or 64-bit x86 Windows program (machine $machine)" ;;
  esac
}

# Some kernels (and some hypervisors) cannot start 32-bit Linux programs,
# and 32-bit Wine is one.
can_run_win32() {
  "$WINE_LIB/wine" --version >/dev/null 2>&1
}

wine_loader() {
  case $1 in
  win32) echo "$WINE_LIB/wine" ;;
  win64) echo "$WINE_LIB/wine64" ;;
  esac
}

wineserver_bin() {
  if [ -x "$WINE_LIB/wineserver64" ]; then
    echo "$WINE_LIB/wineserver64"
  else
    echo "$WINE_LIB/wineserver32"
  fi
}

# Sets the environment every Wine process of the bed runs with.
use_wine_env() {
  local arch=$1 prefix=$2
  export WINEARCH=$arch WINEPREFIX=$prefix
  export WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
  WINELOADER=$(wine_loader "$arch")
  WINESERVER=$(wineserver_bin)
  export WINELOADER WINESERVER
}

# Locales are generated into the state folder: Debian generates neither by
# default, and without ja_JP.UTF-8 Wine cannot create Japanese file names.
make_locales() {
  local dir=$1/locale name
  mkdir -p "$dir"
  for name in ja_JP en_US; do
    [ -e "$dir/$name.UTF-8/LC_CTYPE" ] && continue
    localedef -i "$name" -f UTF-8 "$dir/$name.UTF-8" 2>/dev/null ||
      [ -e "$dir/$name.UTF-8/LC_CTYPE" ] ||
      bed_die "localedef could not make $name.UTF-8 (package locales missing?)"
  done
}

use_locale() {
  local state=$1 which=$2 lang
  case $which in
  ja) lang=ja_JP.UTF-8 ;;
  default) lang=en_US.UTF-8 ;;
  *) bed_die "unknown locale '$which' (ja or default)" ;;
  esac
  while read -r var; do unset "$var"; done < <(env | sed -n 's/^\(LC_[A-Z_]*\)=.*/\1/p')
  unset LANGUAGE
  export LOCPATH=$state/locale
  # This shell's own setlocale ignores LOCPATH and would warn; Wine reads it.
  { export LANG=$lang LC_ALL=$lang; } 2>/dev/null
}

# Starts Xvfb on a free display; sets XVFB_PID and DISPLAY.
start_xvfb() {
  local scratch=$1 tries
  : >"$scratch/display"
  Xvfb -displayfd 3 -screen 0 1024x768x24 -dpi 96 -nolisten tcp -noreset \
    3>"$scratch/display" >"$scratch/xvfb.log" 2>&1 &
  XVFB_PID=$!
  for ((tries = 0; tries < 200; tries++)); do
    if grep -q '^[0-9]' "$scratch/display"; then
      DISPLAY=:$(head -1 "$scratch/display")
      export DISPLAY
      return 0
    fi
    kill -0 "$XVFB_PID" 2>/dev/null || break
    sleep 0.05
  done
  cat "$scratch/xvfb.log" >&2
  bed_die "Xvfb did not start"
}

# Ends every Wine process of the current prefix and waits for them.
stop_wine() {
  [ -n "${WINEPREFIX:-}" ] && [ -d "$WINEPREFIX" ] || return 0
  "$WINESERVER" -k 2>/dev/null || true
  "$WINESERVER" -w 2>/dev/null || true
}

stop_pid() {
  local pid=$1 tries
  [ -n "$pid" ] || return 0
  kill "$pid" 2>/dev/null || return 0
  for ((tries = 0; tries < 50; tries++)); do
    kill -0 "$pid" 2>/dev/null || return 0
    sleep 0.05
  done
  kill -KILL "$pid" 2>/dev/null || true
}

# Imports a .reg text written in UTF-8: Wine reads Japanese value names
# reliably only from UTF-16LE with a BOM and CRLF lines.
import_reg() {
  local utf8=$1 utf16=$1.utf16
  {
    printf '\xff\xfe'
    sed 's/$/\r/' "$utf8" | iconv -f UTF-8 -t UTF-16LE
  } >"$utf16"
  "$WINELOADER" reg import "$(winpath_of "$utf16")" >/dev/null 2>&1
}

winpath_of() { printf 'Z:%s' "${1//\//\\}"; }

# Drive letters other than C: and Z: that a fresh prefix may have (CD
# drives, mount points) would show up as removable drives in the program.
remove_extra_drives() {
  local link
  for link in "$WINEPREFIX"/dosdevices/*; do
    case ${link##*/} in
    c: | z:) ;;
    *) rm -f "$link" ;;
    esac
  done
}

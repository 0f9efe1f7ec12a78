#!/bin/bash
# Runs one Windows program (or a host script that starts some) under Wine in
# a private prefix and a private Xvfb display, then ends everything it
# started, also on failure, timeout or Ctrl-C.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
# shellcheck source=tools/wine/lib.sh
source "$here/lib.sh"

usage() {
  cat >&2 <<'EOF'
usage: run-in-wine.sh [options] -- PROGRAM [ARGS...]
  --locale ja|default   Japanese (ja_JP.UTF-8, the default) or en_US.UTF-8
  --drive a=DIR         map removable drive A: (or b=DIR for B:) to DIR;
                        a missing DIR is a drive without a disk
  --no-drives           no removable drive at all (the default without --drive)
  --timeout SECONDS     end the run after this long (default 600; status 124)
  --state-dir DIR       locales and template prefixes (default: build/wine)
  --arch win32|win64    prefix for a host script (an .exe tells its own)
PROGRAM ending in .exe runs under Wine. Any other PROGRAM runs on the host
with WINEPREFIX, WINELOADER, WINESERVER, DISPLAY and VELLISK_WINE_SCRATCH
(a private folder removed afterwards) set, so that a scenario script can start
programs with "$WINELOADER" and swap a disk by re-pointing
"$WINEPREFIX/dosdevices/a:".
A 32-bit program on a machine that cannot run 32-bit Wine exits 77 (skipped).
EOF
  exit 2
}

LOCALE=ja TIMEOUT=600 ARCH="" NO_DRIVES=0
STATE_DIR=${VELLISK_WINE_STATE:-$here/../../build/wine}
DRIVES=()

parse_args() {
  while [ $# -gt 0 ]; do
    case $1 in
    --locale) LOCALE=$2; shift 2 ;;
    --drive) DRIVES+=("$2"); shift 2 ;;
    --no-drives) NO_DRIVES=1; shift ;;
    --timeout) TIMEOUT=$2; shift 2 ;;
    --state-dir) STATE_DIR=$2; shift 2 ;;
    --arch) ARCH=$2; shift 2 ;;
    --) shift; break ;;
    *) usage ;;
    esac
  done
  [ $# -gt 0 ] || usage
  [ "$NO_DRIVES" = 0 ] || [ ${#DRIVES[@]} = 0 ] || bed_die "--no-drives with --drive"
  PROGRAM=$1
  shift
  PROGRAM_ARGS=("$@")
}

choose_arch() {
  if [[ $PROGRAM == *.exe ]]; then
    [ -f "$PROGRAM" ] || bed_die "$PROGRAM: no such program (was the Windows build made?)"
    ARCH=$(pe_arch "$PROGRAM")
  fi
  ARCH=${ARCH:-win32}
  if [ "$ARCH" = win32 ] && ! can_run_win32; then
    bed_say "SKIPPED: this machine cannot run 32-bit programs, so 32-bit Wine"
    bed_say "cannot start (kernel or hypervisor without IA-32 emulation)."
    exit "$WINE_SKIP_STATUS"
  fi
}

link_drives() {
  local mapping letter dir
  for mapping in ${DRIVES[@]+"${DRIVES[@]}"}; do
    letter=${mapping%%=*}
    dir=${mapping#*=}
    [[ $letter == [abAB] && $mapping == *=?* ]] || bed_die "bad --drive '$mapping' (a=DIR or b=DIR)"
    ln -sfn "$(realpath -m "$dir")" "$WINEPREFIX/dosdevices/${letter,,}:"
  done
}

cleanup() {
  local status=$?
  trap - EXIT INT TERM
  [ -n "${CHILD_PID:-}" ] && stop_pid "$CHILD_PID"
  stop_wine
  stop_pid "${XVFB_PID:-}"
  [ -n "${SCRATCH:-}" ] && rm -rf "$SCRATCH"
  stop_pid "${WATCHDOG_PID:-}"
  exit "$status"
}

# A runner killed outright (SIGKILL from a test driver's timeout) runs no
# trap; this detached process then ends what the run left behind.
start_watchdog() {
  setsid bash "$here/watchdog.sh" "$$" "$SCRATCH" "$XVFB_PID" \
    </dev/null >/dev/null 2>&1 &
  WATCHDOG_PID=$!
}

run_program() {
  local cmd=("$PROGRAM")
  [[ $PROGRAM == *.exe ]] && cmd=("$WINELOADER" "$PROGRAM")
  export VELLISK_WINE_SCRATCH=$SCRATCH/work
  mkdir -p "$VELLISK_WINE_SCRATCH"
  timeout -k 5 "$TIMEOUT" "${cmd[@]}" ${PROGRAM_ARGS[@]+"${PROGRAM_ARGS[@]}"} &
  CHILD_PID=$!
  local status=0
  wait "$CHILD_PID" || status=$?
  CHILD_PID=""
  [ "$status" != 124 ] || bed_say "TIMEOUT: $PROGRAM ran longer than $TIMEOUT s"
  return "$status"
}

main() {
  parse_args "$@"
  choose_arch
  mkdir -p "$STATE_DIR"
  STATE_DIR=$(cd "$STATE_DIR" && pwd)
  "$here/prepare.sh" --state-dir "$STATE_DIR" --arch "$ARCH"
  use_locale "$STATE_DIR" "$LOCALE"
  mkdir -p "$STATE_DIR/runs"
  SCRATCH=$(mktemp -d "$STATE_DIR/runs/run.XXXXXX")
  trap cleanup EXIT
  trap 'exit 130' INT
  trap 'exit 143' TERM
  cp -a "$STATE_DIR/template-$ARCH" "$SCRATCH/prefix"
  use_wine_env "$ARCH" "$SCRATCH/prefix"
  link_drives
  start_xvfb "$SCRATCH"
  start_watchdog
  run_program
}

main "$@"

#!/bin/bash
# Makes the per-build-tree parts of the Wine bed once: the locales and a
# template prefix per architecture, which each test then copies.
#   prepare.sh --state-dir DIR [--arch win32|win64]...
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
# shellcheck source=tools/wine/lib.sh
source "$here/lib.sh"

make_template() {
  local state=$1 arch=$2 final=$1/template-$2
  [ -e "$final/.ready" ] && return 0
  local work=$final.new
  rm -rf "$work"
  # Globals: the trap runs after this function has returned.
  SCRATCH=$(mktemp -d "$state/prepare.XXXXXX")
  XVFB_PID=""
  use_wine_env "$arch" "$work"
  trap 'stop_wine; stop_pid "$XVFB_PID"; rm -rf "$SCRATCH"' EXIT
  local scratch=$SCRATCH
  start_xvfb "$scratch"
  local started=$SECONDS
  "$WINELOADER" wineboot -i >"$scratch/wineboot.log" 2>&1 ||
    { cat "$scratch/wineboot.log" >&2; bed_die "wineboot failed for $arch"; }
  "$WINESERVER" -w
  cp "$here/prefix.reg" "$scratch/prefix.reg"
  import_reg "$scratch/prefix.reg" || bed_die "registry import failed"
  cp /usr/share/wine/fonts/marlett.ttf "$work/drive_c/windows/Fonts/"
  stop_wine
  remove_extra_drives
  touch "$work/.ready"
  mv "$work" "$final"
  bed_say "template $arch made in $((SECONDS - started)) s"
}

main() {
  local state="" arches=()
  while [ $# -gt 0 ]; do
    case $1 in
    --state-dir) state=$2; shift 2 ;;
    --arch) arches+=("$2"); shift 2 ;;
    *) bed_die "usage: prepare.sh --state-dir DIR [--arch win32|win64]..." ;;
    esac
  done
  [ -n "$state" ] || bed_die "--state-dir is required"
  mkdir -p "$state"
  state=$(cd "$state" && pwd)
  exec 9>"$state/prepare.lock"
  flock 9
  make_locales "$state"
  local arch
  for arch in "${arches[@]}"; do
    if [ "$arch" = win32 ] && ! can_run_win32; then
      bed_say "this machine cannot run 32-bit programs: no win32 prefix"
      continue
    fi
    (make_template "$state" "$arch")
  done
}

main "$@"

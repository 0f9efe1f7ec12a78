#!/bin/bash
# Builds the downloads of one commit twice, from two fresh copies in folders
# of different paths, under a different umask, time zone and locale, and
# fails unless the two give the same bytes.
#   check-reproducible.sh [COMMIT]   (default HEAD)
# Exit status 77 (skipped) outside a git checkout.
set -euo pipefail
src=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
commit=${1:-HEAD}
git -C "$src" rev-parse --git-dir >/dev/null 2>&1 || { echo "not a git checkout"; exit 77; }
git -C "$src" rev-parse --verify -q "$commit^{commit}" >/dev/null ||
  { echo "no commit $commit" >&2; exit 2; }
export SOURCE_DATE_EPOCH
SOURCE_DATE_EPOCH=$(git -C "$src" log -1 --format=%ct "$commit")
top=$(mktemp -d)
trap 'rm -rf "$top"' EXIT

# build FOLDER UMASK TZ LOCALE
build() {
  mkdir -p "$1"
  git -C "$src" archive "$commit" | tar -x -C "$1"
  if ! (cd "$1" && umask "$2" && TZ=$3 LC_ALL=$4 tools/dist/make-dist.sh \
      --work "$1/build-dist" --out "$1/dist") >"$1.log" 2>&1; then
    cat "$1.log"
    echo "the build in $1 failed" >&2
    exit 1
  fi
}

first=$top/first second=$top/second/in/a/deeper/folder
build "$first" 022 UTC C.UTF-8
build "$second" 077 Asia/Tokyo ja_JP.UTF-8

status=0
names=$(cd "$first/dist" && ls)
[ -n "$names" ] || { echo "the first build made nothing" >&2; exit 1; }
if [ "$names" != "$(cd "$second/dist" && ls)" ]; then
  echo "the builds made different files" >&2
  status=1
fi
for name in $names; do
  if cmp "$first/dist/$name" "$second/dist/$name"; then
    echo "same: $name"
  else
    status=1
  fi
done
exit $status

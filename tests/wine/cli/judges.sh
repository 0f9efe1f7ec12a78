#!/bin/bash
# vellisk-cli.exe under Wine writes what the Linux `vellisk` writes, byte for
# byte, and reads what it and mtools write: pieces of a Japanese name, in the
# default code page and in another, to a folder and to drive A:, and a set
# read back from a FAT image that mtools made. Started by run-in-wine.sh with
# a drive A:, which this points at a disk of its own.
#   judges.sh LINUX-VELLISK
set -euo pipefail
linux=$1
exe=$(dirname "$VELLISK_PROGRAM")/vellisk-cli.exe
work=$VELLISK_WINE_SCRATCH
"$WINESERVER" -p
failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}
windows() { "$WINELOADER" "$exe" "$@"; }

# A file of `size` pseudo-random bytes, dated on an even second.
make_file() {
  head -c "$2" /dev/urandom >"$1"
  touch -d '2021-03-04 05:06:08' "$1"
}

# Same names, same bytes, nothing more on either side.
same_tree() {
  diff -r "$1" "$2" >/dev/null || fail "$3: $(diff -rq "$1" "$2" | head -3)"
}

cd "$work"
mkdir -p src
make_file "src/資料ソ表.lzh" 1600000
make_file "src/café.txt" 5000

# Each split: file, piece size, and the code page as each program names it
# (Windows also by number), each into a fresh folder.
while read -r name size linux_cp windows_cp; do
  mkdir -p "lin-$size-$linux_cp" "win-$size-$linux_cp"
  (cd src && "$linux" split "$name" "../lin-$size-$linux_cp" --batch --size "$size" \
    --codepage "$linux_cp" >/dev/null) || fail "Linux split of $name"
  (cd src && windows split "$name" "..\\win-$size-$linux_cp" --batch --size "$size" \
    --codepage "$windows_cp" >/dev/null) || fail "Windows split of $name"
  same_tree "lin-$size-$linux_cp" "win-$size-$linux_cp" "pieces of $name, $size, $windows_cp"
done <<'CASES'
資料ソ表.lzh 705KB CP932 CP932
資料ソ表.lzh 1410KB CP932 932
café.txt 1024KB WINDOWS-1252 windows-1252
CASES

# Drive A: as the target.
drive=$work/drive-a
mkdir -p "$drive"
ln -sfn "$drive" "$WINEPREFIX/dosdevices/a:"
(cd src && windows split "資料ソ表.lzh" A: --size 1410KB --batch >/dev/null) ||
  fail "Windows split to A:"
same_tree "$drive" "lin-1410KB-CP932" "pieces on A:"

# Restores of the Linux pieces: from a folder, and from a FAT image that
# mtools wrote; the restored file is the original, time included.
mkdir -p out-folder out-image
windows restore "lin-705KB-CP932" out-folder --batch >/dev/null || fail "restore from a folder"
cmp -s "src/資料ソ表.lzh" "out-folder/資料ソ表.lzh" || fail "file restored from a folder"
[ "$(stat -c %Y "out-folder/資料ソ表.lzh")" = "$(stat -c %Y "src/資料ソ表.lzh")" ] ||
  fail "time of the file restored from a folder"
mkfs.fat -C -F 12 pieces.img 2880 >/dev/null
mcopy -i pieces.img lin-1410KB-CP932/* ::/
windows restore pieces.img out-image --batch >/dev/null || fail "restore from an image"
cmp -s "src/資料ソ表.lzh" "out-image/資料ソ表.lzh" || fail "file restored from an image"
windows check pieces.img >check.txt || fail "check of an image"
"$linux" check pieces.img >check-linux.txt || true
cmp -s check.txt check-linux.txt || fail "check says on Windows: $(cat check.txt)"

[ "$failures" = 0 ] && echo "every judge agrees"
exit $((failures > 0))

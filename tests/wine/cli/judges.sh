#!/bin/bash
# vellisk-cli.exe under Wine writes what the Linux `vellisk` writes, byte for
# byte, and reads what it and mtools write: pieces of a Japanese name, in the
# default code page and in another, to a folder and to drive A:, floppy images
# of several kinds, with recovery data or the DOS restorer, and a piece added
# to a blank image, and a set read back from a FAT image that mtools made.
# Started by run-in-wine.sh with a drive A:, which this points at a disk of
# its own.
#   judges.sh LINUX-VELLISK
. "$(dirname "${BASH_SOURCE[0]}")/wine_start.sh"
linux=$1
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
make_file "src/小さな表.txt" 30000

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
資料ソ表.lzh 1024KB CP932 CP932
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

# Images: with SOURCE_DATE_EPOCH one moment stands for the clock in every
# date and volume serial, so both programs write the same bytes. Every image
# the Windows one writes passes fsck.fat, and mtools reads out of it what the
# pieces or the recovery data must be.
export SOURCE_DATE_EPOCH=1600000000
export MTOOLSRC=$work/mtoolsrc
echo "default_codepage=932" >"$MTOOLSRC"
# The files in the images in folder $1, all copied into folder $2.
read_images() {
  local image
  mkdir -p "$2"
  for image in "$1"/*; do
    fsck.fat -n "$image" >/dev/null 2>&1 || fail "fsck.fat finds $image damaged"
    mcopy -n -i "$image" "::*" "$2/" || fail "mcopy cannot read $image"
  done
}

while read -r kind size; do
  mkdir -p "lin-$kind" "win-$kind"
  (cd src && "$linux" split "資料ソ表.lzh" --images "../lin-$kind" --disk "$kind" --batch \
    >/dev/null) || fail "Linux split to $kind images"
  (cd src && windows split "資料ソ表.lzh" --images "..\\win-$kind" --disk "$kind" --batch \
    >/dev/null) || fail "Windows split to $kind images"
  same_tree "lin-$kind" "win-$kind" "$kind images"
  read_images "win-$kind" "read-$kind"
  same_tree "read-$kind" "lin-$size-CP932" "pieces in the $kind images"
done <<'KINDS'
1.44M 1410KB
720K 705KB
1.25M 1024KB
KINDS

# A piece added to a blank image beside nothing else.
mkfs.fat -C -F 12 -i 1234abcd blank.img 1440 >/dev/null
mkdir -p lin-blank win-blank read-blank
cp blank.img lin-blank/disk.img
cp blank.img win-blank/disk.img
(cd src && "$linux" split "小さな表.txt" ../lin-blank/disk.img --batch >/dev/null) ||
  fail "Linux split onto a blank image"
(cd src && windows split "小さな表.txt" "..\\win-blank\\disk.img" --batch >/dev/null) ||
  fail "Windows split onto a blank image"
cmp -s lin-blank/disk.img win-blank/disk.img || fail "blank images after the split differ"
(cd src && "$linux" split "小さな表.txt" ../read-blank --batch >/dev/null) ||
  fail "Linux split of the small file"
read_images win-blank read-blank-image
same_tree read-blank-image read-blank "the piece in the blank image"

# Recovery data on one more image: par2 verifies the set read out of them.
mkdir -p lin-parity win-parity
(cd src && "$linux" split "資料ソ表.lzh" --images ../lin-parity --parity --batch >/dev/null) ||
  fail "Linux split to images with recovery data"
(cd src && windows split "資料ソ表.lzh" --images "..\\win-parity" --parity --batch >/dev/null) ||
  fail "Windows split to images with recovery data"
same_tree lin-parity win-parity "images with recovery data"
read_images win-parity read-parity
(cd read-parity && par2 verify -q "資料ソ表.par2" >/dev/null) ||
  fail "par2 finds the set in the Windows images unsound"

# The DOS restorer on disk 1's image, the same bytes from both programs.
mkdir -p lin-restorer win-restorer
(cd src && "$linux" split "資料ソ表.lzh" --images ../lin-restorer --restorer --batch >/dev/null) ||
  fail "Linux split to images with the restorer"
(cd src && windows split "資料ソ表.lzh" --images "..\\win-restorer" --restorer --batch >/dev/null) ||
  fail "Windows split to images with the restorer"
same_tree lin-restorer win-restorer "images with the restorer"
read_images win-restorer read-restorer
[ -s read-restorer/VELLISK.COM ] || fail "no VELLISK.COM in the Windows images"

# Two recovery slices (over GF(2^16)): the same files from both, and the
# Windows restore rebuilds two lost pieces from them, the first among them.
mkdir -p lin-parity2 win-parity2 out-parity2
(cd src && "$linux" split "資料ソ表.lzh" ../lin-parity2 --size 705KB --parity 2 --batch >/dev/null) ||
  fail "Linux split with two recovery slices"
(cd src && windows split "資料ソ表.lzh" "..\\win-parity2" --size 705KB --parity 2 --batch >/dev/null) ||
  fail "Windows split with two recovery slices"
same_tree lin-parity2 win-parity2 "pieces with two recovery slices"
rm -f "win-parity2/資料ソ表.000" "win-parity2/資料ソ表.002"
windows restore win-parity2 out-parity2 --batch >/dev/null ||
  fail "Windows restore rebuilding two pieces"
cmp -s "src/資料ソ表.lzh" "out-parity2/資料ソ表.lzh" || fail "file rebuilt from two recovery slices"

[ "$failures" = 0 ] && echo "every judge agrees"
exit $((failures > 0))

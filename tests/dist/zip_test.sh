#!/bin/bash
# The Windows download: the shipped exes, a readme Notepad on a Japanese
# Windows opens as it is, and the licence, in a fixed order with one fixed date.
#   zip_test.sh DIST_DIR SOURCE_DIR VERSION SHIPPED_EXE COM
# SHIPPED_EXE is the Vellisk.exe the Wine tests ran, built in another folder,
# with the vellisk-cli.exe they ran beside it: the zip's must be the same bytes.
# COM is the VELLISK.COM that the DOS tests ran, and the zip's must be it too.
set -euo pipefail
dist=$1 src=$2 version=$3 shipped=$4 com=$5
zip=$dist/Vellisk-$version-win32.zip
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
status=0
fail() {
  echo "$zip: $*"
  status=1
}

unzip -tq "$zip" >/dev/null || fail "does not test as a whole zip"
entries=$(unzip -Z1 "$zip" | paste -sd' ')
[ "$entries" = "Vellisk.exe vellisk-cli.exe VELLISK.COM readme.txt LICENSE.txt" ] ||
  fail "holds '$entries'"
unzip -q "$zip" -d "$work"
cmp "$work/VELLISK.COM" "$com" || fail "VELLISK.COM is not the one the DOS tests ran"

# One date for every entry: the last commit's, in UTC, to the zip format's
# two seconds.
dates=$(zipinfo -T "$zip" | awk '$2 == "2.0" { print $7 }' | sort -u)
[ "$(wc -l <<<"$dates")" -eq 1 ] || fail "entries dated $dates"
if epoch=$(git -C "$src" log -1 --format=%ct 2>/dev/null); then
  want=$(TZ=UTC date -d "@$((epoch / 2 * 2))" +%Y%m%d.%H%M%S)
  [ "$dates" = "$want" ] || fail "entries dated $dates, the last commit $want"
fi

# text_is FILE SOURCE: FILE is SOURCE in CP932 with CRLF line ends.
text_is() {
  local name=$1 source=$2
  local file=$work/$name
  [ "$(head -c 3 "$file" | od -An -tx1 | tr -d ' ')" != efbbbf ] || fail "$name starts with a BOM"
  # Every line feed follows a carriage return, and every carriage return
  # ends a line, the last one too.
  local lf cr crlf
  lf=$(tr -cd '\n' <"$file" | wc -c) cr=$(tr -cd '\r' <"$file" | wc -c)
  crlf=$(grep -c $'\r$' "$file" || true)
  if [ "$lf" -ne "$crlf" ] || [ "$cr" -ne "$crlf" ] || [ "$(tail -c 1 "$file")" != "" ]; then
    fail "$name has $lf line feeds, $cr carriage returns, $crlf lines ended by CRLF"
  fi
  if ! iconv -f CP932 -t UTF-8 "$file" >"$work/$name.utf8"; then
    fail "$name is not CP932"
  elif ! diff <(tr -d '\r' <"$work/$name.utf8") "$source"; then
    fail "$name does not read as its source"
  fi
}
sed "s/@VERSION@/$version/g" "$src/packaging/windows/readme.txt" >"$work/readme.source"
text_is readme.txt "$work/readme.source"
text_is LICENSE.txt "$src/LICENSE"
grep -q "Vellisk $version" "$work/readme.txt.utf8" || fail "readme.txt names no version $version"

for name in Vellisk.exe vellisk-cli.exe; do
  exe=$work/$name
  cmp "$exe" "$(dirname "$shipped")/$name" || fail "$name is not the exe the tests ran"
  headers=$(TZ=UTC i686-w64-mingw32-objdump -p "$exe")
  grep -q 'symbols stripped' <<<"$headers" || fail "$name is not stripped"
  grep -qx $'Time/Date\t\tThu Jan  1 00:00:00 1970' <<<"$headers" || fail "$name has a link time"
  "$here/../wine/check_xp_imports.sh" i686-w64-mingw32-objdump i686-w64-mingw32-gcc-win32 "$exe" ||
    fail "$name would not start on Windows XP"
  "$here/../wine/check_system_dlls.sh" i686-w64-mingw32-objdump "$exe" ||
    fail "$name needs DLLs that Windows does not ship"
done
exit $status

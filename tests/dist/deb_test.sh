#!/bin/bash
# The Debian package: what it holds, with fixed owners, modes and dates; its
# dependencies are what the binary needs; lintian finds nothing wrong; and it
# installs into, and goes cleanly from, an empty root.
#   deb_test.sh DIST_DIR SOURCE_DIR VERSION COM
# COM is the VELLISK.COM that the DOS tests ran: the package's must be it.
set -euo pipefail
dist=$1 src=$2 version=$3 com=$4
deb_version=$(dpkg-parsechangelog -l "$src/packaging/debian/changelog" -S Version)
arch=$(dpkg --print-architecture)
deb=$dist/vellisk_${deb_version}_$arch.deb
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
status=0
fail() {
  echo "$deb: $*"
  status=1
}

[ "${deb_version%-*}" = "$version" ] || fail "the changelog's $deb_version is not version $version"
for field in Package=vellisk Version=$deb_version Architecture=$arch; do
  got=$(dpkg-deb -f "$deb" "${field%%=*}")
  [ "$got" = "${field#*=}" ] || fail "${field%%=*} is '$got'"
done

# Every member, its mode and owner; the one date they share.
cat >"$work/want" <<'EOF'
drwxr-xr-x root/root ./
drwxr-xr-x root/root ./usr/
drwxr-xr-x root/root ./usr/bin/
-rwxr-xr-x root/root ./usr/bin/vellisk
drwxr-xr-x root/root ./usr/share/
drwxr-xr-x root/root ./usr/share/bash-completion/
drwxr-xr-x root/root ./usr/share/bash-completion/completions/
-rw-r--r-- root/root ./usr/share/bash-completion/completions/vellisk
drwxr-xr-x root/root ./usr/share/doc/
drwxr-xr-x root/root ./usr/share/doc/vellisk/
-rw-r--r-- root/root ./usr/share/doc/vellisk/changelog.Debian.gz
-rw-r--r-- root/root ./usr/share/doc/vellisk/copyright
drwxr-xr-x root/root ./usr/share/lintian/
drwxr-xr-x root/root ./usr/share/lintian/overrides/
-rw-r--r-- root/root ./usr/share/lintian/overrides/vellisk
drwxr-xr-x root/root ./usr/share/locale/
drwxr-xr-x root/root ./usr/share/locale/ja/
drwxr-xr-x root/root ./usr/share/locale/ja/LC_MESSAGES/
-rw-r--r-- root/root ./usr/share/locale/ja/LC_MESSAGES/vellisk.mo
drwxr-xr-x root/root ./usr/share/man/
drwxr-xr-x root/root ./usr/share/man/ja/
drwxr-xr-x root/root ./usr/share/man/ja/man1/
-rw-r--r-- root/root ./usr/share/man/ja/man1/vellisk.1.gz
drwxr-xr-x root/root ./usr/share/man/man1/
-rw-r--r-- root/root ./usr/share/man/man1/vellisk.1.gz
drwxr-xr-x root/root ./usr/share/vellisk/
-rw-r--r-- root/root ./usr/share/vellisk/VELLISK.COM
EOF
dpkg-deb -c "$deb" >"$work/members"
diff "$work/want" <(awk '{ print $1, $2, $6 }' "$work/members") || fail "holds other members"
dates=$(awk '{ print $4, $5 }' "$work/members" | sort -u)
[ "$(wc -l <<<"$dates")" -eq 1 ] || fail "members dated $dates"
if epoch=$(git -C "$src" log -1 --format=%ct 2>/dev/null); then
  want=$(TZ=UTC date -d "@$epoch" '+%Y-%m-%d %H:%M')
  [ "$(TZ=UTC dpkg-deb -c "$deb" | awk '{ print $4, $5 }' | sort -u)" = "$want" ] ||
    fail "members dated $dates, the last commit $want"
fi

root=$work/extracted
dpkg-deb -x "$deb" "$root"
cmp "$root/usr/share/bash-completion/completions/vellisk" "$src/app/cli/vellisk-completion.bash" ||
  fail "the completion is not the source's"
cmp "$root/usr/share/vellisk/VELLISK.COM" "$com" || fail "VELLISK.COM is not the one the DOS tests ran"
# The manual page is compressed as lintian asks: best ratio, no name, no date.
page=$root/usr/share/man/man1/vellisk.1.gz
zcat "$page" | cmp - "$src/app/cli/vellisk.1" || fail "the manual page is not the source's"
zcat "$root/usr/share/man/ja/man1/vellisk.1.gz" | cmp - "$src/app/cli/vellisk.ja.1" ||
  fail "the Japanese manual page is not the source's"
# grep reads to the end: with -q it would stop early, and pipefail would then
# take msgunfmt's broken pipe for a failure.
msgunfmt "$root/usr/share/locale/ja/LC_MESSAGES/vellisk.mo" | grep '処理が終了しました' >/dev/null ||
  fail "the Japanese catalogue does not hold the window's texts"
[ "$(od -An -tx1 -j3 -N5 "$page" | tr -d ' ')" = 0000000000 ] || fail "the manual page's gzip header holds a name or a date"
[ "$(od -An -tx1 -j8 -N1 "$page" | tr -d ' ')" = 02 ] || fail "the manual page is not gzip -9"
grep -qx 'Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' \
  "$root/usr/share/doc/vellisk/copyright" || fail "copyright is not in the machine-readable format"
grep -qx 'License: Expat' "$root/usr/share/doc/vellisk/copyright" || fail "copyright names no licence"

# The release build: no symbols, no sanitizer runtime.
binary=$root/usr/bin/vellisk
! readelf -S "$binary" | grep -qE '\.symtab|\.debug' || fail "the binary is not stripped"
! readelf -d "$binary" | grep -qE 'libasan|libubsan' || fail "the binary is built with sanitizers"

# Depends: as dpkg-shlibdeps computes it for the binary inside.
mkdir -p "$work/shlibs/debian/vellisk/DEBIAN" "$work/shlibs/debian/vellisk/usr/bin"
cp "$binary" "$work/shlibs/debian/vellisk/usr/bin/"
printf 'Source: vellisk\n\nPackage: vellisk\nArchitecture: any\n' >"$work/shlibs/debian/control"
computed=$(cd "$work/shlibs" && dpkg-shlibdeps -O debian/vellisk/usr/bin/vellisk | sed -n 's/^shlibs:Depends=//p')
depends=$(dpkg-deb -f "$deb" Depends)
[ -n "$computed" ] && [ "$depends" = "$computed" ] || fail "Depends '$depends', the binary needs '$computed'"

lintian --fail-on error,warning "$deb" ||
  fail "lintian finds faults"

# Into an empty root and out again. dpkg --root needs root's rights to set
# the owners; fakeroot lends them to anyone else.
as_root=()
[ "$(id -u)" -eq 0 ] || as_root=(fakeroot)
target=$work/target
mkdir -p "$target/var/lib/dpkg/info" "$target/var/lib/dpkg/updates"
touch "$target/var/lib/dpkg/status" "$target/var/lib/dpkg/available"
# The empty root has no libc6 to depend on: the complaint is shown only when
# dpkg fails.
dpkg_in_target() {
  "${as_root[@]}" dpkg --root="$target" --log=/dev/null --force-depends "$@" >"$work/dpkg.log" 2>&1 ||
    { cat "$work/dpkg.log"; return 1; }
}
dpkg_in_target --install "$deb" || fail "does not install"
"$target/usr/bin/vellisk" --version | grep -qx "vellisk $version" || fail "installed vellisk is not $version"
bash -c 'source "$1" && complete -p vellisk' _ "$target/usr/share/bash-completion/completions/vellisk" \
  >/dev/null || fail "the installed completion registers nothing"
dpkg_in_target --purge vellisk || fail "does not purge"
left=$(find "$target" -mindepth 1 ! -path "$target/var" ! -path "$target/var/lib" ! -path "$target/var/lib/dpkg*")
[ -z "$left" ] || fail "leaves behind: $left"
dpkg-query --admindir="$target/var/lib/dpkg" -W vellisk 2>/dev/null && fail "still registered after purge"
exit $status

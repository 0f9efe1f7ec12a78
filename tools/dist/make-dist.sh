#!/bin/bash
# Builds the two downloads from this source tree:
#   Vellisk-VERSION-win32.zip      Vellisk.exe, vellisk-cli.exe, VELLISK.COM (the
#                                  DOS restorer), the Japanese readme, the licence
#   vellisk_VERSION-REV_ARCH.deb   the command line, its manual page and completion
#   make-dist.sh [--work DIR] [--out DIR]   (defaults: build-dist/, dist/)
# The same commit gives the same bytes: every date in them is SOURCE_DATE_EPOCH,
# by default the time of the last commit; owners, modes and order are fixed.
set -euo pipefail
src=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
work=$src/build-dist out=$src/dist
while [ $# -gt 0 ]; do
  case $1 in
    --work) work=$2; shift 2 ;;
    --out) out=$2; shift 2 ;;
    *) echo "usage: make-dist.sh [--work DIR] [--out DIR]" >&2; exit 2 ;;
  esac
done
mkdir -p "$work" "$out"
work=$(cd "$work" && pwd) out=$(cd "$out" && pwd)
export SOURCE_DATE_EPOCH=${SOURCE_DATE_EPOCH:-$(git -C "$src" log -1 --format=%ct || true)}
[ -n "$SOURCE_DATE_EPOCH" ] || { echo "no SOURCE_DATE_EPOCH, and no git history to take it from" >&2; exit 1; }
export LC_ALL=C.UTF-8 TZ=UTC
umask 022

# One tree: the command line natively, without sanitizers, hardened as Debian
# builds its packages; and the shipped exes in win/, as the test tree builds them
# (the flags here do not reach that cross build).
hardening="-D_FORTIFY_SOURCE=2 -fstack-protector-strong -Wformat -Werror=format-security"
build_programs() {
  cmake -S "$src" -B "$work" -DCMAKE_BUILD_TYPE=Release -DVELLISK_SANITIZE=OFF \
    -DVELLISK_PROGRAM_ONLY=ON -DVELLISK_WINDOWS=ON \
    -DCMAKE_CXX_FLAGS="$hardening" -DCMAKE_EXE_LINKER_FLAGS="-Wl,-z,relro -Wl,-z,now" >/dev/null
  cmake --build "$work" --target vellisk windows_build --parallel "${JOBS:-2}" >/dev/null
}

# Every file and folder under $1 gets the one date.
set_dates() {
  find "$1" -exec touch -h -d "@$SOURCE_DATE_EPOCH" {} +
}

make_zip() {
  local stage=$work/zip name=Vellisk-$version-win32.zip
  rm -rf "$stage"
  mkdir -p "$stage"
  sed "s/@VERSION@/$version/g" "$src/packaging/windows/readme.txt" >"$stage/readme.txt"
  python3 "$src/tools/dist/make_zip.py" "$out/$name" \
    Vellisk.exe="$work/win/app/Vellisk.exe" vellisk-cli.exe="$work/win/app/vellisk-cli.exe" \
    VELLISK.COM="$work/dos/VELLISK.COM" \
    readme.txt="$stage/readme.txt" \
    LICENSE.txt="$src/LICENSE"
  echo "$out/$name"
}

# The machine-readable copyright file, its licence text taken from LICENSE.
write_copyright() {
  cat "$src/packaging/debian/copyright"
  sed -n 's/^Copyright (c) /Copyright: /p' "$src/LICENSE"
  echo "License: Expat"
  sed -n '/^Permission/,$p' "$src/LICENSE" | sed 's/^$/./; s/^/ /'
}

# What the binary needs, as dpkg-shlibdeps finds it: it works in a source
# package's layout, the tree staged (with its DEBIAN/) in debian/vellisk
# beside debian/control.
shlib_depends() {
  printf 'Source: vellisk\n\nPackage: vellisk\nArchitecture: any\n' >"$work/deb/debian/control"
  (cd "$work/deb" && dpkg-shlibdeps -O debian/vellisk/usr/bin/vellisk) | sed -n 's/^shlibs:Depends=//p'
}

write_control() {
  local root=$1 size depends
  size=$(find "$root/usr" -type f -printf '%s\n' | awk '{ k += int(($1 + 1023) / 1024) } END { print k }')
  mkdir -p "$root/DEBIAN"
  depends=$(shlib_depends)
  [ -n "$depends" ] || { echo "dpkg-shlibdeps found no dependencies" >&2; exit 1; }
  sed -e "s#@VERSION@#$deb_version#" -e "s#@ARCH@#$arch#" -e "s#@MAINTAINER@#$maintainer#" \
    -e "s#@INSTALLED_SIZE@#$size#" -e "s#@DEPENDS@#$depends#" \
    "$src/packaging/debian/control" >"$root/DEBIAN/control"
  (cd "$root" && find usr -type f | sort | xargs md5sum) >"$root/DEBIAN/md5sums"
}

make_deb() {
  local root=$work/deb/debian/vellisk name=vellisk_${deb_version}_$arch.deb
  rm -rf "$work/deb"
  DESTDIR=$root cmake --install "$work" --prefix /usr --strip --component Unspecified >/dev/null
  gzip -n -9 "$root/usr/share/man/man1/vellisk.1" "$root/usr/share/man/ja/man1/vellisk.1"
  local doc=$root/usr/share/doc/vellisk
  mkdir -p "$doc"
  write_copyright >"$doc/copyright"
  gzip -n -9 -c "$src/packaging/debian/changelog" >"$doc/changelog.Debian.gz"
  install -D -m 644 "$src/packaging/debian/lintian-overrides" "$root/usr/share/lintian/overrides/vellisk"
  write_control "$root"
  chmod -R u=rwX,go=rX "$root"
  set_dates "$root"
  # One compressor thread: the output must not depend on the machine's cores.
  dpkg-deb --root-owner-group --threads-max=1 --build "$root" "$out/$name" >/dev/null
  echo "$out/$name"
}

build_programs
version=$("$work/app/cli/vellisk" --version | sed -n 's/^vellisk //p')
deb_version=$(dpkg-parsechangelog -l "$src/packaging/debian/changelog" -S Version)
maintainer=$(dpkg-parsechangelog -l "$src/packaging/debian/changelog" -S Maintainer)
arch=$(dpkg --print-architecture)
if [ "${deb_version%-*}" != "$version" ]; then
  echo "packaging/debian/changelog is at $deb_version; the program is $version" >&2
  exit 1
fi
make_zip
make_deb

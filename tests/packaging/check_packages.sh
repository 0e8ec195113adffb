#!/usr/bin/env bash
# tests/packaging/check_packages.sh DIR: checks the Debian packages that
# scripts/package wrote to DIR. Each unpacks (dpkg-deb -x) into a temporary
# root with its files where the system, IBus and Fcitx5 read them; the
# packages declare what they need; the unpacked command converts; lintian
# finds no errors.
set -euo pipefail
dir="${1:?usage: check_packages.sh DIR}"
root="$(mktemp -d)"
trap 'rm -rf "$root"' EXIT
fail() {
  echo "packages: $*" >&2
  exit 1
}
multiarch="$(dpkg-architecture -qDEB_HOST_MULTIARCH)"

declare -A files=(
  [varnel]="usr/bin/varnel usr/share/man/man1/varnel.1.gz"
  [varnel-data]="usr/share/varnel/words.sqlite"
  [ibus-varnel]="usr/libexec/ibus-engine-varnel usr/share/ibus/component/varnel.xml
    usr/share/man/man1/ibus-engine-varnel.1.gz"
  [fcitx5-varnel]="usr/lib/$multiarch/fcitx5/libvarnel.so usr/share/fcitx5/addon/varnel.conf
    usr/share/fcitx5/inputmethod/varnel-phonetic.conf usr/share/fcitx5/inputmethod/varnel-jatiya.conf
    usr/share/fcitx5/inputmethod/varnel-probhat.conf"
  [libvarnel-dev]="usr/include/varnel.h usr/lib/$multiarch/libvarnel_ffi.a
    usr/lib/$multiarch/pkgconfig/varnel.pc usr/lib/$multiarch/cmake/varnel/varnelConfig.cmake"
)
declare -A depends=(
  [varnel]="varnel-data libicu"
  [varnel-data]=""
  [ibus-varnel]="ibus varnel-data libibus-1.0"
  [fcitx5-varnel]="fcitx5 varnel-data libfcitx5core"
  [libvarnel-dev]="libsqlite3-dev libicu-dev"
)

for package in "${!files[@]}"; do
  debs=("$dir/${package}"_*.deb)
  [ -f "${debs[0]}" ] || fail "no $package package in $dir"
  [ ${#debs[@]} -eq 1 ] || fail "more than one $package package in $dir"
  mkdir -p "$root/$package"
  dpkg-deb -x "${debs[0]}" "$root/$package"
  for f in ${files[$package]} "usr/share/doc/$package/copyright" "usr/share/doc/$package/changelog.gz"; do
    [ -f "$root/$package/$f" ] || fail "$package has no /$f"
  done
  # Nothing outside /usr.
  others="$(cd "$root/$package" && ls -A | grep -vx usr || true)"
  [ -z "$others" ] || fail "$package has files outside /usr: $others"
  declared="$(dpkg-deb -f "${debs[0]}" Depends)"
  for d in ${depends[$package]}; do
    grep -q "\\b$d" <<<"$declared" || fail "$package does not depend on $d: $declared"
  done
  # The changelog's version is the package's.
  version="$(dpkg-deb -f "${debs[0]}" Version)"
  zcat "$root/$package/usr/share/doc/$package/changelog.gz" | head -1 | grep -qF "($version)" ||
    fail "$package: the changelog does not start at version $version"
done

# The unpacked command runs and converts, and names itself in its help.
[ "$("$root/varnel/usr/bin/varnel" phonetic ami)" = "আমি" ] || fail "varnel phonetic ami did not print আমি"
"$root/varnel/usr/bin/varnel" --help | grep -q "^Usage: varnel " || fail "varnel --help does not name varnel"
# IBus starts the installed engine program.
grep -qF "<exec>/usr/libexec/ibus-engine-varnel --ibus</exec>" \
  "$root/ibus-varnel/usr/share/ibus/component/varnel.xml" || fail "the IBus component names another program"
# The Fcitx5 module is a module, not a program.
[ "$(stat -c %a "$root/fcitx5-varnel/usr/lib/$multiarch/fcitx5/libvarnel.so")" = 644 ] ||
  fail "the Fcitx5 module is not mode 644"
# varnel.pc finds the header where the package put it.
include="$(PKG_CONFIG_PATH="$root/libvarnel-dev/usr/lib/$multiarch/pkgconfig" \
  pkg-config --variable=includedir varnel)"
[ -f "$include/varnel.h" ] || fail "varnel.pc points to $include, which has no varnel.h"

status=0
report="$(lintian --fail-on error --tag-display-limit 0 "$dir"/*.deb 2>&1)" || status=$?
grep -v "running with root privileges" <<<"$report" || true
[ $status -eq 0 ] || fail "lintian found errors"
echo "packages: ${#files[@]} packages checked"

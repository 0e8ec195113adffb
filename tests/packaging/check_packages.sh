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
  [libvarnel-dev]="libsqlite3-dev libicu-dev nlohmann-json3-dev zlib1g-dev"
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

# The installed command finds the packaged dictionary (never the build
# tree's), and without sources names the files a rebuild needs.
dpkg-deb -x "$dir"/varnel_*.deb "$root/both"
dpkg-deb -x "$dir"/varnel-data_*.deb "$root/both"
[ "$("$root/both/usr/bin/varnel" dict path)" = "$root/both/usr/share/varnel/words.sqlite" ] ||
  fail "the packaged varnel finds its dictionary at $("$root/both/usr/bin/varnel" dict path)"
"$root/both/usr/bin/varnel" dict contains "আমি" || fail "the packaged varnel does not read its dictionary"
set +e
out="$("$root/both/usr/bin/varnel" dict build -o "$root/rebuilt.sqlite" 2>&1)"
code=$?
set -e
[ $code -eq 2 ] && grep -q "hunspell-bn" <<<"$out" || fail "dict build without sources: status $code, [$out]"

# libvarnel-dev depends on what its own files name, each looked up on this
# machine: the package with each pkg-config module varnel.pc requires, with
# each library a static link names (varnel.pc's and those modules' own; the
# C and C++ runtime come with the compiler), and with each CMake package
# varnelConfig.cmake finds (CMake's own find modules, for ICU and SQLite3,
# look for what the pkg-config modules already name).
dev="$root/libvarnel-dev/usr"
pc="$dev/lib/$multiarch/pkgconfig/varnel.pc"
config="$dev/lib/$multiarch/cmake/varnel/varnelConfig.cmake"
declared="$(dpkg-deb -f "$dir"/libvarnel-dev_*.deb Depends)"
owner() { { dpkg-query -S "$1" 2>/dev/null || true; } | head -1 | cut -d: -f1; }
needed=()
libs="$(sed -n 's/^Libs\.private: *//p' "$pc")"
for module in $(sed -n 's/^Requires\(\.private\)\?: *//p' "$pc" | tr ',' ' '); do
  file="$(pkg-config --variable=pcfiledir "$module")/$module.pc"
  needed+=("$(owner "$file")")
  libs+=" $(pkg-config --libs --static "$module")"
done
for flag in $libs; do
  case "$flag" in -l*) name="${flag#-l}" ;; *) continue ;; esac
  case "$name" in stdc++ | pthread | m | dl | rt | c) continue ;; esac
  so="$(ls "/usr/lib/$multiarch/lib$name.so" "/usr/lib/lib$name.so" 2>/dev/null | head -1 || true)"
  [ -n "$so" ] || fail "varnel.pc links -l$name, which this machine has no lib$name.so for"
  needed+=("$(owner "$so")")
done
for package in $(sed -n 's/^find_dependency(\([A-Za-z0-9_]*\).*/\1/p' "$config"); do
  case "$package" in ICU | SQLite3 | Threads) continue ;; esac
  file="$(find /usr/share /usr/lib/"$multiarch" -name "${package}Config.cmake" -o -name "${package}-config.cmake" 2>/dev/null | head -1 || true)"
  [ -n "$file" ] || fail "varnelConfig.cmake finds $package, which this machine does not have"
  needed+=("$(owner "$file")")
done
for p in "${needed[@]}"; do
  [ -n "$p" ] || fail "a file libvarnel-dev names belongs to no package"
  grep -qw -- "$p" <<<"$declared" || fail "libvarnel-dev does not depend on $p: $declared"
done

# The README's snippet builds against the unpacked package both ways: with
# find_package(varnel) and with pkg-config --static, and types ক.
snippet="$root/snippet"
mkdir -p "$snippet"
cat >"$snippet/main.c" <<'C'
#include <string.h>
#include <varnel.h>
int main(void) {
  VarnelSession* s = varnel_session_new();
  const char *commit, *preedit;
  varnel_session_key(s, 'k', &commit, &preedit);
  const int typed = strcmp(preedit, "\xe0\xa6\x95") == 0;
  varnel_session_free(s);
  return typed ? 0 : 1;
}
C
cat >"$snippet/CMakeLists.txt" <<'CMAKE'
cmake_minimum_required(VERSION 3.16)
project(snippet LANGUAGES C CXX)
find_package(varnel REQUIRED)
add_executable(my_app main.c)
target_link_libraries(my_app PRIVATE varnel::ffi)
CMAKE
cmake -S "$snippet" -B "$snippet/build" -G Ninja -DCMAKE_PREFIX_PATH="$dev" >"$snippet/log" 2>&1 &&
  cmake --build "$snippet/build" >>"$snippet/log" 2>&1 || { cat "$snippet/log" >&2; fail "find_package(varnel) does not build"; }
"$snippet/build/my_app" || fail "the snippet built with find_package(varnel) does not type ক"
# shellcheck disable=SC2046
cc -o "$snippet/by-pc" "$snippet/main.c" $(PKG_CONFIG_PATH="$dev/lib/$multiarch/pkgconfig" \
  pkg-config --cflags --libs --static varnel) || fail "pkg-config --static varnel does not link"
"$snippet/by-pc" || fail "the snippet linked through pkg-config does not type ক"

status=0
report="$(lintian --fail-on error --tag-display-limit 0 "$dir"/*.deb 2>&1)" || status=$?
grep -v "running with root privileges" <<<"$report" || true
[ $status -eq 0 ] || fail "lintian found errors"
echo "packages: ${#files[@]} packages checked"

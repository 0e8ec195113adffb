#!/usr/bin/env bash
# tests/install/install_layout.sh BUILD: `cmake --install` of the build folder
# into a staging folder (DESTDIR) under another prefix: every file lands
# under DESTDIR/prefix, in the layout IBus and Fcitx5 read; the component
# file names the program under that prefix; one component installs alone;
# the installed command runs and names itself in its help.
set -euo pipefail
build="${1:?usage: install_layout.sh BUILD}"
stage="$(mktemp -d)"
trap 'rm -rf "$stage"' EXIT
fail() {
  echo "install: $*" >&2
  exit 1
}
prefix=/opt/varnel-test
DESTDIR="$stage/all" cmake --install "$build" --prefix "$prefix" >/dev/null
[ "$(ls -A "$stage/all")" = opt ] || fail "files outside the prefix: $(ls -A "$stage/all")"
root="$stage/all$prefix"
libdir="$(sed -n 's/^CMAKE_INSTALL_LIBDIR:PATH=//p' "$build/CMakeCache.txt")"
for f in bin/varnel share/man/man1/varnel.1.gz share/varnel/words.sqlite include/varnel.h "$libdir/libvarnel_ffi.a" \
  "$libdir/pkgconfig/varnel.pc" "$libdir/cmake/varnel/varnelConfig.cmake"; do
  [ -f "$root/$f" ] || fail "no $prefix/$f"
done
if grep -q "^VARNEL_IBUS:BOOL=ON" "$build/CMakeCache.txt" && [ -d "$build/ibus" ]; then
  [ -x "$root/libexec/ibus-engine-varnel" ] || fail "no $prefix/libexec/ibus-engine-varnel"
  grep -qF "<exec>$prefix/libexec/ibus-engine-varnel --ibus</exec>" \
    "$root/share/ibus/component/varnel.xml" || fail "the component file names another program"
  # One component alone: the engine and its component file (and the
  # package's copyright and changelog, which a named component brings).
  DESTDIR="$stage/ibus" cmake --install "$build" --prefix "$prefix" --component ibus >/dev/null
  got="$(cd "$stage/ibus$prefix" && find . -type f -not -path './share/doc/*' | LC_ALL=C sort | tr '\n' ' ')"
  [ "$got" = "./libexec/ibus-engine-varnel ./share/ibus/component/varnel.xml ./share/man/man1/ibus-engine-varnel.1.gz " ] ||
    fail "--component ibus installed: $got"
fi
if [ -d "$build/fcitx5" ]; then
  [ -n "$(find "$root/lib" -path '*/fcitx5/libvarnel.so')" ] || fail "no Fcitx5 module under $prefix/lib"
  for f in addon/varnel.conf inputmethod/varnel-phonetic.conf; do
    [ -f "$root/share/fcitx5/$f" ] || fail "no $prefix/share/fcitx5/$f"
  done
fi
# Package-only files stay out of a plain install.
[ ! -e "$root/share/doc" ] || fail "a plain install put files in $prefix/share/doc"
[ "$("$root/bin/varnel" phonetic ami)" = "আমি" ] || fail "the installed varnel does not convert"
"$root/bin/varnel" --help | grep -q "^Usage: varnel " || fail "varnel --help does not name varnel"
# The installed command uses the installed dictionary, never the build
# tree's, and has no sources to rebuild it from: it names them.
[ "$("$root/bin/varnel" dict path)" = "$root/share/varnel/words.sqlite" ] ||
  fail "the installed varnel finds its dictionary at $("$root/bin/varnel" dict path)"
set +e
out="$("$root/bin/varnel" dict build -o "$stage/rebuilt.sqlite" 2>&1)"
code=$?
set -e
[ $code -eq 2 ] && grep -q "hunspell-bn" <<<"$out" && grep -q "data/wordlists/bn-unilex.txt" <<<"$out" &&
  [ ! -e "$stage/rebuilt.sqlite" ] || fail "dict build without sources: status $code, [$out]"
echo "install: layout under $prefix checked"

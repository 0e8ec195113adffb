#!/bin/sh
# The assembled Varnel.app: its process reads the bundle's Info.plist, finds
# the default dictionary among its resources and types through a text script.
# usage: bundle_test.sh BUNDLE
set -eu
exe="$1/Contents/MacOS/VarnelInputMethod"
out="$(printf '%s\n' \
  'connect a' \
  'type a kor ' \
  'type a kol' \
  'window' \
  'choose 0' \
  'window' \
  'type a ami' \
  'focus-lost a' \
  'connect b' \
  'type b {Delete}' | "$exe")"
expect() {
  printf '%s\n' "$out" | grep -qxF -- "$1" || {
    printf 'missing line: %s\n--- output:\n%s\n' "$1" "$out"
    exit 1
  }
}
expect 'a insert "কর "'
expect 'a mark "কল" 2,0'
expect 'window shown'
expect 'window hidden'
expect 'a insert "আমি"'
expect 'b app ⟨Delete⟩'
# The dictionary gives কল a row of its own; choosing the first row commits it with a space.
printf '%s\n' "$out" | grep -q '^  row "কল' || { printf 'no rows:\n%s\n' "$out"; exit 1; }
printf '%s\n' "$out" | grep -q '^a insert ".* "$' || exit 1

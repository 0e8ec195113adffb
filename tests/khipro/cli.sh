#!/usr/bin/env bash
# `varnel khipro`: conversion of arguments and lines, key replay, --check.
set -u
varnel="$1"
definition="$2"
fails=0

check() {  # name, standard input (printf format), expected output, args...
  local name="$1" input="$2" expected="$3"
  shift 3
  local got
  got="$(printf "$input" | "$varnel" khipro "$@"; echo "x$?")"
  if [ "$got" != "${expected}x0" ]; then
    echo "FAIL $name: expected [$expected] got [$got]"
    fails=$((fails + 1))
  fi
}

bad="$(mktemp)"
trap 'rm -f "$bad"' EXIT
printf '\377(map (m ("a" "b"))) ) (state' >"$bad"

check "arguments" '' $'আমার সোনার বাংলা\n' "$definition" amar sOnar bangla
check "lines" 'ami\nbhai.\n' $'আমি\nভাই।\n' "$definition"
check "type: declined keys go to the document" '' $'আমি তোমার, ভাল!\n' "$definition" --type 'ami tOmar, bhalo!'
check "check" '' $'maps: 2\n  a: 1 rule\n  m: 2 rules\nstates: 2\n  init: m a gone\n  s: (no branches)\n' \
  <(printf '(map (m ("a" "b") ("c" "d")) (a ("x" "y"))) (state (init (t "1") (m) (a) (gone)) (s))') --check
check "check reads anything" '' $'maps: 0\nstates: 0\n' "$bad" --check

check "lines ending in CR LF, the last without" 'ami\r\nbhai.\r' $'আমি\nভাই।\n' "$definition"
# An ill-formed byte on a later line: nothing is printed, the byte is named.
out="$(printf 'ami\nab\377\n' | "$varnel" khipro "$definition" 2>"$bad.err")"; code=$?
if [ -n "$out" ] || [ $code -ne 1 ] || [[ "$(cat "$bad.err")" != *"(byte 6)"* ]]; then
  echo "FAIL ill-formed line: [$out] ($code) [$(cat "$bad.err")]"
  fails=$((fails + 1))
fi
rm -f "$bad.err"

if "$varnel" khipro /nonexistent/definition x >/dev/null 2>&1; then
  echo "FAIL a missing definition file succeeds"
  fails=$((fails + 1))
fi
[ "$fails" -eq 0 ] || exit 1

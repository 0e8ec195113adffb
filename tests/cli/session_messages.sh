#!/usr/bin/env bash
# What `varnel suggest` and `varnel type` say about what they cannot use: a
# settings document nested too deep, not an object or with values of the
# wrong kind (each said, its default kept), a dictionary whose loose-typing
# index is damaged (said once; typing goes on), a user store that is not one.
set -u
varnel="$(realpath "$1")"
dict="$2"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
fails=0
passes=0

pass() { passes=$((passes + 1)); }
fail() { echo "FAIL $*"; fails=$((fails + 1)); }

# name, expected status, text stderr must contain, command... (standard
# input from $work/in)
expect() {
  local name="$1" status="$2" message="$3"
  shift 3
  "$@" <"$work/in" >"$work/out" 2>"$work/err"
  local code=$?
  if [ "$code" -eq "$status" ] && grep -qF -- "$message" "$work/err"; then
    pass
  else
    fail "$name: status $code (wanted $status), stderr [$(cat "$work/err")] (wanted [$message])"
  fi
}
# name, text standard output must contain
shows() {
  if grep -qF -- "$2" "$work/out"; then pass; else fail "$1: output [$(cat "$work/out")] (wanted [$2])"; fi
}

: >"$work/in"
# A deep document is refused with a reason before anything walks it.
python3 -c 'print("{\"a\": " + "[" * 100000 + "]" * 100000 + "}")' >"$work/deep.json"
expect "deep settings" 1 "the settings are nested more than 64 levels deep" \
  "$varnel" suggest --settings "$work/deep.json" kormo

# A value of the wrong kind is named, and its default kept.
for value in '"true"' 1 null; do
  expect "typing.loose $value" 0 "\"typing.loose\" must be true or false, not $value; loose typing stays on" \
    "$varnel" suggest --settings "{\"typing.loose\": $value}" kormo
  shows "typing.loose $value keeps loose typing" 'কর্ম'
done
expect "layout path" 0 'unknown layout "/etc/passwd"' \
  "$varnel" suggest --settings '{"layout": "/etc/passwd"}' ami
shows "layout path types phonetic" 'আমি'
expect "layout number" 0 'unknown layout 5' "$varnel" suggest --settings '{"layout": 5}' ami
expect "dari string" 0 '"typing.dari" must be true or false, not "no"' \
  "$varnel" suggest --settings '{"typing.dari": "no"}' ami
expect "array" 1 'the settings are not a JSON object (they are array)' \
  "$varnel" suggest --settings '[]' ami
expect "not JSON" 1 'the settings are not valid JSON' "$varnel" suggest --settings '{"a": ' ami

# A damaged loose-typing index: said once, with the file and the reason.
cp "$dict" "$work/damaged.sqlite"
python3 - "$work/damaged.sqlite" <<'PY'
import sqlite3, sys
db = sqlite3.connect(sys.argv[1])
db.execute("UPDATE loose_index SET data = substr(data, 1, length(data) - 1)")
db.commit()
PY
expect "damaged index" 0 "$work/damaged.sqlite: the loose-typing index is damaged" \
  "$varnel" suggest --dictionary "$work/damaged.sqlite" kormo ami
shows "damaged index types on" 'আমি'
[ "$(grep -c 'loose-typing index' "$work/err")" -eq 1 ] && pass || fail "damaged index told more than once"
printf 'ami ' >"$work/in"
expect "damaged index, type" 0 "the loose-typing index is damaged" \
  "$varnel" type --dictionary "$work/damaged.sqlite"
shows "damaged index, type types on" 'আমি '

# A user store that is not one: the reason, not only the name.
printf 'a text file, not a database of any kind at all\n' >"$work/foreign"
expect "foreign user store" 1 "cannot open the user store $work/foreign: file is not a database" \
  "$varnel" type --user-data "$work/foreign"
python3 -c 'import sqlite3, sys; sqlite3.connect(sys.argv[1]).execute("CREATE TABLE notes(x)")' \
  "$work/other.sqlite"
expect "another program's database" 1 "cannot open the user store $work/other.sqlite: " \
  "$varnel" type --user-data "$work/other.sqlite"

echo "$passes passed, $fails failed"
[ "$fails" -eq 0 ]

#!/usr/bin/env bash
# `varnel layout`, `varnel dict` and `varnel user` end to end, in a temporary folder.
set -u
varnel="$1"
source_dir="$2"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
fails=0
passes=0

expect() {  # name, expected status, expected stdout, command...
  local name="$1" status="$2" expected="$3"
  shift 3
  local got code
  got="$("$@" 2>"$work/err")"; code=$?
  if [ "$code" -eq "$status" ] && [ "$got" == "$expected" ]; then
    passes=$((passes + 1))
  else
    echo "FAIL $name: status $code (wanted $status), output [$got] (wanted [$expected]), stderr [$(cat "$work/err")]"
    fails=$((fails + 1))
  fi
}

printf '{"format": "varnel-layout"}' > "$work/bad.json"
expect "layout check ok" 0 "ok: jatiya (Jatiya)" "$varnel" layout check "$source_dir/data/layouts/jatiya.json"
expect "layout check fails" 1 "" "$varnel" layout check "$work/bad.json"
if ! grep -q "not a Varnel layout, version 1" "$work/err"; then
  echo "FAIL layout check message: [$(cat "$work/err")]"; fails=$((fails + 1)); fi

printf '3\nকলম\nকলা\nabc\n' > "$work/words.dic"
out="$("$varnel" dict build --words "$work/words.dic" -o "$work/d.sqlite" --snapshot test 2>&1)"; code=$?
if [ $code -eq 0 ] && [[ "$out" == *"words: 2 (skipped: 1 not Bengali text"* ]]; then passes=$((passes + 1)); else
  echo "FAIL dict build: status $code, [$out]"; fails=$((fails + 1)); fi
[ -f "$work/d.sqlite" ] || { echo "FAIL dict build wrote nothing"; fails=$((fails + 1)); }
expect "dict lookup" 0 $'কলম\nকলা' "$varnel" dict lookup --dictionary "$work/d.sqlite" "কল"
expect "dict contains" 0 "" "$varnel" dict contains --dictionary "$work/d.sqlite" "কলম"
expect "dict contains not" 1 "" "$varnel" dict contains --dictionary "$work/d.sqlite" "abc"
expect "dict info on a non-dictionary" 2 "" "$varnel" dict info "$work/bad.json"
expect "dict info without frequencies" 0 $'frequencies: none\nspelling model: none' \
  bash -c '"$1" dict info "$2" | tail -n 2' _ "$varnel" "$work/d.sqlite"
printf 'কলম 3\nকলি 1\nhello 4\n' > "$work/subtitles.txt"
out="$("$varnel" dict build --words "$work/words.dic" --frequencies "opensubtitles=$work/subtitles.txt" \
  -o "$work/f.sqlite" 2>&1)"; code=$?
if [ $code -eq 0 ] && [[ "$out" == *"frequency list opensubtitles: 2 words from 3 forms, 8 tokens (1 not Bengali words)"* ]] \
  && [[ "$out" == *"frequencies: 3 words"* ]]; then passes=$((passes + 1)); else
  echo "FAIL dict build --frequencies: status $code, [$out]"; fails=$((fails + 1)); fi
expect "dict info with frequencies" 0 $'frequencies: 3 words, total count 50000000 (per 100 million tokens of each list)\n  from words: 2\n  from unilex: 0\n  from opensubtitles: 2\n  sources: 1 words; 4 opensubtitles' \
  bash -c '"$1" dict info "$2" | sed -n "/^frequencies/,/sources:/p"' _ "$varnel" "$work/f.sqlite"
expect "dict info with a spelling model" 0 "spelling model: letter sequences, contexts" \
  bash -c '"$1" dict info "$2" | grep "^spelling model" | tr -d 0-9 | tr -s " "' _ "$varnel" "$work/f.sqlite"
expect "dict build --frequencies without a name" 2 "" \
  "$varnel" dict build --words "$work/words.dic" --frequencies "$work/subtitles.txt" -o "$work/g.sqlite"

db="$work/user.sqlite"
expect "user add" 0 "" "$varnel" user --db "$db" add words "আমরা"
expect "user add rejects Latin" 1 "" "$varnel" user --db "$db" add words "abc"
expect "user learn" 0 "" "$varnel" user --db "$db" learn "কলম"
expect "user list" 0 "আমরা" "$varnel" user --db "$db" list words
expect "user learned" 0 "কলম" "$varnel" user --db "$db" learned
expect "user unknown list" 1 "" "$varnel" user --db "$db" list nosuchlist

echo "$passes passed, $fails failed"
[ $fails -eq 0 ]

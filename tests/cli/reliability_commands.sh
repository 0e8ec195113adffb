#!/usr/bin/env bash
# What the varnel command promises under failure: exit codes that tell the
# truth, messages that give the reason, files that are not its own left alone,
# backups and links kept. Run in a temporary folder; the full-disk and
# read-only checks mount a small tmpfs and are skipped where that is not
# allowed (they need root, as in CI).
set -u
varnel="$(realpath "$1")"
work="$(mktemp -d)"
mnt="$work/mnt"
mkdir "$mnt"
cleanup() {
  mountpoint -q "$mnt" 2>/dev/null && umount "$mnt"
  rm -rf "$work"
}
trap cleanup EXIT
fails=0
passes=0

pass() { passes=$((passes + 1)); }
fail() { echo "FAIL $*"; fails=$((fails + 1)); }

# name, expected status, text stderr must contain, command...
expect() {
  local name="$1" status="$2" message="$3"
  shift 3
  "$@" >"$work/out" 2>"$work/err"
  local code=$?
  if [ "$code" -eq "$status" ] && { [ -z "$message" ] || grep -qF -- "$message" "$work/err"; }; then
    pass
  else
    fail "$name: status $code (wanted $status), stderr [$(cat "$work/err")] (wanted [$message])"
  fi
}

printf 'কলম\nকলা\n' > "$work/words.txt"
"$varnel" dict build --words "$work/words.txt" -o "$work/d.sqlite" >/dev/null || fail "dict build"
db="$work/user.sqlite"
"$varnel" user --db "$db" add words "আমরা" || fail "user add"

# ---- Output that cannot be written fails the command.
if [ -w /dev/full ]; then
  for args in "phonetic ami" "words 12" "taka 5" "numbers 12" "emoji cat" "keys ami" \
              "layout show jatiya" "dict lookup --dictionary $work/d.sqlite ক" \
              "user --db $db list words" "user --db $db export words" "user --db $db get words আমরা"; do
    # shellcheck disable=SC2086
    "$varnel" $args >/dev/full 2>"$work/err"
    code=$?
    if [ $code -eq 1 ] && grep -q "cannot write standard output: No space left on device" "$work/err"
    then pass; else fail "$args > /dev/full: status $code, [$(cat "$work/err")]"; fi
  done
  printf 'ami\n' | "$varnel" type --no-dictionary >/dev/full 2>"$work/err"
  code=$?
  if [ $code -ne 0 ] && grep -q "No space left" "$work/err"; then pass; else
    fail "type > /dev/full: status $code"; fi
fi

# ---- A folder among the inputs is one clear error, not a library exception.
for args in "clean $work" "khipro $work ami" "layout check $work" \
            "dict build --words $work -o $work/x.sqlite" "user --db $db import words $work"; do
  # shellcheck disable=SC2086
  expect "$args" 1 "cannot read $work: it is a folder" "$varnel" $args
  grep -q "basic_filebuf" "$work/err" && fail "$args: [$(cat "$work/err")]"
done
expect "missing file" 1 "cannot read $work/none: No such file or directory" \
  "$varnel" clean "$work/none"

# ---- dict build and dict contains.
: > "$work/empty.txt"
expect "empty word list" 1 "no Bengali word" "$varnel" dict build --words "$work/empty.txt" -o "$work/e.sqlite"
[ -e "$work/e.sqlite" ] && fail "an empty word list wrote a dictionary"
{ head -c 300000 /dev/zero | tr '\0' 'x' | sed 's/x/ক/g'; echo; echo "কলম"; } > "$work/long.txt"
out="$("$varnel" dict build --words "$work/long.txt" -o "$work/l.sqlite")"
if [[ "$out" == *"words: 1 (skipped: 1 longer than 64 characters)"* ]]; then pass; else
  fail "over-long word: [$out]"; fi
printf 'কলম\nকাজ\n' > "$work/more.txt"
out="$("$varnel" dict build --words "$work/words.txt" --more "$work/more.txt" -o "$work/m.sqlite")"
if [[ "$out" == *"more: 1 (skipped: 1 repeated)"* ]] &&
   [[ "$("$varnel" dict info "$work/m.sqlite")" == *"words: 3"* ]]; then pass; else
  fail "--more repeats: [$out] [$("$varnel" dict info "$work/m.sqlite")]"; fi
# Counts past any corpus are skipped and said; totals never wrap around.
printf 'কলম 5\nকলা 99999999999999999999\n' > "$work/freq.txt"
out="$("$varnel" dict build --words "$work/words.txt" --frequencies "opensubtitles=$work/freq.txt" \
  -o "$work/f.sqlite")"
if [[ "$out" == *"1 words from 1 forms, 5 tokens (1 counts above 10^15)"* ]]; then pass; else
  fail "huge frequency count: [$out]"; fi
python3 -c 'import sqlite3, sys; c = sqlite3.connect(sys.argv[1]); c.execute("UPDATE frequencies SET count = 9223372036854775807"); c.commit()' "$work/f.sqlite"
out="$("$varnel" dict info "$work/f.sqlite")"
if [[ "$out" == *"total count above 9223372036854775807 "* ]]; then pass; else
  fail "dict info with wrapping counts: [$out]"; fi
expect "dict contains: not found" 1 "" "$varnel" dict contains --dictionary "$work/d.sqlite" "নেই"
expect "dict contains: a folder" 2 "a folder, not a dictionary file" \
  "$varnel" dict contains --dictionary "$work" "কলম"
expect "dict contains: missing" 2 "unable to open" \
  "$varnel" dict contains --dictionary "$work/none.sqlite" "কলম"
expect "dict info: a folder" 2 "a folder, not a dictionary file" "$varnel" dict info "$work"
# A missing or damaged words table is an error, not "not found" or "0 words".
cp "$work/d.sqlite" "$work/nowords.sqlite"
python3 -c 'import sqlite3, sys; c = sqlite3.connect(sys.argv[1]); c.execute("DROP TABLE words"); c.commit()' "$work/nowords.sqlite"
cp "$work/d.sqlite" "$work/badwords.sqlite"
python3 - "$work/badwords.sqlite" <<'PY'
import sqlite3, sys
c = sqlite3.connect(sys.argv[1])
root = c.execute("SELECT rootpage FROM sqlite_master WHERE name = 'words'").fetchone()[0]
size = c.execute("PRAGMA page_size").fetchone()[0]
c.close()
with open(sys.argv[1], "r+b") as f:
    f.seek((root - 1) * size)
    f.write(b"Z" * size)
PY
for pair in "nowords:no such table: words" "badwords:database disk image is malformed"; do
  name="${pair%%:*}" reason="${pair#*:}"
  expect "dict contains, $name" 2 "$reason" "$varnel" dict contains --dictionary "$work/$name.sqlite" "কলম"
  expect "dict lookup, $name" 2 "$reason" "$varnel" dict lookup --dictionary "$work/$name.sqlite" "ক"
  expect "dict info, $name" 2 "$reason" "$varnel" dict info "$work/$name.sqlite"
done

mkdir "$work/real"
cp "$work/d.sqlite" "$work/real/target.sqlite"
ln -s real/target.sqlite "$work/link.sqlite"
"$varnel" dict build --words "$work/more.txt" -o "$work/link.sqlite" >/dev/null
if [ -L "$work/link.sqlite" ] &&
   "$varnel" dict contains --dictionary "$work/real/target.sqlite" "কাজ"; then pass; else
  fail "dict build -o LINK replaced the link"; fi

# An interrupted build leaves no temporary file behind.
awk 'BEGIN { split("ক খ গ ঘ চ ছ জ ঝ ট ঠ ড ঢ ত থ দ ধ ন প ফ ব ভ ম য র ল শ স হ", a, " ");
  for (i = 0; i < 400000; i++) { w = ""; n = i; do { w = w a[n % 28 + 1]; n = int(n / 28) } while (n > 0); print w "া" } }' \
  > "$work/many.txt"
for signal in INT TERM; do
  "$varnel" dict build --words "$work/many.txt" -o "$work/big.sqlite" >/dev/null 2>&1 &
  pid=$!
  for _ in $(seq 1 500); do
    compgen -G "$work/big.sqlite.??????" >/dev/null && break
    sleep 0.01
  done
  kill -"$signal" "$pid"
  wait "$pid"
  code=$?
  if compgen -G "$work/big.sqlite.*" >/dev/null; then
    fail "SIG$signal left $(ls "$work"/big.sqlite.*)"
  elif [ -e "$work/big.sqlite" ]; then
    echo "note: the build finished before SIG$signal arrived"
  else
    [ $code -gt 128 ] && pass || fail "SIG$signal: status $code"
  fi
done

expect "taka above its limit" 1 "at most 999,999,999 taka" "$varnel" taka 1000000000

# ---- The user store.
cp "$work/d.sqlite" "$work/dict-copy.sqlite"
before="$(md5sum < "$work/dict-copy.sqlite")"
for args in "count words" "clear words" "list words" "add words আমি"; do
  # shellcheck disable=SC2086
  expect "user --db DICTIONARY $args" 1 "not a Varnel user store" \
    "$varnel" user --db "$work/dict-copy.sqlite" $args
done
if [ "$(md5sum < "$work/dict-copy.sqlite")" == "$before" ] && [ ! -e "$work/dict-copy.sqlite-wal" ] &&
   "$varnel" dict contains --dictionary "$work/dict-copy.sqlite" "কলম"; then pass; else
  fail "the dictionary given as a user store was changed"; fi

(cd "$work" && env -u HOME -u XDG_DATA_HOME "$varnel" user count words >/dev/null 2>"$work/err")
code=$?
if [ $code -eq 1 ] && grep -q "HOME" "$work/err" && [ ! -e "$work/.local" ]; then pass; else
  fail "no HOME: status $code, [$(cat "$work/err")]"; fi

printf 'ab\tx\nbad key\ty\n#c\tskipped as a comment\nnovalue\n' > "$work/import.txt"
"$varnel" user --db "$db" import autocorrect "$work/import.txt" >"$work/out" 2>"$work/err"
code=$?
if [ $code -eq 1 ] && grep -q "added 1, rejected 2 (1 key: .*; 1 value: " "$work/out"; then pass; else
  fail "import with rejections: status $code, [$(cat "$work/out")]"; fi
expect "add a comment key" 1 "must not begin with #" "$varnel" user --db "$db" add shortcuts "#sig" "x"
expect "remove a missing key" 1 'no entry "zz"' "$varnel" user --db "$db" remove shortcuts zz
expect "learn a non-word" 1 "2 to 40 Bengali characters" "$varnel" user --db "$db" learn "abc"

# A damaged table is an error, not an empty list. A fresh store's tables are
# pages 2 to 7 in the order they are created; `learned` is page 6.
dmg="$work/damaged.sqlite"
"$varnel" user --db "$dmg" learn "আমি" && "$varnel" user --db "$dmg" add words "আমরা" || fail "damaged store"
head -c 4096 /dev/zero | tr '\0' 'Z' | dd of="$dmg" bs=4096 seek=5 conv=notrunc status=none
expect "learned from a damaged table" 1 "cannot read learned: database disk image is malformed" \
  "$varnel" user --db "$dmg" learned
expect "list of a sound table beside it" 0 "" "$varnel" user --db "$dmg" list words
# No change goes ahead on a damaged store, not even to a sound table.
expect "add to a damaged store" 1 "the user store is damaged" "$varnel" user --db "$dmg" add words "তুমি"
expect "check a damaged store" 1 "damaged" "$varnel" user --db "$dmg" check
expect "check a sound store" 0 "" "$varnel" user --db "$db" check

# Stored words that are not text (not UTF-8, or with a NUL) are left out and
# counted, the others printed.
hostile="$work/hostile.sqlite"
"$varnel" user --db "$hostile" learn "আমি" && "$varnel" user --db "$hostile" learn "তুমি" &&
  "$varnel" user --db "$hostile" learn "আমি" || fail "learn in a new store"
python3 -c '
import sqlite3, sys
c = sqlite3.connect(sys.argv[1])
c.execute("INSERT INTO learned VALUES (CAST(X\x27FF41\x27 AS TEXT), 9, 0), (\x27a\x27 || char(0) || \x27b\x27, 8, 0)")
c.execute("INSERT INTO pairs VALUES (\x27আমি\x27, CAST(X\x27FF\x27 AS TEXT), 9, 0), (\x27আমি\x27, \x27তুমি\x27, 1, 0)")
c.commit()' "$hostile"
expect "learned with rows that are not text" 1 "2 rows of learned were left out" \
  "$varnel" user --db "$hostile" learned
[ "$(cat "$work/out")" == $'আমি\nতুমি' ] && pass || fail "learned printed [$(cat "$work/out")]"
expect "next with rows that are not text" 1 "1 rows of pairs were left out" \
  "$varnel" user --db "$hostile" next "আমি"
[ "$(cat "$work/out")" == "তুমি" ] && pass || fail "next printed [$(cat "$work/out")]"

# Another program's user.db in the folder stays where and as it is; the
# store is made beside it.
mkdir "$work/other"
python3 -c 'import sqlite3, sys; c = sqlite3.connect(sys.argv[1]); c.execute("CREATE TABLE accounts (name TEXT)"); c.commit()' "$work/other/user.db"
before="$(md5sum < "$work/other/user.db")"
expect "user --folder with a foreign user.db" 0 "" "$varnel" user --folder "$work/other" add words "আমি"
if [ "$(md5sum < "$work/other/user.db")" == "$before" ] &&
   [ "$("$varnel" user --folder "$work/other" list words)" == "আমি" ]; then pass; else
  fail "a foreign user.db was taken: $(ls "$work/other")"; fi

"$varnel" user --db "$db" export words -o "$work/backup.txt" || fail "export"
ln -s backup.txt "$work/backup-link.txt"
"$varnel" user --db "$db" add words "তোমরা"
"$varnel" user --db "$db" export words -o "$work/backup-link.txt" || fail "export through a link"
if [ -L "$work/backup-link.txt" ] && grep -q "তোমরা" "$work/backup.txt"; then pass; else
  fail "export -o LINK replaced the link"; fi

if mount -t tmpfs -o size=256k tmpfs "$mnt" 2>/dev/null; then
  # A full disk keeps the previous backup whole.
  "$varnel" user --db "$db" export words -o "$mnt/backup.txt" || fail "export to tmpfs"
  saved="$(cat "$mnt/backup.txt")"
  for i in $(seq 1 3000); do printf '%s\tএকটা লম্বা মান %s\n' "key$i" "$i"; done > "$work/many-shortcuts.txt"
  "$varnel" user --db "$db" import shortcuts "$work/many-shortcuts.txt" >/dev/null || fail "import"
  head -c 10m /dev/zero > "$mnt/filler" 2>/dev/null
  expect "export to a full disk" 1 "No space left on device" \
    "$varnel" user --db "$db" export shortcuts -o "$mnt/backup.txt"
  if [ "$(cat "$mnt/backup.txt")" == "$saved" ] && ! compgen -G "$mnt/backup.txt.*" >/dev/null; then
    pass; else fail "a failed export damaged the previous backup"; fi
  rm -f "$mnt/filler"

  # Read-only commands work on a store that cannot be written.
  cp "$db" "$mnt/user.sqlite"
  mount -o remount,ro "$mnt"
  for args in "count words" "list words" "get words আমরা" "export words" "learned" "next আমরা"; do
    # shellcheck disable=SC2086
    expect "read-only $args" 0 "" "$varnel" user --db "$mnt/user.sqlite" $args
  done
  expect "read-only add" 1 "readonly" "$varnel" user --db "$mnt/user.sqlite" add words "কলম"
  umount "$mnt"
else
  echo "skipped: cannot mount a tmpfs here (needs root) for the full-disk and read-only checks"
fi

# Reading a store its owner made read-only leaves nothing that keeps the owner
# from writing once it is writable again; side files an older reader left
# read-only are made writable by their owner. Run as another user: root
# writes whatever the modes say.
if [ "$(id -u)" -eq 0 ] && command -v setpriv >/dev/null; then
  as_nobody() { setpriv --reuid=65534 --regid=65534 --clear-groups "$@"; }
  chmod 711 "$work"
  ro="$work/ro"
  mkdir "$ro" && chown 65534:65534 "$ro"
  as_nobody "$varnel" user --db "$ro/user.sqlite" learn "আমি" || fail "learn as nobody"
  chmod 444 "$ro/user.sqlite"
  expect "read a read-only store" 0 "" as_nobody "$varnel" user --db "$ro/user.sqlite" learned
  chmod 644 "$ro/user.sqlite"
  expect "learn once it is writable again" 0 "" as_nobody "$varnel" user --db "$ro/user.sqlite" learn "তুমি"
  as_nobody "$varnel" user --db "$ro/user.sqlite" learn "তুমি" || fail "learn again as nobody"
  printf 'ami ami ' | as_nobody "$varnel" type --no-dictionary --user-data "$ro/user.sqlite" >/dev/null
  if [ "$(as_nobody "$varnel" user --db "$ro/user.sqlite" learned | tr '\n' ' ')" == "আমি তুমি " ]; then
    pass; else fail "learned after a read-only read: [$(as_nobody "$varnel" user --db "$ro/user.sqlite" learned)]"; fi
  as_nobody touch "$ro/user.sqlite-wal" "$ro/user.sqlite-shm"
  chmod 444 "$ro/user.sqlite-wal" "$ro/user.sqlite-shm"
  expect "learn beside read-only side files" 0 "" as_nobody "$varnel" user --db "$ro/user.sqlite" learn "আমরা"
  # Side files another user left read-only are named as the reason.
  touch "$ro/user.sqlite-shm" && chown 0:0 "$ro/user.sqlite-shm" && chmod 444 "$ro/user.sqlite-shm"
  expect "learn beside another user's side file" 1 "cannot write $ro/user.sqlite-shm" \
    as_nobody "$varnel" user --db "$ro/user.sqlite" learn "তোমরা"
else
  echo "skipped: the read-only store checks run as root (they switch to another user)"
fi

echo "$passes passed, $fails failed"
[ $fails -eq 0 ]

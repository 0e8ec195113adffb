#!/usr/bin/env bash
# Files the varnel command writes with -o (`user export`, `dict build`): what
# is not a regular file is written through and never replaced, a replaced
# file keeps its owner, group and mode, and a write-protected one is refused
# unless --force is given. Run in a temporary folder.
set -u
varnel="$(realpath "$1")"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
fails=0
fail() { echo "FAIL $*"; fails=$((fails + 1)); }

cd "$work" || exit 1
# Bytes for a target that is not a file wait in a temporary file here.
export TMPDIR="$work/tmp"
mkdir "$TMPDIR"
printf 'কলম\nকলা\n' > words.txt
db="$work/user.sqlite"
"$varnel" user --db "$db" add shortcuts bd "বাংলাদেশ" || fail "user add"
want="$("$varnel" user --db "$db" export shortcuts)"

# Standard output through /dev/stdout, and a FIFO with a reader.
got="$("$varnel" user --db "$db" export shortcuts -o /dev/stdout 2>&1)" || fail "export -o /dev/stdout: $got"
[ "$got" == "$want" ] || fail "export -o /dev/stdout gave [$got]"
mkfifo pipe
cat pipe > got &
"$varnel" user --db "$db" export shortcuts -o pipe || fail "export -o FIFO"
wait
[ -p pipe ] || fail "export -o FIFO replaced the FIFO"
[ "$(cat got)" == "$want" ] || fail "export -o FIFO wrote [$(cat got)]"
head -c 16 < <("$varnel" dict build --words words.txt -o /dev/stdout 2>/dev/null) > head.bin
[ "$(cat head.bin)" == "SQLite format 3" ] || fail "dict build -o /dev/stdout wrote [$(cat head.bin)]"
[ -z "$(ls -A "$TMPDIR")" ] || fail "temporary files were left: $(ls -A "$TMPDIR")"

# A write-protected file is refused, and replaced with --force, mode kept.
for command in "user --db $db export shortcuts" "dict build --words words.txt"; do
  echo old > ro
  chmod 0444 ro
  # shellcheck disable=SC2086
  err="$("$varnel" $command -o ro 2>&1 >/dev/null)"
  [ $? -eq 1 ] && [[ "$err" == *"ro is write-protected"* ]] && [ "$(cat ro)" == old ] ||
    fail "$command -o a write-protected file: [$err], [$(cat ro)]"
  # shellcheck disable=SC2086
  "$varnel" $command -o ro --force > /dev/null || fail "$command --force"
  [ "$(cat ro)" != old ] && [ "$(stat -c %a ro)" == 444 ] ||
    fail "$command --force: mode $(stat -c %a ro)"
  rm -f ro
done

# The owner and group of a replaced file stay (only root can give a file away).
if [ "$(id -u)" -eq 0 ]; then
  for command in "user --db $db export shortcuts" "dict build --words words.txt"; do
    echo old > theirs
    chown 65534:65534 theirs
    chmod 0640 theirs
    # shellcheck disable=SC2086
    "$varnel" $command -o theirs > /dev/null || fail "$command -o theirs"
    [ "$(stat -c '%u:%g %a' theirs)" == "65534:65534 640" ] ||
      fail "$command: replaced file is $(stat -c '%u:%g %a' theirs)"
    rm -f theirs
  done
fi

compgen -G "ro.*" > /dev/null || compgen -G "theirs.*" > /dev/null && fail "temporary files were left: $(ls -A)"
[ $fails -eq 0 ] || exit 1
echo "output files: all passed"

#!/usr/bin/env bash
# Whole-process typing figures: `varnel type` on 1 MB of keys without spaces
# (lines of words run together, and one single word), each with loose typing
# (the command's default), without it and without a dictionary; and
# `varnel khipro --type` on 20,000 keys of one word. Prints the wall time and
# peak memory of each run; the goals are 2 s and 1 s.
# Usage: bench/typing.sh [BUILD_DIR]
set -euo pipefail
build=${1:-build/release}
varnel=$build/cli/varnel
here=$(cd "$(dirname "$0")/.." && pwd)
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

words=(ami tumi amar sOnar bangla bhalObasi tOmay kotha bolchi jabo korechilam
  bishwobidyaloy shongbad prothom manush desh bhasha ekhon shomoy onek gan
  shikkhok chhatro porikkha bazar rasta gari ghor khabar pani akash nodi)

# 1 MB of lines, 5 to 20 words each, the words of a line run together.
RANDOM=16
: >"$tmp/lines"
size=0
while ((size < 1048576)); do
  line=
  for ((i = 0; i < 5 + RANDOM % 16; ++i)); do line+=${words[RANDOM % ${#words[@]}]}; done
  printf '%s\n' "$line" >>"$tmp/lines"
  size=$((size + ${#line} + 1))
done
head -c 1048576 "$tmp/lines" >"$tmp/lines1m"

# One word of n keys: the words above over and over.
one_word() { printf '%s' "${words[@]}" | awk -v n="$1" '{ s = $0; while (length(s) < n) s = s $0; printf "%s", substr(s, 1, n) }'; }
one_word 1048576 >"$tmp/word1m"
one_word 16384 >"$tmp/word16k"
one_word 20000 >"$tmp/word20k"

run() {
  local name=$1
  shift
  /usr/bin/time -f "$name: %e s, %M KiB peak" "$@" >/dev/null
}
run "type, 1 MB of lines, no dictionary" "$varnel" type --no-dictionary <"$tmp/lines1m"
run "type --no-loose, 1 MB of lines, dictionary" "$varnel" type --no-loose <"$tmp/lines1m"
run "type (loose, dictionary), 1 MB of lines (120 s at most)" \
  timeout 120 "$varnel" type <"$tmp/lines1m" || true
run "type, one word of 16k keys, dictionary" "$varnel" type <"$tmp/word16k"
for flags in "" --no-loose --no-dictionary; do
  run "type ${flags:-(loose, dictionary)}, one word of 1 MB (60 s at most)" \
    timeout 60 "$varnel" type $flags <"$tmp/word1m" || true
done
run "khipro --type, one word of 20k keys" \
  "$varnel" khipro "$here/data/khipro/example.khipro" --type "$(cat "$tmp/word20k")"

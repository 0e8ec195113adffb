#!/usr/bin/env bash
# Whole-process figures for the text tools reading standard input: peak memory
# (goal: at most 64 MiB whatever the size, one line included) and speed of
# `varnel clean`, `numbers`, `phonetic` and `khipro` on generated text of
# SIZE_MB (many lines and one line) and of BIG_MB (one line), beside `cat`.
# The Bengali text is the subtitle word list of data/wordlists, ten words to a
# line; the roman text is the same words spelled as `varnel how-to-type`
# gives them.
# Usage: bench/tools_stream.sh VARNEL [SIZE_MB=100] [BIG_MB=1024]
set -euo pipefail
varnel=$(realpath "$1")
size_mb=${2:-100}
big_mb=${3:-1024}
source_dir=$(cd "$(dirname "$0")/.." && pwd)
words=$source_dir/data/wordlists/bn-opensubtitles2018.txt
khipro=$source_dir/data/khipro/example.khipro
command -v /usr/bin/time > /dev/null || { echo "needs /usr/bin/time (package time)" >&2; exit 1; }
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
cd "$dir"

# Ten words to a line, a date now and then; the roman form of the words that
# have one.
cut -d' ' -f1 "$words" | awk '{ printf "%s%s", $0, NR % 10 == 0 ? "\n" : " "
  if (NR % 997 == 0) printf "12/05/2024 " }' > unit.bn
cut -d' ' -f1 "$words" | "$varnel" how-to-type 2> /dev/null | grep -v '^$' |
  awk '{ printf "%s%s", $0, NR % 10 == 0 ? "\n" : " " }' > unit.roman || true

# `base` repeated to at least `mb` MB, by doubling.
grow() {
  local base=$1 out=$2 mb=$3
  cp "$base" "$out"
  while (( $(stat -c %s "$out") < mb * 1024 * 1024 )); do
    cat "$out" "$out" > "$out.next"
    mv "$out.next" "$out"
  done
}

# The command with the file on standard input, output thrown away: "WALL USER
# SYS PEAK_KB".
measure() {
  local file=$1
  shift
  /usr/bin/time -f "%e %U %S %M" -o time.txt bash -c 'exec "$@" < "$0" > /dev/null 2>&1' \
    "$file" "$@" || true
  cat time.txt
}

report() {
  local what=$1 file=$2
  shift 2
  local bytes line
  bytes=$(stat -c %s "$file")
  line=$(measure "$file" "$@")
  awk -v w="$what" -v b="$bytes" '{
    mb = b / 1048576; cpu = $2 + $3
    printf "%-40s %7.1f MB  cpu %7.2f s  wall %7.2f s  %7.1f MB/s (cpu)  peak %7.1f MiB\n",
           w, mb, cpu, $1, (cpu > 0 ? mb / cpu : 0), $4 / 1024 }' <<< "$line"
}

run_all() {
  local label=$1 bn=$2 roman=$3
  report "cat ($label)" "$bn" cat
  report "clean ($label)" "$bn" "$varnel" clean
  report "numbers ($label)" "$bn" "$varnel" numbers
  report "phonetic ($label, roman)" "$roman" "$varnel" phonetic
  report "khipro ($label, roman)" "$roman" "$varnel" khipro "$khipro"
}

grow unit.bn lines.bn "$size_mb"
grow unit.roman lines.roman "$size_mb"
run_all "$size_mb MB, lines" lines.bn lines.roman
tr '\n' ' ' < lines.bn > line.bn
tr '\n' ' ' < lines.roman > line.roman
rm lines.bn lines.roman
run_all "$size_mb MB, one line" line.bn line.roman
rm line.bn line.roman

if (( big_mb > 0 )); then
  tr '\n' ' ' < unit.bn > unit1.bn
  tr '\n' ' ' < unit.roman > unit1.roman
  grow unit1.bn big.bn "$big_mb"
  rm unit1.bn
  report "clean ($big_mb MB, one line)" big.bn "$varnel" clean
  report "numbers ($big_mb MB, one line)" big.bn "$varnel" numbers
  rm big.bn
  grow unit1.roman big.roman "$big_mb"
  report "phonetic ($big_mb MB, one line, roman)" big.roman "$varnel" phonetic
  report "khipro ($big_mb MB, one line, roman)" big.roman "$varnel" khipro "$khipro"
fi

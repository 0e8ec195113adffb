#!/usr/bin/env bash
# Whole-process figures for `varnel convert`, beside `cat` of the same file:
#   - speed on 10 MB of real Bengali (the hunspell-bn words), both directions
#     of both encodings, one file on one core (-j 1; goal: at least 60 MB/s,
#     within 1.5 times the converter's own benchmark), and one file on every
#     core;
#   - peak memory converting 200 MB, as many lines and as one line (goal: at
#     most 64 MiB whatever the size);
#   - several files with -j 1 and -j N.
# Usage: bench/convert_bench.sh VARNEL [SIZE_MB=10] [BIG_MB=200]
set -euo pipefail
varnel=$(realpath "$1")
size_mb=${2:-10}
big_mb=${3:-200}
words=/usr/share/hunspell/bn_BD.dic
[[ -r $words ]] || { echo "needs $words (hunspell-bn)" >&2; exit 1; }
command -v /usr/bin/time > /dev/null || { echo "needs /usr/bin/time (package time)" >&2; exit 1; }
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
cd "$dir"

# Real text: the words in a fixed shuffled order, ten to a line, to at least
# `$2` MB.
make_text() {
  local out=$1 mb=$2
  tail -n +2 "$words" | cut -d/ -f1 | shuf --random-source=<(yes) > words.txt
  awk '{ printf "%s%s", $0, NR % 10 == 0 ? "\n" : " " }' words.txt > unit.txt
  : > "$out"
  while (( $(stat -c %s "$out") < mb * 1024 * 1024 )); do cat unit.txt >> "$out"; done
}

# "SECONDS USER SYS PEAK_KB" of a command, its output thrown away.
measure() {
  /usr/bin/time -f "%e %U %S %M" -o time.txt "$@" > /dev/null 2> /dev/null || true
  cat time.txt
}

report() {
  local what=$1 bytes=$2
  shift 2
  local best="" line
  for _ in 1 2 3; do
    line=$(measure "$@")
    local cpu
    cpu=$(awk '{ printf "%.3f", $2 + $3 }' <<< "$line")
    if [[ -z $best ]] || awk -v a="$cpu" -v b="${best%% *}" 'BEGIN { exit !(a < b) }'; then
      best="$cpu $line"
    fi
  done
  read -r cpu wall user sys peak <<< "$best"
  awk -v w="$what" -v b="$bytes" -v c="$cpu" -v wall="$wall" -v p="$peak" 'BEGIN {
    mb = b / 1048576
    printf "%-44s %7.1f MB  cpu %6.3f s  wall %6.3f s  %8.1f MB/s (cpu)  peak %6.1f MiB\n",
           w, mb, c, wall, (c > 0 ? mb / c : 0), p / 1024 }'
}

make_text u.txt "$size_mb"
"$varnel" convert --from unicode --to bijoy --legacy-utf8 u.txt > b.txt 2> /dev/null
"$varnel" convert --from unicode --to bijoy u.txt > b.bin 2> /dev/null
"$varnel" convert --from unicode --to proshika u.txt > p.bin 2> /dev/null
echo "speed, best of three (cpu = user + sys):"
report "cat (Unicode)" "$(stat -c %s u.txt)" cat u.txt
report "convert unicode -> bijoy" "$(stat -c %s u.txt)" \
  "$varnel" convert -j 1 --from unicode --to bijoy --legacy-utf8 u.txt
report "convert unicode -> bijoy (bytes)" "$(stat -c %s u.txt)" \
  "$varnel" convert -j 1 --from unicode --to bijoy u.txt
report "convert unicode -> proshika" "$(stat -c %s u.txt)" \
  "$varnel" convert -j 1 --from unicode --to proshika u.txt
report "cat (Bijoy)" "$(stat -c %s b.txt)" cat b.txt
report "convert bijoy -> unicode" "$(stat -c %s b.txt)" \
  "$varnel" convert -j 1 --from bijoy --to unicode --legacy-utf8 b.txt
report "cat (Bijoy bytes)" "$(stat -c %s b.bin)" cat b.bin
report "convert bijoy (bytes) -> unicode" "$(stat -c %s b.bin)" \
  "$varnel" convert -j 1 --from bijoy --to unicode b.bin
report "cat (Proshika)" "$(stat -c %s p.bin)" cat p.bin
report "convert proshika -> unicode" "$(stat -c %s p.bin)" \
  "$varnel" convert -j 1 --from proshika --to unicode p.bin
echo "one file on every core (-j $(nproc)): wall time is the figure"
report "convert unicode -> bijoy (bytes), -j $(nproc)" "$(stat -c %s u.txt)" \
  "$varnel" convert -j "$(nproc)" --from unicode --to bijoy u.txt

echo "several files (8 x $size_mb MB, unicode -> proshika, to a folder):"
mkdir -p many out
for i in 1 2 3 4 5 6 7 8; do cp u.txt "many/$i.txt"; done
report "-j 1" $((8 * $(stat -c %s u.txt))) "$varnel" convert --from unicode --to proshika \
  -j 1 -o out many/1.txt many/2.txt many/3.txt many/4.txt many/5.txt many/6.txt many/7.txt many/8.txt
report "-j $(nproc)" $((8 * $(stat -c %s u.txt))) "$varnel" convert --from unicode --to proshika \
  -j "$(nproc)" -o out many/1.txt many/2.txt many/3.txt many/4.txt many/5.txt many/6.txt many/7.txt many/8.txt
rm -rf many out

echo "peak memory on $big_mb MB:"
rm -f u.txt b.txt b.bin p.bin
make_text big.txt "$big_mb"
one() {
  local what=$1
  shift
  /usr/bin/time -f "%e %U %S %M" -o time.txt "$@" > /dev/null 2> /dev/null || true
  awk -v w="$what" '{ printf "%-44s wall %7.2f s  peak %6.1f MiB\n", w, $1, $4 / 1024 }' time.txt
}
one "unicode -> bijoy, file to file" "$varnel" convert --from unicode --to bijoy --legacy-utf8 big.txt -o big.bijoy
one "bijoy -> unicode, standard input to output" \
  sh -c "'$varnel' convert --from bijoy --to unicode < big.bijoy > /dev/null"
rm -f big.bijoy
one "unicode -> proshika, file to file" "$varnel" convert --from unicode --to proshika big.txt -o big.bin
one "proshika -> unicode, file to file" "$varnel" convert --from proshika --to unicode big.bin -o back.txt
rm -f big.bin back.txt
tr '\n' ' ' < big.txt > line.txt
rm big.txt
one "unicode -> proshika, one line, file to file" "$varnel" convert --from unicode --to proshika line.txt -o line.bin
one "unicode -> bijoy, one line, stdin to stdout" \
  sh -c "'$varnel' convert --from unicode --to bijoy < line.txt > /dev/null"

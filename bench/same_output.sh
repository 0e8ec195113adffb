#!/usr/bin/env bash
# Proof that a change kept every output byte for byte: the same inputs go
# through two builds (or a build and the outputs saved from another) and
# every output is compared with cmp.
#   - varnel_loose_eval --misses on the romanized development set (when
#     present), with and without --no-loose;
#   - varnel type on a few thousand keys of mixed input (words, punctuation,
#     digits, backspace, arrows, Enter, Escape) in each layout, and the
#     phonetic one with --no-loose;
#   - varnel suggest on every prefix of a few hundred roman words, loose and
#     exact (the rows and the selection after each key);
#   - varnel convert both ways, Bijoy and Proshika, on a few MB of text made
#     from the word lists in data/wordlists.
# Each build types with its own default dictionary; whether the two
# dictionaries are the same file is compared too.
#
# Usage: bench/same_output.sh OLD NEW       compare (each a build folder or a
#                                           folder saved with --save)
#        bench/same_output.sh --save DIR BUILD
# Environment: VARNEL_PAIRS (default /work/shared/romanized/crowd-bn.tsv).
set -euo pipefail
source_dir=$(cd "$(dirname "$0")/.." && pwd)
pairs=${VARNEL_PAIRS:-/work/shared/romanized/crowd-bn.tsv}

# The inputs: made from fixed seeds, so every run makes the same bytes.
make_inputs() {
  local into=$1
  mkdir -p "$into"
  python3 - "$into" "$pairs" "$source_dir/data/wordlists" <<'EOF'
import os, random, sys
into, pairs, lists = sys.argv[1], sys.argv[2], sys.argv[3]

roman = []
if os.path.exists(pairs):
    for line in open(pairs, encoding="utf-8"):
        parts = line.rstrip("\n").split("\t")
        if len(parts) == 2 and parts[1]:
            roman.append(parts[1])
if not roman:
    roman = ["ami", "tumi", "bhalo", "achi", "kemon", "bangla", "likhte", "pari", "kolom",
             "boi", "porbo", "shokal", "ratri", "bondhu", "desh", "manush", "kotha"]

rng = random.Random(21)
BS, UP, DOWN, ESC = "\x7f", "\x1b[A", "\x1b[B", "\x1b"

def phonetic_keys(n):
    out = []
    while sum(len(k) for k in out) < n:
        out.append(rng.choice(roman))
        r = rng.random()
        if r < 0.55: out.append(" ")
        elif r < 0.62: out.append(". ")
        elif r < 0.67: out.append(", ")
        elif r < 0.70: out.append("? ")
        elif r < 0.75: out.append(BS + BS + " ")
        elif r < 0.80: out.append(DOWN + " ")
        elif r < 0.83: out.append(DOWN + DOWN + UP + " ")
        elif r < 0.88: out.append(str(rng.randint(1, 9)))
        elif r < 0.92: out.append("\n")
        elif r < 0.94: out.append(ESC)
        elif r < 0.96: out.append("..")
        else: out.append(" " + str(rng.randint(0, 2026)) + " ")
    return "".join(out)

def fixed_keys(n):
    letters = "abcdefghijklmnopqrstuvwxyz"
    other = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789`~!@#$%^&*()-_=+[]{};:'\",.<>/?\\|"
    out = []
    while len(out) < n:
        r = rng.random()
        if r < 0.70: out.append(rng.choice(letters))
        elif r < 0.85: out.append(rng.choice(other))
        elif r < 0.93: out.append(" ")
        elif r < 0.96: out.append(BS)
        elif r < 0.98: out.append("\n")
        else: out.append(DOWN)
    return "".join(out)

def write(name, text):
    with open(os.path.join(into, name), "w", encoding="utf-8") as f:
        f.write(text)

write("keys-phonetic", phonetic_keys(6000))
write("keys-jatiya", fixed_keys(5000))
write("keys-probhat", fixed_keys(5000))

words = rng.sample(roman, min(400, len(roman)))
prefixes = []
for w in words:
    prefixes += [w[:i] for i in range(1, len(w) + 1)]
write("prefixes", "\n".join(prefixes) + "\n")

# A few MB of Bengali text: the words of the frequency lists, in lines.
bengali = []
for name in sorted(os.listdir(lists)):
    if not name.endswith(".txt") or name.startswith("LICENSE"):
        continue
    for line in open(os.path.join(lists, name), encoding="utf-8"):
        word = line.split("\t")[0].split(" ")[0].strip()
        if word and any("\u0980" <= c <= "\u09ff" for c in word):
            bengali.append(word)
lines, line = [], []
for i, w in enumerate(bengali):
    line.append(w)
    if len(line) == 12:
        lines.append(" ".join(line) + ("।" if i % 3 else ","))
        line = []
text = "\n".join(lines) + "\n"
write("text-unicode", text * max(1, (3 << 20) // max(1, len(text.encode())) + 1))
EOF
}

# The outputs of one build into $2, for the inputs in $3.
run_build() {
  local build=$1 out=$2 in=$3
  local varnel=$build/cli/varnel eval=$build/bench/varnel_loose_eval dict=$tmp/words.sqlite
  mkdir -p "$out"
  # One path for either build's dictionary: the evaluation prints it.
  ln -sfn "$(cd "$build/data" && pwd)/words.sqlite" "$dict"
  md5sum <"$dict" >"$out/dictionary.md5"
  if [ -f "$pairs" ] && [ -x "$eval" ]; then
    # The folder of the link differs from run to run (and from a saved run).
    "$eval" --dictionary "$dict" --misses "$pairs" | sed "s|$tmp/|TMP/|g" >"$out/loose-eval-misses"
    "$eval" --dictionary "$dict" --misses --no-loose "$pairs" | sed "s|$tmp/|TMP/|g" \
      >"$out/loose-eval-misses-no-loose"
  fi
  for layout in phonetic jatiya probhat; do
    "$varnel" type --dictionary "$dict" --layout "$layout" <"$in/keys-$layout" >"$out/type-$layout"
  done
  "$varnel" type --dictionary "$dict" --no-loose <"$in/keys-phonetic" >"$out/type-phonetic-no-loose"
  "$varnel" suggest --dictionary "$dict" <"$in/prefixes" >"$out/suggest-loose"
  "$varnel" suggest --dictionary "$dict" --no-loose <"$in/prefixes" >"$out/suggest-exact"
  for legacy in bijoy proshika; do
    "$varnel" convert --from unicode --to "$legacy" <"$in/text-unicode" >"$out/convert-to-$legacy"
    "$varnel" convert --from "$legacy" --to unicode <"$out/convert-to-$legacy" \
      >"$out/convert-from-$legacy"
  done
}

# A folder of outputs for $1 (a build, or outputs saved already) in $2.
outputs_of() {
  if [ -x "$1/cli/varnel" ]; then
    run_build "$1" "$2" "$inputs"
  else
    cmp -s "$1/inputs/keys-phonetic" "$inputs/keys-phonetic" ||
      { echo "$1 was saved from other inputs" >&2; exit 2; }
    cp -r "$1/." "$2"
  fi
}

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
inputs=$tmp/inputs
make_inputs "$inputs"

if [ "${1:-}" = --save ]; then
  [ $# -eq 3 ] || { echo "usage: $0 --save DIR BUILD" >&2; exit 2; }
  mkdir -p "$2"
  run_build "$3" "$2" "$inputs"
  cp -r "$inputs" "$2/inputs"
  echo "saved the outputs of $3 in $2"
  exit 0
fi
[ $# -eq 2 ] || { echo "usage: $0 OLD NEW | --save DIR BUILD" >&2; exit 2; }
outputs_of "$1" "$tmp/old"
outputs_of "$2" "$tmp/new"
status=0
for f in "$tmp/new"/*; do
  [ -f "$f" ] || continue
  name=$(basename "$f")
  if cmp -s "$tmp/old/$name" "$f"; then
    printf 'same       %-28s %10d bytes\n' "$name" "$(wc -c <"$f")"
  else
    printf 'DIFFERENT  %-28s\n' "$name"
    status=1
  fi
done
exit $status

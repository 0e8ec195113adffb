#!/usr/bin/env python3
"""Share of a set of Bengali words that a dictionary holds.

Usage: dictionary_coverage.py [DICTIONARY] [WORDS.tsv]

WORDS.tsv has a Bengali word in its first column (the romanized dev set,
../shared/romanized/crowd-bn.tsv beside the checkout, is the default and is
only read, never copied). For its distinct words, prints the share found in
the table `frequencies` by source: the word list alone (hunspell-bn), each
frequency list, and all of them; and the share in `words`/`more`, which the
specified ranking reads. Exits 0 without measuring when the word set is
absent.
"""
import os
import sqlite3
import sys

here = os.path.dirname(os.path.abspath(__file__))
root = os.path.dirname(here)
dictionary = sys.argv[1] if len(sys.argv) > 1 else os.path.join(
    root, "build", "release", "data", "words.sqlite")
dev = sys.argv[2] if len(sys.argv) > 2 else os.path.join(
    root, "..", "shared", "romanized", "crowd-bn.tsv")
if not os.path.exists(dev):
    print(f"no word set at {dev}: nothing measured")
    sys.exit(0)

words = set()
with open(dev, encoding="utf-8") as f:
    for line in f:
        word = line.rstrip("\n").split("\t")[0].strip()
        if word:
            words.add(word)

db = sqlite3.connect(f"file:{dictionary}?mode=ro", uri=True)
has_table = db.execute(
    "SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = 'frequencies'").fetchone()
sources = {}
if has_table:
    for word, mask in db.execute("SELECT word, sources FROM frequencies"):
        if word in words:
            sources[word] = mask
listed = sum(1 for w in words
             if db.execute("SELECT 1 FROM words WHERE word = ?", (w,)).fetchone())

n = len(words)
def share(count):
    return f"{count:5d}  {100.0 * count / n:5.1f}%"

print(f"{n} distinct words of {dev}")
print(f"in words (the specified ranking's list): {share(listed)}")
if not has_table:
    print("no table frequencies")
    sys.exit(0)
for name, bits in (("hunspell-bn (words)", 1), ("unilex", 2), ("opensubtitles", 4),
                   ("unilex + opensubtitles", 6), ("all three", 7)):
    print(f"frequencies, {name:24s} {share(sum(1 for m in sources.values() if m & bits))}")

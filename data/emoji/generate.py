#!/usr/bin/env python3
"""Builds data/emoji/emoji.tsv, the emoji-by-name table, from the Unicode CLDR
annotations that Debian ships in unicode-cldr-core.

Each line is: language TAB word TAB emoji. The bn rows come first, then the en
rows; within each language the rows are sorted by word in byte order and no
word repeats.

Which words: every name (the "tts" annotation) and every keyword (the plain
annotation, items separated by " | ") that holds no white space. Words are
lower-cased; in Bengali words the nukta letters U+09DC, U+09DD and U+09DF are
written decomposed (base letter + U+09BC).

Which emoji, when one word belongs to several: an emoji whose name is the
word wins over those that have it only as a keyword; among equals the first
in CLDR file order wins. The emoji is CLDR's code point sequence as written in
the file (CLDR leaves out U+FE0F).

Usage:
  generate.py [--cldr DIR] [--output FILE]   write the table (stdout by default)
  generate.py [--cldr DIR] --check FILE      exit 0 when FILE is what would be
                                             written, 1 when it differs, 77 when
                                             the CLDR files are not installed
Standard library only.
"""

import argparse
import os
import sys
import xml.etree.ElementTree as ET

DEFAULT_CLDR = "/usr/share/unicode/cldr/common/annotations"
LANGUAGES = ("bn", "en")
DECOMPOSE = {"\u09dc": "\u09a1\u09bc", "\u09dd": "\u09a2\u09bc", "\u09df": "\u09af\u09bc"}


def normal_word(word):
    word = word.lower()
    return "".join(DECOMPOSE.get(c, c) for c in word)


def one_word(text):
    return text != "" and not any(c.isspace() for c in text)


def rows_for(path):
    """Returns {word: emoji} for one annotations file."""
    root = ET.parse(path).getroot()
    names = {}
    keywords = {}  # in file order of each emoji's first annotation
    for node in root.iter("annotation"):
        emoji = node.get("cp")
        if not emoji:
            continue
        text = (node.text or "").strip()
        items = keywords.setdefault(emoji, [])
        if node.get("type") == "tts":
            names[emoji] = text
        else:
            items.extend(t.strip() for t in text.split("|"))
    # word -> (rank, order, emoji); rank 0 when the word is the emoji's name.
    best = {}
    for order, (emoji, items) in enumerate(keywords.items()):
        name = names.get(emoji, "")
        for item in [name] + items:
            if not one_word(item):
                continue
            word = normal_word(item)
            rank = 0 if normal_word(name) == word else 1
            candidate = (rank, order, emoji)
            if word not in best or candidate < best[word]:
                best[word] = candidate
    return {w: v[2] for w, v in best.items()}


def build(cldr_dir):
    lines = []
    for language in LANGUAGES:
        table = rows_for(os.path.join(cldr_dir, language + ".xml"))
        for word in sorted(table, key=lambda w: w.encode("utf-8")):
            lines.append("%s\t%s\t%s\n" % (language, word, table[word]))
    return "".join(lines).encode("utf-8")


def main():
    parser = argparse.ArgumentParser(description="Build the emoji-by-name table from CLDR.")
    parser.add_argument("--cldr", default=DEFAULT_CLDR, help="CLDR annotations folder")
    parser.add_argument("--output", help="file to write (standard output when absent)")
    parser.add_argument("--check", help="compare with this file instead of writing")
    args = parser.parse_args()

    present = all(os.path.isfile(os.path.join(args.cldr, l + ".xml")) for l in LANGUAGES)
    if not present:
        print("emoji: CLDR annotations not found in %s (install unicode-cldr-core)" % args.cldr,
              file=sys.stderr)
        return 77 if args.check else 1
    table = build(args.cldr)
    if args.check:
        with open(args.check, "rb") as f:
            committed = f.read()
        if committed != table:
            print("emoji: %s is not what the generator writes; re-run data/emoji/generate.py"
                  % args.check, file=sys.stderr)
            return 1
        return 0
    if args.output:
        with open(args.output, "wb") as f:
            f.write(table)
    else:
        sys.stdout.buffer.write(table)
    return 0


if __name__ == "__main__":
    sys.exit(main())

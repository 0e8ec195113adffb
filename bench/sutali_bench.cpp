// Throughput of the one-shot phonetic conversion over a megabyte of roman
// text, and of the editor typing word by word.
#include <benchmark/benchmark.h>

#include <random>
#include <string>
#include <string_view>

#include "sutali/editor.hpp"
#include "sutali/parser.hpp"

namespace {

// Everyday words and sentences as people type them.
constexpr std::string_view kWords[] = {
    "ami",      "tumi",      "amar",    "tOmar",      "sOnar",      "bangla",     "bhalObasi",
    "tOmay",    "ki",        "kOre",    "achhe",      "hObe",       "kotha",      "din",
    "rat",      "manuSh",    "jibon",   "desh",       "shOhOr",     "gram",       "nodi",
    "akash",    "prithibi",  "sundor",  "ShOpno",     "bhasha",     "pORa",       "lekha",
    "bOi",      "skul",      "bondhu",  "porikkha",   "bidyaloy",   "shikkhok",   "chhatrO",
    "rajdhani", "sorkar",    "jOnOgon", "shanti",     "swadhinota", "sangskriti", "itihash",
    "ekhon",    "kal",       "aj",      "sokal",      "bikel",      "sondhya",    "brishTi",
    "megh",     "rOd",       "gachh",   "phul",       "pakhi",      "maTi",       "jOl",
    "khabar",   "bhat",      "mach",    "dudh",       "cha",        "ghOr",       "baRi",
    "rasta",    "gaRi",      "Tren",    "kajer",      "jonno",      "kintu",      "ebong",
    "athoba",   "jodi",      "tobe",    "keno",       "kothay",     "kemon",      "onek",
    "ekTu",     "sob",       "kichhu",  "notun",      "purono",     "boRo",       "chhoTo",
    "prothom",  "ditiyo",    "sOhoj",   "kOThin",     "gan",        "kobita",     "golpo",
    "uponyash", "patrika",   "khobor",  "onuShThan",  "bijnan",     "projukti",   "kompiuTar",
    "oshudh",   "hashpatal", "Daktar",  "rogi",       "shorIr",     "mon",        "hridoy",
    "ottyonto", "prayoj",    "bishwo",  "antorjatik", "OIkyo",      "OUShodh",    "rri",
    "kkhoma",   "lokkho",    "sngkhya", "12",         "3.5",        "2024",
};

// Builds exactly `bytes` bytes of roman text from kWords with a fixed seed (42), so every run
// times the same input: words joined by spaces, with a sentence break after six to thirteen words.
std::string roman_text(std::size_t bytes) {
  std::mt19937 rng(42);
  std::string text;
  // The 32 spare bytes cover the last append, which can pass `bytes` by at most one word and a
  // two-byte break.
  text.reserve(bytes + 32);
  std::size_t in_sentence = 0;
  while (text.size() < bytes) {
    text += kWords[rng() % std::size(kWords)];
    // The limit is redrawn for every word: rng() % 8 gives 0 to 7, so a draw of 0 closes the
    // sentence once it holds 6 words, and a draw of 7 needs 13.
    if (++in_sentence >= 6 + rng() % 8) {
      // One break in four is a comma and newline, the others a full stop and space, so the text
      // also has line breaks.
      text += rng() % 4 == 0 ? ",\n" : ". ";
      in_sentence = 0;
    } else {
      text += ' ';
    }
  }
  // The last word usually overshoots, so the text is cut back to exactly `bytes`, possibly
  // mid-word.
  text.resize(bytes);
  return text;
}

void BM_PhoneticMegabyte(benchmark::State& state) {
  // 1 << 20 is 1,048,576 bytes.
  const std::string text = roman_text(1 << 20);
  for (auto _ : state) {
    std::string out = sutali::phonetic(text);
    benchmark::DoNotOptimize(out.data());
  }
  // Throughput counts input bytes, not the longer converted output.
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_PhoneticMegabyte)->Unit(benchmark::kMillisecond);

// Typing: every key re-converts the whole word.
void BM_EditorTyping(benchmark::State& state) {
  // 1 << 16 is 65,536 bytes, each sent to the editor as one key, spaces and punctuation included.
  const std::string text = roman_text(1 << 16);
  // The same editor serves every iteration, so the state left after one pass carries into the
  // next.
  sutali::Editor editor = sutali::Editor::new_phonetic();
  for (auto _ : state) {
    for (const char c : text) {
      const sutali::Edit edit = editor.put_char(static_cast<unsigned char>(c));
      benchmark::DoNotOptimize(edit.insert.data());
    }
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
  // Each byte is one key, so items per second here is keys per second.
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_EditorTyping)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();

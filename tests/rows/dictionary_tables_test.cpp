// The loose index and spelling model a built dictionary holds are the ones
// read back for loose typing.
#include "rows/dictionary_tables.hpp"

#include <gtest/gtest.h>

#include "loose/index.hpp"
#include "rows/index_cache.hpp"
#include "spelling/model.hpp"
#include "store/dictionary.hpp"
#include "support/temp_dir.hpp"

namespace varnel::rank {
namespace {

TEST(DictionaryTables, BuiltDictionaryHoldsWhatTheReadersFind) {
  varnel::testing::TempDir folder;
  DictionarySources sources;
  sources.words = "আমি\nতুমি\n";
  sources.frequencies.push_back({"unilex", "আমি\t30\nতুমি\t20\nবই\t50\n"});
  // The tables returned by dictionary_tables() are handed to the builder as derived tables, so it
  // writes them into the file from the merged word counts.
  sources.derived = dictionary_tables();
  const std::string out = folder.file("w.sqlite");
  ASSERT_TRUE(build_dictionary(sources, out).ok());

  const auto dictionary = Dictionary::open(out);
  ASSERT_TRUE(dictionary.ok()) << dictionary.error();
  // Counts are scaled to 100 million tokens: the list holds 30 + 20 + 50 = 100 tokens, so আমি's 30
  // becomes 30 / 100 × 10^8 = 30000000; বই comes only from the frequency list.
  const WordCounts words = {{"আমি", 30000000}, {"তুমি", 20000000}, {"বই", 50000000}};
  const auto index = read_loose_index(*dictionary);
  ASSERT_TRUE(index.ok()) << index.error();
  // Comparing serialized bytes requires the stored index to match one built straight from these
  // counts, so any scaling difference fails.
  EXPECT_EQ(index->bytes(), loose::Index::build(words).bytes());
  const auto model = read_spelling_model(*dictionary);
  ASSERT_TRUE(model.ok()) << model.error();
  EXPECT_EQ(model->bytes(), spelling::Model::build(words).bytes());
}

}  // namespace
}  // namespace varnel::rank

#include "loose/index.hpp"

#include <gtest/gtest.h>

#include <string>

#include "common/utf8.hpp"

namespace varnel::loose {
namespace {

Index sample() {
  return Index::build(
      {{"কলম", 40}, {"কলা", 7}, {"কল", 0}, {"আমি", 1000}, {"কলম", 3}, {"ok", 5}, {"বাংলা১", 9}});
}

TEST(LooseIndex, KeepsBengaliWordsWithTheirHighestCount) {
  const Index index = sample();
  EXPECT_EQ(index.words(), 4u);  // কলম once; the Latin and digit forms left out
  const std::uint32_t kolom = index.find(U"কলম");
  ASSERT_NE(kolom, 0u);
  EXPECT_EQ(index.nodes()[kolom].weight, weight_of(40));
  EXPECT_EQ(index.nodes()[index.find(U"কল")].weight, 1);  // known, no frequency
  EXPECT_EQ(index.nodes()[index.find(U"ক")].weight, 0);   // a prefix only
  EXPECT_EQ(index.find(U"বাংলা"), 0u);
  // The subtree's best word is known at its root.
  EXPECT_EQ(index.nodes()[index.find(U"ক")].best, weight_of(40));
  EXPECT_LT(weight_of(7), weight_of(40));
}

TEST(LooseIndex, BytesRoundTrip) {
  const Index index = sample();
  const auto read = Index::from_bytes(index.bytes());
  ASSERT_TRUE(read.ok()) << read.error();
  EXPECT_EQ(read->words(), index.words());
  ASSERT_EQ(read->nodes().size(), index.nodes().size());
  for (std::size_t i = 0; i < index.nodes().size(); ++i) {
    EXPECT_EQ(read->nodes()[i].label, index.nodes()[i].label);
    EXPECT_EQ(read->nodes()[i].weight, index.nodes()[i].weight);
    EXPECT_EQ(read->nodes()[i].best, index.nodes()[i].best);
    if (i > 0) EXPECT_EQ(read->parent(i), index.parent(i));
  }
}

TEST(LooseIndex, RefusesDamagedBytes) {
  const std::string good = sample().bytes();
  const std::size_t header = std::string_view("varnel-loose-index").size() + 12;
  auto with = [&](std::size_t at, char value) {
    std::string bytes = good;
    bytes[at] = value;
    return bytes;
  };
  const std::string cases[] = {
      "",
      good.substr(0, good.size() - 1),                         // cut short
      "x" + good.substr(1),                                    // not the marker
      with(std::string_view("varnel-loose-index").size(), 2),  // another version
      with(header + 0, 0),                            // the root's children start at itself
      with(header + 3, 0x7F),                         // a child range far outside the table
      with(header + 8 + 5, static_cast<char>(0xFE)),  // a label outside the alphabet
  };
  for (const std::string& bytes : cases) EXPECT_FALSE(Index::from_bytes(bytes).ok());
  // Siblings out of order: swap the labels of the root's first two children.
  std::string swapped = good;
  std::swap(swapped[header + 10 + 5], swapped[header + 20 + 5]);
  EXPECT_FALSE(Index::from_bytes(swapped).ok());
}

}  // namespace
}  // namespace varnel::loose

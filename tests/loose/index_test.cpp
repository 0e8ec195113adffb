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
  for (const Index& index : {sample(), Index::build({})}) {
    const auto read = Index::from_bytes(index.bytes());
    ASSERT_TRUE(read.ok()) << read.error();
    EXPECT_EQ(read->words(), index.words());
    ASSERT_EQ(read->nodes().size(), index.nodes().size());
    for (std::size_t i = 0; i < index.nodes().size(); ++i) {
      EXPECT_EQ(read->nodes()[i].label, index.nodes()[i].label);
      EXPECT_EQ(read->nodes()[i].children, index.nodes()[i].children);
      EXPECT_EQ(read->nodes()[i].first_child, index.nodes()[i].first_child);
      EXPECT_EQ(read->nodes()[i].weight, index.nodes()[i].weight);
      EXPECT_EQ(read->nodes()[i].best, index.nodes()[i].best);
      if (i > 0) {
        EXPECT_EQ(read->parent(i), index.parent(i));
      }
    }
  }
}

TEST(LooseIndex, RefusesDamagedBytes) {
  const Index index = sample();
  const std::string good = index.bytes();
  // The stored layout: marker, version, node count, word count, then the
  // child counts, weights, best weights and labels of the nodes in order.
  const std::size_t marker = std::string_view("varnel-loose-index").size();
  const std::size_t count = index.nodes().size();
  const std::size_t children = marker + 12;
  const std::size_t labels = children + 5 * count;
  ASSERT_EQ(good.size(), labels + count);
  ASSERT_GE(index.nodes()[0].children, 2);
  auto with = [&](std::size_t at, int value) {
    std::string bytes = good;
    bytes[at] = static_cast<char>(value);
    return bytes;
  };
  std::string swapped = good;  // the root's first two children out of order
  std::swap(swapped[labels + 1], swapped[labels + 2]);
  const std::string cases[] = {
      "",
      good.substr(0, good.size() - 1),                // cut short
      good + '\0',                                    // a node too many
      with(0, 'x'),                                   // not the marker
      with(marker, 2),                                // another version (an earlier layout)
      with(marker + 4, static_cast<int>(count + 1)),  // a node count that does not fit the size
      with(children, 0),                              // the root's children belong to no one
      with(children, index.nodes()[0].children - 1),  // one node belongs to no one
      with(children, 0xFF),                           // the root's children run past the table
      with(children + count - 1, 1),                  // the last node's child past the table
      with(labels + 1, 0xFE),                         // a label outside the alphabet
      swapped,
  };
  for (const std::string& bytes : cases) EXPECT_FALSE(Index::from_bytes(bytes).ok());
}

}  // namespace
}  // namespace varnel::loose

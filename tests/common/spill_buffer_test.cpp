#include "common/spill_buffer.hpp"

#include <gtest/gtest.h>

#include <algorithm>

#include <string>
#include <string_view>
#include <vector>

namespace varnel {
namespace {

// Everything the buffer holds, in order: the file's bytes, then memory's.
std::string replay(SpillBuffer& buffer) {
  std::string all;
  EXPECT_TRUE(buffer.read_back([&all](std::string_view block) {
    all += block;
    return success();
  }));
  all += buffer.in_memory();
  return all;
}

struct BoundCase {
  const char* name;
  std::size_t in_memory;
  std::vector<std::string> pieces;
  bool spills;
};

class SpillBufferBound : public testing::TestWithParam<BoundCase> {};

TEST_P(SpillBufferBound, GivesBackEveryByteInOrder) {
  const BoundCase& c = GetParam();
  SpillBuffer buffer(c.in_memory);
  std::string expected;
  for (const auto& piece : c.pieces) {
    buffer.append(piece);
    expected += piece;
    EXPECT_LT(buffer.in_memory().size(), std::max<std::size_t>(c.in_memory, 1));
  }
  EXPECT_EQ(buffer.spilled(), c.spills);
  EXPECT_EQ(replay(buffer), expected);
  // Reading back leaves the bytes in place.
  EXPECT_EQ(replay(buffer), expected);
  EXPECT_FALSE(buffer.failed());
}

const std::string kLarge(200000, 'x');

INSTANTIATE_TEST_SUITE_P(
    Bounds, SpillBufferBound,
    testing::Values(BoundCase{"zero", 0, {"ab", "", "c", "de"}, true},
                    BoundCase{"below", 8, {"abc", "de", "fg"}, false},
                    // Reaching the bound spills; memory then fills again.
                    BoundCase{"reached", 4, {"ab", "cd", "e", "f", "gh", "i"}, true},
                    // More than one block of the file, with memory after it.
                    BoundCase{"large", 1 << 16, {kLarge, "tail", kLarge + "y", "z"}, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SpillBuffer, SpillPutsMemoryThenMoreInTheFile) {
  SpillBuffer buffer;  // no bound: only spill() writes the file
  buffer.append(std::string(100000, 'a'));
  EXPECT_FALSE(buffer.spilled());
  ASSERT_TRUE(buffer.spill("b").ok());
  EXPECT_TRUE(buffer.in_memory().empty());
  buffer.append("c");
  ASSERT_TRUE(buffer.spill("d").ok());
  buffer.append("e");
  EXPECT_EQ(replay(buffer), std::string(100000, 'a') + "bcde");
}

TEST(SpillBuffer, ReadBackStopsWhenTheReceiverDoes) {
  SpillBuffer buffer(0);
  buffer.append(kLarge);
  int calls = 0;
  const Status read = buffer.read_back([&calls](std::string_view) {
    ++calls;
    return Status(fail(ErrorCode::Io, "receiver stopped"));
  });
  ASSERT_FALSE(read.ok());
  EXPECT_EQ(read.error(), "receiver stopped");  // the receiver's own failure is passed on
  EXPECT_EQ(calls, 1);
  EXPECT_FALSE(buffer.failed());  // the file itself was fine
}

TEST(SpillBuffer, ServesAgainAfterClear) {
  SpillBuffer buffer(3);
  buffer.append("first text");
  ASSERT_TRUE(buffer.spilled());
  buffer.clear();
  EXPECT_FALSE(buffer.spilled());
  EXPECT_EQ(replay(buffer), "");
  buffer.append("ab");
  EXPECT_FALSE(buffer.spilled());
  buffer.append("cd");
  buffer.append("e");
  EXPECT_TRUE(buffer.spilled());
  EXPECT_EQ(replay(buffer), "abcde");
  buffer.reset();
  EXPECT_EQ(replay(buffer), "");
}

}  // namespace
}  // namespace varnel

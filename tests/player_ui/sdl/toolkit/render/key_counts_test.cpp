// The flat table behind the window face's ageing: every key keeps its own count, also keys whose
// slots collide, and a reset forgets them all.

#include "player_ui/sdl/toolkit/render/key_counts.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace zel::player_ui::sdl {
namespace {

TEST(KeyCounts, EveryKeyKeepsItsCountUntilTheTableIsReset) {
  // Keys that differ only above the bits a small table looks at, the empty-slot key 0 and the
  // largest key.
  std::vector<std::uint64_t> keys = {0, ~std::uint64_t{0}};
  for (std::uint64_t i = 1; i <= 300; ++i) keys.push_back(i << 40);
  KeyCounts counts;
  counts.reset(keys.size());
  for (std::size_t i = 0; i < keys.size(); ++i) counts[keys[i]] = static_cast<int>(i) + 1;
  for (std::size_t i = 0; i < keys.size(); ++i) {
    const int* found = counts.find(keys[i]);
    ASSERT_NE(found, nullptr) << "key " << keys[i];
    EXPECT_EQ(*found, static_cast<int>(i) + 1) << "key " << keys[i];
  }
  EXPECT_EQ(counts.find(12345), nullptr);
  ++counts[keys[5]];
  EXPECT_EQ(*counts.find(keys[5]), 7);

  counts.reset(4);
  for (const std::uint64_t key : keys) EXPECT_EQ(counts.find(key), nullptr) << "key " << key;
  EXPECT_EQ(KeyCounts{}.find(7), nullptr) << "a table never reset";
}

}  // namespace
}  // namespace zel::player_ui::sdl

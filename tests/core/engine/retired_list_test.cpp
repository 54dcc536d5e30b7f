/*
 * Checks a list that defers the destruction of shared objects until no running callback can still
 * be using them. retire() stamps an object with the current epoch, beginCallback() raises the
 * epoch by one, and collect() frees the entries whose stamp is below the epoch it is given and
 * returns their number.
 */
#include "core/engine/retired_list.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace zel::core::engine {
namespace {

// Records its number in `freed` when destroyed.
struct Marker {
  int number;
  std::vector<int>* freed;
  ~Marker() { freed->push_back(number); }
};

TEST(RetiredList, FreesAnObjectOnlyOnceACallbackHasStartedAfterItsRetirement) {
  // Declared before the list so that it outlives it, since a marker destroyed along with the list
  // still writes here.
  std::vector<int> freed;
  RetiredList list;
  list.retire(std::make_shared<Marker>(1, &freed));
  list.beginCallback();  // epoch 1
  list.retire(std::make_shared<Marker>(2, &freed));
  list.retire(std::make_shared<Marker>(3, &freed));
  // A null pointer is not stored, so the size stays at 3.
  list.retire(nullptr);
  EXPECT_EQ(list.size(), 3u);

  EXPECT_EQ(list.collect(list.epoch()), 1u) << "a callback was running when 2 and 3 were retired";
  EXPECT_EQ(freed, std::vector<int>({1}));
  EXPECT_EQ(list.collect(list.epoch()), 0u);
  list.beginCallback();
  EXPECT_EQ(list.collect(list.epoch()), 2u);
  EXPECT_EQ(freed, std::vector<int>({1, 2, 3}));
  EXPECT_EQ(list.size(), 0u);
}

TEST(RetiredList, CollectKeepsTheYoungerEntriesInTheirOrder) {
  std::vector<int> freed;
  RetiredList list;
  for (int i = 0; i < 6; ++i) {
    list.retire(std::make_shared<Marker>(i, &freed));
    if (i % 2 == 1) list.beginCallback();
  }
  EXPECT_EQ(list.epoch(), 3u);
  EXPECT_EQ(list.collect(2), 4u);  // stamps 0, 0, 1, 1
  EXPECT_EQ(freed, std::vector<int>({0, 1, 2, 3}));
  // No stamp is below 0, so nothing goes; the two entries left carry stamp 2 and need epoch 3.
  EXPECT_EQ(list.collect(0), 0u);
  EXPECT_EQ(list.collect(3), 2u);
  EXPECT_EQ(freed, std::vector<int>({0, 1, 2, 3, 4, 5}));
}

}  // namespace
}  // namespace zel::core::engine

// The order in which tracks are analysed: loaded tracks first, each track once, and a track
// asked for again during its own analysis analysed again after it.

#include "core/library/analysis_queue.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace zel::core::library {
namespace {

// One step of a script: queue a track at the back or the front, take the next one as the running
// analysis, or finish the running one.
struct Step {
  enum Kind { back, front, take, finish } kind;
  std::int64_t trackId = 0;
};

struct Case {
  const char* name;
  std::vector<Step> steps;
  std::vector<std::int64_t> taken;    // the ids taken, in order
  std::vector<std::int64_t> waiting;  // the queue at the end, front first
  std::vector<bool> woken;            // per enqueue step: whether the thread must be woken
};

std::vector<std::int64_t> drain(AnalysisQueue& queue) {
  std::vector<std::int64_t> ids;
  while (!queue.empty()) {
    ids.push_back(queue.take().trackId);
    queue.finish();
  }
  return ids;
}

TEST(AnalysisQueue, OrdersTracksAsTheUserNeedsThem) {
  using K = Step::Kind;
  const Case cases[] = {
      {"analyse all keeps the database order", {{K::back, 1}, {K::back, 2}, {K::back, 3}}, {}, {1, 2, 3},
       {true, true, true}},
      {"a loaded track goes to the front", {{K::back, 1}, {K::back, 2}, {K::front, 3}}, {}, {3, 1, 2},
       {true, true, true}},
      {"a queued track that is loaded moves to the front once",
       {{K::back, 1}, {K::back, 2}, {K::back, 3}, {K::front, 3}}, {}, {3, 1, 2}, {true, true, true, false}},
      {"a queued track is not queued twice", {{K::back, 1}, {K::back, 2}, {K::back, 1}, {K::front, 1}}, {},
       {1, 2}, {true, true, false, false}},
      {"a track asked for during its analysis comes again after it",
       {{K::back, 1}, {K::back, 2}, {K::take}, {K::front, 1}, {K::finish}}, {1}, {1, 2},
       {true, true, false}},
      {"asked for at the back during its analysis: queued at the back",
       {{K::back, 1}, {K::back, 2}, {K::take}, {K::back, 1}, {K::back, 1}, {K::finish}}, {1}, {2, 1},
       {true, true, false, false}},
      {"a finished analysis without a new request is not repeated",
       {{K::back, 1}, {K::take}, {K::finish}, {K::back, 2}}, {1}, {2}, {true, true}},
      {"a finished track asked for again is queued again",
       {{K::back, 1}, {K::back, 2}, {K::take}, {K::finish}, {K::back, 1}, {K::back, 2}, {K::front, 1}}, {1},
       {1, 2}, {true, true, true, false, false}},
      {"a track asked for during its analysis is queued once after it",
       {{K::back, 1}, {K::take}, {K::back, 1}, {K::finish}, {K::back, 1}, {K::front, 1}}, {1}, {1},
       {true, false, false, false}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    AnalysisQueue queue;
    std::vector<std::int64_t> taken;
    std::vector<bool> woken;
    for (const Step& step : c.steps) {
      switch (step.kind) {
        case K::back:
        case K::front:
          woken.push_back(queue.enqueue({step.trackId, "/music/" + std::to_string(step.trackId) + ".mp3"},
                                        step.kind == K::front));
          break;
        case K::take: taken.push_back(queue.take().trackId); break;
        case K::finish: queue.finish(); break;
      }
    }
    EXPECT_EQ(taken, c.taken);
    EXPECT_EQ(woken, c.woken);
    EXPECT_EQ(drain(queue), c.waiting);
  }
}

TEST(AnalysisQueue, CountsTheRunningAnalysisApart) {
  AnalysisQueue queue;
  queue.enqueue({7, "/music/a.mp3"}, false);
  queue.enqueue({8, "/music/b.mp3"}, false);
  EXPECT_EQ(queue.size(), 2u);
  EXPECT_FALSE(queue.analyzing());
  const AnalysisJob job = queue.take();
  EXPECT_EQ(job.trackId, 7);
  EXPECT_EQ(job.path, "/music/a.mp3");
  EXPECT_EQ(queue.size(), 1u);
  EXPECT_TRUE(queue.analyzing());
  EXPECT_EQ(queue.current(), 7);
  queue.finish();
  EXPECT_FALSE(queue.analyzing());
}

TEST(AnalysisQueue, AQueuedTrackKeepsItsPath) {
  AnalysisQueue queue;
  queue.enqueue({1, "/music/first.mp3"}, false);
  queue.enqueue({2, "/music/other.mp3"}, false);
  queue.enqueue({2, "/music/renamed.mp3"}, true);
  EXPECT_EQ(queue.size(), 2u);
  EXPECT_EQ(queue.take().path, "/music/other.mp3");
}

}  // namespace
}  // namespace zel::core::library

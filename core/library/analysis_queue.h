#pragma once

// The tracks waiting for analysis and the one being analysed. Guarded by the library service's
// analysis mutex; this record takes no lock itself.
//
// A track stands in the queue at most once, and not while it is analysed. A track asked for
// while it is analysed (its file read again meanwhile, say) is queued again once that analysis
// ends, behind its result: the result of the older file must not be the last one stored.

#include <cstddef>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <optional>
#include <unordered_set>

namespace zel::core::library {

struct AnalysisJob {
  std::int64_t trackId = 0;
  std::filesystem::path path;
};

class AnalysisQueue {
 public:
  // Queues the track at the front or the back. A track already queued keeps its path and place,
  // except that `front` moves it to the front. True when the analysis thread must be woken.
  // Queueing at the back takes constant time, so that analysing a whole library of queued tracks
  // again costs no more than the first time.
  bool enqueue(AnalysisJob job, bool front);

  bool empty() const { return waiting_.empty(); }
  std::size_t size() const { return waiting_.size(); }  // not counting the running analysis
  bool analyzing() const { return current_ != 0; }
  std::int64_t current() const { return current_; }  // 0 when none

  // Takes the front job as the one being analysed. The queue must not be empty.
  AnalysisJob take();
  // Ends the running analysis; a track asked for meanwhile is queued again.
  void finish();

 private:
  std::deque<AnalysisJob> waiting_;
  std::unordered_set<std::int64_t> waitingIds_;  // the track ids in waiting_
  std::int64_t current_ = 0;             // track id being analysed, 0 when none
  std::optional<AnalysisJob> askedAgain_;  // the running track, asked for again meanwhile
  bool askedAgainFront_ = false;
};

}  // namespace zel::core::library

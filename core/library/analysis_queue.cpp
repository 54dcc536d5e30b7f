/*
 * A track's id moves from waitingIds_ to current_ in take() and is cleared in finish(), so
 * enqueue() can tell waiting tracks from the running one without searching the deque.
 */
#include "core/library/analysis_queue.h"

#include <algorithm>

namespace zel::core::library {

bool AnalysisQueue::enqueue(AnalysisJob job, bool front) {
  if (waitingIds_.contains(job.trackId)) {
    if (!front) return false;
    const auto queued = std::find_if(waiting_.begin(), waiting_.end(),
                                     [&](const AnalysisJob& waiting) { return waiting.trackId == job.trackId; });
    // Only the jobs ahead of it shift: moving C in A, B, C, D gives C, A, B, D.
    if (queued != waiting_.begin()) std::rotate(waiting_.begin(), queued, queued + 1);
    return false;
  }
  if (current_ != 0 && job.trackId == current_) {
    // A front request sticks even if a later one asks for the back; the path kept is the latest.
    askedAgainFront_ = askedAgainFront_ || front;
    askedAgain_ = std::move(job);
    return false;
  }
  waitingIds_.insert(job.trackId);
  if (front)
    waiting_.push_front(std::move(job));
  else
    waiting_.push_back(std::move(job));
  return true;
}

AnalysisJob AnalysisQueue::take() {
  AnalysisJob job = std::move(waiting_.front());
  waiting_.pop_front();
  waitingIds_.erase(job.trackId);
  current_ = job.trackId;
  return job;
}

void AnalysisQueue::finish() {
  current_ = 0;
  if (!askedAgain_) return;
  // No duplicate can arise, as enqueue() kept this id out of waitingIds_ while it was current_.
  waitingIds_.insert(askedAgain_->trackId);
  if (askedAgainFront_)
    waiting_.push_front(std::move(*askedAgain_));
  else
    waiting_.push_back(std::move(*askedAgain_));
  askedAgain_.reset();
  askedAgainFront_ = false;
}

}  // namespace zel::core::library

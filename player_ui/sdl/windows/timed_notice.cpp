/*
 * Times a notice without a timer: showing it stores a deadline, which each query compares with the
 * clock.
 */
#include "player_ui/sdl/windows/timed_notice.h"

#include <utility>

namespace zel::player_ui::sdl {

TimedNotice::TimedNotice(ClockFunction clockFunction, std::int64_t duration)
    : clock(std::move(clockFunction)), durationMs(duration) {}

void TimedNotice::show(std::string_view newKey) {
  key = newKey;
  expiry = clock() + std::chrono::milliseconds(durationMs);
}

// Shown at 1000 ms for 500 ms, it is already inactive at 1500.
bool TimedNotice::active() const { return !key.empty() && clock() < expiry; }

}  // namespace zel::player_ui::sdl

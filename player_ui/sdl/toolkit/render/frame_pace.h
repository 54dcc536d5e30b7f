#pragma once

// The pace of a window's presents where nothing else keeps it: the window that paces the main
// loop and presents by copying parts of its back buffer (SubBufferPresent) is not swapped, so no
// vsync waits for it. Without a graphics driver there is no vsync to wait for anyway, and SDL
// waits for the refresh by sleeping; this waits the same way: to the next refresh after the last
// present, and after a late frame to the refresh that follows it, so the frames stay on the
// display's beat. UI thread only.

#include <chrono>
#include <thread>

namespace zel::player_ui::sdl {

class FramePace {
 public:
  using Clock = std::chrono::steady_clock;

  // `refreshHz` as the display reports it; 0 (unknown) counts as 60.
  void wait(int refreshHz) {
    const auto interval = std::chrono::nanoseconds(1'000'000'000 / (refreshHz > 0 ? refreshHz : 60));
    const Clock::time_point now = Clock::now();
    // The first frame, or one after a long pause (a dialog, a window that was hidden).
    if (last_ == Clock::time_point{} || now - last_ > std::chrono::seconds(1)) {
      last_ = now;
      return;
    }
    const Clock::time_point next = last_ + interval;
    if (now < next) {
      std::this_thread::sleep_until(next);
      last_ = next;
      return;
    }
    last_ += ((now - last_) / interval) * interval;
  }

 private:
  Clock::time_point last_{};
};

}  // namespace zel::player_ui::sdl

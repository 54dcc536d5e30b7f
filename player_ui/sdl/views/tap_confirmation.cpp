/*
 * Confirms a tap by comparing the clock with one stored deadline, so an expired arming needs no
 * reset: the next tap just writes a new deadline.
 */
#include "player_ui/sdl/views/tap_confirmation.h"

#include <utility>

namespace zel::player_ui::sdl {

TapConfirmation::TapConfirmation(ClockFunction clockFunction, std::chrono::milliseconds wait)
    : clock(std::move(clockFunction)), duration(wait) {}

bool TapConfirmation::tap() {
  if (waiting()) {
    armed = false;
    return true;
  }
  armed = true;
  deadline = clock() + duration;
  return false;
}

bool TapConfirmation::waiting() const { return armed && clock() <= deadline; }

}  // namespace zel::player_ui::sdl

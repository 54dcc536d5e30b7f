#pragma once

// Short turns on a processor for the thread that draws the frames. The kernel's scheduler
// (EEVDF, Linux 6.12 and later) gives a thread that wakes on a busy machine the processor when
// its turn's deadline comes first, and a thread that asks for short turns gets early deadlines:
// it runs when it wakes instead of after a busy process's turn of about 3 ms. Its share of the
// processor stays what it was. Without it, the frame thread wakes for the refresh up to a turn
// late while a build runs (measured: 3.6 ms late at worst against 0.1 ms with 0.3 ms turns).
// Older kernels take the request and keep their own turns.

#include <chrono>
#include <expected>
#include <string>

namespace zel::player_ui::sdl {

// The length of turn the frame thread asks for: long enough for a frame's short waits (a copy
// to the X server, a mutex) to pass within one turn, short enough to run at once on waking.
inline constexpr std::chrono::microseconds frameThreadTurn{300};

// Asks for turns of `turn` for the calling thread only: threads it starts later keep the
// kernel's own turns, as do scheduling policies other than the normal one (the user's choice,
// such as SCHED_IDLE or SCHED_BATCH, stands). The thread's nice value is kept.
std::expected<void, std::string> askForShortTurns(std::chrono::microseconds turn);

}  // namespace zel::player_ui::sdl

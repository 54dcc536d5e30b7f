#include "player_ui/sdl/app/deck_window.h"

#include <algorithm>

namespace zel::player_ui::sdl {

void DeckWindow::hold(const std::filesystem::path& file, core::api::TrackId id,
                      std::uint64_t serial) {
  // Serials only grow: a source older than the one the view's status shows now is never shown
  // again, so its track can go.
  const std::uint64_t shown = view ? view->status.sourceSerial : 0;
  std::erase_if(replaced, [shown](const ReplacedTrack& r) { return r.sourceSerial < shown; });
  if (sourceSerial != 0 && sourceSerial >= shown) replaced.push_back({sourceSerial, trackId});
  path = file;
  trackId = id;
  sourceSerial = serial;
}

core::api::TrackId DeckWindow::trackIdOf(std::uint64_t serial) const {
  if (serial == 0) return core::api::TrackId::none;
  if (serial == sourceSerial) return trackId;
  const auto found = std::ranges::find(replaced, serial, &ReplacedTrack::sourceSerial);
  return found != replaced.end() ? found->trackId : core::api::TrackId::none;
}

}  // namespace zel::player_ui::sdl

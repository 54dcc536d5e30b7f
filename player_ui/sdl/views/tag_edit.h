#pragma once

// A tag being edited in place in the library's track list, and the texts and changes behind it.

#include <cstdint>
#include <optional>
#include <string>

#include "core/api/library_tag_change.h"
#include "core/api/library_track.h"
#include "player_ui/sdl/toolkit/widgets/track_column.h"

namespace zel::player_ui::sdl {

struct TagEdit {
  core::api::TrackId trackId = core::api::TrackId::none;
  TrackColumn column = TrackColumn::Artist;
  std::string oldText;  // UTF-8, the cell's text when the edit began

  bool operator==(const TagEdit&) const = default;
};

// The text an edit of the cell starts from: the artist, title or genre, the year's digits (empty
// for 0). None for the time and the tempo, which are not tags.
std::optional<std::string> editableCellText(const core::api::LibraryTrack& track,
                                            TrackColumn column);

// The change that stores the text in the column's tag, with only that field set. None for a year
// that is not 0 to 4 ASCII digits (the empty text is year 0) and for a column that is no tag.
std::optional<core::api::LibraryTagChange> tagChangeFor(TrackColumn column,
                                                        const std::string& text);

// The track as it will read once the change is stored.
core::api::LibraryTrack withTagChange(core::api::LibraryTrack track,
                                      const core::api::LibraryTagChange& change);

}  // namespace zel::player_ui::sdl

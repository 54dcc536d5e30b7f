#pragma once

// Folding turns text into the keys that filters, sorting and wildcard search compare: ASCII
// letters in lower case, and the Latin-1 and Latin Extended-A letters (U+00C0 to U+017F) as
// their plain lower-case ASCII base ("ÆON Flux" -> "aeon flux", "Straße" -> "strasse"). Every
// other character passes through unchanged, so a key holds no upper-case ASCII letter and no
// letter of that range.

#include <string>
#include <string_view>

#include "core/library/track_tags.h"

namespace zel::core::library {

// The four folded key columns of a track row.
struct TrackKeys {
  std::string artist;
  std::string title;
  std::string genre;
  std::string any;  // artist, title, album, genre and file name, one per line
};

std::string foldText(std::string_view text);

TrackKeys foldKeys(const TrackTags& tags, std::string_view fileName);

}  // namespace zel::core::library

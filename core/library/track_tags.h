#pragma once

// Tags and length of audio files, read and written through TagLib; artist and title derived from
// the file name where the tags give none. Used on the library's worker thread only.

#include <cstdint>
#include <expected>
#include <filesystem>
#include <functional>
#include <string>

#include "core/api/library_tag_change.h"

namespace zel::core::library {

struct TrackTags {
  std::string artist;  // UTF-8, empty when none
  std::string title;
  std::string album;
  std::string genre;
  std::int32_t year = 0;  // 0 when none
  double duration = 0;    // seconds, 0 when the file gives none
};

// The library service holds these as its tag functions; tests pass their own.
using TagReader = std::function<TrackTags(const std::filesystem::path&)>;
using TagWriter =
    std::function<std::expected<void, std::string>(const std::filesystem::path&, const api::LibraryTagChange&)>;

// Never fails: what cannot be read stays empty or 0, then artist and title come from the file
// name where the tags gave none.
TrackTags readTags(const std::filesystem::path& path);

// Writes the present fields of the change into the file, never in place: into a copy beside it
// that replaces it once the copy is on disk, decodes to the same samples and reads back as
// written (edited_copy.h). Fails with "cannot write tags of <path>: <why>", the file unchanged:
// "not a readable audio file", "the file cannot be saved", "the edited file would not play as
// before", "the tags do not read back as written", or the copy's own reasons (a full disk).
std::expected<void, std::string> writeTags(const std::filesystem::path& path, const api::LibraryTagChange& change);

// Artist and title from a file name "Artist - Title.ext" (underscores read as spaces); a name
// without " - " is all title. The other fields stay empty.
TrackTags tagsFromFileName(const std::filesystem::path& path);

// `tags` with an empty artist or title taken from the file name.
TrackTags fillTagsFromFileName(TrackTags tags, const std::filesystem::path& path);

}  // namespace zel::core::library

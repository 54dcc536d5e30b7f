#pragma once

// The playlists of the music library. Reads answer at once on the calling thread; every change
// is queued and answers nothing: a failure shows in LibraryStatus::lastError, a success raises
// LibraryStatus::revision (Library::status).

#include <cstdint>
#include <expected>
#include <filesystem>
#include <string>
#include <vector>

#include "core/api/library_track.h"
#include "core/api/playlist_info.h"

namespace zel::core::api {

class Playlists {
 public:
  // Destroys the whole library object this interface belongs to.
  virtual ~Playlists() = default;

  // Every playlist with its entry count, by name ignoring ASCII case.
  virtual std::expected<std::vector<PlaylistInfo>, std::string> list() = 0;
  // The playlist's tracks in entry order; a track that stands twice comes twice.
  virtual std::expected<std::vector<LibraryTrack>, std::string> tracks(std::int64_t playlistId) = 0;

  // Fails with "a playlist named <name> exists already" when the name (compared byte for byte)
  // is taken.
  virtual void create(std::string name) = 0;
  virtual void rename(std::int64_t playlistId, std::string name) = 0;
  virtual void remove(std::int64_t playlistId) = 0;
  // Appends the tracks in the given order; tracks no longer in the library are left out.
  virtual void add(std::int64_t playlistId, std::vector<TrackId> trackIds) = 0;
  // An index past the end changes nothing.
  virtual void removeEntry(std::int64_t playlistId, std::uint64_t index) = 0;
  // Takes the entry at `from` out and puts it at `to`; an index past the end changes nothing.
  virtual void moveEntry(std::int64_t playlistId, std::uint64_t from, std::uint64_t to) = 0;
  // Creates a playlist named after the file; its summary shows in LibraryStatus::lastImport.
  virtual void importM3u(std::filesystem::path path) = 0;
  virtual void exportM3u(std::int64_t playlistId, std::filesystem::path path) = 0;
};

}  // namespace zel::core::api

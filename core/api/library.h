#pragma once

// The music library as the rest of the program sees it: folders, scans, tags, cue points,
// analysis, waveforms, the status snapshot and queries. Reads answer at once on the calling
// thread (the user-interface thread); every change except adding a folder is queued and answers
// nothing: a failure shows in LibraryStatus::lastError, a success raises LibraryStatus::revision.

#include <cstdint>
#include <expected>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "core/api/library_query.h"
#include "core/api/library_status.h"
#include "core/api/library_tag_change.h"
#include "core/api/library_track.h"
#include "core/api/playlists.h"
#include "core/api/track_id.h"

namespace zel::core::api {

class Library {
 public:
  virtual ~Library() = default;

  // Stores the folder (made absolute, links resolved) and requests a scan; "not a folder: <path>"
  // when it does not exist or is not a directory. A folder already listed still requests a scan.
  virtual std::expected<void, std::string> addFolder(const std::filesystem::path& folder) = 0;
  // Requests a scan of every folder; a request during a scan starts one more scan after it.
  virtual void rescan() = 0;
  // Writes the tags into the track's file, then reads the file again.
  virtual void updateTags(TrackId trackId, LibraryTagChange change) = 0;
  // none clears the cue point.
  virtual void setCuePoint(TrackId trackId, std::optional<double> seconds) = 0;
  // Queues the track's analysis at the front (a track loaded into a deck) unless it is analysed.
  virtual void analyze(TrackId trackId) = 0;
  // Queues every track neither analysed nor missing, at the back. A queued change itself: reading
  // a large library takes longer than a frame.
  virtual void analyzeAll() = 0;
  // Reads the track's file again, drops its analysis and queues a new one at the front.
  virtual void rescanTrack(TrackId trackId) = 0;
  // One loudness byte per column (0 silence, 255 full scale); empty when there is none.
  virtual std::vector<std::uint8_t> waveform(TrackId trackId) = 0;
  // Deletes the tracks whose files were missing at the last check.
  virtual void removeMissing() = 0;
  // The playlists of the same library object.
  virtual Playlists& playlists() = 0;
  // The music folders by path; empty when they cannot be read.
  virtual std::vector<std::filesystem::path> folders() = 0;
  // Copied under the locks; never waits behind a change, a scan or an analysis.
  virtual LibraryStatus status() = 0;
  virtual std::expected<std::vector<LibraryTrack>, std::string> query(const LibraryQuery& query) = 0;
  // none when the track is not in the library (or cannot be read).
  virtual std::optional<LibraryTrack> track(TrackId trackId) = 0;
};

}  // namespace zel::core::api

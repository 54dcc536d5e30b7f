/*
 * Turns the rows of a bound statement into a vector. One template holds the stepping, the error
 * handling and the reset; the public collectors differ only in the callable that builds an element
 * from the current row. Path columns go through the strict UTF-8 conversion, so one unusable path
 * fails its entire collection.
 */
#include "core/library/row_collectors.h"

#include "core/library/path_text.h"

namespace zel::core::library {
namespace {

// Steps to the end, reading each row with `readRow` (a callable from the statement to the
// element or a message). Resets in every case.
template <typename Element, typename ReadRow>
std::expected<std::vector<Element>, std::string> collectRows(Statement& statement, ReadRow readRow) {
  std::vector<Element> rows;
  for (;;) {
    const auto stepped = statement.step();
    if (!stepped) {
      // Resetting clears the statement's stored bind message, but `stepped` holds its own copy, so
      // the text survives for the return.
      statement.reset();
      return std::unexpected(stepped.error());
    }
    if (!*stepped) break;
    // The element must own its data, because SQLite's column pointers do not outlive the next
    // step.
    std::expected<Element, std::string> row = readRow(statement);
    if (!row) {
      statement.reset();
      return std::unexpected(row.error());
    }
    rows.push_back(std::move(*row));
  }
  // SQLite refuses new bindings on a statement that has been stepped and not reset, so the next
  // use depends on this.
  statement.reset();
  return rows;
}

// A NULL column reads as empty text and so becomes an empty path, not a failure.
std::expected<std::filesystem::path, std::string> pathColumn(const Statement& statement, int column) {
  return utf8ToPath(statement.columnText(column));
}

}  // namespace

std::expected<std::vector<std::int64_t>, std::string> collectIds(Statement& statement) {
  return collectRows<std::int64_t>(statement, [](const Statement& row) -> std::expected<std::int64_t, std::string> {
    return row.columnInt64(0);
  });
}

std::expected<std::vector<bool>, std::string> collectFlags(Statement& statement) {
  return collectRows<bool>(statement, [](const Statement& row) -> std::expected<bool, std::string> {
    // Any nonzero number is true; NULL reads as 0 and gives false.
    return row.columnInt64(0) != 0;
  });
}

std::expected<std::vector<std::filesystem::path>, std::string> collectPaths(Statement& statement) {
  return collectRows<std::filesystem::path>(statement, [](const Statement& row) { return pathColumn(row, 0); });
}

std::expected<std::vector<std::vector<std::uint8_t>>, std::string> collectBlobs(Statement& statement) {
  return collectRows<std::vector<std::uint8_t>>(
      statement, [](const Statement& row) -> std::expected<std::vector<std::uint8_t>, std::string> {
        return row.columnBlob(0);
      });
}

std::expected<std::vector<TrackFile>, std::string> collectTrackFiles(Statement& statement) {
  return collectRows<TrackFile>(statement, [](const Statement& row) -> std::expected<TrackFile, std::string> {
    auto path = pathColumn(row, 1);
    if (!path) return std::unexpected(path.error());
    return TrackFile{row.columnInt64(0), std::move(*path), row.columnInt64(2) != 0};
  });
}

std::expected<std::vector<api::LibraryTrack>, std::string> collectTracks(Statement& statement,
                                                                         TrackRowReader readRow) {
  // The caller supplies the reader that matches the columns its query selects.
  return collectRows<api::LibraryTrack>(statement, readRow);
}

std::expected<std::vector<api::PlaylistInfo>, std::string> collectPlaylistInfos(Statement& statement) {
  return collectRows<api::PlaylistInfo>(
      statement, [](const Statement& row) -> std::expected<api::PlaylistInfo, std::string> {
        return api::PlaylistInfo{row.columnInt64(0), row.columnText(1), row.columnInt64(2)};
      });
}

}  // namespace zel::core::library

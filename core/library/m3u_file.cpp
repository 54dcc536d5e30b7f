// Placeholder until M3U reading and writing are built: both jobs fail with a plain message, so
// that the service's interface is whole and a user who tries them is told why nothing happened.

#include "core/library/m3u_file.h"

#include "core/library/path_text.h"

namespace zel::core::library {

std::expected<void, std::string> exportM3uFile(std::int64_t, const std::filesystem::path& path, PlaylistStore&) {
  return std::unexpected("cannot write " + displayPath(path) + ": M3U export is not available yet");
}

std::expected<api::PlaylistImport, std::string> importM3uFile(const std::filesystem::path& path, Database&,
                                                              PlaylistStore&, const TagReader&) {
  return std::unexpected("cannot read " + displayPath(path) + ": M3U import is not available yet");
}

}  // namespace zel::core::library

#include "core/library/file_info.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>

#include "core/library/path_text.h"

namespace zel::core::library {
namespace {

namespace fs = std::filesystem;

constexpr std::int64_t ticksPerSecond = 10'000'000;  // of 100 ns
// Seconds from 1601-01-01 to 1970-01-01, both UTC: the stored times count from the first.
constexpr std::int64_t from1601To1970Seconds = 11'644'473'600;

// The nanoseconds of a timespec are never negative, so dividing them rounds towards the past, as
// it does for times before 1970.
std::int64_t storedTicks(const timespec& time) {
  return (static_cast<std::int64_t>(time.tv_sec) + from1601To1970Seconds) * ticksPerSecond +
         static_cast<std::int64_t>(time.tv_nsec) / 100;
}

fs::file_type typeOf(mode_t mode) {
  if (S_ISREG(mode)) return fs::file_type::regular;
  if (S_ISDIR(mode)) return fs::file_type::directory;
  if (S_ISCHR(mode)) return fs::file_type::character;
  if (S_ISBLK(mode)) return fs::file_type::block;
  if (S_ISFIFO(mode)) return fs::file_type::fifo;
  if (S_ISSOCK(mode)) return fs::file_type::socket;
  return fs::file_type::unknown;
}

}  // namespace

FileLook lookAtFile(int folderDescriptor, const char* name) {
  struct stat state {};
  if (fstatat(folderDescriptor, name, &state, 0) != 0) {
    const int reason = errno;
    const fs::file_type type = reason == ENOENT || reason == ENOTDIR ? fs::file_type::not_found : fs::file_type::none;
    return {type, {}, std::error_code(reason, std::generic_category())};
  }
  FileLook look{typeOf(state.st_mode), {}, {}};
  if (look.type == fs::file_type::regular) {
    look.info = {storedTicks(state.st_mtim), static_cast<std::int64_t>(state.st_size)};
    return look;
  }
  // The texts that asking a folder or a device for its size gives.
  look.error = std::make_error_code(look.type == fs::file_type::directory ? std::errc::is_a_directory
                                                                          : std::errc::not_supported);
  return look;
}

FileLook lookAtFile(const fs::path& path) { return lookAtFile(AT_FDCWD, path.c_str()); }

std::expected<FileInfo, std::string> fileInfo(const fs::path& path) {
  const FileLook look = lookAtFile(path);
  if (look.type != fs::file_type::regular)
    return std::unexpected("cannot read " + displayPath(path) + ": " + look.error.message());
  return look.info;
}

}  // namespace zel::core::library

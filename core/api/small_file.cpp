#include "core/api/small_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <system_error>

#include "core/api/file_descriptor.h"
#include "core/api/replacement_file.h"

namespace zel::core::api {
namespace {

std::string systemText(int error) { return std::generic_category().message(error); }

std::string tooLarge(std::size_t maxBytes) {
  return "the file is larger than " + std::to_string(maxBytes) + " bytes";
}

std::expected<std::string, std::string> readAll(int fd, std::size_t maxBytes) {
  std::string text;
  char buffer[16384];
  for (;;) {
    const ssize_t got = ::read(fd, buffer, sizeof buffer);
    if (got == 0) return text;
    if (got < 0) {
      if (errno == EINTR) continue;
      return std::unexpected(systemText(errno));  // a failing disk
    }
    // Checked while reading too: the file may grow after fstat looked at it.
    if (static_cast<std::size_t>(got) > maxBytes - text.size()) return std::unexpected(tooLarge(maxBytes));
    text.append(buffer, static_cast<std::size_t>(got));
  }
}

std::expected<void, std::string> writeAll(int fd, std::string_view text) {
  while (!text.empty()) {
    const ssize_t put = ::write(fd, text.data(), text.size());
    if (put < 0) {
      if (errno == EINTR) continue;
      return std::unexpected(systemText(errno));
    }
    text.remove_prefix(static_cast<std::size_t>(put));
  }
  return {};
}

// The permission bits of the regular file there, none when there is no file; a folder, a device
// or a pipe is refused, as renaming over it would put a file in its place.
std::expected<std::optional<mode_t>, std::string> replacedMode(const std::filesystem::path& path) {
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) {
    if (errno == ENOENT) return std::nullopt;  // also a link to nothing, which the file replaces
    return std::unexpected(systemText(errno));
  }
  if (S_ISDIR(info.st_mode)) return std::unexpected(systemText(EISDIR));
  if (!S_ISREG(info.st_mode)) return std::unexpected("not a regular file");
  return info.st_mode & 07777;
}

// Writes the new file completely, on disk and closed, and reads it back.
std::expected<void, std::string> writeNewFile(ReplacementFile& file, std::string_view text,
                                              std::optional<mode_t> keptMode) {
  if (keptMode) (void)::fchmod(file.fd(), *keptMode);
  if (auto written = writeAll(file.fd(), text); !written) return written;
  if (::fsync(file.fd()) != 0) return std::unexpected(systemText(errno));
  if (auto closed = file.close(); !closed) return closed;
  const auto check = readSmallFile(file.path(), text.size());
  if (!check || !*check || **check != text) return std::unexpected("the new file does not read back as written");
  return {};
}

}  // namespace

std::expected<std::optional<std::string>, std::string> readSmallFile(const std::filesystem::path& path,
                                                                     std::size_t maxBytes) {
  FileDescriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
  if (fd.get() < 0) {
    const int error = errno;
    if (error == ENOENT || error == ENOTDIR) return std::optional<std::string>();
    return std::unexpected(systemText(error));
  }
  struct stat info {};
  if (::fstat(fd.get(), &info) != 0) return std::unexpected(systemText(errno));
  if (S_ISDIR(info.st_mode)) return std::unexpected(systemText(EISDIR));
  if (!S_ISREG(info.st_mode)) return std::unexpected("not a regular file");
  if (static_cast<std::uintmax_t>(info.st_size) > maxBytes) return std::unexpected(tooLarge(maxBytes));
  auto text = readAll(fd.get(), maxBytes);
  if (!text) return std::unexpected(text.error());
  return std::optional<std::string>(std::move(*text));
}

std::expected<void, std::string> replaceSmallFile(const std::filesystem::path& path, std::string_view text) {
  const auto mode = replacedMode(path);
  if (!mode) return std::unexpected(mode.error());
  auto file = ReplacementFile::create(path, ".zel-new-");
  if (!file) return std::unexpected(file.error());
  if (auto written = writeNewFile(*file, text, *mode); !written) return written;
  return file->replaceTarget();
}

}  // namespace zel::core::api

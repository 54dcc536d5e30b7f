/*
 * Reads a small text file whole, or swaps its content in one step, reporting failures as text
 * values. A replacement first resolves the path to its real target, writes and syncs a new file in
 * the same folder, reads it back through the module's own reader, then renames it over the target
 * and syncs the folder. Until that rename the old content stays in place, so the order of the
 * steps is what protects it. No state is kept between calls.
 */
#include "player_ui/sdl/text_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <system_error>

#include "core/api/file_descriptor.h"

namespace zel::player_ui::sdl {

namespace {

std::string systemText(int error) { return std::generic_category().message(error); }

std::string tooLarge(std::size_t maxBytes) {
  return "the file is larger than " + std::to_string(maxBytes) + " bytes";
}

using core::api::FileDescriptor;

// The held text never exceeds maxBytes, so the subtraction in the size check cannot wrap. With a
// limit of 10 and 10 bytes held, one more byte is refused, while a file of exactly 10 bytes
// passes.
std::expected<std::string, std::string> readAll(int fd, std::size_t maxBytes) {
  std::string text;
  char buffer[4096];
  for (;;) {
    const ssize_t got = ::read(fd, buffer, sizeof buffer);
    if (got == 0) return text;
    if (got < 0) {
      if (errno == EINTR) continue;
      return std::unexpected(systemText(errno));
    }
    // Checked while reading too: the file may grow after fstat looked at it.
    if (static_cast<std::size_t>(got) > maxBytes - text.size())
      return std::unexpected(tooLarge(maxBytes));
    text.append(buffer, static_cast<std::size_t>(got));
  }
}

std::expected<void, std::string> writeAll(int fd, std::string_view text) {
  while (!text.empty()) {
    // One write may take fewer bytes than offered; the loop then goes on with the rest.
    const ssize_t put = ::write(fd, text.data(), text.size());
    if (put < 0) {
      if (errno == EINTR) continue;
      return std::unexpected(systemText(errno));
    }
    text.remove_prefix(static_cast<std::size_t>(put));
  }
  return {};
}

// A rename over a link would replace the link itself, so the file behind it becomes the target.
std::filesystem::path replacedFile(const std::filesystem::path& path) {
  std::error_code error;
  if (!std::filesystem::is_symlink(path, error)) return path;
  const auto resolved = std::filesystem::canonical(path, error);
  return error ? path : resolved;
}

// None when no regular file is there; the new file then keeps the mode open gave it, 0666 less the
// umask.
std::optional<mode_t> permissionBits(const std::filesystem::path& file) {
  struct stat info {};
  if (::stat(file.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return std::nullopt;
  return info.st_mode & 07777;
}

// Staying in the target's folder keeps the rename within one file system. For "settings" in
// process 4711 the name is ".settings.new-4711", so two running processes do not share one.
std::filesystem::path newFileBeside(const std::filesystem::path& target) {
  auto name = "." + target.filename().string() + ".new-" + std::to_string(::getpid());
  return target.parent_path() / name;
}

// Writes the new file completely, on disk and closed, and reads it back.
std::expected<void, std::string> writeNewFile(const std::filesystem::path& file,
                                              std::string_view text,
                                              std::optional<mode_t> keptMode) {
  FileDescriptor fd(
      ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0666));
  if (fd.get() < 0) return std::unexpected(systemText(errno));
  // Set on the open descriptor because the umask does not apply here, as it would to the mode
  // given to open.
  if (keptMode) (void)::fchmod(fd.get(), *keptMode);
  if (auto written = writeAll(fd.get(), text); !written) return written;
  // Must come before the caller's rename: after a crash the name could otherwise lead to
  // incomplete content.
  if (::fsync(fd.get()) != 0) return std::unexpected(systemText(errno));
  if (fd.release() != 0) return std::unexpected(systemText(errno));
  const auto check = readTextFile(file, text.size());
  if (!check || !*check || **check != text)
    return std::unexpected("the new file does not read back as written");
  return {};
}

// Syncing the folder makes the rename itself last. A bare file name has an empty parent path,
// which means the current folder.
void syncFolder(const std::filesystem::path& folder) {
  FileDescriptor fd(
      ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (fd.get() >= 0) (void)::fsync(fd.get());  // best effort: the rename has already happened
}

}  // namespace

std::expected<std::optional<std::string>, std::string> readTextFile(
    const std::filesystem::path& path, std::size_t maxBytes) {
  // O_NONBLOCK: a pipe in the file's place must not block the open.
  FileDescriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
  if (fd.get() < 0) {
    const int error = errno;
    if (error == ENOENT || error == ENOTDIR) return std::optional<std::string>();
    return std::unexpected(systemText(error));
  }
  struct stat info {};
  // Asks the open descriptor, not the path, so the file checked is the one read below.
  if (::fstat(fd.get(), &info) != 0) return std::unexpected(systemText(errno));
  if (S_ISDIR(info.st_mode)) return std::unexpected(systemText(EISDIR));
  if (!S_ISREG(info.st_mode)) return std::unexpected("not a regular file");
  if (static_cast<std::uintmax_t>(info.st_size) > maxBytes)
    return std::unexpected(tooLarge(maxBytes));
  auto text = readAll(fd.get(), maxBytes);
  if (!text) return std::unexpected(text.error());
  return std::optional<std::string>(std::move(*text));
}

std::expected<void, std::string> replaceTextFile(const std::filesystem::path& path,
                                                 std::string_view text) {
  const std::filesystem::path target = replacedFile(path);
  const std::filesystem::path newFile = newFileBeside(target);
  if (auto written = writeNewFile(newFile, text, permissionBits(target)); !written) {
    ::unlink(newFile.c_str());
    return written;
  }
  if (::rename(newFile.c_str(), target.c_str()) != 0) {
    // Saved first, since unlink may overwrite errno.
    const int error = errno;
    ::unlink(newFile.c_str());
    return std::unexpected(systemText(error));
  }
  syncFolder(target.parent_path());
  return {};
}

}  // namespace zel::player_ui::sdl

#include "core/api/replacement_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <random>
#include <system_error>
#include <utility>

namespace zel::core::api {
namespace {

namespace fs = std::filesystem;

std::string systemText(int error) { return std::generic_category().message(error); }

fs::path followLinks(const fs::path& path) {
  std::error_code error;
  if (!fs::is_symlink(path, error)) return path;
  const fs::path resolved = fs::canonical(path, error);
  return error ? path : resolved;  // a link to nothing is replaced itself
}

// Six characters that make the name unlikely to be taken; O_EXCL makes sure it is not.
std::string randomSuffix() {
  static constexpr std::string_view letters =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  thread_local std::minstd_rand random{std::random_device{}()};
  std::string suffix(6, ' ');
  for (char& c : suffix) c = letters[random() % letters.size()];
  return suffix;
}

// The target's name is cut so that a long one still leaves room for the marker and the suffix.
fs::path newName(const fs::path& target, std::string_view marker) {
  constexpr std::size_t keptNameBytes = 200;
  const std::string name = target.filename().native().substr(0, keptNameBytes);
  return target.parent_path() / ("." + name + std::string(marker) + randomSuffix());
}

void syncFolder(const fs::path& folder) {
  FileDescriptor fd(::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (fd.get() >= 0) (void)::fsync(fd.get());  // best effort: the rename has already happened
}

}  // namespace

std::expected<ReplacementFile, std::string> ReplacementFile::create(const fs::path& target,
                                                                    std::string_view marker, mode_t mode) {
  fs::path followed = followLinks(target);
  // Not mkstemp: its file is private to the user (0600), where a new settings file or M3U list
  // gets the permissions any new file of the user gets.
  for (int attempt = 0;; ++attempt) {
    fs::path name = newName(followed, marker);
    const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, mode);
    if (fd >= 0) return ReplacementFile(std::move(followed), std::move(name), fd);
    if (errno != EEXIST || attempt == 100) return std::unexpected(systemText(errno));
  }
}

ReplacementFile::ReplacementFile(ReplacementFile&& other) noexcept
    : target_(std::move(other.target_)), path_(std::exchange(other.path_, {})), fd_(std::move(other.fd_)) {}

ReplacementFile::~ReplacementFile() {
  if (!path_.empty()) ::unlink(path_.c_str());
}

std::expected<void, std::string> ReplacementFile::close() {
  if (fd_.get() >= 0 && fd_.release() != 0) return std::unexpected(systemText(errno));
  return {};
}

std::expected<void, std::string> ReplacementFile::replaceTarget() {
  if (auto closed = close(); !closed) return closed;
  if (::rename(path_.c_str(), target_.c_str()) != 0) return std::unexpected(systemText(errno));
  path_.clear();
  syncFolder(target_.parent_path());
  return {};
}

}  // namespace zel::core::api

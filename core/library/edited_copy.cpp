#include "core/library/edited_copy.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <system_error>
#include <utility>
#include <vector>

#include "core/api/file_descriptor.h"

namespace zel::core::library {
namespace {

namespace fs = std::filesystem;

std::string systemText(int error) { return std::generic_category().message(error); }

std::unexpected<std::string> cannotCopy(int error) {
  return std::unexpected("cannot copy the file: " + systemText(error));
}

std::unexpected<std::string> cannotWrite(int error) {
  return std::unexpected("cannot write the copy: " + systemText(error));
}

using api::FileDescriptor;

// A link is followed to the file it names, which is the one to replace: renaming over the link
// would put a file in its place and leave the file it names unedited.
fs::path followLinks(const fs::path& path) {
  std::error_code error;
  if (!fs::is_symlink(path, error)) return path;
  const fs::path resolved = fs::canonical(path, error);
  return error ? path : resolved;
}

// A hidden name beside the target that no folder scan takes for audio. The target's name is cut
// so that a long one still leaves room for the suffix.
std::string copyTemplate(const fs::path& target) {
  constexpr std::size_t keptNameBytes = 200;
  const std::string name = target.filename().native().substr(0, keptNameBytes);
  return (target.parent_path() / ("." + name + ".zel-edit-XXXXXX")).native();
}

// Returns the errno of the first failing read or write, 0 when all is copied.
int copyBytes(int from, int to) {
  std::vector<char> buffer(1 << 20);
  for (;;) {
    const ssize_t got = ::read(from, buffer.data(), buffer.size());
    if (got == 0) return 0;
    if (got < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    for (ssize_t done = 0; done < got;) {
      const ssize_t put = ::write(to, buffer.data() + done, static_cast<std::size_t>(got - done));
      if (put < 0) {
        if (errno == EINTR) continue;
        return errno;
      }
      done += put;
    }
  }
}

void syncFolder(const fs::path& folder) {
  FileDescriptor fd(::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (fd.get() >= 0) (void)::fsync(fd.get());  // best effort: the rename has already happened
}

}  // namespace

std::expected<EditedCopy, std::string> EditedCopy::make(const fs::path& original) {
  fs::path target = followLinks(original);
  FileDescriptor source(::open(target.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
  if (source.get() < 0) return cannotCopy(errno);
  struct stat info {};
  if (::fstat(source.get(), &info) != 0) return cannotCopy(errno);
  if (!S_ISREG(info.st_mode)) return std::unexpected("cannot copy the file: not a regular file");

  std::string name = copyTemplate(target);
  FileDescriptor copy(::mkostemp(name.data(), O_CLOEXEC));
  if (copy.get() < 0) return cannotCopy(errno);
  // From here on the copy is removed again on every failure.
  EditedCopy edited(std::move(target), fs::path(std::move(name)), info.st_mode & 07777, info.st_uid, info.st_gid);
  if (const int error = copyBytes(source.get(), copy.get()); error != 0) return cannotCopy(error);
  if (copy.release() != 0) return cannotCopy(errno);
  return edited;
}

EditedCopy::EditedCopy(EditedCopy&& other) noexcept
    : target_(std::move(other.target_)),
      copy_(std::exchange(other.copy_, {})),
      mode_(other.mode_),
      owner_(other.owner_),
      group_(other.group_) {}

EditedCopy::~EditedCopy() {
  if (!copy_.empty()) ::unlink(copy_.c_str());
}

std::expected<void, std::string> EditedCopy::sync() const {
  FileDescriptor fd(::open(copy_.c_str(), O_RDWR | O_CLOEXEC | O_NOFOLLOW));
  if (fd.get() < 0) return cannotWrite(errno);
  struct stat info {};
  if (::fstat(fd.get(), &info) != 0) return cannotWrite(errno);
  // Only changed where the new file differs, so a user's own file in their own folder never asks
  // the file system for a change of owner, which some refuse even when it changes nothing. The
  // owner before the permission bits: a change of owner clears the set-id bits.
  if ((info.st_uid != owner_ || info.st_gid != group_) && ::fchown(fd.get(), owner_, group_) != 0) {
    if (errno == EPERM) return std::unexpected("the file belongs to another user or group");
    return cannotWrite(errno);
  }
  if ((info.st_mode & 07777) != mode_ && ::fchmod(fd.get(), mode_) != 0) return cannotWrite(errno);
  if (::fsync(fd.get()) != 0) return cannotWrite(errno);
  if (fd.release() != 0) return cannotWrite(errno);
  return {};
}

std::expected<void, std::string> EditedCopy::replaceOriginal() {
  if (::rename(copy_.c_str(), target_.c_str()) != 0)
    return std::unexpected("cannot replace the file: " + systemText(errno));
  copy_.clear();
  syncFolder(target_.parent_path());
  return {};
}

}  // namespace zel::core::library

#include "core/library/edited_copy.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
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

}  // namespace

std::expected<EditedCopy, std::string> EditedCopy::make(const fs::path& original) {
  // Opening follows a link to the file it names, which is the one the copy replaces.
  FileDescriptor source(::open(original.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
  if (source.get() < 0) return cannotCopy(errno);
  struct stat info {};
  if (::fstat(source.get(), &info) != 0) return cannotCopy(errno);
  if (!S_ISREG(info.st_mode)) return std::unexpected("cannot copy the file: not a regular file");

  // The marker keeps a copy left by a kill from looking like audio to the folder scan; the copy
  // stays private until sync gives it the original's permission bits.
  auto copy = api::ReplacementFile::create(original, ".zel-edit-", 0600);
  if (!copy) return std::unexpected("cannot copy the file: " + copy.error());
  // From here on the copy is removed again on every failure.
  EditedCopy edited(std::move(*copy), info.st_mode & 07777, info.st_uid, info.st_gid);
  if (const int error = copyBytes(source.get(), edited.copy_.fd()); error != 0) return cannotCopy(error);
  if (auto closed = edited.copy_.close(); !closed) return std::unexpected("cannot copy the file: " + closed.error());
  return edited;
}

std::expected<void, std::string> EditedCopy::sync() const {
  FileDescriptor fd(::open(copy_.path().c_str(), O_RDWR | O_CLOEXEC | O_NOFOLLOW));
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
  if (auto replaced = copy_.replaceTarget(); !replaced)
    return std::unexpected("cannot replace the file: " + replaced.error());
  return {};
}

}  // namespace zel::core::library

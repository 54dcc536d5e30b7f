/*
 * Gives the decoders a read-only file with a position kept in the object, not in the descriptor.
 * Opening refuses whatever is not a regular file with content, and turns the system's error into a
 * short reason. Sequential reads and seeks share the position, while reads at an offset leave it
 * alone.
 */
#include "core/decode/input_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <limits>
#include <system_error>
#include <utility>

namespace zel::core::decode {

namespace {

std::string systemReason(int error) {
  if (error == ENOENT) return "no such file";
  std::string text = std::generic_category().message(error);
  if (!text.empty() && text[0] >= 'A' && text[0] <= 'Z') text[0] = static_cast<char>(text[0] - 'A' + 'a');
  return text;
}

}  // namespace

std::expected<InputFile, std::string> InputFile::open(const std::filesystem::path& path) {
  int descriptor;
  do {
    // Non-blocking, so that opening a pipe or a device cannot hang; only regular files pass.
    descriptor = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  } while (descriptor < 0 && errno == EINTR);
  if (descriptor < 0) return std::unexpected(systemReason(errno));
  // Owns the descriptor from here on, so each early return below closes it.
  InputFile file(descriptor, 0);

  struct stat info {};
  if (fstat(descriptor, &info) != 0) return std::unexpected(systemReason(errno));
  if (S_ISDIR(info.st_mode)) return std::unexpected("is a folder");
  if (!S_ISREG(info.st_mode)) return std::unexpected("not a regular file");
  if (info.st_size == 0) return std::unexpected("the file is empty");
  file.size_ = info.st_size;
  return file;
}

// The source is left with -1, so its destructor closes nothing.
InputFile::InputFile(InputFile&& other) noexcept
    : descriptor_(std::exchange(other.descriptor_, -1)),
      size_(other.size_),
      position_(other.position_),
      error_(other.error_) {}

InputFile& InputFile::operator=(InputFile&& other) noexcept {
  if (this == &other) return *this;
  // The old descriptor would leak if it were not closed before being replaced; the self-check
  // above keeps an object from closing its own.
  if (descriptor_ >= 0) ::close(descriptor_);
  descriptor_ = std::exchange(other.descriptor_, -1);
  size_ = other.size_;
  position_ = other.position_;
  error_ = other.error_;
  return *this;
}

InputFile::~InputFile() {
  if (descriptor_ >= 0) ::close(descriptor_);
}

std::int64_t InputFile::read(void* buffer, std::size_t bytes) {
  ssize_t got;
  do {
    // The kernel's file offset is never used, so position_ alone decides where the next read
    // starts.
    got = ::pread(descriptor_, buffer, bytes, position_);
  } while (got < 0 && errno == EINTR);
  if (got > 0) position_ += got;
  if (got < 0) {
    error_ = errno;
    return -1;
  }
  return got;
}

std::string InputFile::errorReason() const { return systemReason(error_); }

std::size_t InputFile::readAt(std::uint64_t offset, std::span<unsigned char> buffer) {
  std::size_t total = 0;
  while (total < buffer.size()) {
    const ssize_t got = ::pread(descriptor_, buffer.data() + total, buffer.size() - total,
                                static_cast<off_t>(offset + total));
    if (got < 0 && errno == EINTR) continue;
    // A failure ends the loop just as the end of the file does and leaves error_ unchanged; the
    // caller sees only a short count.
    if (got <= 0) break;
    total += static_cast<std::size_t>(got);
  }
  return total;
}

std::int64_t InputFile::seek(std::int64_t offset, int whence) {
  // SEEK_SET keeps this base of 0. With a size of 1000, SEEK_END and -128 give 872. A position
  // past the end is accepted, and reading there returns 0.
  std::int64_t base = 0;
  if (whence == SEEK_CUR) base = position_;
  if (whence == SEEK_END) base = size_;
  if (offset < 0 && base < -offset) return -1;
  // Compared before adding, because the sum itself could overflow.
  if (offset > 0 && offset > std::numeric_limits<std::int64_t>::max() - base) return -1;
  position_ = base + offset;
  return position_;
}

}  // namespace zel::core::decode

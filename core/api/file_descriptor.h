#pragma once

#include <unistd.h>

#include <utility>

namespace zel::core::api {

// An open file descriptor, closed on every return path. Shared by the user interface's rewrite of
// its own files and the library's edited copies of music files, which must not depend on the user
// interface.
class FileDescriptor {
 public:
  explicit FileDescriptor(int fd) : fd_(fd) {}
  ~FileDescriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  FileDescriptor(FileDescriptor&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
  FileDescriptor& operator=(FileDescriptor&&) = delete;
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;

  int get() const { return fd_; }
  // close reports what a delayed write-back found (a full disk, an I/O error).
  int release() { return ::close(std::exchange(fd_, -1)); }

 private:
  int fd_;
};

}  // namespace zel::core::api

#pragma once

// A regular file opened for reading by its path's own bytes (never re-encoded), with a read
// position of its own. The readers reach it through their libraries' callback interfaces, so each
// file is opened exactly once and closed by this object alone.

#include <cstddef>
#include <cstdint>
#include <expected>
#include <filesystem>
#include <span>
#include <string>

namespace zel::core::decode {

class InputFile {
 public:
  // Fails with a reason ("no such file", "is a folder", "the file is empty", ...).
  static std::expected<InputFile, std::string> open(const std::filesystem::path& path);

  InputFile(InputFile&& other) noexcept;
  InputFile& operator=(InputFile&& other) noexcept;
  InputFile(const InputFile&) = delete;
  InputFile& operator=(const InputFile&) = delete;
  ~InputFile();

  // Reads at the position and advances it; returns the bytes read (0 at the end) or -1 on a
  // failure, which is also kept in `error()`.
  std::int64_t read(void* buffer, std::size_t bytes);
  // The errno of the last failed read, 0 when none failed since `clearError`. The readers'
  // libraries see a failed read as the end of the data; this tells the two apart.
  int error() const { return error_; }
  std::string errorReason() const;
  void clearError() { error_ = 0; }
  // Reads at `offset` without moving the position; returns the bytes read, short at the end.
  std::size_t readAt(std::uint64_t offset, std::span<unsigned char> buffer);
  // `whence` is SEEK_SET, SEEK_CUR or SEEK_END; returns the new position or -1 when it would
  // lie before the start.
  std::int64_t seek(std::int64_t offset, int whence);
  std::int64_t tell() const { return position_; }
  std::int64_t size() const { return size_; }

 private:
  InputFile(int descriptor, std::int64_t size) : descriptor_(descriptor), size_(size) {}

  int descriptor_ = -1;
  std::int64_t size_ = 0;      // bytes, at open
  std::int64_t position_ = 0;  // bytes from the start
  int error_ = 0;
};

}  // namespace zel::core::decode

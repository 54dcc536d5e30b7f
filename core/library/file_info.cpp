#include "core/library/file_info.h"

#include <chrono>
#include <system_error>

#include "core/library/path_text.h"

namespace zel::core::library {
namespace {

using Ticks = std::chrono::duration<std::int64_t, std::ratio<1, 10'000'000>>;  // 100 ns

// Seconds from 1601-01-01 to 1970-01-01, both UTC: the stored times count from the first.
constexpr std::chrono::seconds from1601To1970{11'644'473'600};

// file_time_type counts from an epoch of the standard library's own choosing; the stored value is
// fixed by the file format, so the time goes through the system clock's Unix epoch explicitly.
std::int64_t storedTicks(std::filesystem::file_time_type time) {
  const auto unixTime = std::chrono::file_clock::to_sys(time);
  // In ticks before adding: the offset in nanoseconds would not fit in 64 bits.
  return (std::chrono::floor<Ticks>(unixTime.time_since_epoch()) + Ticks(from1601To1970)).count();
}

}  // namespace

std::expected<FileInfo, std::string> fileInfo(const std::filesystem::path& path) {
  std::error_code error;
  const auto modified = std::filesystem::last_write_time(path, error);
  if (error) return std::unexpected("cannot read " + displayPath(path) + ": " + error.message());
  const auto size = std::filesystem::file_size(path, error);
  if (error) return std::unexpected("cannot read " + displayPath(path) + ": " + error.message());
  return FileInfo{storedTicks(modified), static_cast<std::int64_t>(size)};
}

}  // namespace zel::core::library

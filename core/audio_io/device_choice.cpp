/*
 * Scans the names in list order for a case-folded substring, so an earlier partial match wins over
 * a later exact one.
 */
#include "core/audio_io/device_choice.h"

#include <algorithm>

namespace zel::core::audio_io {
namespace {

char asciiLower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool holds(std::string_view name, std::string_view wanted) {
  const auto equalFolded = [](char a, char b) { return asciiLower(a) == asciiLower(b); };
  return std::search(name.begin(), name.end(), wanted.begin(), wanted.end(), equalFolded) != name.end();
}

}  // namespace

std::optional<std::size_t> chooseDevice(std::span<const std::string> names, std::string_view wanted) {
  // An empty pattern matches at the start of any non-empty name, so without this test the first
  // such device would be chosen.
  if (wanted.empty()) return std::nullopt;
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (holds(names[i], wanted)) return i;
  }
  return std::nullopt;
}

}  // namespace zel::core::audio_io

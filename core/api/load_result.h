#pragma once

#include <optional>

namespace zel::core::api {

// Where a loaded track stands once its deck has adopted it.
struct LoadResult {
  double startSeconds = 0;
  // The first audible frame, in seconds; present only when the search ran and found one.
  std::optional<double> firstSoundSeconds = std::nullopt;
};

}  // namespace zel::core::api

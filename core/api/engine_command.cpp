#include "core/api/engine_command.h"

#include <algorithm>
#include <cmath>

namespace zel::core::api {

namespace {

template <class T>
concept DeckCommand = requires(const T& command) { command.deck; };

}  // namespace

std::optional<DeckId> commandDeck(const EngineCommand& command) {
  return std::visit(
      [](const auto& c) -> std::optional<DeckId> {
        if constexpr (DeckCommand<std::decay_t<decltype(c)>>) return c.deck;
        return std::nullopt;
      },
      command);
}

std::uint64_t seekFrame(double seconds, std::uint32_t sampleRate) {
  if (!(seconds > 0)) return 0;  // also NaN
  // A time past any track (or infinity) stays far inside llround's range; the deck treats any
  // frame past its source's end as the end.
  constexpr double farFrame = 0x1p62;
  const double frame = std::min(seconds * static_cast<double>(sampleRate), farFrame);
  return static_cast<std::uint64_t>(std::llround(frame));
}

}  // namespace zel::core::api

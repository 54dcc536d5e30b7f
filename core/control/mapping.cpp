/*
 * Turns the numbers of actions, lights and modes into the words of mapping files, and decides
 * whether a mapping serves a port. The reader searches these words to recognise a value and the
 * writer prints them, so changing a word changes the file format in both directions.
 */
#include "core/control/mapping.h"

#include <array>
#include <cstddef>

namespace zel::core::control {
namespace {

// Indexed by the action's number.
constexpr std::array<std::string_view, api::controllerActionCount> actionWords = {
    "shift",           "deck.play",         "deck.cue",
    "deck.load",       "deck.keylock",      "deck.headphones",
    "deck.bend_down",  "deck.bend_up",      "deck.pitch",
    "deck.volume",     "deck.headphone_level", "deck.seek",
    "deck.jog",        "deck.scratch_touch", "deck.scratch",
    "mixer.crossfader", "library.move",
};

// The order follows LightKind's numbers: cue is 1, so its word stands second.
constexpr std::array<std::string_view, 3> lightWords = {"deck.playing", "deck.cue",
                                                        "deck.headphones"};

constexpr std::array<std::string_view, 4> modeWords = {"button", "absolute", "absolute14",
                                                       "relative"};

// Bytes outside A to Z stay as they are, so UTF-8 text is kept intact and the locale plays no
// part.
std::string foldAscii(std::string_view text) {
  std::string folded(text);
  for (char& c : folded) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return folded;
}

template <std::size_t n>
std::string_view wordAt(const std::array<std::string_view, n>& words, std::size_t index) {
  return index < n ? words[index] : std::string_view{};
}

}  // namespace

bool Mapping::matches(std::string_view portName) const {
  const std::string port = foldAscii(portName);
  for (const std::string& entry : match) {
    // Searching for an empty text succeeds at position 0, so an empty entry would claim every
    // port.
    if (entry.empty()) continue;
    if (port.find(foldAscii(entry)) != std::string::npos) return true;
  }
  return false;
}

std::string_view actionName(api::ControllerAction action) {
  return wordAt(actionWords, static_cast<std::size_t>(action));
}

std::string_view lightName(LightKind kind) {
  return wordAt(lightWords, static_cast<std::size_t>(kind));
}

std::string_view controlModeName(ControlMode mode) {
  return wordAt(modeWords, static_cast<std::size_t>(mode));
}

}  // namespace zel::core::control

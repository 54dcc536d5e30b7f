#pragma once

#include <cstdint>

namespace zel::player_ui::sdl {

// How a dialog ended, as one word: the low byte is the code, the high byte says whether the
// dialog has finished. Below 256: still open. 256 + code: finished with that code. A dialog starts
// at 0; the application reads the word once per frame and clears the high byte as it reads, so a
// finished result reaches it once.
using DialogResult = std::uint16_t;

inline constexpr DialogResult dialogFinished = 256;
inline constexpr std::uint8_t dialogOk = 0;  // OK, or the confirm button
inline constexpr std::uint8_t dialogCancel = 1;
inline constexpr std::uint8_t dialogImport = 2;  // the devices dialog's Mixxx import

constexpr DialogResult finishedWith(std::uint8_t code) { return dialogFinished + code; }
constexpr bool hasFinished(DialogResult result) { return result >= dialogFinished; }
constexpr std::uint8_t resultCode(DialogResult result) {
  return static_cast<std::uint8_t>(result & 0xFF);
}

}  // namespace zel::player_ui::sdl

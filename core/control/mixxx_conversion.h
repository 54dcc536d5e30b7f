#pragma once

#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>

#include "core/control/mapping.h"

namespace zel::core::control {

// A Mixxx MIDI preset converted into a mapping: its plain controls and lights that have a
// counterpart here, and the counts of what was taken over and what was left out.
struct MixxxConversion {
  Mapping mapping;  // its path empty
  std::uint64_t converted = 0;
  std::uint64_t scriptBound = 0;  // controls bound to the preset's scripts
  std::uint64_t unsupported = 0;  // controls without a counterpart, or that cannot be read
};

// Reads the XML text of a ".midi.xml" preset. Errors: "not a Mixxx MIDI mapping" (not
// well-formed XML, or another root element), "the Mixxx mapping names no controller".
std::expected<MixxxConversion, std::string> convertMixxxPreset(std::string_view text);

// A number as presets write them: blanks around it, "0x" for hexadecimal, then an optional
// "-" and digits up to the end; it must fit 32 signed bits.
std::optional<std::int32_t> parseMixxxNumber(std::string_view text);

}  // namespace zel::core::control

#include "core/control/mapping_writer.h"

#include <cstdio>
#include <string_view>

namespace zel::core::control {
namespace {

// A TOML basic string. Quotes and backslashes get a backslash; control characters, which TOML
// does not allow raw in such a string (a tab aside), are written as \uXXXX so that a name
// taken from outside never makes a file that cannot be read back.
std::string quoteString(std::string_view text) {
  std::string quoted = "\"";
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      quoted += '\\';
      quoted += c;
    } else if ((byte < 0x20 && c != '\t') || byte == 0x7F) {
      char escape[8];
      std::snprintf(escape, sizeof escape, "\\u%04X", byte);
      quoted += escape;
    } else {
      quoted += c;
    }
  }
  quoted += '"';
  return quoted;
}

std::string hexByte(std::uint8_t value) {
  char digits[8];
  std::snprintf(digits, sizeof digits, "0x%02X", value);
  return digits;
}

// "{ type = "note", channel = 1, number = 0x24 }"
std::string binding(std::uint8_t type, std::int32_t channel, std::uint8_t number) {
  return std::string("{ type = ") + (type == 1 ? "\"cc\"" : "\"note\"") +
         ", channel = " + std::to_string(channel) + ", number = " + hexByte(number) + " }";
}

void writeControl(const MappingControl& control, std::string& out) {
  out += "\n[[control]]\n";
  out += "midi   = " + binding(control.type, control.channel, control.number) + "\n";
  out += "action = " + quoteString(actionName(control.action)) + "\n";
  if (control.deck) out += "deck   = " + std::to_string(*control.deck + 1) + "\n";
  if (control.mode != ControlMode::button)
    out += "mode   = " + quoteString(controlModeName(control.mode)) + "\n";
  if (control.shift) out += "shift  = true\n";
  if (control.invert) out += "invert = true\n";
  // A scratch control cannot be read without its wheel's steps per turn.
  if (control.action == api::ControllerAction::deckScratch)
    out += "ticks_per_turn = " + std::to_string(control.ticks_per_turn) + "\n";
}

void writeLight(const MappingLight& light, std::string& out) {
  out += "\n[[light]]\n";
  out += "what = " + quoteString(lightName(light.what)) + "\n";
  out += "deck = " + std::to_string(light.deck + 1) + "\n";
  out += "midi = " + binding(light.type, light.channel, light.number) + "\n";
  out += "on   = " + hexByte(light.on) + "\n";
  out += "off  = " + hexByte(light.off) + "\n";
}

}  // namespace

std::string writeMapping(const Mapping& mapping) {
  std::string out = "[device]\n";
  out += "name  = " + quoteString(mapping.name) + "\n";
  out += "match = [";
  for (std::size_t i = 0; i < mapping.match.size(); ++i) {
    if (i > 0) out += ", ";
    out += quoteString(mapping.match[i]);
  }
  out += "]\n";
  if (!mapping.audio.empty()) out += "audio = " + quoteString(mapping.audio) + "\n";
  for (const MappingControl& control : mapping.controls) writeControl(control, out);
  for (const MappingLight& light : mapping.lights) writeLight(light, out);
  return out;
}

}  // namespace zel::core::control

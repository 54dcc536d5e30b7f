#include "core/control/mixxx_conversion.h"

#include <pugixml.hpp>
#include <utf8cpp/utf8.h>

#include <array>
#include <cstddef>
#include <iterator>
#include <utility>

#include "core/api/trim_whitespace.h"

// Sections: numbers and texts; the translation table; options; controls; outputs; the preset.

namespace zel::core::control {
namespace {

using api::ControllerAction;
using api::trimWhitespace;

// --- Numbers and texts ---------------------------------------------------------------------

// Every byte that does not belong to a well-formed UTF-8 sequence becomes U+FFFD. Presets are
// XML and so should be UTF-8, but a file that says so and holds Latin-1 bytes still parses,
// and the mapping file we write from it must load again.
std::string validUtf8(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  auto rest = text.begin();
  for (;;) {
    const auto invalid = utf8::find_invalid(rest, text.end());
    out.append(rest, invalid);
    if (invalid == text.end()) return out;
    utf8::append(0xFFFD, std::back_inserter(out));
    rest = invalid + 1;  // one replacement per byte, so a cut sequence shows each of its bytes
  }
}

// The character data directly inside the element (CDATA sections included, comments not).
// A missing element gives an empty text.
std::string elementText(const pugi::xml_node& element) {
  std::string text;
  for (const pugi::xml_node& child : element.children()) {
    if (child.type() == pugi::node_pcdata || child.type() == pugi::node_cdata)
      text += child.value();
  }
  return text;
}

std::string trimmedText(const pugi::xml_node& parent, const char* name) {
  return std::string(trimWhitespace(elementText(parent.child(name))));
}

std::optional<std::int32_t> numberOf(const pugi::xml_node& parent, const char* name) {
  return parseMixxxNumber(elementText(parent.child(name)));
}

// N of a numbered channel group "[ChannelN]", N 1 or more.
std::optional<std::uint64_t> channelNumber(std::string_view group) {
  constexpr std::string_view prefix = "[Channel";
  if (group.size() < 8 || !group.starts_with(prefix) || !group.ends_with("]"))
    return std::nullopt;
  const auto number = parseMixxxNumber(group.substr(prefix.size(), group.size() - 9));
  if (!number || *number < 1) return std::nullopt;
  return static_cast<std::uint64_t>(*number);
}

// The MIDI message kinds a control or light can use: note off, note on, control change.
bool usableKind(std::int32_t status) {
  const std::int32_t kind = status & 0xF0;
  return kind == 0x80 || kind == 0x90 || kind == 0xB0;
}

// --- The translation table -----------------------------------------------------------------

struct TableRow {
  std::string_view group;  // "[Channel]" stands for every numbered channel group
  std::string_view key;
  ControllerAction action;
};

constexpr std::array<TableRow, 14> translationTable = {{
    {"[Channel]", "play", ControllerAction::deckPlay},
    {"[Channel]", "cue_default", ControllerAction::deckCue},
    {"[Channel]", "pfl", ControllerAction::deckHeadphones},
    {"[Channel]", "keylock", ControllerAction::deckKeylock},
    {"[Channel]", "LoadSelectedTrack", ControllerAction::deckLoad},
    {"[Channel]", "rate_temp_down", ControllerAction::deckBendDown},
    {"[Channel]", "rate_temp_up", ControllerAction::deckBendUp},
    {"[Channel]", "volume", ControllerAction::deckVolume},
    {"[Channel]", "rate", ControllerAction::deckPitch},
    {"[Master]", "crossfader", ControllerAction::mixerCrossfader},
    {"[Mixer]", "crossfader", ControllerAction::mixerCrossfader},
    {"[Playlist]", "SelectTrackKnob", ControllerAction::libraryMove},
    {"[Library]", "MoveVertical", ControllerAction::libraryMove},
    {"[Channel]", "jog", ControllerAction::deckJog},
}};

struct Translation {
  ControllerAction action;
  std::optional<std::uint64_t> deck;  // index from 0, for the channel rows
};

std::optional<Translation> translate(std::string_view group, std::string_view key) {
  const auto channel = channelNumber(group);
  for (const TableRow& row : translationTable) {
    if (row.key != key) continue;
    if (row.group == "[Channel]") {
      if (channel) return Translation{row.action, *channel - 1};
    } else if (row.group == group) {
      return Translation{row.action, std::nullopt};
    }
  }
  return std::nullopt;
}

// --- Options -------------------------------------------------------------------------------

// The options of a control are empty elements inside its <options>; presets spell their names
// in either case (<Script-Binding/>, <script-binding/>).
struct ControlOptions {
  bool scriptBinding = false;
  bool fourteenBitLsb = false;
  bool fourteenBitMsb = false;
  bool invert = false;
  // An encoding of relative steps around 64, which the relative mode here (two's complement:
  // 1..63 forward, 65..127 back) would read as turns the other way.
  bool offset64 = false;
};

std::string lowerAscii(std::string_view text) {
  std::string lower(text);
  for (char& c : lower) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return lower;
}

ControlOptions optionsOf(const pugi::xml_node& control) {
  ControlOptions options;
  for (const pugi::xml_node& option : control.child("options").children()) {
    if (option.type() != pugi::node_element) continue;
    const std::string name = lowerAscii(option.name());
    if (name == "script-binding") options.scriptBinding = true;
    else if (name == "fourteen-bit-lsb") options.fourteenBitLsb = true;
    else if (name == "fourteen-bit-msb") options.fourteenBitMsb = true;
    else if (name == "invert") options.invert = true;
    else if (name == "spread64" || name == "rot64" || name == "rot64inv" || name == "rot64fast")
      options.offset64 = true;
  }
  return options;
}

// --- Controls ------------------------------------------------------------------------------

enum class Outcome { converted, scriptBound, unsupported, skipped };

ControlMode modeFor(ControllerAction action, const ControlOptions& options, std::uint8_t type,
                    std::uint8_t number) {
  switch (action) {
    case ControllerAction::deckVolume:
    case ControllerAction::deckPitch:
    case ControllerAction::mixerCrossfader:
      if (options.fourteenBitMsb && type == 1 && number < 32) return ControlMode::absolute14;
      return ControlMode::absolute;
    case ControllerAction::deckSeek:
    case ControllerAction::deckJog:
    case ControllerAction::libraryMove:
      return ControlMode::relative;
    default:
      return ControlMode::button;
  }
}

Outcome convertControl(const pugi::xml_node& element, Mapping& mapping) {
  const ControlOptions options = optionsOf(element);
  if (options.scriptBinding) return Outcome::scriptBound;
  // The low half of a 14-bit pair comes with its high half.
  if (options.fourteenBitLsb) return Outcome::skipped;

  const std::string group = trimmedText(element, "group");
  const std::string key = trimmedText(element, "key");
  const auto status = numberOf(element, "status");
  const auto midino = numberOf(element, "midino");
  if (!status || !midino || *midino < 0 || *midino > 127) return Outcome::unsupported;
  const auto translation = translate(group, key);
  if (!translation || !usableKind(*status)) return Outcome::unsupported;

  MappingControl control;
  control.type = (*status & 0xF0) == 0xB0 ? 1 : 0;
  control.channel = (*status & 0x0F) + 1;
  control.number = static_cast<std::uint8_t>(*midino);
  control.action = translation->action;
  control.deck = translation->deck;
  control.invert = options.invert;
  control.mode = modeFor(control.action, options, control.type, control.number);
  if (control.mode == ControlMode::relative && options.offset64) return Outcome::unsupported;

  for (const MappingControl& earlier : mapping.controls) {
    if (earlier.type == control.type && earlier.channel == control.channel &&
        earlier.number == control.number)
      return Outcome::skipped;  // the first preset control of a message wins
  }
  mapping.controls.push_back(control);
  return Outcome::converted;
}

// --- Outputs -------------------------------------------------------------------------------

std::optional<LightKind> lightKindOf(std::string_view key) {
  if (key == "play_indicator") return LightKind::playing;
  if (key == "cue_indicator") return LightKind::cue;
  if (key == "pfl") return LightKind::headphones;
  return std::nullopt;
}

bool isDataByte(const std::optional<std::int32_t>& value) {
  return value && *value >= 0 && *value <= 127;
}

void convertOutput(const pugi::xml_node& element, Mapping& mapping) {
  const std::string group = trimmedText(element, "group");
  const auto kind = lightKindOf(trimmedText(element, "key"));
  if (!kind) return;
  const auto channel = channelNumber(group);
  const auto status = numberOf(element, "status");
  const auto midino = numberOf(element, "midino");
  // A light without on and off values is full on and dark.
  const std::optional<std::int32_t> on = element.child("on") ? numberOf(element, "on") : 0x7F;
  const std::optional<std::int32_t> off = element.child("off") ? numberOf(element, "off") : 0;
  if (!channel || !status || !isDataByte(midino) || !isDataByte(on) || !isDataByte(off) ||
      !usableKind(*status))
    return;
  const std::uint64_t deck = *channel - 1;
  for (const MappingLight& earlier : mapping.lights) {
    if (earlier.what == *kind && earlier.deck == deck) return;
  }
  MappingLight light;
  light.what = *kind;
  light.deck = deck;
  light.type = (*status & 0xF0) == 0xB0 ? 1 : 0;
  light.channel = (*status & 0x0F) + 1;
  light.number = static_cast<std::uint8_t>(*midino);
  light.on = static_cast<std::uint8_t>(*on);
  light.off = static_cast<std::uint8_t>(*off);
  mapping.lights.push_back(light);
}

}  // namespace

// --- The preset ----------------------------------------------------------------------------

std::optional<std::int32_t> parseMixxxNumber(std::string_view text) {
  text = trimWhitespace(text);
  int base = 10;
  if (text.size() >= 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
    base = 16;
    text.remove_prefix(2);
  }
  const bool negative = text.starts_with('-');
  if (negative) text.remove_prefix(1);
  if (text.empty()) return std::nullopt;
  std::int64_t magnitude = 0;
  for (const char c : text) {
    int digit = -1;
    if (c >= '0' && c <= '9') digit = c - '0';
    else if (base == 16 && c >= 'a' && c <= 'f') digit = c - 'a' + 10;
    else if (base == 16 && c >= 'A' && c <= 'F') digit = c - 'A' + 10;
    if (digit < 0) return std::nullopt;
    magnitude = magnitude * base + digit;
    if (magnitude > std::int64_t{2147483648}) return std::nullopt;
  }
  const std::int64_t value = negative ? -magnitude : magnitude;
  if (value > std::int64_t{2147483647}) return std::nullopt;
  return static_cast<std::int32_t>(value);
}

std::expected<MixxxConversion, std::string> convertMixxxPreset(std::string_view text) {
  pugi::xml_document document;
  // Comments are dropped, entities and character references decoded; no external entity is
  // ever read.
  const pugi::xml_parse_result parsed =
      document.load_buffer(text.data(), text.size(), pugi::parse_default, pugi::encoding_auto);
  const pugi::xml_node root = document.document_element();
  const std::string_view rootName = root.name();
  if (!parsed || (rootName != "MixxxMIDIPreset" && rootName != "MixxxControllerPreset"))
    return std::unexpected("not a Mixxx MIDI mapping");

  const std::string name = validUtf8(trimmedText(root.child("info"), "name"));
  const pugi::xml_node controller = root.child("controller");
  // Presets write the id as they please, blanks around it included; the port names it must
  // match have none.
  const std::string id = validUtf8(trimWhitespace(controller.attribute("id").value()));
  if (name.empty() && id.empty()) return std::unexpected("the Mixxx mapping names no controller");

  MixxxConversion result;
  result.mapping.name = (name.empty() ? id : name) + " (Mixxx)";
  result.mapping.match = {id.empty() ? name : id};

  for (const pugi::xml_node& control : controller.child("controls").children("control")) {
    switch (convertControl(control, result.mapping)) {
      case Outcome::converted: ++result.converted; break;
      case Outcome::scriptBound: ++result.scriptBound; break;
      case Outcome::unsupported: ++result.unsupported; break;
      case Outcome::skipped: break;
    }
  }
  for (const pugi::xml_node& output : controller.child("outputs").children("output"))
    convertOutput(output, result.mapping);
  return result;
}

}  // namespace zel::core::control

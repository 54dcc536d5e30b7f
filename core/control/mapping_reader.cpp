/*
 * Turns the TOML text of a mapping file into a checked Mapping. The raw text is first scanned for
 * over-deep keys, then parsed by toml++, and readMapping walks the resulting tables: the device
 * first, then the controls, then the lights. Each entry goes through parseMidiBinding before its
 * own fields are looked at. Errors travel upwards as plain strings that already carry their line,
 * and loadMappingFile puts the path in front. Deck numbers count from 1 in the file and from 0 in
 * the result.
 */
#include "core/control/mapping_reader.h"

#include <toml++/toml.h>

#include <cstdint>
#include <cstdio>
#include <memory>
#include <optional>

#include "core/api/small_file.h"

// Sections: values of the file; the nesting guard; midi tables; controls; lights; the whole
// text; files.

namespace zel::core::control {
namespace {

using api::ControllerAction;

// --- Values of the file --------------------------------------------------------------------

// "line N" for the line on which the node begins.
std::string nodeLine(const toml::node& node) {
  return "line " + std::to_string(node.source().begin.line);
}

// An integer, a float that is exactly a 64-bit whole number, or a boolean (0 or 1); anything
// else, or a missing key, is no number.
std::optional<std::int64_t> wholeNumber(const toml::table& table, std::string_view key) {
  const toml::node* node = table.get(key);
  if (node == nullptr) return std::nullopt;
  // With this rule `channel = true` reads as channel 1. A float such as 36.0 is taken as 36, while
  // 36.5 gives nothing and so fails the caller's range check.
  if (const auto* flag = node->as_boolean()) return flag->get() ? 1 : 0;
  return node->value<std::int64_t>();
}

// A boolean, or an integer that is true when not zero; anything else is false.
bool flag(const toml::table& table, std::string_view key) {
  const toml::node* node = table.get(key);
  if (node == nullptr) return false;
  if (const auto* value = node->as_boolean()) return value->get();
  // No conversion happens here, unlike in wholeNumber: `shift = 1` turns the option on, `shift =
  // 1.0` or `shift = "true"` leaves it off without an error.
  if (const auto* value = node->as_integer()) return value->get() != 0;
  return false;
}

// The view points into the parsed node, so it is valid only while the root table lives; whatever
// is kept in a Mapping or an error is copied into a std::string. A value that is not a string
// counts as missing.
std::optional<std::string_view> text(const toml::table& table, std::string_view key) {
  const toml::node* node = table.get(key);
  if (node == nullptr) return std::nullopt;
  if (const auto* value = node->as_string()) return std::string_view(value->get());
  return std::nullopt;
}

// Both ends are included. An absent value is out of range, so after a successful check the caller
// may dereference the optional.
bool inRange(const std::optional<std::int64_t>& value, std::int64_t low, std::int64_t high) {
  return value && *value >= low && *value <= high;
}

// Decks are numbered in 32 bits: a larger number names no deck there can ever be, and would wrap
// to a small one wherever it is narrowed.
constexpr std::int64_t highestDeck = UINT32_MAX;

// Takes the number as written in the file, before 1 is subtracted. A result means failure: it is
// the finished error text.
std::optional<std::string> deckTooHigh(const toml::table& entry, std::int64_t deck) {
  if (deck <= highestDeck) return std::nullopt;
  return nodeLine(entry) + ": deck = " + std::to_string(deck) +
         " is too high, the highest deck is " + std::to_string(highestDeck);
}

// --- The nesting guard ---------------------------------------------------------------------

// toml++ walks the ordinary tables of a parsed document recursively, so a dotted key or table
// header thousands of parts deep (a.a.a...) overflows the stack. Arrays and inline tables are
// limited by the parser itself. No mapping needs more than a few key parts; a line whose key
// holds more dots than this (outside quotes, before its '=' or comment) is refused unparsed.
constexpr std::size_t maxKeyDots = 256;

// Gives the number, counted from 1, of the first line with too many dots. The scan goes line by
// line and does not follow values across lines, so the continuation lines of a long array are
// counted like keys.
std::optional<std::size_t> overNestedLine(std::string_view text) {
  std::size_t line = 1;
  std::size_t dots = 0;
  bool inKey = true;  // before the line's '=' or '#'
  char quote = 0;     // the quote of a quoted key part, or 0
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '\n') {
      ++line;
      dots = 0;
      inKey = true;
      // A quoted key part cannot span lines in TOML, so a quote left open must not hide the dots
      // of the next line.
      quote = 0;
      continue;
    }
    if (!inKey) continue;
    if (quote != 0) {
      // In "a\".b" the escaped quote does not end the key part, so the dot after it stays
      // uncounted. Single-quoted parts have no escapes, hence the test of the quote kind.
      if (c == '\\' && quote == '"') ++i;  // an escaped character inside a basic string
      else if (c == quote) quote = 0;
      continue;
    }
    // Once '=' or '#' is met, the rest of the line is ignored, so dots in values and comments cost
    // nothing. The 257th dot refuses the line; 256 dots still pass.
    if (c == '"' || c == '\'') quote = c;
    else if (c == '=' || c == '#') inKey = false;
    else if (c == '.' && ++dots > maxKeyDots) return line;
  }
  return std::nullopt;
}

// --- Midi tables ---------------------------------------------------------------------------

std::expected<MidiBinding, std::string> parseMidiBinding(const toml::table& entry,
                                                        std::string_view kind) {
  // Shared by controls and lights; `kind` only fills in the error text. A missing midi key and one
  // that is not a table give the same error.
  const toml::node* node = entry.get("midi");
  const toml::table* midi = node != nullptr ? node->as_table() : nullptr;
  if (midi == nullptr)
    return std::unexpected(nodeLine(entry) + ": a " + std::string(kind) +
                           " needs midi = { type, channel, number }");
  const auto type = text(*midi, "type");
  const auto channel = wholeNumber(*midi, "channel");
  const auto number = wholeNumber(*midi, "number");
  // The tests for missing values come first, so past this point the three optionals hold values
  // that fit the casts below.
  if (!type || (*type != "note" && *type != "cc") || !inRange(channel, 1, 16) ||
      !inRange(number, 0, 127))
    return std::unexpected(nodeLine(*midi) +
                           ": midi needs type \"note\" or \"cc\", channel 1 to 16 and number 0 "
                           "to 127");
  // The channel stays counted from 1, as the translator adds 1 to the status nibble before
  // comparing. `{ type = "cc", channel = 2, number = 7 }` becomes type 1, channel 2, number 7.
  return MidiBinding{static_cast<std::uint8_t>(*type == "cc" ? 1 : 0),
                     static_cast<std::int32_t>(*channel), static_cast<std::uint8_t>(*number)};
}

// --- Controls ------------------------------------------------------------------------------

std::optional<ControllerAction> actionOf(std::string_view word) {
  // Relies on the action values running from 0 without gaps: an action at or above
  // controllerActionCount can never be found by its word.
  for (std::size_t id = 0; id < api::controllerActionCount; ++id) {
    const auto action = static_cast<ControllerAction>(id);
    if (actionName(action) == word) return action;
  }
  return std::nullopt;
}

std::optional<ControlMode> modeOf(std::string_view word) {
  // The modes are listed by hand, so a new ControlMode can be read from a file only after it is
  // added here.
  for (const ControlMode mode : {ControlMode::button, ControlMode::absolute,
                                 ControlMode::absolute14, ControlMode::relative}) {
    if (controlModeName(mode) == word) return mode;
  }
  return std::nullopt;
}

std::expected<MappingControl, std::string> parseControl(const toml::table& entry) {
  const auto binding = parseMidiBinding(entry, "control");
  if (!binding) return std::unexpected(binding.error());
  MappingControl control;
  control.type = binding->type;
  control.channel = binding->channel;
  control.number = binding->number;

  const auto word = text(entry, "action");
  // A missing action takes the same path as an unknown one, and the error then quotes an empty
  // word.
  const auto action = word ? actionOf(*word) : std::nullopt;
  if (!action)
    return std::unexpected(nodeLine(entry) + ": unknown action \"" +
                           std::string(word.value_or("")) + "\"");
  control.action = *action;

  // Without a mode word the control keeps the default of MappingControl, button.
  if (const auto modeWord = text(entry, "mode")) {
    const auto mode = modeOf(*modeWord);
    if (!mode)
      return std::unexpected(nodeLine(entry) + ": unknown mode \"" + std::string(*modeWord) +
                             "\"");
    control.mode = *mode;
  }
  // The highest allowed pair is 31 and 63, which matches the translator: it looks for low parts on
  // controllers 32 to 63 only.
  if (control.mode == ControlMode::absolute14 && (control.type != 1 || control.number >= 32))
    return std::unexpected(nodeLine(entry) +
                           ": absolute14 needs a cc below 32 (the low part is number + 32)");

  // For other actions a deck in the file is ignored and control.deck stays empty, which keeps the
  // rule that it is present exactly for the deck actions.
  if (api::actsOnDeck(control.action)) {
    const auto deck = wholeNumber(entry, "deck");
    if (!deck || *deck < 1)
      return std::unexpected(nodeLine(entry) + ": \"" + std::string(*word) +
                             "\" needs the player, deck = 1 or more");
    if (auto problem = deckTooHigh(entry, *deck)) return std::unexpected(std::move(*problem));
    // The check for at least 1 above keeps this subtraction from wrapping: deck = 1 is stored as
    // index 0.
    control.deck = static_cast<std::uint64_t>(*deck - 1);
  }

  control.shift = flag(entry, "shift");
  control.invert = flag(entry, "invert");

  // Other actions leave ticks_per_turn at 0, which the translator takes as a control without
  // turns. Relative mode is demanded because turns are worked out from signed steps only.
  if (control.action == ControllerAction::deckScratch) {
    const auto ticks = wholeNumber(entry, "ticks_per_turn");
    if (control.mode != ControlMode::relative || !inRange(ticks, 1, 100000))
      return std::unexpected(nodeLine(entry) +
                             ": deck.scratch needs mode = \"relative\" and ticks_per_turn, the "
                             "steps of one turn of the wheel");
    control.ticks_per_turn = static_cast<std::uint32_t>(*ticks);
  }
  return control;
}

// --- Lights --------------------------------------------------------------------------------

std::optional<LightKind> lightOf(std::string_view word) {
  // Like modeOf, this list has to grow with LightKind.
  for (const LightKind kind : {LightKind::playing, LightKind::cue, LightKind::headphones}) {
    if (lightName(kind) == word) return kind;
  }
  return std::nullopt;
}

std::expected<MappingLight, std::string> parseLight(const toml::table& entry) {
  const auto binding = parseMidiBinding(entry, "light");
  if (!binding) return std::unexpected(binding.error());

  const auto word = text(entry, "what");
  const auto kind = word ? lightOf(*word) : std::nullopt;
  if (!kind)
    return std::unexpected(nodeLine(entry) + ": unknown light \"" +
                           std::string(word.value_or("")) + "\"");

  const auto deck = wholeNumber(entry, "deck");
  if (!deck || *deck < 1)
    return std::unexpected(nodeLine(entry) + ": a light needs the player, deck = 1 or more");
  if (auto problem = deckTooHigh(entry, *deck)) return std::unexpected(std::move(*problem));

  // Kept in 64 bits until the range is checked: cast to a byte first, 256 would pass as 0.
  const std::int64_t on = wholeNumber(entry, "on").value_or(127);
  const std::int64_t off = wholeNumber(entry, "off").value_or(0);
  if (on < 0 || on > 127 || off < 0 || off > 127)
    return std::unexpected(nodeLine(entry) + ": on and off are 0 to 127");

  // The values are given by position and must follow the member order of MappingLight. Swapping
  // two of the same type, such as on and off, would still compile.
  return MappingLight{*kind,
                      static_cast<std::uint64_t>(*deck - 1),
                      binding->type,
                      binding->channel,
                      binding->number,
                      static_cast<std::uint8_t>(on),
                      static_cast<std::uint8_t>(off)};
}

// --- The whole text ------------------------------------------------------------------------

// Appends every entry of the root array `key` (none when it is not an array) with `parse`.
template <typename Entry, typename Parse>
std::optional<std::string> readEntries(const toml::table& root, std::string_view key,
                                       std::string_view header, Parse parse,
                                       std::vector<Entry>& entries) {
  // A result is the error text; nothing means success, also when the key is absent, so a mapping
  // may have no controls or no lights. After an error `entries` keeps what was added so far, and
  // the caller discards the whole mapping.
  const toml::node* node = root.get(key);
  const toml::array* array = node != nullptr ? node->as_array() : nullptr;
  if (array == nullptr) return std::nullopt;
  for (const toml::node& element : *array) {
    // Reached with a plain array such as `control = [1, 2]`, which is valid TOML but holds no
    // tables.
    const toml::table* table = element.as_table();
    if (table == nullptr)
      return nodeLine(element) + ": " + std::string(header) + " entries must be tables";
    auto entry = parse(*table);
    if (!entry) return entry.error();
    entries.push_back(std::move(*entry));
  }
  return std::nullopt;
}

std::expected<Mapping, std::string> readMapping(const toml::table& root) {
  const toml::node* deviceNode = root.get("device");
  const toml::table* device = deviceNode != nullptr ? deviceNode->as_table() : nullptr;
  if (device == nullptr) return std::unexpected("a mapping needs a [device] with name and match");

  Mapping mapping;
  mapping.name = std::string(text(*device, "name").value_or(""));
  mapping.audio = std::string(text(*device, "audio").value_or(""));
  const toml::node* matchNode = device->get("match");
  // Elements that are not strings are skipped. A bare `match = "name"` is no array, leaves the
  // list empty and is refused below.
  if (const toml::array* match = matchNode != nullptr ? matchNode->as_array() : nullptr) {
    for (const toml::node& element : *match) {
      if (const auto* entry = element.as_string()) mapping.match.push_back(entry->get());
    }
  }
  if (mapping.name.empty() || mapping.match.empty())
    return std::unexpected(nodeLine(*device) +
                           ": [device] needs a name and match = [\"part of the port name\"]");

  // Here a true condition means failure. Controls are read first, so a bad control is reported
  // even when a bad light stands earlier in the file.
  if (auto error = readEntries(root, "control", "[[control]]", parseControl, mapping.controls))
    return std::unexpected(std::move(*error));
  if (auto error = readEntries(root, "light", "[[light]]", parseLight, mapping.lights))
    return std::unexpected(std::move(*error));
  return mapping;
}

}  // namespace

std::expected<Mapping, std::string> parseMapping(std::string_view text) {
  // This has to come before toml::parse: a stack overflow is no exception, so the catch below
  // could not turn it into an error.
  if (const auto line = overNestedLine(text))
    return std::unexpected("line " + std::to_string(*line) + ": keys nested more than " +
                           std::to_string(maxKeyDots) + " deep");
  try {
    // The root table owns the strings that the text views point into, so it must outlive
    // readMapping; the Mapping returned holds copies.
    const toml::table root = toml::parse(text);
    return readMapping(root);
  } catch (const toml::parse_error& error) {
    return std::unexpected("line " + std::to_string(error.source().begin.line) + ": " +
                           std::string(error.description()));
  }
}

std::expected<Mapping, std::string> loadMappingFile(const std::filesystem::path& path) {
  // The result is wrapped twice, and both layers must hold a value before the contents are taken
  // with a double dereference.
  const auto contents = api::readSmallFile(path, maxMappingFileBytes);
  if (!contents || !*contents) return std::unexpected("cannot read " + path.string());
  auto mapping = parseMapping(**contents);
  if (!mapping) return std::unexpected(path.string() + ": " + mapping.error());
  mapping->path = path;
  return mapping;
}

}  // namespace zel::core::control

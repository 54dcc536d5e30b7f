#include "player_ui/sdl/settings/settings.h"

// Sections: the line format (parse, format), reading and replacing the file (through the core's
// small-file reader and rewrite).
//
// Lines after the header "zel-settings 1", each ending with a line feed (a file edited elsewhere
// may end its lines with CR LF and begin with a UTF-8 byte-order mark: both are read):
//   buffer-frames <128|256|512|1024>     decimal digits only; anything else is ignored
//   output-device <text>                 the rest of the line, may be empty
//   output-channels <4|2>                exactly "4" is four channels, anything else two
//   keylock <soundtouch|signalsmith>     engine 0 or 1; anything else is ignored
//   colors <daylight|dark>               exactly "daylight" is daylight, anything else dark
//   language <code>                      as parseLanguage reads it; a bad code clears it
//   controller <port>TAB<mapping>        one line per port; the mapping may be empty

#include <charconv>

#include "core/api/byte_order_mark.h"
#include "core/api/small_file.h"

namespace zel::player_ui::sdl {

namespace {

using core::api::KeylockEngine;
using core::api::withoutByteOrderMark;

constexpr std::string_view header = "zel-settings 1";
constexpr std::string_view bufferFramesKey = "buffer-frames ";
constexpr std::string_view outputDeviceKey = "output-device ";
constexpr std::string_view outputChannelsKey = "output-channels ";
constexpr std::string_view keylockKey = "keylock ";
constexpr std::string_view colorsKey = "colors ";
constexpr std::string_view languageKey = "language ";
constexpr std::string_view controllerKey = "controller ";

std::optional<std::uint32_t> parseBufferFrames(std::string_view value) {
  if (value.empty() || value.find_first_not_of("0123456789") != std::string_view::npos)
    return std::nullopt;
  std::uint32_t frames = 0;
  const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), frames);
  if (error != std::errc() || end != value.data() + value.size()) return std::nullopt;
  if (frames != 128 && frames != 256 && frames != 512 && frames != 1024) return std::nullopt;
  return frames;
}

void applyController(std::string_view rest, Settings& settings) {
  const std::size_t tab = rest.find('\t');
  if (tab == std::string_view::npos || tab == 0) return;
  settings.controllers[std::string(rest.substr(0, tab))] = std::string(rest.substr(tab + 1));
}

void applyLine(std::string_view line, Settings& settings) {
  const auto valueAfter = [&](std::string_view key) -> std::optional<std::string_view> {
    if (!line.starts_with(key)) return std::nullopt;
    return line.substr(key.size());
  };
  if (const auto value = valueAfter(bufferFramesKey)) {
    if (const auto frames = parseBufferFrames(*value)) settings.bufferFrames = *frames;
  } else if (const auto value = valueAfter(outputDeviceKey)) {
    settings.outputDevice = std::string(*value);
  } else if (const auto value = valueAfter(outputChannelsKey)) {
    settings.fourChannels = *value == "4";
  } else if (const auto value = valueAfter(keylockKey)) {
    if (*value == "soundtouch") settings.keylock = KeylockEngine::standard;
    if (*value == "signalsmith") settings.keylock = KeylockEngine::high;
  } else if (const auto value = valueAfter(colorsKey)) {
    settings.daylight = *value == "daylight";
  } else if (const auto value = valueAfter(languageKey)) {
    settings.language = parseLanguage(*value);
  } else if (const auto value = valueAfter(controllerKey)) {
    applyController(*value, settings);
  }
}

// A value fits on its line when it holds no line feed. The reader takes one carriage return off
// the end of every line (for files with CR LF line ends), so a value that ends with one is
// written with one more.
bool fitsOnALine(std::string_view text) { return text.find('\n') == std::string_view::npos; }
std::string asWritten(std::string_view value) {
  std::string text(value);
  if (text.ends_with('\r')) text += '\r';
  return text;
}

// The ports are the text before the first TAB of their lines.
bool writablePort(std::string_view port) {
  return !port.empty() && fitsOnALine(port) && port.find('\t') == std::string_view::npos;
}

std::string_view withoutCarriageReturn(std::string_view line) {
  if (line.ends_with('\r')) line.remove_suffix(1);
  return line;
}

// Why a file's text is no settings that a rewrite may replace; none for an empty file (nothing
// to lose) and for one that begins with the header.
std::optional<std::string> notSettings(std::string_view text) {
  text = withoutByteOrderMark(text);
  if (text.empty()) return std::nullopt;
  if (withoutCarriageReturn(text.substr(0, text.find('\n'))) == header) return std::nullopt;
  return "it does not begin with \"" + std::string(header) + "\"";
}

// A settings file is a few hundred bytes; the limit only keeps a wrong path (a huge file in its
// place) from filling the memory, as the mapping files' reader does.
constexpr std::size_t maxSettingsBytes = 16 << 20;

}  // namespace

Settings parseSettings(std::string_view text) {
  Settings settings;
  bool first = true;
  text = withoutByteOrderMark(text);
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    const std::string_view line = withoutCarriageReturn(text.substr(0, end));
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    if (first) {
      if (line != header) return Settings{};
      first = false;
      continue;
    }
    applyLine(line, settings);
  }
  return settings;
}

std::string formatSettings(const Settings& settings) {
  std::string text;
  const auto line = [&](std::string_view key, std::string_view value) {
    text.append(key).append(value).append("\n");
  };
  text.append(header).append("\n");
  line(bufferFramesKey, std::to_string(settings.bufferFrames));
  // A name read from the file always fits on its line again, TABs and all.
  if (!settings.outputDevice.empty() && fitsOnALine(settings.outputDevice))
    line(outputDeviceKey, asWritten(settings.outputDevice));
  line(outputChannelsKey, settings.fourChannels ? "4" : "2");
  line(keylockKey, settings.keylock == KeylockEngine::high ? "signalsmith" : "soundtouch");
  line(colorsKey, settings.daylight ? "daylight" : "dark");
  if (settings.language) line(languageKey, languageCode(*settings.language));
  for (const auto& [port, mapping] : settings.controllers) {
    if (!writablePort(port) || !fitsOnALine(mapping)) continue;
    line(controllerKey, port + "\t" + asWritten(mapping));
  }
  return text;
}

std::expected<Settings, std::string> loadSettingsFile(const std::filesystem::path& path) {
  if (path.empty()) return Settings{};
  const auto content = core::api::readSmallFile(path, maxSettingsBytes);
  const auto failed = [&](const std::string& why) {
    return std::unexpected("cannot read the settings from " + path.string() + ": " + why);
  };
  if (!content) return failed(content.error());
  if (!*content) return Settings{};
  // A writer would put the defaults in place of whatever the file holds.
  if (auto why = notSettings(**content)) return failed(*why);
  return parseSettings(**content);
}

Settings readSettingsFile(const std::filesystem::path& path) {
  return loadSettingsFile(path).value_or(Settings{});
}

namespace {

std::string writeError(const std::filesystem::path& path, const std::string& why) {
  return "cannot write the settings to " + path.string() + ": " + why;
}

// The rewrite itself, once the file there has been found replaceable.
std::expected<void, std::string> replaceSettingsFile(const std::filesystem::path& path,
                                                     const Settings& settings) {
  if (auto written = core::api::replaceSmallFile(path, formatSettings(settings)); !written)
    return std::unexpected(writeError(path, written.error()));
  return {};
}

}  // namespace

std::expected<void, std::string> writeSettingsFile(const std::filesystem::path& path,
                                                   const Settings& settings) {
  if (path.empty()) return {};
  const auto existing = core::api::readSmallFile(path, maxSettingsBytes);
  if (!existing)
    return std::unexpected(writeError(path, "the file there cannot be read: " + existing.error()));
  if (*existing) {
    if (auto why = notSettings(**existing))
      return std::unexpected(writeError(path, "the file there cannot be read: " + *why));
  }
  return replaceSettingsFile(path, settings);
}

// loadSettingsFile has just found the file replaceable: it is not read a second time.
std::expected<void, std::string> updateSettingsFile(
    const std::filesystem::path& path, const std::function<void(Settings&)>& change) {
  if (path.empty()) return {};
  auto settings = loadSettingsFile(path);
  if (!settings) return std::unexpected(settings.error());
  change(*settings);
  return replaceSettingsFile(path, *settings);
}

std::expected<void, std::string> saveLanguageSetting(const std::filesystem::path& path,
                                                     Language language) {
  return updateSettingsFile(path, [language](Settings& settings) { settings.language = language; });
}

}  // namespace zel::player_ui::sdl

#pragma once

// What the user chose between runs, and its file "settings" in the data folder: a header line
// "zel-settings 1", then one "key value" line per setting (see settings.cpp for every key).
// The file is rewritten whole: every writer starts from the file's current content, changes what
// it owns and writes every line back, so a change made through one path keeps what the others
// stored. A rewrite goes to a new file beside the old one, which replaces the old one only once
// it is complete on disk, and a file that exists but cannot be read, or does not begin with the
// header, is never replaced: a failed write or an unreadable file can not cost the user the
// device, ports and language stored there. Reading accepts CR LF line ends and a leading UTF-8
// byte-order mark, as an editor elsewhere may leave them.
// Main thread only.

#include <cstdint>
#include <expected>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "core/api/keylock_engine.h"
#include "player_ui/sdl/toolkit/translations/language.h"

namespace zel::player_ui::sdl {

struct Settings {
  std::uint32_t bufferFrames = 256;  // audio period; the file accepts 128, 256, 512, 1024
  std::string outputDevice;          // part of the output device's name; empty: system default
  bool fourChannels = false;         // master on outputs 1/2, headphones on 3/4
  core::api::KeylockEngine keylock = core::api::KeylockEngine::high;
  bool daylight = false;  // daylight colours, else dark
  // Normalised controller input port name -> mapping name; an empty mapping keeps the port
  // closed. Ordered by the bytes of the port names, as the file lists them.
  std::map<std::string, std::string> controllers;
  std::optional<Language> language;  // none: start-up follows the system's preferred locales

  bool operator==(const Settings&) const = default;
};

// Never fails: a wrong header gives the defaults, a bad line is ignored.
Settings parseSettings(std::string_view text);

// The whole file content.
std::string formatSettings(const Settings& settings);

// The settings of the file; a missing or unreadable file gives the defaults without a message
// (start-up). An empty path (no data folder) gives the defaults.
Settings readSettingsFile(const std::filesystem::path& path);

// For writers: a missing or empty file (or an empty path) gives the defaults; a file that exists
// but cannot be read, or does not begin with the header, gives the error "cannot read the
// settings from <path>: <why>".
std::expected<Settings, std::string> loadSettingsFile(const std::filesystem::path& path);

// Replaces the file with formatSettings(settings). Refused, leaving the file as it is, when a
// file exists there that cannot be read or does not begin with the header. An empty path writes
// nothing and succeeds. Errors read "cannot write the settings to <path>: <why>".
std::expected<void, std::string> writeSettingsFile(const std::filesystem::path& path,
                                                   const Settings& settings);

// Reads the file afresh, applies `change` and writes the result back; nothing is written when
// the file cannot be read. An empty path does nothing and succeeds.
std::expected<void, std::string> updateSettingsFile(
    const std::filesystem::path& path, const std::function<void(Settings&)>& change);

// The language dialog's writer: updateSettingsFile setting the language.
std::expected<void, std::string> saveLanguageSetting(const std::filesystem::path& path,
                                                     Language language);

}  // namespace zel::player_ui::sdl

#pragma once

// The layout file "zel-layout 2": a header line, then one line per deck, window, tool and
// one-window setting (layout_reader.cpp lists every line). Any fault rejects the whole file, so
// a layout is applied completely or not at all. The writer refuses what the reader would
// reject, so a layout that was saved can always be loaded again. UI thread only.

#include <expected>
#include <filesystem>
#include <string>
#include <string_view>

#include "player_ui/sdl/layout/layout_state.h"

namespace zel::player_ui::sdl {

// The largest layout file read; a real one is a few kilobytes.
inline constexpr std::size_t maxLayoutFileBytes = 1 << 20;

// Errors read "cannot read the layout: <why>"; no message names the faulty line's number or text.
// Lines may end with LF or CR LF.
std::expected<LayoutState, std::string> readLayout(std::string_view text);

// The file content, lines ended by LF. Errors read "cannot write the layout: <why>" for a layout
// the reader would reject. readLayout(writeLayout(s)) gives s, except that the one window's size
// is stored only when it is neither maximized nor zero: a maximized window loses its stored
// size, and a window neither maximized nor sized reads back as maximized.
std::expected<std::string, std::string> writeLayout(const LayoutState& state);

// Reads a regular file of at most maxLayoutFileBytes. A missing or unreadable file is rejected
// like a faulty one: "cannot read the layout from <path>: <why>".
std::expected<LayoutState, std::string> readLayoutFile(const std::filesystem::path& path);

// Replaces the file with writeLayout(state); the old file stays as it was until the new one is
// complete on disk. Errors read "cannot write the layout to <path>: <why>".
std::expected<void, std::string> saveLayoutFile(const std::filesystem::path& path,
                                                const LayoutState& state);

}  // namespace zel::player_ui::sdl

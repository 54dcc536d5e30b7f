#pragma once

#include <string>
#include <string_view>

namespace zel::player_ui::sdl {

// The file name an export offers for a playlist: its name (UTF-8) followed by ".m3u8", with a
// "-" for every "/" and every control character, so that the save dialog cannot take a part of
// the name for a folder ("AC/DC" offers "AC-DC.m3u8"). The playlist keeps its name.
std::string playlistFileName(std::string_view playlistName);

}  // namespace zel::player_ui::sdl

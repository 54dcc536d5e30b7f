#include "player_ui/sdl/views/playlist_file_name.h"

namespace zel::player_ui::sdl {

std::string playlistFileName(std::string_view playlistName) {
  std::string name;
  name.reserve(playlistName.size() + 5);
  for (std::size_t i = 0; i < playlistName.size(); ++i) {
    const auto byte = static_cast<unsigned char>(playlistName[i]);
    // C0 controls, DEL and the slash.
    if (byte < 0x20 || byte == 0x7F || byte == '/') {
      name += '-';
      continue;
    }
    // C1 controls, U+0080 to U+009F, take two bytes in UTF-8.
    if (byte == 0xC2 && i + 1 < playlistName.size()) {
      const auto next = static_cast<unsigned char>(playlistName[i + 1]);
      if (next >= 0x80 && next <= 0x9F) {
        name += '-';
        ++i;
        continue;
      }
    }
    name += playlistName[i];
  }
  return name + ".m3u8";
}

}  // namespace zel::player_ui::sdl

#pragma once

// What one file dialog asks: its kind, its file filter, where it starts and the window it
// belongs to. A plain record, made on the UI thread and handed to the thread that shows it.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace zel::player_ui::sdl {

enum class FileDialogKind : std::uint8_t {
  openFile = 0,
  saveFile = 1,
  openFolder = 2,
};

struct FileFilter {
  std::string_view name;     // shown in the dialog
  std::string_view pattern;  // extensions without dots, separated by ";"
  bool operator==(const FileFilter&) const = default;
};

inline constexpr FileFilter playlistFilter{"Playlists (M3U, M3U8)", "m3u;m3u8"};
inline constexpr FileFilter mixxxMappingFilter{"Mixxx controller mappings (.midi.xml)", "xml"};
inline constexpr FileFilter layoutFilter{"Layouts (.zellayout)", "zellayout"};

struct FileDialogRequest {
  FileDialogKind kind = FileDialogKind::openFile;
  std::optional<FileFilter> filter;
  // The file or folder the dialog starts at, as file-system bytes; empty for none. A folder ends
  // with "/", a save dialog's suggested name is a bare file name.
  std::string location;
  std::uint64_t parentWindow = 0;  // X11 window id of the owning window; 0 for none
};

// Where a dialog starts for a folder: empty for an empty path, else the folder followed by one
// separator, which tells the dialog it is a folder to open rather than a file to pick. The
// folder's bytes are kept as they are: the dialog programs take file names as bytes, so a name
// that is not UTF-8 still opens the right folder.
std::string dialogLocationUtf8(const std::filesystem::path& folder);

}  // namespace zel::player_ui::sdl

#pragma once

// How a screen asks the user for a file or a folder. Every operation returns at once; the
// user's answer comes later, on the UI thread, as a call of the callback given with the request,
// and only when a path was chosen (a cancelled or failed dialog calls nothing). At most one
// request is pending: a new one replaces the one before, whose callback is then never called.

#include <filesystem>
#include <functional>
#include <string>

namespace zel::player_ui::sdl {

class FileDialogs {
 public:
  // Receives the chosen path; runs on the UI thread.
  using Callback = std::function<void(const std::filesystem::path&)>;

  virtual ~FileDialogs() = default;

  virtual void openPlaylist(Callback callback) = 0;
  // suggestedName: UTF-8, offered as the file name.
  virtual void savePlaylist(std::string suggestedName, Callback callback) = 0;
  virtual void chooseFolder(Callback callback) = 0;
  virtual void openMixxxMapping(Callback callback) = 0;
  // folder: where the dialog starts; empty for the dialog's own choice.
  virtual void openLayout(std::filesystem::path folder, Callback callback) = 0;
  virtual void saveLayout(std::filesystem::path folder, Callback callback) = 0;
};

}  // namespace zel::player_ui::sdl

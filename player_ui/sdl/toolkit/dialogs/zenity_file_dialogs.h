#pragma once

// The file dialogs of the desktop, shown by zenity (kdialog where zenity is missing): each
// request runs the program as a child process on a thread of its own, and the UI thread picks
// the answer up in deliverAnswer, once per frame. A request that is replaced, and every dialog
// still open when this object goes, has its child ended, so no dialog outlives the answer that
// would be read from it.

#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "player_ui/sdl/toolkit/dialogs/file_dialog_request.h"
#include "player_ui/sdl/toolkit/dialogs/file_dialogs.h"

struct SDL_Window;

namespace zel::player_ui::sdl {

class ZenityFileDialogs final : public FileDialogs {
 public:
  // Shared between a dialog's thread and the UI thread.
  struct Answer {
    std::mutex mutex;  // guards the two fields below
    std::optional<std::filesystem::path> path;  // the chosen path
    bool done = false;  // the dialog has answered: chosen, cancelled or failed
  };

  // parent: the window the dialogs belong to, not owned; null for none.
  explicit ZenityFileDialogs(SDL_Window* parent);
  ~ZenityFileDialogs() override;
  ZenityFileDialogs(const ZenityFileDialogs&) = delete;
  ZenityFileDialogs& operator=(const ZenityFileDialogs&) = delete;

  void setParent(SDL_Window* parent) { parent_ = parent; }

  void openPlaylist(Callback callback) override;
  void savePlaylist(std::string suggestedName, Callback callback) override;
  void chooseFolder(Callback callback) override;
  void openMixxxMapping(Callback callback) override;
  void openLayout(std::filesystem::path folder, Callback callback) override;
  void saveLayout(std::filesystem::path folder, Callback callback) override;

  // UI thread, once per frame: when the pending dialog has answered, clears the request and then
  // calls its callback with the chosen path (nothing for a cancel or a failure). The request is
  // cleared first, so the callback may start another dialog.
  void deliverAnswer();
  // Whether a request waits for its answer (until the frame that delivers it).
  bool hasPendingRequest() const { return answer_ != nullptr; }

 private:
  struct Dialog;

  void beginRequest(FileDialogRequest request, Callback callback);
  void joinFinishedDialogs();

  SDL_Window* parent_;
  Callback pending_;  // the pending request's callback; empty when none
  std::shared_ptr<Answer> answer_;  // the pending request's answer; empty when none
  // Every dialog whose thread has not been joined yet, the pending one last. UI thread only.
  std::vector<std::unique_ptr<Dialog>> dialogs_;
};

}  // namespace zel::player_ui::sdl

#include "player_ui/sdl/toolkit/dialogs/zenity_file_dialogs.h"

#include <SDL.h>
#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>
#include <system_error>
#include <thread>
#include <utility>

#include "player_ui/sdl/toolkit/dialogs/dialog_process.h"
#include "player_ui/sdl/toolkit/dialogs/dialog_program.h"

// Last: the X11 headers it pulls in define macros such as None and Status.
#include <SDL_syswm.h>

namespace zel::player_ui::sdl {

// One dialog program running for one request. The thread owns the child; the UI thread asks it
// to end by writing a byte into the end pipe, and joins the thread once `finished` is set (or
// at destruction).
struct ZenityFileDialogs::Dialog {
  int endRead = -1;
  int endWrite = -1;
  bool endSent = false;  // UI thread only
  std::atomic<bool> finished{false};
  std::thread thread;

  ~Dialog() {
    if (thread.joinable()) thread.join();
    if (endRead >= 0) close(endRead);
    if (endWrite >= 0) close(endWrite);
  }

  void end() {
    if (endSent || endWrite < 0) return;
    endSent = true;
    const char byte = 0;
    while (write(endWrite, &byte, 1) < 0 && errno == EINTR) {
    }
  }
};

namespace {

void logLine(const std::string& text) { SDL_Log("zel: %s", text.c_str()); }

std::string searchPath() {
  if (const char* path = std::getenv("PATH")) return path;
  char fallback[256] = "/usr/bin:/bin";
  confstr(_CS_PATH, fallback, sizeof fallback);
  return fallback;
}

void setAnswer(ZenityFileDialogs::Answer& answer, std::optional<std::filesystem::path> path) {
  const std::lock_guard lock(answer.mutex);
  answer.done = true;
  answer.path = std::move(path);
}

// The dialog's thread: find the program, run it, hand the outcome over. A failure is logged
// here, before the answer is marked done, and then counts as a cancel.
void showDialog(const FileDialogRequest& request, const std::string& searchPath,
                ZenityFileDialogs::Answer& result, int endFd) {
  const auto program = findDialogProgram(searchPath);
  if (!program) {
    logLine("file dialog failed: neither zenity nor kdialog is installed");
    setAnswer(result, std::nullopt);
    return;
  }
  DialogOutcome outcome =
      runDialogProcess(program->path, dialogArguments(program->kind, request), endFd);
  if (!outcome.failure.empty()) logLine(outcome.failure);
  setAnswer(result, std::move(outcome.path));
}

// The X11 id of the window for zenity's and kdialog's --attach; 0 (no parent) elsewhere, for
// instance on Wayland, where the programs take no parent.
std::uint64_t parentWindowId(SDL_Window* window) {
  if (window == nullptr) return 0;
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (SDL_GetWindowWMInfo(window, &info) != SDL_TRUE) return 0;
  if (info.subsystem != SDL_SYSWM_X11) return 0;
  return static_cast<std::uint64_t>(info.info.x11.window);
}

}  // namespace

ZenityFileDialogs::ZenityFileDialogs(SDL_Window* parent) : parent_(parent) {}

ZenityFileDialogs::~ZenityFileDialogs() {
  // End them all first, so their children go down together; then each Dialog joins its thread.
  for (auto& dialog : dialogs_) dialog->end();
  dialogs_.clear();
}

void ZenityFileDialogs::openPlaylist(Callback callback) {
  beginRequest({FileDialogKind::openFile, playlistFilter, {}, parentWindowId(parent_)},
               std::move(callback));
}

void ZenityFileDialogs::savePlaylist(std::string suggestedName, Callback callback) {
  beginRequest(
      {FileDialogKind::saveFile, playlistFilter, std::move(suggestedName), parentWindowId(parent_)},
      std::move(callback));
}

void ZenityFileDialogs::chooseFolder(Callback callback) {
  beginRequest({FileDialogKind::openFolder, std::nullopt, {}, parentWindowId(parent_)},
               std::move(callback));
}

void ZenityFileDialogs::openMixxxMapping(Callback callback) {
  beginRequest({FileDialogKind::openFile, mixxxMappingFilter, {}, parentWindowId(parent_)},
               std::move(callback));
}

void ZenityFileDialogs::openLayout(std::filesystem::path folder, Callback callback) {
  beginRequest({FileDialogKind::openFile, layoutFilter, dialogLocationUtf8(folder),
                parentWindowId(parent_)},
               std::move(callback));
}

void ZenityFileDialogs::saveLayout(std::filesystem::path folder, Callback callback) {
  beginRequest({FileDialogKind::saveFile, layoutFilter, dialogLocationUtf8(folder),
                parentWindowId(parent_)},
               std::move(callback));
}

void ZenityFileDialogs::beginRequest(FileDialogRequest request, Callback callback) {
  // The request before, if any, is dropped: its callback is never called, and its dialog is
  // ended so that the user cannot answer into nothing.
  pending_ = std::move(callback);
  for (auto& dialog : dialogs_) dialog->end();
  answer_ = std::make_shared<Answer>();
  joinFinishedDialogs();

  auto dialog = std::make_unique<Dialog>();
  int ends[2];
  if (pipe2(ends, O_CLOEXEC) != 0) {
    logLine(std::string("file dialog failed: cannot make a pipe: ") + std::strerror(errno));
    setAnswer(*answer_, std::nullopt);
    return;
  }
  dialog->endRead = ends[0];
  dialog->endWrite = ends[1];
  try {
    // The search path is read here, on the UI thread, where the environment is changed if at
    // all; the folders are searched on the dialog's thread.
    dialog->thread = std::thread([request = std::move(request), path = searchPath(),
                                  result = answer_, endFd = dialog->endRead,
                                  finished = &dialog->finished] {
      showDialog(request, path, *result, endFd);
      finished->store(true, std::memory_order_release);
    });
  } catch (const std::system_error& error) {
    logLine(std::string("file dialog failed: cannot start a thread: ") + error.what());
    setAnswer(*answer_, std::nullopt);
    return;
  }
  dialogs_.push_back(std::move(dialog));
}

void ZenityFileDialogs::deliverAnswer() {
  joinFinishedDialogs();
  if (!answer_) return;
  std::optional<std::filesystem::path> path;
  {
    const std::lock_guard lock(answer_->mutex);
    if (!answer_->done) return;
    path = std::move(answer_->path);
  }
  answer_.reset();
  Callback callback = std::exchange(pending_, Callback{});
  if (path && callback) callback(*path);
}

void ZenityFileDialogs::joinFinishedDialogs() {
  std::erase_if(dialogs_, [](const std::unique_ptr<Dialog>& dialog) {
    return dialog->finished.load(std::memory_order_acquire);
  });
}

}  // namespace zel::player_ui::sdl

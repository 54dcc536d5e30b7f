// What the file dialogs cost the UI thread: deliverAnswer runs on every frame, with or without
// a dialog open; and how long an answer takes from request to callback with a stand-in dialog
// program that answers at once (the start of a child process, the thread and the hand-off).

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>

#include "player_ui/sdl/toolkit/dialogs/zenity_file_dialogs.h"
#include "tests/support/temp_dir.h"

namespace zel::player_ui::sdl {
namespace {

// A folder holding a stand-in zenity, the only folder on the search path while it lives.
class StandIn {
 public:
  explicit StandIn(const std::string& body) {
    const auto file = temp_.path() / "zenity";
    std::ofstream(file) << "#!/bin/sh\nPATH=/usr/bin:/bin\n" << body << "\n";
    std::filesystem::permissions(file, std::filesystem::perms::owner_all);
    if (const char* path = std::getenv("PATH")) oldPath_ = path;
    setenv("PATH", temp_.path().c_str(), 1);
  }
  ~StandIn() {
    if (oldPath_) setenv("PATH", oldPath_->c_str(), 1);
  }

 private:
  zel::test::TempDir temp_;
  std::optional<std::string> oldPath_;
};

void deliverWithoutRequest(benchmark::State& state) {
  ZenityFileDialogs dialogs(nullptr);
  for (auto _ : state) dialogs.deliverAnswer();
}
BENCHMARK(deliverWithoutRequest);

void deliverWhileADialogIsOpen(benchmark::State& state) {
  const StandIn stand("exec sleep 60");
  ZenityFileDialogs dialogs(nullptr);
  dialogs.openPlaylist([](const std::filesystem::path&) {});
  for (auto _ : state) dialogs.deliverAnswer();
}
BENCHMARK(deliverWhileADialogIsOpen);

void requestToCallback(benchmark::State& state) {
  const StandIn stand("printf '/music/set.m3u\\n'");
  ZenityFileDialogs dialogs(nullptr);
  for (auto _ : state) {
    bool called = false;
    dialogs.openPlaylist([&](const std::filesystem::path&) { called = true; });
    while (!called) dialogs.deliverAnswer();
  }
}
BENCHMARK(requestToCallback)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace zel::player_ui::sdl

// The running program's figures: start-up from the command line to the first drawn frame, and
// the frames of the program at work, with two decks playing and a library of 10,000 tracks in
// its window, with the resident memory after each. Start-up and the frames run as the program
// runs them (start-up's own code, the application object's step), on SDL's dummy audio driver
// and the display the program is given. Without vsync the frames keep the pace of a 60 Hz frame,
// as the program's own sleep keeps it, but the sleep is not counted: a frame's figure is its work
// on content that moves as fast as it does on screen. With vsync a frame's figure includes the
// wait for the refresh; beside it, the frames of an empty window with the same vsync show what
// the display gives any program (without a driver's vsync SDL waits by sleeping). The frames are
// measured twice in one run: on the machine as it is, and while as many busy processes as the
// machine has processors compete with the program. Goal: start-up under 1 s, every frame's work
// within a 60 Hz frame (16.7 ms), also on the busy machine, and with vsync a new frame for every
// refresh. bench/program/during_build.sh runs it while the machine builds this tree from clean.
//
//   xvfb-run -a -s "-screen 0 1920x1080x24" build/default/bench/program/zel_program_bench [tracks]

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "bench/support/busy_load.h"
#include "bench/support/frame_figures.h"
#include "core/api/engine_command.h"
#include "core/library/database.h"
#include "core/library/file_info.h"
#include "player_ui/sdl/app/open_application.h"
#include "player_ui/sdl/app/program.h"
#include "player_ui/sdl/app/sdl_app.h"
#include "tests/support/audio_files.h"
#include "tests/support/temp_dir.h"

namespace zel::player_ui::sdl {
namespace {

using Clock = std::chrono::steady_clock;
constexpr int measuredFrames = 600;

[[noreturn]] void fail(const std::string& message) {
  std::fprintf(stderr, "%s\n", message.c_str());
  std::exit(1);
}

double msBetween(Clock::time_point start, Clock::time_point end) {
  return std::chrono::duration<double, std::milli>(end - start).count();
}

double msSince(Clock::time_point start) { return msBetween(start, Clock::now()); }

// Resident memory in MiB, from the kernel's view of this process.
double residentMiB() {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);) {
    if (line.rfind("VmRSS:", 0) != 0) continue;
    std::istringstream fields(line.substr(6));
    double kib = 0;
    fields >> kib;
    return kib / 1024;
  }
  return 0;
}

// A collection as a DJ keeps it: one music folder of 10,000 files in 50 folders, stored in the
// library with artists and titles from a few hundred words, genres, years and tempi for two
// tracks in three. The files are empty: the start-up scan finds every one unchanged (it compares
// size and time only), as it finds a real collection, and walks the whole folder meanwhile.
void fillLibrary(const std::filesystem::path& file, const std::filesystem::path& music,
                 int tracks) {
  auto opened = core::library::Database::open(file);
  if (!opened) fail(opened.error());
  core::library::Database& db = *opened;
  static const char* const words[] = {"Deep", "Night", "Groove", "City", "Lights", "Dub",
                                      "Echo", "Soul", "Rain",  "Motion", "Pulse", "Low"};
  static const char* const genres[] = {"House", "Techno", "Disco", "Soul", "Minimal"};
  const auto check = [](const std::expected<void, std::string>& done) {
    if (!done) fail(done.error());
  };
  check(db.addFolder(music));
  check(db.connection().exec("BEGIN"));
  for (int i = 0; i < tracks; ++i) {
    const std::filesystem::path folder = music / std::to_string(i % 50);
    std::filesystem::create_directories(folder);
    const std::filesystem::path path = folder / (std::to_string(i) + ".flac");
    std::ofstream{path};
    const auto info = core::library::fileInfo(path);
    if (!info) fail(info.error());
    core::library::TrackTags tags;
    tags.artist = std::string(words[i % 12]) + " " + words[(i / 12) % 12];
    tags.title = std::string(words[(i / 7) % 12]) + " " + words[(i / 3) % 12] + " " +
                 std::to_string(i);
    tags.genre = genres[i % 5];
    tags.year = 1980 + i % 45;
    tags.duration = 180 + i % 300;
    check(db.upsertTrack(path, *info, tags, core::library::Analysis::drop));
    if (i % 3 == 0) continue;
    const auto id = db.trackIdByPath(path);
    if (!id || !*id) fail("a stored track has no id");
    check(db.storeAnalysis(**id, 100 + i % 40, {}));
  }
  check(db.connection().exec("COMMIT"));
}

// Frames with vsync: the time of each step, and how many refreshes passed without a new frame.
// A step that wakes late from the wait for the refresh is long, and the next one short, as long
// as the frame still reaches the screen before the following refresh; only a refresh that passed
// with no new frame on the screen is a frame the display missed.
struct PacedFrames {
  bench::FrameFigures steps;
  int refreshes = 0;  // in the time from the first frame's end to the last's
  int missed = 0;     // refreshes without a new frame
};

// Of the steps that ended at `ends`, on a display of `refreshHz` (0: unknown, 60).
PacedFrames pacedFrames(const std::vector<double>& times, const std::vector<Clock::time_point>& ends,
                        int refreshHz) {
  const double refreshMs = 1000.0 / (refreshHz > 0 ? refreshHz : 60);
  const double spanMs = msBetween(ends.front(), ends.back());
  PacedFrames paced{bench::frameFiguresOf(times), static_cast<int>(std::lround(spanMs / refreshMs)), 0};
  paced.missed = std::max(0, paced.refreshes - static_cast<int>(ends.size() - 1));
  return paced;
}

// The frames of one state of the machine.
struct FrameRun {
  PacedFrames paced;            // as the program runs them, with its vsync window
  bench::FrameFigures unpaced;  // vsync off everywhere, 60 frames a second: the frame's own work
  bench::FrameFigures emptyPaced;  // a window of the same size that only clears, with vsync
  double loadAverage = 0;       // the kernel's one-minute figure before the frames
};

// The frames of a window that draws nothing but its clear, with vsync as the program asks for
// it: what the display and the machine give any program's frames. Without a driver's vsync (the
// software rasteriser) SDL waits for the refresh itself, by sleeping, and a sleeping thread of
// a busy machine wakes late.
std::expected<bench::FrameFigures, std::string> emptyWindowFrames(const AppWindow& like) {
  int width = 0;
  int height = 0;
  SDL_GetWindowSize(like.window.get(), &width, &height);
  const std::unique_ptr<SDL_Window, void (*)(SDL_Window*)> window(
      SDL_CreateWindow("zel", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, width, height, 0),
      SDL_DestroyWindow);
  if (!window) return std::unexpected(std::string("no empty window: ") + SDL_GetError());
  const std::unique_ptr<SDL_Renderer, void (*)(SDL_Renderer*)> renderer(
      SDL_CreateRenderer(window.get(), -1, SDL_RENDERER_PRESENTVSYNC), SDL_DestroyRenderer);
  if (!renderer) return std::unexpected(std::string("no empty renderer: ") + SDL_GetError());
  std::vector<double> times;
  for (int i = 0; i < measuredFrames + 60; ++i) {
    const auto start = Clock::now();
    SDL_Event event;
    while (SDL_PollEvent(&event) != 0) {
    }
    SDL_SetRenderDrawColor(renderer.get(), 20, 20, 24, 255);
    SDL_RenderClear(renderer.get());
    SDL_RenderPresent(renderer.get());
    if (i >= 60) times.push_back(msSince(start));  // after the window was shown
  }
  return bench::frameFiguresOf(times);
}

struct Run {
  double startupMs = 0;     // command line to the first frame drawn and presented
  double startupMiB = 0;
  FrameRun quiet;   // the machine as it is
  FrameRun loaded;  // with one more busy process per processor
  std::size_t busyProcesses = 0;
  double runningMiB = 0;
  std::size_t windows = 0;
  std::string renderer;  // SDL's renderer of the first window
};

// The application as main runs it, with the measurements between its steps.
std::expected<void, std::string> measure(ProgramParts& parts, Clock::time_point started,
                                         const std::filesystem::path& secondTrack, Run& run) {
  auto created = openApplication(parts);
  if (!created) return std::unexpected(created.error());
  SdlApp& app = **created;
  if (!app.step()) return std::unexpected(std::string("the first frame ended the program"));
  run.startupMs = msSince(started);
  run.startupMiB = residentMiB();
  run.windows = app.windows.size();
  SDL_RendererInfo info{};
  if (!app.windows.empty() && SDL_GetRendererInfo(app.windows.front()->renderer.get(), &info) == 0)
    run.renderer = info.name;

  if (app.deckWindows.size() < 2) return std::unexpected(std::string("the layout has one deck"));
  core::api::LibraryTrack track;
  track.path = secondTrack;
  if (!app.loadTrack(*app.deckWindows[1], track))
    return std::unexpected(std::string("the second track did not load"));
  for (const auto& deck : app.deckWindows) app.core.commandRing()->push(core::api::PlayCommand{deck->deck});
  // Settle: the decks start, the library's first query and the waveforms come in.
  for (int i = 0; i < 60; ++i) app.step();
  std::vector<double> times;
  std::vector<Clock::time_point> ends;
  const auto frames = [&](bool sleepBetween) -> std::expected<void, std::string> {
    times.clear();
    ends.clear();
    for (int i = 0; i < measuredFrames; ++i) {
      const auto start = Clock::now();
      if (!app.step()) return std::unexpected(std::string("the program ended during the frames"));
      ends.push_back(Clock::now());
      times.push_back(msBetween(start, ends.back()));
      if (sleepBetween)
        std::this_thread::sleep_until(start + std::chrono::microseconds(1000000 / 60));
    }
    return {};
  };
  AppWindow* vsyncWindow = nullptr;
  for (const auto& window : app.windows)
    if (window->usesVsync) vsyncWindow = window.get();
  // With the program's vsync, then without it anywhere.
  const auto bothWays = [&](FrameRun& into) -> std::expected<void, std::string> {
    into.loadAverage = bench::loadAverage();
    for (const auto& window : app.windows) window->setVsync(window.get() == vsyncWindow);
    // The empty window of the run before was shown over the program's and closed: they draw
    // whole again until they have settled, as after any window that covered them.
    for (int i = 0; i < 60; ++i) app.step();
    if (auto paced = frames(false); !paced) return paced;
    into.paced = pacedFrames(times, ends, vsyncWindow != nullptr ? vsyncWindow->refreshHz() : 0);
    for (const auto& window : app.windows) window->setVsync(false);
    if (auto unpaced = frames(true); !unpaced) return unpaced;
    into.unpaced = bench::frameFiguresOf(times);
    if (vsyncWindow != nullptr) {
      const auto empty = emptyWindowFrames(*vsyncWindow);
      if (!empty) return std::unexpected(empty.error());
      into.emptyPaced = *empty;
    }
    return {};
  };
  if (auto quiet = bothWays(run.quiet); !quiet) return quiet;
  {
    const bench::BusyLoad load;
    run.busyProcesses = load.processes();
    if (auto loaded = bothWays(run.loaded); !loaded) return loaded;
  }
  run.runningMiB = residentMiB();
  for (const auto& deck : app.deckWindows) app.core.commandRing()->push(core::api::PauseCommand{deck->deck});
  app.step();
  return {};
}

}  // namespace
}  // namespace zel::player_ui::sdl

int main(int argc, char** argv) {
  using namespace zel::player_ui::sdl;
  const int tracks = argc > 1 ? std::atoi(argv[1]) : 10000;
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  zel::test::TempDir folder;
  setenv("XDG_DATA_HOME", folder.path().c_str(), 1);
  std::filesystem::create_directories(folder.path() / "zel");
  fillLibrary(folder.path() / "zel" / "library.db", std::filesystem::canonical(folder.path()) / "music",
              tracks);
  const std::filesystem::path first = folder.file("first.wav");
  const std::filesystem::path second = folder.file("second.wav");
  zel::test::writeAudioFile(first, zel::test::tone(48000 * 120, 440, 0.5f, 48000),
                            zel::test::AudioFileType::wav);
  zel::test::writeAudioFile(second, zel::test::tone(48000 * 120, 330, 0.5f, 48000),
                            zel::test::AudioFileType::wav);

  Run run;
  const auto started = Clock::now();
  const std::vector<std::string> arguments = {first.string()};
  const int code = runProgram(
      arguments, std::cout, std::cerr, [&](ProgramParts& parts) { return measure(parts, started, second, run); },
      [](const std::string&) {});  // a failure is on the error stream
  SDL_Quit();
  if (code != 0) return code;

  std::printf("zel with %d library tracks, two decks playing, %zu windows, renderer %s\n", tracks,
              run.windows, run.renderer.c_str());
  std::printf("start-up to the first drawn frame   %8.1f ms   (goal under 1000 ms)   %6.1f MiB resident\n",
              run.startupMs, run.startupMiB);
  const auto printFrames = [](const char* what, const zel::bench::FrameFigures& f) {
    std::printf("%-34s median %6.2f ms, 95th percentile %6.2f ms, slowest %6.2f ms\n", what,
                f.medianMs, f.p95Ms, f.slowestMs);
    std::printf("%-34s share of a 60 Hz frame %5.2f %5.2f %5.2f   (goal: all under 1)\n", "",
                f.medianMs / zel::bench::kFrameMs, f.p95Ms / zel::bench::kFrameMs,
                f.slowestMs / zel::bench::kFrameMs);
  };
  const auto printPaced = [&](const char* what, const PacedFrames& f) {
    printFrames(what, f.steps);
    std::printf("%-34s refreshes without a new frame: %d of %d   (goal: none)\n", "", f.missed, f.refreshes);
  };
  const auto printRun = [&](const char* state, const FrameRun& frames) {
    std::printf("%s (load average %.1f before the frames):\n", state, frames.loadAverage);
    printPaced("  frames with the program's vsync:", frames.paced);
    printFrames("  an empty window with that vsync:", frames.emptyPaced);
    printFrames("  frames with vsync off:", frames.unpaced);
  };
  printRun("the machine as it is", run.quiet);
  const std::string loaded =
      "with " + std::to_string(run.busyProcesses) + " busy processes, one per processor";
  printRun(loaded.c_str(), run.loaded);
  std::printf("resident memory while playing       %6.1f MiB\n", run.runningMiB);
  return 0;
}

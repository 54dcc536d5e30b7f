// Frames of the library view over 100,000 tracks while the user types a search: each frame lays
// the view out, ticks it (which queries the library again, since the search changed) and draws it,
// in a 1280 x 720 window. Prints the median, the 95th percentile and the slowest frame in
// milliseconds and as a share of a 60 Hz frame (1 would use all of it), for typed searches, for
// sorts by header clicks and for frames at rest; once with a canvas that draws nothing (the view's
// own work: layout, menus, texts, the query, the draw calls), once with SDL's software
// renderer, which blends every pixel on the processor where a window would hand them to the
// graphics card, and once on it as a window draws its frames: recorded, with what stays the same
// drawn from the window's face. Last, the view's tick alone at rest, in microseconds.
//
//   build/default/bench/player_ui/sdl/views/zel_library_view_bench [tracks]

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "bench/support/frame_figures.h"
#include "bench/support/null_canvas.h"
#include "bench/support/software_window.h"
#include "core/library/database.h"
#include "core/library/library_service.h"
#include "player_ui/sdl/toolkit/draw/paint.h"
#include "player_ui/sdl/toolkit/draw/palette.h"
#include "player_ui/sdl/toolkit/render/sdl_canvas.h"
#include "player_ui/sdl/views/library_view.h"
#include "tests/support/temp_dir.h"

namespace zel::player_ui::sdl {
namespace {

constexpr int width = 1280;
constexpr int height = 720;

[[noreturn]] void fail(const std::string& message) {
  std::fprintf(stderr, "%s\n", message.c_str());
  std::exit(1);
}

void check(const std::expected<void, std::string>& done) {
  if (!done) fail(done.error());
}

// The first start asks for a music folder; nothing here answers.
class NoDialogs final : public FileDialogs {
 public:
  void openPlaylist(Callback) override {}
  void savePlaylist(std::string, Callback) override {}
  void chooseFolder(Callback) override {}
  void openMixxxMapping(Callback) override {}
  void openLayout(std::filesystem::path, Callback) override {}
  void saveLayout(std::filesystem::path, Callback) override {}
};

// Names made of syllables, a few common and most rare, so that searches find some hundreds or
// some thousands of tracks as in a real collection.
class Names {
 public:
  Names() : random_(175) {}
  std::string word() {
    static const char* const syllables[] = {"de",  "ep",  "ho",  "use", "tek", "no",  "ma",
                                            "ri",  "son", "ka",  "lu",  "vi",  "dra", "mel",
                                            "zor", "fa",  "quo", "bin", "el",  "ta"};
    std::uniform_int_distribution<int> count(2, 3);
    std::uniform_int_distribution<int> pick(0, std::size(syllables) - 1);
    std::string w;
    for (int n = count(random_); n > 0; --n) w += syllables[pick(random_)];
    w[0] = static_cast<char>(w[0] - 'a' + 'A');
    return w;
  }
  std::string phrase(int words) {
    std::string text;
    for (int i = 0; i < words; ++i) text += (i > 0 ? " " : "") + word();
    return text;
  }
  int between(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random_); }

 private:
  std::mt19937 random_;
};

void fillLibrary(const std::filesystem::path& file, int tracks) {
  auto opened = core::library::Database::open(file);
  if (!opened) fail(opened.error());
  core::library::Database& db = *opened;
  static const char* const genres[] = {"Deep House",  "House", "Techno", "Minimal",
                                       "Drum & Bass", "Disco", "Soul"};
  Names names;
  check(db.connection().exec("PRAGMA cache_size = -1000000; BEGIN"));
  for (int i = 0; i < tracks; ++i) {
    core::library::TrackTags tags;
    tags.artist = names.phrase(names.between(1, 2));
    tags.title = names.phrase(names.between(1, 4));
    tags.genre = genres[i % std::size(genres)];
    tags.year = 1970 + i % 55;
    tags.duration = 180 + i % 400;
    const std::filesystem::path path =
        "/home/dj/Music/" + std::to_string(i % 100) + "/" + std::to_string(i) + ".flac";
    check(db.upsertTrack(path, {i + 1, i + 1}, tags, core::library::Analysis::drop));
    if (i % 3 == 0) continue;
    const auto id = db.trackIdByPath(path);
    if (!id || !*id) fail("a stored track has no id");
    check(db.storeAnalysis(**id, 90 + i % 90, {}));
  }
  check(db.connection().exec("COMMIT"));
}

void print(const char* what, const bench::FrameFigures& f) {
  std::printf("%-44s %8.2f %8.2f %8.2f   %5.2f %5.2f %5.2f\n", what, f.medianMs, f.p95Ms,
              f.slowestMs, f.medianMs / bench::kFrameMs, f.p95Ms / bench::kFrameMs,
              f.slowestMs / bench::kFrameMs);
}

// The software renderer into a surface, as a window without a graphics driver draws: every pixel
// is blended by the processor, so this is an upper bound of what a frame costs.
class Window {
 public:
  enum class Drawing { nothing, directly, asAWindow };

  // One frame in milliseconds: layout, tick, clear and draw; with the software renderer (directly
  // or as a window draws) or with a canvas that draws nothing.
  double frame(LibraryView& view, Drawing drawing) {
    const auto start = std::chrono::steady_clock::now();
    const Rect area{0, 0, width, height};
    view.layout(area);
    view.tick();
    if (drawing == Drawing::asAWindow) {
      window_.windowFrame([&](Canvas& canvas) {
        drawBackground(canvas, area);
        view.draw(canvas);
      });
    } else if (drawing == Drawing::directly) {
      SdlCanvas canvas = window_.canvas();
      canvas.setTextScale(1);
      canvas.fillRect(area, palette().background);  // the window's clear
      drawBackground(canvas, area);
      view.draw(canvas);
    } else {
      view.draw(null_);
    }
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
        .count();
  }

 private:
  bench::SoftwareWindow window_{width, height, ZEL_BENCH_FONT_FILE};
  bench::NullCanvas null_;
};

struct Session {
  std::vector<double> typing;
  std::vector<double> sorting;
  std::vector<double> resting;
  std::size_t rowsSeen = 0;
};

// The tick alone at rest, in microseconds: what the view does every frame when nothing changed
// (texts, menus, buttons, the status line), too small to show among whole frames.
std::vector<double> restingTicks(LibraryView& view) {
  std::vector<double> ticks;
  for (int i = 0; i < 2000; ++i) {
    const auto start = std::chrono::steady_clock::now();
    view.tick();
    ticks.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() -
                                                              start)
                        .count());
  }
  return ticks;
}

// Words the names are made of, typed letter by letter and taken back; header clicks on every
// column; frames at rest.
Session measure(LibraryView& view, Window& window, Window::Drawing render) {
  Session session;
  const std::vector<std::string> searches = {"deep",   "tekno", "ma",  "house de",
                                             "zorbin", "elta",  "vilu"};
  for (int round = 0; round < 3; ++round) {
    for (const std::string& search : searches) {
      view.searchField.focused = true;
      for (const char c : search) {
        const KeyInput typed{std::string(1, c)};
        view.onKey(&typed);
        session.typing.push_back(window.frame(view, render));
        session.rowsSeen = std::max(session.rowsSeen, view.list.rows.size());
      }
      for (std::size_t i = 0; i < search.size(); ++i) {
        const KeyInput back{EditCommand::Backspace};
        view.onKey(&back);
        session.typing.push_back(window.frame(view, render));
      }
    }
  }
  for (int round = 0; round < 4; ++round) {
    for (const TrackColumn column : kTrackColumnDisplayOrder) {
      const Point p{trackColumnRect(view.header.rect, column).x + 5, view.header.rect.y + 5};
      view.header.press(p);
      view.header.release(p);
      session.sorting.push_back(window.frame(view, render));
    }
  }
  for (int i = 0; i < 200; ++i) session.resting.push_back(window.frame(view, render));
  return session;
}

int run(int tracks) {
  const test::TempDir dir;
  const auto file = dir.file("library.db");
  std::printf("filling a library of %d tracks...\n", tracks);
  fillLibrary(file, tracks);
  auto service = core::library::LibraryService::open(file);
  if (!service) fail(service.error());
  NoDialogs dialogs;
  Translator translator(Language::english);
  LibraryView view(**service, dialogs, translator, nullptr, nullptr,
                   [] { return SteadyTime(std::chrono::steady_clock::now().time_since_epoch()); });
  Window window;
  // The first query and the text cache.
  for (int i = 0; i < 10; ++i) window.frame(view, Window::Drawing::directly);

  std::printf("%-44s %8s %8s %8s   %s\n", "frame (layout, tick, draw), ms", "median", "p95",
              "slowest", "share of a 60 Hz frame");
  for (const Window::Drawing render :
       {Window::Drawing::nothing, Window::Drawing::directly, Window::Drawing::asAWindow}) {
    const Session session = measure(view, window, render);
    std::printf("%s\n", render == Window::Drawing::nothing
                            ? "the view's own work (a canvas that draws nothing):"
                        : render == Window::Drawing::directly
                            ? "with the software renderer (every pixel on the processor):"
                            : "on it as a window draws, over the window's face:");
    print("  typing a search (a query every frame)", bench::frameFiguresOf(session.typing));
    print("  a header click (a new sort)", bench::frameFiguresOf(session.sorting));
    print("  at rest (no query)", bench::frameFiguresOf(session.resting));
    if (render == Window::Drawing::directly)
      std::printf("%zu frames typed; searches found up to %zu rows (the view shows at most 1000)\n",
                  session.typing.size(), session.rowsSeen);
  }
  const bench::FrameFigures tick = bench::frameFiguresOf(restingTicks(view));
  std::printf("%-44s %8.2f %8.2f %8.2f   (microseconds)\n", "a tick at rest, us", tick.medianMs,
              tick.p95Ms, tick.slowestMs);
  return 0;
}

}  // namespace
}  // namespace zel::player_ui::sdl

int main(int argc, char** argv) {
  const int tracks = argc > 1 ? std::atoi(argv[1]) : 100000;
  if (tracks <= 0) {
    std::fprintf(stderr, "usage: %s [tracks]\n", argv[0]);
    return 2;
  }
  return zel::player_ui::sdl::run(tracks);
}

#pragma once

// A library view over six tagged tracks on the real library service, and the frames and inputs
// its tests give it.

#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "player_ui/sdl/views/library_view.h"
#include "tests/player_ui/sdl/views/library_fixture.h"

namespace zel::player_ui::sdl::test {

inline constexpr Rect fullArea{0, 0, 1000, 700};
// The list shows 1.75 rows here, so six tracks can be scrolled.
inline constexpr Rect shortArea{0, 0, 1000, 300};

// By artist: rows 0 to 5.
inline const std::vector<TrackFile> collection = {
    {"a.flac", "Amber Tide", "Xenon", "Ambient", 1992},
    {"b.flac", "Blue Orchard", "Rainbow Code", "Electronica", 1998},
    {"c.flac", "Cora Crane", "At Dusk", "Techno", 1997},
    {"d.flac", "Dune Pilots", "Dark Funk", "House", 1995},
    {"e.flac", "Esme Brandt", "On & On", "Soul", 1997},
    {"f.flac", "Field Patterns", "Silhouettes", "Jazz", 2015},
};

class LibraryViewTest : public LibraryFixture {
 protected:
  void SetUp() override {
    for (const TrackFile& track : collection) paths_.push_back(writeTrack(track));
    openLibrary();
    scanMusic();
    makeView();
  }

  void makeView() {
    view_ = std::make_unique<LibraryView>(
        *service_, dialogs_, translator_,
        [this](const core::api::LibraryTrack& track) { loaded_.push_back(track.id); },
        [this](const std::filesystem::path& path) { return inUse_.contains(path); },
        clock_.function());
    frame();
  }

  // One frame as the window runs it.
  void frame() { runFrame(*view_, area_); }

  void key(KeyInput input) { view_->onKey(&input); }
  void type(const std::string& text) { key(KeyInput{text}); }

  std::vector<std::string> artists() const {
    std::vector<std::string> names;
    for (const core::api::LibraryTrack& track : view_->list.rows) names.push_back(track.artist);
    return names;
  }

  std::optional<std::string> selectedArtist() const {
    const auto& list = view_->list;
    if (!list.selection || *list.selection >= list.rows.size()) return std::nullopt;
    return list.rows[*list.selection].artist;
  }

  std::optional<std::uint64_t> rowOf(std::string_view artist) const {
    for (std::uint64_t i = 0; i < view_->list.rows.size(); ++i)
      if (view_->list.rows[i].artist == artist) return i;
    return std::nullopt;
  }

  // A tap on the row, which must be in view.
  void tapRow(std::uint64_t row) {
    const auto cell = view_->list.cellRect({row, TrackColumn::Artist});
    ASSERT_TRUE(cell) << "row " << row << " is not in view";
    tap(view_->list, centreOf(*cell));
    frame();
  }

  // Holds the pointer still on the cell for 500 ms.
  void longPress(std::uint64_t row, TrackColumn column) {
    const auto cell = view_->list.cellRect({row, column});
    ASSERT_TRUE(cell) << "row " << row << " is not in view";
    view_->list.press(centreOf(*cell));
    clock_.advance(std::chrono::milliseconds(500));
    frame();
    view_->list.release(centreOf(*cell));
  }

  void clickColumn(TrackColumn column) {
    tap(view_->header, centreOf(trackColumnRect(view_->header.rect, column)));
    frame();
  }

  // Empties the tag editor and types the text into it.
  void retype(const std::string& text) {
    while (!view_->tagEditor.text.empty()) key(EditCommand::Backspace);
    if (!text.empty()) type(text);
  }

  std::vector<std::filesystem::path> paths_;
  std::vector<core::api::TrackId> loaded_;
  std::set<std::filesystem::path> inUse_;
  Rect area_ = fullArea;
  std::unique_ptr<LibraryView> view_;
};

}  // namespace zel::player_ui::sdl::test

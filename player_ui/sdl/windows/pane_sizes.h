#pragma once

namespace zel::player_ui::sdl {

// The preferred pane sizes of the automatic arrangement, in logical units; the defaults are the
// ones the application uses. Panes are shrunk to fit, never grown beyond these.
struct PaneSizes {
  float playerWidth = 380;
  float playerHeight = 544;
  float mixerWidth = 440;
  float mixerHeight = 310;
  float playlistWidth = 560;
  float bandHeight = 230;  // the beats band's height; also the vertical beat view's width
  // The least library pane that shows five rows (its title and border take 32, its bars and
  // fields 230, a row 40) and six columns that can still be read (the time column 57 wide
  // holds "9:17").
  float libraryLeastWidth = 600;
  float libraryLeastHeight = 462;
  // The least playlist pane whose buttons hold their labels in every language: the view at half
  // its 560 x 640 size, with the pane's title and border.
  float playlistLeastWidth = 282;
  float playlistLeastHeight = 352;
};

}  // namespace zel::player_ui::sdl

#pragma once

// A window's face: the part of its frames that stays the same from frame to frame (the
// background, panels, labels, buttons at rest, the library's rows), drawn once into a texture
// and copied into every frame, with only the rest drawn afresh over it. On a software
// rasteriser most of a frame's time goes into filling pixels, and most of a frame does not
// change.
//
// Which commands of a recorded frame belong to the face: those not marked moving that were drawn
// the same way in each of the last kSettleFrames frames, and that do not overlap anything drawn
// afresh before them in the frame (so that every pixel still sees its commands in their order).
// The texture is drawn again whenever that list of commands changes: a change of size, theme,
// language, text, track or of anything else drawn shows in the next frame as it would without
// the face. Pixel density and size changes start a new texture; drop() forgets it when the
// renderer lost its targets. A window whose back buffer still holds its last frame (it presents
// by copying parts of it, SubBufferPresent) gets only the cells drawn afresh in the last frame or
// in this one drawn again: the face's part of them, then the fresh commands over it. UI thread
// only.

#include <SDL.h>

#include <cstddef>
#include <cstdint>
#include <vector>

#include "player_ui/sdl/toolkit/draw/sdl_handles.h"
#include "player_ui/sdl/toolkit/logo/logo_cache.h"
#include "player_ui/sdl/toolkit/render/draw_command.h"
#include "player_ui/sdl/toolkit/render/key_counts.h"
#include "player_ui/sdl/toolkit/text/font_set.h"

namespace zel::player_ui::sdl {

// The size in pixels of what the renderer draws into now: its target texture, else its window.
SDL_Point renderTargetPixels(SDL_Renderer* renderer);

class FaceCache {
 public:
  // Frames a command must have been drawn unchanged before it joins the face.
  static constexpr int kSettleFrames = 4;
  // Frames drawn in any case after a window was shown, shown again or resized.
  static constexpr int kDrawnAfterShown = 30;
  // The side in pixels of the cells in which overlaps are found.
  static constexpr int kCellPixels = 8;

  // The renderer is the window's; it is not owned and must outlive the cache.
  explicit FaceCache(SDL_Renderer* renderer);
  FaceCache(const FaceCache&) = delete;
  FaceCache& operator=(const FaceCache&) = delete;

  // Draws the recorded frame on the renderer's window, with the window's fonts and logos (which
  // may be null) at pixel density `scale`. Without targets the renderer draws it all directly.
  // With `mayKeep`, a frame that the window shows already is not drawn again: the last frame was
  // drawn into the window itself (not into a texture of the caller's), was the same and has not
  // been lost since. With `onlyChanges`, the window's back buffer still holds the last frame
  // drawn (it was not swapped since): where the face and the size are the same, only the cells
  // that were drawn afresh in the last frame or are in this one are drawn again. Whether it was
  // drawn (and is to be presented).
  bool draw(std::vector<DrawCommand> frame, FontSet& fonts, LogoCache* logos, float scale,
            bool mayKeep, bool onlyChanges = false);
  // The pixels the last frame drawn may have changed: the whole target, or the areas drawn again.
  const std::vector<SDL_Rect>& lastAreas() const { return areas_; }
  // Whether the frames drawn in any case after the window was shown or resized are behind it.
  bool settled() const { return drawsBeforeKeeping_ == 0; }
  // What the window showed is gone (it was covered and shown again, shown, resized, restored):
  // the next kDrawnAfterShown frames are drawn, kept or not. The windowing system may show a
  // window a moment after it said so, and drop what was drawn into it meanwhile.
  void forgetShown() {
    shownValid_ = false;
    drawsBeforeKeeping_ = kDrawnAfterShown;
  }

  // The renderer lost its textures' contents (SDL_RENDER_TARGETS_RESET) or its textures
  // (SDL_RENDER_DEVICE_RESET): the next frame starts a new face.
  void drop();

  // Off, every frame is drawn directly, as on a renderer without targets.
  void setEnabled(bool on) { enabled_ = on; }

  // What the last frame did, for tests and benchmarks.
  bool lastFrameUsedFace() const { return lastUsedFace_; }
  std::size_t lastFaceCommands() const { return faceDrawn_.size(); }
  std::size_t lastFreshCommands() const { return lastFresh_; }
  std::size_t faceRenders() const { return faceRenders_; }  // times the texture was drawn
  std::size_t framesDrawn() const { return framesDrawn_; }

 private:
  void age(const std::vector<DrawCommand>& frame);
  bool showsAlready(const std::vector<DrawCommand>& frame, SDL_Point size) const;
  void split(const std::vector<DrawCommand>& frame, int widthPixels, int heightPixels);
  bool faceChanged(const std::vector<DrawCommand>& frame) const;
  bool ensureTexture(int widthPixels, int heightPixels);
  void dropTexture();
  void renderFace(const std::vector<DrawCommand>& frame, FontSet& fonts, LogoCache* logos,
                  float scale, int heightPixels);
  void drawWhole(const std::vector<DrawCommand>& frame, FontSet& fonts, LogoCache* logos,
                 float scale, int width, int height);
  void drawChanges(const std::vector<DrawCommand>& frame, FontSet& fonts, LogoCache* logos,
                   float scale, int width, int height);
  void changedAreas(int width, int height);

  SDL_Renderer* renderer_;
  bool mirrored_;  // OpenGL renderers: the texture is drawn upside down (SdlCanvas)
  TexturePtr texture_;
  int textureWidth_ = 0;   // pixels
  int textureHeight_ = 0;  // pixels
  float textureScale_ = 0;
  // Frames in a row each command (its hash and how many equal ones came before it in the
  // frame) has been drawn: last frame's and this frame's, swapped every frame.
  KeyCounts ages_;
  KeyCounts nextAges_;
  KeyCounts seen_;              // of each hash in the frame being drawn
  std::vector<int> frameAges_;  // per command of the frame being drawn
  std::vector<bool> inFace_;    // per command of the frame being drawn
  std::vector<std::uint8_t> freshCells_;
  std::vector<std::uint8_t> shownFreshCells_;  // of the last frame drawn
  std::vector<SDL_Rect> areas_;
  std::vector<std::size_t> openAreas_;  // areas_ that end in the row above
  std::vector<DrawCommand> faceDrawn_;  // what the texture holds, in order
  bool faceValid_ = false;
  bool enabled_ = true;
  std::vector<DrawCommand> shown_;  // the last frame drawn into the window
  SDL_Point shownSize_{0, 0};       // pixels the renderer drew it into
  bool shownValid_ = false;
  int drawsBeforeKeeping_ = kDrawnAfterShown;
  bool lastUsedFace_ = false;
  std::size_t lastFresh_ = 0;
  std::size_t faceRenders_ = 0;
  std::size_t framesDrawn_ = 0;
};

}  // namespace zel::player_ui::sdl

#pragma once

// The crossfader tool: which deck is on each side of the crossfader, the crossfader itself moved
// by pointer, by controller or by a timed automatic fade, the A and B buttons that hold the
// output on one side while held, and the master level meter. It talks to the engine only through
// commands written into the command ring and reads the engine's mixer status; the deck list comes
// from the application. UI thread only.
//
// Feedback: a press shows on its widget in the frame it happens and its command goes out in the
// same tick; what the engine does with it (the hold highlight, the chosen sides) is shown from the
// engine's reported state, so the screen never claims what the engine has not done.

#include <cstdint>
#include <functional>
#include <vector>

#include "core/api/command_ring.h"
#include "core/api/mixer_status.h"
#include "core/api/triple_buffer.h"
#include "player_ui/sdl/toolkit/translations/translator.h"
#include "player_ui/sdl/toolkit/widgets/clock_function.h"
#include "player_ui/sdl/toolkit/widgets/drop_down.h"
#include "player_ui/sdl/toolkit/widgets/slider.h"
#include "player_ui/sdl/toolkit/widgets/stepper.h"
#include "player_ui/sdl/toolkit/widgets/text_button.h"
#include "player_ui/sdl/views/mixer_deck.h"
#include "player_ui/sdl/views/pending_commands.h"
#include "player_ui/sdl/windows/view.h"

namespace zel::player_ui::sdl {

class MixerView : public View {
 public:
  using DecksSource = std::function<std::vector<MixerDeck>()>;

  static constexpr std::int64_t kClipHoldNs = 2'000'000'000;  // the clip lamp stays lit so long
  static constexpr std::int32_t kDefaultFadeSeconds = 5;

  // Starts where the engine stands: the slider at the engine's crossfader position. An empty
  // source means no decks.
  MixerView(core::api::CommandRing& ring,
            core::api::TripleBuffer<core::api::MixerStatus>& statusBuffer, Translator& translator,
            DecksSource decksSource, ClockFunction clock);

  void layout(const Rect& r) override;
  // Bottom first; the drop-downs last, so that an open list takes every press over it.
  void collectWidgets(std::vector<Widget*>& widgets) override;
  void tick() override;
  void draw(Canvas& canvas) override;

  // The controller's crossfader, 0 (side A) .. 1 (side B): stops a fade and goes out at once. The
  // main loop calls it before the windows tick, also while the tool is hidden.
  void setCrossfader(float value);

  // Whether the master meter's clip lamp is lit now.
  bool clipLit() const { return clock_() < clipUntil; }

  TextButton zeroButton{""};
  TextButton holdAButton{"A"};
  TextButton holdBButton{"B"};
  Slider crossfaderSlider;  // 0 at the left (side A) .. 1 at the right (side B); no fill
  TextButton fadeButton{""};
  Stepper fadeSeconds{1, 60, kDefaultFadeSeconds};  // the fade's length
  DropDown sideADropDown;                           // "(none)", then one entry per deck
  DropDown sideBDropDown;
  Rect fadeLabelRect;
  Rect meterRect;
  float textScale = 1;

  float peakLeft = 0;  // the master peaks of the last tick, linear
  float peakRight = 0;
  SteadyTime clipUntil{};

  SteadyTime fadeStart{};
  float fadeFrom = 0;  // crossfader units, -1 (A) .. 1 (B)
  float fadeTo = 0;
  bool fading = false;

  float sentCrossfader = 0;  // the crossfader position last written into the ring
  PendingCommands pending;   // side and mode commands waiting for room in the ring

 private:
  void updateDeckChoices(const std::vector<MixerDeck>& decks);
  void handleSideChoice(DropDown& dropDown, core::api::CrossfaderSide side,
                        const std::vector<MixerDeck>& decks);
  void handleButtons(const core::api::MixerStatus& status);
  void stepFade();
  void sendCommands();
  float sliderPosition() const { return crossfaderSlider.value * 2 - 1; }

  core::api::CommandRing& ring_;
  core::api::TripleBuffer<core::api::MixerStatus>& statusBuffer_;
  Translator& translator_;
  DecksSource decksSource_;
  ClockFunction clock_;
};

}  // namespace zel::player_ui::sdl

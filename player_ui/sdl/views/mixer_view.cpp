#include "player_ui/sdl/views/mixer_view.h"

// Sections: construction and layout; the tick (deck choices, sides, buttons, the fade); sending;
// drawing.

#include <algorithm>
#include <chrono>
#include <string>
#include <utility>

#include "player_ui/sdl/toolkit/draw/paint.h"
#include "player_ui/sdl/toolkit/draw/palette.h"
#include "player_ui/sdl/toolkit/text/time_texts.h"

namespace zel::player_ui::sdl {
namespace {

using core::api::CrossfaderAssignCommand;
using core::api::CrossfaderCommand;
using core::api::CrossfaderModeCommand;

// Everything is placed on a 440 x 280 grid, scaled to fit and centred horizontally.
constexpr float gridWidth = 440;
constexpr float gridHeight = 280;

struct GridRect {
  float x, y, w, h;
};
constexpr GridRect sideAGrid{12, 12, 143, 44};
constexpr GridRect zeroGrid{165, 12, 110, 44};
constexpr GridRect sideBGrid{285, 12, 143, 44};
constexpr GridRect meterGrid{70, 66, 300, 14};
constexpr GridRect holdAGrid{12, 90, 48, 44};
constexpr GridRect sliderGrid{70, 90, 300, 44};
constexpr GridRect holdBGrid{380, 90, 48, 44};
constexpr GridRect fadeGrid{110, 144, 220, 44};
constexpr GridRect fadeLabelGrid{12, 198, 276, 44};
constexpr GridRect fadeSecondsGrid{298, 198, 130, 44};

using core::api::CrossfaderMode;
using core::api::CrossfaderSide;

}  // namespace

// ---- Construction and layout ----

MixerView::MixerView(core::api::CommandRing& ring,
                     core::api::TripleBuffer<core::api::MixerStatus>& statusBuffer,
                     Translator& translator, DecksSource decksSource, ClockFunction clock)
    : ring_(ring),
      statusBuffer_(statusBuffer),
      translator_(translator),
      decksSource_(std::move(decksSource)),
      clock_(std::move(clock)) {
  crossfaderSlider.setValue((statusBuffer_.read().crossfader + 1) * 0.5f);
  // What this slider would send, not the engine's figure itself: the two can differ in the last
  // bit, and a view that starts where the engine stands must not send anything until it is moved.
  sentCrossfader = sliderPosition();
}

void MixerView::layout(const Rect& r) {
  const float s = std::max(std::min(r.h / gridHeight, r.w / gridWidth), 0.0f);
  textScale = std::clamp(s, 0.5f, 6.0f);
  const float x0 = r.x + (r.w - gridWidth * s) / 2;
  const float y0 = r.y;
  const auto place = [&](const GridRect& g) {
    return Rect{x0 + g.x * s, y0 + g.y * s, g.w * s, g.h * s};
  };
  sideADropDown.setRects(place(sideAGrid), r);
  zeroButton.rect = place(zeroGrid);
  sideBDropDown.setRects(place(sideBGrid), r);
  meterRect = place(meterGrid);
  holdAButton.rect = place(holdAGrid);
  crossfaderSlider.rect = place(sliderGrid);
  holdBButton.rect = place(holdBGrid);
  fadeButton.rect = place(fadeGrid);
  fadeLabelRect = place(fadeLabelGrid);
  fadeSeconds.rect = place(fadeSecondsGrid);
}

void MixerView::collectWidgets(std::vector<Widget*>& widgets) {
  widgets.insert(widgets.end(), {&zeroButton, &holdAButton, &holdBButton, &crossfaderSlider,
                                 &fadeButton, &fadeSeconds, &sideADropDown, &sideBDropDown});
}

// ---- The tick ----

void MixerView::tick() {
  const core::api::MixerStatus status = statusBuffer_.read();
  const std::vector<MixerDeck> decks = decksSource_ ? decksSource_() : std::vector<MixerDeck>{};
  peakLeft = status.masterPeakLeft;
  peakRight = status.masterPeakRight;
  if (std::max(peakLeft, peakRight) >= 1.0f)
    clipUntil = clock_() + std::chrono::nanoseconds(kClipHoldNs);
  updateDeckChoices(decks);
  handleSideChoice(sideADropDown, CrossfaderSide::a, decks);
  handleSideChoice(sideBDropDown, CrossfaderSide::b, decks);
  handleButtons(status);
  stepFade();
  sendCommands();
}

void MixerView::updateDeckChoices(const std::vector<MixerDeck>& decks) {
  zeroButton.setLabel(translator_.tr("mixer.zero"));
  fadeButton.setLabel(translator_.tr("mixer.fade_now"));
  std::vector<std::string> items;
  items.reserve(decks.size() + 1);
  items.push_back(translator_.tr("mixer.none"));
  for (const MixerDeck& deck : decks)
    items.push_back(
        translator_.tr("mixer.player", {textArg("number", deckNumberLabel(deck.number))}));
  sideADropDown.setItems(items);
  sideBDropDown.setItems(std::move(items));
  // The boxes show the engine's assignment as the deck views last saw it, never a choice the
  // engine has not taken yet; with several decks on one side, the first one.
  const auto firstOn = [&decks](CrossfaderSide side) -> std::uint64_t {
    for (std::size_t i = 0; i < decks.size(); ++i)
      if (decks[i].side == side) return i + 1;
    return 0;
  };
  sideADropDown.selected = firstOn(CrossfaderSide::a);
  sideBDropDown.selected = firstOn(CrossfaderSide::b);
}

void MixerView::handleSideChoice(DropDown& dropDown, CrossfaderSide side,
                                 const std::vector<MixerDeck>& decks) {
  const std::optional<std::uint64_t> chosen = dropDown.takeChosen();
  if (!chosen) return;
  // One deck per side: every deck on it now leaves it first, so choosing "(none)" only clears it.
  for (const MixerDeck& deck : decks)
    if (deck.side == side) pending.push(CrossfaderAssignCommand{deck.id, CrossfaderSide::none});
  if (*chosen >= 1 && *chosen <= decks.size())
    pending.push(CrossfaderAssignCommand{decks[*chosen - 1].id, side});
}

void MixerView::handleButtons(const core::api::MixerStatus& status) {
  if (std::exchange(zeroButton.clicked, false)) {
    fading = false;
    crossfaderSlider.setValue(0.5f);
  }
  // Held only while the button is: the release ends the hold wherever the pointer is let go.
  for (auto [button, mode] :
       {std::pair{&holdAButton, CrossfaderMode::holdA},
        std::pair{&holdBButton, CrossfaderMode::holdB}}) {
    button->takeHeld([&, mode = mode] { pending.push(CrossfaderModeCommand{mode}); },
                     [&] { pending.push(CrossfaderModeCommand{CrossfaderMode::follow}); });
  }
  holdAButton.highlighted = status.crossfaderMode == CrossfaderMode::holdA;
  holdBButton.highlighted = status.crossfaderMode == CrossfaderMode::holdB;
  if (std::exchange(fadeButton.clicked, false)) {
    fadeStart = clock_();
    fadeFrom = sliderPosition();
    // Away from the side the fader leans to; from the centre towards B.
    fadeTo = fadeFrom <= 0 ? 1.0f : -1.0f;
    fading = true;
  }
  // Touching the crossfader takes it out of the fade's hands.
  if (std::exchange(crossfaderSlider.changed, false)) fading = false;
  // The stepper's value is read by the fade itself, every tick.
  fadeSeconds.changed = false;
}

void MixerView::stepFade() {
  if (!fading) return;
  const double elapsedSeconds = std::chrono::duration<double>(clock_() - fadeStart).count();
  // The stepper's current length: changing it during a fade changes the pace at once.
  const double g = std::clamp(elapsedSeconds / std::max(fadeSeconds.value, 1), 0.0, 1.0);
  const auto position = static_cast<float>((fadeTo - fadeFrom) * g + fadeFrom);
  crossfaderSlider.setValue((position + 1) * 0.5f);
  if (g >= 1) fading = false;
}

void MixerView::setCrossfader(float value) {
  fading = false;
  crossfaderSlider.setValue(value);
  sendCommands();
}

// ---- Sending ----

void MixerView::sendCommands() {
  // Sides and modes first, in order; a full ring keeps the rest for the next call.
  pending.sendInto(ring_);
  // The position is never queued: while the ring is full it is simply not sent, and the next
  // call sends whatever the slider says then.
  const float x = sliderPosition();
  if (x == sentCrossfader) return;
  if (ring_.push(CrossfaderCommand{x})) sentCrossfader = x;
}

// ---- Drawing ----

void MixerView::draw(Canvas& canvas) {
  canvas.setTextScale(textScale);
  drawLevelMeter(canvas, meterRect, peakLeft, peakRight, false, clipLit());
  zeroButton.draw(canvas);
  holdAButton.draw(canvas);
  holdBButton.draw(canvas);
  crossfaderSlider.draw(canvas);
  fadeButton.draw(canvas);
  const Rect& f = fadeLabelRect;
  canvas.drawTextFitted({f.x, f.y + (f.h - canvas.lineHeight()) / 2},
                        translator_.tr("mixer.fade_time"), palette().labelText, f.w);
  fadeSeconds.draw(canvas);
  // Last, so that an open list lies over everything else.
  sideADropDown.draw(canvas);
  sideBDropDown.draw(canvas);
}

}  // namespace zel::player_ui::sdl

// Sections: construction and layout; the tick; keys and controllers; pitch; seeks, jog and
// scratch; lights and texts; drawing.

#include "player_ui/sdl/views/deck_view.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "player_ui/sdl/toolkit/draw/paint.h"
#include "player_ui/sdl/toolkit/draw/palette.h"
#include "player_ui/sdl/toolkit/text/shrink_to_fit.h"
#include "player_ui/sdl/toolkit/text/time_texts.h"
#include "player_ui/sdl/toolkit/text/wrap_text.h"
#include "player_ui/sdl/views/pitch_scale.h"

namespace zel::player_ui::sdl {

using core::api::ControllerAction;
using core::api::ControllerEvent;
using core::api::DeckLights;
using core::api::EngineCommand;

namespace {

constexpr std::int64_t noticeMs = 3000;
constexpr std::int64_t clipHoldMs = 2000;
constexpr auto jogNudgeLength = std::chrono::milliseconds(100);

constexpr double shortSeekSeconds = 0.06;
constexpr double longSeekSeconds = 10;
constexpr float smallPitchStep = 0.02f;
constexpr float largePitchStep = 0.1f;
constexpr double cueNearSeconds = 0.02;  // the deck stands on its cue point
constexpr double turnSeconds = 1.8;      // one full turn of a jog wheel moves this much track
constexpr double scratchSmoothingSeconds = 0.03;

constexpr float panelRadius = 6;
// A state label too wide for its field shrinks in the fonts' steps of text scale, never below the
// smallest share of the view's scale.
constexpr float stateScaleStep = 0.05f;
constexpr float smallestStateScale = 0.5f;
// A load error's words shrink the same way to fit the info panel, down to this share.
constexpr float smallestInfoScale = 0.6f;

// Everything is placed on a 380 x 514 grid scaled to the view.
constexpr float gridWidth = 380;
constexpr float gridHeight = 514;
// Just below 126, so the load button's right edge stays inside its grid column.
const float loadButtonWidth = std::nextafter(126.0f, 0.0f);

struct GridRect {
  float x, y, w, h;
};

Rect place(const Rect& r, const GridRect& g) {
  const float sx = r.w / gridWidth;
  const float sy = r.h / gridHeight;
  return Rect{r.x + g.x * sx, r.y + g.y * sy, g.w * sx, g.h * sy};
}

double secondsBetween(SteadyTime from, SteadyTime to) {
  return std::chrono::duration<double>(to - from).count();
}

// The seconds of a waiting seek or preview seek.
double seekSeconds(const EngineCommand& command) {
  if (const auto* seek = std::get_if<core::api::SeekCommand>(&command)) return seek->seconds;
  return std::get<core::api::PreviewSeekCommand>(command).seconds;
}

// A text centred across the rectangle (never starting left of it) and down it, fitted to its width.
void drawTextMiddle(Canvas& canvas, const Rect& r, std::string_view text, Color color) {
  const float x = r.x + std::max((r.w - canvas.textWidth(text)) / 2, 0.0f);
  const float y = r.y + (r.h - canvas.lineHeight()) / 2;
  canvas.drawTextFitted({x, y}, text, color, r.w);
}

}  // namespace

// ---- construction and layout --------------------------------------------------------------------

DeckView::DeckView(core::api::DeckId deck, core::api::CommandRing& ring,
                   core::api::TripleBuffer<core::api::DeckStatus>& statusBuffer,
                   const Translator& translator, ClockFunction clock)
    : deck_(deck),
      ring_(ring),
      statusBuffer_(statusBuffer),
      translator_(translator),
      clock_(std::move(clock)),
      notice_(clock_, noticeMs),
      clipHold_(clock_, clipHoldMs),
      volumeFader_(clock_),
      headphoneFader_(clock_),
      pitchFader_(clock_) {
  status = statusBuffer_.read();
  lastCueRevision_ = status.cueRevision;
  lastSourceSerial_ = status.sourceSerial;
  loadButton_.setEnabled(false);
  cueButton_.face = fixedColors.cueFace;
  cueButton_.textColor = fixedColors.cueText;
  headphoneButton_.hasLamp = true;
  playButton_.playing = status.playing;
  volumeFader_.setValue(status.volume);
  headphoneFader_.setValue(status.cueLevel);
  pitchFader_.setValue(faderForPitch(status.pitch));
  sentVolume_ = status.volume;
  sentCueLevel_ = status.cueLevel;
  sentPitch_ = status.pitch;
  shownPitch_ = status.pitch;
}

void DeckView::layout(const Rect& r) {
  loadButton_.rect = place(r, {8, 8, loadButtonWidth, 44});
  bendDownButton_.rect = place(r, {204, 8, 48, 44});
  bendUpButton_.rect = place(r, {260, 8, 48, 44});
  keylockButton_.rect = place(r, {316, 8, 56, 44});
  displayRect_ = place(r, {8, 60, 300, 118});
  timeButton_.rect = place(r, {14, 66, 88, 26});
  pitchTextRect_ = place(r, {110, 66, 190, 26});
  timeRect_ = place(r, {8, 92, 300, 60});
  bpmRect_ = place(r, {8, 152, 300, 22});
  waveform_.rect = place(r, {8, 186, 300, 60});
  stateRect_ = place(r, {8, 254, 84, 70});
  cueButton_.rect = place(r, {100, 254, 100, 70});
  playButton_.rect = place(r, {208, 254, 100, 70});
  pitchFader_.rect = place(r, {316, 60, 56, 264});
  volumeFader_.rect = place(r, {8, 332, 56, 154});
  headphoneButton_.rect = place(r, {72, 332, 56, 30});
  headphoneFader_.rect = place(r, {72, 366, 56, 120});
  infoRect_ = place(r, {136, 332, 236, 62});
  messageRect_ = place(r, {8, 60, 300, 186});
  message_.rect = messageShown() ? messageRect_ : Rect{};
  cueLoadBox.rect = place(r, {136, 402, 236, 28});
  volumeLabelRect_ = place(r, {8, 486, 56, 20});
  headphoneLabelRect_ = place(r, {72, 486, 56, 20});
  textScale_ = std::clamp(std::min(r.w / gridWidth, r.h / gridHeight), 0.5f, 6.0f);
  message_.textScale = textScale_;
}

void DeckView::collectWidgets(std::vector<Widget*>& widgets) {
  widgets.insert(widgets.end(), {&loadButton_, &bendDownButton_, &bendUpButton_, &keylockButton_,
                                 &timeButton_, &waveform_, &cueButton_, &playButton_, &pitchFader_,
                                 &volumeFader_, &headphoneButton_, &headphoneFader_, &cueLoadBox,
                                 &message_});
}

// ---- the tick -----------------------------------------------------------------------------------

void DeckView::tick() {
  status = statusBuffer_.read();
  if (std::max(status.peakLeft, status.peakRight) >= 1.0f) clipHold_.show("clip");
  volumeFader_.meterLeft = status.peakLeft;
  volumeFader_.meterRight = status.peakRight;
  volumeFader_.clip = clipHold_.active();
  volumeFader_.hasMeter = true;
  readCueRevision();
  playButton_.playing = status.playing;
  endJogNudge();
  if (scratching_) scratchStep();
  translateTooltips();
  showOrCloseMessage();
  takeWidgetInput();
  flush();
  if (pending_.empty() && pendingSeek_ && ring_.push(*pendingSeek_)) pendingSeek_.reset();
  sendLevels();
}

// The engine counts every cue point the CUE button sets; the count is the deck's and survives a
// load, which moves the cue point without counting. A status carries the cue point of the source
// it names, so a raised count under the source the last tick saw is that source's new cue point,
// however close a load came after the press. The engine adopts a newly loaded source at the start
// of a callback, before it applies that callback's commands, and a press that reaches the new
// source finds it standing on its cue point, where a press plays and sets nothing. So a raised
// count that comes with a new source was counted for the source before it, whose cue point this
// status no longer shows: that change is left unstored rather than stored with the new source's.
void DeckView::readCueRevision() {
  const bool sameSource = status.sourceSerial == lastSourceSerial_;
  lastSourceSerial_ = status.sourceSerial;
  if (status.cueRevision == lastCueRevision_) return;
  lastCueRevision_ = status.cueRevision;
  if (sameSource && cueChangedAction) cueChangedAction(status.sourceSerial, status.cue);
}

void DeckView::endJogNudge() {
  if (jogNudge_ == 0) return;
  if (clock_() < jogNudgeUntil_ && status.playing) return;
  queueNudge(0);
  jogNudge_ = 0;
}

// A scratch command goes out every tick while the wheel is touched, easing toward standing still
// when the wheel does not move.
void DeckView::scratchStep() {
  if (!status.inMemory) {
    scratching_ = false;
    queue(core::api::ScratchCommand{deck_, 0, false});
    return;
  }
  const SteadyTime now = clock_();
  const double dt = secondsBetween(scratchTime_, now);
  if (dt <= 0) return;
  const double target = scratchTurns_ * turnSeconds / dt;
  scratchVelocity_ += (target - scratchVelocity_) * std::min(dt / scratchSmoothingSeconds, 1.0);
  scratchTurns_ = 0;
  scratchTime_ = now;
  queue(core::api::ScratchCommand{deck_, static_cast<float>(scratchVelocity_), true});
}

// Looked at every tick, so a change of language shows at once; translated only when it changed.
void DeckView::translateTooltips() {
  if (tooltipLanguage_ == translator_.language()) return;
  tooltipLanguage_ = translator_.language();
  const std::pair<Widget*, std::string_view> tips[] = {
      {&loadButton_, "player.tip.load"},
      {&bendDownButton_, "player.tip.bend_down"},
      {&bendUpButton_, "player.tip.bend_up"},
      {&keylockButton_, "player.tip.keylock"},
      {&timeButton_, "player.tip.time"},
      {&waveform_, "player.tip.waveform"},
      {&cueButton_, "player.tip.cue"},
      {&playButton_, "player.tip.play"},
      {&pitchFader_, "player.tip.pitch"},
      {&volumeFader_, "player.tip.volume"},
      {&headphoneButton_, "player.tip.headphone_cue"},
      {&headphoneFader_, "player.tip.headphone_level"},
      {&cueLoadBox, "player.tip.cue_load"},
  };
  for (const auto& [widget, key] : tips) widget->tooltip = translator_.tr(key);
}

// The title and the hint follow the language, as the tooltips do.
void DeckView::showOrCloseMessage() {
  if (std::exchange(message_.clicked, false)) {
    messageKey_ = {};
    message_.rect = {};
  }
  if (!messageShown()) return;
  message_.title = translator_.tr(messageKey_);
  message_.hint = translator_.tr("player.notice.tap_to_close");
}

void DeckView::takeWidgetInput() {
  // A playing deck takes no track: the button shows it; the application refuses the key's and a
  // controller's requests with a notice.
  loadButton_.setEnabled(!status.playing);
  if (std::exchange(loadButton_.clicked, false)) loadRequest_ = true;

  if (playButton_.takeClicked() || playRequest_) {
    if (status.playing) {
      queue(core::api::PauseCommand{deck_});
    } else {
      queue(core::api::PlayCommand{deck_});
    }
  }
  playRequest_ = false;

  cueButton_.takeHeld([&] { queueCue(true); }, [&] { queueCue(false); });
  bendDownButton_.takeHeld([&] { queueNudge(-1); }, [&] { queueNudge(0); });
  bendUpButton_.takeHeld([&] { queueNudge(1); }, [&] { queueNudge(0); });
  if (std::exchange(keylockButton_.clicked, false))
    queue(core::api::KeylockCommand{deck_, !status.keylock});
  if (std::exchange(headphoneButton_.clicked, false))
    queue(core::api::HeadphoneCueCommand{deck_, !status.headphoneCue});
  if (std::exchange(timeButton_.clicked, false)) showRemaining = !showRemaining;
  if (std::exchange(pitchFader_.doublePressed, false)) pitchFader_.setValue(0.5f);
  cueLoadBox.changed = false;  // the box is read where a load uses it

  followWaveform();

  keylockButton_.highlighted = status.keylock;
  headphoneButton_.lampOn = status.headphoneCue;
  timeButton_.highlighted = showRemaining;
}

// A tap on the waveform shows its place in the frame of the tap: the line stays where the
// pointer put it for that frame instead of going back to where the engine last reported the deck.
void DeckView::followWaveform() {
  const bool known = status.duration > 0;
  const std::optional<float> fraction = std::exchange(waveform_.seekRequest, std::nullopt);
  if (!waveform_.dragging && !(fraction && known))
    waveform_.setPosition(known ? static_cast<float>(status.position / status.duration) : 0.0f);
  waveform_.cue = status.loaded && known ? std::optional(static_cast<float>(status.cue / status.duration))
                                         : std::nullopt;
  waveform_.setLoadProgress(status.loadProgress);
  if (fraction && known) requestSeek(*fraction * status.duration);
}

void DeckView::flush() {
  pending_.sendInto(ring_);
}

// Written straight into the ring behind the queue; a level the ring cannot take now is tried
// again next tick, so the newest value always goes out.
void DeckView::sendLevels() {
  if (volumeFader_.value != sentVolume_ &&
      ring_.push(core::api::VolumeCommand{deck_, volumeFader_.value}))
    sentVolume_ = volumeFader_.value;
  if (headphoneFader_.value != sentCueLevel_ &&
      ring_.push(core::api::CueLevelCommand{deck_, headphoneFader_.value}))
    sentCueLevel_ = headphoneFader_.value;
  const float p = faderPitch();
  shownPitch_ = p;
  if (p != sentPitch_ && ring_.push(core::api::PitchCommand{deck_, p})) sentPitch_ = p;
}

// The pitch set by keyboard or controller while the fader still stands where that put it; the
// fader's own pitch once it was moved.
float DeckView::faderPitch() {
  if (setPitchValue_ && pitchFader_.value == faderForPitch(*setPitchValue_)) return *setPitchValue_;
  setPitchValue_.reset();
  return pitchFromFader(pitchFader_.value);
}

void DeckView::queue(const EngineCommand& command) { pending_.push(command); }

void DeckView::queueCue(bool pressed) { queue(core::api::CueCommand{deck_, pressed}); }

void DeckView::queueNudge(int direction) {
  queue(core::api::NudgeCommand{deck_, static_cast<std::int8_t>(direction)});
}

// ---- keys and controllers -----------------------------------------------------------------------

void DeckView::onKey(const KeyInput* key) {
  const auto* shortcut = key != nullptr ? std::get_if<DeckShortcut>(key) : nullptr;
  if (shortcut == nullptr) return;
  switch (shortcut->action) {
    case DeckAction::PlayPause:
      playRequest_ = true;
      return;
    case DeckAction::Cue:
      cueHeld_ = shortcut->pressed;
      queueCue(shortcut->pressed);
      return;
    case DeckAction::Load:
      loadRequest_ = true;
      return;
    case DeckAction::SeekBack:
      seekStep(-shortSeekSeconds);
      return;
    case DeckAction::SeekForward:
      seekStep(shortSeekSeconds);
      return;
    case DeckAction::SeekBackLong:
      seekStep(-longSeekSeconds);
      return;
    case DeckAction::SeekForwardLong:
      seekStep(longSeekSeconds);
      return;
    case DeckAction::PitchUp:
      bendPitch(smallPitchStep);
      return;
    case DeckAction::PitchDown:
      bendPitch(-smallPitchStep);
      return;
    case DeckAction::PitchUpLarge:
      bendPitch(largePitchStep);
      return;
    case DeckAction::PitchDownLarge:
      bendPitch(-largePitchStep);
      return;
  }
}

void DeckView::applyControllerAction(const ControllerEvent& event) {
  switch (event.action) {
    case ControllerAction::deckPlay:
      if (event.pressed) playRequest_ = true;  // a release leaves a waiting request alone
      return;
    case ControllerAction::deckCue:
      cueHeld_ = event.pressed;
      queueCue(event.pressed);
      return;
    case ControllerAction::deckLoad:
      if (event.pressed) loadRequest_ = true;
      return;
    case ControllerAction::deckKeylock:
      if (event.pressed) queue(core::api::KeylockCommand{deck_, !status.keylock});
      return;
    case ControllerAction::deckHeadphones:
      if (event.pressed) queue(core::api::HeadphoneCueCommand{deck_, !status.headphoneCue});
      return;
    case ControllerAction::deckBendDown:
      queueNudge(event.pressed ? -1 : 0);
      return;
    case ControllerAction::deckBendUp:
      queueNudge(event.pressed ? 1 : 0);
      return;
    case ControllerAction::deckPitch: {
      // A controller's top end is +10 %, the on-screen fader's top -10 %.
      const float v = std::isnan(event.value) ? 0.5f : std::clamp(event.value, 0.0f, 1.0f);
      setPitch((v - 0.5f) * 2 * maxPitchPercent);
      return;
    }
    case ControllerAction::deckVolume:
      volumeFader_.setValue(event.value);
      return;
    case ControllerAction::deckHeadphoneLevel:
      headphoneFader_.setValue(event.value);
      return;
    case ControllerAction::deckSeek:
      seekSteps(event.delta);
      return;
    case ControllerAction::deckJog:
      jog(event.delta);
      return;
    case ControllerAction::deckScratchTouch:
      scratchTouch(event.pressed);
      return;
    case ControllerAction::deckScratch:
      if (scratching_) {
        scratchTurns_ += event.turns;
        return;
      }
      jog(event.delta);
      return;
    case ControllerAction::shift:
    case ControllerAction::mixerCrossfader:
    case ControllerAction::libraryMove:
      return;
  }
}

// ---- pitch --------------------------------------------------------------------------------------

void DeckView::setPitch(float percent) {
  const float q = snapPitch(percent);
  setPitchValue_ = q;
  pitchFader_.setValue(faderForPitch(q));
}

void DeckView::bendPitch(float step) {
  const float base = setPitchValue_ ? *setPitchValue_ : pitchFromFader(pitchFader_.value);
  setPitch(base + step);
}

// ---- seeks, jog and scratch ---------------------------------------------------------------------

// A paused deck always previews the new place, held, so the DJ hears where the seek went.
void DeckView::requestSeek(double seconds) {
  if (status.playing) {
    pendingSeek_ = core::api::SeekCommand{deck_, seconds};
    return;
  }
  pendingSeek_ = core::api::PreviewSeekCommand{deck_, seconds, true};
}

// Steps within one frame add up: each starts where the waiting seek goes.
void DeckView::seekStep(double seconds) {
  if (!status.loaded || !(status.duration > 0)) return;
  const double base = pendingSeek_ ? seekSeconds(*pendingSeek_) : status.position;
  requestSeek(std::clamp(base + seconds, 0.0, status.duration));
}

void DeckView::seekSteps(std::int32_t delta) {
  const double step = delta > 0 ? shortSeekSeconds : -shortSeekSeconds;
  const std::int64_t count = std::abs(static_cast<std::int64_t>(delta));
  for (std::int64_t i = 0; i < count; ++i) seekStep(step);
}

// Turning the wheel of a playing deck bends its tempo until 100 ms after the last movement.
void DeckView::jogNudge(std::int32_t delta) {
  const std::int8_t direction = delta > 0 ? 1 : -1;
  if (direction != jogNudge_) {
    queueNudge(direction);
    jogNudge_ = direction;
  }
  jogNudgeUntil_ = clock_() + jogNudgeLength;
}

void DeckView::jog(std::int32_t delta) {
  if (status.playing && delta != 0) {
    jogNudge(delta);
    return;
  }
  seekSteps(delta);
}

// A track that streams from disk cannot be scratched: its wheel stays a jog wheel.
void DeckView::scratchTouch(bool pressed) {
  if (pressed) {
    if (!status.inMemory || scratching_) return;
    scratching_ = true;
    scratchTurns_ = 0;
    scratchVelocity_ = 0;
    scratchTime_ = clock_();
    queue(core::api::ScratchCommand{deck_, 0, true});
    return;
  }
  if (!scratching_) return;
  scratching_ = false;
  queue(core::api::ScratchCommand{deck_, 0, false});
}

// ---- lights and texts ---------------------------------------------------------------------------

bool DeckView::nearCue() const { return std::abs(status.position - status.cue) <= cueNearSeconds; }

DeckLights DeckView::ledStates(bool blinkOn) const {
  DeckLights lights;
  lights.playing = status.playing ? 1 : 0;
  lights.headphones = status.headphoneCue ? 1 : 0;
  bool cue = false;
  if (status.loaded && status.playing) cue = cueButton_.pressed || cueHeld_;
  // A paused deck away from its cue point blinks its cue light.
  if (status.loaded && !status.playing) cue = nearCue() || blinkOn;
  lights.cue = cue ? 1 : 0;
  return lights;
}

std::string DeckView::stateText() const {
  if (notice_.active()) return translator_.tr(notice_.key);
  if (!status.loaded) return "";
  if (status.playing) return translator_.tr("player.state.playing");
  if (!nearCue()) return translator_.tr("player.state.paused");
  return translator_.tr(status.position < cueNearSeconds ? "player.state.loaded" : "player.state.cued");
}

void DeckView::setPeaks(std::vector<std::uint8_t> peaks) { waveform_.setPeaks(std::move(peaks)); }

void DeckView::setTrackInfo(std::string artist, std::string title) {
  infoLine1_ = std::move(artist);
  infoLine2_ = std::move(title);
  infoIsMessage_ = false;
}

void DeckView::setInfoMessage(std::string message, std::string file) {
  const std::size_t at = file.empty() ? std::string::npos : message.rfind(file);
  if (at == std::string::npos) {
    infoLine1_ = std::move(message);
    infoLine2_.clear();
  } else {
    message.erase(at, file.size());
    const auto first = message.find_first_not_of(' ');
    const auto last = message.find_last_not_of(' ');
    infoLine1_ = first == std::string::npos ? std::string() : message.substr(first, last - first + 1);
    infoLine2_ = std::move(file);
  }
  infoIsMessage_ = true;
}

void DeckView::showNotice(std::string_view key) { notice_.show(key); }

void DeckView::showMessage(std::string_view titleKey, std::string text) {
  messageKey_ = titleKey;
  message_.text = std::move(text);
  message_.title = translator_.tr(messageKey_);
  message_.hint = translator_.tr("player.notice.tap_to_close");
  message_.rect = messageRect_;
}

// ---- drawing ------------------------------------------------------------------------------------

void DeckView::draw(Canvas& canvas) {
  canvas.setTextScale(textScale_);
  drawDisplay(canvas);
  waveform_.draw(canvas);
  drawState(canvas);
  for (Widget* w : std::initializer_list<Widget*>{&cueButton_, &playButton_, &loadButton_,
                                                  &bendDownButton_, &bendUpButton_, &keylockButton_,
                                                  &pitchFader_, &volumeFader_, &headphoneButton_,
                                                  &headphoneFader_})
    w->draw(canvas);
  drawTextMiddle(canvas, volumeLabelRect_, "Vol", palette().labelText);
  drawTextMiddle(canvas, headphoneLabelRect_, "Head", palette().labelText);
  drawInfo(canvas);
  cueLoadBox.draw(canvas);
  message_.draw(canvas);
}

// The state label is read at a glance and never cut: a text wider than the field is broken into
// lines, and made smaller when one word alone is still too wide.
void DeckView::drawState(Canvas& canvas) {
  const std::string text = stateText();
  const std::vector<std::string> lines = wrapText(canvas, text, stateRect_.w);
  shrinkToFit(canvas, lines, stateRect_.w, smallestStateScale);
  const float line = canvas.lineHeight();
  const Color color = status.playing ? fixedColors.playingState : fixedColors.stoppedState;
  float y = stateRect_.y + (stateRect_.h - line * static_cast<float>(lines.size())) / 2;
  for (const std::string& part : lines) {
    canvas.drawTextFitted({stateRect_.x, y}, part, color, stateRect_.w);
    y += line;
  }
  canvas.setTextScale(textScale_);
}

void DeckView::drawDisplay(Canvas& canvas) {
  drawPanel(canvas, displayRect_, fixedColors.displayBackground, panelRadius);
  timeButton_.draw(canvas);

  const std::string pitch = "Pitch: " + formatPitch(shownPitch_) + " %";
  const float pitchX = pitchTextRect_.x + std::max(pitchTextRect_.w - canvas.textWidth(pitch), 0.0f);
  const float pitchY = pitchTextRect_.y + (pitchTextRect_.h - canvas.lineHeight()) / 2;
  canvas.drawTextFitted({pitchX, pitchY}, pitch, fixedColors.displayText, pitchTextRect_.w);

  drawTime(canvas);

  if (bpm) {
    // The tempo shown follows the pitch.
    const std::string tempo = formatTwoDecimals((shownPitch_ / 100.0 + 1) * *bpm) + " BPM";
    drawTextMiddle(canvas, bpmRect_, tempo, fixedColors.displayText);
  }
}

// The clock in the large font, as large as the widest clock fits the time area.
void DeckView::drawTime(Canvas& canvas) {
  // A playing deck's clock changes in every frame.
  const MovingPart moving(canvas);
  const double t = showRemaining ? std::max(status.duration - status.position, 0.0) : status.position;
  const std::string text = formatDeckTime(t, showRemaining);
  const float widest = canvas.largeTextWidth("-88:88:88:88");
  const float line = canvas.largeLineHeight();
  if (widest > 0 && line > 0)
    canvas.setTextScale(std::min(0.92f * timeRect_.h / line, 0.92f * timeRect_.w / widest) * textScale_);
  const float x = timeRect_.x + std::max((timeRect_.w - canvas.largeTextWidth(text)) / 2, 0.0f);
  const float y = timeRect_.y + std::max((timeRect_.h - canvas.largeLineHeight()) / 2, 0.0f);
  canvas.drawLargeText({x, y}, text, fixedColors.displayText);
  canvas.setTextScale(textScale_);
}

void DeckView::drawInfo(Canvas& canvas) {
  drawPanel(canvas, infoRect_, fixedColors.displayBackground, panelRadius);
  if (infoIsMessage_) {
    drawInfoMessage(canvas);
    return;
  }
  const float room = std::max(infoRect_.w - 12, 0.0f);
  const Color text = fixedColors.displayText;
  canvas.drawTextFitted({infoRect_.x + 6, infoRect_.y + 4}, infoLine1_, text, room);
  canvas.drawTextFitted({infoRect_.x + 6, infoRect_.y + 4 + canvas.lineHeight()}, infoLine2_, text,
                        room);
}

// The message's words on as many lines as they need, then the file's name, cut where it is too
// long. Where the lines do not fit the panel the text is drawn smaller, in the fonts' steps, down
// to the smallest size; what still has no line there joins the last line.
void DeckView::drawInfoMessage(Canvas& canvas) {
  const float room = std::max(infoRect_.w - 12, 0.0f);
  const float height = std::max(infoRect_.h - 8, 0.0f);
  const float smallest = textScale_ * smallestInfoScale;
  std::vector<std::string> lines;
  std::size_t fitting = 1;
  for (float scale = textScale_;; scale -= stateScaleStep) {
    canvas.setTextScale(std::max(scale, smallest));
    lines = wrapText(canvas, infoLine1_, room);
    if (!infoLine2_.empty()) lines.push_back(infoLine2_);
    const float line = canvas.lineHeight();
    fitting = line > 0 ? std::max<std::size_t>(static_cast<std::size_t>(height / line), 1) : 1;
    const bool wordsFit =
        widestLine(canvas, std::vector(lines.begin(), lines.end() - (infoLine2_.empty() ? 0 : 1))) <=
        room;
    if ((lines.size() <= fitting && wordsFit) || scale <= smallest) break;
  }
  while (lines.size() > fitting) {
    lines[lines.size() - 2] += " " + lines.back();
    lines.pop_back();
  }
  float y = infoRect_.y + 4;
  for (const std::string& line : lines) {
    canvas.drawTextFitted({infoRect_.x + 6, y}, line, fixedColors.displayText, room);
    y += canvas.lineHeight();
  }
  canvas.setTextScale(textScale_);
}

}  // namespace zel::player_ui::sdl

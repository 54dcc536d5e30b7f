#pragma once

// The screen of one deck: load, nudge and keylock buttons, the display with pitch, time and
// tempo, the overview waveform, the state label, cue and play, the pitch, volume and headphone
// faders, two lines of track information and the Cue-Load box. Every action, from the pointer,
// the keyboard or a controller, ends as an engine command written into the command ring; every
// frame the view reads the deck's status and shows it, and works out the deck's controller
// lights from it. UI thread only.
//
// Commands go through a queue in the order they were made and move into the ring while it has
// room, so a full ring delays them and never drops one. The three levels (volume, headphone level,
// pitch) are written after the queue and count as sent only once the ring took them.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/api/command_ring.h"
#include "core/api/controller_event.h"
#include "core/api/deck_id.h"
#include "core/api/deck_lights.h"
#include "core/api/deck_status.h"
#include "core/api/engine_command.h"
#include "core/api/triple_buffer.h"
#include "player_ui/sdl/input/key_input.h"
#include "player_ui/sdl/toolkit/translations/translator.h"
#include "player_ui/sdl/toolkit/widgets/check_box.h"
#include "player_ui/sdl/toolkit/widgets/clock_function.h"
#include "player_ui/sdl/toolkit/widgets/fader.h"
#include "player_ui/sdl/toolkit/widgets/notice_panel.h"
#include "player_ui/sdl/toolkit/widgets/play_button.h"
#include "player_ui/sdl/toolkit/widgets/text_button.h"
#include "player_ui/sdl/toolkit/widgets/waveform_bar.h"
#include "player_ui/sdl/views/pending_commands.h"
#include "player_ui/sdl/windows/timed_notice.h"
#include "player_ui/sdl/windows/view.h"

namespace zel::player_ui::sdl {

class DeckView final : public View {
 public:
  // The ring is the core's one command ring and the buffer the deck's status; both outlive the
  // view. The clock is the application's steady clock.
  DeckView(core::api::DeckId deck, core::api::CommandRing& ring,
           core::api::TripleBuffer<core::api::DeckStatus>& statusBuffer, const Translator& translator,
           ClockFunction clock);

  void layout(const Rect& r) override;
  // The 13 widgets: load, "-", "+", KEY, Time, waveform, CUE, play, pitch, volume, headphone cue,
  // headphone level, Cue-Load; then the message panel, on top of them, which takes no press while
  // no message shows.
  void collectWidgets(std::vector<Widget*>& widgets) override;
  void tick() override;
  void draw(Canvas& canvas) override;
  // Only the player shortcuts act; every other key is left alone.
  void onKey(const KeyInput* key) override;

  // One controller event for this deck; the main loop hands them over before the windows tick.
  void applyControllerAction(const core::api::ControllerEvent& event);
  // The deck's lights from the engine's reported state. blinkOn is the shared blink phase, so the
  // cue lights of all decks blink together.
  core::api::DeckLights ledStates(bool blinkOn) const;

  // A pitch in percent (keyboard, controller): sent exactly, in steps of 0.02 %, even where the
  // fader can show it only roughly.
  void setPitch(float percent);
  // The pitch changed by a step in percent, from the last pitch set or the fader's.
  void bendPitch(float step);

  void setPeaks(std::vector<std::uint8_t> peaks);
  void setTrackInfo(std::string artist, std::string title);
  // A message in place of the track information (a load error).
  void setInfoMessage(std::string message);
  // Shows a translation key in the state label for 3 s. The key must be static text (a
  // literal): the notice keeps only a view of it.
  void showNotice(std::string_view key);
  // A message too long for the state label (why the library is missing): the translation of the
  // title key and the text in a panel over the display and the waveform, until it is tapped. The
  // key must be static text.
  void showMessage(std::string_view titleKey, std::string text);
  bool messageShown() const { return !messageKey_.empty(); }

  // The label shown under the waveform: a notice, else the deck's state, translated.
  std::string stateText() const;

  // Whether the Load button, the load key or a controller's load asked for a track since the
  // last call; the request is cleared. The application takes it once per frame, after the views
  // ticked, and decides whether the deck can be loaded.
  bool takeLoadRequest() { return std::exchange(loadRequest_, false); }

  // Set by the deck window code: stores a cue point set with the CUE button for the track whose
  // source has the serial (the deck's status names it).
  std::function<void(std::uint64_t sourceSerial, double seconds)> cueChangedAction;

  std::optional<double> bpm;  // the track's tempo, once the library knows it
  core::api::DeckStatus status;  // taken in the last tick
  bool showRemaining = false;    // the clock counts down to the end
  CheckBox cueLoadBox{"Cue-Load"};  // a ticked box makes a loaded track start at its cue point

 private:
  void queue(const core::api::EngineCommand& command);
  void queueCue(bool pressed);
  void queueNudge(int direction);
  void requestSeek(double seconds);
  void seekStep(double seconds);
  void seekSteps(std::int32_t delta);
  void jogNudge(std::int32_t delta);
  void jog(std::int32_t delta);
  void scratchTouch(bool pressed);

  void readCueRevision();
  void endJogNudge();
  void scratchStep();
  void translateTooltips();
  void showOrCloseMessage();
  void takeWidgetInput();
  void followWaveform();
  void flush();
  void sendLevels();
  float faderPitch();

  bool nearCue() const;
  void drawState(Canvas& canvas);
  void drawDisplay(Canvas& canvas);
  void drawTime(Canvas& canvas);
  void drawInfo(Canvas& canvas);

  core::api::DeckId deck_;
  core::api::CommandRing& ring_;
  core::api::TripleBuffer<core::api::DeckStatus>& statusBuffer_;
  const Translator& translator_;
  ClockFunction clock_;
  TimedNotice notice_;
  TimedNotice clipHold_;  // only a timer: the clip lamp stays lit while it runs
  std::optional<Language> tooltipLanguage_;  // the tooltips' language; none before the first tick

  std::int8_t jogNudge_ = 0;  // the nudge direction last sent for a jog wheel
  SteadyTime jogNudgeUntil_{};
  bool scratching_ = false;
  float scratchTurns_ = 0;      // wheel turns gathered since the last tick
  double scratchVelocity_ = 0;  // smoothed, last sent
  SteadyTime scratchTime_{};

  std::uint32_t lastCueRevision_ = 0;
  std::uint64_t lastSourceSerial_ = 0;  // the source the status showed in the last tick

  TextButton loadButton_{"Load"};
  TextButton bendDownButton_{"-"};
  TextButton bendUpButton_{"+"};
  TextButton keylockButton_{"KEY"};
  TextButton timeButton_{"Time"};
  TextButton cueButton_{"CUE"};
  TextButton headphoneButton_{""};
  PlayButton playButton_;
  WaveformBar waveform_;
  NoticePanel message_;
  std::string_view messageKey_;  // the message's title key; empty: no message shows
  Fader volumeFader_;
  Fader headphoneFader_;
  Fader pitchFader_;

  Rect displayRect_;
  Rect messageRect_;  // where a message shows
  Rect pitchTextRect_;
  Rect timeRect_;
  Rect bpmRect_;
  Rect stateRect_;
  Rect infoRect_;
  Rect volumeLabelRect_;
  Rect headphoneLabelRect_;

  std::string infoLine1_;
  std::string infoLine2_;
  float textScale_ = 1;

  float sentVolume_ = 1;
  float sentCueLevel_ = 1;
  float sentPitch_ = 0;
  float shownPitch_ = 0;
  std::optional<float> setPitchValue_;  // a pitch the fader shows only roughly

  PendingCommands pending_;  // waiting for room in the ring, in order
  bool playRequest_ = false;
  bool loadRequest_ = false;  // taken by the application
  bool cueHeld_ = false;  // the cue is held by the keyboard or a controller
  std::optional<core::api::EngineCommand> pendingSeek_;  // at most one seek waits
};

}  // namespace zel::player_ui::sdl

// SDL events, built by hand as SDL would deliver them, turned into the records the screens get:
// tables of event to record for keys, typed text, the held cue, pointers, right clicks, the
// wheel, typed characters and UTF-8 encoding.

#include "player_ui/sdl/input/input_events.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "tests/support/sdl_events.h"

namespace zel::player_ui::sdl {
namespace {

using test::finger;
using test::keyDown;
using test::keyRepeat;
using test::keyUp;
using test::mouseButton;
using test::mouseMotion;
using test::textInput;
using test::wheel;

// These three helpers build the expected side of the tables, already wrapped as an optional
// because keyInputFromEvent returns one. A shortcut with pressed false is expected only for the
// release of the cue.
std::optional<KeyInput> shortcut(DeckAction action, bool pressed = true) {
  return KeyInput{DeckShortcut{action, pressed}};
}
std::optional<KeyInput> command(EditCommand c) { return KeyInput{c}; }
// Text arrives as one input however many characters it has.
std::optional<KeyInput> typed(const std::string& text) { return KeyInput{text}; }

// The modifier state SDL keeps for the text-input events; left as it was found.
class ModState : public ::testing::Test {
 protected:
  // SDL keeps one modifier state for the whole process, so a Left Alt left set here would make
  // later tests drop their typed text. It is set to no modifiers, and this runs even when an
  // assertion has ended the test early.
  void TearDown() override { SDL_SetModState(KMOD_NONE); }
};

// An expected nullopt means that the event gives the screens no key input at all.
struct KeyCase {
  std::string name;
  SDL_Event event;
  std::optional<KeyInput> expected;
};

// Checks rows that do not depend on each other. Key events carry their own modifiers, so these
// tables need no SDL_SetModState, unlike the typed text further down.
void expectKeys(const std::vector<KeyCase>& cases) {
  for (const KeyCase& c : cases) {
    // A new flag for each row, so a cue pressed in one row cannot change what a later row gives.
    // Sequences that need the flag to last are tested on their own below.
    bool cueKeyHeld = false;
    EXPECT_EQ(keyInputFromEvent(c.event, cueKeyHeld), c.expected) << c.name;
  }
}

// Left Alt must be held, and Ctrl, Right Alt, GUI or Mode beside it spoil the shortcut. Shift,
// Caps Lock and Num Lock do not: Shift leaves P as it is but turns the arrows into their long or
// large steps. A spoiled letter gives nothing, while a spoiled arrow falls through to the editing
// keys, as the last row shows.
TEST(KeyInputFromEvent, PlayerShortcutsNeedLeftAltAlone) {
  expectKeys({
      {"Left Alt+P", keyDown(SDLK_p, KMOD_LALT), shortcut(DeckAction::PlayPause)},
      {"Left Alt+Shift+P", keyDown(SDLK_p, KMOD_LALT | KMOD_LSHIFT),
       shortcut(DeckAction::PlayPause)},
      {"Left Alt+P with Caps and Num Lock", keyDown(SDLK_p, KMOD_LALT | KMOD_CAPS | KMOD_NUM),
       shortcut(DeckAction::PlayPause)},
      {"Left Alt+L", keyDown(SDLK_l, KMOD_LALT), shortcut(DeckAction::Load)},
      {"Left Alt+C", keyDown(SDLK_c, KMOD_LALT), shortcut(DeckAction::Cue, true)},
      {"Ctrl+Left Alt+P", keyDown(SDLK_p, KMOD_LALT | KMOD_LCTRL), std::nullopt},
      {"Right Ctrl+Left Alt+P", keyDown(SDLK_p, KMOD_LALT | KMOD_RCTRL), std::nullopt},
      {"Left Alt+Right Alt+P", keyDown(SDLK_p, KMOD_LALT | KMOD_RALT), std::nullopt},
      {"Left Alt+GUI+P", keyDown(SDLK_p, KMOD_LALT | KMOD_LGUI), std::nullopt},
      {"Left Alt+Right GUI+P", keyDown(SDLK_p, KMOD_LALT | KMOD_RGUI), std::nullopt},
      {"Left Alt+Mode+P", keyDown(SDLK_p, KMOD_LALT | KMOD_MODE), std::nullopt},
      {"Right Alt (AltGr)+P", keyDown(SDLK_p, KMOD_RALT), std::nullopt},
      {"P alone", keyDown(SDLK_p), std::nullopt},
      {"Left Alt+X", keyDown(SDLK_x, KMOD_LALT), std::nullopt},
      {"Left Alt+Left", keyDown(SDLK_LEFT, KMOD_LALT), shortcut(DeckAction::SeekBack)},
      {"Left Alt+Right", keyDown(SDLK_RIGHT, KMOD_LALT), shortcut(DeckAction::SeekForward)},
      {"Left Alt+Up", keyDown(SDLK_UP, KMOD_LALT), shortcut(DeckAction::PitchUp)},
      {"Left Alt+Down", keyDown(SDLK_DOWN, KMOD_LALT), shortcut(DeckAction::PitchDown)},
      {"Left Alt+Shift+Left", keyDown(SDLK_LEFT, KMOD_LALT | KMOD_LSHIFT),
       shortcut(DeckAction::SeekBackLong)},
      {"Left Alt+Shift+Right", keyDown(SDLK_RIGHT, KMOD_LALT | KMOD_RSHIFT),
       shortcut(DeckAction::SeekForwardLong)},
      {"Left Alt+Shift+Up", keyDown(SDLK_UP, KMOD_LALT | KMOD_LSHIFT),
       shortcut(DeckAction::PitchUpLarge)},
      {"Left Alt+Shift+Down", keyDown(SDLK_DOWN, KMOD_LALT | KMOD_LSHIFT),
       shortcut(DeckAction::PitchDownLarge)},
      // Ctrl spoils the shortcut; the arrow is then an editing key.
      {"Ctrl+Left Alt+Left", keyDown(SDLK_LEFT, KMOD_LALT | KMOD_LCTRL),
       command(EditCommand::CtrlLeft)},
  });
}

// Seek and pitch go on for as long as the arrow is held, while P, L and C act once for each press.
// Without Left Alt the editing keys repeat as well, so a held Backspace goes on deleting. The
// repeated C is also no first press: with the flag still false it starts no cue.
TEST(KeyInputFromEvent, AutoRepeatRepeatsOnlyTheSeekAndPitchKeys) {
  expectKeys({
      {"Left Alt+Left held", keyRepeat(SDLK_LEFT, KMOD_LALT), shortcut(DeckAction::SeekBack)},
      {"Left Alt+Shift+Up held", keyRepeat(SDLK_UP, KMOD_LALT | KMOD_LSHIFT),
       shortcut(DeckAction::PitchUpLarge)},
      {"Left Alt+P held", keyRepeat(SDLK_p, KMOD_LALT), std::nullopt},
      {"Left Alt+L held", keyRepeat(SDLK_l, KMOD_LALT), std::nullopt},
      {"Left Alt+C held", keyRepeat(SDLK_c, KMOD_LALT), std::nullopt},
      {"Left held", keyRepeat(SDLK_LEFT), command(EditCommand::Left)},
      {"Backspace held", keyRepeat(SDLK_BACKSPACE), command(EditCommand::Backspace)},
  });
}

// The cue is the one action that lasts as long as its key, so it alone needs to know of a release.
// With Left Alt down, the release of C is reported even though the flag starts as false here;
// without Left Alt it counts only after a cue press, which the sequences below cover.
TEST(KeyInputFromEvent, ReleasesGiveNothingButTheCue) {
  expectKeys({
      {"P released", keyUp(SDLK_p, KMOD_LALT), std::nullopt},
      {"L released", keyUp(SDLK_l, KMOD_LALT), std::nullopt},
      {"Left released", keyUp(SDLK_LEFT, KMOD_LALT), std::nullopt},
      {"Backspace released", keyUp(SDLK_BACKSPACE), std::nullopt},
      {"Return released", keyUp(SDLK_RETURN), std::nullopt},
      {"Escape released", keyUp(SDLK_ESCAPE), std::nullopt},
      {"Left arrow released", keyUp(SDLK_LEFT), std::nullopt},
      {"Tab released", keyUp(SDLK_TAB, KMOD_LSHIFT), std::nullopt},
      {"C released with Left Alt", keyUp(SDLK_c, KMOD_LALT), shortcut(DeckAction::Cue, false)},
      {"C released without a shortcut", keyUp(SDLK_c), std::nullopt},
  });
}

// Ctrl and Shift matter for the arrows, and Shift for Tab; the other keys ignore both, so
// Ctrl+Shift+Page Up is still PageUp. The left and right modifier keys count alike, and Right Alt
// or GUI changes nothing for an arrow. A letter gives nothing here because its character comes
// with the text event that follows, and reporting both would type it twice.
TEST(KeyInputFromEvent, EditingKeys) {
  expectKeys({
      {"Backspace", keyDown(SDLK_BACKSPACE), command(EditCommand::Backspace)},
      {"Ctrl+Shift+Backspace", keyDown(SDLK_BACKSPACE, KMOD_LCTRL | KMOD_LSHIFT),
       command(EditCommand::Backspace)},
      {"Return", keyDown(SDLK_RETURN), command(EditCommand::Enter)},
      {"keypad Enter", keyDown(SDLK_KP_ENTER), command(EditCommand::Enter)},
      {"Shift+Return", keyDown(SDLK_RETURN, KMOD_RSHIFT), command(EditCommand::Enter)},
      {"Escape", keyDown(SDLK_ESCAPE), command(EditCommand::Escape)},
      {"Ctrl+Escape", keyDown(SDLK_ESCAPE, KMOD_RCTRL), command(EditCommand::Escape)},
      {"Tab", keyDown(SDLK_TAB), command(EditCommand::Tab)},
      {"Shift+Tab", keyDown(SDLK_TAB, KMOD_LSHIFT), command(EditCommand::ShiftTab)},
      {"Right Shift+Tab", keyDown(SDLK_TAB, KMOD_RSHIFT), command(EditCommand::ShiftTab)},
      {"Ctrl+Tab", keyDown(SDLK_TAB, KMOD_LCTRL), command(EditCommand::Tab)},
      {"Page Up", keyDown(SDLK_PAGEUP), command(EditCommand::PageUp)},
      {"Ctrl+Shift+Page Up", keyDown(SDLK_PAGEUP, KMOD_LCTRL | KMOD_LSHIFT),
       command(EditCommand::PageUp)},
      {"Page Down", keyDown(SDLK_PAGEDOWN), command(EditCommand::PageDown)},
      {"Left", keyDown(SDLK_LEFT), command(EditCommand::Left)},
      {"Right", keyDown(SDLK_RIGHT), command(EditCommand::Right)},
      {"Up", keyDown(SDLK_UP), command(EditCommand::Up)},
      {"Down", keyDown(SDLK_DOWN), command(EditCommand::Down)},
      {"Right Alt+Up", keyDown(SDLK_UP, KMOD_RALT), command(EditCommand::Up)},
      {"GUI+Down", keyDown(SDLK_DOWN, KMOD_LGUI), command(EditCommand::Down)},
      {"Shift+Left", keyDown(SDLK_LEFT, KMOD_LSHIFT), command(EditCommand::ShiftLeft)},
      {"Shift+Right", keyDown(SDLK_RIGHT, KMOD_RSHIFT), command(EditCommand::ShiftRight)},
      {"Shift+Up", keyDown(SDLK_UP, KMOD_LSHIFT), command(EditCommand::ShiftUp)},
      {"Shift+Down", keyDown(SDLK_DOWN, KMOD_LSHIFT), command(EditCommand::ShiftDown)},
      {"Ctrl+Left", keyDown(SDLK_LEFT, KMOD_LCTRL), command(EditCommand::CtrlLeft)},
      {"Ctrl+Right", keyDown(SDLK_RIGHT, KMOD_RCTRL), command(EditCommand::CtrlRight)},
      {"Ctrl+Up", keyDown(SDLK_UP, KMOD_LCTRL), command(EditCommand::CtrlUp)},
      {"Ctrl+Down", keyDown(SDLK_DOWN, KMOD_LCTRL), command(EditCommand::CtrlDown)},
      {"Ctrl+Shift+Left", keyDown(SDLK_LEFT, KMOD_LCTRL | KMOD_LSHIFT),
       command(EditCommand::CtrlShiftLeft)},
      {"Ctrl+Shift+Right", keyDown(SDLK_RIGHT, KMOD_RCTRL | KMOD_RSHIFT),
       command(EditCommand::CtrlShiftRight)},
      {"Ctrl+Shift+Up", keyDown(SDLK_UP, KMOD_LCTRL | KMOD_RSHIFT),
       command(EditCommand::CtrlShiftUp)},
      {"Ctrl+Shift+Down", keyDown(SDLK_DOWN, KMOD_RCTRL | KMOD_LSHIFT),
       command(EditCommand::CtrlShiftDown)},
      {"a letter", keyDown(SDLK_a), std::nullopt},
      {"F1", keyDown(SDLK_F1), std::nullopt},
      {"Delete", keyDown(SDLK_DELETE), std::nullopt},
      {"a mouse motion", mouseMotion(3, 4), std::nullopt},
  });
}

// A text event has no modifier field, so the function has to ask SDL for the current state. Only
// Left Alt drops the text; Right Alt must let it through, since many layouts need AltGr to type
// characters such as the euro sign.
TEST_F(ModState, TypedTextIsDroppedWhileLeftAltIsHeld) {
  struct TextCase {
    std::string name;
    // What SDL reports as held at the moment the text event is handled.
    SDL_Keymod held;
    SDL_Event event;
    std::optional<KeyInput> expected;
  };
  const std::vector<TextCase> cases = {
      {"the p after Left Alt+P", KMOD_LALT, textInput("p"), std::nullopt},
      {"AltGr text", KMOD_RALT, textInput("\u20AC"), typed("\u20AC")},
      {"plain text", KMOD_NONE, textInput("p"), typed("p")},
      {"Shift text", KMOD_LSHIFT, textInput("P"), typed("P")},
      {"several characters", KMOD_NONE, textInput("d\u00E9j\u00E0"), typed("d\u00E9j\u00E0")},
      {"an empty text", KMOD_NONE, textInput(""), std::nullopt},
  };
  for (const TextCase& c : cases) {
    // Has to come before the call, which reads the state while it runs.
    SDL_SetModState(c.held);
    bool cueKeyHeld = false;
    EXPECT_EQ(keyInputFromEvent(c.event, cueKeyHeld), c.expected) << c.name;
  }
}

// Runs the three events of one key stroke in order and with one flag, so the rules of the tables
// above are tested together. The key events bring Left Alt along themselves; the text between them
// is dropped because of the state set here.
TEST_F(ModState, LeftAltPGivesPlayPauseAndNoTypedP) {
  // What SDL delivers for Left Alt+P while text input is on: the key, then its text.
  SDL_SetModState(KMOD_LALT);
  bool cueKeyHeld = false;
  EXPECT_EQ(keyInputFromEvent(keyDown(SDLK_p, KMOD_LALT), cueKeyHeld),
            shortcut(DeckAction::PlayPause));
  EXPECT_EQ(keyInputFromEvent(textInput("p"), cueKeyHeld), std::nullopt);
  EXPECT_EQ(keyInputFromEvent(keyUp(SDLK_p, KMOD_LALT), cueKeyHeld), std::nullopt);
}

// The flag passed by reference remembers that a cue press was reported, so that its release is
// reported too, even when Left Alt went up first or Ctrl came down meanwhile. A release that got
// lost would leave the deck's cue held.
TEST(KeyInputFromEvent, CueIsReleasedWithTheCKeyWhateverModifiersAreLeft) {
  // One event and what it must give, with the flag as the steps before have left it.
  struct Step {
    SDL_Event event;
    std::optional<KeyInput> expected;
  };
  struct Sequence {
    std::string name;
    std::vector<Step> steps;
  };
  // In the second sequence the press sets the flag, the repeat without Alt gives nothing but keeps
  // it, the first release gives the cue's end and clears it, and the second release finds it false
  // and gives nothing. The last two sequences never set it, so their releases are silent.
  const std::vector<Sequence> sequences = {
      {"C released while Left Alt is held",
       {{keyDown(SDLK_c, KMOD_LALT), shortcut(DeckAction::Cue, true)},
        {keyRepeat(SDLK_c, KMOD_LALT), std::nullopt},
        {keyUp(SDLK_c, KMOD_LALT), shortcut(DeckAction::Cue, false)}}},
      {"Alt released first",
       {{keyDown(SDLK_c, KMOD_LALT), shortcut(DeckAction::Cue, true)},
        {keyRepeat(SDLK_c), std::nullopt},
        {keyUp(SDLK_c), shortcut(DeckAction::Cue, false)},
        // The hold ended with that release: another release of C is no cue.
        {keyUp(SDLK_c), std::nullopt}}},
      {"Ctrl pressed before C is released",
       {{keyDown(SDLK_c, KMOD_LALT), shortcut(DeckAction::Cue, true)},
        {keyUp(SDLK_c, KMOD_LALT | KMOD_LCTRL), shortcut(DeckAction::Cue, false)}}},
      {"other keys in between do not end the hold",
       {{keyDown(SDLK_c, KMOD_LALT), shortcut(DeckAction::Cue, true)},
        {keyDown(SDLK_p, KMOD_LALT), shortcut(DeckAction::PlayPause)},
        {keyUp(SDLK_p), std::nullopt},
        {keyUp(SDLK_c), shortcut(DeckAction::Cue, false)}}},
      {"C without Alt is no cue",
       {{keyDown(SDLK_c), std::nullopt}, {keyUp(SDLK_c), std::nullopt}}},
      {"C with Ctrl+Left Alt is no cue",
       {{keyDown(SDLK_c, KMOD_LALT | KMOD_LCTRL), std::nullopt}, {keyUp(SDLK_c), std::nullopt}}},
  };
  for (const Sequence& sequence : sequences) {
    // One flag for all steps of a sequence, as the caller keeps it between events, and a new one
    // for the next sequence.
    bool cueKeyHeld = false;
    for (std::size_t i = 0; i < sequence.steps.size(); ++i) {
      EXPECT_EQ(keyInputFromEvent(sequence.steps[i].event, cueKeyHeld), sequence.steps[i].expected)
          << sequence.name << ", step " << i;
    }
    // A hold left over would turn the next plain release of C into a cue release.
    EXPECT_FALSE(cueKeyHeld) << sequence.name;
  }
}

// SDL can make mouse events from touches and touches from the mouse. Both kinds are dropped, known
// by their special device ids, so that one gesture does not arrive as two pointers. Of the mouse
// buttons the left one alone is a pointer; a right press has its own function, tested below.
TEST(PointerEventFromEvent, MouseAndFingers) {
  // SDL gives finger positions as fractions of the window, so the size is needed to get pixels:
  // 0.25 and 0.5 become 0.25 * 800 = 200 and 0.5 * 600 = 300. Mouse positions are in pixels
  // already and pass unchanged.
  constexpr float width = 800;
  constexpr float height = 600;
  struct Case {
    std::string name;
    SDL_Event event;
    std::optional<PointerEvent> expected;
  };
  // The mouse has the fixed id of two zeros. A finger has the id of its touch device and its own,
  // so two fingers on one device, 7 and 3 against 7 and 4, stay apart.
  const PointerId mouse{0, 0};
  const std::vector<Case> cases = {
      {"mouse motion", mouseMotion(10, 20), PointerEvent{mouse, PointerPhase::Move, 10, 20}},
      {"mouse motion with the button held", mouseMotion(11, 21, 0, SDL_BUTTON_LMASK),
       PointerEvent{mouse, PointerPhase::Move, 11, 21}},
      {"left button down", mouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 5, 6),
       PointerEvent{mouse, PointerPhase::Down, 5, 6}},
      {"left button up", mouseButton(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 7, 8),
       PointerEvent{mouse, PointerPhase::Up, 7, 8}},
      {"middle button down", mouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_MIDDLE, 5, 6),
       std::nullopt},
      {"right button down", mouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT, 5, 6),
       std::nullopt},
      {"right button up", mouseButton(SDL_MOUSEBUTTONUP, SDL_BUTTON_RIGHT, 5, 6), std::nullopt},
      {"extra button down", mouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_X1, 5, 6), std::nullopt},
      {"motion made from a touch", mouseMotion(200, 300, SDL_TOUCH_MOUSEID), std::nullopt},
      {"button made from a touch",
       mouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 200, 300, SDL_TOUCH_MOUSEID),
       std::nullopt},
      {"finger down", finger(SDL_FINGERDOWN, 7, 3, 0.25f, 0.5f),
       PointerEvent{PointerId{7, 3}, PointerPhase::Down, 200, 300}},
      {"finger motion", finger(SDL_FINGERMOTION, 7, 3, 0.5f, 0.75f),
       PointerEvent{PointerId{7, 3}, PointerPhase::Move, 400, 450}},
      {"finger up", finger(SDL_FINGERUP, 7, 3, 1, 1),
       PointerEvent{PointerId{7, 3}, PointerPhase::Up, 800, 600}},
      {"a second finger", finger(SDL_FINGERDOWN, 7, 4, 0, 0),
       PointerEvent{PointerId{7, 4}, PointerPhase::Down, 0, 0}},
      {"a finger made from the mouse", finger(SDL_FINGERDOWN, SDL_MOUSE_TOUCHID, 0, 0.5f, 0.5f),
       std::nullopt},
      {"a key", keyDown(SDLK_a), std::nullopt},
      {"the wheel", wheel(1, SDL_MOUSEWHEEL_NORMAL, 1, 2), std::nullopt},
  };
  // A finger at 1, 1 gives 800, 600, the far edge itself, which is not pulled back to the last
  // pixel.
  for (const Case& c : cases)
    EXPECT_EQ(pointerEventFromEvent(c.event, width, height), c.expected) << c.name;
}

// Five events go in and two come out. The mouse events lie between and after those of the finger,
// so they have to be recognised by their device id and not by their place in the order.
TEST(PointerEventFromEvent, OneFingerIsOnePointer) {
  // What SDL delivers for a tap: the finger and the mouse events it makes from it.
  const std::vector<SDL_Event> tap = {
      finger(SDL_FINGERDOWN, 2, 9, 0.1f, 0.1f),
      mouseMotion(80, 60, SDL_TOUCH_MOUSEID),
      mouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 80, 60, SDL_TOUCH_MOUSEID),
      finger(SDL_FINGERUP, 2, 9, 0.1f, 0.1f),
      mouseButton(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 80, 60, SDL_TOUCH_MOUSEID),
  };
  std::vector<PointerEvent> events;
  // Events that give no pointer are skipped, so the list holds just what a screen would be told.
  for (const SDL_Event& event : tap)
    if (const auto pointer = pointerEventFromEvent(event, 800, 600)) events.push_back(*pointer);
  // In float, 0.1f * 800 rounds to exactly 80 and 0.1f * 600 to exactly 60, so whole numbers can
  // be expected here.
  const std::vector<PointerEvent> expected = {
      {PointerId{2, 9}, PointerPhase::Down, 80, 60},
      {PointerId{2, 9}, PointerPhase::Up, 80, 60},
  };
  EXPECT_EQ(events, expected);
}

// The press counts and the release does not, so one right click is reported once. A right press
// that SDL made from a touch is ignored, as the pointers do with such events.
TEST(RightClickFromEvent, OnlyARealRightPress) {
  struct Case {
    std::string name;
    SDL_Event event;
    std::optional<Point> expected;
  };
  const std::vector<Case> cases = {
      {"right press", mouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT, 30, 40), Point{30, 40}},
      {"right release", mouseButton(SDL_MOUSEBUTTONUP, SDL_BUTTON_RIGHT, 30, 40), std::nullopt},
      {"middle press", mouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_MIDDLE, 30, 40), std::nullopt},
      {"left press", mouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 30, 40), std::nullopt},
      {"right press made from a touch",
       mouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT, 30, 40, SDL_TOUCH_MOUSEID), std::nullopt},
      {"a key", keyDown(SDLK_a), std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(rightClickFromEvent(c.event), c.expected) << c.name;
}

// With the flipped setting SDL reports the amount with its sign reversed, so it is turned back: -1
// flipped becomes 1, and 2 flipped becomes -2. The code that scrolls can then rely on one
// direction.
TEST(WheelEventFromEvent, AwayFromTheUserIsPositiveWithEitherScrollingSetting) {
  struct Case {
    std::string name;
    SDL_Event event;
    std::optional<WheelInput> expected;
  };
  // The half notch needs SDL's precise amount, because a whole number of notches could not hold
  // it. Horizontal scrolling still gives a record, with an amount of 0, so whoever receives it
  // must cope with a zero.
  const std::vector<Case> cases = {
      {"away, normal setting", wheel(1, SDL_MOUSEWHEEL_NORMAL, 15, 25), WheelInput{{15, 25}, 1}},
      {"away, flipped setting", wheel(-1, SDL_MOUSEWHEEL_FLIPPED, 15, 25),
       WheelInput{{15, 25}, 1}},
      {"towards, normal setting", wheel(-2, SDL_MOUSEWHEEL_NORMAL, 0, 0), WheelInput{{0, 0}, -2}},
      {"towards, flipped setting", wheel(2, SDL_MOUSEWHEEL_FLIPPED, 0, 0),
       WheelInput{{0, 0}, -2}},
      {"half a notch of a smooth wheel", wheel(0.5f, SDL_MOUSEWHEEL_NORMAL, 3, 4),
       WheelInput{{3, 4}, 0.5f}},
      {"horizontal only", wheel(0, SDL_MOUSEWHEEL_NORMAL, 3, 4, 2), WheelInput{{3, 4}, 0}},
      {"a mouse motion", mouseMotion(3, 4), std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(wheelEventFromEvent(c.event), c.expected) << c.name;
}

// Works from the key press alone, without a text event, so it has to work out upper and lower case
// itself. Ctrl, GUI and either Alt rule a character out; here Right Alt does so too, although
// typed text lets it through.
TEST(TypedCharacter, PrintableCharactersOfKeysPressedWithoutCommandModifiers) {
  struct Case {
    std::string name;
    SDL_Event event;
    std::optional<std::string> expected;
  };
  // Shift and Caps Lock each switch the case and cancel each other when both are on. SDL uses the
  // character's Unicode value as the key code, so letters beyond ASCII work the same way: 0xE9
  // becomes 0xC9, and 0x430 becomes 0x410. Space gives nothing, although it is a character, and a
  // held key gives its character again.
  const std::vector<Case> cases = {
      {"a", keyDown(SDLK_a), "a"},
      {"Shift+a", keyDown(SDLK_a, KMOD_LSHIFT), "A"},
      {"Right Shift+z", keyDown(SDLK_z, KMOD_RSHIFT), "Z"},
      {"Caps Lock+a", keyDown(SDLK_a, KMOD_CAPS), "A"},
      {"Caps Lock+Shift+a", keyDown(SDLK_a, KMOD_CAPS | KMOD_LSHIFT), "a"},
      {"Num Lock+a", keyDown(SDLK_a, KMOD_NUM), "a"},
      {"a held", keyRepeat(SDLK_a), "a"},
      {"1", keyDown(SDLK_1), "1"},
      {"a layout's \u00E9", keyDown(0xE9), "\u00E9"},
      {"Shift+\u00E9", keyDown(0xE9, KMOD_LSHIFT), "\u00C9"},
      {"Shift+Cyrillic \u0430", keyDown(0x430, KMOD_LSHIFT), "\u0410"},
      // What the layout puts on a shifted key without case is unknown to SDL2.
      {"Shift+1", keyDown(SDLK_1, KMOD_LSHIFT), std::nullopt},
      {"Space", keyDown(SDLK_SPACE), std::nullopt},
      {"Shift+Space", keyDown(SDLK_SPACE, KMOD_LSHIFT), std::nullopt},
      {"F1", keyDown(SDLK_F1), std::nullopt},
      {"Left arrow", keyDown(SDLK_LEFT), std::nullopt},
      {"Return", keyDown(SDLK_RETURN), std::nullopt},
      {"Tab", keyDown(SDLK_TAB), std::nullopt},
      {"Delete", keyDown(SDLK_DELETE), std::nullopt},
      {"Ctrl+a", keyDown(SDLK_a, KMOD_LCTRL), std::nullopt},
      {"Left Alt+a", keyDown(SDLK_a, KMOD_LALT), std::nullopt},
      {"Right Alt+a", keyDown(SDLK_a, KMOD_RALT), std::nullopt},
      {"GUI+a", keyDown(SDLK_a, KMOD_RGUI), std::nullopt},
      {"a released", keyUp(SDLK_a), std::nullopt},
      {"typed text", textInput("a"), std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(typedCharacter(c.event), c.expected) << c.name;
}

// The cases sit on both sides of each change of length: 0x7F and 0x80 for one and two bytes, 0x7FF
// and 0x800 for two and three, 0xFFFF and 0x10000 for three and four.
TEST(EncodeUtf8, LengthsAndBytes) {
  struct Case {
    std::uint32_t codePoint;
    std::string expected;
  };
  // In three bytes, 0x20AC splits into 0x2, 0x02 and 0x2C; adding 0xE0 to the first and 0x80 to
  // the others gives E2 82 AC. Among the last three, 0xD800 and 0xDFFF are the ends of the
  // surrogate range, and 0x110000 is one past the highest code point.
  const std::vector<Case> cases = {
      {0x41, "A"},
      {0x7F, "\x7F"},
      {0x80, "\xC2\x80"},
      {0xE9, "\xC3\xA9"},
      {0x7FF, "\xDF\xBF"},
      {0x800, "\xE0\xA0\x80"},
      {0x20AC, "\xE2\x82\xAC"},
      {0xFFFF, "\xEF\xBF\xBF"},
      {0x10000, "\xF0\x90\x80\x80"},
      {0x1F3B5, "\xF0\x9F\x8E\xB5"},
      {0x10FFFF, "\xF4\x8F\xBF\xBF"},
      // UTF-8 cannot carry these.
      {0xD800, ""},
      {0xDFFF, ""},
      {0x110000, ""},
  };
  // Printed in hexadecimal, so that a failure names the code point as the table writes it.
  for (const Case& c : cases)
    EXPECT_EQ(encodeUtf8(c.codePoint), c.expected) << std::hex << c.codePoint;
}

}  // namespace
}  // namespace zel::player_ui::sdl

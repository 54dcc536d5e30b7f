/*
 * Drives the controller hub through a fake MIDI system and a temporary folder of mapping files,
 * and checks which ports it opens, which events come out and which light messages go back. A test
 * usually builds the hub, sets the listed ports with plug, and calls reconnect or refresh so that
 * the hub acts on them; after that it delivers messages and takes events, or updates lights and
 * looks at what was sent. Ports have two names here: the fake works with raw ones, while
 * connections and assignments use the name without its trailing client and port numbers. The event
 * queue and the sent list carry over from step to step, so tests empty the first and remember the
 * length of the second.
 */
#include "core/control/controller_hub.h"

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/fake_midi_system.h"
#include "tests/support/temp_dir.h"

namespace zel::core::api {
// GoogleTest finds this by argument-dependent lookup, so it is declared in the event's own
// namespace, ahead of the comparisons that may have to print an event.
void PrintTo(const ControllerEvent& e, std::ostream* out);  // in midi_translator_test.cpp
}  // namespace zel::core::api

namespace zel::core::control {
namespace {

using api::ControllerAction;
using api::ControllerEvent;
using api::DeckLights;
using api::PortAssignments;
using A = ControllerAction;
using Sent = std::vector<std::pair<std::string, MidiMessage>>;
using Pairs = std::vector<std::pair<std::string, std::string>>;
using Texts = std::vector<std::string>;

// Mapping files as a user keeps them. The pad has lights; the knob has none.
constexpr const char* padFile = R"([device]
name  = "Pad"
match = ["pad"]
audio = "Pad Audio"

[[control]]
midi   = { type = "note", channel = 1, number = 36 }
action = "deck.play"
deck   = 1

[[control]]
midi   = { type = "note", channel = 1, number = 37 }
action = "deck.bend_up"
deck   = 1

[[control]]
midi   = { type = "note", channel = 1, number = 38 }
action = "shift"

[[control]]
midi   = { type = "cc", channel = 1, number = 7 }
action = "deck.volume"
deck   = 2
mode   = "absolute"

[[light]]
what = "deck.playing"
deck = 1
midi = { type = "note", channel = 1, number = 36 }

[[light]]
what = "deck.cue"
deck = 2
midi = { type = "cc", channel = 2, number = 40 }
on   = 0x7E
off  = 0x01
)";

// Has no audio entry, which lets the audio hint test put this mapping first and see it passed
// over.
constexpr const char* knobFile = R"([device]
name  = "Knob"
match = ["knob"]

[[control]]
midi   = { type = "cc", channel = 1, number = 1 }
action = "mixer.crossfader"
mode   = "absolute"
)";

// Matches only on the raw name: the client and port numbers are part of its match.
constexpr const char* rawFile = R"([device]
name  = "Raw"
match = ["box 30:1"]
)";

// Two mappings of one name: assignments find the first in load order.
constexpr const char* firstAltFile = R"([device]
name  = "Alt"
match = ["nothing at all"]

[[control]]
midi   = { type = "note", channel = 1, number = 36 }
action = "deck.cue"
deck   = 1
)";
// Differs from the first one only in its action, so the event for note 36 tells which of the two
// was chosen.
constexpr const char* secondAltFile = R"([device]
name  = "Alt"
match = ["nothing at all"]

[[control]]
midi   = { type = "note", channel = 1, number = 36 }
action = "deck.load"
deck   = 1
)";

// The raw name, as the fake lists it and as problem texts quote it; padNorm is the same port as
// the hub reports it and as assignments must spell it.
constexpr const char* pad = "Pad:Pad MIDI 1 20:0";
constexpr const char* padNorm = "Pad:Pad MIDI 1";

// Decks count from 0 in events but from 1 in the mapping files: a control with deck = 1 is
// expected here as deck 0.
ControllerEvent event(A action, std::optional<std::uint64_t> deck, bool pressed = true,
                      float value = 0) {
  ControllerEvent e;
  e.action = action;
  e.deck = deck;
  e.pressed = pressed;
  e.value = value;
  return e;
}

// The low four bits of the status byte hold the channel counted from 0, so 0x90 is a note on for
// what the mapping files call channel 1.
MidiMessage noteOn(std::uint8_t number) { return {0x90, number, 127}; }
MidiMessage noteOff(std::uint8_t number) { return {0x80, number, 0}; }

class ControllerHubTest : public ::testing::Test {
 protected:
  // Mappings load in the order of their file names; the leading letters fix that order, which
  // decides between the two called "Alt" and shows in mappingNames.
  void SetUp() override {
    write("a_pad.toml", padFile);
    write("b_knob.toml", knobFile);
    write("c_raw.toml", rawFile);
    write("d_alt.toml", firstAltFile);
    write("e_alt.toml", secondAltFile);
  }

  void write(const std::string& name, const std::string& text) {
    std::ofstream(dir_.file(name)) << text;
  }

  // Kept out of SetUp so that a test can first add mapping files of its own for the hub to load.
  void makeHub() {
    std::vector<std::string> problems;
    hub_ = makeControllers({dir_.path()}, problems, midi_->makeSystem());
    ASSERT_TRUE(problems.empty()) << problems.front();
  }

  // Replaces both port lists as a whole, under the fake's lock. Tests follow it with refresh or
  // reconnect to have the hub open and close ports accordingly.
  void plug(std::vector<std::string> inputs, std::vector<std::string> outputs) {
    auto lock = midi_->lock();
    midi_->inputs = std::move(inputs);
    midi_->outputs = std::move(outputs);
  }

  // Members are destroyed in reverse order: the hub goes first, and as it closes its connections
  // it still sends their lights' off values to the fake.
  test::TempDir dir_;
  std::shared_ptr<test::FakeMidi> midi_ = std::make_shared<test::FakeMidi>();
  std::unique_ptr<api::Controllers> hub_;
};

// What goes is one blank, digits, a colon and digits, at the very end of the name. "Pad 128:15"
// becomes "Pad", while "Pad 2a:0" fails on its letter and stays whole.
TEST(ControllerHubNames, NormalisingDropsOnlyATrailingClientAndPortNumber) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"Pad:Pad MIDI 1 20:0", "Pad:Pad MIDI 1"},
      {"Pad 128:15", "Pad"},
      {"A  1:2", "A "},               // only the last blank goes
      {"Pad 20", "Pad 20"},           // a bare number stays
      {"Pad 20:", "Pad 20:"},         // nothing after the colon
      {"Pad :0", "Pad :0"},           // nothing before it
      {"Pad 2a:0", "Pad 2a:0"},
      {"Pad 20:0 ", "Pad 20:0 "},     // the last blank ends the name
      {"Pad 1:2:3", "Pad 1:2:3"},
      {"20:0", "20:0"},               // no blank at all
      {"", ""},
  };
  for (const auto& [raw, norm] : cases)
    EXPECT_EQ(ControllerHub::normalizePortName(raw), norm) << '"' << raw << '"';
}

// Three forms count: a name starting with "Midi Through", one starting with "zel:", and "zel-"
// followed by at least one digit and then a colon. "zel-01" lacks the colon and "zel-0a:zel" has a
// letter among its digits, so both are ordinary ports.
TEST(ControllerHubNames, SystemPortsAreThroughPortsAndOurOwn) {
  const std::vector<std::pair<std::string, bool>> cases = {
      {"Midi Through:Midi Through Port-0 14:0", true},
      {"Midi Through", true},  // 12 bytes
      {"Midi Throug", false},
      {"midi through:x", false},  // letter case counts
      {"zel:zel 128:0", true},    // ALSA: every client of ours is "zel"
      {"zel:", true},
      {"zel-01:zel", true},  // JACK renames our second and later clients
      {"zel-123:zel", true},
      {"zel-:zel", false},
      {"zel-0a:zel", false},
      {"zel-01", false},
      {"zelda:in 1:2", false},
      {"zel", false},
      {"Pad:zel", false},
  };
  for (const auto& [name, system] : cases)
    EXPECT_EQ(ControllerHub::isSystemPort(name), system) << '"' << name << '"';
}

TEST_F(ControllerHubTest, ListsControllerPortsAndNeverOpensSystemPorts) {
  // A mapping that would take every one of these ports.
  write("f_all.toml", "[device]\nname = \"All\"\nmatch = [\"i\", \"z\"]\n");
  makeHub();
  // "Knob 24" ends in a bare number and keeps it, while "zelda:in 1:2" loses its numbers and,
  // despite how it begins, is not one of our own ports.
  plug({"Midi Through:Midi Through Port-0 14:0", "zel:zel 128:0", "zel-01:zel", pad,
        "Knob 24", "zelda:in 1:2"},
       {});
  EXPECT_EQ(hub_->inputPorts(), (Texts{padNorm, "Knob 24", "zelda:in"}));
  EXPECT_TRUE(hub_->reconnect({}).empty());
  // The catch-all mapping loads last, so it gets just the port that neither the pad nor the knob
  // mapping matches, although "Pad MIDI" holds an "i" too.
  EXPECT_EQ(hub_->connections(),
            (Pairs{{padNorm, "Pad"}, {"Knob 24", "Knob"}, {"zelda:in", "All"}}));
  EXPECT_EQ(midi_->openInputCount("Midi Through:Midi Through Port-0 14:0"), 0);
  EXPECT_EQ(midi_->openInputCount("zel:zel 128:0"), 0);
  EXPECT_EQ(midi_->openInputCount("zel-01:zel"), 0);
  EXPECT_EQ(hub_->mappingNames(), (Texts{"Pad", "Knob", "Raw", "Alt", "Alt", "All"}));
  EXPECT_EQ(hub_->mappingFor("Knob 24"), "Knob");
  EXPECT_EQ(hub_->mappingFor("Unknown"), "");
}

TEST_F(ControllerHubTest, ChoosesMappingsByRawNameOrAssignment) {
  struct Case {
    const char* what;
    PortAssignments assignments;
    Pairs connections;
    Texts problems;
    ControllerEvent pressOf36;  // what note 36 of the first port does, when it is open
  };
  // Matches the raw mapping's "box 30:1" only while the numbers are still there; cut down to "Box"
  // it would match nothing.
  const std::string box = "Box 30:1";
  const std::vector<Case> cases = {
      {"automatic: by the raw name", {}, {{padNorm, "Pad"}, {"Box", "Raw"}},
       {}, event(A::deckPlay, 0)},
      {"assigned to another mapping", {{padNorm, "Alt"}}, {{padNorm, "Alt"}, {"Box", "Raw"}},
       {}, event(A::deckCue, 0)},  // the first of the two called Alt
      {"an empty assignment keeps a matching port closed", {{padNorm, ""}, {"Box", ""}},
       {}, {}, {}},
      {"an assignment under the raw name is no assignment", {{pad, ""}},
       {{padNorm, "Pad"}, {"Box", "Raw"}}, {}, event(A::deckPlay, 0)},
      {"a mapping that is not loaded", {{padNorm, "Gone"}, {"Box", "Knob"}},
       {{"Box", "Knob"}},
       {"no mapping \"Gone\" for MIDI port Pad:Pad MIDI 1 20:0"}, {}},
  };
  makeHub();
  // No mapping matches the third port and no case assigns it, so it must show up neither among the
  // connections nor among the problems.
  plug({pad, box, "Other 40:0"}, {});
  for (const Case& c : cases) {
    EXPECT_EQ(hub_->reconnect(c.assignments), c.problems) << c.what;
    EXPECT_EQ(hub_->connections(), c.connections) << c.what;
    // Drops the release that the previous case left in the queue, so that what is taken below
    // comes from this case's press alone.
    hub_->takeEvents();
    const int delivered = midi_->deliver(pad, noteOn(36));
    const auto events = hub_->takeEvents();
    // The pad is listed first, so when it is open it is the first connection. Otherwise it is
    // closed, and the message must reach no input at all.
    if (c.connections.empty() || c.connections[0].first != padNorm) {
      EXPECT_EQ(delivered, 0) << c.what;
      continue;
    }
    EXPECT_EQ(delivered, 1) << c.what;
    EXPECT_EQ(events, std::vector<ControllerEvent>{c.pressOf36}) << c.what;
    // Lets the note go, so that the next reconnect has no held button to release.
    midi_->deliver(pad, noteOff(36));
  }
}

TEST_F(ControllerHubTest, PortsThatCannotOpenAreProblemsAndOnlyTheOutputMayFail) {
  makeHub();
  plug({pad, "Knob 24:0"}, {pad, "Knob 24:0"});
  {
    auto lock = midi_->lock();
    midi_->failingInputs["Knob 24:0"] = "device busy";
    midi_->failingOutputs[pad] = "device busy";
    midi_->failingOutputs["Knob 24:0"] = "device busy";  // never tried: the knob has no lights
  }
  // A failing output costs the pad only its lights and its input still opens; a failing input
  // leaves the knob without a connection. Problems come in the order of the ports.
  EXPECT_EQ(hub_->reconnect({}), (Texts{"cannot open MIDI output Pad:Pad MIDI 1 20:0: device busy",
                                        "cannot open MIDI port Knob 24:0: device busy"}));
  EXPECT_EQ(hub_->connections(), (Pairs{{padNorm, "Pad"}}));
  hub_->updateLights(std::vector<DeckLights>{{1, 1, 1}});
  EXPECT_TRUE(midi_->sent().empty());
  // The port that failed stays listed: refresh does not try it again.
  EXPECT_TRUE(hub_->refresh().empty());
  EXPECT_EQ(hub_->connections(), (Pairs{{padNorm, "Pad"}}));
}

TEST_F(ControllerHubTest, PairsEachInputWithItsOwnOutput) {
  struct Case {
    const char* what;
    std::vector<std::string> inputs;
    std::vector<std::string> outputs;
    Texts lit;  // the outputs that get the playing light, in connection order
  };
  // An output with the identical raw name is preferred to one that agrees only without its
  // numbers. In the case of two identical controllers the outputs are listed the other way round,
  // so taking the first that agrees would give both inputs 28:0.
  const std::vector<Case> cases = {
      {"the same name", {pad}, {"Pad:Pad MIDI 1 20:1", pad}, {pad}},
      {"the first of the same normalised name", {pad},
       {"Other 1:0", "Pad:Pad MIDI 1 21:1", "Pad:Pad MIDI 1 22:1"}, {"Pad:Pad MIDI 1 21:1"}},
      {"two identical controllers each light their own",
       {"Pad:Pad MIDI 1 24:0", "Pad:Pad MIDI 1 28:0"},
       {"Pad:Pad MIDI 1 28:0", "Pad:Pad MIDI 1 24:0"},
       {"Pad:Pad MIDI 1 24:0", "Pad:Pad MIDI 1 28:0"}},
      {"names that differ in more than the numbers", {"Pad 1"}, {"Pad 2", "Pad 1 "}, {}},
      {"no outputs", {pad}, {}, {}},
  };
  makeHub();
  for (const Case& c : cases) {
    plug(c.inputs, c.outputs);
    hub_->reconnect({});
    // Read after the reconnect, because closing the connections of the previous case sends their
    // off values.
    const auto before = midi_->sent().size();
    hub_->updateLights(std::vector<DeckLights>{{1, 0, 0}});
    Texts lit;
    const Sent sent = midi_->sent();
    for (std::size_t i = before; i < sent.size(); ++i) {
      // The first update of a connection also sends the cue light's off value; just the playing
      // light turned on is of interest here.
      if (sent[i].second == MidiMessage{0x90, 36, 127}) lit.push_back(sent[i].first);
    }
    EXPECT_EQ(lit, c.lit) << c.what;
  }
}

TEST_F(ControllerHubTest, SendsLightsOnceAndOnChangeAndSwitchesThemOffAtClose) {
  makeHub();
  plug({pad, "Knob 24:0"}, {pad, "Knob 24:0"});
  hub_->reconnect({});
  // The file gives this light no on or off value, so the defaults 127 and 0 apply. The cue light
  // below names 0x7E and 0x01, and its channel 2 makes the status byte 0xB1.
  const MidiMessage playOn{0x90, 36, 127}, playOff{0x90, 36, 0};
  const MidiMessage cueOn{0xB1, 40, 0x7E}, cueOff{0xB1, 40, 0x01};

  struct Step {
    const char* what;
    std::vector<DeckLights> lights;
    Sent sent;
  };
  // The steps build on one another: each expects just the difference from the lights before it. In
  // the fifth, deck 1 goes from 1 to 7 and stays lit, so nothing is sent for it, and the 2 in deck
  // 2's entry turns the cue light on.
  const std::vector<Step> steps = {
      {"no decks: every light off, once", {}, {{pad, playOff}, {pad, cueOff}}},
      {"nothing changed", {}, {}},
      {"deck 1 playing; no second deck", {{1, 0, 0}}, {{pad, playOn}}},
      {"the same again", {{1, 0, 0}}, {}},
      {"any non-zero byte is lit; the cue light is deck 2's",
       {{7, 1, 1}, {0, 2, 0}}, {{pad, cueOn}}},
      {"deck 1 stops", {{0, 1, 1}, {0, 2, 0}}, {{pad, playOff}}},
  };
  for (const Step& step : steps) {
    const auto before = midi_->sent().size();
    hub_->updateLights(step.lights);
    // The fake keeps everything sent since the start, so the messages of this step are those
    // beyond the earlier length.
    const Sent sent = midi_->sent();
    EXPECT_EQ(Sent(sent.begin() + static_cast<std::ptrdiff_t>(before), sent.end()), step.sent)
        << step.what;
  }

  // Closing sends every off value, also of lights already off; the knob has no lights.
  auto before = midi_->sent().size();
  hub_->reconnect({});
  Sent sent = midi_->sent();
  EXPECT_EQ(Sent(sent.begin() + static_cast<std::ptrdiff_t>(before), sent.end()),
            (Sent{{pad, playOff}, {pad, cueOff}}));
  // The new connection sends its lights afresh.
  hub_->updateLights(std::vector<DeckLights>{{0, 0, 0}});
  // Taken after the update, so that the fresh connection's first lights are not counted with those
  // sent at closing.
  before = midi_->sent().size();
  // Destroying the hub closes its connections the way a reconnect does, off values included.
  hub_.reset();
  sent = midi_->sent();
  EXPECT_EQ(Sent(sent.begin() + static_cast<std::ptrdiff_t>(before), sent.end()),
            (Sent{{pad, playOff}, {pad, cueOff}}));
  EXPECT_EQ(midi_->openInputCount(pad), 0);
}

TEST_F(ControllerHubTest, ClosingAConnectionReleasesItsHeldButtonsButShift) {
  makeHub();
  plug({pad}, {pad});
  hub_->reconnect({});
  midi_->deliver(pad, noteOn(36));   // play pressed and released
  midi_->deliver(pad, noteOff(36));
  midi_->deliver(pad, noteOn(37));   // bend held
  midi_->deliver(pad, noteOn(38));   // shift held
  // Shift changes what the mapping does but makes no event of its own, so four presses and
  // releases of notes 36 to 38 give three events.
  const std::vector<ControllerEvent> played = {
      event(A::deckPlay, 0), event(A::deckPlay, 0, false), event(A::deckBendUp, 0)};
  EXPECT_EQ(hub_->takeEvents(), played);

  hub_->reconnect({});  // after the devices dialog or an import
  // Play was already let go and shift is no event, so the held bend is the one button left to
  // release.
  EXPECT_EQ(hub_->takeEvents(), std::vector<ControllerEvent>{event(A::deckBendUp, 0, false)});
  // The new connection starts without shift and without held buttons.
  midi_->deliver(pad, noteOff(37));
  midi_->deliver(pad, noteOn(36));
  EXPECT_EQ(hub_->takeEvents(), std::vector<ControllerEvent>{event(A::deckPlay, 0)});

  // Unplugged while play is held: the release comes, the lights get nothing.
  hub_->updateLights(std::vector<DeckLights>{});
  // Taken after the update above, which sends the new connection's first off values; from here on
  // nothing more may be sent.
  const auto before = midi_->sent().size();
  plug({}, {});
  EXPECT_TRUE(hub_->refresh().empty());
  EXPECT_TRUE(hub_->connections().empty());
  EXPECT_EQ(hub_->takeEvents(), std::vector<ControllerEvent>{event(A::deckPlay, 0, false)});
  // Unlike a reconnect, losing the port sends no off values, as the device is no longer there to
  // get them.
  EXPECT_EQ(midi_->sent().size(), before);
}

TEST_F(ControllerHubTest, RefreshDropsVanishedPortsAndOpensNewOnes) {
  makeHub();
  // Before any reconnect, a refresh opens whatever is listed.
  plug({pad}, {});
  EXPECT_TRUE(hub_->refresh().empty());
  EXPECT_EQ(hub_->connections(), (Pairs{{padNorm, "Pad"}}));

  plug({pad, "Knob 24:0"}, {});
  hub_->reconnect({});
  plug({pad, "Knob 24:0"}, {});
  EXPECT_TRUE(hub_->refresh().empty());  // unchanged: nothing opened again
  // A second opening of the same port would show as 2 here.
  EXPECT_EQ(midi_->openInputCount(pad), 1);
  EXPECT_EQ(midi_->openInputCount("Knob 24:0"), 1);

  // Shift pressed, then the pad is unplugged and plugged in again elsewhere.
  midi_->deliver(pad, noteOn(38));
  plug({"Knob 24:0"}, {});
  hub_->refresh();
  EXPECT_EQ(hub_->connections(), (Pairs{{"Knob", "Knob"}}));
  // The pad returns under new numbers, so it is a new raw port, yet it has the same name in
  // connections and assignments.
  plug({"Knob 24:0", "Pad:Pad MIDI 1 32:0"}, {});
  hub_->refresh();
  EXPECT_EQ(hub_->connections(), (Pairs{{"Knob", "Knob"}, {padNorm, "Pad"}}));
  midi_->deliver("Pad:Pad MIDI 1 32:0", noteOn(36));  // shift is off on the fresh connection
  EXPECT_EQ(hub_->takeEvents(), std::vector<ControllerEvent>{event(A::deckPlay, 0)});

  // A port that failed is tried again once it has vanished and come back.
  {
    auto lock = midi_->lock();
    midi_->inputs = {"Knob 24:0", "Pad:Pad MIDI 1 32:0", "Knob 25:0"};
    midi_->failingInputs["Knob 25:0"] = "busy";
  }
  EXPECT_EQ(hub_->refresh(), (Texts{"cannot open MIDI port Knob 25:0: busy"}));
  EXPECT_TRUE(hub_->refresh().empty());
  // Leaves the failed port out of the list for one refresh, which makes the hub forget it; once
  // listed again it counts as new and its failure is reported again.
  plug({"Knob 24:0", "Pad:Pad MIDI 1 32:0"}, {});
  hub_->refresh();
  plug({"Knob 24:0", "Pad:Pad MIDI 1 32:0", "Knob 25:0"}, {});
  EXPECT_EQ(hub_->refresh(), (Texts{"cannot open MIDI port Knob 25:0: busy"}));

  // A reconnect tries every listed port again; both knobs are "Knob" to an assignment.
  EXPECT_EQ(hub_->reconnect({}), (Texts{"cannot open MIDI port Knob 25:0: busy"}));
  // "Knob 24:0" and "Knob 25:0" both shorten to "Knob", so the one empty assignment closes both.
  // The failing port is not tried, hence no problem.
  EXPECT_TRUE(hub_->reconnect({{"Knob", ""}}).empty());
  EXPECT_EQ(hub_->connections(), (Pairs{{padNorm, "Pad"}}));
}

TEST_F(ControllerHubTest, AudioHintComesFromTheFirstConnectedMappingThatHasOne) {
  makeHub();
  // The knob is listed before the pad, so the search has to go past a connected mapping without a
  // hint.
  plug({"Knob 1:0", pad}, {});
  EXPECT_EQ(hub_->audioHint(), "");  // nothing connected yet
  hub_->reconnect({});
  EXPECT_EQ(hub_->audioHint(), "Pad Audio");
  // The pad mapping is still loaded but no longer connected, so its hint no longer counts.
  hub_->reconnect({{padNorm, ""}});
  EXPECT_EQ(hub_->audioHint(), "");
}

TEST_F(ControllerHubTest, ImportedMappingsAreLoadedButOpenPortsKeepTheirsUntilReconnect) {
  makeHub();
  plug({"Pad:Pad MIDI 1 20:0"}, {});
  hub_->reconnect({});
  // The mapping's name comes from the preset's info element, "Pad Pro", while the name of the file
  // written comes from this file's own, "Pad"; both get "(Mixxx)" added.
  const auto preset = dir_.file("Pad.midi.xml");
  std::ofstream(preset) << R"(<MixxxControllerPreset><info><name>Pad Pro</name></info>
  <controller id="Pad MIDI"><controls><control><group>[Channel1]</group><key>cue_default</key>
  <status>0x90</status><midino>36</midino></control></controls></controller>
  </MixxxControllerPreset>)";
  const auto imported = hub_->importMixxx(preset);
  ASSERT_TRUE(imported.has_value()) << imported.error();
  EXPECT_EQ(*imported, (api::MixxxImport{"Pad Pro (Mixxx)", 1, 0, 0}));
  EXPECT_TRUE(std::filesystem::exists(dir_.file("Pad (Mixxx).toml")));
  // "Pad (Mixxx).toml" sorts before the other files of the folder.
  EXPECT_EQ(hub_->mappingNames(), (Texts{"Pad Pro (Mixxx)", "Pad", "Knob", "Raw", "Alt", "Alt"}));

  // The imported mapping gives note 36 the cue action, so a play event shows that the open
  // connection still uses the mapping it was opened with.
  midi_->deliver(pad, noteOn(36));
  EXPECT_EQ(hub_->takeEvents(), std::vector<ControllerEvent>{event(A::deckPlay, 0)});
  midi_->deliver(pad, noteOff(36));
  hub_->takeEvents();
  hub_->reconnect({{padNorm, "Pad Pro (Mixxx)"}});
  midi_->deliver(pad, noteOn(36));
  EXPECT_EQ(hub_->takeEvents(), std::vector<ControllerEvent>{event(A::deckCue, 0)});
}

TEST(ControllerHubImport, NeedsAMappingFolder) {
  auto midi = std::make_shared<test::FakeMidi>();
  std::vector<std::string> problems;
  auto hub = makeControllers({}, problems, midi->makeSystem());
  // The preset does not exist either, yet the error speaks of the mapping folder, so the missing
  // folder is reported first.
  EXPECT_EQ(hub->importMixxx("/nowhere/Pad.midi.xml").error(), "no folder to keep mappings in");
  EXPECT_TRUE(hub->mappingNames().empty());
}

}  // namespace
}  // namespace zel::core::control

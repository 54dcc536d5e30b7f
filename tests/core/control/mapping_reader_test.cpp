/*
 * Feeds small TOML texts to the mapping reader and checks the exact problem for those it must
 * refuse and the resulting fields for those it must accept. The two large tests are tables of
 * cases put together from shared pieces of text. Expected line numbers count from the start of the
 * assembled text, so a line added to a shared piece shifts them. Cases go through a temporary file
 * where the path is part of the result, and are parsed from memory where it is not. The last test
 * needs no TOML and tries port names on a Mapping filled by hand.
 */
#include "core/control/mapping_reader.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "tests/support/temp_dir.h"

namespace zel::core::control {
namespace {

using api::ControllerAction;

// The [device] table on lines 1 to 3; the entries of a case begin on line 5.
const std::string device = "[device]\nname = \"Pad\"\nmatch = [\"pad\"]\n\n";

// Returns the full path, since the expected problems and Mapping::path are compared with it.
std::filesystem::path writeFile(const test::TempDir& dir, const std::string& name,
                                const std::string& text) {
  const auto path = dir.file(name);
  std::ofstream(path) << text;
  return path;
}

// Some texts break more than one rule and so fix the order of the checks. The control with midi =
// 36 has no deck either, and the one with mode "toggle" also lacks its deck, yet the midi and the
// mode are what gets reported. Moving the deck check forward in the reader would fail these cases.
TEST(MappingReader, RejectsEachBadFileWithItsPathLineAndMessage) {
  struct Case {
    const char* what;
    std::string text;
    std::string problem;  // after "<path>: "
  };
  const std::string midiMessage =
      ": midi needs type \"note\" or \"cc\", channel 1 to 16 and number 0 to 127";
  const std::string deviceMessage =
      ": [device] needs a name and match = [\"part of the port name\"]";
  const std::string scratchMessage =
      ": deck.scratch needs mode = \"relative\" and ticks_per_turn, the steps of one turn of "
      "the wheel";
  const std::string control = "[[control]]\nmidi = { type = \"note\", channel = 1, number = 36 }\n";
  const std::string cc7 = "[[control]]\nmidi = { type = \"cc\", channel = 1, number = 7 }\n";
  // Already has its action and deck, so that only mode and ticks_per_turn are left for the cases
  // to get wrong.
  const std::string scratch =
      "[[control]]\nmidi = { type = \"cc\", channel = 1, number = 16 }\n"
      "action = \"deck.scratch\"\ndeck = 1\n";
  const std::string light = "[[light]]\nmidi = { type = \"note\", channel = 1, number = 36 }\n";
  // Wraps the given fields in a control that is otherwise complete, so a problem can only come
  // from the midi table.
  auto midi = [](const std::string& fields) {
    return "[[control]]\nmidi = { " + fields + " }\naction = \"deck.play\"\ndeck = 1\n";
  };

  const std::vector<Case> cases = {
      {"no [device]", "title = \"Pad\"\n", "a mapping needs a [device] with name and match"},
      {"device not a table", "device = \"Pad\"\n",
       "a mapping needs a [device] with name and match"},
      {"match a single string", "# Pad\n\n[device]\nname = \"Pad\"\nmatch = \"pad\"\n",
       "line 3" + deviceMessage},
      {"match of numbers only", "[device]\nname = \"Pad\"\nmatch = [1, 2]\n",
       "line 1" + deviceMessage},
      {"match missing", "[device]\nname = \"Pad\"\n", "line 1" + deviceMessage},
      {"name missing", "[device]\nmatch = [\"pad\"]\n", "line 1" + deviceMessage},
      {"name empty", "[device]\nname = \"\"\nmatch = [\"pad\"]\n", "line 1" + deviceMessage},
      {"name not a string", "[device]\nname = 5\nmatch = [\"pad\"]\n", "line 1" + deviceMessage},

      {"control without midi", device + "[[control]]\naction = \"deck.play\"\ndeck = 1\n",
       "line 5: a control needs midi = { type, channel, number }"},
      {"control midi not a table", device + "[[control]]\nmidi = 36\naction = \"deck.play\"\n",
       "line 5: a control needs midi = { type, channel, number }"},
      {"channel 0", device + midi("type = \"note\", channel = 0, number = 36"),
       "line 6" + midiMessage},
      {"channel 17", device + midi("type = \"note\", channel = 17, number = 36"),
       "line 6" + midiMessage},
      {"channel a string", device + midi("type = \"note\", channel = \"1\", number = 36"),
       "line 6" + midiMessage},
      {"channel 1.5", device + midi("type = \"note\", channel = 1.5, number = 36"),
       "line 6" + midiMessage},
      {"number 128", device + midi("type = \"note\", channel = 1, number = 128"),
       "line 6" + midiMessage},
      {"number negative", device + midi("type = \"note\", channel = 1, number = -1"),
       "line 6" + midiMessage},
      {"type in capitals", device + midi("type = \"Note\", channel = 1, number = 36"),
       "line 6" + midiMessage},
      {"type missing", device + midi("channel = 1, number = 36"), "line 6" + midiMessage},
      {"midi table on its own line", device + "[[control]]\naction = \"deck.play\"\n\nmidi = {}\n",
       "line 8" + midiMessage},

      {"unknown action", device + control + "action = \"deck.jump\"\n",
       "line 5: unknown action \"deck.jump\""},
      {"action missing", device + control, "line 5: unknown action \"\""},
      {"action not a string", device + control + "action = 3\n", "line 5: unknown action \"\""},
      {"action in capitals", device + control + "action = \"Deck.Play\"\n",
       "line 5: unknown action \"Deck.Play\""},
      {"unknown mode", device + control + "action = \"deck.play\"\nmode = \"toggle\"\n",
       "line 5: unknown mode \"toggle\""},
      {"absolute14 on a note",
       device + control + "action = \"mixer.crossfader\"\nmode = \"absolute14\"\n",
       "line 5: absolute14 needs a cc below 32 (the low part is number + 32)"},
      {"absolute14 on cc 32",
       device + "[[control]]\nmidi = { type = \"cc\", channel = 1, number = 32 }\n"
                "action = \"mixer.crossfader\"\nmode = \"absolute14\"\n",
       "line 5: absolute14 needs a cc below 32 (the low part is number + 32)"},
      {"deck missing", device + control + "action = \"deck.play\"\n",
       "line 5: \"deck.play\" needs the player, deck = 1 or more"},
      {"deck 0", device + cc7 + "action = \"deck.volume\"\nmode = \"absolute\"\ndeck = 0\n",
       "line 5: \"deck.volume\" needs the player, deck = 1 or more"},
      {"deck a string", device + control + "action = \"deck.cue\"\ndeck = \"1\"\n",
       "line 5: \"deck.cue\" needs the player, deck = 1 or more"},
      {"deck 2^32", device + control + "action = \"deck.play\"\ndeck = 4294967296\n",
       "line 5: deck = 4294967296 is too high, the highest deck is 4294967295"},
      {"deck 2^32 + 1", device + control + "action = \"deck.play\"\ndeck = 4294967297\n",
       "line 5: deck = 4294967297 is too high, the highest deck is 4294967295"},
      {"deck 1e18", device + control + "action = \"deck.jog\"\nmode = \"relative\"\ndeck = 1e18\n",
       "line 5: deck = 1000000000000000000 is too high, the highest deck is 4294967295"},
      {"deck 2^63 - 1", device + control + "action = \"deck.cue\"\ndeck = 9223372036854775807\n",
       "line 5: deck = 9223372036854775807 is too high, the highest deck is 4294967295"},
      {"scratch without a mode", device + scratch + "ticks_per_turn = 128\n",
       "line 5" + scratchMessage},
      {"scratch in absolute mode", device + scratch + "mode = \"absolute\"\nticks_per_turn = 128\n",
       "line 5" + scratchMessage},
      {"scratch without ticks", device + scratch + "mode = \"relative\"\n",
       "line 5" + scratchMessage},
      {"scratch with 0 ticks", device + scratch + "mode = \"relative\"\nticks_per_turn = 0\n",
       "line 5" + scratchMessage},
      {"scratch with 100001 ticks",
       device + scratch + "mode = \"relative\"\nticks_per_turn = 100001\n",
       "line 5" + scratchMessage},

      {"light without midi", device + "[[light]]\nwhat = \"deck.playing\"\ndeck = 1\n",
       "line 5: a light needs midi = { type, channel, number }"},
      {"light with a bad midi table",
       device + "[[light]]\nwhat = \"deck.cue\"\nmidi = { type = \"cc\", channel = 1 }\n",
       "line 7" + midiMessage},
      {"unknown light", device + light + "what = \"deck.loaded\"\ndeck = 1\n",
       "line 5: unknown light \"deck.loaded\""},
      {"light kind missing", device + light + "deck = 1\n", "line 5: unknown light \"\""},
      {"light deck missing", device + light + "what = \"deck.cue\"\n",
       "line 5: a light needs the player, deck = 1 or more"},
      {"light deck 0", device + light + "what = \"deck.cue\"\ndeck = 0\n",
       "line 5: a light needs the player, deck = 1 or more"},
      {"light deck 2^32 + 1", device + light + "what = \"deck.cue\"\ndeck = 4294967297\n",
       "line 5: deck = 4294967297 is too high, the highest deck is 4294967295"},
      {"light on 128", device + light + "what = \"deck.cue\"\ndeck = 1\non = 128\n",
       "line 5: on and off are 0 to 127"},
      {"light off -1", device + light + "what = \"deck.cue\"\ndeck = 1\noff = -1\n",
       "line 5: on and off are 0 to 127"},

      // Root keys stand before the first table header.
      {"controls that are numbers", "control = [\n  1,\n  2]\n" + device,
       "line 2: [[control]] entries must be tables"},
      {"lights that are texts", "light = [\"a\"]\n" + device,
       "line 1: [[light]] entries must be tables"},
      {"second control bad",
       device + control + "action = \"deck.play\"\ndeck = 1\n\n" + control + "action = \"x\"\n",
       "line 10: unknown action \"x\""},
      {"bad light after good controls",
       device + control + "action = \"deck.play\"\ndeck = 1\n\n" + light + "what = \"x\"\n",
       "line 10: unknown light \"x\""},

      {"keys nested too deeply", device + "\n" + [] {
         std::string key = "a";
         for (int i = 0; i < 300; ++i) key += ".a";
         return key;
       }() + " = 1\n",
       "line 6: keys nested more than 256 deep"},
  };

  test::TempDir dir;
  int n = 0;
  for (const Case& c : cases) {
    // Written to a file of its own and loaded from there, because the expected problem starts with
    // the path.
    const auto path = writeFile(dir, "case" + std::to_string(n++) + ".toml", c.text);
    const auto mapping = loadMappingFile(path);
    // Ends the whole test at the first text that loads, since there is no error to compare then. A
    // wrong message below only marks its case and lets the loop go on.
    ASSERT_FALSE(mapping.has_value()) << c.what;
    EXPECT_EQ(mapping.error(), path.string() + ": " + c.problem) << c.what;
  }
}

TEST(MappingReader, TomlSyntaxErrorNamesItsLineAndTheParsersDescription) {
  test::TempDir dir;
  const auto path = writeFile(dir, "broken.toml", device + "name = = 3\n");
  const auto mapping = loadMappingFile(path);
  ASSERT_FALSE(mapping.has_value());
  const std::string prefix = path.string() + ": line 5: ";
  // The description is the TOML parser's and its wording is left open; being longer than the
  // prefix proves that there is one.
  ASSERT_GT(mapping.error().size(), prefix.size());
  EXPECT_EQ(mapping.error().substr(0, prefix.size()), prefix) << mapping.error();
}

TEST(MappingReader, FileThatCannotBeReadIsNamed) {
  test::TempDir dir;
  // A folder with a .toml name exists but has no text to read. It must give the same problem as a
  // missing file, without a line number.
  std::filesystem::create_directory(dir.file("folder.toml"));
  for (const auto& path : {dir.file("missing.toml"), dir.file("folder.toml")}) {
    const auto mapping = loadMappingFile(path);
    ASSERT_FALSE(mapping.has_value()) << path;
    EXPECT_EQ(mapping.error(), "cannot read " + path.string());
  }
}

// Compares the complete Mapping at the end, so a field that is read wrongly, or filled when it
// should keep its default, fails the test even if no line here names it.
TEST(MappingReader, ReadsEveryFieldOfAFile) {
  test::TempDir dir;
  const auto path = writeFile(dir, "pad.toml", R"(# A two-deck controller.
[device]
name = "Pad Two"
match = ["pad two", 7, "PAD 2"]
audio = "Pad Two Audio"
colour = "red"   # keys the reader does not know are ignored

[[control]]
midi = { type = "note", channel = 1, number = 0x24 }
action = "deck.play"
deck = 2

[[control]]
midi = { type = "cc", channel = 16, number = 31 }
action = "mixer.crossfader"
mode = "absolute14"
deck = 3
invert = true

[[control]]
midi = { type = "cc", channel = 2, number = 0 }
action = "deck.scratch"
deck = 1
mode = "relative"
ticks_per_turn = 100000
shift = 1

[[control]]
midi = { type = "cc", channel = 2, number = 1 }
action = "library.move"
mode = 3
ticks_per_turn = 50
shift = "yes"
invert = 1.0

[[light]]
midi = { type = "cc", channel = 3, number = 127 }
what = "deck.headphones"
deck = 4
on = 0x40
off = 1
)");
  const auto mapping = loadMappingFile(path);
  ASSERT_TRUE(mapping.has_value()) << mapping.error();

  Mapping expected;
  expected.name = "Pad Two";
  // The 7 is dropped and the texts keep their order and case. One text is enough for a valid
  // match; a list of numbers only is refused in the cases above.
  expected.match = {"pad two", "PAD 2"};
  expected.audio = "Pad Two Audio";
  expected.path = path;
  // Decks count from 1 in the file and from 0 in the mapping, so deck = 2 becomes 1, while
  // channels and numbers stay as written. The first value is 0 for a note and 1 for a cc. The two
  // flags are shift, then invert: shift = 1 on the scratch control counts as true, unlike the 1.0
  // given to invert on the last one.
  expected.controls = {
      {0, 1, 36, ControllerAction::deckPlay, 1, ControlMode::button, false, false, 0},
      // A deck on the crossfader is read and dropped.
      {1, 16, 31, ControllerAction::mixerCrossfader, std::nullopt, ControlMode::absolute14,
       false, true, 0},
      {1, 2, 0, ControllerAction::deckScratch, 0, ControlMode::relative, true, false, 100000},
      // A mode that is not a text is a button; ticks only count for scratching; "yes" and 1.0
      // are no flags.
      {1, 2, 1, ControllerAction::libraryMove, std::nullopt, ControlMode::button, false, false,
       0},
  };
  // Deck 4 is stored as 3. The 1 after it marks a cc, followed by channel 3, number 127 and the on
  // and off values.
  expected.lights = {{LightKind::headphones, 3, 1, 3, 127, 0x40, 1}};
  EXPECT_EQ(*mapping, expected);
}

// The counterpart of the rejecting test: values that lie just inside a limit, or look wrong but
// are allowed. Together the two tables fix each limit from both sides, such as channel 16 here and
// 17 there.
TEST(MappingReader, AcceptsTheEdgesOfEachRule) {
  struct Case {
    const char* what;
    std::string text;
    // Called only once the text has parsed, so a check can look at the mapping straight away.
    std::function<void(const Mapping&)> check;
  };
  // In the last case the key and the comment each hold 400 dots, more than the 256 levels allowed.
  // It loads because a quoted key is a single part whatever it contains, so a plain count of dots
  // on the line would refuse a valid file.
  const std::vector<Case> cases = {
      {"channel 1.0 and number true",
       device + "[[control]]\nmidi = { type = \"cc\", channel = 1.0, number = true }\n"
                "action = \"library.move\"\nmode = \"relative\"\n",
       [](const Mapping& m) {
         // Guards the index below. A failed ASSERT inside a lambda leaves only the lambda, so the
         // remaining cases still run.
         ASSERT_EQ(m.controls.size(), 1u);
         // A float with a whole value counts as a whole number, and true counts as 1. The
         // rejecting test shows that 1.5 and the text "1" do not.
         EXPECT_EQ(m.controls[0].channel, 1);
         EXPECT_EQ(m.controls[0].number, 1);
       }},
      {"deck 2.0 and channel 16, number 127",
       device + "[[control]]\nmidi = { type = \"note\", channel = 16, number = 127 }\n"
                "action = \"deck.cue\"\ndeck = 2.0\n",
       [](const Mapping& m) {
         ASSERT_EQ(m.controls.size(), 1u);
         // 2.0 is read as deck 2 and stored as 1.
         EXPECT_EQ(m.controls[0].deck, 1u);
       }},
      {"the highest deck",
       device + "[[control]]\nmidi = { type = \"note\", channel = 1, number = 1 }\n"
                "action = \"deck.play\"\ndeck = 4294967295\n\n"
                "[[light]]\nmidi = { type = \"note\", channel = 1, number = 1 }\n"
                "what = \"deck.playing\"\ndeck = 4294967295\n",
       [](const Mapping& m) {
         ASSERT_EQ(m.controls.size(), 1u);
         // 4294967295 - 1, as decks are stored from 0. One deck more in the file, 4294967296, is
         // refused as too high.
         EXPECT_EQ(m.controls[0].deck, 4294967294u);
         ASSERT_EQ(m.lights.size(), 1u);
         EXPECT_EQ(m.lights[0].deck, 4294967294u);
       }},
      {"scratch with 1 tick",
       device + "[[control]]\nmidi = { type = \"cc\", channel = 1, number = 16 }\n"
                "action = \"deck.scratch\"\ndeck = 1\nmode = \"relative\"\nticks_per_turn = 1\n",
       [](const Mapping& m) {
         ASSERT_EQ(m.controls.size(), 1u);
         // The lowest count allowed, as 0 is refused. The highest, 100000, is read in the test
         // above.
         EXPECT_EQ(m.controls[0].ticks_per_turn, 1u);
       }},
      {"light without on and off",
       device + "[[light]]\nmidi = { type = \"note\", channel = 1, number = 36 }\n"
                "what = \"deck.playing\"\ndeck = 1\n",
       [](const Mapping& m) {
         ASSERT_EQ(m.lights.size(), 1u);
         // The defaults when the keys are missing: 127 for on and 0 for off.
         EXPECT_EQ(m.lights[0].on, 127);
         EXPECT_EQ(m.lights[0].off, 0);
       }},
      {"light on 0 and off 127",
       device + "[[light]]\nmidi = { type = \"note\", channel = 1, number = 36 }\n"
                "what = \"deck.cue\"\ndeck = 1\non = 0\noff = 127\n",
       [](const Mapping& m) {
         ASSERT_EQ(m.lights.size(), 1u);
         // No order is required between the two, so a light may be lit by the lower value.
         EXPECT_EQ(m.lights[0].on, 0);
         EXPECT_EQ(m.lights[0].off, 127);
       }},
      {"a single [control] table is no list of controls",
       device + "[control]\nmidi = 5\n",
       [](const Mapping& m) { EXPECT_TRUE(m.controls.empty()); }},
      {"match holding only an empty text",
       "[device]\nname = \"Pad\"\nmatch = [\"\"]\n",
       [](const Mapping& m) {
         // An empty text satisfies the rule that match must hold a text, and it is kept in the
         // list.
         EXPECT_EQ(m.match, std::vector<std::string>{""});
         // An ordinary substring search finds an empty text in every name, which would tie this
         // mapping to every port. The matching has to pass over empty entries.
         EXPECT_FALSE(m.matches("Pad MIDI 1"));
       }},
      {"audio that is not a text",
       "[device]\nname = \"Pad\"\nmatch = [\"pad\"]\naudio = 3\n",
       [](const Mapping& m) { EXPECT_EQ(m.audio, ""); }},
      {"device as an inline table",
       "device = { name = \"Pad\", match = [\"pad\"] }\n",
       [](const Mapping& m) { EXPECT_EQ(m.name, "Pad"); }},
      {"dots in quoted keys and comments do not count as nesting",
       device + "\"" + std::string(400, '.') + "\" = 1 # " + std::string(400, '.') + "\n",
       [](const Mapping& m) { EXPECT_EQ(m.name, "Pad"); }},
  };
  for (const Case& c : cases) {
    const auto mapping = parseMapping(c.text);
    ASSERT_TRUE(mapping.has_value()) << c.what << ": " << mapping.error();
    // Text parsed from memory has no file behind it, so the path must stay empty.
    EXPECT_TRUE(mapping->path.empty()) << c.what;
    c.check(*mapping);
  }
}

TEST(MappingMatches, FindsAnyEntryInThePortNameIgnoringAsciiCase) {
  Mapping mapping;
  // The empty entry comes first to show that it neither matches everything nor stops the search
  // before the later entries.
  mapping.match = {"", "Pad Two", "ÄRGER"};
  struct Case {
    const char* port;
    bool matches;
  };
  // The entry must lie within the port name and not the other way round, so "Pad" does not match
  // "Pad Two". "my pad two" shows that it may start anywhere. In "ärger box" the letters after the
  // first would fold to match, but the first stays different.
  for (const Case c : {Case{"PAD TWO MIDI 1 20:0", true}, Case{"my pad two", true},
                       Case{"Pad", false}, Case{"", false}, Case{"ÄRGER box", true},
                       Case{"ärger box", false}})  // only ASCII letters fold
    EXPECT_EQ(mapping.matches(c.port), c.matches) << c.port;
}

}  // namespace
}  // namespace zel::core::control

/*
 * Checks convertMixxxPreset, which turns the XML of a Mixxx controller preset into a Mapping and
 * counts the controls it converted, found bound to a script or could not support, and
 * parseMixxxNumber, which reads decimal and hexadecimal integers. Small builders assemble the XML
 * and the expected controls, and tables of cases run through one loop per test. Separate tests
 * cover lights, naming and refused input. The last one follows a whole preset through the
 * conversion and on through writeMapping to the final text.
 */
#include "core/control/mixxx_conversion.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "core/control/mapping_writer.h"

namespace zel::core::control {
namespace {

using A = api::ControllerAction;

// A preset around the given <control> and <output> elements.
std::string preset(const std::string& controls, const std::string& outputs = "") {
  // The arguments go in unescaped, so a case can pass comments, CDATA or incomplete elements. Name
  // and id differ in letter case, which lets the naming test tell which of them ended up in the
  // mapping's name and which in its match list.
  return "<?xml version='1.0' encoding='utf-8'?>\n<MixxxControllerPreset schemaVersion=\"1\">\n"
         "<info><name>Pad</name></info>\n<controller id=\"PAD\">\n<controls>\n" +
         controls + "</controls>\n<outputs>\n" + outputs + "</outputs>\n</controller>\n" +
         "</MixxxControllerPreset>\n";
}

// Status and midino are text, as in a preset. Status 0x91 with midino 0x24 means a note on channel
// 2, number 36: the high four bits give the kind of message and the low four bits the channel
// minus 1. Both 0x8 and 0x9 count as a note, and 0xB as a control change.
std::string control(const std::string& group, const std::string& key, const std::string& status,
                    const std::string& midino, const std::string& options = "<normal/>") {
  return "<control><group>" + group + "</group><key>" + key + "</key><status>" + status +
         "</status><midino>" + midino + "</midino><options>" + options + "</options></control>\n";
}

// Decks count from 0 here but from 1 in a preset's group, so [Channel12] is expected as deck 11.
// Shift is fixed at false and the ticks at 0, as no case expects a converted control to have
// either.
MappingControl mapped(std::uint8_t type, std::int32_t channel, std::uint8_t number, A action,
                      std::optional<std::uint64_t> deck, ControlMode mode = ControlMode::button,
                      bool invert = false) {
  return {type, channel, number, action, deck, mode, false, invert, 0};
}

TEST(MixxxNumber, ReadsDecimalAndHexadecimalWithinThirtyTwoBits) {
  // Blanks and line ends around the number are dropped, and the prefix may be 0x or 0X. A minus
  // sign belongs after the prefix: "0x-10" is -16, but "-0x10" is refused, as is a plus sign.
  // Values outside 32 bits are refused, not wrapped, so "0x80000000" does not turn negative. The
  // smallest value is written as -2147483647 - 1 because the literal 2147483648 does not fit a
  // 32-bit int.
  const std::vector<std::pair<std::string, std::optional<std::int32_t>>> cases = {
      {"36", 36},
      {"0x90", 0x90},
      {" 0X7f \r\n", 0x7F},
      {"\t0xB0", 0xB0},
      {"-5", -5},
      {"0x-10", -16},  // the sign comes after the prefix
      {"2147483647", 2147483647},
      {"-2147483648", -2147483647 - 1},
      {"0x7FFFFFFF", 2147483647},
      {"0x-80000000", -2147483647 - 1},
      {"2147483648", std::nullopt},
      {"-2147483649", std::nullopt},
      {"0x80000000", std::nullopt},
      {"99999999999999999999999", std::nullopt},
      {"-0x10", std::nullopt},
      {"+5", std::nullopt},
      {"", std::nullopt},
      {"  ", std::nullopt},
      {"0x", std::nullopt},
      {"-", std::nullopt},
      {"12a", std::nullopt},
      {"0x1G", std::nullopt},
      {"1 2", std::nullopt},
      {"x10", std::nullopt},
  };
  // The quotes in the message make blank and empty inputs visible when a case fails.
  for (const auto& [text, value] : cases)
    EXPECT_EQ(parseMixxxNumber(text), value) << '"' << text << '"';
}

TEST(MixxxConversion, ConvertsControlsByTheTableAndCountsTheRest) {
  struct Case {
    const char* what;
    // Order matters: the first control of a message wins, and a message is its kind, channel and
    // number. After 0x90 with 0x24, another 0x90 or a 0x80 with that number is dropped, while 0xB0
    // with 0x24 is a different message and is kept.
    std::string controls;
    // The mode follows from the action and the options. The high half of a 14-bit crossfader on
    // controller 7 becomes absolute14, with its low half on 7 + 32 = 39. On controller 40 the low
    // half would need 72, outside the range for such pairs, so the control stays a plain absolute
    // one. A button such as play ignores the 14-bit option.
    std::vector<MappingControl> mapped;
    // The three numbers need not add up to the controls in the preset. A 14-bit low half and a
    // repeat of a message already taken are left out of all of them. A script binding counts as
    // script-bound even when its key is one the table knows.
    struct {
      std::uint64_t converted, scriptBound, unsupported;
    } counts;
  };
  // Relative controls with an offset-64 option are unsupported because their data is centred on
  // 64, while ControlMode::relative takes data as signed 7-bit steps: 65, one step forward in the
  // offset form, would be read as 65 - 128 = -63. The selectknob option does not stand in the way,
  // and spread64 on a volume has no effect since volume is absolute. Group and key must match in
  // letter case once trimmed, whereas option names match in any case. A midino must lie between 0
  // and 127.
  const std::vector<Case> cases = {
      {"a note button on channel 2",
       control("[Channel2]", "play", "0x91", "0x24"),
       {mapped(0, 2, 36, A::deckPlay, 1)},
       {1, 0, 0}},
      {"every row of the table",
       control("[Channel1]", "play", "0x90", "1") +
           control("[Channel1]", "cue_default", "0x90", "2") +
           control("[Channel1]", "pfl", "0x90", "3") +
           control("[Channel1]", "keylock", "0x90", "4") +
           control("[Channel1]", "LoadSelectedTrack", "0x90", "5") +
           control("[Channel1]", "rate_temp_down", "0x90", "6") +
           control("[Channel1]", "rate_temp_up", "0x90", "7") +
           control("[Channel3]", "volume", "0xB0", "8") +
           control("[Channel4]", "rate", "0xB0", "9") +
           control("[Master]", "crossfader", "0xB0", "10") +
           control("[Mixer]", "crossfader", "0xB0", "11") +
           control("[Playlist]", "SelectTrackKnob", "0xB0", "12") +
           control("[Library]", "MoveVertical", "0xB0", "13") +
           control("[Channel12]", "jog", "0xBF", "14"),
       {mapped(0, 1, 1, A::deckPlay, 0), mapped(0, 1, 2, A::deckCue, 0),
        mapped(0, 1, 3, A::deckHeadphones, 0), mapped(0, 1, 4, A::deckKeylock, 0),
        mapped(0, 1, 5, A::deckLoad, 0), mapped(0, 1, 6, A::deckBendDown, 0),
        mapped(0, 1, 7, A::deckBendUp, 0), mapped(1, 1, 8, A::deckVolume, 2, ControlMode::absolute),
        mapped(1, 1, 9, A::deckPitch, 3, ControlMode::absolute),
        mapped(1, 1, 10, A::mixerCrossfader, std::nullopt, ControlMode::absolute),
        mapped(1, 1, 11, A::mixerCrossfader, std::nullopt, ControlMode::absolute),
        mapped(1, 1, 12, A::libraryMove, std::nullopt, ControlMode::relative),
        mapped(1, 1, 13, A::libraryMove, std::nullopt, ControlMode::relative),
        mapped(1, 16, 14, A::deckJog, 11, ControlMode::relative)},
       {14, 0, 0}},
      {"groups and keys are trimmed; note off counts as a note",
       control(" [Channel1]\n ", "\tcue_default ", "0x80", " 0x10 "),
       {mapped(0, 1, 16, A::deckCue, 0)},
       {1, 0, 0}},
      {"groups without a channel number, and keys in another case",
       control("[Channel]", "play", "0x90", "1") + control("[Channel0]", "play", "0x90", "2") +
           control("[Channel-1]", "play", "0x90", "3") +
           control("[Channel1]", "Play", "0x90", "4") + control("[Sampler1]", "play", "0x90", "5") +
           control("[Master]", "volume", "0xB0", "6") +
           control("[Channel1]", "crossfader", "0xB0", "7"),
       {},
       {0, 0, 7}},
      {"14-bit crossfader: absolute14 below controller 32 only",
       control("[Master]", "crossfader", "0xB0", "7", "<fourteen-bit-msb/>") +
           control("[Master]", "crossfader", "0xB0", "39", "<fourteen-bit-lsb/>") +
           control("[Master]", "crossfader", "0xB0", "40", "<Fourteen-Bit-MSB/>") +
           control("[Channel1]", "play", "0x90", "7", "<fourteen-bit-msb/>"),
       {mapped(1, 1, 7, A::mixerCrossfader, std::nullopt, ControlMode::absolute14),
        mapped(1, 1, 40, A::mixerCrossfader, std::nullopt, ControlMode::absolute),
        mapped(0, 1, 7, A::deckPlay, 0)},
       {3, 0, 0}},
      {"the low half alone is not counted",
       control("[Channel1]", "volume", "0xB0", "0x27", "<fourteen-bit-lsb/>"),
       {},
       {0, 0, 0}},
      {"script bindings in any letter case, even for a table key",
       control("[Channel1]", "play", "0x90", "1", "<Script-Binding/>") +
           control("[Channel1]", "Pad.jog", "0xB0", "2", "<script-binding/>") +
           control("[Channel1]", "play", "0x90", "3", "<normal/><SCRIPT-BINDING/>"),
       {},
       {0, 3, 0}},
      {"message kinds other than note and control change",
       control("[Channel1]", "rate", "0xE0", "0") + control("[Channel1]", "play", "0xA0", "1") +
           control("[Channel1]", "play", "0xC0", "2") + control("[Channel1]", "play", "0xF0", "3"),
       {},
       {0, 0, 4}},
      {"numbers that cannot be read",
       control("[Channel1]", "play", "0x90", "128") + control("[Channel1]", "play", "0x90", "-1") +
           control("[Channel1]", "play", "note", "1") + control("[Channel1]", "play", "0x90", "") +
           "<control><group>[Channel1]</group><key>play</key><status>0x90</status></control>\n",
       {},
       {0, 0, 5}},
      {"the first control of a message wins, the others are not counted",
       control("[Channel1]", "play", "0x90", "0x24") +
           control("[Channel1]", "cue_default", "0x90", "0x24") +
           control("[Channel1]", "play", "0x80", "0x24") +
           control("[Channel1]", "play", "0xB0", "0x24"),
       {mapped(0, 1, 36, A::deckPlay, 0), mapped(1, 1, 36, A::deckPlay, 0)},
       {2, 0, 0}},
      {"invert, in any letter case",
       control("[Channel1]", "rate", "0xB0", "1", "<invert/>") +
           control("[Channel2]", "rate", "0xB0", "2", "<Invert/><soft-takeover/>"),
       {mapped(1, 1, 1, A::deckPitch, 0, ControlMode::absolute, true),
        mapped(1, 1, 2, A::deckPitch, 1, ControlMode::absolute, true)},
       {2, 0, 0}},
      {"relative controls in an offset-64 encoding",
       control("[Channel1]", "jog", "0xB0", "1", "<spread64/>") +
           control("[Channel1]", "jog", "0xB0", "2", "<Rot64/>") +
           control("[Playlist]", "SelectTrackKnob", "0xB0", "3", "<rot64inv/>") +
           control("[Library]", "MoveVertical", "0xB0", "4", "<rot64fast/>") +
           control("[Playlist]", "SelectTrackKnob", "0xB0", "5", "<selectknob/>") +
           control("[Channel1]", "volume", "0xB0", "6", "<spread64/>"),
       {mapped(1, 1, 5, A::libraryMove, std::nullopt, ControlMode::relative),
        mapped(1, 1, 6, A::deckVolume, 0, ControlMode::absolute)},
       {2, 0, 4}},
      {"controls inside comments are no controls",
       "<!--\n" + control("[Channel1]", "play", "0x90", "1") + "-->\n" +
           "<!-- <control><group>[Channel1]</group><key>cue_default</key> -->\n" +
           control("[Channel1]", "cue_default", "0x90", "2"),
       {mapped(0, 1, 2, A::deckCue, 0)},
       {1, 0, 0}},
      {"entities and CDATA in the texts",
       "<control><group><![CDATA[[Channel1]]]></group><key>&#112;lay</key><status>0x90</status>"
       "<midino>1</midino></control>\n",
       {mapped(0, 1, 1, A::deckPlay, 0)},
       {1, 0, 0}},
  };
  for (const Case& c : cases) {
    const auto result = convertMixxxPreset(preset(c.controls));
    // Stops before the result is used, since there is no mapping to look at when the conversion
    // failed.
    ASSERT_TRUE(result.has_value()) << c.what << ": " << result.error();
    // Compares the full list, so an extra control, a missing one or a change of order fails as
    // well as a wrong field.
    EXPECT_EQ(result->mapping.controls, c.mapped) << c.what;
    EXPECT_EQ(result->converted, c.counts.converted) << c.what;
    EXPECT_EQ(result->scriptBound, c.counts.scriptBound) << c.what;
    EXPECT_EQ(result->unsupported, c.counts.unsupported) << c.what;
  }
}

TEST(MixxxConversion, TakesOverTheLightsOfPlayCueAndHeadphones) {
  // The last argument takes further elements such as on and off. Left empty, it tests the defaults
  // of 127 and 0.
  const auto output = [](const std::string& group, const std::string& key,
                         const std::string& status, const std::string& midino,
                         const std::string& more = "") {
    return "<output><group>" + group + "</group><key>" + key + "</key><status>" + status +
           "</status><midino>" + midino + "</midino>" + more + "</output>\n";
  };
  // The first light for an indicator and deck wins, so the second play_indicator of [Channel1] is
  // dropped although its message differs. The [Channel4] outputs each have a single fault: a
  // number above 127, an empty off, a pitch bend status, an empty status or being inside a
  // comment. A bad on or off value drops the whole output and does not fall back to the default,
  // and a minimum element changes nothing.
  const std::string outputs =
      output("[Channel1]", "play_indicator", "0x90", "0x24") +  // on 127, off 0
      output("[Channel1]", "play_indicator", "0x91", "0x25") +  // the same light again
      output("[Channel2]", "cue_indicator", "0xB1", "40", "<on>0x7E</on><off>1</off>") +
      output("[Channel3]", "pfl", "0x80", "3", "<on>0</on><off>0x7F</off><minimum>1</minimum>") +
      output("[Channel1]", "sync_enabled", "0x90", "4") +  // no such light here
      output("[Master]", "play_indicator", "0x90", "5") +  // no deck
      output("[Channel]", "play_indicator", "0x90", "5") +
      output("[Channel4]", "play_indicator", "0x90", "128") +
      output("[Channel4]", "play_indicator", "0x90", "6", "<on>128</on>") +
      output("[Channel4]", "play_indicator", "0x90", "6", "<off></off>") +
      output("[Channel4]", "play_indicator", "0xE0", "6") +
      output("[Channel4]", "play_indicator", "", "6") + "<!-- " +
      output("[Channel4]", "cue_indicator", "0x90", "7") + " -->\n";
  // Without controls in the preset, anything counted below would have to come from the outputs.
  const auto result = convertMixxxPreset(preset("", outputs));
  ASSERT_TRUE(result.has_value());
  // The third light shows that the values are taken as given: [Channel3] is deck 2, status 0x80 is
  // a note on channel 1, and it is lit by 0 and put out by 127. The key pfl becomes the headphones
  // light.
  const std::vector<MappingLight> lights = {
      {LightKind::playing, 0, 0, 1, 36, 127, 0},
      {LightKind::cue, 1, 1, 2, 40, 0x7E, 1},
      {LightKind::headphones, 2, 0, 1, 3, 0, 0x7F},
  };
  EXPECT_EQ(result->mapping.lights, lights);
  // Outputs are not part of the counts, neither those taken over nor those dropped.
  EXPECT_EQ(result->converted + result->scriptBound + result->unsupported, 0u);
}

TEST(MixxxConversion, NamesTheMappingAfterThePresetAndItsController) {
  struct Case {
    const char* what;
    std::string text;
    // The preset's own name, or the controller id when there is no name, followed by " (Mixxx)".
    std::string name;
    // The controller id, or the preset's name when the id is missing or blank. The suffix is not
    // added here: a preset named Box without an id gives the name "Box (Mixxx)" but matches "Box".
    std::vector<std::string> match;
  };
  // Its controller has no id, so the name in the head is all there is to go by.
  const auto withHead = [](const std::string& head) {
    return "<MixxxMIDIPreset>" + head + "<controller><controls/></controller></MixxxMIDIPreset>";
  };
  // Both texts are trimmed and their entities decoded. Bytes that are not valid UTF-8 are replaced
  // one by one: ED A0 80 encodes a surrogate, which UTF-8 forbids, and becomes three U+FFFD, while
  // the valid C3 A9 beside it stays. When the XML declaration names ISO-8859-1, the byte E9 is a
  // proper letter and is converted to C3 A9 instead.
  const std::vector<Case> cases = {
      {"name and id", preset(""), "Pad (Mixxx)", {"PAD"}},
      {"the name trimmed and decoded",
       "<MixxxMIDIPreset><info><name>\n  Allen&amp;Heath K2 </name></info>"
       "<controller id=\"K2 &amp; K1\"/></MixxxMIDIPreset>",
       "Allen&Heath K2 (Mixxx)",
       {"K2 & K1"}},
      {"no name: the id",
       "<MixxxMIDIPreset><controller id=\"CMD\"/></MixxxMIDIPreset>",
       "CMD (Mixxx)",
       {"CMD"}},
      {"no id: the name", withHead("<info><name>Box</name></info>"), "Box (Mixxx)", {"Box"}},
      {"the id trimmed",
       "<MixxxMIDIPreset><controller id=\" firstmix  \"/></MixxxMIDIPreset>",
       "firstmix (Mixxx)",
       {"firstmix"}},
      {"an id of blanks is none",
       "<MixxxMIDIPreset><info><name>Box</name></info><controller id=\" \t \"/></MixxxMIDIPreset>",
       "Box (Mixxx)",
       {"Box"}},
      {"a name in a comment is none",
       "<MixxxMIDIPreset><info><!--<name>Old</name>--><name>New</name></info>"
       "<controller id=\"X\"/></MixxxMIDIPreset>",
       "New (Mixxx)",
       {"X"}},
      {"bytes that are no UTF-8 become U+FFFD",
       "<MixxxMIDIPreset><info><name>Caf\xE9 \xC3\xA9 \xED\xA0\x80 \xF0\x9F\x8E\xA7</name></info>"
       "<controller id=\"\xFF\"/></MixxxMIDIPreset>",
       "Caf\xEF\xBF\xBD \xC3\xA9 \xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD \xF0\x9F\x8E\xA7 (Mixxx)",
       {"\xEF\xBF\xBD"}},
      {"a Latin-1 file that says so",
       "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><MixxxMIDIPreset><info><name>Caf\xE9</name>"
       "</info><controller id=\"c\"/></MixxxMIDIPreset>",
       "Caf\xC3\xA9 (Mixxx)",
       {"c"}},
  };
  for (const Case& c : cases) {
    const auto result = convertMixxxPreset(c.text);
    ASSERT_TRUE(result.has_value()) << c.what << ": " << result.error();
    EXPECT_EQ(result->mapping.name, c.name) << c.what;
    EXPECT_EQ(result->mapping.match, c.match) << c.what;
    EXPECT_TRUE(result->mapping.audio.empty()) << c.what;
    // The conversion gets text and no file name, so it has no path to record. Audio stays empty
    // too.
    EXPECT_TRUE(result->mapping.path.empty()) << c.what;
  }
}

TEST(MixxxConversion, RefusesWhatIsNoMixxxMapping) {
  // The first error covers text that is not well-formed XML up to its end, and a root element that
  // is not one of the preset names, in exact letter case; a preset element deeper down or inside a
  // comment does not count. The second error is for a proper root that leaves neither a name nor
  // an id after trimming, as then there is nothing to call the mapping or to match a device with.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"", "not a Mixxx MIDI mapping"},
      {"just text", "not a Mixxx MIDI mapping"},
      {"<MixxxMIDIPreset><info><name>A</name></info><controller id=\"A\">",
       "not a Mixxx MIDI mapping"},  // not closed
      {"<MixxxMIDIPreset><a></b></MixxxMIDIPreset>", "not a Mixxx MIDI mapping"},
      {"<html><MixxxMIDIPreset><controller id=\"A\"/></MixxxMIDIPreset></html>",
       "not a Mixxx MIDI mapping"},
      {"<!-- <MixxxMIDIPreset> --><preset><controller id=\"A\"/></preset>",
       "not a Mixxx MIDI mapping"},
      {"<mixxxmidipreset><controller id=\"A\"/></mixxxmidipreset>", "not a Mixxx MIDI mapping"},
      {"<MixxxMIDIPreset/>", "the Mixxx mapping names no controller"},
      {"<MixxxControllerPreset><info><name> </name></info><controller id=\"\"/>"
       "</MixxxControllerPreset>",
       "the Mixxx mapping names no controller"},
  };
  for (const auto& [text, error] : cases) {
    const auto result = convertMixxxPreset(text);
    // Must come before the error is read, as a result holding a value has no error to compare.
    ASSERT_FALSE(result.has_value()) << text;
    EXPECT_EQ(result.error(), error) << text;
  }
}

TEST(MixxxConversion, WritesASmallPresetAsThisMappingText) {
  // The raw string starts directly with the XML declaration because XML allows nothing before it,
  // not even a line break. The name holds quotes and a backslash to show that they come through
  // the XML unchanged and are escaped when the mapping is written.
  const std::string text = R"xml(<?xml version="1.0" encoding="utf-8"?>
<MixxxMIDIPreset schemaVersion="1" mixxxVersion="2.3">
  <info>
    <name>Tiny "Deck" \ Box</name>
    <author>someone</author>
  </info>
  <controller id="Tiny">
    <scriptfiles><file filename="Tiny.js" functionprefix="Tiny"/></scriptfiles>
    <controls>
      <control>
        <group>[Channel1]</group><key>play</key><status>0x90</status><midino>0x0B</midino>
        <options><normal/></options>
      </control>
      <control>
        <group>[Channel1]</group><key>Tiny.wheel</key><status>0xB0</status><midino>0x10</midino>
        <options><Script-Binding/></options>
      </control>
      <control>
        <group>[Channel2]</group><key>rate</key><status>0xB1</status><midino>0x01</midino>
        <options><fourteen-bit-msb/><invert/></options>
      </control>
      <control>
        <group>[Channel2]</group><key>rate</key><status>0xB1</status><midino>0x21</midino>
        <options><fourteen-bit-lsb/><invert/></options>
      </control>
      <control>
        <group>[Library]</group><key>MoveVertical</key><status>0xB0</status><midino>0x12</midino>
      </control>
      <control>
        <group>[Channel1]</group><key>beatsync</key><status>0x90</status><midino>0x0C</midino>
      </control>
    </controls>
    <outputs>
      <output>
        <group>[Channel1]</group><key>play_indicator</key><status>0x90</status>
        <midino>0x0B</midino><minimum>0.5</minimum>
      </output>
      <output>
        <group>[Channel2]</group><key>pfl</key><status>0xB1</status><midino>0x30</midino>
        <on>0x01</on><off>0x00</off>
      </output>
    </outputs>
  </controller>
</MixxxMIDIPreset>
)xml";
  const auto result = convertMixxxPreset(text);
  ASSERT_TRUE(result.has_value()) << result.error();
  // Six controls go in and five are counted. Converted are play, the high half of rate, and
  // MoveVertical, which needs no options element. Tiny.wheel is script-bound and beatsync is
  // unsupported. The low half of rate on 0x21, which is 0x01 + 32, is left out of the counts
  // because the high half already stands for both.
  EXPECT_EQ(result->converted, 3u);
  EXPECT_EQ(result->scriptBound, 1u);
  EXPECT_EQ(result->unsupported, 1u);
  // The comparison is exact, so the raw string opens on the [device] line and ends with a line
  // break. For rate, [Channel2] becomes deck 1 in the mapping and deck 2 again in the text, and
  // status 0xB1 gives channel 2. The first light has no on or off in the preset and gets 0x7F and
  // 0x00, with its minimum of 0.5 ignored.
  const std::string expected = R"toml([device]
name  = "Tiny \"Deck\" \\ Box (Mixxx)"
match = ["Tiny"]

[[control]]
midi   = { type = "note", channel = 1, number = 0x0B }
action = "deck.play"
deck   = 1

[[control]]
midi   = { type = "cc", channel = 2, number = 0x01 }
action = "deck.pitch"
deck   = 2
mode   = "absolute14"
invert = true

[[control]]
midi   = { type = "cc", channel = 1, number = 0x12 }
action = "library.move"
mode   = "relative"

[[light]]
what = "deck.playing"
deck = 1
midi = { type = "note", channel = 1, number = 0x0B }
on   = 0x7F
off  = 0x00

[[light]]
what = "deck.headphones"
deck = 2
midi = { type = "cc", channel = 2, number = 0x30 }
on   = 0x01
off  = 0x00
)toml";
  EXPECT_EQ(writeMapping(result->mapping), expected);
}

}  // namespace
}  // namespace zel::core::control

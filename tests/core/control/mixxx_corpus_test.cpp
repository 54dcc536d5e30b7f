// Broken Mixxx presets of every kind a download, a disk or a hand edit can produce, imported as
// the devices dialog imports them: cut, bytes changed, random bytes, deep nesting, entity tricks,
// absurd numbers. Each import gives a mapping file that loads or one of the import's error
// texts, never a crash or a hang; the asan build runs this too.

#include <gtest/gtest.h>

#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "core/control/mapping_reader.h"
#include "core/control/mixxx_preset_import.h"
#include "tests/support/damaged_text.h"
#include "tests/support/temp_dir.h"

namespace zel::core::control {
namespace {

namespace fs = std::filesystem;

// Feeds a set of damaged preset texts through importMixxxPreset one at a time and checks each
// outcome. makeCorpus derives some texts from goodPreset, draws others from a seeded generator and
// writes the rest out by hand. The test saves each text under a numbered file name, imports it
// into one shared mappings folder, and then either compares the error text or loads the mapping
// that was written. Two counters make sure that both outcomes really occur.
const std::string goodPreset = R"xml(<?xml version="1.0" encoding="utf-8"?>
<MixxxMIDIPreset schemaVersion="1" mixxxVersion="2.3">
  <info><name>Corpus Pad</name></info>
  <controller id="CORPUS">
    <controls>
      <control>
        <group>[Channel1]</group><key>play</key><status>0x90</status><midino>0x0B</midino>
        <options><normal/></options>
      </control>
      <control>
        <group>[Channel2]</group><key>rate</key><status>0xB1</status><midino>0x01</midino>
        <options><fourteen-bit-msb/><invert/></options>
      </control>
      <control>
        <group>[Channel1]</group><key>Pad.wheel</key><status>0xB0</status><midino>0x10</midino>
        <options><Script-Binding/></options>
      </control>
      <control>
        <group>[Master]</group><key>crossfader</key><status>0xB0</status><midino>0x07</midino>
      </control>
    </controls>
    <outputs>
      <output>
        <group>[Channel1]</group><key>play_indicator</key><status>0x90</status>
        <midino>0x0B</midino><on>0x7F</on><off>0x00</off>
      </output>
    </outputs>
  </controller>
</MixxxMIDIPreset>
)xml";

std::string repeat(std::string_view piece, int times) {
  std::string text;
  for (int i = 0; i < times; ++i) text += piece;
  return text;
}

// The control text goes in unescaped, so broken markup or character references from the caller
// reach the parser as they are, inside an otherwise well-formed preset.
std::string withControl(const std::string& control) {
  return "<MixxxMIDIPreset><info><name>N</name></info><controller id=\"C\"><controls>" + control +
         "</controls></controller></MixxxMIDIPreset>";
}

std::vector<std::string> makeCorpus() {
  std::vector<std::string> texts = test::cutsOf(goodPreset, 3);
  // The fixed seed starts the generator the same way on every run, so a failing text can be
  // produced again.
  std::mt19937 random(20240612);
  const std::string xmlBytes = "<>/=\"' \n\t&;#x0123456789abcdefABCDEF[]ChannelMixxxMIDIPreset!-?";
  for (int i = 0; i < 300; ++i) {
    texts.push_back(test::withChangedBytes(goodPreset, 4, random));
    texts.push_back(test::randomBytes(800, random));
    // The root tag is already open, so the random markup is met inside a preset and not before
    // one.
    texts.push_back("<MixxxMIDIPreset>" + test::randomTextOf(xmlBytes, 800, random));
  }

  // Deep nesting, entity tricks (no DTD is expanded, no outside file read), odd encodings.
  const int deep = 100000;
  // Closed properly, so the parser can accept all 100000 levels and whatever walks the tree
  // afterwards meets them too; the next two texts leave their levels open.
  texts.push_back("<MixxxMIDIPreset>" + repeat("<a>", deep) + repeat("</a>", deep) + "</MixxxMIDIPreset>");
  texts.push_back("<MixxxMIDIPreset>" + repeat("<a>", deep));
  texts.push_back(withControl(repeat("<control>", deep)));
  // Each entity multiplies the one before: a is 10 characters, b 60, c 360 and d 2160, so a full
  // expansion of the name would give 6480.
  texts.push_back(
      "<?xml version=\"1.0\"?><!DOCTYPE p [<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b \"&a;&a;&a;&a;&a;&a;\">"
      "<!ENTITY c \"&b;&b;&b;&b;&b;&b;\"><!ENTITY d \"&c;&c;&c;&c;&c;&c;\">]>"
      "<MixxxMIDIPreset><info><name>&d;&d;&d;</name></info><controller id=\"x\"/></MixxxMIDIPreset>");
  texts.push_back(
      "<?xml version=\"1.0\"?><!DOCTYPE p [<!ENTITY e SYSTEM \"file:///etc/passwd\">]>"
      "<MixxxMIDIPreset><info><name>&e;</name></info><controller id=\"x\"/></MixxxMIDIPreset>");
  texts.push_back("\xFF\xFE<\0M\0i\0x\0x\0");
  // The declaration claims UTF-16 while the text has one byte per character.
  texts.push_back("<?xml version=\"1.0\" encoding=\"UTF-16\"?><MixxxMIDIPreset/>");
  texts.push_back("<MixxxMIDIPreset><info><name>" + std::string(1 << 20, 'n') +
                  "</name></info><controller id=\"x\"/></MixxxMIDIPreset>");
  constexpr char zeros[] =
      "<MixxxMIDIPreset><info><name>a\0b</name></info><controller id=\"\0\"/></MixxxMIDIPreset>";
  // The explicit length keeps the zero bytes, where a plain pointer would end the text after
  // "<name>a"; the minus one drops the literal's own terminator.
  texts.push_back(std::string(zeros, sizeof zeros - 1));

  // Absurd numbers and groups where the conversion reads them.
  for (const std::string_view number : {"0x", "-", "0x-1", "99999999999", "-2147483649", "0xFFFFFFFFF",
                                    "2147483647", "-2147483648", "1e3", " 0x90 ", "0x9G", "&#48;x90"}) {
    // Each number is tried as status and midino together, then as the channel in a group whose
    // other fields are valid. The list holds both limits of a 32-bit int and the value just below
    // the lower one.
    const std::string text(number);
    texts.push_back(withControl("<control><group>[Channel1]</group><key>play</key><status>" + text +
                                "</status><midino>" + text + "</midino></control>"));
    texts.push_back(withControl("<control><group>[Channel" + text +
                                "]</group><key>play</key><status>0x90</status><midino>1</midino></control>"));
  }
  // Messages repeat in this long list: status and midino together have 640 combinations, so
  // control 640 sends the same message as control 0 but names Channel1 instead of Channel0.
  std::string many = "<MixxxMIDIPreset><controller id=\"many\"><controls>";
  for (int i = 0; i < 20000; ++i)
    many += "<control><group>[Channel" + std::to_string(i % 9) + "]</group><key>play</key><status>0x9" +
            std::to_string(i % 10) + "</status><midino>" + std::to_string(i % 128) + "</midino></control>";
  texts.push_back(many + "</controls></controller></MixxxMIDIPreset>");
  return texts;
}

TEST(MixxxCorpus, BrokenPresetsImportOrSayWhyNeverACrash) {
  test::TempDir dir;
  const fs::path mappings = dir.file("mappings");
  const std::vector<std::string> corpus = makeCorpus();
  int imported = 0;
  int refused = 0;
  for (std::size_t i = 0; i < corpus.size(); ++i) {
    const fs::path preset = dir.file("preset" + std::to_string(i) + ".midi.xml");
    // The temporary stream closes at the end of this statement, so the whole text is in the file
    // before the import opens it. Binary mode keeps the bytes unchanged.
    std::ofstream(preset, std::ios::binary) << corpus[i];
    const auto result = importMixxxPreset(preset, mappings);
    fs::remove(preset);
    if (!result) {
      ++refused;
      const std::string file = preset.filename().string();
      // Only these two refusals pass; a "cannot read" or "cannot write" error fails the test,
      // since it would mean the text was never judged.
      EXPECT_TRUE(result.error() == file + ": not a Mixxx MIDI mapping" ||
                  result.error() == file + ": the Mixxx mapping names no controller")
          << result.error();
      continue;
    }
    ++imported;
    // What was written loads, under the name the import reported.
    const fs::path written = mappings / ("preset" + std::to_string(i) + " (Mixxx).toml");
    const auto loaded = loadMappingFile(written);
    // Stops the whole test on failure, because the next line dereferences the loaded mapping.
    ASSERT_TRUE(loaded.has_value()) << loaded.error();
    EXPECT_EQ(loaded->name, result->name);
    fs::remove(written);
  }
  // Without these lower bounds the loop would also pass if every text were refused, and no written
  // mapping would ever be loaded.
  EXPECT_GT(imported, 20);
  EXPECT_GT(refused, 50);
}

}  // namespace
}  // namespace zel::core::control

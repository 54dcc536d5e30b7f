#include "core/control/mixxx_preset_import.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <string>
#include <vector>

#include "core/control/mapping_reader.h"
#include "tests/support/temp_dir.h"

namespace zel::core::control {
namespace {

namespace fs = std::filesystem;

std::string onePlayControl(const std::string& name, const std::string& midino = "0x24") {
  return "<MixxxMIDIPreset><info><name>" + name + "</name></info><controller id=\"PAD\">"
         "<controls><control><group>[Channel1]</group><key>play</key><status>0x90</status>"
         "<midino>" + midino + "</midino></control></controls></controller></MixxxMIDIPreset>";
}

class MixxxPresetImport : public ::testing::Test {
 protected:
  fs::path presetFile(const std::string& name, const std::string& text) {
    const fs::path path = dir_.file("presets") / name;
    fs::create_directories(path.parent_path());
    std::ofstream(path) << text;
    return path;
  }

  // What the mapping folder holds: a new file left beside the mapping would show here.
  std::vector<std::string> mappingFolderNames() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(mappings_)) names.push_back(entry.path().filename().string());
    return names;
  }

  test::TempDir dir_;
  const fs::path mappings_ = dir_.file("data") / "zel" / "mappings";  // made by the import
};

TEST_F(MixxxPresetImport, NamesTheFileAfterThePreset) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"Pad.midi.xml", "Pad (Mixxx).toml"},
      {"Pad.xml", "Pad (Mixxx).toml"},  // its stem
      {".midi.xml", " (Mixxx).toml"},
      {"My.Pad.midi.xml", "My.Pad (Mixxx).toml"},
      {"Pad.midi.xml.old", "Pad (Mixxx).toml"},  // cut at the first ".midi.xml"
      {"a.midi.xm", "a.midi (Mixxx).toml"},
      {"Pad", "Pad (Mixxx).toml"},
  };
  for (const auto& [preset, file] : cases) {
    fs::remove_all(mappings_);
    const auto imported = importMixxxPreset(presetFile(preset, onePlayControl("Pad")), mappings_);
    ASSERT_TRUE(imported.has_value()) << preset << ": " << imported.error();
    EXPECT_EQ(*imported, (api::MixxxImport{"Pad (Mixxx)", 1, 0, 0})) << preset;
    std::vector<std::string> files;
    for (const auto& entry : fs::directory_iterator(mappings_))
      files.push_back(entry.path().filename().string());
    EXPECT_EQ(files, std::vector<std::string>{file}) << preset;
  }
}

TEST_F(MixxxPresetImport, ImportingAgainReplacesTheFile) {
  const fs::path target = mappings_ / "Pad (Mixxx).toml";
  ASSERT_TRUE(importMixxxPreset(presetFile("Pad.midi.xml", onePlayControl("Pad", "1")), mappings_));
  ASSERT_TRUE(importMixxxPreset(presetFile("Pad.midi.xml", onePlayControl("Pad", "2")), mappings_));
  const auto loaded = loadMappingFile(target);
  ASSERT_TRUE(loaded.has_value()) << loaded.error();
  ASSERT_EQ(loaded->controls.size(), 1u);
  EXPECT_EQ(loaded->controls[0].number, 2);
  EXPECT_EQ(mappingFolderNames(), std::vector<std::string>{"Pad (Mixxx).toml"});
}

TEST_F(MixxxPresetImport, NamesFromOutsideAlwaysGiveAFileThatLoads) {
  // Control characters (raw or as references) and bytes that are no UTF-8: each would make a
  // file that the loader refuses if it were written as it stands.
  const std::string name = "Pad&#1;\t\x7F&#x1F;\xE9";
  const auto imported = importMixxxPreset(presetFile("Pad.midi.xml", onePlayControl(name)),
                                          mappings_);
  ASSERT_TRUE(imported.has_value()) << imported.error();
  const std::string expected = "Pad\x01\t\x7F\x1F\xEF\xBF\xBD (Mixxx)";
  EXPECT_EQ(imported->name, expected);
  const auto loaded = loadMappingFile(mappings_ / "Pad (Mixxx).toml");
  ASSERT_TRUE(loaded.has_value()) << loaded.error();
  EXPECT_EQ(loaded->name, expected);
}

TEST_F(MixxxPresetImport, FailuresSayWhatFailed) {
  const fs::path good = presetFile("Pad.midi.xml", onePlayControl("Pad"));
  const fs::path folderPreset = dir_.file("presets") / "Folder.midi.xml";
  fs::create_directories(folderPreset);
  const fs::path blocked = dir_.file("blocked");  // a file where the mapping folder should be
  std::ofstream(blocked) << "x";
  // What is no regular file would block the reader (a pipe without a writer) or never end (a
  // device); a file over the limit would be read whole into memory. Neither is ever read.
  const fs::path pipe = dir_.file("presets") / "Pipe.midi.xml";
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
  const fs::path zeros = dir_.file("presets") / "x.midi.xml";
  fs::create_symlink("/dev/zero", zeros);
  const auto sparse = [&](const std::string& name, std::uintmax_t bytes) {
    const fs::path path = dir_.file("presets") / name;
    std::ofstream{path};
    fs::resize_file(path, bytes);
    return path;
  };
  const fs::path huge = sparse("Huge.midi.xml", maxMappingFileBytes + 1);
  const fs::path largest = sparse("Largest.midi.xml", maxMappingFileBytes);

  struct Case {
    const char* what;
    fs::path preset;
    fs::path folder;
    std::string error;
  };
  const std::vector<Case> cases = {
      {"no such preset", dir_.file("missing.midi.xml"), mappings_,
       "cannot read " + dir_.file("missing.midi.xml").string()},
      {"a folder", folderPreset, mappings_, "cannot read " + folderPreset.string()},
      {"a pipe", pipe, mappings_, "cannot read " + pipe.string()},
      {"a link to an endless device", zeros, mappings_, "cannot read " + zeros.string()},
      {"a file over the limit", huge, mappings_, "cannot read " + huge.string()},
      {"a file at the limit is read", largest, mappings_,
       "Largest.midi.xml: not a Mixxx MIDI mapping"},
      {"not XML", presetFile("Notes.midi.xml", "<MixxxMIDIPreset> written by hand"), mappings_,
       "Notes.midi.xml: not a Mixxx MIDI mapping"},
      {"no controller", presetFile("Empty.midi.xml", "<MixxxControllerPreset/>"), mappings_,
       "Empty.midi.xml: the Mixxx mapping names no controller"},
      {"the mapping folder cannot be made", good, blocked / "mappings",
       "cannot write " + (blocked / "mappings" / "Pad (Mixxx).toml").string()},
  };
  for (const Case& c : cases) {
    const auto imported = importMixxxPreset(c.preset, c.folder);
    ASSERT_FALSE(imported.has_value()) << c.what;
    EXPECT_EQ(imported.error(), c.error) << c.what;
  }

  // A folder in the way of the file: nothing replaces it, and no temporary file stays.
  fs::create_directories(mappings_ / "Pad (Mixxx).toml");
  const auto imported = importMixxxPreset(good, mappings_);
  ASSERT_FALSE(imported.has_value());
  EXPECT_EQ(imported.error(), "cannot write " + (mappings_ / "Pad (Mixxx).toml").string());
  EXPECT_TRUE(fs::is_directory(mappings_ / "Pad (Mixxx).toml"));
  EXPECT_EQ(mappingFolderNames(), std::vector<std::string>{"Pad (Mixxx).toml"});
}

#ifdef ZEL_MIXXX_TESTDATA
// Presets as Mixxx ships them. The counts were made by hand from each file: script-bound are
// the controls with a script-binding option, skipped the second controls of a message.
TEST_F(MixxxPresetImport, RealPresetsImportWithTheirCounts) {
  const fs::path source = ZEL_MIXXX_TESTDATA;
  if (!fs::is_directory(source))
    GTEST_SKIP() << "no Mixxx presets in " << source << " (they are beside the project only)";
  struct Case {
    const char* file;
    api::MixxxImport counts;
    std::vector<std::string> match;
    std::size_t lights;
  };
  const std::vector<Case> cases = {
      // 740 controls, every one bound to the preset's script; "&amp;" in the name.
      {"Allen and Heath Xone K2.midi.xml", {"Allen&Heath Xone K2/K1 (Mixxx)", 0, 740, 0},
       {"XONE:K2"}, 0},
      // 54 controls: 14 scripts; 13 taken over; 8 seconds of a message (note off and on);
      // 19 without a counterpart, the browse knob among them (spread64).
      {"Behringer CMD Micro.midi.xml", {"Behringer CMD Micro (Mixxx)", 13, 14, 19}, {"CMD"}, 6},
      // 16 controls, each <Script-Binding/>.
      {"DJ-Tech CDJ-101.midi.xml", {"DJ-Tech CDJ-101 (Mixxx)", 0, 16, 0}, {"DJ-Tech CDJ-101"}, 0},
      // 44 controls: 10 scripts, 6 taken over, 4 seconds of a message, 24 others.
      {"Ion Discover DJ.midi.xml", {"Ion Discover DJ (Mixxx)", 6, 10, 24}, {"Ion"}, 0},
  };
  for (const Case& c : cases) {
    const fs::path copy = dir_.file("presets") / c.file;
    fs::create_directories(copy.parent_path());
    fs::copy_file(source / c.file, copy, fs::copy_options::overwrite_existing);
    const auto imported = importMixxxPreset(copy, mappings_);
    ASSERT_TRUE(imported.has_value()) << c.file << ": " << imported.error();
    EXPECT_EQ(*imported, c.counts) << c.file;

    std::string base = c.file;
    base.resize(base.find(".midi.xml"));
    const auto loaded = loadMappingFile(mappings_ / (base + " (Mixxx).toml"));
    ASSERT_TRUE(loaded.has_value()) << loaded.error();
    EXPECT_EQ(loaded->name, c.counts.name);
    EXPECT_EQ(loaded->match, c.match) << c.file;
    EXPECT_EQ(loaded->controls.size(), c.counts.converted) << c.file;
    EXPECT_EQ(loaded->lights.size(), c.lights) << c.file;
  }

  // The Ion's six, in preset order: both cue and play buttons, the inverted crossfader and the
  // browse knob.
  const auto ion = loadMappingFile(mappings_ / "Ion Discover DJ (Mixxx).toml");
  ASSERT_TRUE(ion.has_value());
  using A = api::ControllerAction;
  const std::vector<MappingControl> controls = {
      {0, 1, 0x42, A::deckCue, 1, ControlMode::button, false, false, 0},
      {0, 1, 0x4C, A::deckPlay, 1, ControlMode::button, false, false, 0},
      {0, 1, 0x3B, A::deckCue, 0, ControlMode::button, false, false, 0},
      {0, 1, 0x4A, A::deckPlay, 0, ControlMode::button, false, false, 0},
      {1, 1, 0x0A, A::mixerCrossfader, std::nullopt, ControlMode::absolute, false, true, 0},
      {1, 1, 0x1A, A::libraryMove, std::nullopt, ControlMode::relative, false, false, 0},
  };
  EXPECT_EQ(ion->controls, controls);
}
#endif

}  // namespace
}  // namespace zel::core::control

// Broken mapping files of every kind a disk or a careless editor can produce. Each must give a
// problem text (or, where the damage leaves valid TOML, a mapping), never a crash; the asan
// build runs this too.

#include <gtest/gtest.h>

#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "core/control/mapping_loader.h"
#include "tests/support/temp_dir.h"

namespace zel::core::control {
namespace {

const std::string goodMapping = R"([device]
name  = "Pad Two"
match = ["pad two", "PAD 2"]
audio = "Pad Audio"

[[control]]
midi   = { type = "note", channel = 1, number = 0x24 }
action = "deck.play"
deck   = 1

[[control]]
midi   = { type = "cc", channel = 2, number = 0x07 }
action = "mixer.crossfader"
mode   = "absolute14"
invert = true

[[control]]
midi   = { type = "cc", channel = 1, number = 0x10 }
action = "deck.scratch"
deck   = 2
mode   = "relative"
ticks_per_turn = 2048

[[light]]
what = "deck.playing"
deck = 1
midi = { type = "note", channel = 1, number = 0x24 }
on   = 0x7F
off  = 0x00
)";

std::string repeat(std::string_view piece, int times) {
  std::string text;
  for (int i = 0; i < times; ++i) text += piece;
  return text;
}

struct Corpus {
  std::vector<std::string> texts;
  std::vector<std::string> mustFail;  // texts that can never be a mapping
};

Corpus makeCorpus() {
  Corpus corpus;
  auto& texts = corpus.texts;

  // Cut anywhere.
  for (std::size_t length = 0; length < goodMapping.size(); ++length)
    texts.push_back(goodMapping.substr(0, length));

  // Random bytes, and random text made of TOML's own characters.
  std::mt19937 random(20240611);
  const std::string tomlBytes = "[]{}=\".,'\n\t #0123456789abcdefxnrtu+-_:\\";
  for (int i = 0; i < 300; ++i) {
    std::string bytes(1 + random() % 600, '\0');
    for (char& c : bytes) c = static_cast<char>(random() % 256);
    texts.push_back(bytes);
    std::string text(1 + random() % 600, ' ');
    for (char& c : text) c = tomlBytes[random() % tomlBytes.size()];
    texts.push_back(text);
    // The good file with a few bytes changed.
    std::string changed = goodMapping;
    for (int j = 0; j < 4; ++j)
      changed[random() % changed.size()] = static_cast<char>(random() % 256);
    texts.push_back(changed);
  }

  // Invalid UTF-8 in texts, keys and comments.
  for (const std::string& bad : std::vector<std::string>{"\xFF", "\xC0\x80", "\x80", "\xE2\x82", "\xED\xA0\x80",
                                "\xF4\x90\x80\x80", std::string("\0", 1)}) {
    corpus.mustFail.push_back("[device]\nname = \"Pad" + bad + "\"\nmatch = [\"pad\"]\n");
    corpus.mustFail.push_back("[device]\nname = \"Pad\"\nmatch = [\"pad\"]\nk" + bad + " = 1\n");
    corpus.mustFail.push_back("# " + bad + "\n[device]\nname = \"Pad\"\nmatch = [\"pad\"]\n");
  }

  // Huge and odd numbers where whole numbers belong.
  const std::string device = "[device]\nname = \"Pad\"\nmatch = [\"pad\"]\n";
  for (const std::string& number :
       std::vector<std::string>{"99999999999999999999", "-9223372036854775808", "9223372036854775807", "1e400",
        "-1e400", "inf", "-inf", "nan", "9.3e18", "-0.0", "0x7FFFFFFFFFFFFFFF", "1e-400"}) {
    texts.push_back(device + "[[control]]\nmidi = { type = \"cc\", channel = " + number +
                    ", number = 1 }\naction = \"library.move\"\n");
    texts.push_back(device + "[[control]]\nmidi = { type = \"cc\", channel = 1, number = 1 }\n"
                             "action = \"deck.play\"\ndeck = " + number + "\n");
    texts.push_back(device + "[[control]]\nmidi = { type = \"cc\", channel = 1, number = 1 }\n"
                             "action = \"deck.scratch\"\ndeck = 1\nmode = \"relative\"\n"
                             "ticks_per_turn = " + number + "\n");
    texts.push_back(device + "[[light]]\nmidi = { type = \"cc\", channel = 1, number = 1 }\n"
                             "what = \"deck.cue\"\ndeck = 1\non = " + number + "\noff = " +
                    number + "\n");
  }

  // Deep nesting of every kind TOML has.
  const int deep = 100000;
  corpus.mustFail.push_back("a = " + repeat("[", deep) + "\n");
  corpus.mustFail.push_back("a = " + repeat("[", deep) + repeat("]", deep) + "\n");
  corpus.mustFail.push_back("a = " + repeat("{a = ", deep) + "1" + repeat("}", deep) + "\n");
  corpus.mustFail.push_back("a = " + repeat("[{a = ", deep) + "\n");
  corpus.mustFail.push_back("a" + repeat(".a", deep) + " = 1\n");
  corpus.mustFail.push_back("[a" + repeat(".a", deep) + "]\n");
  corpus.mustFail.push_back("[[a" + repeat(".a", deep) + "]]\n");
  corpus.mustFail.push_back("[\"x\"" + repeat(". \"a\" ", deep) + "]\n");
  corpus.mustFail.push_back("a = { b" + repeat(".b", deep) + " = 1 }\n");
  corpus.mustFail.push_back(device + "[[control]]\nmidi = " + repeat("{ midi = ", deep) + "\n");
  return corpus;
}

TEST(MappingCorpus, BrokenFilesGiveProblemTextsNeverACrash) {
  const Corpus corpus = makeCorpus();
  test::TempDir dir;
  std::vector<std::string> paths;
  auto write = [&](const std::string& text) {
    const auto path = dir.file("file" + std::to_string(paths.size()) + ".toml");
    std::ofstream(path, std::ios::binary) << text;
    paths.push_back(path.string());
  };
  for (const std::string& text : corpus.texts) write(text);
  const std::size_t firstMustFail = paths.size();
  for (const std::string& text : corpus.mustFail) write(text);

  std::vector<std::string> problems;
  const auto mappings = loadMappings({dir.path()}, problems);
  EXPECT_EQ(mappings.size() + problems.size(), paths.size());

  // Every problem names one file of the corpus and says something after it.
  for (const std::string& problem : problems) {
    const auto colon = problem.find(".toml: ");
    ASSERT_NE(colon, std::string::npos) << problem;
    const std::string path = problem.substr(0, colon + 5);
    EXPECT_NE(std::find(paths.begin(), paths.end(), path), paths.end()) << problem;
    EXPECT_GT(problem.size(), colon + 7) << problem;
  }
  // None of the texts that cannot be mappings loaded.
  for (const Mapping& mapping : mappings) {
    const auto at = std::find(paths.begin(), paths.end(), mapping.path.string());
    ASSERT_NE(at, paths.end());
    EXPECT_LT(static_cast<std::size_t>(at - paths.begin()), firstMustFail) << mapping.path;
  }
}

}  // namespace
}  // namespace zel::core::control

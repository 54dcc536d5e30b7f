// Damaged settings files of every kind a disk, a crash or an editor can leave: cut, bits
// flipped, random bytes, other line ends, huge lines, many lines. Reading never fails or
// crashes, and a save either keeps everything the file held (changing only what it changes)
// or refuses and leaves the file as it was. The asan build runs this too.

#include <gtest/gtest.h>

#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "player_ui/sdl/settings/settings.h"
#include "tests/support/file_text.h"
#include "tests/support/damaged_text.h"
#include "tests/support/temp_dir.h"

namespace zel::player_ui::sdl {
namespace {

const std::string goodFile =
    "zel-settings 1\n"
    "buffer-frames 512\n"
    "output-device USB Audio CODEC\n"
    "output-channels 4\n"
    "keylock soundtouch\n"
    "colors daylight\n"
    "language el\n"
    "controller Aero Keys\t\n"
    "controller FM-400\tFirstmix 400\n"
    "controller X1\tDeckpad\tX1\n";

std::vector<std::string> makeCorpus() {
  std::vector<std::string> texts;
  std::string crlf;
  for (const char c : goodFile) {
    if (c == '\n') crlf += '\r';
    crlf += c;
  }
  for (const std::string& base : {goodFile, crlf, "\xEF\xBB\xBF" + crlf}) {
    const std::vector<std::string> cuts = zel::test::cutsOf(base);
    texts.insert(texts.end(), cuts.begin(), cuts.end());
  }

  std::mt19937 random(20250101);
  const std::string lineBytes = "zel-settings 1\n\r\t buffer-frames output-device 0123456789\xEF\xBB\xBF";
  for (int i = 0; i < 300; ++i) {
    texts.push_back(zel::test::withChangedBytes(goodFile, 3, random));
    std::string flipped = crlf;
    flipped[random() % flipped.size()] ^= static_cast<char>(1 << (random() % 8));
    texts.push_back(flipped);
    // Random bytes, and random text of the file's own characters behind its header.
    texts.push_back(zel::test::randomBytes(400, random));
    texts.push_back("zel-settings 1\n" + zel::test::randomTextOf(lineBytes, 400, random));
  }

  // Huge and many lines, zero bytes, and lines that end in CRs of their own.
  texts.push_back("zel-settings 1\noutput-device " + std::string(1 << 20, 'x') + "\n");
  std::string many = "zel-settings 1\n";
  for (int i = 0; i < 20000; ++i) many += "controller port " + std::to_string(i) + "\tmapping\n";
  texts.push_back(many);
  constexpr char zeros[] = "zel-settings 1\noutput-device a\0b\ncontroller p\0\tm\0\n";
  texts.push_back(std::string(zeros, sizeof zeros - 1));
  texts.push_back("zel-settings 1\r\noutput-device Card\r\r\r\ncontroller P\r\tM\r\r\n");
  texts.push_back("zel-settings 1\n" + std::string(100000, '\n'));
  return texts;
}

TEST(SettingsCorpus, DamagedFilesReadAndASaveLosesNothing) {
  zel::test::TempDir dir;
  const auto path = dir.file("settings");
  int refused = 0;
  int saved = 0;
  for (const std::string& text : makeCorpus()) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
    const Settings before = readSettingsFile(path);
    EXPECT_EQ(before, parseSettings(text));

    const auto save = saveLanguageSetting(path, Language::spanish);
    if (!save) {
      ++refused;
      EXPECT_EQ(save.error().rfind("cannot read the settings from " + path.string() + ": ", 0), 0u)
          << save.error();
      EXPECT_EQ(test::readFileText(path), text) << "a refused save leaves the file as it was";
      continue;
    }
    ++saved;
    Settings expected = before;
    expected.language = Language::spanish;
    EXPECT_EQ(readSettingsFile(path), expected) << '"' << text << '"';
  }
  // The corpus keeps showing both sides.
  EXPECT_GT(refused, 100);
  EXPECT_GT(saved, 100);
}

}  // namespace
}  // namespace zel::player_ui::sdl

/*
 * Checks the settings text first, through formatSettings and parseSettings, and then the file
 * functions on a real temporary folder. Reading for start-up never reports an error: what cannot
 * be used becomes a default. Saving is stricter, because it reads the file, changes the settings
 * and writes the whole text anew; it therefore refuses when the file in place cannot be read or
 * lacks the header. That rewrite keeps every known value and drops unknown lines.
 */
#include "player_ui/sdl/settings/settings.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <vector>

#include "tests/support/file_size_limit.h"
#include "tests/support/file_text.h"
#include "tests/support/temp_dir.h"

namespace zel::player_ui::sdl {
namespace {

namespace fs = std::filesystem;
using core::api::KeylockEngine;

// Device, language and controllers have no line until they are set. A language save on a missing
// file gives this text plus its language line.
constexpr std::string_view defaultText =
    "zel-settings 1\n"
    "buffer-frames 256\n"
    "output-channels 2\n"
    "keylock signalsmith\n"
    "colors dark\n";

// Every field away from its default.
Settings fullSettings() {
  Settings settings;
  settings.bufferFrames = 512;
  settings.outputDevice = "USB Audio CODEC";
  settings.fourChannels = true;
  // The enum names differ from the words in the file: standard is written as "soundtouch", and
  // high, the default, as "signalsmith".
  settings.keylock = KeylockEngine::standard;
  settings.daylight = true;
  // Listed out of order here; the map sorts the ports by byte, which is the order in fullText.
  settings.controllers = {{"FM-400", "Firstmix 400"}, {"Aero Keys", ""}, {"X1", "Deckpad X1"}};
  settings.language = Language::greek;
  return settings;
}

// A controller with an empty mapping still has its TAB, since a controller line without one is
// ignored on reading.
constexpr std::string_view fullText =
    "zel-settings 1\n"
    "buffer-frames 512\n"
    "output-device USB Audio CODEC\n"
    "output-channels 4\n"
    "keylock soundtouch\n"
    "colors daylight\n"
    "language el\n"
    "controller Aero Keys\t\n"
    "controller FM-400\tFirstmix 400\n"
    "controller X1\tDeckpad X1\n";

using test::readFileText;
using test::writeFileText;
using test::folderEntries;

// Adds the header because without it every body would read as the defaults.
Settings parseBody(std::string_view body) { return parseSettings("zel-settings 1\n" + std::string(body)); }

TEST(SettingsFormat, DefaultsAreFiveLines) {
  EXPECT_EQ(formatSettings(Settings{}), defaultText);
  EXPECT_EQ(parseSettings(defaultText), Settings{});
}

TEST(SettingsFormat, RoundTripsKeepEveryField) {
  EXPECT_EQ(formatSettings(fullSettings()), fullText);  // ports in byte order
  EXPECT_EQ(parseSettings(fullText), fullSettings());
  EXPECT_EQ(parseSettings(formatSettings(fullSettings())), fullSettings());
  // The last line may lack its line feed.
  EXPECT_EQ(parseSettings(fullText.substr(0, fullText.size() - 1)), fullSettings());
}

TEST(SettingsFormat, HeaderDecidesWhetherAnythingIsRead) {
  // Both values differ from the defaults, so a body read by mistake would show in the comparison.
  const std::string body = "buffer-frames 512\ncolors daylight\n";
  // The first line must match exactly, apart from one byte-order mark and one CR. A blank on
  // either side, a second CR, a second mark or capital letters turn the whole file into defaults.
  for (const std::string& text : {std::string(), "\n" + body, "zel-settings 2\n" + body,
                                 " zel-settings 1\n" + body, "zel-settings 1 \n" + body,
                                 "zel-settings 1\r\r\n" + body, "ZEL-SETTINGS 1\n" + body,
                                 "\xEF\xBB\xBF\xEF\xBB\xBFzel-settings 1\n" + body, body})
    EXPECT_EQ(parseSettings(text), Settings{}) << '"' << text << '"';
  EXPECT_EQ(parseSettings("zel-settings 1").bufferFrames, 256u);
  EXPECT_EQ(parseSettings("zel-settings 1\n" + body).bufferFrames, 512u);
}

// Files edited elsewhere: CR LF line ends, a UTF-8 byte-order mark, or both.
std::string withCrLf(std::string_view text) {
  std::string out;
  for (const char c : text) {
    if (c == '\n') out += '\r';
    out += c;
  }
  return out;
}

TEST(SettingsFormat, CrLfLineEndsAndAByteOrderMarkAreRead) {
  const std::string bom = "\xEF\xBB\xBF";
  for (const std::string& text : {withCrLf(fullText), bom + std::string(fullText), bom + withCrLf(fullText),
                                  // The last line without its line end, or with a CR alone.
                                  withCrLf(fullText).substr(0, withCrLf(fullText).size() - 1),
                                  withCrLf(fullText).substr(0, withCrLf(fullText).size() - 2)})
    EXPECT_EQ(parseSettings(text), fullSettings()) << '"' << text << '"';
  // One CR is taken off each line, no more; a mark later in the file is part of its line.
  EXPECT_EQ(parseBody("output-device Card\r\r\n").outputDevice, "Card\r");
  // The CR of the line end must not become part of the mapping.
  EXPECT_EQ(parseBody("controller Port\tMap\r\n").controllers.at("Port"), "Map");
  EXPECT_EQ(parseBody(bom + "colors daylight\n"), Settings{});
}

TEST(SettingsFormat, BufferFramesAcceptsOnlyTheFourSizes) {
  struct Case {
    std::string_view value;
    std::uint32_t frames;
  };
  // 256 is the default and stands for a refused value. A leading zero is accepted, but a sign, a
  // blank or a trailing letter is not. 4294967424 is 2^32 + 128 and would turn into the valid 128
  // if it were cut to 32 bits, so it has to be refused as too large; 2048 is a number, but not one
  // of the four sizes.
  const Case cases[] = {{"128", 128},     {"512", 512},  {"1024", 1024}, {"0512", 512},
                        {"300", 256},     {"0256x", 256}, {"-256", 256},  {"+512", 256},
                        {" 512", 256},    {"512 ", 256}, {"", 256},      {"99999999999", 256},
                        {"4294967424", 256}, {"2048", 256}, {"0", 256}};
  for (const Case& c : cases)
    EXPECT_EQ(parseBody("buffer-frames " + std::string(c.value) + "\n").bufferFrames, c.frames)
        << '"' << c.value << '"';
  // A bad line leaves the earlier valid value.
  EXPECT_EQ(parseBody("buffer-frames 1024\nbuffer-frames 300\n").bufferFrames, 1024u);
}

// A bad value does not act the same for every key: keylock and buffer-frames keep the earlier
// valid value, while output-channels, colors and language go back to their default.
TEST(SettingsFormat, ValuesAndBadLines) {
  EXPECT_EQ(parseBody("keylock soundtouch\n").keylock, KeylockEngine::standard);
  EXPECT_EQ(parseBody("keylock soundtouch\nkeylock rubberband\n").keylock, KeylockEngine::standard);
  EXPECT_EQ(parseBody("keylock soundtouch\nkeylock signalsmith\n").keylock, KeylockEngine::high);
  // Values are compared with their case, so this one is unknown and the default stays.
  EXPECT_EQ(parseBody("keylock Soundtouch\n").keylock, KeylockEngine::high);

  EXPECT_TRUE(parseBody("output-channels 4\n").fourChannels);
  // Anything but exactly "4" means two channels, even after a valid line.
  EXPECT_FALSE(parseBody("output-channels 4\noutput-channels four\n").fourChannels);
  EXPECT_FALSE(parseBody("output-channels 4 \n").fourChannels);

  EXPECT_TRUE(parseBody("colors daylight\n").daylight);
  EXPECT_FALSE(parseBody("colors daylight\ncolors Daylight\n").daylight);

  EXPECT_EQ(parseBody("output-device Scarlett 2i2\n").outputDevice, "Scarlett 2i2");
  // An empty value is valid for the device and clears the earlier name.
  EXPECT_EQ(parseBody("output-device Scarlett\noutput-device \n").outputDevice, "");
  // Only the first blank after the key separates; further blanks, also those at the end, belong to
  // the name.
  EXPECT_EQ(parseBody("output-device  two  blanks \n").outputDevice, " two  blanks ");

  // Language codes are read more freely than the other values: capitals, a region and an encoding
  // are accepted, so "ru_RU.UTF-8" gives Russian.
  EXPECT_EQ(parseBody("language DE\n").language, Language::german);
  EXPECT_EQ(parseBody("language de_AT\n").language, Language::german);
  EXPECT_EQ(parseBody("language ru_RU.UTF-8\n").language, Language::russian);
  // An unknown code clears the language instead of keeping the German read before it.
  EXPECT_EQ(parseBody("language de\nlanguage xx\n").language, std::nullopt);
  EXPECT_EQ(parseBody("language \n").language, std::nullopt);

  // Unknown keys, keys without their blank and empty lines change nothing.
  EXPECT_EQ(parseBody("volume 11\nkeylock\ncolors\nbuffer-frames\n\nlanguage\n# comment\n"),
            Settings{});
}

TEST(SettingsFormat, ControllerLines) {
  // A line without a TAB or with an empty port is ignored. The first TAB ends the port and later
  // ones belong to the mapping. The last line for a port wins, so "Port A" ends as "Second".
  const Settings settings = parseBody(
      "controller no tab here\n"
      "controller \tEmpty port\n"
      "controller Port A\tFirst\n"
      "controller Port B\t\n"
      "controller Port C\tWith\tTabs\n"
      "controller Port A\tSecond\n");
  const std::map<std::string, std::string> expected = {
      {"Port A", "Second"}, {"Port B", ""}, {"Port C", "With\tTabs"}};
  EXPECT_EQ(settings.controllers, expected);
}

TEST(SettingsFormat, EveryTextThatWasReadIsWrittenBack) {
  // TABs fit in a device name and after a port's TAB; a value that ends with a CR gets one more,
  // which the reader takes off again.
  Settings settings;
  // Without the extra CR the reader would take the value's own CR for half of a CR LF line end,
  // and the name would come back as "Card\tTwo".
  settings.outputDevice = "Card\tTwo\r";
  settings.controllers = {{"Tabs", "Map\tWith\tTabs"}, {"Ends", "Return\r"}};
  const std::string text = formatSettings(settings);
  EXPECT_EQ(text,
            "zel-settings 1\nbuffer-frames 256\noutput-device Card\tTwo\r\r\noutput-channels 2\n"
            "keylock signalsmith\ncolors dark\ncontroller Ends\tReturn\r\r\n"
            "controller Tabs\tMap\tWith\tTabs\n");
  EXPECT_EQ(parseSettings(text), settings);
}

TEST(SettingsFormat, TextsThatCannotBeWrittenAreLeftOut) {
  // None of these can come from the file: its lines hold no line feed, its ports no TAB.
  Settings settings;
  // Written as they are, these would change meaning: port "Tab\tPort" would read back as port
  // "Tab" with mapping "Port\tM", and a line feed would split the entry into two lines. Only the
  // entry concerned is dropped; "Kept" is still written.
  settings.controllers = {{"", "Nameless"}, {"Tab\tPort", "M"}, {"Line\nPort", "M"},
                          {"Good", "Line\nMapping"}, {"Kept", "Mapping"}};
  EXPECT_EQ(formatSettings(settings),
            "zel-settings 1\nbuffer-frames 256\noutput-channels 2\nkeylock signalsmith\n"
            "colors dark\ncontroller Kept\tMapping\n");

  settings = {};
  // The whole device line is left out, not just the part after the line feed.
  settings.outputDevice = "Line\nDevice";
  settings.bufferFrames = 300;  // written unchanged; only the reader restricts it
  // A value outside the enum still gives a word that the reader knows.
  settings.keylock = static_cast<KeylockEngine>(7);
  EXPECT_EQ(formatSettings(settings),
            "zel-settings 1\nbuffer-frames 300\noutput-channels 2\nkeylock soundtouch\n"
            "colors dark\n");
}

// Every test gets a fresh object and with it its own folder. The path is only a name at first;
// nothing exists there until a test creates it.
class SettingsFile : public ::testing::Test {
 protected:
  // Must be declared before path, whose initializer uses it.
  zel::test::TempDir dir;
  fs::path path = dir.file("settings");
};

TEST_F(SettingsFile, MissingOrUnreadableFilesReadAsDefaults) {
  EXPECT_EQ(readSettingsFile(path), Settings{});
  // An empty path stands for having no data folder and reads like a missing file.
  EXPECT_EQ(readSettingsFile(fs::path()), Settings{});
  // A missing file, or even a missing folder, is no error for loadSettingsFile; it gives the
  // defaults as a success.
  EXPECT_EQ(loadSettingsFile(path).value(), Settings{});
  EXPECT_EQ(loadSettingsFile(dir.file("nowhere") / "settings").value(), Settings{});

  // Here the two readers part: readSettingsFile hides the failure behind defaults, while
  // loadSettingsFile reports it, so a caller can tell an unreadable file from an absent one.
  fs::create_directory(path);
  EXPECT_EQ(readSettingsFile(path), Settings{});
  const auto loaded = loadSettingsFile(path);
  ASSERT_FALSE(loaded.has_value());
  EXPECT_EQ(loaded.error(), "cannot read the settings from " + path.string() + ": Is a directory");
}

TEST_F(SettingsFile, WritesAndReadsBack) {
  ASSERT_TRUE(writeSettingsFile(path, fullSettings()).has_value());
  EXPECT_EQ(readFileText(path), fullText);
  EXPECT_EQ(readSettingsFile(path), fullSettings());
  // The second text is shorter than the first, so this also shows that nothing of the old one
  // remains behind it.
  ASSERT_TRUE(writeSettingsFile(path, Settings{}).has_value());
  EXPECT_EQ(readFileText(path), defaultText);
  // Nothing else is left in the folder.
  EXPECT_EQ(folderEntries(dir.path()), std::vector<std::string>{"settings"});
}

TEST_F(SettingsFile, RewritesKeepWhatTheyDoNotChange) {
  writeFileText(path, fullText);
  ASSERT_TRUE(saveLanguageSetting(path, Language::russian).has_value());
  Settings expected = fullSettings();
  expected.language = Language::russian;
  EXPECT_EQ(readSettingsFile(path), expected);

  // The function receives the settings as read from the file, so the language saved just before
  // stays.
  ASSERT_TRUE(updateSettingsFile(path, [](Settings& s) { s.daylight = false; }).has_value());
  expected.daylight = false;
  EXPECT_EQ(readSettingsFile(path), expected);
}

TEST_F(SettingsFile, LanguageSaveCreatesTheFileAndDropsUnknownKeys) {
  ASSERT_TRUE(saveLanguageSetting(path, Language::french).has_value());
  EXPECT_EQ(readFileText(path), std::string(defaultText) + "language fr\n");

  // "volume 11" has no place in Settings and is gone after the rewrite, while colors is kept and
  // the lines that were absent appear with their defaults.
  writeFileText(path, "zel-settings 1\nvolume 11\ncolors daylight\n");
  ASSERT_TRUE(saveLanguageSetting(path, Language::german).has_value());
  EXPECT_EQ(readFileText(path),
            "zel-settings 1\nbuffer-frames 256\noutput-channels 2\nkeylock signalsmith\n"
            "colors daylight\nlanguage de\n");
}

// With an empty path both calls report success and do nothing, so running without a data folder is
// not an error.
TEST_F(SettingsFile, WithoutADataFolderNothingIsWritten) {
  EXPECT_TRUE(writeSettingsFile(fs::path(), fullSettings()).has_value());
  EXPECT_TRUE(saveLanguageSetting(fs::path(), Language::german).has_value());
  EXPECT_TRUE(folderEntries(dir.path()).empty());
}

TEST_F(SettingsFile, AFolderInTheFilesPlaceIsReportedAndKept) {
  fs::create_directory(path);
  // The folder is not empty, so its content can show afterwards that it was neither removed nor
  // replaced.
  writeFileText(path / "inside", "keep me");
  const std::string expected = "cannot write the settings to " + path.string() +
                               ": the file there cannot be read: Is a directory";
  const auto written = writeSettingsFile(path, fullSettings());
  ASSERT_FALSE(written.has_value());
  EXPECT_EQ(written.error(), expected);
  // The save already fails while reading, so its message says "read"; the plain write names the
  // same cause behind its own prefix.
  const auto saved = saveLanguageSetting(path, Language::german);
  ASSERT_FALSE(saved.has_value());
  EXPECT_EQ(saved.error(), "cannot read the settings from " + path.string() + ": Is a directory");
  EXPECT_EQ(readFileText(path / "inside"), "keep me");
  EXPECT_EQ(folderEntries(dir.path()), std::vector<std::string>{"settings"});
}

TEST_F(SettingsFile, AFileThatCannotBeReadIsNotReplaced) {
  // A link that points at itself cannot be opened, but a rename would replace it: the writer
  // must refuse rather than put the defaults in its place.
  fs::create_symlink("settings", path);
  const auto saved = saveLanguageSetting(path, Language::german);
  ASSERT_FALSE(saved.has_value());
  EXPECT_EQ(saved.error(), "cannot read the settings from " + path.string() +
                               ": Too many levels of symbolic links");
  // Even a write that needs nothing from the old file first checks that it can be read.
  const auto written = writeSettingsFile(path, Settings{});
  ASSERT_FALSE(written.has_value());
  EXPECT_EQ(written.error(), "cannot write the settings to " + path.string() +
                                 ": the file there cannot be read: "
                                 "Too many levels of symbolic links");
  EXPECT_TRUE(fs::is_symlink(path));
  EXPECT_EQ(fs::read_symlink(path), "settings");
}

TEST_F(SettingsFile, AFileEditedElsewhereKeepsItsValuesThroughASave) {
  // The user's device, buffer, keylock and controllers survive a language or theme change.
  Settings expected = fullSettings();
  expected.outputDevice = "Card\tTwo";
  std::string text = std::string(fullText);
  // 15 is the length of "USB Audio CODEC"; the new name holds a TAB, which must survive the
  // rewrite too.
  text.replace(text.find("USB Audio CODEC"), 15, "Card\tTwo");
  // The same content with CR LF, with a byte-order mark as well, and plain.
  for (const std::string& edited : {withCrLf(text), "\xEF\xBB\xBF" + withCrLf(text), text}) {
    writeFileText(path, edited);
    ASSERT_TRUE(saveLanguageSetting(path, Language::german).has_value());
    expected.language = Language::german;
    EXPECT_EQ(readSettingsFile(path), expected);
    ASSERT_TRUE(updateSettingsFile(path, [](Settings& s) { s.daylight = false; }).has_value());
    expected.daylight = false;
    EXPECT_EQ(readSettingsFile(path), expected);
    // The next round writes a fresh file in daylight colors, so the expectation goes back to that;
    // the language is set anew in each round.
    expected.daylight = true;
  }
}

TEST_F(SettingsFile, AFileWithoutTheHeaderIsNeverReplaced) {
  const std::string why = "it does not begin with \"zel-settings 1\"";
  // The zero bytes need their length given, as a string built from the literal alone would end at
  // the first one. A single line feed counts as content without a header, not as an empty file.
  for (const std::string& text :
       {std::string("zel-settings 2\nbuffer-frames 512\n"), "# mine\n" + std::string(fullText),
        std::string("\0\0\0\0", 4), std::string("\n")}) {
    writeFileText(path, text);
    const auto saved = saveLanguageSetting(path, Language::german);
    ASSERT_FALSE(saved.has_value()) << text;
    EXPECT_EQ(saved.error(), "cannot read the settings from " + path.string() + ": " + why);
    // Writing complete settings is refused as well, although it would not need the old values.
    const auto written = writeSettingsFile(path, fullSettings());
    ASSERT_FALSE(written.has_value()) << text;
    EXPECT_EQ(written.error(), "cannot write the settings to " + path.string() +
                                   ": the file there cannot be read: " + why);
    EXPECT_EQ(readFileText(path), text);
    // Start-up still reads the defaults from it.
    EXPECT_EQ(readSettingsFile(path), Settings{});
  }
  // An empty file holds nothing to lose.
  for (const std::string& empty : {std::string(), std::string("\xEF\xBB\xBF")}) {
    writeFileText(path, empty);
    ASSERT_TRUE(saveLanguageSetting(path, Language::french).has_value());
    EXPECT_EQ(readFileText(path), std::string(defaultText) + "language fr\n");
  }
  EXPECT_EQ(folderEntries(dir.path()), std::vector<std::string>{"settings"});
}

TEST_F(SettingsFile, AMissingFolderIsReported) {
  // The writer creates no folders, so it reports the missing one, although reading the same path
  // would give defaults.
  const fs::path inMissing = dir.file("gone") / "settings";
  const auto written = writeSettingsFile(inMissing, fullSettings());
  ASSERT_FALSE(written.has_value());
  EXPECT_EQ(written.error(), "cannot write the settings to " + inMissing.string() +
                                 ": No such file or directory");
}

TEST_F(SettingsFile, AFailedWriteIsReportedAndTheOldFileStays) {
  writeFileText(path, fullText);
  // Declared outside the block so that the checks can use the results once the limit object is
  // gone.
  std::expected<void, std::string> written;
  std::expected<void, std::string> saved;
  {
    // The first two lines of the default text already take 33 bytes, so with 20 neither write can
    // finish.
    test::FileSizeLimit limit(20);
    if (!limit.active()) GTEST_SKIP() << "cannot limit the file size here";
    written = writeSettingsFile(path, Settings{});
    saved = saveLanguageSetting(path, Language::german);
  }
  ASSERT_FALSE(written.has_value());
  EXPECT_EQ(written.error(), "cannot write the settings to " + path.string() + ": File too large");
  ASSERT_FALSE(saved.has_value());
  // Reading still works under the limit, so the save gets as far as the write and fails with the
  // same message.
  EXPECT_EQ(saved.error(), written.error());
  EXPECT_EQ(readFileText(path), fullText);
  // The unfinished new text must not stay behind as a second file.
  EXPECT_EQ(folderEntries(dir.path()), std::vector<std::string>{"settings"});
}

TEST_F(SettingsFile, ALinkedFileStaysALinkAndKeepsItsPermissions) {
  const fs::path real = dir.file("real-settings");
  writeFileText(real, fullText);
  fs::permissions(real, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  // The target is relative and is resolved from the link's own folder, where the real file lies.
  fs::create_symlink("real-settings", path);
  ASSERT_TRUE(saveLanguageSetting(path, Language::spanish).has_value());
  // The save must go to the file behind the link. Renaming a new file over the path would turn the
  // link into a plain file and leave the old language in real-settings.
  EXPECT_TRUE(fs::is_symlink(path));
  EXPECT_EQ(readSettingsFile(real).language, Language::spanish);
  // Owner read and write plus group read must still be set exactly, although the content was
  // written anew; the mask leaves only the ordinary permission bits to compare.
  EXPECT_EQ(fs::status(real).permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
}

}  // namespace
}  // namespace zel::player_ui::sdl

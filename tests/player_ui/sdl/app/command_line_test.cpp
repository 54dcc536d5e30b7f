/*
 * Checks the command line parser and the usage text. The parser takes the arguments without the
 * program's name and gives either a filled CommandLine or an error text, and a table of cases
 * compares one or the other. The usage text is split into lines to check its count and its column
 * alignment.
 */
#include "player_ui/sdl/app/command_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace zel::player_ui::sdl {
namespace {

// A parsed command line, spelled out.
CommandLine line(bool version, bool headphones, std::vector<std::filesystem::path> folders,
                 std::optional<std::filesystem::path> file) {
  CommandLine out;
  out.version = version;
  out.headphones = headphones;
  out.addFolders = std::move(folders);
  out.audioFile = std::move(file);
  return out;
}

struct Case {
  const char* name;
  std::vector<std::string> arguments;
  std::optional<CommandLine> expected;  // none: the parse fails with `error`
  std::string error;
};

TEST(CommandLineTest, ParsesEveryFormOfTheCommandLine) {
  // Arguments are read from left to right and the first bad one decides the error. A flag such as
  // --version is only recorded, so a later --bogus still fails the parse. --add-folder takes the
  // next argument whatever it looks like, which is why "--version" can be a folder.
  const std::vector<Case> cases = {
      {"nothing", {}, CommandLine{}, ""},
      {"version", {"--version"}, line(true, false, {}, {}), ""},
      {"headphones and a file",
       {"--headphones", "track.flac"},
       line(false, true, {}, "track.flac"),
       ""},
      {"folders in order, repeated",
       {"--add-folder", "/a", "--add-folder", "/b", "--add-folder", "/a"},
       line(false, false, {"/a", "/b", "/a"}, {}),
       ""},
      {"the folder may look like an option",
       {"--add-folder", "--version"},
       line(false, false, {"--version"}, {}),
       ""},
      {"--add-folder last", {"track.wav", "--add-folder"}, std::nullopt,
       "--add-folder needs a folder"},
      {"version does not stop the parse", {"--version", "--bogus"}, std::nullopt,
       "unknown option --bogus"},
      {"a bad option before version", {"--bogus", "--version"}, std::nullopt,
       "unknown option --bogus"},
      {"two files", {"one.wav", "two.wav"}, std::nullopt, "more than one audio file: two.wav"},
      {"a single dash is a file", {"-"}, line(false, false, {}, "-"), ""},
      {"one dash begins a file name", {"-x.wav"}, line(false, false, {}, "-x.wav"), ""},
      {"a double dash alone is an unknown option", {"--"}, std::nullopt, "unknown option --"},
      {"options after the file", {"track.ogg", "--headphones", "--version"},
       line(true, true, {}, "track.ogg"), ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto parsed = parseCommandLine(c.arguments);
    if (c.expected) {
      ASSERT_TRUE(parsed.has_value()) << parsed.error();
      EXPECT_EQ(*parsed, *c.expected);
    } else {
      // A parse that should fail must hold no value before its error is read.
      ASSERT_FALSE(parsed.has_value());
      EXPECT_EQ(parsed.error(), c.error);
    }
  }
}

TEST(CommandLineTest, UsageTextIsFiveLinesWithDescriptionsAtColumn25) {
  const std::string usage(usageText());
  std::vector<std::string> lines;
  std::size_t start = 0;
  // Each round takes the text up to the next line feed and moves start just past it. Text after
  // the last line feed is not collected, so only the check of start against the size below would
  // notice it.
  for (std::size_t end; (end = usage.find('\n', start)) != std::string::npos; start = end + 1)
    lines.push_back(usage.substr(start, end - start));
  EXPECT_EQ(start, usage.size()) << "every line ends with a line feed";
  ASSERT_EQ(lines.size(), 5u);
  EXPECT_EQ(lines[0],
            "usage: zel [--version] [--headphones] [--add-folder <folder>]... [<audio file>]");
  for (std::size_t i = 1; i < lines.size(); ++i) {
    // Index 24 is read next, so a line must have at least 25 characters.
    ASSERT_GT(lines[i].size(), 24u);
    // Column 25 is index 24: a description begins exactly there, with a space just before it at
    // index 23. The first line is the synopsis and is left out.
    EXPECT_NE(lines[i][24], ' ') << lines[i];
    EXPECT_EQ(lines[i][23], ' ') << lines[i];
  }
}

}  // namespace
}  // namespace zel::player_ui::sdl

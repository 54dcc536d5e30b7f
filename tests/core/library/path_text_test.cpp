/*
 * Holds path and UTF-8 text conversion to one rule in both directions, along with the escaped form
 * that messages show. A single table sends the same bytes through all three functions, so bytes
 * refused in one direction must be refused in the other and named alike in both errors. The zero
 * byte has its own test, as it is well-formed UTF-8 and yet refused on the way to a path.
 */
#include "core/library/path_text.h"

#include <gtest/gtest.h>

#include <string>

namespace zel::core::library {
namespace {

// Bytes on one side, and whether they are valid UTF-8 text: the same rule holds both ways.
struct ConversionCase {
  const char* what;
  std::string bytes;
  std::string shown;  // in a message
  bool valid;
};

// Some literals are split, as in "\x9f" "e.flac", because a hex escape swallows every hex digit
// after it: unsplit, \x9fe would be a single escape too large for a char.
const ConversionCase conversionCases[] = {
    {"empty", "", "", true},
    {"ASCII", "/music/track.mp3", "/music/track.mp3", true},
    {"two-byte letters", "/music/Beyonc\xc3\xa9 - Stra\xc3\x9f" "e.flac", "/music/Beyonc\xc3\xa9 - Stra\xc3\x9f" "e.flac",
     true},
    {"three and four bytes", "/m/\xe2\x82\xac \xf0\x9f\x8e\xb5.ogg", "/m/\xe2\x82\xac \xf0\x9f\x8e\xb5.ogg", true},
    {"Latin-1 name", "/music/caf\xe9.mp3", "/music/caf\\xe9.mp3", false},
    {"overlong slash", "/a\xc0\xaf" "b", "/a\\xc0\\xafb", false},
    {"overlong three bytes", "\xe0\x80\xaf", "\\xe0\\x80\\xaf", false},
    {"encoded surrogate", "x\xed\xa0\x80", "x\\xed\\xa0\\x80", false},
    {"above U+10FFFF", "\xf4\x90\x80\x80", "\\xf4\\x90\\x80\\x80", false},
    {"truncated at the end", "a\xe2\x82", "a\\xe2\\x82", false},
    {"stray continuation", "\x80", "\\x80", false},
};

TEST(PathText, ConvertsOnlyValidUtf8) {
  for (const auto& c : conversionCases) {
    SCOPED_TRACE(c.what);
    const std::filesystem::path path(c.bytes);
    EXPECT_EQ(displayPath(path), c.shown);
    const auto text = pathToUtf8(path);
    const auto back = utf8ToPath(c.bytes);
    // These two stop the test before the reads below, which need a value in valid cases and an
    // error in the others.
    ASSERT_EQ(text.has_value(), c.valid);
    ASSERT_EQ(back.has_value(), c.valid);
    if (c.valid) {
      EXPECT_EQ(*text, c.bytes);
      EXPECT_EQ(back->native(), c.bytes);
      continue;
    }
    EXPECT_EQ(text.error(), "cannot convert path " + c.shown + ": not valid UTF-8");
    EXPECT_EQ(back.error(), "cannot convert text " + c.shown + " to a path: not valid UTF-8");
  }
}

// The length 21 counts 12 bytes, the zero and 8 more. Without it the string would end at the zero
// byte and the test would convert an ordinary path.
TEST(PathText, TextWithAZeroByteHasNoPathForm) {
  // Every system call would cut such a path at the zero byte and name another file.
  const auto path = utf8ToPath(std::string("/music/a.mp3\0/../../b", 21));
  ASSERT_FALSE(path);
  EXPECT_EQ(path.error(), "cannot convert text /music/a.mp3\\x00/../../b to a path: it holds a zero byte");
}

}  // namespace
}  // namespace zel::core::library

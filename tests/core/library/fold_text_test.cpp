/*
 * Pins how foldText reduces UTF-8 text to lower-case ASCII where it can, and how foldKeys applies
 * it to a track's tags and file name. A table of whole strings covers expansions such as ß to ss,
 * scripts that stay as they are and broken sequences that are copied through. A sweep over U+00C0
 * to U+017F then catches letters the table does not name, and the last test fixes the layout of
 * the joined key.
 */
#include "core/library/fold_text.h"

#include <gtest/gtest.h>

#include <string>

namespace zel::core::library {
namespace {

TEST(FoldText, FoldsCaseAndTheLatinLettersOnly) {
  const struct {
    std::string text;
    std::string folded;
  } cases[] = {
      {"\xc3\x86ON Flux", "aeon flux"},                      // ÆON Flux
      {"Stra\xc3\x9f" "e", "strasse"},                       // Straße
      {"\xc5\x81\xc3\xb3" "d\xc5\xba", "lodz"},              // Łódź
      {"\xc5\x92uvre \xc3\x9eorn \xc4\xb2ssel", "oeuvre thorn ijssel"},  // Œuvre Þorn Ĳssel
      {"\xc4\xb0stanbul \xc4\xb1\xc5\xbf", "istanbul is"},  // İstanbul ıſ
      {"\xc5\xb8 \xc3\x90 \xc4\x90 \xc3\x98 \xc4\xa6 \xc4\xb8 \xc5\x8a \xc5\xa6", "y d d o h k n t"},
      {"2 \xc3\x97 3 \xc3\xb7 1", "2 \xc3\x97 3 \xc3\xb7 1"},  // × and ÷ stay
      {"\xce\x91\xce\xb8\xce\xae\xce\xbd\xce\xb1", "\xce\x91\xce\xb8\xce\xae\xce\xbd\xce\xb1"},  // Αθήνα
      {"\xd0\x9c\xd0\xbe\xd1\x81\xd0\xba\xd0\xb2\xd0\xb0", "\xd0\x9c\xd0\xbe\xd1\x81\xd0\xba\xd0\xb2\xd0\xb0"},  // Москва
      {"\xe2\x82\xac AB", "\xe2\x82\xac ab"},                // a three-byte sequence passes through
      {"A\xc3", "a\xc3"},                                    // a lead at the end is copied alone
      {"\xc3" "B\x80", "\xc3" "b\x80"},                      // a lead before a non-continuation; a stray byte
      {"[Mix] *?", "[mix] *?"},
  };
  for (const auto& c : cases) EXPECT_EQ(foldText(c.text), c.folded) << c.text;
}

TEST(FoldText, EveryLetterOfTheTableFoldsToLowerCaseAscii) {
  for (char32_t codePoint = 0xC0; codePoint <= 0x17F; ++codePoint) {
    if (codePoint == 0xD7 || codePoint == 0xF7) continue;  // the signs × and ÷
    // Two UTF-8 bytes are enough for this range: U+00C6 gives 0xC0 | 3 = 0xC3 and 0x80 | 6 = 0x86.
    const std::string text{static_cast<char>(0xC0 | (codePoint >> 6)), static_cast<char>(0x80 | (codePoint & 0x3F))};
    const std::string folded = foldText(text);
    // An empty result would pass the loop below unchecked.
    ASSERT_FALSE(folded.empty());
    for (const char c : folded) EXPECT_TRUE(c >= 'a' && c <= 'z') << "U+" << std::hex << unsigned(codePoint);
  }
}

TEST(FoldKeys, AnyKeyIsFiveFoldedLines) {
  TrackTags tags;
  tags.artist = "A";
  tags.title = "B";
  const TrackKeys keys = foldKeys(tags, "X.mp3");
  EXPECT_EQ(keys.artist, "a");
  EXPECT_EQ(keys.title, "b");
  EXPECT_EQ(keys.genre, "");
  // The empty album and genre keep their lines, so each field stays at a fixed position.
  EXPECT_EQ(keys.any, "a\nb\n\n\nx.mp3");

  tags.album = "\xc3\x89t\xc3\xa9";  // Été
  tags.genre = "Deep House";
  EXPECT_EQ(foldKeys(tags, "a.flac").any, "a\nb\nete\ndeep house\na.flac");
}

}  // namespace
}  // namespace zel::core::library

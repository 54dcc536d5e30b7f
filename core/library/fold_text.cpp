#include "core/library/fold_text.h"

#include <array>
#include <cstdint>

#include "core/library/utf8_step.h"

namespace zel::core::library {
namespace {

constexpr char32_t foldFirst = 0x00C0;
constexpr char32_t foldLast = 0x017F;

// One entry per code point U+00C0..U+017F: the base letter of its canonical decomposition in
// lower case, or the usual ASCII spelling of a letter that has none. Empty entries (the signs ×
// and ÷) leave the character as it is.
constexpr std::array<const char*, foldLast - foldFirst + 1> foldTable = {
    // U+00C0 À Á Â Ã Ä Å Æ Ç È É Ê Ë Ì Í Î Ï
    "a", "a", "a", "a", "a", "a", "ae", "c", "e", "e", "e", "e", "i", "i", "i", "i",
    // U+00D0 Ð Ñ Ò Ó Ô Õ Ö × Ø Ù Ú Û Ü Ý Þ ß
    "d", "n", "o", "o", "o", "o", "o", "", "o", "u", "u", "u", "u", "y", "th", "ss",
    // U+00E0 à á â ã ä å æ ç è é ê ë ì í î ï
    "a", "a", "a", "a", "a", "a", "ae", "c", "e", "e", "e", "e", "i", "i", "i", "i",
    // U+00F0 ð ñ ò ó ô õ ö ÷ ø ù ú û ü ý þ ÿ
    "d", "n", "o", "o", "o", "o", "o", "", "o", "u", "u", "u", "u", "y", "th", "y",
    // U+0100 Ā ā Ă ă Ą ą Ć ć Ĉ ĉ Ċ ċ Č č Ď ď
    "a", "a", "a", "a", "a", "a", "c", "c", "c", "c", "c", "c", "c", "c", "d", "d",
    // U+0110 Đ đ Ē ē Ĕ ĕ Ė ė Ę ę Ě ě Ĝ ĝ Ğ ğ
    "d", "d", "e", "e", "e", "e", "e", "e", "e", "e", "e", "e", "g", "g", "g", "g",
    // U+0120 Ġ ġ Ģ ģ Ĥ ĥ Ħ ħ Ĩ ĩ Ī ī Ĭ ĭ Į į
    "g", "g", "g", "g", "h", "h", "h", "h", "i", "i", "i", "i", "i", "i", "i", "i",
    // U+0130 İ ı Ĳ ĳ Ĵ ĵ Ķ ķ ĸ Ĺ ĺ Ļ ļ Ľ ľ Ŀ
    "i", "i", "ij", "ij", "j", "j", "k", "k", "k", "l", "l", "l", "l", "l", "l", "l",
    // U+0140 ŀ Ł ł Ń ń Ņ ņ Ň ň ŉ Ŋ ŋ Ō ō Ŏ ŏ
    "l", "l", "l", "n", "n", "n", "n", "n", "n", "n", "n", "n", "o", "o", "o", "o",
    // U+0150 Ő ő Œ œ Ŕ ŕ Ŗ ŗ Ř ř Ś ś Ŝ ŝ Ş ş
    "o", "o", "oe", "oe", "r", "r", "r", "r", "r", "r", "s", "s", "s", "s", "s", "s",
    // U+0160 Š š Ţ ţ Ť ť Ŧ ŧ Ũ ũ Ū ū Ŭ ŭ Ů ů
    "s", "s", "t", "t", "t", "t", "t", "t", "u", "u", "u", "u", "u", "u", "u", "u",
    // U+0170 Ű ű Ų ų Ŵ ŵ Ŷ ŷ Ÿ Ź ź Ż ż Ž ž ſ
    "u", "u", "u", "u", "w", "w", "y", "y", "y", "z", "z", "z", "z", "z", "z", "s",
};

}  // namespace

std::string foldText(std::string_view text) {
  std::string folded;
  folded.reserve(text.size());
  while (!text.empty()) {
    const auto byte = static_cast<std::uint8_t>(text[0]);
    if (byte < 0x80) {
      folded += (byte >= 'A' && byte <= 'Z') ? static_cast<char>(byte - 'A' + 'a') : static_cast<char>(byte);
      text.remove_prefix(1);
      continue;
    }
    // Only the letters of the table change; every other sequence, and every byte that is not
    // part of one, is copied as it is.
    const Utf8Step step = firstUtf8Step(text);
    text.remove_prefix(step.bytes.size());
    const char* replacement = step.codePoint && *step.codePoint >= foldFirst && *step.codePoint <= foldLast
                                  ? foldTable[*step.codePoint - foldFirst]
                                  : "";
    if (*replacement != '\0')
      folded += replacement;
    else
      folded.append(step.bytes);
  }
  return folded;
}

TrackKeys foldKeys(const TrackTags& tags, std::string_view fileName) {
  std::string lines;
  lines.reserve(tags.artist.size() + tags.title.size() + tags.album.size() + tags.genre.size() + fileName.size() + 4);
  lines += tags.artist;
  lines += '\n';
  lines += tags.title;
  lines += '\n';
  lines += tags.album;
  lines += '\n';
  lines += tags.genre;
  lines += '\n';
  lines += fileName;
  return {foldText(tags.artist), foldText(tags.title), foldText(tags.genre), foldText(lines)};
}

}  // namespace zel::core::library

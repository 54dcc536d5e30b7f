#include "player_ui/sdl/toolkit/text/wrap_text.h"

namespace zel::player_ui::sdl {
namespace {

bool isContinuationByte(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// The length in bytes of the character that starts at `at`.
std::size_t characterLength(std::string_view text, std::size_t at) {
  std::size_t end = at + 1;
  while (end < text.size() && isContinuationByte(text[end])) ++end;
  return end - at;
}

// Lines of one paragraph (no line feed in it).
class ParagraphWrapper {
 public:
  ParagraphWrapper(float maxWidth, const TextMeasure& width, std::vector<std::string>& lines)
      : maxWidth_(maxWidth), width_(width), lines_(lines) {}

  void addWord(std::string_view word) {
    const std::string joined = line_.empty() ? std::string(word) : line_ + " " + std::string(word);
    if (width_(joined) <= maxWidth_) {
      line_ = joined;
      return;
    }
    if (!line_.empty()) lines_.push_back(std::move(line_));
    line_.clear();
    if (width_(word) <= maxWidth_) {
      line_ = word;
      return;
    }
    breakWord(word);
  }

  void finish() { lines_.push_back(std::move(line_)); }

 private:
  // A word wider than a line: as many characters to each line as fit, at least one.
  void breakWord(std::string_view word) {
    std::size_t at = 0;
    while (at < word.size()) {
      std::size_t end = at + characterLength(word, at);
      while (end < word.size()) {
        const std::size_t next = end + characterLength(word, end);
        if (width_(word.substr(at, next - at)) > maxWidth_) break;
        end = next;
      }
      if (end == word.size()) {
        line_ = word.substr(at);
        return;
      }
      lines_.emplace_back(word.substr(at, end - at));
      at = end;
    }
  }

  float maxWidth_;
  const TextMeasure& width_;
  std::vector<std::string>& lines_;
  std::string line_;
};

}  // namespace

std::vector<std::string> wrapText(std::string_view text, float maxWidth, const TextMeasure& width) {
  std::vector<std::string> lines;
  while (true) {
    const std::size_t feed = text.find('\n');
    const std::string_view paragraph = text.substr(0, feed);
    ParagraphWrapper wrapper(maxWidth, width, lines);
    for (std::size_t at = 0; at < paragraph.size();) {
      const std::size_t blank = paragraph.find(' ', at);
      const std::size_t end = blank == std::string_view::npos ? paragraph.size() : blank;
      if (end > at) wrapper.addWord(paragraph.substr(at, end - at));
      at = end + 1;
    }
    wrapper.finish();
    if (feed == std::string_view::npos) return lines;
    text.remove_prefix(feed + 1);
  }
}

}  // namespace zel::player_ui::sdl

/*
 * Expands a template by recursive descent over views of its text, appending to one shared output
 * string. formatTemplate copies literal text and passes each braced part to formatArgument; a
 * plural goes on to formatPlural, which picks a branch and runs formatTemplate again on its body.
 * The first error travels back up through every level. Brace matching and copying are separate
 * walks over the same characters, so both must read apostrophes by the same rules.
 */
#include "player_ui/sdl/toolkit/translations/message_formatter.h"

#include <vector>

#include "core/api/trim_whitespace.h"
#include "player_ui/sdl/toolkit/translations/plural_category.h"

namespace zel::player_ui::sdl {

namespace {

using core::api::trimWhitespace;

constexpr char apostrophe = '\'';

bool isBrace(char c) { return c == '{' || c == '}'; }

std::string decimal(std::int64_t value) { return std::to_string(value); }

// The end of a quoted run whose first character (a brace) is at `start`: the position of the
// closing apostrophe, or the text's size when the run is never closed. Doubled apostrophes inside
// the run are text, not its end.
std::size_t quotedRunEnd(std::string_view text, std::size_t start) {
  std::size_t at = start;
  while (at < text.size()) {
    if (text[at] != apostrophe) {
      ++at;
      continue;
    }
    if (at + 1 < text.size() && text[at + 1] == apostrophe) {
      at += 2;
      continue;
    }
    return at;
  }
  return text.size();
}

// Copies a quoted run starting at `start` into output; returns the position after its closing
// apostrophe (or the end of the text).
std::size_t copyQuotedRun(std::string_view text, std::size_t start, std::string& output) {
  // Must end the run where quotedRunEnd does. With '{it''s}' and start 1, it appends {it's} and
  // returns 9, just past the last apostrophe.
  std::size_t at = start;
  while (at < text.size()) {
    if (text[at] != apostrophe) {
      output += text[at++];
      continue;
    }
    if (at + 1 < text.size() && text[at + 1] == apostrophe) {
      output += apostrophe;
      at += 2;
      continue;
    }
    return at + 1;
  }
  // An unclosed run in literal text takes the rest as text without an error, whereas inside an
  // argument's braces it makes findClosingBrace fail.
  return at;
}

// The first of several arguments with the same name wins. The pointer refers to the caller's span.
const MessageArg* findArgument(const FormatContext& context, std::string_view name) {
  for (const MessageArg& arg : context.args)
    if (arg.name == name) return &arg;
  return nullptr;
}

// Both views point into the template. The selector is trimmed; the body keeps its spaces, since
// they are part of the output.
struct PluralBranch {
  std::string_view selector;
  std::string_view body;
};

std::expected<std::vector<PluralBranch>, std::string> readBranches(std::string_view list) {
  std::vector<PluralBranch> branches;
  for (;;) {
    list = trimWhitespace(list);
    // An empty list is no error here; formatPlural reports it when no branch can be chosen.
    if (list.empty()) return branches;
    const std::size_t open = list.find('{');
    if (open == std::string_view::npos) return std::unexpected("plural branch without {");
    const auto close = findClosingBrace(list, open);
    if (!close) return std::unexpected("plural branch without }");
    branches.push_back({trimWhitespace(list.substr(0, open)),
                        list.substr(open + 1, *close - open - 1)});
    list = list.substr(*close + 1);
  }
}

const PluralBranch* chooseBranch(const std::vector<PluralBranch>& branches, Language language,
                                 std::int64_t n) {
  // An exact selector beats the keyword, and the keyword beats "other", whatever their order in
  // the template: for 0, "other {a} =0 {b}" gives b. The string must outlive the loop, which holds
  // a view of it.
  const std::string exact = "=" + decimal(n);
  const std::string_view keyword = pluralKeyword(pluralCategory(language, n));
  for (const std::string_view wanted : {std::string_view(exact), keyword, std::string_view("other")})
    for (const PluralBranch& branch : branches)
      if (branch.selector == wanted) return &branch;
  return nullptr;
}

}  // namespace

std::optional<std::size_t> findClosingBrace(std::string_view text, std::size_t openPosition) {
  // The brace at openPosition is counted too, so depth is 1 inside it. In "{a{b}c}" from 0, depth
  // reaches 2 at position 2, falls to 1 at 4, and 6 is returned.
  std::size_t depth = 0;
  std::size_t at = openPosition;
  while (at < text.size()) {
    const char c = text[at];
    if (c == apostrophe) {
      if (at + 1 < text.size() && text[at + 1] == apostrophe) {
        at += 2;
        continue;
      }
      if (at + 1 < text.size() && isBrace(text[at + 1])) {
        const std::size_t end = quotedRunEnd(text, at + 1);
        if (end >= text.size()) return std::nullopt;
        at = end + 1;
        continue;
      }
      ++at;
      continue;
    }
    if (c == '{') ++depth;
    if (c == '}') {
      // Testing for at most 1 also keeps the unsigned depth from wrapping below zero when no brace
      // was opened.
      if (depth <= 1) return at;
      --depth;
    }
    ++at;
  }
  return std::nullopt;
}

std::expected<void, std::string> formatTemplate(const FormatContext& context,
                                                std::string_view text, std::string& output,
                                                std::optional<std::int64_t> pluralNumber) {
  std::size_t at = 0;
  while (at < text.size()) {
    const char c = text[at];
    if (c == apostrophe) {
      const bool hasNext = at + 1 < text.size();
      // The doubled apostrophe is tested before the quoted run, so two apostrophes followed by {
      // give one apostrophe and then a real argument.
      if (hasNext && text[at + 1] == apostrophe) {
        output += apostrophe;
        at += 2;
      } else if (hasNext && isBrace(text[at + 1])) {
        at = copyQuotedRun(text, at + 1, output);
      } else {
        output += apostrophe;
        ++at;
      }
      continue;
    }
    if (c == '{') {
      const auto close = findClosingBrace(text, at);
      if (!close) return std::unexpected("missing }");
      // A text argument's value is appended without being scanned again, so braces or "#" in it
      // stay as they are.
      auto done = formatArgument(context, text.substr(at + 1, *close - at - 1), output);
      if (!done) return done;
      at = *close + 1;
      continue;
    }
    // Closing braces of arguments are skipped with them, so one met here has no partner.
    if (c == '}') return std::unexpected("unexpected }");
    if (c == '#' && pluralNumber) {
      output += decimal(*pluralNumber);
    } else {
      output += c;
    }
    ++at;
  }
  return {};
}

std::expected<void, std::string> formatArgument(const FormatContext& context,
                                                std::string_view inner, std::string& output) {
  const std::size_t comma = inner.find(',');
  const std::string_view name = trimWhitespace(inner.substr(0, comma));
  const MessageArg* argument = findArgument(context, name);
  if (!argument) return std::unexpected("missing argument " + std::string(name));
  if (comma != std::string_view::npos)
    return formatPlural(context, *argument, inner.substr(comma + 1), output);
  if (argument->isNumber) {
    output += decimal(argument->number);
  } else {
    output += argument->text;
  }
  return {};
}

std::expected<void, std::string> formatPlural(const FormatContext& context,
                                              const MessageArg& argument, std::string_view rest,
                                              std::string& output) {
  const std::string name(argument.name);
  const std::size_t comma = rest.find(',');
  if (comma == std::string_view::npos || trimWhitespace(rest.substr(0, comma)) != "plural")
    return std::unexpected("only plural is supported in " + name);
  if (!argument.isNumber) return std::unexpected(name + " must be a number");
  // The whole list is split before choosing, so a malformed later branch fails even when an
  // earlier one matches. Errors inside the body of an unchosen branch, such as an unknown
  // argument, go unnoticed.
  const auto branches = readBranches(rest.substr(comma + 1));
  if (!branches) return std::unexpected(branches.error());
  const PluralBranch* chosen = chooseBranch(*branches, context.language, argument.number);
  if (!chosen) return std::unexpected("plural of " + name + " has no other");
  // The body is formatted with this plural's own number, which replaces an outer one for "#" until
  // the body ends.
  return formatTemplate(context, chosen->body, output, argument.number);
}

std::expected<std::string, std::string> formatMessage(Language language, std::string_view text,
                                                      std::span<const MessageArg> args) {
  const FormatContext context{language, args};
  std::string output;
  auto done = formatTemplate(context, text, output, std::nullopt);
  if (!done) return std::unexpected(done.error());
  return output;
}

}  // namespace zel::player_ui::sdl

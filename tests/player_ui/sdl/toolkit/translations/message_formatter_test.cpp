/*
 * Runs message templates through formatMessage and compares either the finished text or the error
 * text. Most tests hand a list of rows to one shared helper, which picks the side of the result to
 * compare from a flag in the row. They cover quoting, argument lookup, plural branches and
 * malformed templates in turn. The last test checks the brace search on its own, since both
 * nesting and quoting depend on it.
 */
#include "player_ui/sdl/toolkit/translations/message_formatter.h"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

namespace zel::player_ui::sdl {
namespace {

constexpr std::string_view tracksEnglish = "{count, plural, one {# track} other {# tracks}}";
// The rows below reach one, few and many with whole numbers; the other branch repeats the wording
// of few.
constexpr std::string_view tracksRussian =
    "{count, plural, one {# трек} few {# трека} many {# треков} other {# трека}}";

// One call of formatMessage and its outcome. `expected` is compared with the value or with the
// error, depending on `fails`, so a row for an error must set the flag as its last member.
struct FormatCase {
  std::string_view name;  // what the case shows
  Language language;
  std::string_view text;
  std::vector<MessageArg> args;
  std::string expected;  // the formatted text, or the error when `fails`
  bool fails = false;
};

// The ASSERT lines guard the access after them, because reading the value of a failed result, or
// the error of a good one, is not allowed. A failing ASSERT leaves only this helper: the remaining
// rows are skipped, but the calling test goes on.
void expectFormats(const std::vector<FormatCase>& cases) {
  for (const FormatCase& c : cases) {
    const auto result = formatMessage(c.language, c.text, c.args);
    if (c.fails) {
      ASSERT_FALSE(result.has_value()) << c.name << ": gave " << *result;
      EXPECT_EQ(result.error(), c.expected) << c.name;
    } else {
      ASSERT_TRUE(result.has_value()) << c.name << ": " << result.error();
      EXPECT_EQ(*result, c.expected) << c.name;
    }
  }
}

// The name is fixed to match the {count} placeholder that most templates here use.
MessageArg count(std::int64_t n) { return numberArg("count", n); }

// An apostrophe opens a quoted run only directly before a brace, and the run lasts to the next
// single apostrophe or the end of the text. In "x '{a''b}' y" the run covers {a''b}, its doubled
// apostrophe becomes one, and the result is "x {a'b} y". This is why "l'{count}" loses its
// argument while the typographic apostrophe keeps it.
TEST(MessageFormatter, ApostropheQuoting) {
  const Language en = Language::english;
  expectFormats({
      {"doubled apostrophe", en, "it''s", {}, "it's"},
      {"apostrophe before a letter", en, "a'b", {}, "a'b"},
      {"apostrophe at the end", en, "end'", {}, "end'"},
      {"quoted braces", en, "'{name}'", {textArg("name", "X")}, "{name}"},
      {"quoted run to the end", en, "'{name} and more", {}, "{name} and more"},
      {"doubled apostrophe inside a run", en, "x '{a''b}' y", {}, "x {a'b} y"},
      {"quoted closing brace", en, "'}'", {}, "}"},
      {"literal apostrophe then argument", en, "''{count}", {count(5)}, "'5"},
      {"apostrophe then argument name", en, "l'{count}", {count(5)}, "l{count}"},
      {"typographic apostrophe before argument", en, "l’{count}", {count(5)}, "l’5"},
  });
}

TEST(MessageFormatter, Arguments) {
  const Language en = Language::english;
  // The magnitude of this value does not fit into an int64, so printing it by negating first would
  // overflow.
  const std::int64_t lowest = std::numeric_limits<std::int64_t>::min();
  // The rows also fix that blanks around a name are ignored, that a duplicate name takes the first
  // argument, and that # is plain text outside a plural body.
  expectFormats({
      {"number", en, "{count}", {count(5)}, "5"},
      {"negative number", en, "{count}", {count(-3)}, "-3"},
      {"lowest number", en, "{count}", {count(lowest)}, "-9223372036854775808"},
      {"text", en, "{count}", {textArg("count", "five")}, "five"},
      {"blanks around the name", en, "[{ count\t}]", {count(7)}, "[7]"},
      {"first argument of the name wins", en, "{a}", {textArg("a", "1"), textArg("a", "2")}, "1"},
      {"several arguments", en, "{name}: {count} taken over, {number} left out",
       {textArg("name", "Deck"), count(12), numberArg("number", 3)},
       "Deck: 12 taken over, 3 left out"},
      {"hash outside a plural", en, "# {count}", {count(2)}, "# 2"},
      {"UTF-8 passes through", en, "Дека {number}", {textArg("number", "01")}, "Дека 01"},
  });
}

TEST(MessageFormatter, PluralBranches) {
  const Language en = Language::english;
  const Language ru = Language::russian;
  const Language fr = Language::french;
  // For 0 the English category is other, so without the priority of =0 this template would give "0
  // many" and not "none".
  const std::string_view exact = "{n, plural, =0 {none} one {one #} other {# many}}";
  // A category without its own branch falls back to other, as French shows for 1000000. Only the
  // chosen body is formatted, so the unknown argument in an unchosen one does no harm. After a
  // nested plural the outer number is back in force: with a = 1 and b = 2 the body "# {b...} #"
  // gives "1 2 1". Blanks between branches are skipped, those inside a body are kept.
  expectFormats({
      {"en 1", en, tracksEnglish, {count(1)}, "1 track"},
      {"en 0", en, tracksEnglish, {count(0)}, "0 tracks"},
      {"en 2", en, tracksEnglish, {count(2)}, "2 tracks"},
      {"en -1", en, tracksEnglish, {count(-1)}, "-1 track"},
      {"exact 0 beats the category", en, exact, {numberArg("n", 0)}, "none"},
      {"category one", en, exact, {numberArg("n", 1)}, "one 1"},
      {"other", en, exact, {numberArg("n", 5)}, "5 many"},
      {"exact minus one", en, "{n, plural, =-1 {minus} other {#}}", {numberArg("n", -1)}, "minus"},
      {"ru 1", ru, tracksRussian, {count(1)}, "1 трек"},
      {"ru 21", ru, tracksRussian, {count(21)}, "21 трек"},
      {"ru 2", ru, tracksRussian, {count(2)}, "2 трека"},
      {"ru 22", ru, tracksRussian, {count(22)}, "22 трека"},
      {"ru 5", ru, tracksRussian, {count(5)}, "5 треков"},
      {"ru 11", ru, tracksRussian, {count(11)}, "11 треков"},
      {"ru 12", ru, tracksRussian, {count(12)}, "12 треков"},
      {"fr many", fr, "{count, plural, one {# piste} many {# de pistes} other {# pistes}}",
       {count(1000000)}, "1000000 de pistes"},
      {"fr without many", fr, "{count, plural, one {# piste} other {# pistes}}",
       {count(1000000)}, "1000000 pistes"},
      {"text around the plural", en, "analyzing {count, plural, one {# track} other {# tracks}}!",
       {count(3)}, "analyzing 3 tracks!"},
      {"hash is the innermost number", en,
       "{a, plural, other {# {b, plural, other {#}} #}}",
       {numberArg("a", 1), numberArg("b", 2)}, "1 2 1"},
      {"quoted braces in a body", en, "{n, plural, other {'{'#'}'}}", {numberArg("n", 5)}, "{5}"},
      {"arguments in a body", en, "{n, plural, other {# by {who}}}",
       {numberArg("n", 4), textArg("who", "me")}, "4 by me"},
      {"a broken body that is not chosen", en, "{n, plural, one {{nobody}} other {ok}}",
       {numberArg("n", 2)}, "ok"},
      {"blanks between branches", en, "{n, plural,\n  one { a }\n  other { b }\n}",
       {numberArg("n", 2)}, " b "},
  });
}

TEST(MessageFormatter, Errors) {
  const Language en = Language::english;
  // An error replaces the whole result: in the last row "text 1" was already readable, yet only
  // the error comes back. In "{count '}" the apostrophe quotes the closing brace, which leaves the
  // argument open.
  expectFormats({
      {"lone opening brace", en, "a { b", {}, "missing }", true},
      {"lone closing brace", en, "a } b", {}, "unexpected }", true},
      {"unclosed quote inside an argument", en, "{count '}", {count(1)}, "missing }", true},
      {"unknown argument", en, "{nobody}", {count(1)}, "missing argument nobody", true},
      {"no arguments at all", en, "Missing: {count}", {}, "missing argument count", true},
      {"select", en, "{count, select, a {x} other {y}}", {count(1)},
       "only plural is supported in count", true},
      {"plural with nothing after it", en, "{count, plural}", {count(1)},
       "only plural is supported in count", true},
      {"plural of a text", en, "{name, plural, other {x}}", {textArg("name", "x")},
       "name must be a number", true},
      {"branch without a body", en, "{count, plural, one {x} other}", {count(1)},
       "plural branch without {", true},
      {"branch body never closed", en, "{count, plural, one '{' {x}}", {count(1)},
       "plural branch without }", true},
      {"no other branch", en, "{count, plural, one {x}}", {count(5)},
       "plural of count has no other", true},
      {"error in the chosen body", en, "{n, plural, other {{nobody}}}", {numberArg("n", 1)},
       "missing argument nobody", true},
      {"error after output", en, "text {count} }", {count(1)}, "unexpected }", true},
  });
}

// For 1 the first branch already matches, yet the stray z after the last branch is an error. The
// branch list must be well formed as a whole, even though the bodies that are not chosen are never
// formatted.
TEST(MessageFormatter, AllBranchesAreReadBeforeOneIsChosen) {
  const auto result = formatMessage(Language::english, "{count, plural, one {x} other {y} z}",
                                    std::vector{count(1)});
  ASSERT_FALSE(result.has_value());
  EXPECT_EQ(result.error(), "plural branch without {");
}

// `open` is the index of an opening brace and the answer is the index of its partner. In
// "x{a{b}c}y" the depth is 1 at index 1, 2 at 3, 1 again at 5 and 0 at 7, so the answer is 7.
TEST(MessageFormatter, FindsTheClosingBrace) {
  struct Case {
    std::string_view text;
    std::size_t open;
    std::optional<std::size_t> close;
  };
  const Case cases[] = {
      {"{a}", 0, 2},
      {"x{a{b}c}y", 1, 7},
      {"{a'}'b}", 0, 6},      // a quoted brace does not count
      {"{a''}", 0, 4},        // a doubled apostrophe is no quote
      {"{a'}", 0, std::nullopt},  // an unclosed quoted run reaches the end
      {"{a{b}", 0, std::nullopt},
      {"{a'b}", 0, 4},        // an apostrophe before a letter quotes nothing
  };
  for (const Case& c : cases) EXPECT_EQ(findClosingBrace(c.text, c.open), c.close) << c.text;
}

}  // namespace
}  // namespace zel::player_ui::sdl

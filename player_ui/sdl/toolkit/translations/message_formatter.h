#pragma once

// Message templates: literal text with named arguments in braces, plural branches chosen by the
// current language's plural rules, "#" for the number of the innermost plural, and apostrophe
// quoting for literal braces ('{' starts a quoted run up to the next single apostrophe, two
// apostrophes give one). For example "{count, plural, =0 {none} one {# track} other {# tracks}}".
// Errors are short English texts; the translator shows the key instead of any of them.

#include <cstddef>
#include <cstdint>
#include <expected>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "player_ui/sdl/toolkit/translations/language.h"
#include "player_ui/sdl/toolkit/translations/message_arg.h"

namespace zel::player_ui::sdl {

// What every step of one formatting run shares.
struct FormatContext {
  Language language;  // whose plural rules apply
  std::span<const MessageArg> args;
};

// The whole template formatted, or the first error (the partial output is dropped).
std::expected<std::string, std::string> formatMessage(Language language, std::string_view text,
                                                      std::span<const MessageArg> args);

// Appends the formatted template to output. `pluralNumber` is the number that "#" stands for
// inside a plural branch; without one "#" is literal.
std::expected<void, std::string> formatTemplate(const FormatContext& context,
                                                std::string_view text, std::string& output,
                                                std::optional<std::int64_t> pluralNumber);

// `inner` is the text strictly between an argument's braces.
std::expected<void, std::string> formatArgument(const FormatContext& context,
                                                std::string_view inner, std::string& output);

// `rest` is the argument text after its first comma: the kind, a comma and the branch list.
std::expected<void, std::string> formatPlural(const FormatContext& context,
                                              const MessageArg& argument, std::string_view rest,
                                              std::string& output);

// The position of the brace that closes the one at openPosition, counting nested braces and
// skipping doubled apostrophes and quoted runs; none when the text ends first.
std::optional<std::size_t> findClosingBrace(std::string_view text, std::size_t openPosition);

}  // namespace zel::player_ui::sdl

/*
 * Checks trimWhitespace against a table of inputs: blanks, tabs, carriage returns and line feeds
 * go from both ends, while blanks inside the text and other control characters stay.
 */
#include "core/api/trim_whitespace.h"

#include <gtest/gtest.h>

namespace zel::core::api {
namespace {

TEST(TrimWhitespace, RemovesBlanksTabsCrAndLfAtBothEndsOnly) {
  struct Case {
    std::string_view in, out;
  };
  for (const Case c : {Case{"", ""}, Case{" \t\r\n", ""}, Case{"abc", "abc"},
                       Case{"  a b  ", "a b"}, Case{"\r\nname\t", "name"},
                       Case{"\va\v", "\va\v"},  // vertical tab is not trimmed
                       Case{" x", "x"}, Case{"x\n", "x"}})
    EXPECT_EQ(trimWhitespace(c.in), c.out) << '"' << c.in << '"';
}

}  // namespace
}  // namespace zel::core::api

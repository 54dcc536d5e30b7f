#pragma once

// A LibraryQuery as one SELECT over `tracks` with text parameters. Plain search words go to the
// full-text index as quoted prefix terms (its tokenizer folds case and accents itself); words
// with the wildcards * or ? and the field filters are GLOB patterns over the folded key columns.
// Empty values sort last in both directions; ties go by artist, title and finally track id.

#include <string>
#include <string_view>
#include <vector>

#include "core/api/library_query.h"
#include "core/api/library_sort.h"

namespace zel::core::library {

struct BuiltQuery {
  std::string sql;
  std::vector<std::string> parameters;  // UTF-8, one per ? in order
};

BuiltQuery buildTrackQuery(const api::LibraryQuery& query, std::string_view columns);

// Words are separated by space, tab, line feed and carriage return; the views point into `text`.
std::vector<std::string_view> splitWords(std::string_view text);
bool hasWildcard(std::string_view text);
// The folded text with "[" escaped as "[[]"; "*" and "?" stay wildcards.
std::string globPattern(std::string_view word);
// The word anywhere in the key.
std::string anywherePattern(std::string_view word);
// A filter with a wildcard matches the whole key; one without is a substring.
std::string filterPattern(std::string_view text);
// The MATCH expression of the text's words without wildcards; empty when there are none.
std::string ftsMatchText(std::string_view text);
// The ORDER BY terms before the final ", t.id".
std::string orderByClause(api::LibrarySort sortColumn, bool descending);

}  // namespace zel::core::library

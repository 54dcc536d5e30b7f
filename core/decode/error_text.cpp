/*
 * Reduces a library's message to a bare phrase through trims in a fixed order, so that "Error :
 * File is bad." followed by a newline ends as "file is bad".
 */
#include "core/decode/error_text.h"

#include <cctype>

namespace zel::core::decode {

std::string errorText(const char* message) {
  std::string text = message ? message : "";
  for (char& c : text)
    if (c == '\n' || c == '\r' || c == '\t') c = ' ';
  // Some libraries add their error number in brackets, or lead with "Error : ".
  if (const auto code = text.rfind(" (code "); code != std::string::npos && text.back() == ')')
    text.erase(code);
  while (!text.empty() && (text.back() == ' ' || text.back() == '.')) text.pop_back();
  while (!text.empty() && text.front() == ' ') text.erase(text.begin());
  // Each lead is tested at position 0 alone, so the leading blanks must be gone by now.
  for (const char* lead : {"Error : ", "error : ", "Error: ", "error: "})
    if (text.rfind(lead, 0) == 0) text.erase(0, std::char_traits<char>::length(lead));
  if (text.empty()) return "unknown error";
  const auto first = static_cast<unsigned char>(text[0]);
  // A capital second letter marks an acronym: "MPEG" stays, "File" becomes "file".
  const bool acronym = text.size() > 1 && std::isupper(static_cast<unsigned char>(text[1]));
  if (std::isupper(first) && !acronym) text[0] = static_cast<char>(std::tolower(first));
  return text;
}

}  // namespace zel::core::decode

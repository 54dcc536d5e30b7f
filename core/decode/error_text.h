#pragma once

#include <string>

namespace zel::core::decode {

// A library's message as one line in our style: surrounding blanks and a final full stop
// removed, and the first letter lower-cased unless the first word is an acronym ("MPEG").
// Empty or missing messages become "unknown error".
std::string errorText(const char* message);

}  // namespace zel::core::decode

#pragma once

// One named argument of a message template: a text or a number.

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

namespace zel::player_ui::sdl {

struct MessageArg {
  std::string_view name;  // as written in the template's braces; must outlive the formatting
  std::string text;       // the value when !isNumber
  std::int64_t number = 0;  // the value when isNumber; plural branches need a number
  bool isNumber = false;
};

inline MessageArg textArg(std::string_view name, std::string text) {
  return {name, std::move(text), 0, false};
}

inline MessageArg numberArg(std::string_view name, std::int64_t number) {
  return {name, {}, number, true};
}

}  // namespace zel::player_ui::sdl

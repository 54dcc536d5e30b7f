#pragma once

#include <SDL.h>

#include <string>
#include <vector>

namespace zel::player_ui::sdl {

// A problem of the running program, on SDL's log: the program goes on.
inline void logProblem(const std::string& text) { SDL_Log("zel: %s", text.c_str()); }

inline void logProblems(const std::vector<std::string>& texts) {
  for (const std::string& text : texts) logProblem(text);
}

}  // namespace zel::player_ui::sdl

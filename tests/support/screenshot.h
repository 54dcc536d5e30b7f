#pragma once

// Screenshots for a person to look at: PNG files in the build folder's "screenshots" folder,
// read back once to prove they were written whole.

#include <SDL.h>
#include <gtest/gtest.h>

#include <expected>
#include <filesystem>
#include <string>
#include <vector>

#include "player_ui/sdl/toolkit/draw/color.h"

namespace zel::test {

std::filesystem::path screenshotFolder();

// Saves the surface as <screenshots>/<name>.png.
::testing::AssertionResult saveScreenshot(SDL_Surface* surface, const std::string& name);

// Saves the top-left width x height pixels of the renderer's current target.
::testing::AssertionResult saveScreenshot(SDL_Renderer* renderer, int width, int height,
                                          const std::string& name);

// Saves pixels that run row by row as colour words (bytes red, green, blue, alpha). Gives the
// file's path, or "cannot save screenshot <path>: <why>".
std::expected<std::filesystem::path, std::string> saveScreenshot(
    const std::string& name, const std::vector<player_ui::sdl::Color>& pixels, int width,
    int height);

}  // namespace zel::test

#pragma once

// Screenshots for a person to look at: PNG files in the build folder's "screenshots" folder,
// read back once to prove they were written whole.

#include <SDL.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace zel::test {

std::filesystem::path screenshotFolder();

// Saves the surface as <screenshots>/<name>.png.
::testing::AssertionResult saveScreenshot(SDL_Surface* surface, const std::string& name);

// Saves the top-left width x height pixels of the renderer's current target.
::testing::AssertionResult saveScreenshot(SDL_Renderer* renderer, int width, int height,
                                          const std::string& name);

}  // namespace zel::test

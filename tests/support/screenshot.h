#pragma once

// Saves what a test drew as a PNG in the build folder's "screenshots" folder, for a person to
// look at.

#include <expected>
#include <filesystem>
#include <string>
#include <vector>

#include "player_ui/sdl/toolkit/draw/color.h"

namespace zel::test {

// The pixels run row by row as colour words (bytes red, green, blue, alpha). Gives the file's
// path, or "cannot save screenshot <path>: <why>".
std::expected<std::filesystem::path, std::string> saveScreenshot(
    const std::string& name, const std::vector<player_ui::sdl::Color>& pixels, int width,
    int height);

}  // namespace zel::test

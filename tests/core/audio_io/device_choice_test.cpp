#include "core/audio_io/device_choice.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace zel::core::audio_io {
namespace {

TEST(DeviceChoice, TakesTheFirstNameHoldingTheWantedTextInAnyCase) {
  const std::vector<std::string> names = {
      "Built-in Audio Analog Stereo",
      "USB AUDIO CODEC Analog Surround 4.0",
      "DJ Controller MK2 Audio",
      "Café Interface",
  };
  struct Case {
    const char* wanted;
    std::optional<std::size_t> chosen;
  };
  const std::vector<Case> cases = {
      {"usb audio codec", 1},          // lower case finds upper case
      {"SURROUND 4.0", 1},             // upper case finds mixed case, at the end
      {"controller mk2", 2},           // in the middle
      {"analog", 0},                   // the first of two that hold it
      {"Audio", 0},
      {"DJ Controller MK2 Audio", 2},  // the whole name
      {"Café", 3},                     // bytes beyond ASCII compared as they are
      {"CAFÉ", std::nullopt},          // and not folded
      {"Headphones", std::nullopt},    // nothing holds it: the caller opens the default
      {"", std::nullopt},              // nothing wanted: the default
      {"Analog Stereo ", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(chooseDevice(names, c.wanted), c.chosen) << c.wanted;
  EXPECT_EQ(chooseDevice({}, "anything"), std::nullopt);
}

}  // namespace
}  // namespace zel::core::audio_io

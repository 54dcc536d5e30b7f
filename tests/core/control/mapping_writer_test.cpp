/*
 * Pins down the text writeMapping makes of a Mapping and checks that loadMappingFile reads that
 * text back as an equal value. One test compares the whole output for a small mapping, one sends
 * every controller action and a set of awkward strings through a temporary file, and one looks for
 * settings that must leave no line behind.
 */
#include "core/control/mapping_writer.h"

#include <gtest/gtest.h>

#include <fstream>

#include "core/control/mapping_reader.h"
#include "tests/support/temp_dir.h"

namespace zel::core::control {
namespace {

using api::ControllerAction;

TEST(MappingWriter, WritesTheFileLayout) {
  Mapping mapping;
  mapping.name = "Pad \"Two\"";
  mapping.match = {"pad", "PAD 2"};
  // Decks count from 0 here and from 1 in the text, so deck 1 is written as 2, while channels
  // count from 1 in both. The first control has button mode and neither shift nor invert, and gets
  // no line for them.
  mapping.controls = {
      {0, 2, 0x24, ControllerAction::deckPlay, 1, ControlMode::button, false, false, 0},
      {1, 1, 7, ControllerAction::mixerCrossfader, std::nullopt, ControlMode::absolute14, true,
       true, 0},
  };
  mapping.lights = {{LightKind::cue, 0, 1, 16, 0x7F, 0x7F, 0}};
  EXPECT_EQ(writeMapping(mapping),
            "[device]\n"
            "name  = \"Pad \\\"Two\\\"\"\n"
            "match = [\"pad\", \"PAD 2\"]\n"
            "\n"
            "[[control]]\n"
            "midi   = { type = \"note\", channel = 2, number = 0x24 }\n"
            "action = \"deck.play\"\n"
            "deck   = 2\n"
            "\n"
            "[[control]]\n"
            "midi   = { type = \"cc\", channel = 1, number = 0x07 }\n"
            "action = \"mixer.crossfader\"\n"
            "mode   = \"absolute14\"\n"
            "shift  = true\n"
            "invert = true\n"
            "\n"
            "[[light]]\n"
            "what = \"deck.cue\"\n"
            "deck = 1\n"
            "midi = { type = \"cc\", channel = 16, number = 0x7F }\n"
            "on   = 0x7F\n"
            "off  = 0x00\n");
}

TEST(MappingWriter, WhatItWritesReadsBackAsTheSameMapping) {
  Mapping mapping;
  // Needs escaping in several ways: quote, backslash, tab, newline and two control bytes. The
  // spaces after \x01 and \x7F end those hex escapes.
  mapping.name = "Quote \" back\\slash \ttab\nnew line \x01 \x7F ünï";
  mapping.match = {"pad", "", "with \"quotes\""};
  mapping.audio = "Pad Audio \\ 4";
  const ControlMode modes[] = {ControlMode::button, ControlMode::absolute,
                               ControlMode::absolute14, ControlMode::relative};
  // The number is the id, so no two controls share a message. Id 7, for example, gets channel 8,
  // relative mode, shift and invert.
  for (std::size_t id = 0; id < api::controllerActionCount; ++id) {
    MappingControl control;
    control.type = 1;
    control.channel = static_cast<std::int32_t>(id % 16) + 1;
    control.number = static_cast<std::uint8_t>(id);
    control.action = static_cast<ControllerAction>(id);
    if (api::actsOnDeck(control.action)) control.deck = id;
    control.mode = modes[id % 4];
    control.shift = id % 2 == 1;
    control.invert = id % 3 == 1;
    // Scratch alone carries ticks_per_turn here, so its mode is forced to relative whatever id % 4
    // picked.
    if (control.action == ControllerAction::deckScratch) {
      control.mode = ControlMode::relative;
      control.ticks_per_turn = 2048;
    }
    mapping.controls.push_back(control);
  }
  mapping.lights = {{LightKind::playing, 0, 0, 1, 0, 127, 0},
                    {LightKind::cue, 7, 1, 9, 127, 0, 127},
                    {LightKind::headphones, 99, 0, 16, 64, 3, 1}};

  test::TempDir dir;
  const auto path = dir.file("written.toml");
  // The temporary stream closes at the end of this statement, so the file is complete before it is
  // loaded.
  std::ofstream(path) << writeMapping(mapping);
  const auto read = loadMappingFile(path);
  ASSERT_TRUE(read.has_value()) << read.error();
  // The text holds no path, but the loaded mapping is expected to name its file.
  mapping.path = path;
  EXPECT_EQ(*read, mapping);
}

TEST(MappingWriter, EmptyAudioAndButtonModeWriteNoLine) {
  Mapping mapping;
  mapping.name = "Pad";
  mapping.match = {"pad"};
  mapping.controls = {{0, 1, 1, ControllerAction::libraryMove, std::nullopt,
                       ControlMode::button, false, false, 0}};
  // The searches cover the whole text, so the name, match and action must not contain the words
  // looked for.
  const std::string text = writeMapping(mapping);
  EXPECT_EQ(text.find("audio"), std::string::npos) << text;
  EXPECT_EQ(text.find("mode"), std::string::npos) << text;
  EXPECT_EQ(text.find("deck"), std::string::npos) << text;
}

}  // namespace
}  // namespace zel::core::control

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "core/control/controller_hub.h"
#include "tests/support/eventually.h"
#include "tests/support/fake_midi_system.h"
#include "tests/support/temp_dir.h"

namespace zel::core::control {
namespace {

// The MIDI thread plays two controllers while the user-interface thread takes events,
// refreshes with a controller coming and going, reconnects and sends lights. Every message
// that reached an open input must come out of takeEvents exactly once.
TEST(ControllerHubStress, MessagesFromTheMidiThreadWhileTheHubReconnects) {
  test::TempDir dir;
  std::ofstream(dir.file("pad.toml")) << R"([device]
name  = "Pad"
match = ["pad"]

[[control]]
midi   = { type = "cc", channel = 1, number = 7 }
action = "deck.volume"
deck   = 2
mode   = "absolute"

[[light]]
what = "deck.playing"
deck = 1
midi = { type = "note", channel = 1, number = 36 }
)";
  const std::vector<std::string> both = {"Pad A 20:0", "Pad B 24:0"};
  auto midi = std::make_shared<test::FakeMidi>();
  midi->inputs = both;
  midi->outputs = both;
  std::vector<std::string> problems;
  auto hub = makeControllers({dir.path()}, problems, midi->makeSystem());
  ASSERT_TRUE(hub->reconnect({}).empty());

  std::atomic<bool> stop = false;
  std::atomic<long> delivered = 0;
  std::thread controller([&] {
    std::uint8_t value = 0;
    while (!stop.load()) {
      for (const std::string& port : both) {
        // Adds what deliver reports, not one per attempt: a message sent while its port is closed
        // reaches nobody and must not be expected as an event.
        delivered += midi->deliver(port, {0xB0, 7, value});
        // Keeps to the 7 bits of a MIDI data byte: 127 is followed by 0.
        value = static_cast<std::uint8_t>((value + 1) & 0x7F);
      }
    }
  });

  // The rounds begin once messages come: a thread started is not yet a thread that runs, and on
  // a busy machine the rounds could end before it does.
  if (!test::eventually([&] { return delivered.load() > 0; }, std::chrono::seconds(20),
                        std::chrono::milliseconds(1))) {
    stop = true;
    controller.join();
    FAIL() << "the MIDI thread delivered nothing";
  }

  long taken = 0;
  long wrong = 0;
  const auto take = [&] {
    for (const api::ControllerEvent& event : hub->takeEvents()) {
      ++taken;
      // The mapping file counts decks from 1 and the events from 0, so deck 2 arrives as 1.
      if (event.action != api::ControllerAction::deckVolume || event.deck != 1u) ++wrong;
    }
  };
  for (int round = 0; round < 3000; ++round) {
    take();
    if (round % 3 == 1) {
      {
        // The sending thread uses the same fake, so its port list is changed under its lock. Pad B
        // leaves and returns by turns.
        auto lock = midi->lock();
        if (midi->inputs.size() == 2) midi->inputs.pop_back();
        else midi->inputs = both;
      }
      EXPECT_TRUE(hub->refresh().empty());
    }
    if (round % 50 == 0) {
      EXPECT_TRUE(hub->reconnect({}).empty());
    }
    // Alternates between 0 and 1, so the light changes from round to round.
    const std::uint8_t playing = round % 2;
    hub->updateLights(std::vector<api::DeckLights>{{playing, 0, 0}});
    std::this_thread::yield();
  }
  stop = true;
  controller.join();
  // Collects what arrived after the last round; with the sender joined, the two totals are final.
  take();

  EXPECT_GT(delivered.load(), 0);
  EXPECT_EQ(taken, delivered.load());
  EXPECT_EQ(wrong, 0);
}

}  // namespace
}  // namespace zel::core::control

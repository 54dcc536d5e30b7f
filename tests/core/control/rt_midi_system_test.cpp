// The MIDI system on the real library: on this machine (no ALSA sequencer, no JACK server) and
// with real bytes through a JACK server with its dummy driver.

#include "core/control/rt_midi_system.h"

#include <RtMidi.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <thread>
#include <vector>

#include "tests/core/control/jack_server.h"
#include "tests/support/eventually.h"

namespace zel::core::control {
namespace {

using namespace std::chrono_literals;

bool hasSequencer() { return std::filesystem::exists("/dev/snd/seq"); }

bool contains(const std::vector<std::string>& names, const std::string& name) {
  return std::find(names.begin(), names.end(), name) != names.end();
}

// Messages that arrive on the library's thread, waited for on the test's.
class Received {
 public:
  void add(std::vector<unsigned char> bytes) {
    std::lock_guard lock(mutex_);
    messages_.push_back(std::move(bytes));
    arrived_.notify_all();
  }
  // All messages once `count` have arrived, or what came within a few seconds.
  std::vector<std::vector<unsigned char>> wait(std::size_t count) {
    std::unique_lock lock(mutex_);
    arrived_.wait_for(lock, 5s, [&] { return messages_.size() >= count; });
    return messages_;
  }

 private:
  std::mutex mutex_;
  std::condition_variable arrived_;
  std::vector<std::vector<unsigned char>> messages_;
};

std::vector<unsigned char> bytesOf(const MidiMessage& m) { return {m.status, m.data1, m.data2}; }

void ignoreRtMidiError(RtMidiError::Type, const std::string&, void*) {}

// A program beside zel on the same JACK server: a controller's output port or a light input.
struct Peer {
  explicit Peer(const char* client) : out(RtMidi::UNIX_JACK, client) {
    out.setErrorCallback(ignoreRtMidiError, nullptr);
  }
  RtMidiOut out;
};

TEST(RtMidiSystem, WithoutSequencerOrServerListsNoPortsFailsOpensAndPrintsNothing) {
  if (hasSequencer()) GTEST_SKIP() << "this machine has an ALSA sequencer; the test needs none";
  const std::string absent = "zel-absent-" + std::to_string(getpid());
  setenv("JACK_DEFAULT_SERVER", absent.c_str(), 1);

  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  auto system = makeRtMidiSystem();
  const auto inputs = system->listInputs();
  const auto outputs = system->listOutputs();
  const auto input = system->openInput("Pad MIDI 1", [](const MidiMessage&) {});
  const auto output = system->openOutput("Pad MIDI 1");
  const std::string printed = testing::internal::GetCapturedStdout();
  const std::string errors = testing::internal::GetCapturedStderr();

  EXPECT_TRUE(inputs.empty());
  EXPECT_TRUE(outputs.empty());
  ASSERT_FALSE(input.has_value());
  EXPECT_EQ(input.error(), "no MIDI port Pad MIDI 1");
  ASSERT_FALSE(output.has_value());
  EXPECT_EQ(output.error(), "no MIDI output Pad MIDI 1");
  EXPECT_EQ(printed, "");
  EXPECT_EQ(errors, "");
}

class RtMidiJack : public ::testing::Test {
 protected:
  explicit RtMidiJack(const std::vector<std::string>& serverOptions = {})
      : server_(serverOptions) {}

  void SetUp() override {
    if (hasSequencer()) GTEST_SKIP() << "this machine has an ALSA sequencer, so zel uses it";
    if (!server_.failure().empty()) GTEST_SKIP() << server_.failure();
    system_ = makeRtMidiSystem();
  }

  // A port that a peer has just made is listed once the server's graph has taken it in, which
  // happens on the server's own cycle.
  bool inputListed(const std::string& name) {
    return test::eventually([&] { return contains(system_->listInputs(), name); }, 20s);
  }
  bool outputListed(const std::string& name) {
    return test::eventually([&] { return contains(system_->listOutputs(), name); }, 20s);
  }

  test::JackServer server_;
  std::unique_ptr<MidiSystem> system_;
};

TEST_F(RtMidiJack, BytesOfAControllerArriveAsThreeByteMessages) {
  Peer controller("peer-out");
  controller.out.openVirtualPort("out");
  ASSERT_TRUE(inputListed("peer-out:out"));

  Received received;
  auto port = system_->openInput("peer-out:out",
                                 [&](const MidiMessage& m) { received.add(bytesOf(m)); });
  ASSERT_TRUE(port.has_value()) << port.error();

  const std::vector<std::vector<unsigned char>> sent = {
      {0x90, 0x3C, 0x64},        // note on, as it is
      {0xC0, 0x05},              // program change: data2 0
      {0xFA},                    // start: both data bytes 0
      {0x90, 0x01, 0x02, 0x03},  // too long: cut to three bytes
      {0xF0, 0x7E, 0x01, 0xF7},  // system exclusive: ignored
      {0xF8},                    // timing clock: ignored
      {0xFE},                    // active sensing: ignored
      {0xB0, 0x07, 0x09},        // the last one
  };
  for (auto bytes : sent) controller.out.sendMessage(&bytes);
  const auto messages = received.wait(5);
  EXPECT_EQ(messages, (std::vector<std::vector<unsigned char>>{{0x90, 0x3C, 0x64},
                                                               {0xC0, 0x05, 0x00},
                                                               {0xFA, 0x00, 0x00},
                                                               {0x90, 0x01, 0x02},
                                                               {0xB0, 0x07, 0x09}}));
}

TEST_F(RtMidiJack, LightBytesReachTheControllersInput) {
  Received received;
  RtMidiIn lights(RtMidi::UNIX_JACK, "peer-in");
  lights.setErrorCallback(ignoreRtMidiError, nullptr);
  lights.openVirtualPort("in");
  lights.ignoreTypes(false, false, false);
  lights.setCallback(
      [](double, std::vector<unsigned char>* bytes, void* user) {
        static_cast<Received*>(user)->add(*bytes);
      },
      &received);
  ASSERT_TRUE(outputListed("peer-in:in"));

  auto output = system_->openOutput("peer-in:in");
  ASSERT_TRUE(output.has_value()) << output.error();
  (*output)->send({0x90, 0x24, 0x7F});
  (*output)->send({0xB0, 0x11, 0x00});
  (*output)->send({0xC0, 0x05, 0x00});  // three bytes even where the kind needs two
  EXPECT_EQ(received.wait(3), (std::vector<std::vector<unsigned char>>{
                                  {0x90, 0x24, 0x7F}, {0xB0, 0x11, 0x00}, {0xC0, 0x05, 0x00}}));
}

TEST_F(RtMidiJack, NamesMustMatchExactly) {
  Peer controller("peer-out");
  controller.out.openVirtualPort("out");
  ASSERT_TRUE(inputListed("peer-out:out"));
  for (const char* name : {"PEER-OUT:out", "peer-out:ou", "peer-out:out 0", " peer-out:out"}) {
    const auto port = system_->openInput(name, [](const MidiMessage&) {});
    ASSERT_FALSE(port.has_value()) << name;
    EXPECT_EQ(port.error(), std::string("no MIDI port ") + name);
    const auto output = system_->openOutput(name);
    ASSERT_FALSE(output.has_value()) << name;
    EXPECT_EQ(output.error(), std::string("no MIDI output ") + name);
  }
}

TEST_F(RtMidiJack, DestroyingAnInputWaitsForItsRunningCallback) {
  Peer controller("peer-out");
  controller.out.openVirtualPort("out");
  ASSERT_TRUE(inputListed("peer-out:out"));

  // The guard lives in the callback object; it must outlive every call of the callback.
  static std::atomic<bool> inside{false}, guardGone{false}, ranAfterGuard{false};
  struct Guard {
    Guard() = default;
    Guard(const Guard&) = default;
    ~Guard() { guardGone = true; }
  };
  guardGone = false;
  auto port = system_->openInput("peer-out:out", [guard = Guard()](const MidiMessage&) {
    inside = true;
    std::this_thread::sleep_for(100ms);
    if (guardGone) ranAfterGuard = true;
    inside = false;
  });
  ASSERT_TRUE(port.has_value()) << port.error();
  guardGone = false;  // copies of the guard made while the port was set up are gone

  std::vector<unsigned char> note = {0x90, 0x24, 0x7F};
  controller.out.sendMessage(&note);
  const auto deadline = std::chrono::steady_clock::now() + 5s;
  while (!inside && std::chrono::steady_clock::now() < deadline) std::this_thread::sleep_for(1ms);
  ASSERT_TRUE(inside) << "the message never arrived";

  port->reset();
  EXPECT_FALSE(inside);
  EXPECT_TRUE(guardGone);
  EXPECT_FALSE(ranAfterGuard);
}

// A server that holds six ports at most: its dummy driver takes four, the two peers the rest,
// so zel's own port cannot be made although the peer's port is listed.
class RtMidiFullJack : public RtMidiJack {
 protected:
  RtMidiFullJack() : RtMidiJack({"-p", "6"}) {}
};

TEST_F(RtMidiFullJack, PortThatFailsToOpenAfterItWasFoundIsAnError) {
  Peer controller("peer-out");
  controller.out.openVirtualPort("out");
  RtMidiIn lights(RtMidi::UNIX_JACK, "peer-in");
  lights.setErrorCallback(ignoreRtMidiError, nullptr);
  lights.openVirtualPort("in");
  ASSERT_TRUE(inputListed("peer-out:out"));
  ASSERT_TRUE(outputListed("peer-in:in"));

  testing::internal::CaptureStderr();
  const auto port = system_->openInput("peer-out:out", [](const MidiMessage&) {});
  const auto output = system_->openOutput("peer-in:in");
  const std::string errors = testing::internal::GetCapturedStderr();

  ASSERT_FALSE(port.has_value());
  EXPECT_EQ(port.error(),
            "cannot open MIDI port peer-out:out: MidiInJack::openPort: JACK error creating port");
  ASSERT_FALSE(output.has_value());
  EXPECT_EQ(output.error(),
            "cannot open MIDI output peer-in:in: MidiOutJack::openPort: JACK error creating port");
  EXPECT_EQ(errors, "");
}

}  // namespace
}  // namespace zel::core::control

#include "core/control/rt_midi_system.h"

#include <RtMidi.h>
#include <alsa/asoundlib.h>
#include <jack/jack.h>

#include <exception>
#include <filesystem>
#include <optional>
#include <system_error>
#include <utility>

// Sections: diagnostics kept off the console; reaching the backend; ports and outputs; the
// system.

namespace zel::core::control {
namespace {

constexpr const char* clientName = "zel";
constexpr unsigned int inputQueueLimit = 100;  // messages

// --- Diagnostics kept off the console ------------------------------------------------------

void ignoreAlsaLine(const char*, int, const char*, int, const char*, ...) {}
void ignoreJackLine(const char*) {}

// Errors that RtMidi reports while one operation runs: the first real one is kept, so that an
// open that the library gave up on is not taken for an open port.
struct ReportedError {
  std::string text;
};

void keepReportedError(RtMidiError::Type type, const std::string& text, void* user) {
  if (type == RtMidiError::DEBUG_WARNING || user == nullptr) return;
  auto* reported = static_cast<ReportedError*>(user);
  if (reported->text.empty()) reported->text = text.empty() ? "unknown error" : text;
}

// Installed on an open port or output once the open is over: later reports (a send that fails,
// a port that closes) are of no use to anyone, and the opening call's record is gone.
void ignoreReportedError(RtMidiError::Type, const std::string&, void*) {}

// --- Reaching the backend ------------------------------------------------------------------

// RtMidi prints a warning (JACK) or prints and throws (ALSA) when its constructor cannot reach
// the backend, before any error callback can be installed. Asking the backend first keeps that
// off the console; a server that vanishes between the two calls still prints one line.
bool backendAnswers(RtMidi::Api api) {
  if (api == RtMidi::LINUX_ALSA) {
    snd_seq_t* sequencer = nullptr;
    if (snd_seq_open(&sequencer, "default", SND_SEQ_OPEN_DUPLEX, 0) < 0) return false;
    snd_seq_close(sequencer);
    return true;
  }
  jack_status_t status{};
  jack_client_t* client = jack_client_open(clientName, JackNoStartServer, &status);
  if (client == nullptr) return false;
  jack_client_close(client);
  return true;
}

// A library object with the error callback installed before any other call on it.
std::unique_ptr<RtMidiIn> makeInput(RtMidi::Api api, ReportedError* reported) {
  auto input = std::make_unique<RtMidiIn>(api, clientName, inputQueueLimit);
  input->setErrorCallback(keepReportedError, reported);
  return input;
}

std::unique_ptr<RtMidiOut> makeOutput(RtMidi::Api api, ReportedError* reported) {
  auto output = std::make_unique<RtMidiOut>(api, clientName);
  output->setErrorCallback(keepReportedError, reported);
  return output;
}

std::vector<std::string> portNames(RtMidi& library) {
  std::vector<std::string> names;
  const unsigned int count = library.getPortCount();
  for (unsigned int i = 0; i < count; ++i) names.push_back(library.getPortName(i));
  return names;
}

// The lowest index whose name equals `name` byte for byte. JACK crashes when asked to open a
// port it has not listed, so only an index found here is ever opened.
std::optional<unsigned int> findPort(RtMidi& library, std::string_view name) {
  const unsigned int count = library.getPortCount();
  for (unsigned int i = 0; i < count; ++i) {
    if (library.getPortName(i) == name) return i;
  }
  return std::nullopt;
}

// What went wrong with an open that threw no exception, or an empty text when it worked.
std::string openFailure(const ReportedError& reported, const RtMidi& library) {
  if (!reported.text.empty()) return reported.text;
  if (!library.isPortOpen()) return "the port did not open";
  return {};
}

// --- Ports and outputs ---------------------------------------------------------------------

class RtMidiPort final : public MidiPort {
 public:
  RtMidiPort(std::unique_ptr<RtMidiIn> input, MidiInputCallback callback)
      : input_(std::move(input)), callback_(std::move(callback)) {}

  // The library's input thread (ALSA's or JACK's process thread) may be inside deliver() right
  // now, and cancelCallback does not wait for it. Destroying the library object closes the
  // client, which joins or deactivates that thread; only then may the callback object go.
  ~RtMidiPort() override {
    try {
      input_->cancelCallback();
      input_->closePort();
    } catch (const std::exception&) {
      // Closing an input cannot be refused; the library object goes below either way.
    }
    input_.reset();
  }

  RtMidiPort(const RtMidiPort&) = delete;
  RtMidiPort& operator=(const RtMidiPort&) = delete;

  RtMidiIn& library() { return *input_; }

  // Runs on the library's input thread. Touches only the bytes and this port's callback.
  static void deliver(double /*seconds*/, std::vector<unsigned char>* bytes, void* user) {
    if (bytes == nullptr || bytes->empty() || user == nullptr) return;
    const std::vector<unsigned char>& b = *bytes;
    const MidiMessage message{b[0], b.size() >= 2 ? b[1] : std::uint8_t{0},
                              b.size() >= 3 ? b[2] : std::uint8_t{0}};
    auto* port = static_cast<RtMidiPort*>(user);
    if (!port->callback_) return;
    try {
      port->callback_(message);
    } catch (...) {
      // An exception must not unwind into the library's thread; the message is lost.
    }
  }

 private:
  std::unique_ptr<RtMidiIn> input_;
  MidiInputCallback callback_;
};

class RtMidiOutput final : public MidiOutput {
 public:
  explicit RtMidiOutput(std::unique_ptr<RtMidiOut> output) : output_(std::move(output)) {}

  ~RtMidiOutput() override {
    try {
      output_->closePort();
    } catch (const std::exception&) {
      // As for inputs: the library object goes either way.
    }
  }

  RtMidiOutput(const RtMidiOutput&) = delete;
  RtMidiOutput& operator=(const RtMidiOutput&) = delete;

  void send(const MidiMessage& message) override {
    unsigned char bytes[3] = {message.status, message.data1, message.data2};
    try {
      output_->sendMessage(bytes, sizeof bytes);
    } catch (const std::exception&) {
      // A lost light message is not worth a report.
    }
  }

 private:
  std::unique_ptr<RtMidiOut> output_;
};

// --- The system ----------------------------------------------------------------------------

class RtMidiSystem final : public MidiSystem {
 public:
  explicit RtMidiSystem(RtMidi::Api api) : api_(api) {}

  std::vector<std::string> listInputs() override {
    if (!backendAnswers(api_)) return {};
    ReportedError ignored;
    try {
      auto input = makeInput(api_, &ignored);
      return portNames(*input);
    } catch (const std::exception&) {
      return {};
    }
  }

  std::vector<std::string> listOutputs() override {
    if (!backendAnswers(api_)) return {};
    ReportedError ignored;
    try {
      auto output = makeOutput(api_, &ignored);
      return portNames(*output);
    } catch (const std::exception&) {
      return {};
    }
  }

  std::expected<std::unique_ptr<MidiPort>, std::string> openInput(
      std::string_view name, MidiInputCallback callback) override {
    const std::string missing = "no MIDI port " + std::string(name);
    const std::string failed = "cannot open MIDI port " + std::string(name) + ": ";
    if (!backendAnswers(api_)) return std::unexpected(missing);
    // Declared before the library objects, which point at it until the open is over.
    ReportedError reported;
    try {
      auto input = makeInput(api_, &reported);
      const auto index = findPort(*input, name);
      if (!index) return std::unexpected(missing);
      reported.text.clear();  // reports of the search are not reports of the open
      input->openPort(*index, clientName);
      auto port = std::make_unique<RtMidiPort>(std::move(input), std::move(callback));
      RtMidiIn& library = port->library();
      library.setCallback(&RtMidiPort::deliver, port.get());
      library.ignoreTypes(true, true, true);  // system exclusive, timing, active sensing
      if (const std::string why = openFailure(reported, library); !why.empty())
        return std::unexpected(failed + why);
      library.setErrorCallback(ignoreReportedError, nullptr);
      return port;
    } catch (const std::exception& error) {
      return std::unexpected(failed + error.what());
    }
  }

  std::expected<std::unique_ptr<MidiOutput>, std::string> openOutput(
      std::string_view name) override {
    const std::string missing = "no MIDI output " + std::string(name);
    const std::string failed = "cannot open MIDI output " + std::string(name) + ": ";
    if (!backendAnswers(api_)) return std::unexpected(missing);
    ReportedError reported;
    try {
      auto output = makeOutput(api_, &reported);
      const auto index = findPort(*output, name);
      if (!index) return std::unexpected(missing);
      reported.text.clear();
      output->openPort(*index, clientName);
      if (const std::string why = openFailure(reported, *output); !why.empty())
        return std::unexpected(failed + why);
      output->setErrorCallback(ignoreReportedError, nullptr);
      return std::make_unique<RtMidiOutput>(std::move(output));
    } catch (const std::exception& error) {
      return std::unexpected(failed + error.what());
    }
  }

 private:
  RtMidi::Api api_;  // chosen once by makeRtMidiSystem
};

}  // namespace

std::unique_ptr<MidiSystem> makeRtMidiSystem() {
  snd_lib_error_set_handler(ignoreAlsaLine);
  jack_set_error_function(ignoreJackLine);
  jack_set_info_function(ignoreJackLine);
  // RtMidi's own choice tries ALSA, which throws without a sequencer, and never JACK.
  std::error_code ignored;
  const bool sequencer = std::filesystem::exists("/dev/snd/seq", ignored);
  return std::make_unique<RtMidiSystem>(sequencer ? RtMidi::LINUX_ALSA : RtMidi::UNIX_JACK);
}

}  // namespace zel::core::control

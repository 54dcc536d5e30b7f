// How long one MIDI message takes to become an event on the MIDI thread (the hub's lock is held
// meanwhile), how long a large mapping file takes to read at start-up, what the hub costs the
// main loop per frame, and how long a large Mixxx preset takes to convert.

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "core/control/controller_hub.h"
#include "core/control/mapping_reader.h"
#include "core/control/mapping_writer.h"
#include "core/control/midi_translator.h"
#include "core/control/mixxx_conversion.h"

namespace zel::core::control {
namespace {

// A large controller: four decks of 48 buttons, faders and wheels on 16 channels.
Mapping largeMapping() {
  Mapping mapping;
  mapping.name = "Large";
  mapping.match = {"large"};
  const ControlMode modes[] = {ControlMode::button, ControlMode::absolute,
                               ControlMode::relative, ControlMode::absolute14};
  for (int i = 0; i < 192; ++i) {
    MappingControl c;
    c.mode = modes[i % 4];
    c.type = c.mode == ControlMode::button ? 0 : 1;
    c.channel = i / 12 + 1;
    c.number = static_cast<std::uint8_t>(c.mode == ControlMode::absolute14 ? i % 12 : 32 + i % 12);
    c.action = c.mode == ControlMode::button     ? api::ControllerAction::deckPlay
               : c.mode == ControlMode::relative ? api::ControllerAction::deckJog
                                                 : api::ControllerAction::deckVolume;
    c.deck = static_cast<std::uint64_t>(i % 4);
    mapping.controls.push_back(c);
  }
  for (int deck = 0; deck < 4; ++deck)
    mapping.lights.push_back({LightKind::playing, static_cast<std::uint64_t>(deck), 0, 1,
                              static_cast<std::uint8_t>(deck), 127, 0});
  return mapping;
}

// Messages for the last controls of the list (the longest search) and for no control at all.
void BM_TranslateMessage(benchmark::State& state) {
  const Mapping mapping = largeMapping();
  MidiTranslator translator(mapping);
  std::vector<MidiMessage> messages;
  for (std::size_t i = mapping.controls.size() - 6; i < mapping.controls.size(); ++i) {
    const MappingControl& c = mapping.controls[i];
    const auto status = static_cast<std::uint8_t>((c.type == 1 ? 0xB0 : 0x90) | (c.channel - 1));
    messages.push_back({status, c.number, 100});
    if (c.mode == ControlMode::button) messages.push_back({status, c.number, 0});
  }
  messages.push_back({0x90, 127, 1});  // no control
  messages.push_back({0xE0, 0, 64});   // pitch bend
  std::size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(translator.translate(messages[i]));
    i = (i + 1) % messages.size();
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_TranslateMessage);

void BM_ParseLargeMapping(benchmark::State& state) {
  const std::string text = writeMapping(largeMapping());
  for (auto _ : state) benchmark::DoNotOptimize(parseMapping(text));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_ParseLargeMapping);

// One controller port whose input callback the benchmark calls itself, as the MIDI thread would.
class OnePortSystem final : public MidiSystem {
 public:
  explicit OnePortSystem(MidiInputCallback& callback) : callback_(callback) {}
  std::vector<std::string> listInputs() override { return {"Large 20:0"}; }
  std::vector<std::string> listOutputs() override { return {"Large 20:0"}; }
  std::expected<std::unique_ptr<MidiPort>, std::string> openInput(
      std::string_view, MidiInputCallback callback) override {
    callback_ = std::move(callback);
    return std::make_unique<MidiPort>();
  }
  std::expected<std::unique_ptr<MidiOutput>, std::string> openOutput(std::string_view) override {
    return std::make_unique<SilentOutput>();
  }

 private:
  struct SilentOutput final : MidiOutput {
    void send(const MidiMessage&) override {}
  };
  MidiInputCallback& callback_;
};

// A message through the hub's callback (lock, translate, queue), the queue taken once per 64
// messages as a busy controller fills one frame.
void BM_HubMessageToQueuedEvent(benchmark::State& state) {
  MidiInputCallback callback;
  std::vector<Mapping> mappings = {largeMapping()};
  ControllerHub hub(std::make_unique<OnePortSystem>(callback), mappings, {});
  hub.reconnect({});
  const MappingControl& last = mappings[0].controls.back();
  const auto status = static_cast<std::uint8_t>(0xB0 | (last.channel - 1));
  std::uint8_t value = 0;
  std::size_t n = 0;
  for (auto _ : state) {
    callback(MidiMessage{status, last.number, value});
    value = static_cast<std::uint8_t>((value + 1) & 0x7F);
    if (++n % 64 == 0) benchmark::DoNotOptimize(hub.takeEvents());
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_HubMessageToQueuedEvent);

// The main loop's per-frame work with one controller and four decks whose lights do not change.
void BM_HubFrameWithoutChanges(benchmark::State& state) {
  MidiInputCallback callback;
  ControllerHub hub(std::make_unique<OnePortSystem>(callback), {largeMapping()}, {});
  hub.reconnect({});
  const std::vector<api::DeckLights> lights(4, api::DeckLights{1, 0, 1});
  for (auto _ : state) {
    benchmark::DoNotOptimize(hub.takeEvents());
    hub.updateLights(lights);
  }
}
BENCHMARK(BM_HubFrameWithoutChanges);

// A preset of the size of the largest ones shipped: 800 controls with comments, 64 outputs.
std::string largePreset() {
  const char* keys[] = {"play", "cue_default", "pfl", "volume", "rate", "jog", "beatsync"};
  std::string text = "<?xml version='1.0' encoding='utf-8'?>\n<MixxxControllerPreset>\n"
                     "<info><name>Large &amp; Loud</name></info><controller id=\"LARGE\">"
                     "<controls>\n";
  for (int i = 0; i < 800; ++i) {
    text += "<!-- control " + std::to_string(i) + " -->\n<control><group>[Channel" +
            std::to_string(i % 4 + 1) + "]</group><key>" + keys[i % 7] + "</key><status>0x" +
            (i % 2 ? "B" : "9") + std::to_string(i / 128 % 10) + "</status><midino>" +
            std::to_string(i % 128) + "</midino><options>" +
            (i % 3 ? "<normal/>" : "<Script-Binding/>") + "</options></control>\n";
  }
  text += "</controls><outputs>\n";
  for (int i = 0; i < 64; ++i) {
    text += "<output><group>[Channel" + std::to_string(i % 4 + 1) +
            "]</group><key>play_indicator</key><status>0x90</status><midino>" +
            std::to_string(i) + "</midino></output>\n";
  }
  return text + "</outputs></controller></MixxxControllerPreset>\n";
}

void BM_ConvertLargeMixxxPreset(benchmark::State& state) {
  const std::string text = largePreset();
  for (auto _ : state) benchmark::DoNotOptimize(convertMixxxPreset(text));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_ConvertLargeMixxxPreset);

}  // namespace
}  // namespace zel::core::control

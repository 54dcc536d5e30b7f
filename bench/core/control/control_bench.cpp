// How long one MIDI message takes to become an event on the MIDI thread (the hub's lock is held
// meanwhile), and how long a large mapping file takes to read at start-up.

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "core/control/mapping_reader.h"
#include "core/control/mapping_writer.h"
#include "core/control/midi_translator.h"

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

}  // namespace
}  // namespace zel::core::control

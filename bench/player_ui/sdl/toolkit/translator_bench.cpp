// The cost of translating: views translate their labels on every frame, so a frame with a
// hundred labels spends a hundred of these calls.

#include <benchmark/benchmark.h>

#include "player_ui/sdl/toolkit/translations/translator.h"

namespace zel::player_ui::sdl {
namespace {

void plainLabel(benchmark::State& state) {
  const Translator translator(Language::german);
  for (auto _ : state) benchmark::DoNotOptimize(translator.tr("dialog.cancel"));
}
BENCHMARK(plainLabel);

void labelWithArgument(benchmark::State& state) {
  const Translator translator(Language::french);
  for (auto _ : state)
    benchmark::DoNotOptimize(translator.tr("window.deck", {textArg("number", "02")}));
}
BENCHMARK(labelWithArgument);

void pluralText(benchmark::State& state) {
  const Translator translator(Language::russian);
  std::int64_t n = 0;
  for (auto _ : state)
    benchmark::DoNotOptimize(translator.tr("library.analyzing", {numberArg("count", n++)}));
}
BENCHMARK(pluralText);

void nestedTexts(benchmark::State& state) {
  // The library's status line: a plural text inside another text.
  const Translator translator(Language::spanish);
  for (auto _ : state) {
    const std::string files = translator.tr("files.count", {numberArg("count", 1234)});
    benchmark::DoNotOptimize(translator.tr("library.scanning", {textArg("files", files)}));
  }
}
BENCHMARK(nestedTexts);

void unknownKey(benchmark::State& state) {
  const Translator translator(Language::greek);
  for (auto _ : state) benchmark::DoNotOptimize(translator.tr("no.such.key"));
}
BENCHMARK(unknownKey);

void switchLanguage(benchmark::State& state) {
  Translator translator(Language::english);
  bool german = false;
  for (auto _ : state) {
    german = !german;
    translator.setLanguage(german ? Language::german : Language::english);
  }
}
BENCHMARK(switchLanguage);

}  // namespace
}  // namespace zel::player_ui::sdl

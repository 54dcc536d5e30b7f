// Sections: the latency texts; construction; layout and drawing; the tick.

#include "player_ui/sdl/dialogs/devices_dialog.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <utility>

#include "player_ui/sdl/toolkit/draw/palette.h"

namespace zel::player_ui::sdl {
namespace {

constexpr std::array<std::uint32_t, 4> latencyFrames = {128, 256, 512, 1024};
constexpr std::array<const char*, 4> latencyNameKeys = {
    "dialog.devices.latency_shortest", "dialog.devices.latency_short",
    "dialog.devices.latency_normal", "dialog.devices.latency_safe"};
constexpr float labelShare = 0.3f;  // of the content width, left of each drop-down
constexpr float buttonWidth = 140;

// Rows below the content's top edge.
constexpr float outputRow = 50;
constexpr float channelsRow = 100;
constexpr float latencyRow = 150;
constexpr float hintRow = 200;
constexpr float controllersRow = 294;
constexpr float firstPortRow = 344;

// The rows of a panel with this many ports: title, three choices, two of hints, the controllers
// heading, the ports (at least one row's room, so the panel does not jump when the first
// controller is plugged in), import, notice and the buttons.
float largestHeight(std::size_t ports) {
  const float rows = static_cast<float>(std::max<std::size_t>(ports, 1) + 10);
  return (rows - 1) * (ModalDialog::rowPitch - ModalDialog::rowHeight) +
         rows * ModalDialog::rowHeight + 2 * ModalDialog::margin;
}

// The milliseconds with one decimal, as the language writes them: a decimal comma everywhere but
// in English. Independent of the C locale.
std::string milliseconds(std::uint32_t frames, std::uint32_t sampleRate, Language language) {
  const double value = static_cast<double>(frames) * 1000.0 / sampleRate;
  std::array<char, 32> text{};
  const auto [end, failed] =
      std::to_chars(text.data(), text.data() + text.size(), value, std::chars_format::fixed, 1);
  std::string written(text.data(), failed == std::errc{} ? end : text.data());
  if (language != Language::english) std::ranges::replace(written, '.', ',');
  return written;
}

std::string latencyEntry(const Translator& translator, std::size_t choice,
                         std::uint32_t sampleRate) {
  return translator.tr(
      "dialog.devices.latency_entry",
      {textArg("name", translator.tr(latencyNameKeys[choice])),
       textArg("value",
               milliseconds(latencyFrames[choice], sampleRate, translator.language()))});
}

}  // namespace

// ---- construction ----

DevicesDialog::DevicesDialog(const Translator& translator, Settings edited,
                             std::uint32_t rate, std::vector<std::string> devices,
                             std::vector<std::string> ports, std::vector<std::string> mappings,
                             std::vector<std::string> hubMappings, std::string importNotice)
    : ModalDialog(translator, largestWidth,
                  largestHeight(std::min(ports.size(), largestPortCount)), buttonWidth),
      settings(std::move(edited)),
      // A rate of 0 would divide by zero: it shows large numbers instead.
      sampleRate(std::max<std::uint32_t>(rate, 1)),
      outputDevices(std::move(devices)),
      inputPorts(std::move(ports)),
      mappingNames(std::move(mappings)),
      portMappings(std::move(hubMappings)),
      notice(std::move(importNotice)) {
  if (!settings.outputDevice.empty() && !positionOf(outputDevices, settings.outputDevice))
    outputDevices.push_back(settings.outputDevice);
  if (inputPorts.size() > largestPortCount) inputPorts.resize(largestPortCount);
  portMappings.resize(inputPorts.size());
  portLabelRects.resize(inputPorts.size());
  for (std::size_t j = 0; j < inputPorts.size(); ++j)
    portDropDowns.push_back(std::make_unique<DropDown>());
  showSettings();
}

// ---- layout and drawing ----

void DevicesDialog::layoutContent(const Content& c) {
  const float lw = labelShare * c.width;
  const auto choiceRow = [&](Rect& label, DropDown& list, float y) {
    label = {c.left, c.top + y, lw, rowHeight};
    list.setRects({c.left + lw, c.top + y, c.width - lw, rowHeight}, viewRect);
  };
  choiceRow(outputLabelRect, outputDropDown, outputRow);
  choiceRow(channelsLabelRect, channelsDropDown, channelsRow);
  choiceRow(latencyLabelRect, latencyDropDown, latencyRow);
  hintRect = {c.left, c.top + hintRow, c.width, 2 * rowHeight};
  controllersRect = {c.left, c.top + controllersRow, c.width, rowHeight};
  for (std::size_t j = 0; j < inputPorts.size(); ++j)
    choiceRow(portLabelRects[j], *portDropDowns[j],
              firstPortRow + rowPitch * static_cast<float>(j));

  // Import has the row after the last port to itself. In a window lower than the panel, where
  // that row would reach into the buttons' row, it moves into the buttons' row left of OK rather
  // than lie under the buttons (or climb under a port's box): seen whole, and nothing hides it.
  const float afterPorts = c.top + firstPortRow + rowPitch * static_cast<float>(inputPorts.size());
  const Rect& ok = okButton.rect;
  const float leftOfButtons = std::max(ok.x - buttonGap - c.left, 0.0f);
  importButton.rect = afterPorts + rowHeight <= ok.y
                          ? Rect{c.left + lw, afterPorts, c.width - lw, rowHeight}
                          : Rect{c.left, ok.y, leftOfButtons, rowHeight};
  noticeRect = {c.left, afterPorts + rowPitch, c.width, rowHeight};
  // A notice that reaches into the buttons' row keeps to the left of them.
  if (noticeRect.y + rowHeight > ok.y) noticeRect.w = leftOfButtons;
}

void DevicesDialog::drawTexts(Canvas& canvas) {
  const Palette& colours = palette();
  drawRow(canvas, titleRect, translator.tr("dialog.devices.title"), colours.text);
  drawRow(canvas, outputLabelRect, translator.tr("dialog.devices.output"), colours.text);
  drawRow(canvas, channelsLabelRect, translator.tr("dialog.devices.channels"), colours.text);
  drawRow(canvas, latencyLabelRect, translator.tr("dialog.devices.latency"), colours.text);
  const Rect firstHint{hintRect.x, hintRect.y, hintRect.w, rowHeight};
  const Rect secondHint{hintRect.x, hintRect.y + rowHeight, hintRect.w, rowHeight};
  drawRow(canvas, firstHint, translator.tr("dialog.devices.latency_hint"), colours.hintText);
  drawRow(canvas, secondHint, translator.tr("dialog.devices.next_start"), colours.hintText);
  drawRow(canvas, controllersRect,
          translator.tr(inputPorts.empty() ? "dialog.devices.no_controllers"
                                           : "dialog.devices.controllers"),
          colours.text);
  // Port names come from the system: never translated.
  for (std::size_t j = 0; j < inputPorts.size(); ++j)
    drawRow(canvas, portLabelRects[j], inputPorts[j], colours.hintText);
  if (!notice.empty()) drawRow(canvas, noticeRect, notice, colours.text);
}

std::vector<TextButton*> DevicesDialog::buttons() {
  return {&importButton, &okButton, &cancelButton};
}

std::vector<DropDown*> DevicesDialog::dropDowns() {
  std::vector<DropDown*> lists;
  lists.reserve(portDropDowns.size() + 3);
  for (auto port = portDropDowns.rbegin(); port != portDropDowns.rend(); ++port)
    lists.push_back(port->get());
  lists.insert(lists.end(), {&latencyDropDown, &channelsDropDown, &outputDropDown});
  return lists;
}

// ---- the tick ----

void DevicesDialog::tick() {
  importButton.setLabel(translator.tr("dialog.devices.import_mixxx"));
  takePicks();
  showSettings();
  tickButtons();
  if (std::exchange(importButton.clicked, false)) result = finishedWith(dialogImport);
}

void DevicesDialog::takePicks() {
  if (const auto k = outputDropDown.takeChosen())
    settings.outputDevice = *k == 0 ? std::string() : outputDevices[*k - 1];
  if (const auto k = channelsDropDown.takeChosen()) settings.fourChannels = *k == 1;
  if (const auto k = latencyDropDown.takeChosen()) settings.bufferFrames = latencyFrames[*k];
  for (std::size_t j = 0; j < inputPorts.size(); ++j) {
    const auto k = portDropDowns[j]->takeChosen();
    if (!k) continue;
    // An empty name keeps the port closed, even where a mapping would match it.
    settings.controllers[inputPorts[j]] = *k == 0 ? std::string() : mappingNames[*k - 1];
  }
}

void DevicesDialog::showSettings() {
  std::vector<std::string> outputs{translator.tr("dialog.devices.output_automatic")};
  outputs.insert(outputs.end(), outputDevices.begin(), outputDevices.end());
  outputDropDown.setItems(std::move(outputs));
  if (settings.outputDevice.empty()) {
    outputDropDown.selected = 0;
  } else {
    const auto at = positionOf(outputDevices, settings.outputDevice);
    outputDropDown.selected = at ? std::optional(*at + 1) : std::nullopt;
  }

  channelsDropDown.setItems({translator.tr("dialog.devices.channels_stereo"),
                             translator.tr("dialog.devices.channels_four")});
  channelsDropDown.selected = settings.fourChannels ? 1 : 0;

  std::vector<std::string> latencies;
  for (std::size_t i = 0; i < latencyFrames.size(); ++i)
    latencies.push_back(latencyEntry(translator, i, sampleRate));
  latencyDropDown.setItems(std::move(latencies));
  latencyDropDown.selected = positionOf(latencyFrames, settings.bufferFrames);

  std::vector<std::string> mappings{translator.tr("dialog.devices.no_mapping")};
  mappings.insert(mappings.end(), mappingNames.begin(), mappingNames.end());
  for (std::size_t j = 0; j < inputPorts.size(); ++j) {
    DropDown& list = *portDropDowns[j];
    list.setItems(mappings);
    const std::string& mapping = currentMapping(j);
    const auto at = mapping.empty() ? std::nullopt : positionOf(mappingNames, mapping);
    list.selected = at ? *at + 1 : 0;
  }
}

const std::string& DevicesDialog::currentMapping(std::size_t port) const {
  const auto saved = settings.controllers.find(inputPorts[port]);
  return saved != settings.controllers.end() ? saved->second : portMappings[port];
}

}  // namespace zel::player_ui::sdl

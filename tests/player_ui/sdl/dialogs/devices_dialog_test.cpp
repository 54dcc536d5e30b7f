// The devices dialog in a window, on the audio system's real device list (SDL's dummy and disk
// drivers) and the real controller hub over a MIDI system without hardware: the latency texts,
// picks by pointer, Escape, the saved port assignments, the rows for zero to five controllers,
// a window smaller than the panel, the Import row, the order of drawing and hitting, open lists
// over closed ones, and screenshots in both themes and two languages.

#include "player_ui/sdl/dialogs/devices_dialog.h"

#include <gtest/gtest.h>

#include <stdlib.h>

#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/control/controller_hub.h"
#include "core/runtime/audio_choices.h"
#include "tests/player_ui/sdl/dialogs/dialog_window_test.h"
#include "tests/support/fake_midi_system.h"
#include "tests/support/temp_dir.h"

namespace zel::player_ui::sdl {
namespace {

using Texts = std::vector<std::string>;

constexpr const char* padPort = "Pad:Pad MIDI 1 20:0";
constexpr const char* padNorm = "Pad:Pad MIDI 1";  // as the hub lists it and the settings keep it
constexpr const char* dummyDevice = "System audio output device";  // SDL's name for it

class DevicesDialogTest : public DialogWindowTest {
 protected:
  void SetUp() override {
    DialogWindowTest::SetUp();
    if (IsSkipped()) return;
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
    for (const char* name : {"Pad", "Knob", "Deck"}) {
      std::string lower = name;
      lower[0] = static_cast<char>(lower[0] - 'A' + 'a');
      std::ofstream(mappings_.file(lower + ".toml"))
          << "[device]\nname = \"" << name << "\"\nmatch = [\"" << lower << "\"]\n";
    }
    std::vector<std::string> problems;
    hub_ = core::control::makeControllers({mappings_.path()}, problems, midi_->makeSystem());
    ASSERT_TRUE(problems.empty()) << problems.front();
  }

  void TearDown() override {
    ::unsetenv("SDL_AUDIODRIVER");
    DialogWindowTest::TearDown();
  }

  void plug(Texts inputs) {
    auto lock = midi_->lock();
    midi_->inputs = std::move(inputs);
  }

  // The dialog as the application makes it: the audio system's devices, the hub's ports, its
  // mappings and its own choice for each port.
  std::unique_ptr<DevicesDialog> makeDialog(Settings settings = {},
                                            std::uint32_t sampleRate = 48000,
                                            std::string notice = {}) {
    const Texts ports = hub_->inputPorts();
    Texts hubChoices;
    for (const std::string& port : ports) hubChoices.push_back(hub_->mappingFor(port));
    return std::make_unique<DevicesDialog>(translator_, std::move(settings), sampleRate,
                                           core::runtime::outputDeviceNames(), ports,
                                           hub_->mappingNames(), hubChoices, std::move(notice));
  }

  // Opens the list by its box, then picks the item.
  void pick(DropDown& list, std::uint64_t item) {
    click(centre(list.box));
    ASSERT_TRUE(list.open);
    click(centre(list.itemRect(item)));
  }

  Translator translator_{Language::english};
  test::TempDir mappings_;
  std::shared_ptr<test::FakeMidi> midi_ = std::make_shared<test::FakeMidi>();
  std::unique_ptr<core::api::Controllers> hub_;
};

TEST_F(DevicesDialogTest, LatencyEntriesFollowTheRateAndTheLanguage) {
  struct Case {
    Language language;
    std::uint32_t sampleRate;
    Texts entries;
  };
  const std::vector<Case> cases = {
      {Language::english, 48000,
       {"Shortest (2.7 ms)", "Short (5.3 ms)", "Normal (10.7 ms)", "Safe (21.3 ms)"}},
      {Language::german, 48000,
       {"Sehr kurz (2,7 ms)", "Kurz (5,3 ms)", "Normal (10,7 ms)", "Stabil (21,3 ms)"}},
      {Language::russian, 44100,
       {"Минимальная (2,9 мс)", "Низкая (5,8 мс)", "Обычная (11,6 мс)", "Стабильная (23,2 мс)"}},
      // No rate: shown as 1 Hz rather than divided by zero.
      {Language::english, 0,
       {"Shortest (128000.0 ms)", "Short (256000.0 ms)", "Normal (512000.0 ms)",
        "Safe (1024000.0 ms)"}},
  };
  for (const Case& c : cases) {
    translator_.setLanguage(c.language);
    Settings settings;
    settings.bufferFrames = 512;
    const auto dialog = makeDialog(settings, c.sampleRate);
    dialog->tick();
    EXPECT_EQ(dialog->sampleRate, std::max<std::uint32_t>(c.sampleRate, 1));
    EXPECT_EQ(dialog->latencyDropDown.items, c.entries) << c.sampleRate;
    EXPECT_EQ(dialog->latencyDropDown.selected, 2u);
  }
  // A buffer size the list does not offer selects nothing.
  translator_.setLanguage(Language::english);
  Settings odd;
  odd.bufferFrames = 300;
  const auto dialog = makeDialog(odd);
  dialog->tick();
  EXPECT_EQ(dialog->latencyDropDown.selected, std::nullopt);
}

TEST_F(DevicesDialogTest, ListsTheAudioSystemsDevicesAndKeepsAConfiguredOneThatIsGone) {
  struct Case {
    const char* driver;
    std::string configured;
    Texts items;
    std::uint64_t selected;
  };
  const std::vector<Case> cases = {
      {"dummy", "", {"Automatic", dummyDevice}, 0},
      {"dummy", dummyDevice, {"Automatic", dummyDevice}, 1},
      {"dummy", "USB Interface", {"Automatic", dummyDevice, "USB Interface"}, 2},
      {"disk", "", {"Automatic", dummyDevice}, 0},
  };
  for (const Case& c : cases) {
    ::setenv("SDL_AUDIODRIVER", c.driver, 1);
    Settings settings;
    settings.outputDevice = c.configured;
    const auto dialog = makeDialog(settings);
    dialog->tick();
    EXPECT_EQ(dialog->outputDropDown.items, c.items) << c.driver << " " << c.configured;
    EXPECT_EQ(dialog->outputDropDown.selected, c.selected) << c.driver << " " << c.configured;
    // OK keeps it.
    EXPECT_EQ(dialog->settings.outputDevice, c.configured);
  }
}

TEST_F(DevicesDialogTest, PicksByPointerEditTheCopyThatOkHandsOver) {
  plug({padPort, "Knob 24:0"});
  const auto dialog = makeDialog();
  ASSERT_NE(show(*dialog), nullptr);
  ASSERT_EQ(dialog->inputPorts, (Texts{padNorm, "Knob"}));

  pick(dialog->outputDropDown, 1);
  pick(dialog->channelsDropDown, 1);
  pick(dialog->latencyDropDown, 3);
  pick(*dialog->portDropDowns[0], 2);  // "Knob" for the pad
  pick(*dialog->portDropDowns[1], 0);  // "No mapping" for the knob
  EXPECT_EQ(dialog->settings.outputDevice, dummyDevice);
  EXPECT_TRUE(dialog->settings.fourChannels);
  EXPECT_EQ(dialog->settings.bufferFrames, 1024u);
  EXPECT_EQ(dialog->settings.controllers,
            (std::map<std::string, std::string>{{padNorm, "Knob"}, {"Knob", ""}}));
  // The boxes show the copy.
  EXPECT_EQ(textsIn(*dialog, dialog->latencyDropDown.box), Texts{"Safe (21.3 ms)"});
  EXPECT_EQ(textsIn(*dialog, dialog->portDropDowns[1]->box), Texts{"No mapping"});
  // Back to the automatic choice.
  pick(dialog->outputDropDown, 0);
  EXPECT_EQ(dialog->settings.outputDevice, "");
  EXPECT_EQ(dialog->result, 0u) << "a pick does not end the dialog";

  click(centre(dialog->okButton.rect));
  EXPECT_EQ(dialog->takeResult(), finishedWith(dialogOk));
  EXPECT_FALSE(hasFinished(dialog->takeResult())) << "the result is taken once";
  // The hub understands the assignments as they stand: the knob's port stays closed.
  EXPECT_TRUE(hub_->reconnect(dialog->settings.controllers).empty());
  EXPECT_EQ(hub_->connections(),
            (std::vector<std::pair<std::string, std::string>>{{padNorm, "Knob"}}));
}

TEST_F(DevicesDialogTest, EscapeClosesTheOpenListBeforeItCancels) {
  const auto dialog = makeDialog();
  ASSERT_NE(show(*dialog), nullptr);
  click(centre(dialog->outputDropDown.box));
  ASSERT_TRUE(dialog->outputDropDown.open);
  press(SDLK_ESCAPE);
  EXPECT_FALSE(dialog->outputDropDown.open);
  EXPECT_FALSE(hasFinished(dialog->result));
  press(SDLK_ESCAPE);
  EXPECT_EQ(dialog->takeResult(), finishedWith(dialogCancel));
}

TEST_F(DevicesDialogTest, TheSavedAssignmentWinsOverTheHubsOwnChoice) {
  struct Case {
    const char* name;
    std::optional<std::string> saved;  // none: no entry for the port
    std::string shown;
  };
  const std::vector<Case> cases = {
      {"no entry: the hub's choice", std::nullopt, "Pad"},
      {"an empty entry keeps the port closed", "", "No mapping"},
      {"another mapping", "Deck", "Deck"},
      {"a mapping that is no longer loaded", "Gone", "No mapping"},
  };
  plug({padPort});
  for (const Case& c : cases) {
    Settings settings;
    if (c.saved) settings.controllers[padNorm] = *c.saved;
    const auto dialog = makeDialog(settings);
    ASSERT_NE(show(*dialog), nullptr);
    ASSERT_EQ(dialog->portMappings, Texts{"Pad"}) << c.name;
    EXPECT_EQ(textsIn(*dialog, dialog->portDropDowns[0]->box), Texts{c.shown}) << c.name;
    EXPECT_EQ(textsIn(*dialog, dialog->portLabelRects[0]), Texts{padNorm}) << c.name;
  }
}

TEST_F(DevicesDialogTest, ThePortRowsFollowTheConnectedControllers) {
  struct Case {
    Texts inputs;
    std::size_t rows;
    const char* heading;
    float panelHeight;
  };
  const std::vector<Case> cases = {
      // The panel is as tall as with one port, and Import sits right under the heading.
      {{}, 0, "No controller connected", 584},
      {{padPort}, 1, "Controllers", 584},
      {{"Deck 28:0", padPort}, 2, "Controllers", 634},
      // The fifth port is not listed and keeps its assignment.
      {{"a 1:0", "b 2:0", "c 3:0", "d 4:0", "e 5:0"}, 4, "Controllers", 734},
  };
  for (const Case& c : cases) {
    plug(c.inputs);
    Settings settings;
    settings.controllers["e"] = "Knob";
    const auto dialog = makeDialog(settings);
    ASSERT_NE(show(*dialog), nullptr);
    const std::string name = std::to_string(c.inputs.size()) + " ports";
    EXPECT_EQ(dialog->portDropDowns.size(), c.rows) << name;
    EXPECT_EQ(dialog->panelRect.h, c.panelHeight) << name;
    EXPECT_EQ(textsIn(*dialog, dialog->controllersRect), Texts{c.heading}) << name;
    const float rowAfterPorts = dialog->controllersRect.y + 50 * (1 + static_cast<float>(c.rows));
    EXPECT_EQ(dialog->importButton.rect.y, rowAfterPorts) << name;
    EXPECT_EQ(dialog->noticeRect.y, rowAfterPorts + 50) << name;
    EXPECT_EQ(dialog->settings.controllers.at("e"), "Knob") << name;
  }
}

TEST_F(DevicesDialogTest, AWindowSmallerThanThePanelGetsAPanelOfItsSize) {
  plug({padPort});
  const auto dialog = makeDialog();
  ASSERT_NE(show(*dialog, 300, 200), nullptr);
  EXPECT_EQ(dialog->panelRect, (Rect{0, 0, 300, 200}));
  EXPECT_EQ(dialog->titleRect, (Rect{20, 20, 260, 44}));
  EXPECT_EQ(dialog->cancelButton.rect, (Rect{140, 136, 140, 44}));
  EXPECT_EQ(dialog->okButton.rect, (Rect{-10, 136, 140, 44}));
  // The rows run on past the panel's bottom edge; nothing is clipped or scrolled.
  EXPECT_EQ(dialog->portDropDowns[0]->box, (Rect{98, 364, 182, 44}));
  EXPECT_TRUE(drawing(*dialog).ofKind(test::CallKind::Clip).empty());
  ASSERT_NO_FATAL_FAILURE(screenshot("devices_dialog_300x200"));
  // Still answers what shows of the buttons: the channels and latency boxes lie over most of
  // Cancel.
  const Rect cancel = dialog->cancelButton.rect;
  click({cancel.x + cancel.w / 2, cancel.y + 30});
  EXPECT_EQ(dialog->takeResult(), finishedWith(dialogCancel));
}

TEST_F(DevicesDialogTest, ImportNeverLiesUnderTheButtons) {
  // Four controllers in a window lower than the panel: the row after the last port would reach
  // into the buttons' row.
  plug({"Deck 28:0", padPort, "Knob 24:0", "Other 32:0"});
  const auto dialog = makeDialog();
  ASSERT_NE(show(*dialog, 1000, 640), nullptr);
  ASSERT_EQ(dialog->panelRect.h, 640);
  ASSERT_NO_FATAL_FAILURE(screenshot("devices_dialog_four_ports_640"));
  const Rect ok = dialog->okButton.rect;
  const Rect import = dialog->importButton.rect;
  // Beside the buttons, whole, and clear of every other widget.
  EXPECT_EQ(import, (Rect{200, ok.y, 300, 44}));
  std::vector<Widget*> widgets;
  dialog->collectWidgets(widgets);
  for (const Widget* widget : widgets) {
    if (widget == &dialog->blocker || widget == &dialog->importButton) continue;
    const Rect& r = widget->rect;
    const bool apart = r.x + r.w <= import.x || import.x + import.w <= r.x ||
                       r.y + r.h <= import.y || import.y + import.h <= r.y;
    EXPECT_TRUE(apart) << r.x << ", " << r.y;
  }

  // The top edge of the OK button as it is seen, then Import.
  click({ok.x + ok.w / 2, ok.y + 1});
  EXPECT_EQ(dialog->takeResult(), finishedWith(dialogOk));
  click(centre(import));
  EXPECT_EQ(dialog->takeResult(), finishedWith(dialogImport));
}

// The widgets' first drawing calls in the order they come in the dialog's drawing.
std::vector<const Widget*> drawnOrder(ModalDialog& dialog, const std::vector<Widget*>& widgets) {
  const test::RecordingCanvas whole = drawing(dialog);
  std::vector<std::pair<std::size_t, const Widget*>> found;
  for (Widget* widget : widgets) {
    test::RecordingCanvas alone;
    widget->draw(alone);
    if (alone.calls.empty()) continue;  // the blocker
    const test::DrawCall& first = alone.calls.front();
    for (std::size_t i = 0; i < whole.calls.size(); ++i) {
      const test::DrawCall& call = whole.calls[i];
      if (call.kind == first.kind && call.rect == first.rect && call.color == first.color &&
          call.text == first.text) {
        found.emplace_back(i, widget);
        break;
      }
    }
  }
  std::ranges::sort(found);
  std::vector<const Widget*> order;
  for (const auto& [at, widget] : found) order.push_back(widget);
  return order;
}

TEST_F(DevicesDialogTest, WidgetsAreCollectedInTheOrderTheyAreDrawn) {
  struct Case {
    int width;
    int height;
    std::size_t ports;
  };
  const Texts inputs = {"Deck 28:0", padPort, "Knob 24:0", "Other 32:0"};
  for (const Case& c : std::vector<Case>{{1000, 800, 0}, {1000, 640, 4}, {300, 200, 2}}) {
    plug(Texts(inputs.begin(), inputs.begin() + static_cast<std::ptrdiff_t>(c.ports)));
    const auto dialog = makeDialog();
    ASSERT_NE(show(*dialog, c.width, c.height), nullptr);
    std::vector<Widget*> collected;
    dialog->collectWidgets(collected);
    ASSERT_EQ(collected.front(), &dialog->blocker);
    EXPECT_EQ(collected.size(), 7 + c.ports);
    // What draws nothing takes nothing either (Import has no room in the smallest window).
    std::vector<const Widget*> hits;
    for (Widget* widget : collected)
      if (widget != &dialog->blocker && !widget->rect.empty()) hits.push_back(widget);
    EXPECT_EQ(drawnOrder(*dialog, collected), hits) << c.width << " x " << c.height;
  }
}

TEST_F(DevicesDialogTest, AListOpeningUpwardsLiesOverTheClosedBoxesAndTakesTheirClicks) {
  struct Case {
    const char* name;
    int height;
    Texts inputs;
    DropDown* (*list)(DevicesDialog&);
    std::uint64_t item;
    DropDown* (*covered)(DevicesDialog&);  // drawn after the list when both are closed
  };
  const std::vector<Case> cases = {
      {"the latency list opening upwards over the channels box", 360, {padPort},
       [](DevicesDialog& d) { return &d.latencyDropDown; }, 3,
       [](DevicesDialog& d) { return &d.channelsDropDown; }},
      {"the last port's list opening upwards over the others", 640,
       {"Deck 28:0", padPort, "Knob 24:0", "Other 32:0"},
       [](DevicesDialog& d) { return d.portDropDowns[3].get(); }, 2,
       [](DevicesDialog& d) { return d.portDropDowns[1].get(); }},
  };
  for (const Case& c : cases) {
    plug(c.inputs);
    const auto dialog = makeDialog();
    ASSERT_NE(show(*dialog, 1000, c.height), nullptr);
    DropDown& list = *c.list(*dialog);
    DropDown& covered = *c.covered(*dialog);
    const std::optional<std::uint64_t> coveredBefore = covered.selected;
    click(centre(list.box));
    ASSERT_TRUE(list.open) << c.name;
    const Rect item = list.itemRect(c.item);
    ASSERT_LT(item.y, list.box.y) << c.name << ": opens downwards";
    // A point of the item that lies on the closed box as well.
    const Point at{item.x + 20, std::max(item.y, covered.box.y) + 3};
    ASSERT_TRUE(covered.box.contains(at.x, at.y)) << c.name;

    // Drawn over the closed box: the last shape painted there is the item's.
    const test::RecordingCanvas canvas = drawing(*dialog);
    const test::DrawCall* top = nullptr;
    for (const test::DrawCall& call : canvas.calls)
      if (call.kind == test::CallKind::FillRoundedRect && call.rect.contains(at.x, at.y))
        top = &call;
    ASSERT_NE(top, nullptr) << c.name;
    EXPECT_TRUE(top->color == palette().itemTop || top->color == palette().selectionTop)
        << c.name;
    EXPECT_TRUE(covered.rect.empty()) << c.name;

    click(at);
    EXPECT_FALSE(list.open) << c.name;
    EXPECT_FALSE(covered.open) << c.name;
    EXPECT_EQ(list.selected, c.item) << c.name;
    EXPECT_EQ(covered.selected, coveredBefore) << c.name;
    EXPECT_EQ(covered.rect, covered.box) << c.name << ": back once the list is closed";
  }
}

TEST_F(DevicesDialogTest, Screenshots) {
  plug({padPort, "Knob 24:0"});
  for (const Language language : {Language::english, Language::german}) {
    translator_.setLanguage(language);
    const std::string code(languageCode(language));
    Settings settings;
    settings.outputDevice = "USB Audio CODEC";
    settings.controllers["Knob"] = "";
    const auto dialog = makeDialog(
        settings, 44100,
        translator_.tr("dialog.devices.imported", {textArg("name", "Pad (Mixxx)"),
                                                   numberArg("count", 42),
                                                   numberArg("number", 7)}));
    ASSERT_NE(show(*dialog), nullptr);
    ASSERT_NO_FATAL_FAILURE(screenshotsInBothThemes("devices_dialog_" + code));
    click(centre(dialog->latencyDropDown.box));
    ASSERT_NO_FATAL_FAILURE(screenshot("devices_dialog_" + code + "_latency_open"));
    window_->host.removeView(dialog.get());
  }
}

}  // namespace
}  // namespace zel::player_ui::sdl

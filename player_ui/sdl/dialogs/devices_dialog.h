#pragma once

// The devices dialog: the audio output device, the channel mode (stereo, or four channels with
// the headphones on outputs 3/4), the latency (buffer size), a mapping for each connected
// controller, and the start of a Mixxx preset import. It edits its own copy of the settings,
// which the application writes on OK; the audio choices take effect at the next start, the
// controller assignments at once. UI thread only.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "player_ui/sdl/dialogs/modal_dialog.h"
#include "player_ui/sdl/settings/settings.h"

namespace zel::player_ui::sdl {

class DevicesDialog : public ModalDialog {
 public:
  static constexpr std::size_t largestPortCount = 4;  // more ports keep their assignments
  static constexpr float largestWidth = 640;

  // portMappings: for each input port, the mapping the controller hub would pick for it by
  // itself. notice: the outcome of the last Mixxx import, or empty.
  DevicesDialog(const Translator& translator, Settings settings, std::uint32_t sampleRate,
                std::vector<std::string> outputDevices, std::vector<std::string> inputPorts,
                std::vector<std::string> mappingNames, std::vector<std::string> portMappings,
                std::string notice);

  // Takes the drop-downs' picks into the settings, shows the settings in the drop-downs again
  // and takes the buttons: OK 256, Cancel 257, Import 258, the later of these winning.
  void tick() override;

  Settings settings;
  std::uint32_t sampleRate;  // Hz, at least 1
  // The devices in the audio system's order; a configured device that is not there is appended,
  // so that it stays selected and OK does not lose it.
  std::vector<std::string> outputDevices;
  std::vector<std::string> inputPorts;  // normalised names, the first four
  std::vector<std::string> mappingNames;
  std::vector<std::string> portMappings;  // one per kept port; empty: none matches
  std::string notice;
  Rect outputLabelRect;
  Rect channelsLabelRect;
  Rect latencyLabelRect;
  Rect hintRect;  // two rows
  Rect controllersRect;
  std::vector<Rect> portLabelRects;  // one per port
  DropDown outputDropDown;
  DropDown channelsDropDown;
  DropDown latencyDropDown;
  std::vector<std::unique_ptr<DropDown>> portDropDowns;  // one per port
  TextButton importButton{""};
  Rect noticeRect;

 protected:
  void layoutContent(const Content& content) override;
  void drawTexts(Canvas& canvas) override;
  std::vector<TextButton*> buttons() override;
  std::vector<DropDown*> dropDowns() override;

 private:
  void takePicks();
  void showSettings();
  // The mapping the port shows: its saved assignment, even an empty one, else the hub's choice.
  const std::string& currentMapping(std::size_t port) const;
};

}  // namespace zel::player_ui::sdl

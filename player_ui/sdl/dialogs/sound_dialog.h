#pragma once

// The sound dialog: which time-stretcher keylock uses. It edits its own copy of the settings,
// which the application writes on OK; the engine takes effect at the next start. UI thread only.

#include <vector>

#include "core/api/keylock_engine.h"
#include "player_ui/sdl/dialogs/modal_dialog.h"
#include "player_ui/sdl/settings/settings.h"

namespace zel::player_ui::sdl {

class SoundDialog : public ModalDialog {
 public:
  static constexpr float largestWidth = 560;
  static constexpr float largestHeight = 284;

  // engines: the choices offered, in order.
  SoundDialog(const Translator& translator, Settings settings,
              std::vector<core::api::KeylockEngine> engines);

  void tick() override;

  Settings settings;
  std::vector<core::api::KeylockEngine> engines;
  Rect labelRect;
  Rect noteRect;
  DropDown engineDropDown;

 protected:
  void layoutContent(const Content& content) override;
  void drawTexts(Canvas& canvas) override;
  std::vector<DropDown*> dropDowns() override { return {&engineDropDown}; }

 private:
  void showSettings();
};

}  // namespace zel::player_ui::sdl

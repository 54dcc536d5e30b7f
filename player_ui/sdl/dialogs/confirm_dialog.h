#pragma once

// A question with a confirm and a cancel button, such as whether to quit while a track plays.
// Cancel is the default: Return and Escape both cancel, only a click confirms. UI thread only.

#include <string>

#include "player_ui/sdl/dialogs/modal_dialog.h"

namespace zel::player_ui::sdl {

class ConfirmDialog : public ModalDialog {
 public:
  static constexpr float largestWidth = 480;
  static constexpr float largestHeight = 184;

  // Translation keys of the title, the question and the confirm button's label.
  ConfirmDialog(const Translator& translator, std::string titleKey, std::string messageKey,
                std::string confirmKey);

  void tick() override;
  // A key never confirms.
  void onKey(const KeyInput* key) override;

  std::string titleKey;
  std::string messageKey;
  std::string confirmKey;
  Rect messageRect;

 protected:
  void layoutContent(const Content& content) override;
  void drawTexts(Canvas& canvas) override;
};

}  // namespace zel::player_ui::sdl

#pragma once

// What every dialog shares: the dimmed window behind it, the panel centred in the window with its
// title row, the blocker that swallows presses outside the dialog's controls, the OK and Cancel
// buttons at the bottom right, the keys, and the result. A dialog never acts by itself: it edits
// its own copy of what it is about and ends by setting `result`, which the application takes at
// the end of the frame. UI thread only.
//
// Widgets are collected for the pointer in the order they are drawn (the blocker, the buttons,
// the drop-downs), so what is seen on top is what takes a press. While one drop-down is open it
// is drawn last and the others lose their rectangles: a list that opens upwards is neither
// covered by the closed boxes drawn after it nor robbed of its clicks by them.

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "player_ui/sdl/dialogs/dialog_result.h"
#include "player_ui/sdl/toolkit/translations/translator.h"
#include "player_ui/sdl/toolkit/widgets/blocker.h"
#include "player_ui/sdl/toolkit/widgets/drop_down.h"
#include "player_ui/sdl/toolkit/widgets/text_button.h"
#include "player_ui/sdl/windows/view.h"

namespace zel::player_ui::sdl {

class ModalDialog : public View {
 public:
  static constexpr float rowHeight = 44;
  static constexpr float rowPitch = 50;  // a row and the gap to the next
  static constexpr float margin = 20;    // between the panel's edge and its content
  static constexpr float buttonGap = 10;  // between OK and Cancel

  void layout(const Rect& r) final;
  void collectWidgets(std::vector<Widget*>& widgets) final;
  void draw(Canvas& canvas) final;
  // Enter gives OK; Escape closes the open lists, and gives Cancel when none was open. Only the
  // editing commands count.
  void onKey(const KeyInput* key) override;

  // The panel's size where the window has the room: the least window that shows it whole.
  float wholeWidth() const { return largestWidth_; }
  float wholeHeight() const { return largestHeight_; }

  // The application's once-per-frame read: the word as it stands, after which a finished result
  // no longer shows as finished.
  DialogResult takeResult();

  const Translator& translator;
  DialogResult result = 0;
  Rect viewRect;   // the whole window
  Rect panelRect;  // centred in viewRect
  Rect titleRect;
  Blocker blocker;
  TextButton okButton{""};  // the confirm button of a question
  TextButton cancelButton{""};

 protected:
  // Where the panel's content goes: left and top edge and width, in logical units.
  struct Content {
    float left = 0;
    float top = 0;
    float width = 0;
  };

  // The panel is as large as given, or the window where that is smaller.
  ModalDialog(const Translator& translator, float largestWidth, float largestHeight,
              float buttonWidth);

  virtual void layoutContent(const Content& content) = 0;
  // The title, the labels and the notes; the widgets are drawn after them.
  virtual void drawTexts(Canvas& canvas) = 0;
  // Bottom first, as they are drawn.
  virtual std::vector<TextButton*> buttons() { return {&okButton, &cancelButton}; }
  virtual std::vector<DropDown*> dropDowns() { return {}; }

  // OK's label from okKey, Cancel's from "dialog.cancel"; a click on OK gives 256, on Cancel
  // 257, Cancel winning when both were clicked since the last tick. Clears the click latches.
  void tickButtons(std::string_view okKey = "dialog.ok");
  // Whether any list was open.
  bool closeDropDowns();
  // The position of the first element equal to the value, for a drop-down's selection.
  template <class List, class Value>
  static std::optional<std::uint64_t> positionOf(const List& list, const Value& value) {
    const auto at = std::ranges::find(list, value);
    if (at == std::ranges::end(list)) return std::nullopt;
    return static_cast<std::uint64_t>(at - std::ranges::begin(list));
  }
  // The editing command of a key, if it is one.
  static std::optional<EditCommand> editCommandOf(const KeyInput* key);
  // A text row: the text fitted into the row's width less 8, centred in a 44-unit row; drawn
  // smaller, down to 75 %, before it is cut.
  static void drawRow(Canvas& canvas, const Rect& row, std::string_view text, Color color);

 private:
  void keepOpenListOnTop();

  float largestWidth_;
  float largestHeight_;
  float buttonWidth_;
};

}  // namespace zel::player_ui::sdl

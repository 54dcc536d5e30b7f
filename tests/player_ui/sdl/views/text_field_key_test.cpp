// What of a view's key input reaches its text field: typed text and editing keys do, a deck
// shortcut (Left Alt+P while the search field has the focus) and a null input do not.

#include "player_ui/sdl/views/text_field_key.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace zel::player_ui::sdl {
namespace {

TEST(TextFieldKey, TypedTextAndEditingKeysReachTheFieldAndNothingElse) {
  struct Case {
    std::string name;
    std::optional<KeyInput> key;  // none: a null input
    std::string after;
    bool changed;
  };
  const std::vector<Case> cases = {
      {"typed text", KeyInput{std::string("d")}, "abcd", true},
      {"Backspace", KeyInput{EditCommand::Backspace}, "ab", true},
      {"Escape", KeyInput{EditCommand::Escape}, "", true},
      {"an arrow", KeyInput{EditCommand::Left}, "abc", false},
      {"a deck shortcut", KeyInput{DeckShortcut{DeckAction::PlayPause, true}}, "abc", false},
      {"a null input", std::nullopt, "abc", false},
  };
  for (const Case& c : cases) {
    TextField field;
    field.focused = true;
    field.text = "abc";
    EXPECT_EQ(applyKeyToField(field, c.key ? &*c.key : nullptr), c.changed) << c.name;
    EXPECT_EQ(field.text, c.after) << c.name;
  }
}

}  // namespace
}  // namespace zel::player_ui::sdl

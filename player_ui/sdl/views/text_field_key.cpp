/*
 * Dispatches a key input by the variant alternative it holds to the matching applyInput overload,
 * whose result becomes the return value.
 */
#include "player_ui/sdl/views/text_field_key.h"

#include <variant>

namespace zel::player_ui::sdl {

bool applyKeyToField(TextField& field, const KeyInput* key) {
  if (key == nullptr) return false;
  // get_if yields null when another alternative is held, so a mismatch falls through to the next
  // test without throwing.
  if (const auto* typed = std::get_if<std::string>(key)) return field.applyInput(*typed);
  if (const auto* command = std::get_if<EditCommand>(key)) return field.applyInput(*command);
  return false;  // deck shortcuts belong to the decks
}

}  // namespace zel::player_ui::sdl

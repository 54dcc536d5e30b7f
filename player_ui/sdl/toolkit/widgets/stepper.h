#pragma once

#include <cstdint>

#include "player_ui/sdl/toolkit/widgets/widget.h"

namespace zel::player_ui::sdl {

// An integer between a minimum and a maximum, changed by a minus button at the left and a plus
// button at the right. A step needs the press and the release on the same button.
class Stepper : public Widget {
 public:
  // The parts of a stepper that a point can hit.
  enum Part : std::uint8_t { NoPart = 0, MinusPart = 1, PlusPart = 2 };

  Stepper() = default;
  Stepper(std::int32_t minimum, std::int32_t maximum, std::int32_t start);

  void press(Point p) override;
  void release(Point p) override;
  void draw(Canvas& canvas) override;

  // Which button holds the point; none outside the rectangle or between the buttons.
  std::uint8_t partAt(Point p) const;

  std::int32_t min = 0;
  std::int32_t max = 0;
  std::int32_t value = 0;
  std::uint8_t pressedPart = NoPart;
  bool changed = false;  // latch: a button changed the value
};

}  // namespace zel::player_ui::sdl

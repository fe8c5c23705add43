// A stage's palette: the six colours the stage look hands to the world
// background, the lane guides, the ground line, the stage and status labels
// and the chamber backdrop.
#pragma once

#include "platform/math.h"

namespace game {

struct StageVisualData {
  plat::Color background, lane, center_lane, ground, stage, accent;
  constexpr bool operator==(const StageVisualData&) const = default;
};

}  // namespace game

// The craft's motion as tuned, before upgrades, Burdens and speed scales: the
// settings a fresh craft starts with, and what every unit that plans,
// certifies or reports the course without a craft assumes.
#pragma once

namespace game {

inline constexpr double CRAFT_RUN_SPEED = 220.0;                // units/s forward
inline constexpr double CRAFT_VERTICAL_SPEED = 325.0;           // units/s, limit of the vertical speed
inline constexpr double CRAFT_VERTICAL_ACCELERATION = 2400.0;   // units/s^2 toward the target velocity
inline constexpr double CRAFT_VERTICAL_DECELERATION = 5200.0;   // units/s^2 braking and reversing

}  // namespace game

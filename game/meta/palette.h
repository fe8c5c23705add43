// The game's named colours (red, green, blue and alpha from 0 to 1): one
// palette for the run scene, the course's entities, the kit accents and the
// screens. A colour only one unit draws stays with that unit (the craft's
// base colour in the run scene, the health pack's green with the spawner).
#pragma once

#include "platform/math.h"

namespace game {

inline constexpr plat::Color VISUAL_BALANCED_COLOR{0.72f, 0.82f, 0.9f, 1.0f};           // neutral messages, the first kit's accent
inline constexpr plat::Color VISUAL_REWARD_COLOR{1.0f, 0.78f, 0.2f, 1.0f};              // rewards, records, Run Sparks
inline constexpr plat::Color VISUAL_AMMO_COLOR{0.15f, 0.42f, 1.0f, 1.0f};               // Blue Ammo, shots, boss ammo capsules
inline constexpr plat::Color VISUAL_CRACKED_TARGET_COLOR{0.18f, 0.72f, 0.86f, 1.0f};    // cracked targets, moving hazards, boss weak points
inline constexpr plat::Color VISUAL_HARD_DANGER_COLOR{1.0f, 0.16f, 0.12f, 1.0f};        // static danger, bolts, red shards
inline constexpr plat::Color VISUAL_MOVING_DANGER_COLOR{0.68f, 0.3f, 1.0f, 1.0f};       // moving danger
inline constexpr plat::Color VISUAL_DIAGONAL_DANGER_COLOR{1.0f, 0.55f, 0.18f, 1.0f};    // diagonal danger; the boss body and panel
inline constexpr plat::Color VISUAL_NEGATIVE_ARTIFACT_COLOR{0.92f, 0.35f, 0.12f, 1.0f}; // Burdens and their messages
inline constexpr plat::Color VISUAL_HOLVAR_COLOR{1.0f, 0.58f, 0.24f, 1.0f};             // Holvar Gate, banking, boss rewards
inline constexpr plat::Color VISUAL_DARK_OUTLINE_COLOR{0.025f, 0.035f, 0.045f, 1.0f};   // the craft's outline
inline constexpr plat::Color VISUAL_HOLVAR_CORE_COLOR{1.0f, 0.84f, 0.42f, 0.95f};       // craft core, default core style

}  // namespace game

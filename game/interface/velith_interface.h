// The game's look for every screen surface: named colours, the flat rounded
// box, the button looks and the theme pass that restyles the whole HUD. The
// theme holds no state; every function is handed what it works on.
#pragma once

#include "platform/geometry.h"

namespace plat {
class Button;
}

namespace game {

class RunScene;

namespace velith_interface {

constexpr plat::Color rgb_hex(unsigned rgb) {
  return plat::Color{static_cast<float>((rgb >> 16) & 0xffu) / 255.0f, static_cast<float>((rgb >> 8) & 0xffu) / 255.0f,
                     static_cast<float>(rgb & 0xffu) / 255.0f, 1.0f};
}

inline constexpr plat::Color INK = rgb_hex(0x09141e);
inline constexpr plat::Color PANEL = rgb_hex(0x101f2c);
inline constexpr plat::Color EDGE = rgb_hex(0x294756);
inline constexpr plat::Color CYAN = rgb_hex(0x8ce5ec);
inline constexpr plat::Color WHITE = rgb_hex(0xe9f0ed);
inline constexpr plat::Color MUTED = rgb_hex(0x9fb6bf);
inline constexpr plat::Color GOLD = rgb_hex(0xefc37f);

// The touch buttons' type: the BANK button's caption runs to three lines.
inline constexpr int TOUCH_FONT_SIZE = 24;
inline constexpr int TOUCH_BANK_FONT_SIZE = 20;

// A flat box: the fill, a 1 px border all round, the corner radius on every
// corner, inner margins 14 left and right and 7 top and bottom.
plat::StyleBoxFlat box(plat::Color fill, plat::Color border, float radius = 8.0f);

// The plain, primary or destructive look; nothing for a missing button.
void style_button(plat::Button* button, bool primary = false, bool destructive = false);

// A touch button's look, remembering its accent on the button so later theme
// passes restyle it the same way.
void style_mobile_button(plat::Button* button, plat::Color accent);

// The theme pass over the whole HUD, the main menu and the results cards.
void apply(RunScene& run);

// Shows the HUD back plate exactly while the run's top band shows.
void sync_visibility(RunScene& run);

}  // namespace velith_interface
}  // namespace game

// Keys by the label on the keycap, not by where the key sits.
//
// The game names its keys by letter (W/S steer, D bursts, F shoots), so a
// player on a French or German keyboard presses the keys labelled W, A, S, D,
// wherever the layout puts them. Backends report two facts about a key: its
// position, named as on a US keyboard (GLFW's key codes, the DOM's `code`),
// and its label in the active layout (glfwGetKeyName, the DOM's `key`). The
// rule below turns the pair into the game's key:
//
// - Keys of the letter block (letters and the punctuation beside them) take
//   their label: a letter label gives that letter, a "-", "=", ",", "." or
//   "/" label that key. A label the game has no key for ("é", "ü", ";") gives
//   none, so a key never answers under a letter it does not show.
// - A key whose label cannot be told (none reported, or a name like "Dead" or
//   "Unidentified") keeps its position.
// - Every other key keeps its position: the digit row (French keyboards type
//   its digits with Shift, but it is the digit row everywhere), the keypad,
//   arrows, function keys, Space, Enter, Escape and the modifiers.
//
// A key is released as the key it was pressed as (HeldKeyLabels), so a layout
// switched while a key is held never leaves a key held down.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "platform/input.h"

namespace plat {

// The game's key for a key at `by_position` that shows `label`.
Key key_by_label(Key by_position, std::string_view label);

// The game's key for a label on its own (one letter, digit or "-=,./"),
// any case; Key::None for anything else.
Key key_from_label(std::string_view label);

// The key each held physical key was pressed as, so its release matches.
class HeldKeyLabels {
 public:
  static constexpr int kMaxHeld = 16;

  // Remembers the key a physical key went down as and returns it.
  Key press(std::uint32_t physical, Key key);
  // The key `physical` went down as (forgotten now), else `fallback`.
  Key release(std::uint32_t physical, Key fallback);
  void clear() { slots_ = {}; }

 private:
  struct Slot {
    bool held = false;
    std::uint32_t physical = 0;
    Key key = Key::None;
  };
  std::array<Slot, kMaxHeld> slots_{};
};

}  // namespace plat

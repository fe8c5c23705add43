// GLFW key and mouse codes to the game's logical input.
#pragma once

#include "platform/input.h"

namespace plat {

// Key::None for keys the game does not use. Both Shifts (Ctrls, Alts) are one
// key; Enter and keypad Enter differ; top-row and keypad digits differ.
Key key_from_glfw(int glfw_key);
MouseButton button_from_glfw(int glfw_button);
std::uint32_t button_mask(MouseButton button);

}  // namespace plat

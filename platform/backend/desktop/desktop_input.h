// GLFW key and mouse codes to the game's logical input.
#pragma once

#include "platform/input.h"

namespace plat {

// Key::None for keys the game does not use. Both Shifts (Ctrls, Alts) are one
// key; Enter and keypad Enter differ; top-row and keypad digits differ.
Key key_from_glfw(int glfw_key);
// The game's key for a GLFW key showing `label` (glfwGetKeyName's answer, may
// be null), by the rule of platform/key_labels.h; keypad keys stay keypad keys.
Key key_from_glfw_labelled(int glfw_key, const char* label);
MouseButton button_from_glfw(int glfw_button);
std::uint32_t button_mask(MouseButton button);

}  // namespace plat

/*
 * Translates GLFW key and mouse codes into the game's own enums with stateless lookups. Keys are
 * first resolved by position; the labelled variant then lets the text printed on the key adjust
 * that answer. Codes without a counterpart become None, and button_mask turns a MouseButton into
 * its bit.
 */
#include "platform/backend/desktop/desktop_input.h"

#include <GLFW/glfw3.h>

#include <string_view>

#include "platform/key_labels.h"

namespace plat {

namespace {
// Runs of consecutive GLFW codes map to runs of consecutive keys.
Key offset_key(Key first, int offset) {
  // GLFW_KEY_C is 2 past GLFW_KEY_A, so it yields the key 2 past Key::A. This holds only while Key
  // declares its letters, digits, keypad digits and F1 to F12 as unbroken runs in GLFW's order.
  return static_cast<Key>(static_cast<int>(first) + offset);
}
}  // namespace

Key key_from_glfw(int k) {
  if (k >= GLFW_KEY_A && k <= GLFW_KEY_Z) return offset_key(Key::A, k - GLFW_KEY_A);
  if (k >= GLFW_KEY_0 && k <= GLFW_KEY_9) return offset_key(Key::Num0, k - GLFW_KEY_0);
  if (k >= GLFW_KEY_KP_0 && k <= GLFW_KEY_KP_9) return offset_key(Key::Kp0, k - GLFW_KEY_KP_0);
  if (k >= GLFW_KEY_F1 && k <= GLFW_KEY_F12) return offset_key(Key::F1, k - GLFW_KEY_F1);
  switch (k) {
    case GLFW_KEY_UP: return Key::Up;
    case GLFW_KEY_DOWN: return Key::Down;
    case GLFW_KEY_LEFT: return Key::Left;
    case GLFW_KEY_RIGHT: return Key::Right;
    case GLFW_KEY_SPACE: return Key::Space;
    case GLFW_KEY_ENTER: return Key::Enter;
    case GLFW_KEY_KP_ENTER: return Key::KpEnter;
    case GLFW_KEY_ESCAPE: return Key::Escape;
    case GLFW_KEY_TAB: return Key::Tab;
    case GLFW_KEY_BACKSPACE: return Key::Backspace;
    case GLFW_KEY_DELETE: return Key::Delete;
    case GLFW_KEY_HOME: return Key::Home;
    case GLFW_KEY_END: return Key::End;
    case GLFW_KEY_PAGE_UP: return Key::PageUp;
    case GLFW_KEY_PAGE_DOWN: return Key::PageDown;
    case GLFW_KEY_LEFT_SHIFT:
    case GLFW_KEY_RIGHT_SHIFT: return Key::Shift;
    case GLFW_KEY_LEFT_CONTROL:
    case GLFW_KEY_RIGHT_CONTROL: return Key::Ctrl;
    case GLFW_KEY_LEFT_ALT:
    case GLFW_KEY_RIGHT_ALT: return Key::Alt;
    case GLFW_KEY_MINUS: return Key::Minus;
    case GLFW_KEY_EQUAL: return Key::Equal;
    case GLFW_KEY_COMMA: return Key::Comma;
    case GLFW_KEY_PERIOD: return Key::Period;
    case GLFW_KEY_SLASH: return Key::Slash;
    default: return Key::None;
  }
}

Key key_from_glfw_labelled(int glfw_key, const char* label) {
  const Key by_position = key_from_glfw(glfw_key);
  // A keypad 1 may carry the same label as the top-row 1, so a lookup by label could merge the
  // two. Keypad keys without a case above, such as GLFW_KEY_KP_ADD, come out as Key::None.
  if (glfw_key >= GLFW_KEY_KP_0 && glfw_key <= GLFW_KEY_KP_EQUAL) return by_position;
  // A string_view must not be built from a null pointer, so a key without a name passes an empty
  // label.
  return key_by_label(by_position, label != nullptr ? std::string_view(label) : std::string_view());
}

MouseButton button_from_glfw(int b) {
  switch (b) {
    case GLFW_MOUSE_BUTTON_LEFT: return MouseButton::Left;
    case GLFW_MOUSE_BUTTON_RIGHT: return MouseButton::Right;
    case GLFW_MOUSE_BUTTON_MIDDLE: return MouseButton::Middle;
    default: return MouseButton::None;
  }
}

std::uint32_t button_mask(MouseButton button) {
  switch (button) {
    case MouseButton::Left: return kMouseMaskLeft;
    case MouseButton::Right: return kMouseMaskRight;
    case MouseButton::Middle: return kMouseMaskMiddle;
    // MouseButton::None gives no bits, so combining it into a mask changes nothing.
    default: return 0;
  }
}

}  // namespace plat

// Input events and held-key polling.
//
// Backends translate their native events (GLFW keys and mouse, browser touch)
// into InputEvent and hand them to SceneTree::dispatch_input, which routes each
// event through three phases in order: the early scene `input` phase, the
// interface controls (focused control, then button shortcuts), and the
// `unhandled_input` phase. Any phase may consume the event by setting `handled`.
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/math.h"

namespace plat {

// Logical keys of the layout. Both Shift keys report Shift; the main Enter and
// the keypad Enter differ; top-row digits and keypad digits differ.
enum class Key : std::uint16_t {
  None = 0,
  A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
  Num0, Num1, Num2, Num3, Num4, Num5, Num6, Num7, Num8, Num9,
  Kp0, Kp1, Kp2, Kp3, Kp4, Kp5, Kp6, Kp7, Kp8, Kp9,
  F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
  Up, Down, Left, Right,
  Space, Enter, KpEnter, Escape, Tab, Backspace, Delete, Home, End, PageUp, PageDown,
  Shift, Ctrl, Alt,
  Minus, Equal, Comma, Period, Slash,
  Count
};

// Script and debug names: "W", "UP", "SHIFT", "KP_ENTER", "0".."9", "KP_0".., "F1"..
std::string_view key_name(Key key);
Key key_from_name(std::string_view name);  // Key::None when unknown

enum class MouseButton : std::uint8_t { None = 0, Left = 1, Right = 2, Middle = 3 };
inline constexpr std::uint32_t kMouseMaskLeft = 1u << 0;
inline constexpr std::uint32_t kMouseMaskRight = 1u << 1;
inline constexpr std::uint32_t kMouseMaskMiddle = 1u << 2;

struct InputEvent {
  enum class Type : std::uint8_t {
    Key,          // key, pressed, echo
    Text,         // codepoint typed (for text fields)
    MouseButton,  // button, pressed, position
    MouseMotion,  // position, relative, button_mask
    MouseWheel,   // position, relative (y > 0 scrolls up)
    TouchPress,   // index, position
    TouchRelease, // index, position
    TouchCancel,  // index
    TouchDrag,    // index, position, relative
  };

  Type type = Type::Key;
  Key key = Key::None;
  bool pressed = false;
  bool echo = false;            // auto-repeat of a held key
  std::uint32_t codepoint = 0;  // Text
  MouseButton button = MouseButton::None;
  std::uint32_t button_mask = 0;  // buttons held during a motion
  Vec2 position;                  // reference-view coordinates (1280 x 720)
  Vec2 relative;
  int index = 0;              // finger index for touch
  bool from_touch = false;    // a mouse event synthesised from a touch
  bool handled = false;       // set by whoever consumes it

  bool is_key() const { return type == Type::Key; }
  bool is_key_press(Key k) const { return type == Type::Key && pressed && key == k; }
  bool is_touch() const {
    return type == Type::TouchPress || type == Type::TouchRelease || type == Type::TouchCancel ||
           type == Type::TouchDrag;
  }

  static InputEvent key_event(Key k, bool down, bool repeat = false) {
    InputEvent e;
    e.type = Type::Key;
    e.key = k;
    e.pressed = down;
    e.echo = repeat;
    return e;
  }
  static InputEvent mouse_button(MouseButton b, bool down, Vec2 pos) {
    InputEvent e;
    e.type = Type::MouseButton;
    e.button = b;
    e.pressed = down;
    e.position = pos;
    return e;
  }
  static InputEvent mouse_motion(Vec2 pos, Vec2 rel, std::uint32_t mask) {
    InputEvent e;
    e.type = Type::MouseMotion;
    e.position = pos;
    e.relative = rel;
    e.button_mask = mask;
    return e;
  }
  static InputEvent touch(Type t, int finger, Vec2 pos, Vec2 rel = {}) {
    InputEvent e;
    e.type = t;
    e.index = finger;
    e.position = pos;
    e.relative = rel;
    e.pressed = (t == Type::TouchPress || t == Type::TouchDrag);
    return e;
  }
  static InputEvent text(std::uint32_t cp) {
    InputEvent e;
    e.type = Type::Text;
    e.codepoint = cp;
    return e;
  }
};

// Held-key state, kept by the scene tree from the events it dispatches.
class KeyState {
 public:
  void apply(const InputEvent& event);
  bool is_pressed(Key key) const;
  void clear();  // on focus loss and page hide: nothing stays held

 private:
  bool held_[static_cast<int>(Key::Count)] = {};
};

}  // namespace plat

/*
 * Maps keys to names and back through one table indexed by the Key value, and keeps a held flag
 * per key in the same numbering. The table is built on the first lookup and shared by both
 * directions. Held flags change only through apply and clear, and is_pressed just reads them.
 */
#include "platform/input.h"

#include <array>
#include <string>

namespace plat {

namespace {

std::array<std::string, static_cast<int>(Key::Count)> build_names() {
  std::array<std::string, static_cast<int>(Key::Count)> n{};
  // Relies on A to Z being consecutive in Key: i = 2 writes "C" at Key::A + 2. The digit, keypad
  // and F-key loops need the same.
  for (int i = 0; i < 26; ++i) n[static_cast<int>(Key::A) + i] = std::string(1, static_cast<char>('A' + i));
  for (int i = 0; i < 10; ++i) {
    n[static_cast<int>(Key::Num0) + i] = std::string(1, static_cast<char>('0' + i));
    n[static_cast<int>(Key::Kp0) + i] = "KP_" + std::string(1, static_cast<char>('0' + i));
  }
  for (int i = 0; i < 12; ++i) n[static_cast<int>(Key::F1) + i] = "F" + std::to_string(i + 1);
  // A key added to the enum without a name here keeps an empty one, which key_from_name("") would
  // then match.
  auto set = [&](Key k, const char* s) { n[static_cast<int>(k)] = s; };
  set(Key::None, "NONE");
  set(Key::Up, "UP");
  set(Key::Down, "DOWN");
  set(Key::Left, "LEFT");
  set(Key::Right, "RIGHT");
  set(Key::Space, "SPACE");
  set(Key::Enter, "ENTER");
  set(Key::KpEnter, "KP_ENTER");
  set(Key::Escape, "ESCAPE");
  set(Key::Tab, "TAB");
  set(Key::Backspace, "BACKSPACE");
  set(Key::Delete, "DELETE");
  set(Key::Home, "HOME");
  set(Key::End, "END");
  set(Key::PageUp, "PAGE_UP");
  set(Key::PageDown, "PAGE_DOWN");
  set(Key::Shift, "SHIFT");
  set(Key::Ctrl, "CTRL");
  set(Key::Alt, "ALT");
  set(Key::Minus, "MINUS");
  set(Key::Equal, "EQUAL");
  set(Key::Comma, "COMMA");
  set(Key::Period, "PERIOD");
  set(Key::Slash, "SLASH");
  return n;
}

const std::array<std::string, static_cast<int>(Key::Count)>& names() {
  // Built once and never destroyed before exit, so the views key_name returns stay valid.
  static const auto table = build_names();
  return table;
}

}  // namespace

std::string_view key_name(Key key) {
  const int i = static_cast<int>(key);
  if (i < 0 || i >= static_cast<int>(Key::Count)) return "NONE";
  return names()[static_cast<std::size_t>(i)];
}

Key key_from_name(std::string_view name) {
  const auto& n = names();
  // Starts past None, so "NONE" and unknown names both end at the fallback.
  for (int i = 1; i < static_cast<int>(Key::Count); ++i)
    if (n[static_cast<std::size_t>(i)] == name) return static_cast<Key>(i);
  return Key::None;
}

void KeyState::apply(const InputEvent& event) {
  if (event.type != InputEvent::Type::Key || event.key == Key::None) return;
  held_[static_cast<int>(event.key)] = event.pressed;
}

bool KeyState::is_pressed(Key key) const {
  const int i = static_cast<int>(key);
  // The range test must come before the array read; None is never held.
  return i > 0 && i < static_cast<int>(Key::Count) && held_[i];
}

void KeyState::clear() {
  for (bool& h : held_) h = false;
}

}  // namespace plat

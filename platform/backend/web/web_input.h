// Browser input to the game's logical input.
//
// Keys come from the DOM's physical `code` names ("KeyW", "ShiftLeft",
// "NumpadEnter"), which, unlike the legacy key codes GLFW's web port reads,
// tell keypad Enter from Enter, together with the `key` the layout prints on
// the keycap, so the letter keys answer to their labels. Touches carry the browser's identifiers, which
// grow without bound; the game wants small finger indices, lowest free first,
// so a finger keeps its index from press to release.
//
// This header names no emscripten type, so it compiles (and tests) anywhere.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "platform/input.h"
#include "platform/key_labels.h"

namespace plat {

// Key::None for keys the game does not use. Both Shifts (Ctrls, Alts) are one
// key; Enter and keypad Enter differ; top-row and keypad digits differ.
inline Key key_from_dom_code(std::string_view code) {
  const auto offset = [](Key first, int n) { return static_cast<Key>(static_cast<int>(first) + n); };
  const auto single_after = [&](std::string_view prefix, char lo, char hi, Key first) -> Key {
    if (code.size() != prefix.size() + 1 || code.substr(0, prefix.size()) != prefix) return Key::None;
    const char c = code.back();
    return (c >= lo && c <= hi) ? offset(first, c - lo) : Key::None;
  };
  if (Key k = single_after("Key", 'A', 'Z', Key::A); k != Key::None) return k;
  if (Key k = single_after("Digit", '0', '9', Key::Num0); k != Key::None) return k;
  if (Key k = single_after("Numpad", '0', '9', Key::Kp0); k != Key::None) return k;
  if (code.size() >= 2 && code.size() <= 3 && code[0] == 'F') {
    int n = 0;
    for (char c : code.substr(1)) {
      if (c < '0' || c > '9') return Key::None;
      n = n * 10 + (c - '0');
    }
    return (n >= 1 && n <= 12) ? offset(Key::F1, n - 1) : Key::None;
  }
  struct Named {
    std::string_view code;
    Key key;
  };
  static constexpr Named kNamed[] = {
      {"ArrowUp", Key::Up},          {"ArrowDown", Key::Down},         {"ArrowLeft", Key::Left},
      {"ArrowRight", Key::Right},    {"Space", Key::Space},            {"Enter", Key::Enter},
      {"NumpadEnter", Key::KpEnter}, {"Escape", Key::Escape},          {"Tab", Key::Tab},
      {"Backspace", Key::Backspace}, {"Delete", Key::Delete},          {"Home", Key::Home},
      {"End", Key::End},             {"PageUp", Key::PageUp},          {"PageDown", Key::PageDown},
      {"ShiftLeft", Key::Shift},     {"ShiftRight", Key::Shift},       {"ControlLeft", Key::Ctrl},
      {"ControlRight", Key::Ctrl},   {"AltLeft", Key::Alt},            {"AltRight", Key::Alt},
      {"Minus", Key::Minus},         {"Equal", Key::Equal},            {"Comma", Key::Comma},
      {"Period", Key::Period},       {"Slash", Key::Slash},
  };
  for (const Named& n : kNamed)
    if (n.code == code) return n.key;
  return Key::None;
}

// The game's key for a DOM key event: its `code` (the position) and its `key`
// (the label in the active layout), by the rule of platform/key_labels.h.
// Keypad keys stay keypad keys whatever they show.
inline Key key_from_dom_event(std::string_view code, std::string_view key) {
  const Key by_position = key_from_dom_code(code);
  if (code.substr(0, 6) == "Numpad") return by_position;
  return key_by_label(by_position, key);
}

// A number for a physical key (its `code`), for HeldKeyLabels.
inline std::uint32_t physical_id_from_dom_code(std::string_view code) {
  std::uint32_t h = 2166136261u;  // FNV-1a
  for (char c : code) h = (h ^ static_cast<std::uint8_t>(c)) * 16777619u;
  return h;
}

// The code point of a DOM `key` value that is one printable character
// ("a", "Ä", " "), else 0 ("Shift", "ArrowUp", "Dead", malformed UTF-8).
inline std::uint32_t text_from_dom_key(std::string_view key) {
  if (key.empty()) return 0;
  const auto b = [&](std::size_t i) { return static_cast<std::uint8_t>(key[i]); };
  std::uint32_t cp = 0;
  std::size_t len = 0;
  if (b(0) < 0x80) {
    cp = b(0);
    len = 1;
  } else if ((b(0) & 0xE0) == 0xC0) {
    cp = b(0) & 0x1Fu;
    len = 2;
  } else if ((b(0) & 0xF0) == 0xE0) {
    cp = b(0) & 0x0Fu;
    len = 3;
  } else if ((b(0) & 0xF8) == 0xF0) {
    cp = b(0) & 0x07u;
    len = 4;
  } else {
    return 0;
  }
  if (key.size() != len) return 0;
  for (std::size_t i = 1; i < len; ++i) {
    if ((b(i) & 0xC0) != 0x80) return 0;
    cp = (cp << 6) | (b(i) & 0x3Fu);
  }
  static constexpr std::uint32_t kMinForLength[] = {0, 0, 0x80, 0x800, 0x10000};
  if (cp < kMinForLength[len] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;  // overlong, surrogate
  if (cp < 0x20 || cp == 0x7F) return 0;  // control characters are keys, not text
  return cp;
}

// Browser touch identifiers to finger indices 0..kMaxFingers-1.
class TouchFingers {
 public:
  static constexpr int kMaxFingers = 10;

  // The new finger's index, lowest free first; -1 when all are taken or the
  // identifier is already down (a repeated start is ignored).
  int press(long identifier) {
    if (find(identifier) >= 0) return -1;
    for (int i = 0; i < kMaxFingers; ++i) {
      if (!slots_[i].down) {
        slots_[i] = {true, identifier, {}};
        return i;
      }
    }
    return -1;
  }
  int find(long identifier) const {
    for (int i = 0; i < kMaxFingers; ++i)
      if (slots_[i].down && slots_[i].identifier == identifier) return i;
    return -1;
  }
  // Frees the finger; its index, or -1 when it was not down.
  int release(long identifier) {
    const int i = find(identifier);
    if (i >= 0) slots_[i].down = false;
    return i;
  }
  bool is_down(int index) const { return index >= 0 && index < kMaxFingers && slots_[index].down; }
  bool any_down() const {
    for (const Slot& s : slots_)
      if (s.down) return true;
    return false;
  }
  // The last position reported for a finger (view coordinates).
  Vec2 position(int index) const { return is_down(index) ? slots_[index].position : Vec2{}; }
  void set_position(int index, Vec2 p) {
    if (is_down(index)) slots_[index].position = p;
  }
  void clear() { slots_ = {}; }

 private:
  struct Slot {
    bool down = false;
    long identifier = 0;
    Vec2 position;
  };
  std::array<Slot, kMaxFingers> slots_{};
};

}  // namespace plat

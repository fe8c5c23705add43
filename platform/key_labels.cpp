/*
 * Resolves a position and a label to one key, then remembers the answer per physical key.
 * key_by_label consults the label only for letter-block positions; HeldKeyLabels hands a release
 * the key stored at its press, whatever the label is by then.
 */
#include "platform/key_labels.h"

namespace plat {

namespace {

bool letter_block(Key k) {
  // None belongs here so that a position with no key of its own can still take one from its label.
  return (k >= Key::A && k <= Key::Z) || k == Key::Minus || k == Key::Equal || k == Key::Comma ||
         k == Key::Period || k == Key::Slash || k == Key::None;
}

// One character (UTF-8) that is not a control character: a label a key shows.
bool one_character(std::string_view label) {
  if (label.empty()) return false;
  const auto lead = static_cast<unsigned char>(label[0]);
  // The lead byte sets the expected length: "é" starts with 0xC3, giving 2, and passes; "Dead"
  // gives 1 against a size of 4 and fails.
  const std::size_t len = lead < 0x80 ? 1 : (lead & 0xE0) == 0xC0 ? 2 : (lead & 0xF0) == 0xE0 ? 3 : (lead & 0xF8) == 0xF0 ? 4 : 0;
  return len != 0 && label.size() == len && !(len == 1 && (lead < 0x20 || lead == 0x7F));
}

}  // namespace

Key key_from_label(std::string_view label) {
  if (label.size() != 1) return Key::None;
  const char c = label[0];
  if (c >= 'a' && c <= 'z') return static_cast<Key>(static_cast<int>(Key::A) + (c - 'a'));
  if (c >= 'A' && c <= 'Z') return static_cast<Key>(static_cast<int>(Key::A) + (c - 'A'));
  if (c >= '0' && c <= '9') return static_cast<Key>(static_cast<int>(Key::Num0) + (c - '0'));
  switch (c) {
    case '-': return Key::Minus;
    case '=': return Key::Equal;
    case ',': return Key::Comma;
    case '.': return Key::Period;
    case '/': return Key::Slash;
    default: return Key::None;
  }
}

Key key_by_label(Key by_position, std::string_view label) {
  if (!letter_block(by_position) || !one_character(label)) return by_position;
  const Key labelled = key_from_label(label);
  // A digit printed on a letter-block key (some layouts) is not the digit row.
  if (labelled >= Key::Num0 && labelled <= Key::Num9) return Key::None;
  return labelled;
}

Key HeldKeyLabels::press(std::uint32_t physical, Key key) {
  Slot* free_slot = nullptr;
  for (Slot& s : slots_) {
    if (s.held && s.physical == physical) {
      return s.key;  // auto-repeat: the key it went down as
    }
    // Only noted for now, since a later slot may already hold this physical key.
    if (!s.held && !free_slot) free_slot = &s;
  }
  // With every slot held, the press goes unrecorded and its release gets the fallback.
  if (free_slot) *free_slot = {true, physical, key};
  return key;
}

Key HeldKeyLabels::release(std::uint32_t physical, Key fallback) {
  for (Slot& s : slots_) {
    if (s.held && s.physical == physical) {
      s.held = false;
      return s.key;
    }
  }
  return fallback;
}

}  // namespace plat

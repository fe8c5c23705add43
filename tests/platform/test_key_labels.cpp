// Keys by their label: the keys labelled W, A, S and D steer and act on every
// layout, wherever the layout puts them. The fake key-name source below is a
// table of three layouts, each key by its position (the DOM's `code`, named as
// on a US keyboard) and the label that layout prints on it.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "platform/backend/web/web_input.h"
#include "platform/key_labels.h"

using namespace plat;

namespace {

struct KeyCap {
  std::string_view code;   // position
  std::string_view label;  // what the layout prints (unshifted)
};

struct Layout {
  const char* name;
  std::vector<KeyCap> keys;
};

// The letter block, the digit row's first keys and the keys beside the letters.
const Layout LAYOUTS[] = {
    {"US", {{"KeyQ", "q"}, {"KeyW", "w"}, {"KeyE", "e"}, {"KeyA", "a"}, {"KeyS", "s"}, {"KeyD", "d"}, {"KeyF", "f"},
            {"KeyZ", "z"}, {"KeyY", "y"}, {"KeyM", "m"}, {"Semicolon", ";"}, {"Digit1", "1"}, {"Minus", "-"},
            {"Slash", "/"}}},
    {"French AZERTY", {{"KeyQ", "a"}, {"KeyW", "z"}, {"KeyE", "e"}, {"KeyA", "q"}, {"KeyS", "s"}, {"KeyD", "d"},
                       {"KeyF", "f"}, {"KeyZ", "w"}, {"KeyY", "y"}, {"KeyM", ","}, {"Semicolon", "m"},
                       {"Digit1", "&"}, {"Minus", ")"}, {"Slash", "!"}}},
    {"German QWERTZ", {{"KeyQ", "q"}, {"KeyW", "w"}, {"KeyE", "e"}, {"KeyA", "a"}, {"KeyS", "s"}, {"KeyD", "d"},
                       {"KeyF", "f"}, {"KeyZ", "y"}, {"KeyY", "z"}, {"KeyM", "m"}, {"Semicolon", "ö"},
                       {"Digit1", "1"}, {"Minus", "ß"}, {"Slash", "-"}}},
};

// The position of the key that shows `label` on `layout`.
std::string_view code_labelled(const Layout& layout, std::string_view label) {
  for (const KeyCap& k : layout.keys)
    if (k.label == label) return k.code;
  return {};
}

Key key_of(const Layout& layout, std::string_view code) {
  for (const KeyCap& k : layout.keys)
    if (k.code == code) return key_from_dom_event(k.code, k.label);
  return Key::None;
}

}  // namespace

TEST(KeyLabels, TheGamesLetterKeysFollowTheirLabelsOnEveryLayout) {
  struct Want {
    std::string_view label;
    Key key;
  };
  const Want wanted[] = {{"w", Key::W}, {"a", Key::A}, {"s", Key::S}, {"d", Key::D}, {"e", Key::E},
                         {"f", Key::F}, {"q", Key::Q}, {"z", Key::Z}, {"y", Key::Y}, {"m", Key::M}};
  for (const Layout& layout : LAYOUTS) {
    for (const Want& w : wanted) {
      const std::string_view code = code_labelled(layout, w.label);
      ASSERT_FALSE(code.empty()) << layout.name << " has no key labelled " << w.label;
      EXPECT_EQ(key_from_dom_event(code, w.label), w.key) << layout.name << ": the key labelled " << w.label;
    }
  }
}

TEST(KeyLabels, AKeyNeverAnswersUnderALetterItDoesNotShow) {
  struct Case {
    const char* layout;
    std::string_view code;
    Key key;
  };
  const Case cases[] = {
      {"French AZERTY", "KeyW", Key::Z},       // the US W position shows Z
      {"French AZERTY", "KeyA", Key::Q},
      {"French AZERTY", "KeyM", Key::Comma},   // M moved beside L
      {"French AZERTY", "Digit1", Key::Num1},  // the digit row stays the digit row (digits with Shift)
      {"French AZERTY", "Minus", Key::None},   // ")" is no key of the game
      {"German QWERTZ", "KeyZ", Key::Y},
      {"German QWERTZ", "KeyY", Key::Z},
      {"German QWERTZ", "Semicolon", Key::None},  // "ö"
      {"German QWERTZ", "Slash", Key::Minus},
      {"US", "Semicolon", Key::None},
      {"US", "KeyW", Key::W},
  };
  for (const Case& c : cases) {
    const Layout* layout = nullptr;
    for (const Layout& l : LAYOUTS)
      if (std::string_view(l.name) == c.layout) layout = &l;
    ASSERT_NE(layout, nullptr);
    EXPECT_EQ(key_of(*layout, c.code), c.key) << c.layout << " " << c.code;
  }
}

TEST(KeyLabels, KeysWithoutALetterLabelKeepTheirPlace) {
  struct Case {
    std::string_view code, label;
    Key key;
  };
  const Case cases[] = {
      {"KeyW", "", Key::W},              // no label reported
      {"KeyW", "Dead", Key::W},          // a dead key's name, not a label
      {"KeyW", "Unidentified", Key::W},
      {"KeyW", "W", Key::W},             // Shift held: the capital
      {"KeyQ", "A", Key::A},
      {"Numpad1", "1", Key::Kp1},        // the keypad stays the keypad
      {"NumpadEnter", "Enter", Key::KpEnter},
      {"NumpadDecimal", ".", Key::None},
      {"Enter", "Enter", Key::Enter},
      {"Space", " ", Key::Space},
      {"ShiftLeft", "Shift", Key::Shift},
      {"ArrowUp", "ArrowUp", Key::Up},
      {"F1", "F1", Key::F1},
      {"Digit2", "é", Key::Num2},
      {"KeyQ", "1", Key::None},          // a digit on a letter key is not the digit row
      {"KeyE", "\x7f", Key::E},          // a control character is no label
  };
  for (const Case& c : cases) EXPECT_EQ(key_from_dom_event(c.code, c.label), c.key) << c.code << " '" << c.label << "'";
}

TEST(KeyLabels, AKeyIsReleasedAsTheKeyItWentDownAs) {
  HeldKeyLabels held;
  const std::uint32_t w_position = physical_id_from_dom_code("KeyW");
  const std::uint32_t a_position = physical_id_from_dom_code("KeyA");
  ASSERT_NE(w_position, a_position);
  EXPECT_EQ(held.press(w_position, Key::Z), Key::Z);
  EXPECT_EQ(held.press(w_position, Key::W), Key::Z) << "an auto-repeat after a layout switch keeps the key";
  EXPECT_EQ(held.press(a_position, Key::Q), Key::Q);
  EXPECT_EQ(held.release(w_position, Key::W), Key::Z) << "the layout changed while the key was held";
  EXPECT_EQ(held.release(w_position, Key::W), Key::W) << "a release of a key not held passes as it is";
  held.clear();
  EXPECT_EQ(held.release(a_position, Key::A), Key::A) << "cleared on focus loss";
  for (std::uint32_t i = 0; i < HeldKeyLabels::kMaxHeld + 4; ++i) held.press(100 + i, Key::F);
  EXPECT_EQ(held.release(100 + HeldKeyLabels::kMaxHeld + 2, Key::G), Key::G) << "more held keys than slots: passed as they are";
  EXPECT_EQ(held.release(100, Key::G), Key::F);
}

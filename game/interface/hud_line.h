// A HUD line written every step but formatted only when what it shows has
// changed. The caller puts down the line's shown values (the integers it
// prints, each real as its conversion rounds it, the texts it quotes and the
// branch it takes) as a key; a line whose key equals the last one, on the same
// label that still shows the text it was given, is left alone.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/ui/ui.h"

namespace game {

class HudLineKey {
 public:
  HudLineKey& number(std::int64_t value);
  HudLineKey& flag(bool value) { return number(value ? 1 : 0); }
  // A real as "%.<precision>f" shows it: values that print alike give one key.
  HudLineKey& shown(double value, unsigned precision);
  HudLineKey& text(std::string_view value);
  bool operator==(const HudLineKey&) const = default;
  bool complete() const { return !overflowed_; }

 private:
  static constexpr std::size_t kWords = 16;
  std::array<std::uint64_t, kWords> words_{};
  std::size_t count_ = 0;
  bool overflowed_ = false;  // a key too long for its words never matches
  std::string texts_;        // each text with its length in front
};

struct HudLine {
  plat::NodeId label = 0;
  HudLineKey key;
  std::string text;
  bool written = false;

  // True when `label` still shows the text written for this same key;
  // otherwise takes the key down for the text write() puts up next.
  bool unchanged(const plat::Label& on, HudLineKey now);
  void write(plat::Label& on, std::string line);
};

}  // namespace game

#include "game/interface/hud_line.h"

#include <cstdint>
#include <cstring>
#include <optional>
#include <utility>

#include "platform/strings.h"

namespace game {

HudLineKey& HudLineKey::number(std::int64_t value) {
  if (count_ == kWords) {
    overflowed_ = true;
    return *this;
  }
  words_[count_++] = static_cast<std::uint64_t>(value);
  return *this;
}

HudLineKey& HudLineKey::shown(double value, unsigned precision) {
  // Two words: the digits and sign as printed, or, where the fast conversion
  // does not cover the value, its bits with a mark of their own.
  if (const std::optional<plat::FixedDigits> digits = plat::fixed_digits(value, precision))
    return number(static_cast<std::int64_t>(digits->scaled)).number(digits->negative ? 1 : 0);
  std::int64_t bits = 0;  // (the web build's standard library has no std::bit_cast)
  std::memcpy(&bits, &value, sizeof bits);
  return number(bits).number(2);
}

HudLineKey& HudLineKey::text(std::string_view value) {
  number(static_cast<std::int64_t>(value.size()));
  texts_.append(value);
  return *this;
}

bool HudLine::unchanged(const plat::Label& on, HudLineKey now) {
  if (written && label == on.id() && now.complete() && key == now && on.text() == text) return true;
  label = on.id();
  key = std::move(now);
  written = false;
  return false;
}

void HudLine::write(plat::Label& on, std::string line) {
  on.set_text(line);
  text = std::move(line);
  written = true;
}

}  // namespace game

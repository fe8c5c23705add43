// The touch controls' action buttons and which touch owns which of them.
//
// A touch that starts on an action button belongs to that button until it
// ends, so it never steers; the router keeps those owners here, by touch
// index. The JSON form (for the script driver's print) is an object of touch
// index -> the button's node name, {"1": "MobileShootButton"}.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "platform/json.h"

namespace game {

// The five action buttons of the touch layer.
enum class MobileButton : std::uint8_t { Burst, SlowPulse, Shoot, Pause, Bank };
inline constexpr int MOBILE_BUTTON_COUNT = 5;

// Node names, by MobileButton.
inline constexpr std::array<std::string_view, MOBILE_BUTTON_COUNT> MOBILE_BUTTON_NODE_NAMES = {
    "MobileBurstButton", "MobileSlowPulseButton", "MobileShootButton", "MobilePauseButton", "MobileBankButton"};

constexpr std::string_view mobile_button_node_name(MobileButton button) {
  return MOBILE_BUTTON_NODE_NAMES[static_cast<std::size_t>(button)];
}

// Touch index -> the action button it started on.
struct MobileTouchOwners {
  std::map<std::int64_t, MobileButton> by_touch;

  bool empty() const { return by_touch.empty(); }
  bool owns(std::int64_t touch_index) const { return by_touch.count(touch_index) > 0; }
  std::optional<MobileButton> owner(std::int64_t touch_index) const {
    const auto it = by_touch.find(touch_index);
    if (it == by_touch.end()) return std::nullopt;
    return it->second;
  }
  void own(std::int64_t touch_index, MobileButton button) { by_touch[touch_index] = button; }
  // Whether the touch owned a button.
  bool release(std::int64_t touch_index) { return by_touch.erase(touch_index) > 0; }
  void clear() { by_touch.clear(); }

  plat::Json to_json() const {
    plat::Json out = plat::Json::object();
    for (const auto& [touch_index, button] : by_touch)
      out[std::to_string(touch_index)] = std::string(mobile_button_node_name(button));
    return out;
  }
  bool operator==(const MobileTouchOwners&) const = default;
};

}  // namespace game

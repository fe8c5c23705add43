/*
 * Computes the touch controls' rectangles from the viewport and an optional safe rectangle,
 * keeping no state. It first settles the safe rectangle, then the scale, then places the buttons
 * from the right edge inward and from the bottom edge upward, with pause hung from the top. The
 * bank hint and the lane test are separate rules that take rectangles already worked out, and the
 * JSON form prints a finished layout.
 */
#include "game/interface/mobile_control_layout.h"

#include <algorithm>

namespace game {

namespace {

constexpr float MOBILE_SAFE_INSET = 18.0f;        // viewport inset when no safe area is given
constexpr float MOBILE_SMALL_SAFE_INSET = 12.0f;  // viewport inset when the safe area is too small
constexpr float MOBILE_MIN_SAFE_WIDTH = 640.0f;
constexpr float MOBILE_MIN_SAFE_HEIGHT = 360.0f;
constexpr float MOBILE_REFERENCE_HEIGHT = 720.0f;
constexpr float MOBILE_MAX_SCALE = 1.5f;
constexpr float MOBILE_BUTTON_WIDTH = 132.0f;  // at scale 1
constexpr float MOBILE_BUTTON_HEIGHT = 88.0f;
constexpr float MOBILE_BUTTON_GAP = 12.0f;
constexpr float MOBILE_MARGIN = 18.0f;
constexpr float MOBILE_HINT_WIDTH = 360.0f;
constexpr float MOBILE_HINT_WIDTH_SHARE = 0.38f;  // of the safe width, at most
constexpr float MOBILE_HINT_HEIGHT = 64.0f;
constexpr float BANK_HINT_MARGIN = 18.0f;
constexpr float BANK_HINT_HEIGHT = 32.0f;

plat::Rect2 inset(plat::Vec2 viewport, float by) { return {{by, by}, {viewport.x - 2 * by, viewport.y - 2 * by}}; }

// Each edge is clipped by itself. A rectangle wholly outside the viewport ends with size 0 instead
// of a negative one, and so fails the minimum size check that follows.
plat::Rect2 clipped(plat::Rect2 r, plat::Vec2 viewport) {
  const float l = std::max(r.position.x, 0.0f);
  const float t = std::max(r.position.y, 0.0f);
  const float right = std::min(r.position.x + r.size.x, viewport.x);
  const float bottom = std::min(r.position.y + r.size.y, viewport.y);
  return {{l, t}, {std::max(0.0f, right - l), std::max(0.0f, bottom - t)}};
}

plat::Json rect_json(plat::Rect2 r) { return plat::Json::array({r.position.x, r.position.y, r.size.x, r.size.y}); }

}  // namespace

MobileControlLayout mobile_control_layout(plat::Vec2 viewport, plat::Rect2 requested) {
  plat::Rect2 safe = inset(viewport, MOBILE_SAFE_INSET);
  if (requested.size.x > 0.0f && requested.size.y > 0.0f) safe = clipped(requested, viewport);
  // The default inset is tested too: a viewport 390 high leaves 354 inside the 18 margin, so it
  // takes the 12 margin and gets 366. The result is not tested again, so a viewport under 664 x
  // 384 still yields less than the minimum.
  if (safe.size.x < MOBILE_MIN_SAFE_WIDTH || safe.size.y < MOBILE_MIN_SAFE_HEIGHT)
    safe = inset(viewport, MOBILE_SMALL_SAFE_INSET);
  // A height of 900 gives 1.25 and buttons of 165 x 110; from 1080 up the scale stays 1.5.
  const float s = std::clamp(viewport.y / MOBILE_REFERENCE_HEIGHT, 1.0f, MOBILE_MAX_SCALE);
  const float bw = MOBILE_BUTTON_WIDTH * s, bh = MOBILE_BUTTON_HEIGHT * s;
  const float gap = MOBILE_BUTTON_GAP * s, margin = MOBILE_MARGIN * s;
  // For a 1280 x 720 viewport without a safe rectangle, the safe area is 1244 x 684 from (18, 18),
  // the columns start at x 1112 and 968, and the rows at y 596 and 496.
  const float right_x = safe.position.x + safe.size.x - margin - bw;
  const float second_x = right_x - gap - bw;
  const float bottom_y = safe.position.y + safe.size.y - margin - bh;
  const float upper_y = bottom_y - gap - bh;
  const float pause_y = safe.position.y + margin;
  MobileControlLayout out;
  out.safe_rect = safe;
  out.burst = {{second_x, bottom_y}, {bw, bh}};
  out.shoot = {{second_x, upper_y}, {bw, bh}};
  out.slow = {{right_x, upper_y}, {bw, bh}};
  out.bank = {{right_x, bottom_y}, {bw, bh}};
  out.pause = {{right_x, pause_y}, {bw, bh}};
  // A portrait safe area has room above the playfield, none beside the buttons.
  const float hint_y = safe.size.y > safe.size.x ? safe.position.y + margin : bottom_y;
  out.move_hint = {{safe.position.x + margin, hint_y},
                   {std::min(MOBILE_HINT_WIDTH * s, MOBILE_HINT_WIDTH_SHARE * safe.size.x), MOBILE_HINT_HEIGHT * s}};
  return out;
}

// With that 1280 x 720 layout and shoot_left 968 the line runs from x 36 to 950. The width stops
// at 0 when the column leaves no room.
plat::Rect2 mobile_bank_hint_rect(plat::Rect2 safe_rect, float shoot_left) {
  const float left = safe_rect.position.x + BANK_HINT_MARGIN;
  const float right = shoot_left - BANK_HINT_MARGIN;
  const float bottom = safe_rect.position.y + safe_rect.size.y;
  return {{left, bottom - BANK_HINT_HEIGHT}, {std::max(0.0f, right - left), BANK_HINT_HEIGHT}};
}

// Both comparisons are strict, so edges that only touch do not count: a button from y 496 to 584
// is clear of a lane that starts at 584.
bool mobile_button_over_lane(plat::Rect2 button, float lane_top, float lane_bottom) {
  return lane_bottom > button.position.y && lane_top < button.position.y + button.size.y;
}

plat::Json mobile_control_layout_json(const MobileControlLayout& l) {
  return plat::Json::object({{"safe_rect", rect_json(l.safe_rect)},
                             {"burst", rect_json(l.burst)},
                             {"shoot", rect_json(l.shoot)},
                             {"slow", rect_json(l.slow)},
                             {"bank", rect_json(l.bank)},
                             {"pause", rect_json(l.pause)},
                             {"move_hint", rect_json(l.move_hint)}});
}

}  // namespace game

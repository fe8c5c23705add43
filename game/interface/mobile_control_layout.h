// Where the touch controls sit: five action buttons in the display's safe area
// on the right, the steering hint at the left. A pure rule of the viewport and
// the safe rectangle, so every phone shape can be checked without a scene.
//
// The buttons grow with the viewport's height (never its width, and never the
// safe rectangle's), from the reference 720 up to one and a half times it. A
// safe rectangle too small to hold the controls (under 640 x 360) is ignored
// for the viewport inset by a thinner margin.
#pragma once

#include "platform/math.h"
#include "platform/json.h"

namespace game {

// Rectangles in interface units of the visible viewport.
struct MobileControlLayout {
  plat::Rect2 safe_rect;  // the rectangle the controls keep inside
  plat::Rect2 burst;      // BURST
  plat::Rect2 shoot;      // SHOOT
  plat::Rect2 slow;       // PULSE
  plat::Rect2 bank;       // BANK
  plat::Rect2 pause;      // PAUSE
  plat::Rect2 move_hint;  // the steering hint label
};

// `requested` with no area means "the viewport inset by the usual margin".
MobileControlLayout mobile_control_layout(plat::Vec2 viewport, plat::Rect2 requested = {});

// The bank hint line along the bottom of the safe rectangle, left of the
// SHOOT column (`shoot_left`, the SHOOT button's current x).
plat::Rect2 mobile_bank_hint_rect(plat::Rect2 safe_rect, float shoot_left);

// The touch buttons stand over the right of the playfield, where hazards come
// in. From the wider bands on, the lower lanes run under the button rows; a
// button over a lane is faded so what comes down that lane shows through it
// (moving the buttons would only put them over another lane of the band).
inline constexpr float MOBILE_LANE_CLEARANCE = 36.0f;  // world units either side of a lane that its hazards reach
inline constexpr float MOBILE_FADED_ALPHA = 0.35f;      // a button's opacity while a lane runs under it

// Whether a lane's reach (screen y of its top and bottom edge) crosses the
// button's rows.
bool mobile_button_over_lane(plat::Rect2 button, float lane_top, float lane_bottom);

// {"safe_rect": [left, top, width, height], "burst": [...], ...}
plat::Json mobile_control_layout_json(const MobileControlLayout& layout);

}  // namespace game

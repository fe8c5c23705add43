// Where every screen surface sits in the 1280 x 720 reference view, as tables
// the layout pass walks and the layout tests read. A rectangle is left, top,
// right and bottom, in the view or in the surface's panel; a path is below
// the scene's "HUD".
#pragma once

#include <span>
#include <string_view>

namespace plat {
class Button;
class Control;
}  // namespace plat

namespace game::screen_layout {

struct SurfaceRect {
  std::string_view path;
  float left, top, right, bottom;
};

// The run's top band, the bottom band and the panels with their insides.
std::span<const SurfaceRect> top_band();
std::span<const SurfaceRect> bottom_band();
std::span<const SurfaceRect> panels();

// Where the tutorial panel stands while the main menu shows: beside the menu
// panel, above the starter kit panel, so a menu-time hint covers neither.
inline constexpr SurfaceRect TUTORIAL_BESIDE_MENU{"TutorialPanel", 1000, 56, 1224, 240};
// The help and pause panel while a run is live: below the top band's back
// plate, so its corner never cuts the run lines, and above the build stamp.
inline constexpr SurfaceRect CONTROLS_BELOW_TOP_BAND{"ControlsPanel", 320, 150, 960, 676};

// The results, the Holvar Board and Personal Stats reach down into the bottom
// band: the build stamp keeps to the strip below them, and the feedback line
// (a live hint while they show) to the strip above the results and the board.
inline constexpr SurfaceRect STAMP_BELOW_TALL_PANELS{"BuildIdentityStampLabel", 660, 702, 1220, 720};
inline constexpr SurfaceRect FEEDBACK_ABOVE_TALL_PANELS{"FeedbackLabel", 260, 0, 1020, 20};

// With touch controls the bank hint runs along the bottom of the safe area:
// the developer overlay stands above it, between the move hint and the
// action buttons.
inline constexpr SurfaceRect DEV_OVERLAY_WITH_TOUCH{"DevSandboxOverlayLabel", 410, 604, 950, 630};

// Anchors at the parent's top-left and the four offsets; nothing for a
// missing control, and no change at all when it already stands there.
void set_control_rect(plat::Control* control, float left, float top, float right, float bottom);

// The largest font size from `start` down to `floor` at which the button's
// caption fits `width` by `height` inside its margins; below that the margins
// shrink to what is left (2 px at least) and then the caption ends in an
// ellipsis. Answers the size chosen.
int fit_button_caption(plat::Button* button, float width, float height, int start, int floor);
// The largest type from `start` down to `floor` at which the widest line of
// the button's caption fits a button `width` wide inside its margins (a touch
// button's caption runs to three lines); set on the button and answered.
int fit_caption_lines(plat::Button& button, float width, int start, int floor);

}  // namespace game::screen_layout

// Where the touch controls sit, for the reference view and for phones whose
// safe area leaves out a notch, a home bar or a portrait screen's top: every
// control inside the safe rectangle, the rows and columns a margin from its
// edges, and the bank hint along its bottom, left of SHOOT.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/game_start.h"
#include "game/interface/mobile_control_layout.h"
#include "game/run_scene.h"
#include "platform/backend/headless/headless_app.h"
#include "platform/display.h"
#include "platform/flags.h"
#include "platform/ui/ui.h"

using namespace plat;
using game::MobileControlLayout;

namespace {

// Rows fill want by position, so reordering the members of MobileControlLayout would change what
// each rectangle stands for without a compile error.
struct LayoutCase {
  const char* what;
  Vec2 viewport;
  Rect2 requested;
  MobileControlLayout want;
};

// left, top, width, height
Rect2 r(float l, float t, float w, float h) { return {{l, t}, {w, h}}; }

// Each position follows from the safe rectangle, a margin and a gap. In the first row the safe
// right edge is 18 + 1244 = 1262, so the right column starts at 1262 - 18 - 132 = 1112 and the
// left one at 1112 - 12 - 132 = 968. At scale 1.5 the margin is 27 and a button 198 wide: 1920 -
// 27 - 198 = 1695. In portrait a hint on the bottom row would reach from 27 to 300.6 and run into
// BURST at 279.
const LayoutCase LAYOUT_CASES[] = {
    {"1280 x 720, no safe area given", {1280, 720}, {},
     {r(18, 18, 1244, 684), r(968, 596, 132, 88), r(968, 496, 132, 88), r(1112, 496, 132, 88), r(1112, 596, 132, 88),
      r(1112, 36, 132, 88), r(36, 596, 360, 64)}},
    {"1280 x 720, the inset safe area asked for", {1280, 720}, r(18, 18, 1244, 684),
     {r(18, 18, 1244, 684), r(968, 596, 132, 88), r(968, 496, 132, 88), r(1112, 496, 132, 88), r(1112, 596, 132, 88),
      r(1112, 36, 132, 88), r(36, 596, 360, 64)}},
    {"1280 x 720, a notch on either side", {1280, 720}, r(88, 0, 1104, 720),
     {r(88, 0, 1104, 720), r(898, 614, 132, 88), r(898, 514, 132, 88), r(1042, 514, 132, 88), r(1042, 614, 132, 88),
      r(1042, 18, 132, 88), r(106, 614, 360, 64)}},
    {"1920 x 1080, the whole screen: scale 1.5", {1920, 1080}, r(0, 0, 1920, 1080),
     {r(0, 0, 1920, 1080), r(1479, 921, 198, 132), r(1479, 771, 198, 132), r(1695, 771, 198, 132),
      r(1695, 921, 198, 132), r(1695, 27, 198, 132), r(27, 921, 540, 96)}},
    {"720 x 1280 portrait under a status bar: the hint at the top", {720, 1280}, r(0, 44, 720, 1202),
     {r(0, 44, 720, 1202), r(279, 1087, 198, 132), r(279, 937, 198, 132), r(495, 937, 198, 132),
      r(495, 1087, 198, 132), r(495, 71, 198, 132), r(27, 71, 273.6f, 96)}},
    {"1280 x 720, a safe area 600 wide: the viewport inset by 12", {1280, 720}, r(100, 18, 600, 684),
     {r(12, 12, 1256, 696), r(974, 602, 132, 88), r(974, 502, 132, 88), r(1118, 502, 132, 88), r(1118, 602, 132, 88),
      r(1118, 30, 132, 88), r(30, 602, 360, 64)}},
    {"1280 x 720, a safe area past the screen: clipped", {1280, 720}, r(-40, 0, 1400, 760),
     {r(0, 0, 1280, 720), r(986, 614, 132, 88), r(986, 514, 132, 88), r(1130, 514, 132, 88), r(1130, 614, 132, 88),
      r(1130, 18, 132, 88), r(18, 614, 360, 64)}},
};

// EXPECT rather than ASSERT, so one failure still reports all four numbers. The tolerance covers
// float results such as 273.6, which have no exact binary form.
void expect_rect(Rect2 got, Rect2 want, const std::string& what) {
  EXPECT_NEAR(got.position.x, want.position.x, 1e-3) << what;
  EXPECT_NEAR(got.position.y, want.position.y, 1e-3) << what;
  EXPECT_NEAR(got.size.x, want.size.x, 1e-3) << what;
  EXPECT_NEAR(got.size.y, want.size.y, 1e-3) << what;
}

void expect_layout(const MobileControlLayout& got, const MobileControlLayout& want, const std::string& what) {
  expect_rect(got.safe_rect, want.safe_rect, what + ": safe_rect");
  expect_rect(got.burst, want.burst, what + ": burst");
  expect_rect(got.shoot, want.shoot, what + ": shoot");
  expect_rect(got.slow, want.slow, what + ": slow");
  expect_rect(got.bank, want.bank, what + ": bank");
  expect_rect(got.pause, want.pause, what + ": pause");
  expect_rect(got.move_hint, want.move_hint, what + ": move_hint");
}

// Edges may touch. Only the right and bottom get the slack of 0.001, because they are sums that
// can round up; left and top are compared as stored.
bool inside(Rect2 inner, Rect2 outer) {
  return inner.position.x >= outer.position.x && inner.position.y >= outer.position.y &&
         inner.position.x + inner.size.x <= outer.position.x + outer.size.x + 1e-3f &&
         inner.position.y + inner.size.y <= outer.position.y + outer.size.y + 1e-3f;
}

}  // namespace

TEST(MobileControlLayout, TheLayoutTable) {
  for (const LayoutCase& c : LAYOUT_CASES) {
    const MobileControlLayout got = game::RunScene::_mobile_control_layout(c.viewport, c.requested);
    expect_layout(got, c.want, c.what);
    // Containment is checked against the safe rectangle the layout returned, not the requested
    // one, which some rows replace or clip.
    for (Rect2 control : {got.burst, got.shoot, got.slow, got.bank, got.pause, got.move_hint})
      EXPECT_TRUE(inside(control, got.safe_rect)) << c.what;
  }
}

TEST(MobileControlLayout, ItsJsonFormNamesEveryRectangle) {
  // Given the viewport alone, this is the layout of the table's first row, where burst is 968,
  // 596, 132, 88.
  const Json j = game::mobile_control_layout_json(game::mobile_control_layout({1280, 720}));
  std::vector<std::string> keys;
  for (const auto& [key, value] : j.items()) keys.push_back(key);
  EXPECT_EQ(keys, (std::vector<std::string>{"safe_rect", "burst", "shoot", "slow", "bank", "pause", "move_hint"}));
  EXPECT_EQ(j["burst"], Json::array({968.0, 596.0, 132.0, 88.0}));
}

// The bank hint runs along the bottom of the safe rectangle, from its left
// margin to a margin left of SHOOT.
TEST(MobileControlLayout, TheBankHintRunsAlongTheSafeBottom) {
  struct Case {
    Rect2 safe;
    float shoot_left;
    Rect2 want;
  };
  // Left is the safe left + 18, width is shoot_left - 18 - left, top is the safe bottom - 32.
  // First row: 18 + 18 = 36, 968 - 18 - 36 = 914, 702 - 32 = 670. In the last row 20 - 18 - 36 =
  // -34 becomes 0. The margin stays 18 in the portrait row too, where the buttons keep 27.
  const Case cases[] = {
      {r(18, 18, 1244, 684), 968, r(36, 670, 914, 32)},
      {r(88, 0, 1104, 720), 898, r(106, 688, 774, 32)},
      {r(0, 44, 720, 1202), 279, r(18, 1214, 243, 32)},
      {r(18, 18, 1244, 684), 20, r(36, 670, 0, 32)},  // no room: empty, never negative
  };
  for (const Case& c : cases) expect_rect(game::mobile_bank_hint_rect(c.safe, c.shoot_left), c.want, "bank hint");
}

// On a phone the scene reads the display's safe area (in screen pixels) and
// lays the controls and the bank hint out along it.
struct PhoneCase {
  const char* what;
  Vec2 screen;
  Rect2 safe_area;  // screen pixels
  Rect2 want_safe;  // viewport units
};

TEST(MobileControlLayout, APhoneLaysTheControlsAlongItsSafeArea) {
  // A screen 2560 wide has 2 pixels to a view unit, so a notch of 176 becomes 88; at 1920 it is
  // 1.5, so a height of 1020 becomes 680. An all-zero area counts as none, and the inset of 18
  // applies.
  const PhoneCase cases[] = {
      {"a notch on either side", {2560, 1440}, r(176, 0, 2208, 1440), r(88, 0, 1104, 720)},
      {"a home bar below", {1920, 1080}, r(0, 0, 1920, 1020), r(0, 0, 1280, 680)},
      {"no safe area reported", {1920, 1080}, r(0, 0, 0, 0), r(18, 18, 1244, 684)},
  };
  for (const PhoneCase& c : cases) {
    clear_runtime_features();
    // The feature and the display have to be in place before start_run_scene, since the scene is
    // built for touch and for this screen.
    set_feature("android", true);
    DisplayInfo info;
    info.screen_size = c.screen;
    info.safe_area = c.safe_area;
    set_display(info);
    HeadlessApp app;
    game::RunScene* scene = game::start_run_scene(app.tree());
    // The button pointers are dereferenced below, so a scene without touch controls has to stop
    // the test here.
    ASSERT_TRUE(scene->mobile_controls_root) << c.what;
    expect_rect(scene->_current_mobile_safe_rect(), c.want_safe, c.what);
    // The expected layout comes from want_safe, not from the scene's own rectangle, so a wrong
    // safe area cannot cancel itself out.
    const MobileControlLayout want = game::mobile_control_layout(info.view_size, c.want_safe);
    expect_rect(scene->mobile_burst_button->rect(), want.burst, c.what);
    expect_rect(scene->mobile_pause_button->rect(), want.pause, c.what);
    expect_rect(scene->mobile_move_hint_label->rect(), want.move_hint, c.what);
    scene->start_run();
    app.step(2);
    expect_rect(scene->extract_hint_label->rect(),
                game::mobile_bank_hint_rect(want.safe_rect, want.shoot.position.x), std::string(c.what) + ": bank hint");
    EXPECT_EQ(scene->extract_hint_label->theme_font_size(), 18);
    clear_runtime_features();
    set_display(DisplayInfo{});
  }
}

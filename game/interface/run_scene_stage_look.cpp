// The stage look: each stage's palette, its lane guides and ground line, and
// the camera that follows the craft with the endless background strip and the
// chamber backdrop behind it. Only the lanes (to the spawner) and the band
// (to the craft) touch play; everything here is look.
#include <algorithm>
#include <cmath>

#include "game/run_scene.h"
#include "game/run_scene_constants.h"
#include "game/interface/feedback.h"
#include "game/interface/velith_chamber.h"
#include "platform/display.h"
#include "platform/ui/ui.h"

namespace game {

namespace {

constexpr plat::Color rgba(float r, float g, float b, float a) { return {r, g, b, a}; }

// Stages 1 to 3, then the four rows that stages 4 and later loop through.
constexpr RunScene::StageVisualData kStagePalettes[] = {
    {rgba(0.046f, 0.06f, 0.074f, 1), rgba(0.13f, 0.27f, 0.3f, 0.82f), rgba(0.36f, 0.5f, 0.46f, 0.96f),
     rgba(0.78f, 0.43f, 0.18f, 1), rgba(1, 0.72f, 0.3f, 1), rgba(1, 0.58f, 0.24f, 0.72f)},
    {rgba(0.066f, 0.05f, 0.082f, 1), rgba(0.29f, 0.18f, 0.34f, 0.84f), rgba(0.62f, 0.35f, 0.48f, 0.96f),
     rgba(0.94f, 0.46f, 0.18f, 1), rgba(1, 0.55f, 0.28f, 1), rgba(1, 0.38f, 0.26f, 0.72f)},
    {rgba(0.045f, 0.045f, 0.096f, 1), rgba(0.19f, 0.24f, 0.44f, 0.86f), rgba(0.42f, 0.55f, 0.74f, 0.98f),
     rgba(0.88f, 0.3f, 0.28f, 1), rgba(0.72f, 0.76f, 1, 1), rgba(0.4f, 0.92f, 1, 0.72f)},
};
// The row order is tied to the switch in _stage_visual_data, which brightens a different
// background channel for each row, and the row count to the modulus of 4 there. Change them
// together.
constexpr RunScene::StageVisualData kLoopPalettes[] = {
    {rgba(0.054f, 0.034f, 0.07f, 1), rgba(0.3f, 0.16f, 0.34f, 0.88f), rgba(0.68f, 0.28f, 0.62f, 0.98f),
     rgba(0.98f, 0.2f, 0.3f, 1), rgba(1, 0.45f, 0.74f, 1), rgba(0.86f, 0.3f, 1, 0.74f)},
    {rgba(0.038f, 0.06f, 0.074f, 1), rgba(0.14f, 0.3f, 0.32f, 0.88f), rgba(0.34f, 0.62f, 0.58f, 0.98f),
     rgba(0.98f, 0.48f, 0.18f, 1), rgba(0.64f, 1, 0.86f, 1), rgba(0.36f, 0.92f, 1, 0.74f)},
    {rgba(0.07f, 0.045f, 0.038f, 1), rgba(0.36f, 0.2f, 0.14f, 0.88f), rgba(0.76f, 0.42f, 0.24f, 0.98f),
     rgba(1, 0.65f, 0.24f, 1), rgba(1, 0.72f, 0.36f, 1), rgba(1, 0.42f, 0.24f, 0.74f)},
    {rgba(0.042f, 0.042f, 0.092f, 1), rgba(0.2f, 0.22f, 0.44f, 0.88f), rgba(0.44f, 0.54f, 0.82f, 0.98f),
     rgba(0.7f, 0.72f, 1, 1), rgba(0.76f, 0.86f, 1, 1), rgba(0.48f, 0.76f, 1, 0.74f)},
};

// Top to bottom, in the order of the stage's lanes: entry i names the line that draws lane i. The
// ground line takes the sixth cache slot, after these five.
constexpr const char* kGuideNames[] = {"HighLane", "TopLane", "MiddleLane", "BottomLane", "LowLane"};
constexpr float kGroundBelowBand = 35.0f;

}  // namespace

// Stages below 1 take the first palette. From stage 4 the rows repeat every four stages, with a
// background that grows brighter: stage 10 gives row 2 and heat 6 * 0.006 = 0.036, so its red goes
// from 0.07 to 0.106.
RunScene::StageVisualData RunScene::_stage_visual_data(std::int64_t stage) {
  if (stage <= 3) return kStagePalettes[std::max<std::int64_t>(1, stage) - 1];
  const std::int64_t row = (stage - 4) % 4;
  StageVisualData p = kLoopPalettes[row];
  // The cap is reached at stage 31 (27 * 0.006 = 0.162, held to 0.16); from there on the palettes
  // repeat unchanged.
  const float heat = static_cast<float>(std::min(0.16, static_cast<double>(stage - 4) * 0.006));
  switch (row) {
    case 0: p.background.r += heat; p.background.b += heat; break;
    case 1: p.background.g += heat; break;
    case 2: p.background.r += heat; break;
    default: p.background.b += heat; break;
  }
  return p;
}

// From theme style level 5 the stage's colours lean toward the theme's accent.
namespace {
constexpr std::int64_t THEME_TINT_STYLE_LEVEL = 5;
constexpr float THEME_STAGE_MIX = 0.16f;  // background, stage and status tints
constexpr float THEME_LANE_MIX = 0.22f;   // lane guides and the ground line
}  // namespace

// Below the theme level the mix is 0, so each lerp gives back the plain stage colour. The
// background leans toward a darkened accent, not the accent itself, so that it stays dark behind
// the course.
void RunScene::_apply_stage_visual_identity() {
  const StageVisualData p = _stage_visual_data(current_stage);
  const plat::Color a = _style_theme_accent_color();
  const float m = _style_level("theme") >= THEME_TINT_STYLE_LEVEL ? THEME_STAGE_MIX : 0.0f;
  if (background) background->set_color(p.background.lerp({a.r * 0.18f, a.g * 0.14f, a.b * 0.12f, 1.0f}, m));
  if (stage_label) stage_label->set_self_modulate(p.stage.lerp(a, m));
  if (status_label) status_label->set_self_modulate(p.accent.lerp(a, m));
}

double RunScene::_visual_span_left_x() const { return camera_base_position.x - ENDLESS_BACKGROUND_HALF_WIDTH; }
double RunScene::_visual_span_right_x() const { return camera_base_position.x + ENDLESS_BACKGROUND_HALF_WIDTH; }

// The guides hang from "LaneGuide", which follows the span's centre: a moving
// camera moves that one node, and the lines (drawn once, from one span edge to
// the other) re-record only when the stage, the band or the colours change.
void RunScene::_update_lane_guides() {
  StageLookCache& cache = stage_look_cache;
  // Without a "LaneGuide" node nothing is drawn and the next call looks again. A fresh lookup also
  // forgets the last drawn look, since newly found lines have to be drawn even when stage and
  // colours are the same.
  if (!cache.lane_guide) {
    cache.lane_guide = get_node_as<plat::Node2D>("LaneGuide");
    plat::Node2D* guide = cache.lane_guide.get();
    if (!guide) return;
    for (std::size_t i = 0; i < cache.lines.size(); ++i)
      cache.lines[i] = dynamic_cast<plat::Line2D*>(guide->find_child(i < 5 ? kGuideNames[i] : "GroundLine"));
    cache.drawn.reset();
  }
  plat::Node2D* guide = cache.lane_guide.get();
  const double centre_x = (_visual_span_left_x() + _visual_span_right_x()) * 0.5;
  guide->set_position({static_cast<float>(centre_x), 0.0f});

  const StageVisualData p = _stage_visual_data(current_stage);
  const plat::Color a = _style_theme_accent_color();
  const float m = _style_level("theme") >= THEME_TINT_STYLE_LEVEL ? THEME_LANE_MIX : 0.0f;
  // The key for redrawing: anything new that the drawing below depends on has to join it, or the
  // early return leaves the old lines on screen.
  const StageLookCache::Look look{current_stage, current_arena_max_y + kGroundBelowBand, p.lane.lerp(a, m),
                                  p.center_lane.lerp(a, m), p.ground.lerp(a, m)};
  if (cache.drawn == look) return;
  cache.drawn = look;
  const auto half = static_cast<float>(ENDLESS_BACKGROUND_HALF_WIDTH);
  const std::vector<double> lanes = _stage_lanes_for(current_stage);
  // The middle lane gets the centre colour and the wider line: index 1 of three lanes, index 2 of
  // five.
  const std::size_t centre = lanes.size() / 2;
  for (std::size_t i = 0; i < 5; ++i) {
    plat::Line2D* line = cache.lines[i].get();
    if (!line) continue;
    // A stage with fewer than five lanes hides the guides left over, which may still hold an
    // earlier stage's points.
    line->set_visible(i < lanes.size());
    if (i >= lanes.size()) continue;
    const auto y = static_cast<float>(lanes[i]);
    // Points are relative to the guide node, which already stands at the span's centre, so they
    // run from -half to half and stay valid while the camera moves.
    line->set_points({{-half, y}, {half, y}});
    line->set_default_color(i == centre ? look.center_lane : look.lane);
    line->set_width(i == centre ? 5.5f : 3.5f);
  }
  if (plat::Line2D* ground = cache.lines[5].get()) {
    const auto y = static_cast<float>(look.ground_y);
    ground->set_points({{-half, y}, {half, y}});
    ground->set_default_color(look.ground);
    ground->set_width(9.0f);
  }
}

void RunScene::_update_endless_background_span() {
  plat::ColorRect* bg = background.get();
  if (!bg) return;
  StageLookCache& cache = stage_look_cache;
  const auto left = static_cast<float>(_visual_span_left_x());
  // The span's width is constant, so the left edge alone tells whether it moved. The id is
  // compared too, so that a replaced background node gets its rectangle even at the same edge.
  if (cache.background_id == bg->id() && cache.background_left == left) return;
  cache.background_id = bg->id();
  cache.background_left = left;
  bg->set_rect({{left, -120.0f}, {static_cast<float>(_visual_span_right_x()) - left, 960.0f}});
}

void RunScene::_apply_camera_position() {
  plat::Camera2D* cam = camera.get();
  if (!cam) return;
  // Reduced motion holds one fixed zoom, so the view does not pump with the run's changing zoom
  // scale.
  const double zoom = feedback_reduced_motion ? HIGH_SPEED_CAMERA_MIN_ZOOM : _current_camera_zoom_scale();
  cam->set_zoom({static_cast<float>(zoom), static_cast<float>(zoom)});
  plat::Vec2 shake;
  if (feedback_shake_enabled && camera_shake_timer > 0.0) {
    // With the clock in milliseconds, the sideways swing repeats about every 126 ms and the
    // vertical one about every 97 ms; the unequal rates keep the shake from tracing a plain
    // circle.
    const double t = static_cast<double>(feedback_clock_msec(*this)) * 0.05;
    shake = plat::Vec2{static_cast<float>(std::sin(t)), static_cast<float>(std::cos(1.3 * t))} *
            static_cast<float>(camera_shake_strength);
  }
  // Shake goes to the camera alone. The background, guides and chamber follow the unshaken base
  // position, so the view jolts against them and a shake by itself never forces the background
  // rectangle to be set again.
  cam->set_position(camera_base_position + shake);
  _update_endless_background_span();
  _update_lane_guides();
  const bool menu = main_menu_panel && main_menu_panel->is_visible();
  if (VelithChamber* chamber = velith_chamber.get()) {
    const plat::Vec2 view = plat::display().view_size;
    // The chamber gets the visible size in world units: at a zoom of 0.8, a view 1280 wide shows
    // 1600.
    chamber->configure(_stage_visual_data(current_stage),
                       {view.x / static_cast<float>(zoom), view.y / static_cast<float>(zoom)}, camera_base_position,
                       {static_cast<float>(current_arena_min_y), static_cast<float>(current_arena_max_y)}, menu);
  }
  // Comes after _update_lane_guides, which fills this handle, so the guides are already hidden on
  // the first call made with the menu open.
  if (plat::Node2D* guide = stage_look_cache.lane_guide.get()) guide->set_visible(!menu);
}

}  // namespace game

// The craft's look: its parts coloured from the kit and the cosmetic styles,
// the HP and barrier marker, and a shield halo with one pip per charge. Plain
// look: nothing here changes play.
#include <cmath>
#include <numbers>

#include "game/craft/player_controller.h"
#include "game/run_scene.h"
#include "game/run_scene_constants.h"
#include "game/run_scene_wiring.h"
#include "platform/ui/ui.h"

namespace game {

namespace {

// The halo ring sits inside the circle of pips: pips are centred at 48 and reach 5.5 inwards, to
// 42.5, so they stay clear of the back ring, whose 9-wide line ends at 43.5 only along its outer
// edge.
constexpr float kHaloRadius = 39.0f;
constexpr float kPipRadius = 48.0f;
constexpr float kPipSize = 5.5f;

}  // namespace

// The loop runs to i == n inclusive, so the last point falls on the first and the line closes.
// Subtracting a quarter turn starts the ring at (0, -radius): radius 39 with 4 segments gives
// (0,-39), (39,0), (0,39), (-39,0) and (0,-39) again, up to rounding. Zero or negative segments
// count as 1, which keeps the division defined.
std::vector<plat::Vec2> RunScene::_shield_halo_points(float radius, int segments) {
  std::vector<plat::Vec2> points;
  const int n = std::max(1, segments);
  for (int i = 0; i <= n; ++i) {
    const double a = 2.0 * std::numbers::pi * i / n - std::numbers::pi / 2.0;
    points.push_back({static_cast<float>(std::cos(a)) * radius, static_cast<float>(std::sin(a)) * radius});
  }
  return points;
}

void RunScene::_apply_player_visual_identity() {
  const plat::Color core = _active_core_style_color();
  if (player_outline) {
    player_outline->set_color(VISUAL_DARK_OUTLINE_COLOR);
    player_outline->show();
  }
  // While the flash timer runs the body keeps its flash colour. Health refreshes come through here
  // too, and would otherwise wipe the flash early.
  if (player_body && player_flash_timer <= 0.0) player_body->set_color(PLAYER_BASE_COLOR);
  if (player_kit_accent) {
    player_kit_accent->set_color(active_starter_kit_accent_color);
    player_kit_accent->show();
  }
  if (player_core_glow) {
    player_core_glow->set_color(core.with_alpha(0.32f));
    player_core_glow->show();
  }
  if (player_core_mark) {
    player_core_mark->set_color(core);
    player_core_mark->show();
  }
  // A trail still being shown by a burst is left alone; it is recoloured and hidden only after its
  // timer has run out.
  if (player_burst_trail && burst_trail_timer <= 0.0) {
    player_burst_trail->set_default_color(_active_trail_style_color());
    player_burst_trail->hide();
  }
  if (plat::Label* marker = kit_marker_label.get()) {
    marker->set_text(_health_shield_line());
    marker->set_modulate(player_health <= HEALTH_WARNING_THRESHOLD ? plat::Color{1.0f, 0.46f, 0.38f, 1.0f}
                                                                     : plat::Color{0.55f, 1.0f, 0.72f, 1.0f});
  }
  _update_shield_visual();
}

void RunScene::_ensure_shield_visual() {
  plat::Node* craft = player.get();
  if (!craft) return;
  // The halo's looks are set once, when its nodes are made.
  auto ring = [&](const char* name, float width, plat::Color colour, int z) {
    // Asked before find_or_make_child, which would make the answer always false and leave a new
    // ring without points.
    const bool made = !craft->find_child(name);
    auto* line = find_or_make_child<plat::Line2D>(craft, name);
    if (made && line) {
      line->set_points(_shield_halo_points(kHaloRadius));
      line->set_width(width);
      line->set_default_color(colour);
      line->set_antialiased(true);
      line->set_z_as_relative(false);
      line->set_z_index(z);
    }
    return line;
  };
  shield_halo_back = ring("ShieldHaloBack", 9.0f, {0.01f, 0.025f, 0.04f, 0.9f}, 80);
  shield_halo_front = ring("ShieldHaloFront", 4.0f, {0.48f, 0.9f, 1.0f, 0.78f}, 81);
  const bool made = !craft->find_child("ShieldChargePips");
  auto* pips = find_or_make_child<plat::Node2D>(craft, "ShieldChargePips");
  if (made && pips) {
    pips->set_z_as_relative(false);
    pips->set_z_index(82);
  }
  shield_charge_pips = pips;
}

void RunScene::_update_shield_visual() {
  _ensure_shield_visual();
  auto* back = dynamic_cast<plat::Line2D*>(shield_halo_back.get());
  auto* front = dynamic_cast<plat::Line2D*>(shield_halo_front.get());
  auto* pips = dynamic_cast<plat::Node2D*>(shield_charge_pips.get());
  if (!back || !front || !pips) return;
  // A negative count is treated as no charges, so the halo hides.
  const std::int64_t n = std::max<std::int64_t>(0, stone_skin_hits_remaining);
  const bool active = n > 0;
  back->set_visible(active);
  front->set_visible(active);
  pips->set_visible(active);
  // The first charge is the base look, and each further one brightens and thickens the front ring
  // up to a cap. One charge gives alpha 0.74 and width 4.0, three give 0.84 and 4.7; alpha stops
  // at 0.94 from five charges, width at 6.0 from seven.
  const double extra = static_cast<double>(std::max<std::int64_t>(0, n - 1));
  front->set_default_color({0.48f, 0.9f, 1.0f, static_cast<float>(0.74 + std::min(0.2, extra * 0.05))});
  front->set_width(static_cast<float>(4.0 + std::min(2.0, extra * 0.35)));
  // The old pips go now, so the new ones take their names ("ShieldChargePip1", ...).
  while (pips->child_count() > 0) plat::Node::destroy(pips->child(pips->child_count() - 1));
  // Leaving only after the old pips are destroyed means that zero charges leave none behind.
  if (!active) return;
  for (std::int64_t i = 0; i < n; ++i) {
    // n is at least 1 here. Four charges put pips at the top, right, bottom and left, in that
    // order.
    const double a = 2.0 * std::numbers::pi * static_cast<double>(i) / static_cast<double>(n) - std::numbers::pi / 2.0;
    auto* pip = pips->make_child<plat::Polygon2D>("ShieldChargePip" + std::to_string(i + 1));
    pip->set_position({static_cast<float>(std::cos(a)) * kPipRadius, static_cast<float>(std::sin(a)) * kPipRadius});
    pip->set_polygon({{0, -kPipSize}, {kPipSize, 0}, {0, kPipSize}, {-kPipSize, 0}});
    pip->set_color({0.72f, 0.96f, 1.0f, 0.98f});
  }
}

}  // namespace game

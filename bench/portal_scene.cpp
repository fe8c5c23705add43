/*
 * Builds a started run crowded with boss-stage nodes, laid out by fixed arithmetic from the
 * craft's position, and leaves the portal view switched on for drawing. The constructor lets the
 * run advance first, then places the boss and the wave, and activates the view last.
 * boss_arena_craft stands apart: it fills in a craft for corridor admission and needs no scene.
 */
#include "bench/portal_scene.h"

#include <cmath>
#include <vector>

#include "app/game_start.h"
#include "game/craft/player_controller.h"
#include "game/interface/velith_portal_stage.h"
#include "platform/physics.h"
#include "platform/scene_tree.h"

namespace bench {

namespace {

using plat::Vec2;

struct Spawn {
  const char* name;
  const char* shape;
  int count;
  float radius;
  plat::Color color;
};

// Roughly what a boss wave puts on screen at its busiest.
constexpr Spawn kWave[] = {
    {"BossRedTriangle", "BossRedTriangleShape", 48, 18.0f, {0.95f, 0.18f, 0.2f, 1.0f}},
    {"BossMovingHazard", "BossMovingHazardShape", 24, 22.0f, {0.62f, 0.35f, 0.95f, 1.0f}},
    {"BossSmallRedShard", "BossSmallRedShardShape", 40, 9.0f, {0.95f, 0.3f, 0.3f, 1.0f}},
    {"BossBlueAmmo", "BossBlueAmmoCapsule", 8, 12.0f, {0.3f, 0.6f, 1.0f, 1.0f}},
};

// The outline's corners lie on the collision circle, evenly spaced from angle zero: three sides at
// radius 18 give (18, 0) and about (-9, 15.6) and (-9, -15.6).
void add_entity(plat::Node* parent, const Spawn& s, Vec2 at, int sides) {
  auto* body = parent->make_child<plat::Area2D>(s.name);
  body->set_position(at);
  body->add_to_group("boss_stage_entity");
  std::vector<Vec2> outline;
  for (int i = 0; i < sides; ++i) {
    const double a = 2.0 * 3.14159265358979 * i / sides;
    outline.push_back({static_cast<float>(std::cos(a) * s.radius), static_cast<float>(std::sin(a) * s.radius)});
  }
  auto* face = body->make_child<plat::Polygon2D>(s.shape);
  face->set_polygon(outline);
  face->set_color(s.color);
  body->make_child<plat::CollisionShape2D>("Shape", plat::CircleShape{s.radius});
}

}  // namespace

BusyPortal::BusyPortal() {
    scene = game::start_run_scene(app.tree());
    scene->start_run();
    app.step(120);  // some course ahead
    auto* craft = scene->player.get();
    // Read after the 120 steps, because the boss and the wave are placed relative to where the
    // craft is by then.
    const float x0 = craft->position().x;
    // The boss body: shell, core, cannon, muzzle, weak point, and a label.
    auto* boss = scene->make_child<plat::Node2D>("BossBody");
    boss->add_to_group("boss_stage_entity");
    boss->set_position({x0 + 580.0f, 360.0f});
    for (const char* part : {"BossHolvarShell", "BossEmberCore", "BossHolvarCannon", "BossCannonMuzzle",
                             "BossTealCrackedWeakPointPlate"}) {
      auto* p = boss->make_child<plat::Polygon2D>(part);
      p->set_polygon({{-40, -30}, {40, -30}, {50, 0}, {40, 30}, {-40, 30}, {-50, 0}});
      p->set_color({0.8f, 0.5f, 0.3f, 1.0f});
    }
    auto* label = boss->make_child<plat::Label2D>("BossLabel", "HOLVAR WARDEN");
    label->set_centered(true);
    auto* waves = scene->make_child<plat::Node2D>("BossWave");
    // Counts on across the kinds, 0 to 119, so that a new kind does not start again on the first
    // kind's spots. Number 60 lands at x0 + 80 + 2220 % 1900 = x0 + 400 and y = 240 + 3180 % 240 =
    // 300.
    int n = 0;
    for (const Spawn& s : kWave)
      for (int i = 0; i < s.count; ++i, ++n)
        add_entity(waves, s, {x0 + 80.0f + static_cast<float>((n * 37) % 1900), 240.0f + static_cast<float>((n * 53) % 240)},
                   s.radius > 15.0f ? 3 : 6);
    auto* stage = scene->portal_stage.get();
    view = stage->view.get();
    view->set_active(true);
    app.step(2, true);
}


game::CorridorCraft boss_arena_craft(bool slow_sideways) {
  game::CorridorCraft craft;
  // 376 is midway between the two limits, which leaves 214 of room above and below.
  craft.position = {5000.0f, 376.0f};
  craft.min_y = 162.0;
  craft.max_y = 590.0;
  if (slow_sideways) craft.vertical_speed = 10.0;
  return craft;
}

}  // namespace bench

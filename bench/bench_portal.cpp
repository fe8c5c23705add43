// The portal view's frame and the portal corridor's admission.
//
// The frame: a live run in the portal view with a busy boss wave standing in
// front of the craft (a boss body of several parts with a label, red
// triangles, movers, small shards and capsules, each a solid polygon over its
// collision shape) and the corridor's walls. BM_PortalViewPass times the
// view's own pass (environment, draw list, painter's sort, projection into
// its mesh); BM_PortalViewFrameDrawList the whole draw list the renderer
// would get, the rest of the scene included. The goal for the CPU side of a
// frame is under 2 ms.
//
// The admission: the corridor's whole admission from a craft in the boss
// arena, straight, bent, and a bend that fails and falls back (two searches),
// on the real clock; its budget is 30,000 µs.
#include <benchmark/benchmark.h>

#include <cmath>
#include <string>

#include "app/game_start.h"
#include "game/interface/velith_corridor.h"
#include "game/interface/velith_portal_stage.h"
#include "game/interface/velith_portal_view.h"
#include "game/run_scene.h"
#include "platform/backend/headless/headless_app.h"
#include "platform/draw.h"
#include "platform/physics.h"
#include "platform/scene_tree.h"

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

struct BusyPortal {
  plat::HeadlessApp app;
  game::RunScene* scene = nullptr;
  game::VelithPortalView* view = nullptr;

  BusyPortal() {
    scene = game::start_run_scene(app.tree());
    scene->start_run();
    app.step(120);  // some course ahead
    auto* craft = scene->player.get();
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
    int n = 0;
    for (const Spawn& s : kWave)
      for (int i = 0; i < s.count; ++i, ++n)
        add_entity(waves, s, {x0 + 80.0f + static_cast<float>((n * 37) % 1900), 240.0f + static_cast<float>((n * 53) % 240)},
                   s.radius > 15.0f ? 3 : 6);
    auto* stage = dynamic_cast<game::VelithPortalStage*>(scene->portal_stage.get());
    view = stage->view.get();
    view->set_active(true);
    app.step(2, true);
  }
};

void BM_PortalViewPass(benchmark::State& state) {
  BusyPortal busy;
  plat::Mesh mesh;
  for (auto _ : state) {
    mesh.clear();
    busy.view->render(mesh);
    benchmark::DoNotOptimize(mesh.vertices.data());
  }
  const auto stats = busy.view->get_render_stats();
  state.counters["records"] = static_cast<double>(stats.visible_records);
  state.counters["registered"] = static_cast<double>(stats.registered_sources);
  state.counters["polygons"] = static_cast<double>(stats.polygons);
  state.counters["vertices"] = static_cast<double>(mesh.vertices.size());
}
BENCHMARK(BM_PortalViewPass)->Unit(benchmark::kMicrosecond);

void BM_PortalViewFrameDrawList(benchmark::State& state) {
  BusyPortal busy;
  plat::DrawList list;
  for (auto _ : state) {
    busy.view->queue_redraw();
    busy.app.tree().build_draw_list(list);
    benchmark::DoNotOptimize(list.vertices.data());
  }
  state.counters["batches"] = static_cast<double>(list.batches.size());
  state.counters["vertices"] = static_cast<double>(list.vertices.size());
}
BENCHMARK(BM_PortalViewFrameDrawList)->Unit(benchmark::kMicrosecond);

void BM_CorridorAdmission(benchmark::State& state) {
  game::CorridorCraft craft;
  craft.position = {5000.0f, 376.0f};
  craft.min_y = 162.0;
  craft.max_y = 590.0;
  const int bend = static_cast<int>(state.range(0));
  if (state.range(1) != 0) craft.vertical_speed = 10.0;  // the bend fails: a straight fallback follows
  std::int64_t worst = 0;
  bool certified = true;
  for (auto _ : state) {
    const game::CorridorPlacement placed = game::VelithCorridor::admit(craft, bend);
    worst = std::max(worst, placed.admission.total_admission_usec.value_or(0));
    certified = certified && placed.admission.certified();
  }
  state.counters["worst_usec"] = static_cast<double>(worst);
  state.counters["certified"] = certified ? 1.0 : 0.0;
}
BENCHMARK(BM_CorridorAdmission)->Args({0, 0})->Args({1, 0})->Args({1, 1})->Unit(benchmark::kMicrosecond);

}  // namespace

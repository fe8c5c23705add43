// Whole frames of a boss fight on the top tier, drawn: one fixed step (the
// boss update with its waves, bolts and the route danger test), the per-frame
// update and the draw list. Each boss stage runs its 17 s of fight, then the
// next one starts over in a fresh run, so the figures cover the busy middle
// of every fight.
// The fight is drawn in the portal view, as in play; the portal corridor
// before it is passed untimed, so no frame of the corridor is counted.
#include <benchmark/benchmark.h>

#include <algorithm>

#include "app/game_start.h"
#include "game/interface/velith_portal_stage.h"
#include "game/run_scene.h"
#include "platform/backend/headless/headless_app.h"
#include "platform/scene_tree.h"

namespace {

void BM_BossFightFrame(benchmark::State& state) {
  plat::HeadlessApp app;
  game::RunScene* scene = game::start_run_scene(app.tree());
  // Every fight in a fresh run: a later boss of a run gets a bent corridor,
  // which a craft that does not steer never leaves.
  const auto fresh_boss = [&] {
    scene->start_run();
    scene->active_difficulty_tier_id = "impossible";
    scene->active_encounter_tier_id = "impossible";
    scene->_enter_stage(6);
    scene->run_elapsed_seconds = 5.0 * 30.0 + 1.0;
    scene->hit_recovery_timer = 1.0e9;  // the craft rides out every hit
    scene->_start_boss_stage();
    const auto* portal = scene->portal_stage.get();
    for (int i = 0; portal && portal->corridor_active() && i < 60 * 60; ++i) app.step();
    scene->boss_stage_warning_timer = 0.0;
    app.step(60 * 4);  // into the fight: waves, bolts and capsules out
  };
  fresh_boss();
  for (auto _ : state) {
    app.step(1, true);
    if (!scene->boss_stage_active || scene->boss_stage_timer < 1.0) {
      state.PauseTiming();
      fresh_boss();
      state.ResumeTiming();
    }
  }
  state.counters["vertices"] = static_cast<double>(app.last_draw_list().vertices.size());
  state.counters["boss_spawns"] = static_cast<double>(app.tree().group_members("boss_stage_hazard").size());
  const auto* portal = scene->portal_stage.get();
  state.counters["portal_view"] = portal && portal->active ? 1.0 : 0.0;
}
BENCHMARK(BM_BossFightFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

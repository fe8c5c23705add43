// A whole frame with the chamber backdrop and the facet finish on: one fixed
// step, the per-frame update and the draw list the desktop renderer would
// get. The run frame is taken at stage 4, the widest band and the busiest
// course, with the camera following the craft; the menu frame shows the vista.
// The counters say what the frame drew: the faceted batches and whether the
// chamber recorded its drawing again during the timed frames (it should not).
#include <benchmark/benchmark.h>

#include "app/game_start.h"
#include "game/interface/velith_chamber.h"
#include "game/interface/velith_entities.h"
#include "game/run_scene.h"
#include "game/run_scene_constants.h"
#include "platform/backend/headless/headless_app.h"

namespace {

void count_drawn(benchmark::State& state, const plat::HeadlessApp& app, const game::VelithChamber* chamber,
                 int requests_before) {
  const plat::DrawList& list = app.last_draw_list();
  int faceted = 0;
  for (const plat::DrawBatch& b : list.batches) faceted += b.material.shader == game::VelithEntities::facet_shader();
  state.counters["vertices"] = static_cast<double>(list.vertices.size());
  state.counters["faceted_batches"] = faceted;
  state.counters["chamber_redraws"] = chamber ? chamber->redraw_requests() - requests_before : -1;
}

// A run at stage 4: its clock set past three stage bands, so the next step climbs there.
void start_at_stage_four(game::RunScene& scene) {
  scene.start_run();
  scene.run_elapsed_seconds = 3 * game::STAGE_TIME_BAND_SECONDS + 0.5;
}

void BM_RunFrameWithChamberAndFacets(benchmark::State& state) {
  plat::HeadlessApp app;
  game::RunScene* scene = game::start_run_scene(app.tree());
  start_at_stage_four(*scene);
  app.tree().dispatch_input(plat::InputEvent::key_event(plat::Key::W, true));
  app.step(120, true);
  const game::VelithChamber* chamber = scene->velith_chamber.get();
  const int before = chamber ? chamber->redraw_requests() : 0;
  int n = 0;
  for (auto _ : state) {
    app.step(1, true);
    if (++n % 600 == 0) start_at_stage_four(*scene);  // keep the run young and live
  }
  count_drawn(state, app, chamber, before);
  state.counters["stage"] = static_cast<double>(scene->current_stage);
}
BENCHMARK(BM_RunFrameWithChamberAndFacets)->Unit(benchmark::kMicrosecond);

void BM_MenuFrameWithChamberVista(benchmark::State& state) {
  plat::HeadlessApp app;
  game::RunScene* scene = game::start_run_scene(app.tree());
  app.step(5, true);
  const game::VelithChamber* chamber = scene->velith_chamber.get();
  const int before = chamber ? chamber->redraw_requests() : 0;
  for (auto _ : state) app.step(1, true);
  count_drawn(state, app, chamber, before);
}
BENCHMARK(BM_MenuFrameWithChamberVista)->Unit(benchmark::kMicrosecond);

}  // namespace

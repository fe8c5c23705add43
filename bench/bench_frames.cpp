// Whole frames of the full scene, drawn: one fixed step, the per-frame update
// and the draw list the renderer would get. The main menu frame is what the
// game costs while it sits idle; the run frame adds the run step and a camera
// that moves every step.
//
// The runs of a fixed count are for instruction counts under callgrind: the
// difference between two counts is the cost of that many frames, without the
// start-up and the first frame (which records every mesh).
#include <benchmark/benchmark.h>

#include "app/game_start.h"
#include "game/run_scene.h"
#include "platform/backend/headless/headless_app.h"

namespace {

void BM_MenuFrame(benchmark::State& state) {
  plat::HeadlessApp app;
  game::start_run_scene(app.tree());
  app.step(5, true);
  for (auto _ : state) app.step(1, true);
  state.counters["vertices"] = static_cast<double>(app.last_draw_list().vertices.size());
}
BENCHMARK(BM_MenuFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MenuFrame)->Unit(benchmark::kMicrosecond)->Iterations(100);
BENCHMARK(BM_MenuFrame)->Unit(benchmark::kMicrosecond)->Iterations(500);

void BM_RunFrameDrawn(benchmark::State& state) {
  plat::HeadlessApp app;
  game::RunScene* scene = game::start_run_scene(app.tree());
  scene->start_run();
  app.tree().dispatch_input(plat::InputEvent::key_event(plat::Key::W, true));
  app.step(5, true);
  int n = 0;
  for (auto _ : state) {
    app.step(1, true);
    if (++n % 600 == 0) scene->start_run();  // keep the run young and live
  }
  state.counters["vertices"] = static_cast<double>(app.last_draw_list().vertices.size());
}
BENCHMARK(BM_RunFrameDrawn)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RunFrameDrawn)->Unit(benchmark::kMicrosecond)->Iterations(100);
BENCHMARK(BM_RunFrameDrawn)->Unit(benchmark::kMicrosecond)->Iterations(500);

}  // namespace

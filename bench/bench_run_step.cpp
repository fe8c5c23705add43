// One fixed-rate step of a live run on the full scene (the course lays
// nothing yet): the scene tree's step, the run step and the overlap pass.
#include <benchmark/benchmark.h>

#include "app/game_start.h"
#include "game/run_scene.h"
#include "platform/backend/headless/headless_app.h"

namespace {

void BM_RunStep(benchmark::State& state) {
  plat::HeadlessApp app;
  game::RunScene* scene = game::start_run_scene(app.tree());
  scene->start_run();
  app.tree().dispatch_input(plat::InputEvent::key_event(plat::Key::W, true));
  app.step(5);
  int n = 0;
  for (auto _ : state) {
    app.tree().physics_step();
    if (++n % 600 == 0) scene->start_run();  // keep the run young and live
  }
  state.counters["distance"] = static_cast<double>(scene->distance);
}
BENCHMARK(BM_RunStep)->Unit(benchmark::kMicrosecond);

}  // namespace

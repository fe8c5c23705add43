// The course's cost in play.
//
// BM_HeadlessRunTenMinutes: ten minutes of play through the headless app as
// the script driver runs it (one fixed step and its frame per step), the
// craft weaving and kept alive by the developer sandbox, on a fixed seed. Its
// counter "play_x" is how many seconds of play one second of wall time
// simulates.
//
// BM_SpawnerShareOfAStep: the same ten minutes; every step's spawner calls
// (the profile, difficulty and stage, the stationary watch, the streaming
// driver) are timed on their own beside the whole step, which
// gives the spawner's typical (median) and worst step and its share of the
// typical step.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

#include "app/game_start.h"
#include "game/course/procedural_spawner.h"
#include "game/run_scene.h"
#include "game/run_scene_constants.h"
#include "platform/backend/headless/headless_app.h"
#include "platform/flags.h"

namespace {

constexpr int kStepsPerSecond = 60;
constexpr int kTenMinutes = 10 * 60 * kStepsPerSecond;

using Clock = std::chrono::steady_clock;

struct Run {
  Run() {
    plat::clear_runtime_features();
    plat::set_feature(game::DEV_SANDBOX_FEATURE, true);
    scene = game::start_run_scene(app.tree());
    scene->run_modifier_rng.seed(20);
    scene->_dev_sandbox_toggle_invincible();
    scene->start_run();
  }
  ~Run() { plat::clear_runtime_features(); }
  // The craft weaves: up for 40 steps, still, down for 70, still, ...
  void steer(int step) {
    const int phase = step % 220;
    const bool up = phase < 40, down = phase >= 65 && phase < 135;
    if (up != held_up) app.tree().dispatch_input(plat::InputEvent::key_event(plat::Key::W, up));
    if (down != held_down) app.tree().dispatch_input(plat::InputEvent::key_event(plat::Key::S, down));
    held_up = up;
    held_down = down;
    if (phase == 200) {  // take any Artifact offer, so the run goes on
      app.tree().dispatch_input(plat::InputEvent::key_event(plat::Key::Num1, true));
      app.tree().dispatch_input(plat::InputEvent::key_event(plat::Key::Num1, false));
    }
  }
  plat::HeadlessApp app;
  game::RunScene* scene = nullptr;
  bool held_up = false, held_down = false;
};

void BM_HeadlessRunTenMinutes(benchmark::State& state) {
  double wall = 0.0;
  std::int64_t laid = 0;
  for (auto _ : state) {
    Run run;
    const auto t0 = Clock::now();
    for (int i = 0; i < kTenMinutes; ++i) {
      run.steer(i);
      run.app.step(1);
    }
    wall += std::chrono::duration<double>(Clock::now() - t0).count();
    laid = run.scene->spawner.get()->laid_entity_count;
  }
  const double played = static_cast<double>(state.iterations()) * kTenMinutes / kStepsPerSecond;
  state.counters["play_x"] = played / wall;
  state.counters["entities_laid"] = static_cast<double>(laid);
}
BENCHMARK(BM_HeadlessRunTenMinutes)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_SpawnerShareOfAStep(benchmark::State& state) {
  std::vector<double> spawner_us, step_us;
  for (auto _ : state) {
    Run run;
    auto* course = run.scene->spawner.get();
    spawner_us.reserve(kTenMinutes);
    step_us.reserve(kTenMinutes);
    for (int i = 0; i < kTenMinutes; ++i) {
      run.steer(i);
      const auto t0 = Clock::now();
      run.app.step(1);
      const auto t1 = Clock::now();
      // The spawner's calls of the step just taken, once more on the same
      // state: the profile, difficulty and stage, the watch, the driver
      // (which finds nothing due, or lays what the step would have laid next).
      course->set_build_profile(run.scene->_build_profile());
      course->set_run_distance(run.scene->distance);
      course->set_difficulty(run.scene->difficulty_value);
      course->set_stage(run.scene->current_stage);
      course->update_stationary_pressure(0.0, true);
      course->update_spawner();
      const auto t2 = Clock::now();
      step_us.push_back(std::chrono::duration<double, std::micro>(t1 - t0).count());
      spawner_us.push_back(std::chrono::duration<double, std::micro>(t2 - t1).count());
    }
  }
  const auto median = [](std::vector<double> v) {
    std::nth_element(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(v.size() / 2), v.end());
    return v[v.size() / 2];
  };
  const double spawner_median = median(spawner_us), step_median = median(step_us);
  state.counters["spawner_median_us"] = spawner_median;
  state.counters["spawner_worst_us"] = *std::max_element(spawner_us.begin(), spawner_us.end());
  state.counters["step_median_us"] = step_median;
  state.counters["step_worst_us"] = *std::max_element(step_us.begin(), step_us.end());
  state.counters["spawner_share"] = spawner_median / step_median;
}
BENCHMARK(BM_SpawnerShareOfAStep)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

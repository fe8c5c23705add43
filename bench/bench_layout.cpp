// The layout and styling pass on its busiest screens: a live run with the
// Holvar Gate open (every HUD line, the bank button, the hint and, through
// the identity refresh, the menu lines it keeps current) and the Holvar Board
// over the results (the board's own category layout runs last). The pass runs
// on every status-line update, several times in a busy step; its goal is well
// under a millisecond.
#include <benchmark/benchmark.h>

#include <filesystem>

#include "app/game_start.h"
#include "game/run_scene.h"
#include "platform/backend/headless/headless_app.h"
#include "platform/files.h"

namespace {

// A fresh, empty data folder beside the build: the board screen's run saves.
void fresh_data_folder() {
  const std::filesystem::path folder = std::filesystem::current_path() / "bench_layout_data";
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  plat::set_data_dir_override(folder.string());
}

void BM_LayoutPassLiveRunGateOpen(benchmark::State& state) {
  fresh_data_folder();
  plat::HeadlessApp app;
  game::RunScene* scene = game::start_run_scene(app.tree());
  scene->start_run();
  app.step(30);
  scene->_activate_extraction_gate(1);
  app.step(2, true);
  for (auto _ : state) scene->_apply_ui_visual_hierarchy();
}
BENCHMARK(BM_LayoutPassLiveRunGateOpen)->Unit(benchmark::kMicrosecond);

void BM_LayoutPassHolvarBoard(benchmark::State& state) {
  fresh_data_folder();
  plat::HeadlessApp app;
  game::RunScene* scene = game::start_run_scene(app.tree());
  scene->start_run();
  scene->_activate_extraction_gate(1);
  scene->extract_run();
  scene->_open_holvar_board();
  app.step(2, true);
  for (auto _ : state) scene->_apply_ui_visual_hierarchy();
}
BENCHMARK(BM_LayoutPassHolvarBoard)->Unit(benchmark::kMicrosecond);

}  // namespace

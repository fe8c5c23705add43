// The whole layout and styling pass (with the interface theme and the Holvar
// Board's layout over it), as every status-line update runs it, and the theme
// alone, on the busiest screen: a seasoned player's
// results with the whole board open above them. Goal: well under 1 ms.
#include <benchmark/benchmark.h>

#include <filesystem>

#include "app/game_start.h"
#include "bench/seasoned_player.h"
#include "game/interface/velith_interface.h"
#include "game/run_scene.h"
#include "platform/backend/headless/headless_app.h"
#include "platform/files.h"

namespace {

void BM_ThemePassOnTheBusiestScreen(benchmark::State& state) {
  const bench::SeasonedSave seasoned = bench::write_seasoned_save("velith-bench-theme");
  if (!seasoned.saved) state.SkipWithError("the first save failed");
  {
    plat::HeadlessApp app;
    game::RunScene* scene = game::start_run_scene(app.tree());
    scene->start_run();
    scene->distance = 42000;
    scene->_end_run("Failed");
    scene->_open_holvar_board();
    app.step(2, true);
    if (state.range(0) == 0)
      for (auto _ : state) scene->_apply_ui_visual_hierarchy();
    else
      for (auto _ : state) game::velith_interface::apply(*scene);
    // The frame after a pass draws what the pass changed (nothing, when it
    // ran before on the same screen).
    app.step(1, true);
  }
  plat::set_data_dir_override("");
  std::filesystem::remove_all(seasoned.folder);
}
// 0: the whole styling pass, as every refresh runs it; 1: the theme alone.
BENCHMARK(BM_ThemePassOnTheBusiestScreen)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace

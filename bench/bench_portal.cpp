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

#include "bench/portal_scene.h"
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

void BM_PortalViewPass(benchmark::State& state) {
  bench::BusyPortal busy;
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
  bench::BusyPortal busy;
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
  const game::CorridorCraft craft = bench::boss_arena_craft(state.range(1) != 0);
  const int bend = static_cast<int>(state.range(0));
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

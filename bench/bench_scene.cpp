// The frame's CPU side: walking the tree and building the draw list.
#include <benchmark/benchmark.h>

#include <cmath>

#include "platform/canvas.h"
#include "platform/scene_tree.h"

namespace {

using namespace plat;

// 10,000 small polygons in 100 groups of 100 under a camera, their meshes
// recorded once (as in play: items redraw only on request).
void BM_BuildDrawList10000Nodes(benchmark::State& state) {
  SceneTree tree;
  auto* cam = tree.root()->make_child<Camera2D>("Camera");
  cam->set_position({640, 360});
  for (int g = 0; g < 100; ++g) {
    auto* group = tree.root()->make_child<Node2D>("Group" + std::to_string(g));
    group->set_position({static_cast<float>(g * 13 % 1280), static_cast<float>(g * 7 % 720)});
    for (int i = 0; i < 100; ++i) {
      auto* p = group->make_child<Polygon2D>("P" + std::to_string(i));
      p->set_position({static_cast<float>(i), static_cast<float>(i % 10)});
      p->set_rotation(static_cast<float>(i) * 0.1f);
      p->set_polygon({{-6, -4}, {6, -4}, {8, 0}, {6, 4}, {-6, 4}});
      p->set_color({0.2f, 0.6f, 1.0f, 1.0f});
      p->set_z_index(i % 3);
    }
  }
  DrawList list;
  tree.build_draw_list(list);  // first frame records every mesh
  for (auto _ : state) {
    tree.build_draw_list(list);
    benchmark::DoNotOptimize(list.vertices.data());
  }
  state.counters["batches"] = static_cast<double>(list.batches.size());
  state.counters["vertices"] = static_cast<double>(list.vertices.size());
}
BENCHMARK(BM_BuildDrawList10000Nodes)->Unit(benchmark::kMillisecond);

}  // namespace

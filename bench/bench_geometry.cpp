// A frame of 5,000 polygons and 200 labels on the CPU side.
//
// Canvas items cache their meshes and re-record only when they change, so a
// normal frame is the "cached" case: every mesh appended to one DrawList.
// The "rebuild" case re-triangulates every polygon and re-lays every label
// first, the worst frame (everything changed at once).
#include <benchmark/benchmark.h>

#include <cmath>
#include <numbers>
#include <pcg_random.hpp>
#include <string>
#include <vector>

#include "platform/draw.h"
#include "platform/geometry.h"
#include "platform/text.h"

namespace {

constexpr int kPolygons = 5000;
constexpr int kLabels = 200;
constexpr float kViewWidth = 1280.0f;  // px
constexpr float kViewHeight = 720.0f;  // px

struct Scene {
  std::vector<std::vector<plat::Vec2>> polygons;  // local coordinates
  std::vector<plat::Color> polygon_colors;
  std::vector<plat::Transform2D> polygon_xf;
  std::vector<std::string> labels;
  std::vector<plat::Transform2D> label_xf;
  std::vector<plat::Mesh> polygon_meshes;
  std::vector<plat::Mesh> label_meshes;
  plat::DrawList list;
};

float unit(pcg32& rng) { return static_cast<float>(rng()) / 4294967296.0f; }

// Star-like outlines with 6 to 12 points at random radii: simple, mostly concave.
Scene make_scene() {
  plat::set_text_mode(plat::TextMode::Baked);  // stays Fixed without the font file
  Scene s;
  pcg32 rng(7u);
  for (int i = 0; i < kPolygons; ++i) {
    const int n = 6 + static_cast<int>(rng(7));
    std::vector<plat::Vec2> pts;
    for (int k = 0; k < n; ++k) {
      const float a = 2.0f * std::numbers::pi_v<float> * (static_cast<float>(k) + 0.3f * unit(rng)) /
                      static_cast<float>(n);
      const float r = 6.0f + 14.0f * unit(rng);
      pts.push_back({std::cos(a) * r, std::sin(a) * r});
    }
    s.polygons.push_back(std::move(pts));
    s.polygon_colors.push_back({unit(rng), unit(rng), unit(rng), 1.0f});
    s.polygon_xf.push_back(plat::Transform2D::make({unit(rng) * kViewWidth, unit(rng) * kViewHeight},
                                                   unit(rng) * 6.0f, {1.0f, 1.0f}));
  }
  for (int i = 0; i < kLabels; ++i) {
    s.labels.push_back("Score " + std::to_string(1000 + i * 37) + " \xC3\x97" + std::to_string(i % 9 + 1) +
                       " \xE2\x80\xA2 Gate " + std::to_string(i));
    s.label_xf.push_back(plat::Transform2D::translation({unit(rng) * kViewWidth, unit(rng) * kViewHeight}));
  }
  s.polygon_meshes.resize(kPolygons);
  s.label_meshes.resize(kLabels);
  return s;
}

void record(Scene& s) {
  const plat::Font& font = plat::Font::get(16);
  for (int i = 0; i < kPolygons; ++i) {
    plat::Mesh& m = s.polygon_meshes[static_cast<std::size_t>(i)];
    m.clear();
    plat::add_polygon(m, s.polygons[static_cast<std::size_t>(i)], s.polygon_colors[static_cast<std::size_t>(i)]);
  }
  for (int i = 0; i < kLabels; ++i) {
    plat::Mesh& m = s.label_meshes[static_cast<std::size_t>(i)];
    m.clear();
    font.draw(m, {0, 0}, s.labels[static_cast<std::size_t>(i)], plat::Color{1, 1, 1, 1});
  }
}

void append_all(Scene& s) {
  s.list.clear();
  for (int i = 0; i < kPolygons; ++i) {
    s.list.append(s.polygon_meshes[static_cast<std::size_t>(i)], s.polygon_xf[static_cast<std::size_t>(i)],
                  plat::Color{});
  }
  for (int i = 0; i < kLabels; ++i) {
    s.list.append(s.label_meshes[static_cast<std::size_t>(i)], s.label_xf[static_cast<std::size_t>(i)],
                  plat::Color{});
  }
}

void BM_Frame5000Polygons200Labels_CachedMeshesAppend(benchmark::State& state) {
  Scene s = make_scene();
  record(s);
  append_all(s);  // steady state: the list keeps its capacity from frame to frame
  for (auto _ : state) {
    append_all(s);
    benchmark::DoNotOptimize(s.list.vertices.data());
  }
  state.counters["vertices"] = static_cast<double>(s.list.vertices.size());
  state.counters["batches"] = static_cast<double>(s.list.batches.size());
}
BENCHMARK(BM_Frame5000Polygons200Labels_CachedMeshesAppend)->Unit(benchmark::kMillisecond);

void BM_Frame5000Polygons200Labels_RebuildAndAppend(benchmark::State& state) {
  Scene s = make_scene();
  record(s);
  append_all(s);
  for (auto _ : state) {
    record(s);
    append_all(s);
    benchmark::DoNotOptimize(s.list.vertices.data());
  }
  state.counters["vertices"] = static_cast<double>(s.list.vertices.size());
}
BENCHMARK(BM_Frame5000Polygons200Labels_RebuildAndAppend)->Unit(benchmark::kMillisecond);

// Self-crossing outlines take the slab path: the cost of the general case.
void BM_TriangulateBowTieStar(benchmark::State& state) {
  std::vector<plat::Vec2> pts;
  for (int i = 0; i < 7; ++i) {
    const float a = 2.0f * std::numbers::pi_v<float> * static_cast<float>(i * 3 % 7) / 7.0f;
    pts.push_back({std::cos(a) * 20.0f, std::sin(a) * 20.0f});
  }
  for (auto _ : state) benchmark::DoNotOptimize(plat::triangulate_polygon(pts).indices.size());
}
BENCHMARK(BM_TriangulateBowTieStar)->Unit(benchmark::kMicrosecond);

}  // namespace

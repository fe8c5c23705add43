// One physics step with a course full of pickups and one ship flying through it.
// Goal: well under 2 ms per step on one core.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <string>

#include "platform/physics.h"
#include "platform/scene_tree.h"

using namespace plat;

namespace {

constexpr int kAreaCount = 500;
constexpr float kCourseLength = 40000.0f;  // px
constexpr float kCourseHeight = 600.0f;    // px
constexpr float kShipSpeed = 900.0f;       // px per second

struct Course {
  SceneTree tree;
  CharacterBody2D* ship = nullptr;
  int entered = 0;

  Course() {
    auto* pickups = tree.root()->make_child<Node2D>("Pickups");
    for (int i = 0; i < kAreaCount; ++i) {
      auto* a = pickups->make_child<Area2D>("Pickup" + std::to_string(i));
      // Spread along the course; a fixed zig-zag keeps runs identical.
      a->set_position({kCourseLength * static_cast<float>(i) / kAreaCount,
                       static_cast<float>((i * 37) % 600) * (kCourseHeight / 600.0f)});
      a->make_child<CollisionShape2D>("Shape", CircleShape{18.0f + static_cast<float>(i % 5) * 4.0f});
      a->body_entered.connect_untargeted([this](Node*) { ++entered; });
    }
    ship = tree.root()->make_child<CharacterBody2D>("Ship");
    ship->make_child<CollisionShape2D>("Shape", RectangleShape{{40, 24}});
    ship->set_position({0, kCourseHeight * 0.5f});
  }

  void fly() {
    Vec2 p = ship->position();
    p.x += kShipSpeed * static_cast<float>(kPhysicsDelta);
    if (p.x > kCourseLength) p.x = 0.0f;
    p.y = kCourseHeight * 0.5f + 250.0f * std::sin(p.x * 0.002f);
    ship->set_position(p);
  }
};

void BM_PhysicsStep500Areas(benchmark::State& state) {
  Course course;
  for (auto _ : state) {
    course.fly();
    course.tree.physics_step();
  }
  benchmark::DoNotOptimize(course.entered);
}
BENCHMARK(BM_PhysicsStep500Areas)->Unit(benchmark::kMicrosecond);

// The same with a pickup collected and a new one spawned every step, so the
// world rebuilds its tree order each time.
void BM_PhysicsStep500AreasWithChurn(benchmark::State& state) {
  Course course;
  Node* pickups = course.tree.root()->find_child("Pickups");
  int spawned = 0;
  for (auto _ : state) {
    course.fly();
    Node::destroy(pickups->child(0));
    auto* a = pickups->make_child<Area2D>("Spawned" + std::to_string(spawned));
    a->set_position({kCourseLength * static_cast<float>(spawned++ % kAreaCount) / kAreaCount, 300.0f});
    a->make_child<CollisionShape2D>("Shape", CircleShape{20.0f});
    course.tree.physics_step();
  }
  benchmark::DoNotOptimize(course.entered);
}
BENCHMARK(BM_PhysicsStep500AreasWithChurn)->Unit(benchmark::kMicrosecond);

}  // namespace

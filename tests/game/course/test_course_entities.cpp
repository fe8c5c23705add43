// The course entities' contract: pickups report once, hazards every contact,
// shootable entities answer every damage call.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/course/course_entities.h"
#include "game/craft/projectile.h"
#include "game/course/shard.h"
#include "platform/backend/headless/headless_app.h"

using namespace plat;
using namespace game;

namespace {

// Drives the course's pickups, hazards and targets in a headless app and checks what they report.
// The fixture puts a 32 by 32 craft in the "player" group at the origin, and place() adds an
// entity under the same root. A test connects lambdas to the entity's signals, then either steps
// the app so that overlaps and motion happen, or calls take_projectile_damage directly. Signals
// must be connected before the step or call that emits them, since the lambdas record only what
// comes later.
struct World : ::testing::Test {
  void SetUp() override {
    craft = app.tree().root()->make_child<CharacterBody2D>("Craft");
    craft->add_to_group("player");
    craft->add(std::make_unique<CollisionShape2D>("Shape", RectangleShape{{32, 32}}));
    craft->set_position({0, 0});
  }
  // Placed before it enters the world, as the course lays its entities.
  template <class T>
  T* place(Vec2 at, Shape2D shape) {
    // Shape and position are set while the entity is still held by the unique_ptr, so it is
    // complete when it enters the tree. Ownership then moves to the root, and the returned pointer
    // is a borrowed one.
    auto e = std::make_unique<T>();
    e->add(std::make_unique<CollisionShape2D>("Shape", shape));
    e->set_position(at);
    return app.tree().root()->add(std::move(e));
  }
  HeadlessApp app;
  CharacterBody2D* craft = nullptr;
};

}  // namespace

// The craft already overlaps the pickup at the origin, so the first steps collect it. Going away
// and coming back makes a second contact, which must add nothing: the list holds a single 2, the
// amount set on the pickup.
TEST_F(World, PickupsReportOnceAndGoSilent) {
  auto* ammo = place<AmmoPickup>({0, 0}, CircleShape{20});
  ammo->amount = 2;
  std::vector<std::int64_t> got;
  ammo->ammo_collected.connect_untargeted([&](std::int64_t n) { got.push_back(n); });
  app.step(3);
  // At 300 units the 32-wide craft is well clear of the radius 20 circle, so the later return is a
  // fresh contact and not a continued one.
  craft->set_position({300, 0});
  app.step(2);
  craft->set_position({0, 0});
  app.step(2);
  EXPECT_EQ(got, (std::vector<std::int64_t>{2}));
  EXPECT_FALSE(ammo->is_visible());
  EXPECT_FALSE(ammo->is_monitorable()) << "switched off at the end of the step";
}

// Unlike a pickup, the hazard stays armed. Five steps of unbroken overlap count once, and one step
// outside is enough for the next entry to count again, giving 2.
TEST_F(World, StaticHazardHitsOnEveryNewContact) {
  auto* hazard = place<Hazard>({0, 0}, RectangleShape{{40, 40}});
  int hits = 0;
  hazard->player_hit.connect_untargeted([&] { ++hits; });
  app.step(5);
  EXPECT_EQ(hits, 1) << "staying inside does not repeat";
  craft->set_position({300, 0});
  app.step();
  craft->set_position({0, 0});
  app.step();
  EXPECT_EQ(hits, 2);
}

TEST_F(World, MovingHazardRefusesShotsUntilMadeDamageable) {
  // Moves the craft far from the mover, so that body contact plays no part in the results.
  craft->set_position({900, 900});
  auto* mover = place<MovingHazard>({200, 0}, RectangleShape{{30, 30}});
  std::vector<std::string> destroyed_by;
  mover->hazard_destroyed.connect_untargeted([&](std::string kind) { destroyed_by.push_back(kind); });
  EXPECT_FALSE(mover->take_projectile_damage(1, "direct").accepted);
  // Turns damage on with a durability of 2. The zero-damage shot and the unknown "laser" kind are
  // refused without cost, which is why the first accepted splash still leaves 2 - 1 = 1.
  mover->configure_projectile_damage(true, 2);
  EXPECT_FALSE(mover->take_projectile_damage(0, "direct").accepted);
  EXPECT_FALSE(mover->take_projectile_damage(1, "laser").accepted);
  const ProjectileDamageResult first = mover->take_projectile_damage(1, "splash");
  EXPECT_TRUE(first.accepted);
  EXPECT_EQ(first.remaining_durability, 1);
  const ProjectileDamageResult second = mover->take_projectile_damage(1, "direct");
  EXPECT_TRUE(second.destroyed);
  // The signal fires once, carrying the kind of the shot that finished the mover and not of the
  // earlier splash.
  EXPECT_EQ(destroyed_by, (std::vector<std::string>{"direct"}));
  EXPECT_FALSE(mover->take_projectile_damage(1, "direct").accepted) << "a destroyed entity refuses everything";
}

TEST_F(World, MovingHazardOscillatesOnTheWorldsClockAndClampsItsSpeed) {
  craft->set_position({900, 900});
  auto* mover = place<MovingHazard>({200, 100}, RectangleShape{{30, 30}});
  // The multiplier is clamped to the range 0.12 to 1.0: 0.05 is raised to 0.12 and 1.4 is cut to
  // 1.0. The second call also leaves full speed in place for the motion check, whose formula has
  // no scale factor.
  mover->set_world_speed_multiplier(0.05);
  EXPECT_DOUBLE_EQ(mover->world_speed_multiplier, 0.12);
  mover->set_world_speed_multiplier(1.4);
  EXPECT_DOUBLE_EQ(mover->world_speed_multiplier, 1.0);
  app.step(15);
  // Fifteen steps at 60 a second are 0.25 s, so the phase is 0.5 and y is about 100 + 0.479 * 64 =
  // 130.7. The swing is around the placed position, and x stays put.
  EXPECT_NEAR(mover->position().y, 100.0 + std::sin(15.0 / 60.0 * 2.0) * 64.0, 1e-3);
  EXPECT_FLOAT_EQ(mover->position().x, 200.0f);
  EXPECT_TRUE(mover->is_in_group("world_speed_scaled"));
}

TEST_F(World, CrackedTargetBreaksAfterItsDurabilityInOrder) {
  craft->set_position({900, 900});
  auto* target = place<DestroyableTarget>({200, 0}, RectangleShape{{30, 30}});
  target->max_durability = 0;
  EXPECT_EQ(target->durability, 1) << "entered with durability at least 1";
  target->max_durability = 2;
  target->durability = 2;
  // One log shared by the three signals shows their order relative to each other, which separate
  // counters could not. The first direct hit adds "hit"; the fatal one adds "hit", "destroyed" and
  // "splash".
  std::vector<std::string> log;
  target->target_hit.connect_untargeted([&] { log.push_back("hit"); });
  target->target_destroyed.connect_untargeted([&] { log.push_back("destroyed"); });
  target->route_splash_requested.connect_untargeted([&](Vec2, double, std::int64_t) { log.push_back("splash"); });
  EXPECT_FALSE(target->take_projectile_damage(1, "splash").accepted) << "a splash never harms a target";
  const ProjectileDamageResult first = target->take_projectile_damage(1, "direct");
  EXPECT_TRUE(first.accepted);
  EXPECT_FALSE(first.destroyed);
  EXPECT_EQ(first.remaining_durability, 1);
  EXPECT_TRUE(target->take_projectile_damage(1, "direct").destroyed);
  EXPECT_EQ(log, (std::vector<std::string>{"hit", "hit", "destroyed", "splash"}));
}

TEST_F(World, AShotPassesAMoverItCannotHurtAndBreaksTheTargetBehind) {
  craft->set_position({-900, 900});
  auto* mover = place<MovingHazard>({150, 0}, RectangleShape{{30, 30}});
  // Without oscillation the mover stays at y 0, squarely in the shot's path to the target.
  mover->amplitude = 0.0;
  auto* target = place<DestroyableTarget>({400, 0}, RectangleShape{{30, 30}});
  // The references test false once their node is freed, so the checks after the steps do not touch
  // a dangling pointer.
  NodeRef<DestroyableTarget> target_ref(target);
  auto shot = std::make_unique<Projectile>();
  shot->speed = 1200.0;
  // At 20 units a step the shot's front edge meets the target after about 19 steps, at 370 units
  // of travel. Both the 40 steps and this limit exceed that, so the shot ends on the target and
  // not by running out of range.
  shot->max_travel = 2000.0;
  shot->add(std::make_unique<CollisionShape2D>("Shape", RectangleShape{{30, 14}}));
  // Taken before the move below, after which the unique_ptr is empty and get() would return null.
  NodeRef<Projectile> shot_ref(shot.get());
  app.tree().root()->add_child(std::move(shot));
  app.step(40);
  EXPECT_FALSE(target_ref) << "broken and freed";
  EXPECT_FALSE(shot_ref) << "spent on the target";
  EXPECT_FALSE(mover->destroyed);
}

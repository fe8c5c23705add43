// The craft's motion model: the very arithmetic the route certifier replays.
#include <gtest/gtest.h>

#include "game/craft/player_controller.h"

using game::PlayerController;
using State = PlayerController::MotionState;

namespace {

constexpr double kStep = 1.0 / 60.0;

// Fixes the acceleration at 2400 and the deceleration at 5200, so each test varies only the state,
// the axis and, where needed, the limit or band.
State step(State s, double axis, double limit = 325.0, double min_y = 245.0, double max_y = 475.0) {
  return PlayerController::keyboard_step(s, kStep, axis, limit, 2400.0, 5200.0, min_y, max_y);
}

}  // namespace

TEST(KeyboardStep, AcceleratesFromRestToTheLimitInNineSteps) {
  State s{360.0f, 0.0f};
  s = step(s, -1.0);
  EXPECT_FLOAT_EQ(s.vertical_velocity, -40.0f);
  // The position moves with the velocity already updated in this step, not with the one before it.
  EXPECT_FLOAT_EQ(s.y, static_cast<float>(360.0 - 40.0 / 60.0));
  // Each step adds 2400 / 60 = 40; the ninth would reach 360 and is cut to the limit of 325.
  const float expected[] = {-80, -120, -160, -200, -240, -280, -320, -325};
  for (float v : expected) {
    s = step(s, -1.0);
    EXPECT_FLOAT_EQ(s.vertical_velocity, v);
  }
}

TEST(KeyboardStep, BrakesOnReleaseWithTheDeceleration) {
  State s{360.0f, -325.0f};
  // Each step takes off 5200 / 60 = 86.67. After three, 65 is left, less than a full step, so the
  // fourth stops at zero and does not overshoot.
  const double expected[] = {-325.0 + 5200.0 / 60.0, -325.0 + 2 * 5200.0 / 60.0, -325.0 + 3 * 5200.0 / 60.0, 0.0};
  double travelled = 0.0;
  for (double v : expected) {
    const State next = step(s, 0.0);
    EXPECT_NEAR(next.vertical_velocity, v, 1e-4);
    travelled += next.y - s.y;
    s = next;
  }
  EXPECT_NEAR(travelled, -7.58, 0.01) << "comes to rest about 7.6 units further up";
}

TEST(KeyboardStep, ReversingDeceleratesUntilTheSignChanges) {
  struct Row {
    float v;
    double axis;
    float expected_v;
  };
  // A step is not split at zero: -40 + 86.67 gives 46.67. Above the limit the speed is not cut at
  // once either: 400 falls by 40 to 360.
  const Row rows[] = {
      {-100.0f, 1.0, static_cast<float>(-100.0 + 5200.0 / 60.0)},  // still the old sign: decelerate
      {-40.0f, 1.0, static_cast<float>(-40.0 + 5200.0 / 60.0)},    // crosses zero within the step, all at 5200
      {10.0f, 1.0, static_cast<float>(10.0 + 2400.0 / 60.0)},      // same sign: accelerate
      {400.0f, 1.0, static_cast<float>(400.0 - 2400.0 / 60.0)},    // above the limit: down at the acceleration
      {0.0f, 0.0, 0.0f},                                           // at rest stays at rest
  };
  for (const Row& r : rows) EXPECT_FLOAT_EQ(step({360.0f, r.v}, r.axis).vertical_velocity, r.expected_v) << r.v;
}

TEST(KeyboardStep, ClampsAtTheBandEdgesAndZeroesVelocity) {
  // 325 / 60 is 5.42, so the move from 246 would end at 240.58, outside the band.
  const State past_top = step({246.0f, -325.0f}, -1.0);
  EXPECT_FLOAT_EQ(past_top.y, 245.0f);
  EXPECT_FLOAT_EQ(past_top.vertical_velocity, 0.0f);
  const State past_bottom = step({474.0f, 325.0f}, 1.0);
  EXPECT_FLOAT_EQ(past_bottom.y, 475.0f);
  EXPECT_FLOAT_EQ(past_bottom.vertical_velocity, 0.0f);
  // Landing exactly on the edge keeps the velocity.
  const State exact = PlayerController::keyboard_step({475.0f - 5.0f, 300.0f}, 1.0 / 60.0, 1.0, 300.0, 2400.0,
                                                      5200.0, 245.0, 475.0);
  EXPECT_FLOAT_EQ(exact.y, 475.0f);
  EXPECT_FLOAT_EQ(exact.vertical_velocity, 300.0f);
}

TEST(PlayerControllerTuning, SwiftAndSteadySteps) {
  struct Row {
    std::int64_t swift, steady;
    double speed, deceleration;
  };
  // Each steady step adds 1040 to the deceleration but costs speed: the last row has more swift
  // than the middle one and is still slower.
  const Row rows[] = {{0, 0, 325.0, 5200.0}, {2, 1, 349.44, 6240.0}, {3, 4, 325.975, 9360.0}};
  for (const Row& r : rows) {
    // A fresh craft for each row, so that no tuning carries over.
    PlayerController craft;
    craft.apply_swift_step(r.swift, r.steady);
    EXPECT_NEAR(craft.vertical_speed, r.speed, 1e-9);
    EXPECT_NEAR(craft.vertical_deceleration, r.deceleration, 1e-9);
    EXPECT_EQ(craft.vertical_acceleration, 2400.0);
  }
}

TEST(PlayerControllerRunStep, TouchModelMovesWithoutInertia) {
  PlayerController craft;
  craft.min_y = 245.0;
  craft.max_y = 475.0;
  craft.reset_to({120.0f, 360.0f});
  // An old velocity left from the keyboard model, which the touch step must clear and not add to
  // its move.
  craft.velocity.y = -200.0f;
  craft.run_step(kStep, 0.0, true, 300.0);
  EXPECT_FLOAT_EQ(craft.velocity.y, 0.0f);
  // The craft goes towards the target at its full 325 units/s, while x advances at 220 units/s.
  EXPECT_NEAR(craft.position().y, 360.0 - 325.0 / 60.0, 1e-3);
  EXPECT_NEAR(craft.position().x, 120.0 + 220.0 / 60.0, 1e-3);
  // 60 steps could cover 325 units, far more than the 115 to the edge, so only the clamp stops it
  // at 245.
  for (int i = 0; i < 60; ++i) craft.run_step(kStep, 0.0, true, 100.0);  // a target above the band
  EXPECT_FLOAT_EQ(craft.position().y, 245.0f);
}

// The timing and phase rotors and the lock-on sweeper: angles and orbits,
// clamps, the sweeper's state machine on the world-scaled clock, and contact.
#include <gtest/gtest.h>

#include <cmath>

#include "game/course/lock_on_sweeper.h"
#include "game/course/route_certifier.h"
#include "game/course/timing_rotor.h"
#include "game/craft/player_controller.h"
#include "platform/backend/headless/headless_app.h"

using namespace plat;
using namespace game;

namespace {

constexpr double kPi = 3.14159265358979323846;

// A headless world with one craft in it. The tree owns the craft and the fixture keeps a plain
// pointer, which stays usable as long as no test frees the node.
struct Arena : ::testing::Test {
  void SetUp() override {
    craft = app.tree().root()->make_child<PlayerController>("Player");
    craft->add_to_group("player");
    // The body reaches 16 units to each side of the craft's position, which the contact tests
    // below rely on.
    craft->add(std::make_unique<CollisionShape2D>("Shape", RectangleShape{{32, 32}}));
    craft->set_position({0, 360});
  }
  HeadlessApp app;
  PlayerController* craft = nullptr;
};

}  // namespace

TEST(TimingRotor, AnglesOrbitsAndRates) {
  CindralTimingRotor timing;
  timing.configure_timing_rotor(1, 0.0, 0.0);
  EXPECT_DOUBLE_EQ(timing.angle_at(0.0), 0.0);
  // With rate 1 and phase 0 the sine peaks at t = pi/2, so this reads the swing's full amplitude.
  EXPECT_NEAR(timing.angle_at(kPi / 2.0), 0.907571, 1e-6);
  EXPECT_NEAR(102.0 * std::sin(timing.angle_at(kPi / 2.0)) + 13.0, 93.38, 0.01) << "the outer circle's reach below the hub";
  EXPECT_EQ(timing.segment_count, 3);
  const double timing_orbits[] = {42, 72, 102};
  for (int j = 0; j < 3; ++j) EXPECT_DOUBLE_EQ(timing._segment_radius_for(j), timing_orbits[j]);
  timing.configure_timing_rotor(-1, 0.0, 0.0);
  EXPECT_NEAR(timing.angle_at(kPi / 2.0), -0.907571, 1e-6) << "direction -1 swings up first";
  timing.configure_timing_rotor(1, 0.0, 1.35);
  // The rate grows by 0.72 per unit of difficulty: 1 + 0.72 x 1.35 = 1.972.
  EXPECT_NEAR(timing.angular_speed, 1.972, 1e-9);
  timing.configure_timing_rotor(1, 0.0, -3.0);
  EXPECT_DOUBLE_EQ(timing.angular_speed, 1.0) << "a negative difficulty counts as 0";

  CindralTimingRotor phase;
  phase.configure_phase_rotor(1, kPi / 2.0, 1.35);
  // The phase rotor gains less from difficulty than the timing rotor: 1 + 0.52 x 1.35 = 1.702.
  EXPECT_NEAR(phase.angular_speed, 1.702, 1e-9);
  EXPECT_EQ(phase.segment_count, 4);
  // Two arms of two circles each, so the orbits repeat after the second circle and the middle
  // orbit of 72 is left out.
  const double phase_orbits[] = {42, 102, 42, 102};
  for (int j = 0; j < 4; ++j) EXPECT_DOUBLE_EQ(phase._segment_radius_for(j), phase_orbits[j]);
  EXPECT_NEAR(phase.angle_at(0.0, 0), 0.802851, 1e-6) << "phase pi/2: arm 0 at its lower end";
  EXPECT_NEAR(phase.angle_at(0.0, 1), kPi + 0.802851, 1e-6) << "arm 1 exactly opposite";
  EXPECT_NEAR(102.0 * std::sin(phase.angle_at(0.0, 0)), 73.37, 0.01);

  phase.set_world_speed_multiplier(2.0);
  // The multiplier is kept within 0.12 to 1: the world can slow a rotor but neither speed it up
  // nor stop it.
  EXPECT_DOUBLE_EQ(phase.world_speed_multiplier, 1.0);
  phase.set_world_speed_multiplier(0.0);
  EXPECT_DOUBLE_EQ(phase.world_speed_multiplier, 0.12);
}

TEST_F(Arena, RotorSwingsOnTheScaledClockAndHitsWithHubAndCircles) {
  auto rotor = std::make_unique<CindralTimingRotor>("ProceduralTimingRotor");
  rotor->set_position({400, 360});
  // Configured before it enters the tree, because the visuals are built on entry; the end of this
  // test shows the other order.
  rotor->configure_timing_rotor(1, 0.0, 0.0);
  auto* r = app.tree().root()->add(std::move(rotor));
  ASSERT_NE(r->find_child("TimingRotorHub"), nullptr);
  ASSERT_NE(r->find_child("TimingRotorSegment3"), nullptr);
  ASSERT_NE(r->find_child("TimingRotorMotionArc"), nullptr);
  EXPECT_TRUE(r->is_in_group("world_speed_scaled"));
  r->set_world_speed_multiplier(0.12);
  // 60 frames of 1/60 s at 0.12 speed advance the rotor's own clock by 0.12 s.
  app.step(60);
  EXPECT_NEAR(r->elapsed, 0.12, 1e-9) << "a slowed world slows the swing";
  // The outer circle follows the arm's angle at the rotor's clock.
  auto* outer = static_cast<Node2D*>(r->find_child("TimingRotorSegment3"));
  const double a = r->angle_at(r->elapsed);
  // The circle's position is relative to the hub, so the rotor's place at (400, 360) does not
  // enter the sum.
  EXPECT_NEAR(outer->position().x, std::cos(a) * 102.0, 1e-3);
  EXPECT_NEAR(outer->position().y, std::sin(a) * 102.0, 1e-3);

  int hits = 0;
  r->player_hit.connect_untargeted([&] { ++hits; });
  // Until now the craft stood 400 units away, well outside the outer circle's reach of 102 + 13.
  craft->set_position({400, 360});  // on the hub
  app.step(2);
  EXPECT_GE(hits, 1);

  auto* p = app.tree().root()->add(std::make_unique<CindralTimingRotor>("P"));
  p->configure_phase_rotor(1, 0.0, 0.0);
  EXPECT_NE(p->find_child("TimingRotorHub"), nullptr) << "configured in the world, it keeps the visuals it was built with";
  EXPECT_EQ(p->find_child("PhaseRotorHub"), nullptr);
}

TEST(LockOnSweeper, ConfigureRaisesAndClamps) {
  CindralLockOnSweeper s;
  // The bounds are passed in the wrong order and come out sorted. The durations, beam length and
  // activation distance are below their minimums and get raised, while the half height of 40 is
  // above its maximum and is cut to 30.
  s.configure(nullptr, 575, 145, 0.2, 0.1, 0.1, 500, 40, 300);
  EXPECT_DOUBLE_EQ(s.arena_min_y, 145);
  EXPECT_DOUBLE_EQ(s.arena_max_y, 575);
  EXPECT_DOUBLE_EQ(s.charge_duration, 0.35);
  EXPECT_DOUBLE_EQ(s.lock_hold_duration, 0.18);
  EXPECT_DOUBLE_EQ(s.sweep_duration, 0.35);
  EXPECT_DOUBLE_EQ(s.beam_length, 1120);
  EXPECT_DOUBLE_EQ(s.beam_half_height, 30);
  EXPECT_DOUBLE_EQ(s.activation_distance, 1040);
  EXPECT_DOUBLE_EQ(s.position().y, 360) << "an unplaced eye waits at the arena's middle";
}

TEST(LockOnSweeper, StateMachineOutsideTheWorld) {
  // With no tree and no craft, debug_advance supplies both the time step and the target's y, so
  // each transition can be hit exactly.
  CindralLockOnSweeper s;
  s.configure(nullptr, 145, 575, 1.1, 0.42, 1.0, 1120, 20, 1200);
  s.set_position({1500, 252});
  s.debug_force_tracking(252);
  EXPECT_EQ(s.state, CindralLockOnSweeper::STATE_TRACKING);
  s.debug_advance(1.0, 400);
  EXPECT_EQ(s.state, CindralLockOnSweeper::STATE_TRACKING);
  EXPECT_DOUBLE_EQ(s.locked_y, 400) << "tracking follows the target";
  // 1.0 + 0.11 passes the 1.1 s charge. The y given in the locking step itself is the one that
  // gets locked.
  s.debug_advance(0.11, 500);
  EXPECT_EQ(s.state, CindralLockOnSweeper::STATE_LOCKED);
  EXPECT_DOUBLE_EQ(s.locked_y, 500);
  // 0.5 s against a hold of 0.42 leaves 0.08 over, which is dropped: the sweep starts from zero.
  s.debug_advance(0.5, 200);
  EXPECT_EQ(s.state, CindralLockOnSweeper::STATE_SWEEPING);
  EXPECT_DOUBLE_EQ(s.locked_y, 500) << "a lock holds its y";
  EXPECT_DOUBLE_EQ(s.state_elapsed, 0.0) << "time beyond a threshold is not carried";
  const SweeperStateSnapshot snap = s.state_snapshot();
  EXPECT_FALSE(snap.tracking);
  EXPECT_TRUE(snap.committed);
  EXPECT_DOUBLE_EQ(snap.beam_progress, 1.0);
  EXPECT_FALSE(snap.screen_anchored) << "no craft";
  // Exactly the sweep's duration is enough, so the threshold is inclusive.
  s.debug_advance(1.0, 200);
  EXPECT_EQ(s.state, CindralLockOnSweeper::STATE_SPENT);
  s.debug_advance(5.0, 200);
  EXPECT_EQ(s.state, CindralLockOnSweeper::STATE_SPENT) << "spent time is the frame's, not the state machine's";
}

TEST_F(Arena, SweeperWakesAnchorsChargesOnTheScaledClockAndFreesItself) {
  auto sweeper = std::make_unique<CindralLockOnSweeper>("ProceduralLockOnSweeper");
  sweeper->set_position({5000, 252});
  sweeper->configure(craft, 145, 575, 1.0, 0.42, 0.68, 1120, 22, 1200);
  auto* s = app.tree().root()->add(std::move(sweeper));
  // The sweeper frees itself at the end of this test, so its survival is asked of this reference
  // and not of the plain pointer.
  NodeRef<CindralLockOnSweeper> ref(s);
  // 1300 units away, 100 more than the activation distance, so it stays asleep where it was
  // placed.
  craft->set_position({3700, 360});
  app.step(3);
  EXPECT_EQ(s->state, CindralLockOnSweeper::STATE_WAITING);
  EXPECT_FLOAT_EQ(s->position().x, 5000);
  // A distance of exactly 1200 wakes it. It then leaves 5000 for 3800 + 1040 = 4840 and takes the
  // craft's y.
  craft->set_position({3800, 360});
  app.step(1);
  EXPECT_EQ(s->state, CindralLockOnSweeper::STATE_TRACKING);
  EXPECT_FLOAT_EQ(s->position().x, 4840);
  EXPECT_FLOAT_EQ(s->position().y, 360);
  EXPECT_DOUBLE_EQ(s->state_elapsed, 0.0) << "waking takes the frame";

  // Half the world speed: a charge of 1 s takes 2 s of frames.
  s->set_world_speed_multiplier(0.5);
  // 118 frames at half speed make 0.983 s of the 1 s charge; four more bring it to 1.017.
  app.step(118);
  EXPECT_EQ(s->state, CindralLockOnSweeper::STATE_TRACKING);
  app.step(4);
  EXPECT_EQ(s->state, CindralLockOnSweeper::STATE_LOCKED);
  craft->set_position({3900, 300});
  app.step(1);
  EXPECT_FLOAT_EQ(s->position().x, 3900 + 1040) << "held a fixed distance ahead of the craft";
  EXPECT_FLOAT_EQ(s->position().y, 360) << "the lock keeps its y";
  s->set_world_speed_multiplier(1.0);
  int frames = 0;
  // The reference is tested first so that the state is never read from a freed node, and the frame
  // cap ends the loop if the sweeper never gets there.
  while (ref && s->state != CindralLockOnSweeper::STATE_SPENT && frames < 600) {
    app.step(1);
    ++frames;
  }
  // 1.1 s is 66 frames. The tolerance covers the frame of hold already spent at half speed and the
  // rounding up to whole frames at each transition.
  EXPECT_NEAR(frames, 60 * (0.42 + 0.68), 2) << "hold and sweep at full speed";
  // 14 frames are 0.233 s, just short of the pause; 16 are 0.267 s, just over it.
  app.step(14);
  EXPECT_TRUE(ref) << "the spent pause lasts a quarter second";
  app.step(2);
  EXPECT_FALSE(ref) << "freed after the pause";
}

TEST_F(Arena, StationaryWarningStartsLockedAndItsBeamHitsACraftLeftOnTheLine) {
  auto sweeper = std::make_unique<CindralLockOnSweeper>("StationaryLaneWarning");
  // The beam runs 1120 to the left of the eye, from 1040 to -80, and so covers the craft at x = 0.
  sweeper->set_position({1040, 360});
  sweeper->configure(craft, 162, 590, 0.35, 0.5, 0.6, 1120, 14, 1200);
  auto* s = app.tree().root()->add(std::move(sweeper));
  s->begin_stationary_warning(700);
  EXPECT_EQ(s->state, CindralLockOnSweeper::STATE_LOCKED);
  EXPECT_FLOAT_EQ(s->position().y, 590) << "clamped to the arena";
  // A second call locks again on the new y, which puts the line on the craft for the rest of the
  // test.
  s->begin_stationary_warning(360);
  EXPECT_TRUE(s->warning_line->is_visible());
  EXPECT_FLOAT_EQ(s->warning_line->width(), 5.0f);
  EXPECT_FALSE(s->sweep_beam->is_visible());
  int hits = 0;
  s->player_hit.connect_untargeted([&] { ++hits; });
  // The 0.5 s hold is 30 frames: 28 stay within it, and the six that follow go past it.
  app.step(28);
  EXPECT_EQ(s->state, CindralLockOnSweeper::STATE_LOCKED);
  EXPECT_EQ(hits, 0);
  app.step(6);
  EXPECT_EQ(s->state, CindralLockOnSweeper::STATE_SWEEPING);
  EXPECT_TRUE(s->sweep_beam->is_visible());
  app.step(3);
  // Exactly one hit, although the beam has been burning for several frames by now.
  EXPECT_EQ(hits, 1) << "a craft still on the locked y when the beam burns is hit, although it did not move";
}

TEST(TimedHazardSpecs, RotorAndSweeperDescribeTheirShapesAndMotion) {
  CindralTimingRotor phase;
  phase.configure_phase_rotor(-1, kPi / 2.0, 1.0);
  const std::vector<CertificationSpec> specs = phase.certification_specs({1500, 360});
  // The hub comes first, then the circles arm by arm, inner before outer. The size is asserted
  // because the indexing below relies on it.
  ASSERT_EQ(specs.size(), 5u);
  EXPECT_EQ(specs[0].kind, HazardShape::circle);
  EXPECT_EQ(specs[0].motion_mode, HazardMotion::still);
  EXPECT_DOUBLE_EQ(specs[0].radius, 22.0);
  const double base[] = {0, 0, kPi, kPi};
  const double orbit[] = {42, 102, 42, 102};
  for (int j = 0; j < 4; ++j) {
    const CertificationSpec& s = specs[static_cast<std::size_t>(j + 1)];
    EXPECT_EQ(s.motion_mode, HazardMotion::rotor_segment);
    EXPECT_EQ(s.origin, (plat::Vec2{1500, 360})) << "a segment's origin is the hub";
    // The second arm's circles carry the half turn in their base angle; phase and speed are the
    // same for both arms.
    EXPECT_DOUBLE_EQ(s.base_angle, base[j]);
    EXPECT_DOUBLE_EQ(s.orbit_radius, orbit[j]);
    EXPECT_DOUBLE_EQ(s.speed, -1.52) << "the rate times the direction";
    EXPECT_DOUBLE_EQ(s.phase, kPi / 2.0);
    EXPECT_DOUBLE_EQ(s.swing_amplitude, 0.802851);
    EXPECT_DOUBLE_EQ(s.radius, 13.0);
  }
  // The certifier places a segment where the rotor itself puts it.
  const double t = 0.8;
  // Index 2 is the outer circle of arm 0, as the hub takes index 0. angle_at counts arms, not
  // circles, hence its 0.
  const plat::Vec2 at = CindralRouteCertifier::hazard_center_at(specs[2], t);
  const double a = phase.angle_at(t, 0);
  EXPECT_NEAR(at.x, 1500 + std::cos(a) * 102, 1e-3);
  EXPECT_NEAR(at.y, 360 + std::sin(a) * 102, 1e-3);

  CindralLockOnSweeper sweeper;
  sweeper.configure(nullptr, 145, 575, 1.1, 0.42, 1.0, 1120, 22, 1200);
  const std::vector<CertificationSpec> beam = sweeper.certification_specs({2000, 360});
  ASSERT_EQ(beam.size(), 2u);
  EXPECT_EQ(beam[0].kind, HazardShape::circle);
  EXPECT_DOUBLE_EQ(beam[0].radius, 26);
  EXPECT_EQ(beam[0].origin, (plat::Vec2{2000, 360}));
  EXPECT_EQ(beam[1].kind, HazardShape::rect);
  // The rect is centred half a beam length left of the eye: 2000 - 1120 / 2 = 1440.
  EXPECT_EQ(beam[1].origin, (plat::Vec2{1440, 360}));
  EXPECT_EQ(beam[1].half_extents, (plat::Vec2{560, 22}));
  EXPECT_EQ(beam[1].motion_mode, HazardMotion::still);
}

// The entity factory's rules: the movers' gates, caps and modes, the named
// layers, the ammo and health-pack rolls, the health pack kept clear of the
// cluster's own hazards, the route splash and the relays.
#include <gtest/gtest.h>

#include "game/course/course_entities.h"
#include "game/course/shard.h"
#include "tests/game/course/spawner_test.h"

using namespace game;
using game::testing::SpawnerTest;

namespace {

// Jitter is off for these tests, so an entity lands exactly on the point a test asks for. Tests
// that need the jitter's own draws switch it back on themselves.
struct Factory : SpawnerTest {
  void SetUp() override {
    SpawnerTest::SetUp();
    spawner->set_layout_jitter_enabled(false);
  }
  // Tests read this count before and after a call. The difference is the number of random values
  // the call used, so an equal count proves that a roll was skipped and not merely lost.
  std::uint64_t draws() const { return spawner->encounter_rng.draw_count(); }
};

}  // namespace

// Each row asks for three movers in one cluster and counts the non-null results, so the tier's cap
// shows as the number built: 1 for beginner and normal, 2 for hard and impossible.
TEST_F(Factory, MoverGatesCapsAndModes) {
  struct Row {
    const char* tier;
    const char* asked;
    std::size_t built;   // of three asked in one cluster
    const char* mode;    // as built
    const char* shape_first_point;
  } rows[] = {
      {"beginner", "vertical", 1, "vertical", "0 -34"},
      {"normal", "diagonal", 1, "vertical", "0 -34"},  // below "hard" a diagonal mover moves vertically
      {"hard", "diagonal", 2, "diagonal", "-30 -22"},
      {"impossible", "horizontal", 2, "horizontal", "-38 -20"},
      {"impossible", "sideways", 2, "vertical", "0 -34"},  // an unknown mode is drawn and moved vertically
  };
  for (const Row& r : rows) {
    // The reset frees the last row's movers only at the end of the frame, so one step must run
    // before the next row builds. The profile is set again after it because a reset also puts
    // profile values back to their defaults.
    spawner->reset_spawner();
    app.step(1);
    spawner->set_build_profile(profile(r.tier));
    // The cap is counted per cluster. Zeroing the count here and not inside the loop makes the
    // three requests share one cluster.
    spawner->cluster_moving_count = 0;
    std::size_t built = 0;
    MovingHazard* first = nullptr;
    for (int i = 0; i < 3; ++i)
      if (MovingHazard* m = spawner->_spawn_moving_hazard({2000.0f + 100.0f * i, 360}, r.asked)) {
        ++built;
        if (!first) first = m;
      }
    EXPECT_EQ(built, r.built) << r.tier << " " << r.asked;
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->motion_mode, r.mode) << r.tier << " " << r.asked;
    const auto* shape = dynamic_cast<plat::Polygon2D*>(first->find_child("MovingHazardShape"));
    ASSERT_NE(shape, nullptr);
    // %g drops trailing zeros, so the first corner prints as "0 -34" or "-30 -22" and one string
    // comparison covers both coordinates. The corner tells which of the three shapes was drawn.
    char text[32];
    std::snprintf(text, sizeof text, "%g %g", shape->polygon()[0].x, shape->polygon()[0].y);
    EXPECT_STREQ(text, r.shape_first_point) << r.tier << " " << r.asked;
    // The role follows the mode as built, not as asked: the normal tier's "diagonal" request comes
    // out vertical and so counts as a single-axis mover. Horizontal and vertical movers share that
    // role.
    EXPECT_EQ(ProceduralSpawner::_hostile_role_for(first),
              std::string_view(r.mode) == "diagonal" ? HostileRole::diagonal_mover : HostileRole::single_axis_mover);
    EXPECT_TRUE(first->projectile_damageable);
    EXPECT_EQ(first->name(), "ProceduralMovingHazard");
  }
}

TEST_F(Factory, BeginnerMoversAreGentleAndExactOnesSitOnTheirPoint) {
  spawner->set_build_profile(profile("beginner"));
  spawner->set_difficulty(1.0);
  // The last argument asks for the exact point, so the origin must equal {2000, 300} with no
  // shift. Even at full difficulty the beginner tier holds the amplitude to 36 and the speed to
  // 1.15.
  MovingHazard* m = spawner->_spawn_moving_hazard({2000, 300}, "vertical", 0.0, true);
  ASSERT_NE(m, nullptr);
  EXPECT_DOUBLE_EQ(m->amplitude, 36);
  EXPECT_DOUBLE_EQ(m->speed, 1.15);
  EXPECT_DOUBLE_EQ(m->horizontal_amplitude, 36);
  EXPECT_DOUBLE_EQ(m->origin_x, 2000);
  EXPECT_DOUBLE_EQ(m->origin_y, 300);
  // No step is needed after this reset, since the checks below read the returned mover and never
  // look through the child list.
  spawner->reset_spawner();
  BuildProfile p = profile("hard");
  p.difficulty_speed_multiplier = 2.25;
  spawner->set_build_profile(p);
  spawner->set_difficulty(0.5);
  MovingHazard* fast = spawner->_spawn_moving_hazard({2000, 300}, "diagonal");
  ASSERT_NE(fast, nullptr);
  // The uncapped 3.6 is 2.4 x 1.5: 2.4 lies midway between the 2.0 and 2.8 checked below, as
  // difficulty 0.5 lies between 0 and 1, and 1.5 is the square root of the multiplier 2.25. The
  // cap then cuts it to 3.2.
  EXPECT_DOUBLE_EQ(fast->speed, 3.2) << "3.6 before the cap";
  EXPECT_DOUBLE_EQ(fast->amplitude, 73);
  EXPECT_DOUBLE_EQ(fast->horizontal_amplitude, 70);
  EXPECT_DOUBLE_EQ(ProceduralSpawner::moving_hazard_oscillation_speed(0, 0.5), 2.0);
  EXPECT_DOUBLE_EQ(ProceduralSpawner::moving_hazard_oscillation_speed(1, 1), 2.8);
}

TEST_F(Factory, BuildersNameTheirBodiesAndRefuseWhatTheTierForbids) {
  spawner->set_build_profile(profile("normal"));
  struct Row {
    plat::Node* entity;
    const char* name;
    const char* body;
  } rows[] = {
      {spawner->_spawn_shard({0, 0}), "ProceduralShard", "ShardShape"},
      {spawner->_spawn_ammo_pickup({0, 0}), "ProceduralAmmoPickup", "AmmoBulletCapsuleShape"},
      {spawner->_spawn_health_pack({0, 0}), "ProceduralHealthPack", "GreenHealthPackBody"},
      {spawner->_spawn_static_hazard({0, 0}), "ProceduralSpikeHazard", "HazardShape"},
      {spawner->_spawn_destroyable_target({0, 0}), "ProceduralCrackedTarget", "CrackedTargetShape"},
  };
  for (const Row& r : rows) {
    ASSERT_NE(r.entity, nullptr) << r.name;
    // rfind with position 0 matches only at the start, so this is a prefix test and a suffix after
    // the expected name is accepted.
    EXPECT_EQ(r.entity->name().rfind(r.name, 0), 0u) << r.entity->name();
    EXPECT_NE(r.entity->find_child(r.body), nullptr) << r.name;
  }
  // The pack is a plain area with no class of its own; this tag is what lets kind_of tell it from
  // other areas.
  EXPECT_TRUE(spawner->child(2)->tag_bool("cindral_health_pack"));
  const std::size_t count = spawner->child_count();
  const std::uint64_t before = draws();
  // Jitter goes on before the refused build, not after it. With jitter off an allowed build would
  // draw nothing either, and the unchanged count would not show that the tier check comes ahead of
  // the jitter.
  spawner->set_layout_jitter_enabled(true);
  EXPECT_EQ(spawner->_spawn_negative_artifact({0, 0}, "slow_step"), nullptr) << "no Burden below master";
  EXPECT_EQ(spawner->child_count(), count);
  EXPECT_EQ(draws(), before) << "a refused build draws nothing";
  spawner->set_build_profile(profile("master"));
  NegativeArtifact* jam = spawner->_spawn_negative_artifact({0, 0}, "magnet_jam");
  ASSERT_NE(jam, nullptr);
  EXPECT_EQ(jam->name(), "ProceduralNegativeArtifact_magnet_jam");
  // The count is still measured from before the refused build, so the 2 covers both calls: 0 for
  // the refusal and 2 for this one.
  EXPECT_EQ(draws(), before + 2) << "jitter: x then y";
  // The bow-tie fills as drawn: both of its triangles.
  auto* bow = dynamic_cast<plat::Polygon2D*>(jam->find_child("BurdenShape"));
  ASSERT_NE(bow, nullptr);
  // A triangle takes three indices, so two triangles need at least 6. A fill that lost one half of
  // the bow-tie would stop at 3.
  EXPECT_GE(bow->mesh().indices.size(), 6u);
}

// Three cases differ by one condition at a time: full ammo in stage 3, room in stage 1, then room
// in stage 2. Only the last may touch the random stream.
TEST_F(Factory, AmbientAmmoRollDrawsOnlyWithRoomFromStageTwo) {
  spawner->set_build_profile(profile("normal"));  // full ammo
  spawner->set_stage(3);
  std::uint64_t before = draws();
  EXPECT_FALSE(spawner->_should_spawn_ammo_pickup(PatternId::split_path));
  EXPECT_EQ(draws(), before);
  BuildProfile low = profile("normal");
  low.current_ammo = 2;
  spawner->set_build_profile(low);
  spawner->set_stage(1);
  EXPECT_FALSE(spawner->_should_spawn_ammo_pickup(PatternId::split_path));
  EXPECT_EQ(draws(), before) << "nor in stage 1";
  spawner->set_stage(2);
  // The answer is left unread because it depends on chance; the rule under test is that exactly
  // one value is drawn.
  spawner->_should_spawn_ammo_pickup(PatternId::split_path);
  EXPECT_EQ(draws(), before + 1);
}

TEST_F(Factory, HealthPackRollsForcedPacksAndTheirLane) {
  spawner->set_build_profile(profile("normal"));
  spawner->set_stage(2);
  // The first two clusters roll nothing; a forced pack still comes.
  spawner->spawn_index = 1;
  // 40 of 100 is under half health, which arms the forced pack.
  spawner->set_player_health_state(40, 100);
  ASSERT_TRUE(spawner->health_recovery_needed);
  std::uint64_t before = draws();
  // The pack is owed here but the pattern is not one that takes it, so nothing is laid or drawn.
  // The next call differs only in its pattern, recovery_lane, and lays the pack.
  spawner->_maybe_spawn_health_pack(2000, PatternId::safe_shard_line);
  EXPECT_EQ(draws(), before);
  EXPECT_FALSE(spawner->_has_active_health_pack());
  spawner->_maybe_spawn_health_pack(2000, PatternId::recovery_lane);
  EXPECT_TRUE(spawner->_has_active_health_pack());
  EXPECT_FALSE(spawner->health_recovery_needed);
  // Laying the forced pack clears the need and starts a cooldown of 4 clusters, during which low
  // health cannot arm another.
  EXPECT_EQ(spawner->health_recovery_cooldown_clusters, 4);
  EXPECT_EQ(draws(), before) << "a forced pack draws no chance";
  // A live pack, ahead or behind, blocks the next; a collected one is gone at once.
  spawner->spawn_index = 6;
  spawner->_maybe_spawn_health_pack(2400, PatternId::breather_gap);
  EXPECT_EQ(draws(), before);
  // Nothing has been laid since the forced pack, so it is still the last child.
  auto* pack = dynamic_cast<plat::Area2D*>(spawner->child(spawner->child_count() - 1));
  spawner->_on_spawned_health_pack_body_entered(pack, pack);  // not the craft: it stays
  EXPECT_TRUE(spawner->_has_active_health_pack());
  int healed = 0;
  spawner->health_pack_collected.connect_untargeted([&](std::int64_t n) { healed += static_cast<int>(n); });
  spawner->_on_spawned_health_pack_body_entered(craft, pack);
  EXPECT_EQ(healed, 35);
  EXPECT_FALSE(spawner->_has_active_health_pack()) << "pending deletion counts as gone";
  // The need was cleared when the forced pack was laid, so this call goes through the chance roll.
  // Only the draw is checked, as the roll itself may win or lose.
  spawner->_maybe_spawn_health_pack(2400, PatternId::breather_gap);
  EXPECT_EQ(draws(), before + 1) << "a damaged craft's roll";
}

TEST_F(Factory, HealthPackMovesToTheNextLaneClearOfTheClustersHazards) {
  spawner->set_build_profile(profile("impossible"));
  spawner->set_lanes({270, 360, 450});
  spawner->spawn_index = 1;  // the pack's own lane: (1 + 2) mod 3 = 0
  // With one lane blocked the spike stands at 270, the pack's own lane, and the pack moves on to
  // 360. With three blocked, spikes stand at 270, 360 and 450 and no lane is left.
  for (const int blocked_lanes : {1, 3}) {
    spawner->reset_spawner();
    app.step(1);
    spawner->set_build_profile(profile("impossible"));
    spawner->spawn_index = 1;
    // This must follow the reset. The first pass leaves a cooldown running, and arming is refused
    // until that is gone.
    spawner->set_player_health_state(30, 100);
    // Taken before the spikes are laid, this index marks where the cluster's children begin. The
    // settling step gets it so that it can weigh the pack against this cluster's hazards.
    const std::size_t first = spawner->child_count();
    for (int k = 0; k < blocked_lanes; ++k) spawner->_spawn_static_hazard({2160, static_cast<float>(270 + 90 * k)});
    const std::uint64_t before = draws();
    spawner->_maybe_spawn_health_pack(2000, PatternId::recovery_lane);  // forced
    // Settling comes last, once both the spikes and the pack exist.
    spawner->_settle_health_pack_lane(first);
    EXPECT_EQ(draws(), before) << "moving the pack draws nothing";
    if (blocked_lanes == 1) {
      ASSERT_TRUE(spawner->_has_active_health_pack());
      const auto* pack = dynamic_cast<const plat::Node2D*>(spawner->child(spawner->child_count() - 1));
      EXPECT_EQ(pack->position(), (plat::Vec2{2160, 360})) << "off the spike's lane, onto the next";
      EXPECT_FALSE(spawner->health_recovery_needed);
    } else {
      EXPECT_FALSE(spawner->_has_active_health_pack()) << "no lane is clear: no pack";
      EXPECT_TRUE(spawner->health_recovery_needed) << "the forced pack stays owed";
      // Dropping the pack also undoes its bookkeeping: with the need still set and no cooldown
      // running, a later cluster can lay it.
      EXPECT_EQ(spawner->health_recovery_cooldown_clusters, 0);
    }
  }
}

TEST_F(Factory, RouteSplashBreaksNearbyMoversButNeverTargets) {
  spawner->set_build_profile(profile("impossible"));
  DestroyableTarget* source = spawner->_spawn_destroyable_target({2000, 360});
  // Both movers use the exact point, because a single unit, 2118 against 2119, decides which side
  // of the splash they fall on. All share y 360, so the distance from the source is just the
  // difference in x.
  MovingHazard* near_mover = spawner->_spawn_moving_hazard({2118, 360}, "vertical", 0, true);
  // Starts the cap afresh, so that it cannot refuse the second mover.
  spawner->cluster_moving_count = 0;
  MovingHazard* far_mover = spawner->_spawn_moving_hazard({2119, 360}, "vertical", 0, true);
  DestroyableTarget* other = spawner->_spawn_destroyable_target({2050, 360});
  ASSERT_TRUE(source && near_mover && far_mover && other);
  int destroyed = 0;
  spawner->target_destroyed.connect_untargeted([&] { ++destroyed; });
  // The splash runs inside this call: the movers' state is checked right after it with no frame
  // stepped between.
  const auto result = source->take_projectile_damage(1, "direct");
  EXPECT_TRUE(result.destroyed);
  // The near mover breaks in the same blast, yet this stays 1. Broken movers are counted in
  // moving_hazards_destroyed and do not raise target_destroyed.
  EXPECT_EQ(destroyed, 1);
  EXPECT_TRUE(near_mover->destroyed) << "118 units away: inside the splash";
  EXPECT_FALSE(far_mover->destroyed) << "119 units away: outside";
  EXPECT_FALSE(other->destroyed) << "a splash never breaks a target";
  EXPECT_EQ(spawner->moving_hazards_destroyed, 1);
  EXPECT_NE(spawner->find_child("RouteSplashBurst"), nullptr);
  // A splash of radius 0 makes no burst and harms nothing.
  const std::size_t count = spawner->child_count();
  spawner->_apply_route_splash({2119, 360}, 0, 1, nullptr);
  EXPECT_EQ(spawner->child_count(), count);
  EXPECT_FALSE(far_mover->destroyed);
  // The centre is the mover's own position, so at distance 0 the radius does not matter, and the
  // limited damage of 1 is enough to break it.
  spawner->_apply_route_splash({2119, 360}, 200, 3, nullptr);  // radius 120, damage 1
  EXPECT_TRUE(far_mover->destroyed);
}

// Each signal is raised on the entity itself, with no craft and no contact. The spawner's own
// signal can then fire only if the builder connected the two while making the entity.
TEST_F(Factory, RelaysRaiseTheSpawnersSignals) {
  // The tier must be master or above: below it the Burden builder returns null, and the last emit
  // would go through a null pointer.
  spawner->set_build_profile(profile("master"));
  int shards = 0, hits = 0, ammo = 0, target_hits = 0;
  std::string burden;
  spawner->shard_collected.connect_untargeted([&] { ++shards; });
  spawner->player_hit.connect_untargeted([&] { ++hits; });
  // Ammo and Burden relays must carry their value through, so these two handlers keep the argument
  // instead of counting calls.
  spawner->ammo_collected.connect_untargeted([&](std::int64_t n) { ammo += static_cast<int>(n); });
  spawner->target_hit.connect_untargeted([&] { ++target_hits; });
  spawner->negative_artifact_collected.connect_untargeted([&](const std::string& id) { burden = id; });
  spawner->_spawn_shard({120, 360})->shard_collected.emit();
  spawner->_spawn_static_hazard({120, 360})->player_hit.emit();
  spawner->_spawn_ammo_pickup({120, 360})->ammo_collected.emit(1);
  spawner->_spawn_destroyable_target({120, 360})->target_hit.emit();
  spawner->_spawn_negative_artifact({120, 360}, "slow_step")->negative_artifact_collected.emit("slow_step");
  EXPECT_EQ(shards, 1);
  EXPECT_EQ(hits, 1);
  EXPECT_EQ(ammo, 1);
  EXPECT_EQ(target_hits, 1);
  EXPECT_EQ(burden, "slow_step");
}

// The candidate functions work out a hazard's place and timing and certify it without building
// anything, so the child count is taken first and compared once all three have run.
TEST_F(Factory, CandidateChecksCertifyOneTimedHazardInItsWindow) {
  spawner->set_lanes({145, 252, 360, 468, 575});
  BuildProfile p = profile("impossible");
  p.difficulty_arena_min_y = 145;
  p.difficulty_arena_max_y = 575;
  spawner->set_build_profile(p);
  const std::size_t children = spawner->child_count();

  const TimedHazardCandidate timing = spawner->_timing_rotor_candidate_result(2000, 1, 0.0, 0.0);
  EXPECT_EQ(timing.anchor, (plat::Vec2{2000, 360}));
  EXPECT_TRUE(timing.result.certified) << timing.result.reason << ": the lanes above and below pass the swing";

  // "impossible" lays a follow-up spike: the first lane that certifies with the rotor.
  const TimedHazardCandidate phase = spawner->_phase_rotor_candidate_result(2000, 1, 0.0, 1.0);
  ASSERT_TRUE(phase.result.certified) << phase.result.reason;
  // The follow-up is optional, so it is asserted before it is read. It lies at 2000 - 340 = 1660,
  // short of the rotor's own x.
  ASSERT_TRUE(phase.followup_pressure_position);
  EXPECT_FLOAT_EQ(phase.followup_pressure_position->x, 2000 - 340);

  const TimedHazardCandidate sweep = spawner->_lock_on_sweeper_candidate_result(2000, 575, 1.0);
  EXPECT_EQ(sweep.anchor, (plat::Vec2{2000, 575}));
  EXPECT_DOUBLE_EQ(sweep.charge_seconds, 0.8);
  EXPECT_DOUBLE_EQ(sweep.lock_seconds, 0.34);
  EXPECT_DOUBLE_EQ(sweep.sweep_seconds, 0.82);
  // With the beam centred on the locked lane at 575, its upper edge is at 575 - 24 = 551, well
  // clear of the next lane at 468.
  EXPECT_DOUBLE_EQ(sweep.beam_half_height, 24);
  // The product is about 372, so the floor of 1200 decides the distance.
  EXPECT_DOUBLE_EQ(sweep.activation_distance, 1200) << "220 x 1.69 is below the least distance";
  EXPECT_TRUE(sweep.result.certified) << sweep.result.reason << ": four lanes stay clear of the locked one";
  EXPECT_EQ(spawner->child_count(), children) << "the checks lay nothing";

  // A band the beam covers whole: nowhere to be.
  spawner->set_lanes({360});
  BuildProfile narrow = profile("impossible");
  narrow.difficulty_arena_min_y = 350;
  narrow.difficulty_arena_max_y = 370;
  spawner->set_build_profile(narrow);
  EXPECT_FALSE(spawner->_lock_on_sweeper_candidate_result(2000, 360, 0.0).result.certified);
}

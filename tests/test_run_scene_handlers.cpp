// Course reports reaching the run: Sparks, Blue Ammo, health packs, targets, gates.
#include <gtest/gtest.h>

#include "app/game_start.h"
#include "game/run_scene.h"
#include "platform/backend/headless/headless_app.h"
#include "platform/flags.h"
#include "platform/physics.h"

using game::RunScene;

namespace {

// Calls the run's report handlers directly, without steering a player into anything, and then
// reads the counters, timers and messages they leave on the scene. Every test gets its own
// headless app and a run that has already started, so counts begin at zero. Tests that loop over
// rows share one scene and must reset whatever the last row left. Only the Burden tests step the
// app, because their timers run down with time.
struct Handlers : ::testing::Test {
  void SetUp() override {
    // Runtime features are kept outside the app and would carry over from an earlier test, so they
    // are cleared before the scene is built.
    plat::clear_runtime_features();
    scene = game::start_run_scene(app.tree());
    scene->start_run();
  }
  plat::HeadlessApp app;
  RunScene* scene = nullptr;
};

}  // namespace

TEST_F(Handlers, NothingCountsOutsideALiveUnpausedRun) {
  for (int state = 0; state < 3; ++state) {
    // State 0 is not running, state 1 is running but failed, and state 2 is running but paused.
    // Each one alone must be enough to block all five handlers.
    scene->running = state != 0;
    scene->failed = state == 1;
    scene->paused = state == 2;
    scene->_on_shard_collected();
    scene->_on_ammo_collected(1);
    scene->_on_health_pack_collected(35);
    scene->_on_target_destroyed();
    scene->_on_hazard_gate_passed();
    EXPECT_EQ(scene->shard_count, 0) << state;
    EXPECT_EQ(scene->ammo_pickups_collected, 0) << state;
    EXPECT_EQ(scene->run_health_packs_collected, 0) << state;
    EXPECT_EQ(scene->targets_destroyed, 0) << state;
    EXPECT_EQ(scene->hazard_gates_passed, 0) << state;
  }
}

TEST_F(Handlers, SparkCountsForTheRunAndTheCycle) {
  scene->_on_shard_collected();
  EXPECT_EQ(scene->shard_count, 1);
  EXPECT_EQ(scene->upgrade_cycle_shards, 1);
  EXPECT_EQ(scene->last_feedback_message, "Run Spark +1");
  EXPECT_EQ(scene->status_label->text(), "Run Spark collected. Run Sparks plus gates unlock Artifacts.");
}

TEST_F(Handlers, AmmoTakesWhatTheMagazineHolds) {
  struct Row {
    std::int64_t held, amount, accepted, discarded;
    const char* message;
  };
  // The magazine holds 3. With 2 held and 2 offered, one round is accepted and one discarded, and
  // the message names the accepted round, not the amount offered.
  const Row rows[] = {
      {3, 1, 0, 1, "Blue Ammo full"},
      {2, 2, 1, 1, "Blue Ammo +1"},
      {0, 1, 1, 0, "Blue Ammo +1"},
  };
  for (const Row& r : rows) {
    scene->current_ammo = r.held;
    scene->ammo_rounds_accepted = scene->ammo_rounds_discarded = 0;
    // Two rows in succession expect the same message, so it is cleared to keep the earlier one
    // from passing for the later.
    scene->last_feedback_message.clear();
    scene->last_feedback_message_time = -100.0;
    scene->_on_ammo_collected(r.amount);
    EXPECT_EQ(scene->ammo_rounds_accepted, r.accepted) << r.held;
    EXPECT_EQ(scene->ammo_rounds_discarded, r.discarded) << r.held;
    EXPECT_LE(scene->current_ammo, scene->max_ammo);
    EXPECT_EQ(scene->last_feedback_message, r.message) << r.held;
  }
}

TEST_F(Handlers, HealthPacksHealUpToFull) {
  scene->player_health = 80;
  scene->_on_health_pack_collected(35);
  EXPECT_EQ(scene->player_health, 100);
  // The message gives the health really gained: 80 + 35 is capped at 100, so it says 20. The
  // second pack heals nothing but is still counted.
  EXPECT_EQ(scene->last_feedback_message, "Health +20 | HP 100/100");
  scene->_on_health_pack_collected(35);
  EXPECT_EQ(scene->run_health_packs_collected, 2);
  EXPECT_EQ(scene->status_label->text(), "Health Pack collected. HP 100/100.");
  // A negative amount must not turn healing into damage.
  scene->_heal_player(-5);
  EXPECT_EQ(scene->player_health, 100);
}

TEST_F(Handlers, TargetSalvageStopsAtTheCap) {
  for (int i = 0; i < 4; ++i) scene->_on_target_destroyed();
  EXPECT_EQ(scene->targets_destroyed, 4);
  EXPECT_EQ(scene->target_reward_shards, 3);
  EXPECT_EQ(scene->shard_count, 3);
  // The node raises the cap from 3 to 5. Three more targets would bring the reward to 6, so the
  // new cap is reached and holds.
  scene->holvar_board_unlocked_nodes["cracked_bounty"] = true;
  for (int i = 0; i < 3; ++i) scene->_on_target_destroyed();
  EXPECT_EQ(scene->target_reward_shards, 5);
}

TEST_F(Handlers, GatesCountForTheRunAndTheCycle) {
  scene->_on_hazard_gate_passed();
  scene->_on_hazard_gate_passed();
  EXPECT_EQ(scene->hazard_gates_passed, 2);
  EXPECT_EQ(scene->upgrade_cycle_gates, 2);
}

TEST_F(Handlers, BurdenDurationsFollowTheBoardsResistance) {
  struct Row {
    const char* id;
    bool yvark, lens;
    double duration;
  };
  // The two reductions add up and do not multiply. For heavy_core they take 0.9 and 0.6 off 5.0,
  // and both together leave 3.5; multiplying 0.82 by 0.88 would leave about 3.61.
  const Row rows[] = {
      {"heavy_core", false, false, 5.0}, {"heavy_core", true, false, 4.1}, {"heavy_core", false, true, 4.4},
      {"heavy_core", true, true, 3.5},   {"slow_step", true, true, 3.0},   {"magnet_jam", true, false, 3.825},
      {"magnet_jam", true, true, 3.375},
  };
  for (const Row& r : rows) {
    // A Burden still running is not restarted, so without this reset a row would read the time
    // left by the one before.
    scene->heavy_core_timer = scene->slow_step_timer = scene->magnet_jam_timer = 0.0;
    scene->holvar_board_unlocked_nodes["burden_yvark"] = r.yvark;
    scene->holvar_board_unlocked_nodes["heavy_core_lens"] = r.lens;
    scene->_on_negative_artifact_collected(r.id);
    // The id is a plain character pointer, so it is wrapped to compare the text and not the
    // address.
    const double timer = std::string_view(r.id) == "heavy_core"  ? scene->heavy_core_timer
                         : std::string_view(r.id) == "slow_step" ? scene->slow_step_timer
                                                                 : scene->magnet_jam_timer;
    EXPECT_NEAR(timer, r.duration, 1e-12) << r.id << " " << r.yvark << r.lens;
  }
}

TEST_F(Handlers, ABurdenAlreadyActiveIsCountedButNotRestarted) {
  scene->_on_negative_artifact_collected("heavy_core");
  // Lets some time run off first, so that a restart would show as a larger timer.
  app.step(30);
  const double left = scene->heavy_core_timer;
  scene->_on_negative_artifact_collected("heavy_core");
  EXPECT_EQ(scene->heavy_core_timer, left);
  EXPECT_EQ(scene->negative_artifact_hits, 2);
  EXPECT_EQ(scene->lifetime_heavy_core_hits, 2);
  EXPECT_EQ(scene->status_label->text(), "Heavy Core is already active; extra hits do not stack the debuff timer.");
  scene->_on_negative_artifact_collected("unknown_burden");
  EXPECT_EQ(scene->negative_artifact_hits, 3) << "an unlisted id only counts";
}

TEST_F(Handlers, MagnetJamShrinksThePickupRadiusUntilItFades) {
  auto radius = [&] {
    for (const auto& c : scene->shard->children())
      if (auto* shape = dynamic_cast<plat::CollisionShape2D*>(c.get())) return shape->circle_radius();
    // A missing circle gives -1, which fails the radius checks instead of crashing.
    return -1.0f;
  };
  EXPECT_FLOAT_EQ(radius(), 20.0f);
  scene->_on_negative_artifact_collected("magnet_jam");
  EXPECT_FLOAT_EQ(radius(), 9.0f);
  int steps = 0;
  // The step limit ends the test with a failure if the timer never runs out.
  while (scene->magnet_jam_timer > 0.0 && steps < 1000) {
    app.step();
    ++steps;
  }
  EXPECT_FLOAT_EQ(radius(), 20.0f);
  EXPECT_NEAR(scene->run_magnet_jam_seconds, 4.5, 1e-9) << "an uninterrupted Burden adds its duration";
  EXPECT_EQ(scene->last_feedback_message, "Magnet Jam faded | pickup restored");
}

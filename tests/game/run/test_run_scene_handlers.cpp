// Course reports reaching the run: Sparks, Blue Ammo, health packs, targets, gates.
#include <gtest/gtest.h>

#include "app/game_start.h"
#include "game/run_scene.h"
#include "platform/backend/headless/headless_app.h"
#include "platform/flags.h"
#include "platform/physics.h"
#include "tests/game/scene_test.h"

using game::RunScene;

namespace {

// Calls the run's report handlers directly on a live scene, then reads the counters, timers and
// label texts they leave behind. A pickup, hit or gate first passes the check that the run is
// live, then changes the run's numbers, and last writes the feedback message or status line. The
// table tests reuse one scene for all their rows, so whatever a handler leaves running, such as a
// Burden timer or the recovery window, has to be cleared before the next row. Steps of the app are
// needed only where time itself is under test.
struct Handlers : game::testing::LiveRunTest {};

}  // namespace

TEST_F(Handlers, NothingCountsOutsideALiveUnpausedRun) {
  // State 0 is not running, state 1 is running but failed, and state 2 is running but paused. Each
  // blocks on its own, so a handler that checks only one of the flags lets a count through.
  for (int state = 0; state < 3; ++state) {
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
  // The cycle's tally is a separate field from the run's total, and one Spark must move both.
  EXPECT_EQ(scene->upgrade_cycle_shards, 1);
  EXPECT_EQ(scene->last_feedback_message, "Run Spark +1");
  EXPECT_EQ(scene->status_label->text(), "Run Spark collected. Run Sparks plus gates unlock Artifacts.");
}

TEST_F(Handlers, AmmoTakesWhatTheMagazineHolds) {
  struct Row {
    std::int64_t held, amount, accepted, discarded;
    const char* message;
  };
  // Accepted and discarded add up to the amount offered. The magazine holds 3, so 2 held and 2
  // offered gives 1 taken and 1 discarded, and the message names the rounds taken, not those
  // offered.
  const Row rows[] = {
      {3, 1, 0, 1, "Blue Ammo full"},
      {2, 2, 1, 1, "Blue Ammo +1"},
      {0, 1, 1, 0, "Blue Ammo +1"},
  };
  for (const Row& r : rows) {
    scene->current_ammo = r.held;
    scene->ammo_rounds_accepted = scene->ammo_rounds_discarded = 0;
    scene->last_feedback_message.clear();
    // Dates the last message far back, so that the text read below comes from this row's call and
    // not from the row before.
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
  // 80 + 35 would be 115. The heal stops at 100, and the message reports the 20 actually gained.
  EXPECT_EQ(scene->last_feedback_message, "Health +20 | HP 100/100");
  scene->_on_health_pack_collected(35);
  // A pack picked up at full health heals nothing but still counts.
  EXPECT_EQ(scene->run_health_packs_collected, 2);
  EXPECT_EQ(scene->status_label->text(), "Health Pack collected. HP 100/100.");
  scene->_heal_player(-5);
  EXPECT_EQ(scene->player_health, 100);
}

TEST_F(Handlers, TargetSalvageStopsAtTheCap) {
  for (int i = 0; i < 4; ++i) scene->_on_target_destroyed();
  EXPECT_EQ(scene->targets_destroyed, 4);
  // All four targets count as destroyed, but only the first three pay a Spark.
  EXPECT_EQ(scene->target_reward_shards, 3);
  EXPECT_EQ(scene->shard_count, 3);
  set_holvar_node_unlocked(scene->holvar_board_unlocks, game::HolvarNodeId::cracked_bounty, true);
  for (int i = 0; i < 3; ++i) scene->_on_target_destroyed();
  // The unlock raises the cap to 5, and Sparks already paid count against it: 3 + 3 would be 6, so
  // the last target pays nothing.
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
  // The two resistances add up instead of multiplying. Heavy Core loses 0.9 s to one and 0.6 s to
  // the other, so both together give 5.0 - 1.5 = 3.5 s.
  const Row rows[] = {
      {"heavy_core", false, false, 5.0}, {"heavy_core", true, false, 4.1}, {"heavy_core", false, true, 4.4},
      {"heavy_core", true, true, 3.5},   {"slow_step", true, true, 3.0},   {"magnet_jam", true, false, 3.825},
      {"magnet_jam", true, true, 3.375},
  };
  for (const Row& r : rows) {
    // A Burden that is still running is not restarted, so without this reset a row would read the
    // timer of an earlier one.
    scene->heavy_core_timer = scene->slow_step_timer = scene->magnet_jam_timer = 0.0;
    set_holvar_node_unlocked(scene->holvar_board_unlocks, game::HolvarNodeId::burden_yvark, r.yvark);
    set_holvar_node_unlocked(scene->holvar_board_unlocks, game::HolvarNodeId::heavy_core_lens, r.lens);
    scene->_on_negative_artifact_collected(r.id);
    const double timer = std::string_view(r.id) == "heavy_core"  ? scene->heavy_core_timer
                         : std::string_view(r.id) == "slow_step" ? scene->slow_step_timer
                                                                 : scene->magnet_jam_timer;
    EXPECT_NEAR(timer, r.duration, 1e-12) << r.id << " " << r.yvark << r.lens;
  }
}

TEST_F(Handlers, ABurdenAlreadyActiveIsCountedButNotRestarted) {
  scene->_on_negative_artifact_collected("heavy_core");
  // Lets the timer run down first, since a restart right after the first hit would leave the same
  // value and go unnoticed.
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
  // Finds the first collision shape among the Spark's children. The result of -1 matches no
  // expected radius, so a missing shape fails the test.
  auto radius = [&] {
    for (const auto& c : scene->shard->children())
      if (auto* shape = dynamic_cast<plat::CollisionShape2D*>(c.get())) return shape->circle_radius();
    return -1.0f;
  };
  EXPECT_FLOAT_EQ(radius(), 20.0f);
  scene->_on_negative_artifact_collected("magnet_jam");
  // The jam leaves 45% of the radius: 20 * 0.45 = 9.
  EXPECT_FLOAT_EQ(radius(), 9.0f);
  int steps = 0;
  // The step limit ends the loop even if the timer stops falling, so such a failure shows in the
  // checks below and not as a hang.
  while (scene->magnet_jam_timer > 0.0 && steps < 1000) {
    app.step();
    ++steps;
  }
  EXPECT_FLOAT_EQ(radius(), 20.0f);
  EXPECT_NEAR(scene->run_magnet_jam_seconds, 4.5, 1e-9) << "an uninterrupted Burden adds its duration";
  EXPECT_EQ(scene->last_feedback_message, "Magnet Jam faded | pickup restored");
}

TEST_F(Handlers, HazardHitsCostHealthThenRecoverThenEndTheRun) {
  scene->_on_hazard_hit();
  EXPECT_EQ(scene->player_health, 50);
  EXPECT_EQ(scene->last_feedback_message, "HAZARD -50 HP | HP 50/100");
  EXPECT_DOUBLE_EQ(scene->hit_recovery_timer, 0.85);
  scene->_on_hazard_hit();
  EXPECT_EQ(scene->player_health, 50) << "the recovery window makes a second contact free";
  // rfind with position 0 can match only at the start, so this tests the prefix and leaves the
  // rest of the message free.
  EXPECT_EQ(scene->last_feedback_message.rfind("Recovering", 0), 0u);
  // Closes the recovery window by hand. Otherwise the next hit would be free like the one before,
  // and the run would not end.
  scene->hit_recovery_timer = 0.0;
  scene->_on_hazard_hit();
  EXPECT_EQ(scene->player_health, 0);
  EXPECT_FALSE(scene->running);
  EXPECT_TRUE(scene->failed);
  EXPECT_TRUE(scene->results_awarded);
  EXPECT_TRUE(scene->results_panel->is_visible());
  EXPECT_EQ(scene->last_run_end_reason, "Failed");
  EXPECT_EQ(scene->session_run_number, 1);
  EXPECT_EQ(scene->status_label->text().rfind("Run failed at 0 HP.", 0), 0u);
  scene->_on_hazard_hit();
  // The number rises when a run ends, so a second end would show here as 2.
  EXPECT_EQ(scene->session_run_number, 1) << "a hit after the end changes nothing";
}

TEST_F(Handlers, ShieldsAbsorbBeforeHealth) {
  struct Row {
    std::int64_t stone_skin, kit_charges, iron_nerve;
    const char* absorb;
  };
  // The message depends on where the charge came from, in order of rank: Iron Nerve first, then
  // Stone Skin, then the kit's Bulwark. With none of them set, the text falls back to Stone Skin.
  const Row rows[] = {
      {0, 1, 0, "Bulwark shield absorbed hit"},
      {1, 1, 0, "Stone Skin absorbed hit"},
      {0, 0, 0, "Stone Skin absorbed hit"},  // charges from the board alone
      {0, 1, 2, "Iron Nerve absorb: Burst cooled"},
  };
  for (const Row& r : rows) {
    scene->stone_skin_hits_remaining = 2;
    scene->stone_skin_level = r.stone_skin;
    scene->starter_kit_shield_charges = r.kit_charges;
    scene->iron_nerve_level = r.iron_nerve;
    // A cooldown still running shows whether the absorb cleared it, which only the Iron Nerve row
    // does.
    scene->dash_cooldown_timer = 1.0;
    scene->last_feedback_message_time = -100.0;
    // The recovery timer needs no reset between rows, because an absorbed hit leaves it at 0.
    scene->_on_hazard_hit();
    EXPECT_EQ(scene->player_health, 100);
    EXPECT_EQ(scene->stone_skin_hits_remaining, 1);
    EXPECT_EQ(scene->last_feedback_message, r.absorb);
    EXPECT_EQ(scene->hit_recovery_timer, 0.0) << "an absorb starts no recovery window";
    EXPECT_DOUBLE_EQ(scene->dash_cooldown_timer, r.iron_nerve > 0 ? 0.0 : 1.0);
    EXPECT_EQ(scene->status_label->text(), std::string(r.absorb) + ". HP 100/100. 1 shield remains.");
  }
}

TEST_F(Handlers, ReentrySoftensAHit) {
  struct Row {
    std::int64_t health, damage, left;
  };
  // While the re-entry timer runs, damage of 50, 35 and 25 costs only 18, 12 and 10. From 12 HP a
  // loss of 18 would be fatal, so the hit stops at 1 HP instead.
  for (const Row& r : {Row{100, 50, 82}, Row{12, 50, 1}, Row{100, 35, 88}, Row{100, 25, 90}}) {
    scene->player_health = r.health;
    // The hit of the previous row cost health and opened a recovery window, which would make this
    // one free.
    scene->hit_recovery_timer = 0.0;
    scene->post_upgrade_anti_spawn_death_timer = 0.7;
    scene->_apply_player_hazard_hit(r.damage, "Hazard");
    EXPECT_EQ(scene->player_health, r.left) << r.health << " " << r.damage;
    EXPECT_TRUE(scene->running);
  }
  scene->player_health = 1;
  scene->hit_recovery_timer = 0.0;
  // No step has run since the loop, so the re-entry timer is still at 0.7 and this is a softened
  // hit too.
  scene->_apply_player_hazard_hit(50, "Hazard");
  EXPECT_FALSE(scene->running) << "at 1 HP even a softened hit fails the run";
}

TEST_F(Handlers, AHitOfNothingStillCostsOne) {
  scene->_apply_player_hazard_hit(0, "Hazard");
  // Damage is raised to at least 1, so 100 becomes 99.
  EXPECT_EQ(scene->player_health, 99);
}

TEST_F(Handlers, BankingAtAnOpenGateEndsTheRunExtracted) {
  scene->_activate_extraction_gate(1);
  scene->extract_run();
  EXPECT_FALSE(scene->running);
  // Banking also stops the run, so failed is what tells it apart from a loss.
  EXPECT_FALSE(scene->failed);
  EXPECT_TRUE(scene->has_banked_once);
  EXPECT_TRUE(scene->mastery_bank_validated);
  EXPECT_EQ(scene->last_run_end_reason, "Extracted");
  EXPECT_EQ(scene->status_label->text(), "Banked at Holvar Gate. Rewards secured. Press R or Restart for the next run.");
}

TEST(FailureTip, FirstMatchWins) {
  plat::HeadlessApp app;
  RunScene* s = game::start_run_scene(app.tree());
  // Highest stage 4 is checked first. Each later step removes the condition that won before, so
  // that the next tip can show.
  s->highest_stage_reached = 4;
  EXPECT_EQ(s->_failure_tip(), "Stage 4+ demands tighter reads. Bank early when ahead.");
  s->highest_stage_reached = 1;
  s->hazard_gates_passed = 0;
  EXPECT_EQ(s->_failure_tip(), "Focus on clean gate passes; gates unlock artifacts.");
  s->hazard_gates_passed = 2;
  s->current_ammo = 0;
  EXPECT_EQ(s->_failure_tip(), "Dodge red/purple, collect yellow, bank at Holvar Gates.");
}

TEST_F(Handlers, ShieldHaloShowsOnePipPerCharge) {
  scene->stone_skin_hits_remaining = 3;
  // Setting the field alone draws nothing. This call rebuilds the halo, the pips and the marker
  // text from the charge count.
  scene->_apply_player_visual_identity();
  auto* pips = scene->shield_charge_pips.get();
  ASSERT_NE(pips, nullptr);
  EXPECT_EQ(pips->child_count(), 3u);
  EXPECT_NE(pips->find_child("ShieldChargePip3"), nullptr);
  EXPECT_TRUE(scene->shield_halo_front->is_visible());
  EXPECT_FLOAT_EQ(scene->shield_halo_front->width(), 4.7f);
  auto* first = dynamic_cast<plat::Node2D*>(pips->find_child("ShieldChargePip1"));
  EXPECT_NEAR(first->position().y, -48.0f, 1e-4) << "the first pip sits straight above the craft";
  scene->_on_hazard_hit();  // spends a charge and refreshes
  // Read without a step in between, so the old pips must leave the parent during the refresh
  // itself. A removal put off to the next step would still be counted here.
  EXPECT_EQ(pips->child_count(), 2u);
  scene->stone_skin_hits_remaining = 0;
  scene->_apply_player_visual_identity();
  EXPECT_FALSE(scene->shield_halo_front->is_visible());
  EXPECT_EQ(pips->child_count(), 0u);
  EXPECT_EQ(scene->kit_marker_label->text(), "HP 100/100 • BARRIER 0");
}

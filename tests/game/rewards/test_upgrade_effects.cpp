// Picking an Artifact: each upgrade's numbers level by level, read back from
// the live run; the derived caps and bonuses; the history line and the build
// line; and what the course generator hears of the build.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "game/course/procedural_spawner.h"
#include "game/craft/player_controller.h"
#include "game/rewards/upgrade_registry.h"
#include "game/run_scene.h"
#include "platform/physics.h"
#include "tests/game/scene_test.h"

using game::RunScene;
using game::UpgradeId;

namespace {

// Works on a run that is already live, so a test can pick at once and calls start_run only when it
// wants the build cleared.
struct Pick : game::testing::LiveRunTest {
  game::PlayerController& craft() { return *scene->player.get(); }
  const game::ProceduralSpawner& course() { return *scene->spawner.get(); }
  // Reads the radius from the circle the shard actually collides with, not from a stored figure,
  // so it proves that a pick reached the physics shape. With no circle among the children it
  // returns -1, which matches no expected value.
  double starting_shard_radius() {
    for (const auto& child : scene->shard->children())
      if (auto* shape = dynamic_cast<plat::CollisionShape2D*>(child.get()); shape && shape->is_circle())
        return shape->circle_radius();
    return -1.0;
  }
  // Opens an offer and picks `id` from it, as slot key or button would.
  void pick(UpgradeId id) {
    // The two Burst specialisations can be picked only in their window, which index 1 opens. Other
    // upgrades leave the index as it is.
    if (id == UpgradeId::long_burst || id == UpgradeId::quick_burst) scene->next_upgrade_index = 1;
    scene->_show_upgrade_choice();
    scene->_select_upgrade(game::upgrade_id_text(id));
    // A refused pick leaves the offer open, so this catches it here. A failed ASSERT leaves only
    // this helper; the calling test goes on.
    ASSERT_FALSE(scene->upgrade_choice_active) << game::upgrade_id_text(id);
  }
};

}  // namespace

TEST_F(Pick, EachUpgradeChangesItsNumbersLevelByLevel) {
  struct Case {
    UpgradeId id;
    // Its length also sets how many times the upgrade is picked, so a shorter list simply checks
    // fewer levels.
    std::vector<double> want;                  // after levels 1, 2, ...
    std::function<double(Pick&)> read;         // the number it changes
  };
  // Read once before any pick; the expected Burst distances are multiplied by it, so they hold
  // whatever scale the run applies.
  const double dash_scale = scene->_current_dash_speed_scale();
  // Most rows are a base plus a step per level: swift_step is 325 × 1.06, 1.12 and 1.18, the Burst
  // cooldown falls from 3.0 by 0.4 a level, and steady_step slows to 325 × 0.96 and 0.92.
  // stone_skin stops at 2 because of the charge cap. Overclocks grow with the square root of the
  // level, so each further level adds less: overclock_control gives 325 × 1.04 at level 1 but
  // about 325 × 1.057 at level 2.
  const Case cases[] = {
      {UpgradeId::swift_step, {344.5, 364.0, 383.5}, [](Pick& t) { return t.craft().vertical_speed; }},
      {UpgradeId::magnet_shard, {48, 58, 68}, [](Pick& t) { return t.starting_shard_radius(); }},
      {UpgradeId::magnet_shard, {48, 58, 68}, [](Pick& t) { return t.course().shard_pickup_radius; }},
      {UpgradeId::stone_skin, {1, 2, 2}, [](Pick& t) { return double(t.scene->stone_skin_hits_remaining); }},
      {UpgradeId::burst_capacitor, {2.6, 2.2, 1.8}, [](Pick& t) { return t.scene->_current_dash_cooldown(); }},
      {UpgradeId::burst_capacitor, {104 * dash_scale, 116 * dash_scale, 128 * dash_scale},
       [](Pick& t) { return t.scene->_current_dash_distance(); }},
      {UpgradeId::long_burst, {3.0 * 1.35}, [](Pick& t) { return t.scene->_current_dash_cooldown(); }},
      {UpgradeId::long_burst, {92 * 1.25 * dash_scale}, [](Pick& t) { return t.scene->_current_dash_distance(); }},
      {UpgradeId::quick_burst, {3.0 * 0.7}, [](Pick& t) { return t.scene->_current_dash_cooldown(); }},
      {UpgradeId::quick_burst, {92 * 0.8 * dash_scale}, [](Pick& t) { return t.scene->_current_dash_distance(); }},
      {UpgradeId::deep_pockets, {4, 5}, [](Pick& t) { return double(t.scene->max_ammo); }},
      {UpgradeId::deep_pockets, {1, 2}, [](Pick& t) { return double(t.scene->current_ammo); }},
      {UpgradeId::quick_draw, {0.47, 0.39, 0.32}, [](Pick& t) { return t.scene->_current_shoot_cooldown(); }},
      {UpgradeId::gate_runner, {1, 2, 3}, [](Pick& t) { return double(t.scene->_effective_upgrade_gate_count()); }},
      {UpgradeId::steady_step, {312, 299}, [](Pick& t) { return t.craft().vertical_speed; }},
      {UpgradeId::steady_step, {6240, 7280}, [](Pick& t) { return t.craft().vertical_deceleration; }},
      {UpgradeId::shard_sense, {34, 48}, [](Pick& t) { return t.starting_shard_radius(); }},
      {UpgradeId::guarded_core, {3, 4}, [](Pick& t) { return double(t.scene->_stone_skin_max_charges()); }},
      {UpgradeId::guarded_core, {1, 2}, [](Pick& t) { return double(t.scene->stone_skin_hits_remaining); }},
      {UpgradeId::iron_nerve, {3, 4}, [](Pick& t) { return double(t.scene->_stone_skin_max_charges()); }},
      {UpgradeId::focus_drift, {1, 1}, [](Pick& t) { return double(t.scene->_slow_pulse_available()); }},
      {UpgradeId::relic_hunger, {1, 2}, [](Pick& t) { return double(t.scene->relic_hunger_level); }},
      {UpgradeId::holvar_blessing, {100}, [](Pick& t) { return double(t.scene->player_health); }},
      {UpgradeId::overclock_control, {325 * 1.04, 325 * (1 + 0.04 * std::sqrt(2.0)), 325 * (1 + 0.04 * std::sqrt(3.0))},
       [](Pick& t) { return t.craft().vertical_speed; }},
      {UpgradeId::overclock_magnet, {26, 20 + 6 * std::sqrt(2.0), 20 + 6 * std::sqrt(3.0)},
       [](Pick& t) { return t.starting_shard_radius(); }},
      {UpgradeId::overclock_burst, {2.9, 3.0 - 0.1 * std::sqrt(2.0)}, [](Pick& t) { return t.scene->_current_dash_cooldown(); }},
  };
  for (const Case& c : cases) {
    // A new run for each row, so levels from the row before do not add to the numbers or to the
    // level count.
    scene->start_run();
    // At full health the healing would not show, so the run starts hurt and has to come back to
    // 100.
    if (c.id == UpgradeId::holvar_blessing) scene->player_health = 40;
    for (std::size_t level = 1; level <= c.want.size(); ++level) {
      pick(c.id);
      EXPECT_EQ(scene->_upgrade_level(c.id), static_cast<std::int64_t>(level));
      EXPECT_NEAR(c.read(*this), c.want[level - 1], 1e-4) << game::upgrade_id_text(c.id) << " L" << level;
    }
  }
}

TEST_F(Pick, TheBurstLineNamesTheSpecialisation) {
  pick(UpgradeId::quick_burst);
  // The line rounds to one decimal, so 1.26 shows as 1.3. The timer is written directly, hence the
  // explicit refresh; the second half of the test needs none, because the pick has already updated
  // the line.
  scene->dash_cooldown_timer = 1.26;
  scene->_update_dash_hud();
  EXPECT_EQ(scene->dash_label->text(), "BURST 1.3s · QUICK • SLOW LOCKED");
  scene->start_run();
  pick(UpgradeId::long_burst);
  EXPECT_EQ(scene->dash_label->text(), "BURST READY · LONG • SLOW LOCKED");
}

TEST_F(Pick, SteeringStopsAtThirtyPercentAboveBase) {
  // Levels are written straight in, without an offer, so the tuning has to be applied by hand
  // before the speed can be read.
  scene->_set_upgrade_level(UpgradeId::swift_step, 3);
  scene->_set_upgrade_level(UpgradeId::steady_step, 1);
  scene->_set_upgrade_level(UpgradeId::overclock_control, 13);
  scene->_apply_player_control_tuning();
  // Just under the cap: 1.18 × 0.96 × (1 + 0.04 × √13) is about 1.296, so the speed is the plain
  // product. One more overclock level makes it about 1.302, and the result is held at exactly 1.3
  // times the base, 422.5.
  EXPECT_NEAR(craft().vertical_speed, 325.0 * 1.18 * 0.96 * (1 + 0.04 * std::sqrt(13.0)), 1e-9);
  EXPECT_LT(craft().vertical_speed, 325.0 * 1.3);
  scene->_set_upgrade_level(UpgradeId::overclock_control, 14);
  scene->_apply_player_control_tuning();
  EXPECT_DOUBLE_EQ(craft().vertical_speed, 325.0 * 1.3);
}

TEST_F(Pick, ShieldChargesNeverPassTheCapButTheLevelStillRises) {
  scene->stone_skin_hits_remaining = 2;  // at the cap of 2
  pick(UpgradeId::stone_skin);
  EXPECT_EQ(scene->stone_skin_hits_remaining, 2);
  EXPECT_EQ(scene->stone_skin_level, 1);
  // The order inside the pick matters: with the cap still at 2 the new charge would be lost, but
  // with the cap at 3 the count goes from 2 to 3.
  pick(UpgradeId::guarded_core);  // raises the cap first, so its charge fits
  EXPECT_EQ(scene->stone_skin_hits_remaining, 3);
  // Kit charges above the cap are kept, never cut.
  scene->stone_skin_hits_remaining = 6;
  // By now the cap is 4, from 2 plus one each for guarded_core and iron_nerve. The 6 charges are
  // over it, so the pick adds none and must not trim them down to 4 either.
  pick(UpgradeId::iron_nerve);
  EXPECT_EQ(scene->stone_skin_hits_remaining, 6);
  // Holvar Blessing with full health and ammo still adds two charges, each within the cap.
  scene->stone_skin_hits_remaining = 2;
  scene->current_ammo = scene->max_ammo;
  pick(UpgradeId::holvar_blessing);
  EXPECT_EQ(scene->stone_skin_hits_remaining, 4);  // cap 2 + Bigger Shield 1 + Shield Burst 1
  EXPECT_EQ(scene->player_health, 100);
  EXPECT_EQ(scene->current_ammo, scene->max_ammo);
}

TEST_F(Pick, ShieldBurstCoolsTheBurstAndSlowPulseEasesStagePressure) {
  // Supplies the charge that takes the hit. Without one the blow of 50 would reach the health
  // checked at the end.
  pick(UpgradeId::stone_skin);
  pick(UpgradeId::iron_nerve);
  pick(UpgradeId::iron_nerve);
  scene->hit_recovery_timer = 0.0;
  scene->dash_cooldown_timer = 2.0;
  scene->_apply_player_hazard_hit(50);
  // Each level of iron_nerve takes 0.8 seconds off the cooldown when a charge absorbs a hit: 2.0
  // less 1.6 leaves 0.4.
  EXPECT_NEAR(scene->dash_cooldown_timer, 2.0 - 0.8 * 2, 1e-12);
  EXPECT_EQ(scene->last_feedback_message, "Iron Nerve absorb: Burst cooled");
  EXPECT_EQ(scene->player_health, 100);

  scene->start_run();
  scene->current_stage = 3;
  // Read from the run instead of written as a number, since the modifier can differ from one run
  // to the next.
  const double tier = scene->difficulty_pressure_multiplier * scene->current_run_modifier_pressure_multiplier;
  for (std::int64_t level = 1; level <= 2; ++level) {
    pick(UpgradeId::focus_drift);
    // Stage 3 is two steps past the first, so the base is 0.03; level 1 eases it to 0.0276 and
    // level 2 to 0.0252. The build's own factor is read after the pick, because the pick changes
    // it as well.
    const double stage_pressure = 2 * 0.015 * (1.0 - 0.08 * static_cast<double>(level));
    EXPECT_NEAR(scene->difficulty_value, stage_pressure * scene->_build_pressure_modifier() * tier, 1e-12) << level;
  }
}

TEST_F(Pick, AmmoBagRefillsOneRoundOnlyWhenTheCapacityGrows) {
  // Full at the starting capacity of 3, so the fourth round can only fit once the pick has raised
  // the limit.
  scene->current_ammo = 3;
  pick(UpgradeId::deep_pockets);
  EXPECT_EQ(scene->max_ammo, 4);
  EXPECT_EQ(scene->current_ammo, 4);
  // A board purchase recomputes without a refill.
  game::set_holvar_node_unlocked(scene->holvar_board_unlocks, game::HolvarNodeId::ammo_cache, true);
  // The same capacity step that a pick goes through, but without its extra round. If recomputing
  // also refilled, ammo could be gained without picking anything.
  scene->_recalculate_ammo_capacity();
  EXPECT_EQ(scene->max_ammo, 5);
  EXPECT_EQ(scene->current_ammo, 4);
}

TEST_F(Pick, MagnetJamShrinksTheMagnetsRadius) {
  // Set before the pick, so that the radius the pick applies already includes the jam: 48 × 0.45 =
  // 21.6, both in the computed figure and in the live shape.
  scene->magnet_jam_timer = 2.0;
  pick(UpgradeId::magnet_shard);
  EXPECT_NEAR(scene->_current_shard_pickup_radius(), (20 + 10 + 18) * 0.45, 1e-9);
  EXPECT_NEAR(starting_shard_radius(), 21.6, 1e-4);
}

TEST_F(Pick, AnUpgradeAtItsMaximumChangesNothing) {
  // Three is the top level for this upgrade, so the pick that follows has to be refused.
  scene->_set_upgrade_level(UpgradeId::stone_skin, 3);
  scene->_show_upgrade_choice();
  const std::int64_t charges = scene->stone_skin_hits_remaining;
  scene->_select_upgrade("Shield");
  // The refusal does not use up the offer: it stays open for another choice, and neither the
  // history nor the offer index moves on.
  EXPECT_TRUE(scene->upgrade_choice_active);  // the offer is still open
  EXPECT_EQ(scene->stone_skin_hits_remaining, charges);
  EXPECT_TRUE(scene->run_upgrade_history.empty());
  EXPECT_EQ(scene->next_upgrade_index, 0);
  // Unknown keys and a specialisation outside its window change nothing either.
  scene->_select_upgrade("No Such Upgrade");
  // The index is still 0 here, outside the window that the pick helper opens by setting it to 1.
  scene->_select_upgrade("long_burst");
  EXPECT_TRUE(scene->upgrade_choice_active);
  EXPECT_EQ(scene->_upgrade_level(UpgradeId::long_burst), 0);
  // A pick with no offer open does nothing.
  scene->_continue_without_upgrade();
  // This upgrade is at level 0, far from its maximum, so the closed offer is the one thing that
  // can stop the pick.
  scene->_select_upgrade("Fast Move");
  EXPECT_EQ(scene->swift_step_level, 0);
}

TEST_F(Pick, HistoryStatusAndResume) {
  pick(UpgradeId::swift_step);
  pick(UpgradeId::swift_step);
  EXPECT_EQ(scene->status_label->text(),
            "RE-ENTERING: speed ramps back up over 3.0s. [C] Fast Move L2 selected; Control path active.");
  pick(UpgradeId::long_burst);
  EXPECT_EQ(scene->run_upgrade_history,
            (game::IdList{"[C] Fast Move I (Control)", "[C] Fast Move II (Control)", "[C] Long Burst I (Mobility / Burst)"}));
  EXPECT_EQ(scene->last_feedback_message, "RE-ENTERING | SPEEDING UP");
  EXPECT_TRUE(scene->running);
  // The same 3.0 seconds that the status text above announces to the player.
  EXPECT_DOUBLE_EQ(scene->post_upgrade_ramp_timer, 3.0);
  EXPECT_DOUBLE_EQ(scene->post_upgrade_anti_spawn_death_timer, 0.7);
  // The helper sets the index to 1 for long_burst and the pick then moves it on by one, whatever
  // the two earlier picks had made of it.
  EXPECT_EQ(scene->next_upgrade_index, 2);  // the window was opened at index 1
  EXPECT_EQ(scene->upgrade_cycle_shards, 0);
  EXPECT_EQ(scene->_run_upgrade_summary(), "[C] Fast Move I (Control), [C] Fast Move II (Control), [C] Long Burst I (Mobility / Burst)");
  for (int i = 0; i < 5; ++i) pick(UpgradeId::overclock_control);
  // Overclocks can be picked again and again, so their history entries count in plain figures with
  // an L, where the other upgrades use Roman numerals.
  EXPECT_EQ(scene->run_upgrade_history.back(), "[R] Control Overclock L5 (Control)");
}

TEST_F(Pick, TheBuildLine) {
  struct Case {
    const char* what;
    std::function<void(RunScene&)> set_up;
    const char* line;
  };
  // The line lists the path totals first, then the held upgrades. Past 46 characters it keeps 43
  // and adds three dots, which is why one row ends in "S..." and another right after a separator.
  // Shield charges show in brackets beside a held Shield, but as "Kit Shield" when no level of it
  // is held.
  const Case cases[] = {
      {"nothing held", [](RunScene&) {}, "Build: none"},
      {"Fast Move alone", [](RunScene& s) { s._set_upgrade_level(UpgradeId::swift_step, 1); },
       "Build: Control1 | Move L1"},
      {"cut at 46 characters",
       [](RunScene& s) {
         s._set_upgrade_level(UpgradeId::swift_step, 1);
         s._set_upgrade_level(UpgradeId::shard_sense, 1);
       },
       "Build: Control1 | Collection1 | Move L1 | S..."},
      {"kit shields only", [](RunScene& s) { s.stone_skin_hits_remaining = 1; }, "Build: None | Kit Shield 1"},
      {"Shield with its charges", [](RunScene& s) {
         s._set_upgrade_level(UpgradeId::stone_skin, 2);
         s.stone_skin_hits_remaining = 2;
       },
       "Build: Defense2 | Shield L2 (2)"},
      {"more than three parts",
       [](RunScene& s) {
         // Two of these count towards Risk and two towards Burst, so four upgrades give only two
         // path totals.
         s._set_upgrade_level(UpgradeId::gate_runner, 1);
         s._set_upgrade_level(UpgradeId::relic_hunger, 1);
         s._set_upgrade_level(UpgradeId::quick_draw, 1);
         s._set_upgrade_level(UpgradeId::deep_pockets, 1);
       },
       "Build: Burst2 | Risk2 | Bank L1 | Ammo L1 |..."},
      {"overclocks summed", [](RunScene& s) { s._set_upgrade_level(UpgradeId::overclock_burst, 7); },
       "Build: Burst7 | Overclock 7"},
  };
  for (const Case& c : cases) {
    scene->start_run();
    c.set_up(*scene);
    // The set-up functions write levels and charges directly, and nothing else would redraw the
    // line before it is read.
    scene->_update_upgrade_hud();
    EXPECT_EQ(scene->upgrade_label->text(), c.line) << c.what;
    EXPECT_LE(scene->upgrade_label->text().size(), 46u);
  }
}

TEST_F(Pick, TheCourseGeneratorReceivesTheWholeBuild) {
  // A fresh run: every key as the spawner holds it.
  app.step(1);
  const plat::Json fresh = course().build_profile.to_json();
  // Pins the number of keys, so adding or dropping a field in the profile fails here until this
  // test is brought in line.
  EXPECT_EQ(fresh.size(), 26u);
  for (const char* key : {"Control", "Collection", "Defense", "Mobility / Burst", "Risk / Reward"}) EXPECT_EQ(fresh[key], 0) << key;
  EXPECT_EQ(fresh["starter_kit_id"], "balanced_runner");
  EXPECT_EQ(fresh["difficulty_tier_id"], "beginner");
  EXPECT_EQ(fresh["encounter_tier_id"], "beginner");
  EXPECT_EQ(fresh["current_ammo"], 0);
  EXPECT_EQ(fresh["max_ammo"], 3);
  EXPECT_EQ(fresh["run_modifier_id"], scene->current_run_modifier_id);
  EXPECT_EQ(fresh["difficulty_effective_vertical_acceleration"], 2400.0);
  EXPECT_EQ(fresh["difficulty_effective_vertical_deceleration"], 5200.0);
  EXPECT_EQ(fresh["difficulty_speed_cap_distance"], 180000.0);
  EXPECT_EQ(fresh["difficulty_external_hazard_envelopes"].size(), 1u);
  EXPECT_DOUBLE_EQ(scene->_build_pressure_modifier(), 1.0);
  // After picks the spawner has them at once, before any step.
  pick(UpgradeId::steady_step);
  pick(UpgradeId::deep_pockets);
  pick(UpgradeId::gate_runner);
  pick(UpgradeId::stone_skin);
  const game::BuildProfile& after = course().build_profile;
  EXPECT_EQ(after.control, 1);
  EXPECT_EQ(after.mobility_burst, 1);
  EXPECT_EQ(after.risk_reward, 1);
  EXPECT_EQ(after.defense, 1);
  EXPECT_EQ(after.collection, 0);
  EXPECT_EQ(after.max_ammo, 4);
  EXPECT_EQ(after.current_ammo, 1);
  // One level of steady_step raises the base of 5200 by a fifth, to 6240. The generator gets this
  // effective value, not just the level.
  EXPECT_EQ(after.difficulty_effective_vertical_deceleration, 5200.0 * 1.2);
  // Compares the spawner's copy with a profile built anew from the scene, which covers the fields
  // not checked one by one above.
  EXPECT_EQ(after, scene->_build_profile());
  // The four picks partly cancel out, leaving a factor of 1.012, slightly above the 1.0 of an
  // empty build.
  EXPECT_NEAR(scene->_build_pressure_modifier(), 1.0 - 0.025 - 0.01 + 0.012 + 0.035, 1e-12);
}

TEST_F(Pick, StartingBonusesComeFromTheBoard) {
  using game::HolvarNodeId;
  for (HolvarNodeId node : {HolvarNodeId::ember_node, HolvarNodeId::spark_surge, HolvarNodeId::bulwark_plate,
                            HolvarNodeId::ammo_cache, HolvarNodeId::tactical_reserve})
    game::set_holvar_node_unlocked(scene->holvar_board_unlocks, node, true);
  // These helpers read the board directly, so the bonuses are known at once, but the run already
  // going is not changed by them; start_run has to hand them out.
  EXPECT_EQ(scene->_starting_shard_bonus(), 2);
  EXPECT_EQ(scene->_reinforced_core_starting_shields(), 1);
  EXPECT_EQ(scene->_ammo_cache_capacity_bonus(), 2);
  EXPECT_EQ(scene->_ammo_cache_starting_ammo_bonus(), 1);
  EXPECT_EQ(scene->_stone_skin_max_charges(), 3);
  scene->start_run();
  EXPECT_EQ(scene->shard_count, 2);
  // Starting sparks also count towards the next upgrade offer, not just towards the run's total.
  EXPECT_EQ(scene->upgrade_cycle_shards, 2);
  EXPECT_EQ(scene->stone_skin_hits_remaining, 1);
  // The base of 3 plus the board's 2. Capacity and starting rounds are separate bonuses, so the
  // run begins with 1 round out of 5, not full.
  EXPECT_EQ(scene->max_ammo, 5);
  EXPECT_EQ(scene->current_ammo, 1);
}

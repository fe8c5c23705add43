// The run scene's state: start values, tuning constants, the run reset's
// field pass, the developer flags and the field lookup. Expected values are
// typed from the game's field list and tuning tables, not read from the code.
#include "game/run_scene.h"

#include <cmath>
#include <set>
#include <string>
#include <string_view>

#include <gtest/gtest.h>

#include "game/craft/player_controller.h"
#include "game/run_scene_constants.h"
#include "platform/flags.h"
#include "platform/json.h"
#include "platform/physics.h"

namespace {

using game::FieldLife;
using game::RunScene;

// Equal JSON, with numbers equal to 1e-6 (colours and points are 32-bit) and
// whole numbers only matching whole numbers, so an int field stored as a real
// (or the reverse) is caught.
bool json_near(const plat::Json& actual, const plat::Json& expected, std::string* why) {
  if (expected.is_number()) {
    if (!actual.is_number()) return *why = "not a number", false;
    if (expected.is_number_integer() != actual.is_number_integer())
      return *why = expected.is_number_integer() ? "expected a whole number" : "expected a real", false;
    if (std::fabs(actual.get<double>() - expected.get<double>()) > 1e-6) return *why = "different value", false;
    return true;
  }
  if (expected.is_array()) {
    if (!actual.is_array() || actual.size() != expected.size()) return *why = "different array", false;
    for (std::size_t i = 0; i < expected.size(); ++i)
      if (!json_near(actual[i], expected[i], why)) return false;
    return true;
  }
  if (actual != expected) return *why = "different value", false;
  return true;
}

struct StartCase {
  const char* name;
  const char* expected;  // JSON text
};

// One row per field of the run core and of the neighbouring fields it reads
// or resets, with the start value the field list gives.
const StartCase kStartValues[] = {
    // Run flags and pause ownership
    {"running", "false"},
    {"failed", "false"},
    {"paused", "false"},
    {"upgrade_choice_active", "false"},
    {"results_awarded", "false"},
    {"run_pause_owned", "false"},
    {"run_pause_previous_state", "false"},
    {"web_visibility_callback", "null"},
    // Distance, time and camera
    {"distance", "0"},
    {"run_elapsed_seconds", "0.0"},
    {"unscored_boss_route_distance", "0.0"},
    {"boss_route_start_x", "0.0"},
    {"difficulty_value", "0.0"},
    {"camera_base_position", "[640.0, 360.0]"},
    {"last_encounter_pattern", "\"Safe Shard Line\""},
    // Stage and arena
    {"current_stage", "1"},
    {"current_stage_name", "\"Holvarbound\""},
    {"current_stage_part", "1"},
    {"current_stage_part_count", "3"},
    {"highest_stage_reached", "1"},
    {"current_arena_min_y", "225.0"},
    {"current_arena_max_y", "500.0"},
    // Upgrade cycle
    {"shard_count", "0"},
    {"upgrade_cycle_shards", "0"},
    {"upgrade_cycle_gates", "0"},
    {"upgrade_cycle_active_seconds", "0.0"},
    {"artifact_traversal_seconds", "0.0"},
    {"hazard_gates_passed", "0"},
    {"next_upgrade_index", "0"},
    {"post_upgrade_ramp_timer", "0.0"},
    {"post_upgrade_anti_spawn_death_timer", "0.0"},
    // Health, shields and recovery
    {"player_health", "100"},
    {"stone_skin_hits_remaining", "0"},
    {"hit_recovery_timer", "0.0"},
    {"run_damage_taken", "0"},
    {"run_health_packs_collected", "0"},
    // Ammo and shooting
    {"current_ammo", "0"},
    {"max_ammo", "3"},
    {"shoot_cooldown_timer", "0.0"},
    {"shots_fired", "0"},
    {"ammo_pickups_collected", "0"},
    {"ammo_rounds_supplied", "0"},
    {"ammo_rounds_accepted", "0"},
    {"ammo_rounds_discarded", "0"},
    {"targets_destroyed", "0"},
    {"target_reward_shards", "0"},
    // Abilities
    {"dash_cooldown_timer", "0.0"},
    {"brake_cooldown_timer", "0.0"},
    {"slow_pulse_timer", "0.0"},
    {"run_dash_uses", "0"},
    {"run_slow_pulse_uses", "0"},
    // Burdens
    {"heavy_core_timer", "0.0"},
    {"slow_step_timer", "0.0"},
    {"magnet_jam_timer", "0.0"},
    {"negative_artifact_hits", "0"},
    {"last_negative_artifact_hits", "0"},
    {"run_heavy_core_seconds", "0.0"},
    {"run_slow_step_seconds", "0.0"},
    {"run_magnet_jam_seconds", "0.0"},
    {"lifetime_heavy_core_hits", "0"},
    {"lifetime_slow_step_hits", "0"},
    {"lifetime_magnet_jam_hits", "0"},
    {"burden_event_counter_version", "2"},
    // Boss stage
    {"boss_stage_active", "false"},
    {"boss_stage_pending", "false"},
    {"boss_stage_completed_this_run", "false"},
    {"boss_stage_seen_this_run", "false"},
    {"boss_next_stage", "5"},
    {"boss_next_eligible_run_seconds", "70.0"},
    {"boss_stage_timer", "0.0"},
    {"boss_stage_warning_timer", "0.0"},
    {"boss_wave_timer", "0.0"},
    {"boss_weak_point_timer", "0.0"},
    {"boss_ammo_timer", "0.0"},
    {"boss_health", "0"},
    {"boss_wave_index", "0"},
    {"boss_exit_recovery_timer", "0.0"},
    {"boss_encounter_tier_id", "\"beginner\""},
    {"run_boss_attempts", "0"},
    {"run_boss_wins", "0"},
    {"run_boss_escapes", "0"},
    {"run_boss_bonus_fragments", "0"},
    {"run_boss_xp_bonus", "0"},
    // Holvar Gate bank window
    {"extraction_gate_available", "false"},
    {"extraction_gate_stage", "0"},
    {"extraction_gate_timer", "0.0"},
    {"last_extraction_gate_reached", "0"},
    {"holvar_gate_seen_count", "0"},
    {"has_banked_once", "false"},
    // Touch steering
    {"touch_active", "false"},
    {"touch_target_y", "360.0"},
    {"mobile_movement_touch_index", "-1"},
    {"mobile_action_touch_owners", "{}"},
    // Run identity, seeds and generators
    {"current_run_seed", "0"},
    {"session_run_number", "0"},
    {"upgrade_rng", "null"},
    {"run_modifier_rng", "null"},
    {"mastery_run_serial", "0"},
    {"mastery_run_id", "\"\""},
    {"mastery_starting_tier", "\"beginner\""},
    {"mastery_bank_validated", "false"},
    {"mastery_bank_offered", "false"},
    {"last_mastery_notice", "\"\""},
    // Objects made in code
    {"velith_chamber", "null"},
    {"portal_stage", "null"},
    {"boss_node", "null"},
    {"boss_weak_point", "null"},
    // Entity kinds the run core creates
    {"projectile_script", "\"Projectile\""},
    {"ammo_pickup_script", "\"AmmoPickup\""},
    {"hazard_script", "\"Hazard\""},
    {"moving_hazard_script", "\"MovingHazard\""},
    {"boss_weak_point_script", "\"BossWeakPoint\""},
    {"developer_panel_script", "\"DeveloperPanel\""},
    // Developer flags (a build without the developer feature)
    {"dev_sandbox_enabled", "false"},
    {"dev_sandbox_active", "false"},
    {"dev_sandbox_invincible", "false"},
    {"dev_sandbox_freeze_world", "false"},
    {"dev_sandbox_status", "\"Active\""},
    // Upgrade state
    {"active_upgrade", "\"None\""},
    {"current_upgrade_offer", "[]"},
    {"recent_upgrade_offer_ids", "[]"},
    {"upgrade_levels", "{}"},
    {"run_upgrade_history", "[]"},
    {"swift_step_level", "0"},
    {"magnet_shard_level", "0"},
    {"stone_skin_level", "0"},
    {"steady_step_level", "0"},
    {"shard_sense_level", "0"},
    {"guarded_core_level", "0"},
    {"focus_drift_level", "0"},
    {"relic_hunger_level", "0"},
    {"burst_capacitor_level", "0"},
    {"gate_runner_level", "0"},
    {"iron_nerve_level", "0"},
    {"deep_pockets_level", "0"},
    {"quick_draw_level", "0"},
    // Results of the last run
    {"last_run_end_reason", "\"None\""},
    {"last_run_shards", "0"},
    {"last_run_distance", "0"},
    {"last_distance_bonus", "0"},
    {"last_base_fragments", "0"},
    {"last_holvar_fragments_earned", "0"},
    {"last_potential_fragments", "0"},
    {"last_banked_fragments", "0"},
    {"last_salvage_fragments", "0"},
    {"last_lost_fragments", "0"},
    {"last_run_time_seconds", "0.0"},
    {"results_details_expanded", "false"},
    {"last_arcade_result_save_succeeded", "false"},
    {"last_arcade_result_save_notice", "\"\""},
    {"last_level_reward_summary", "\"\""},
    {"lifetime_total_runs", "0"},
    // The run's kit, tier and modifier
    {"active_starter_kit_id", "\"balanced_runner\""},
    {"active_starter_kit_name", "\"Balanced Runner\""},
    {"starter_kit_starting_shards", "0"},
    {"starter_kit_starting_ammo_bonus", "0"},
    {"starter_kit_max_ammo_bonus", "0"},
    {"starter_kit_shield_charges", "0"},
    {"starter_kit_dash_cooldown_reduction", "0.0"},
    {"active_difficulty_tier_id", "\"beginner\""},
    {"active_encounter_tier_id", "\"beginner\""},
    {"difficulty_pressure_multiplier", "1.0"},
    {"difficulty_base_speed_scale", "1.0"},
    {"difficulty_upgrade_shard_bonus", "0"},
    {"difficulty_upgrade_gate_bonus", "0"},
    {"current_run_modifier_pressure_multiplier", "1.0"},
    // Feedback timers, settings and surfaces the run core uses
    {"feedback_timer", "0.0"},
    {"camera_shake_timer", "0.0"},
    {"player_flash_timer", "0.0"},
    {"hazard_flash_timer", "0.0"},
    {"burst_trail_timer", "0.0"},
    {"feedback_reduced_motion", "true"},
    {"difficulty_record_marker", "null"},
    {"mobile_move_hint_label", "null"},
    {"pause_help_button", "null"},
    {"pause_restart_button", "null"},
    {"pause_menu_button", "null"},
    {"pause_sound_toggle_button", "null"},
    {"pause_flash_toggle_button", "null"},
    {"pause_shake_toggle_button", "null"},
    {"pause_motion_toggle_button", "null"},
    {"style_index_panel", "null"},
    {"local_stats_panel", "null"},
    {"main_menu_leaderboard_panel", "null"},
    {"arcade_name_panel", "null"},
    {"reset_confirmation_panel", "null"},
    {"boss_stage_panel", "null"},
    {"boss_stage_title_label", "null"},
    {"boss_stage_instruction_label", "null"},
    {"boss_stage_health_bar", "null"},
    {"bank_window_banner", "null"},
};

class RunSceneStateTest : public ::testing::Test {
 protected:
  void TearDown() override { plat::clear_runtime_features(); }
};

TEST_F(RunSceneStateTest, EveryFieldStartsAtItsListedValue) {
  plat::set_feature(game::DEV_SANDBOX_FEATURE, false);
  const RunScene scene;
  for (const StartCase& row : kStartValues) {
    SCOPED_TRACE(row.name);
    const plat::JsonParseResult expected = plat::parse_json(row.expected);
    ASSERT_TRUE(expected.ok) << row.expected;
    const std::optional<plat::Json> actual = scene.field_json(row.name);
    ASSERT_TRUE(actual.has_value()) << "no field named " << row.name;
    std::string why;
    EXPECT_TRUE(json_near(*actual, expected.value, &why)) << why << ": got " << plat::dump_json(*actual)
                                                          << ", want " << row.expected;
  }
}

TEST_F(RunSceneStateTest, MetaRecordsStartFresh) {
  const RunScene scene;
  EXPECT_EQ(scene.kit_progress, game::VelithKitProgress::fresh());
  EXPECT_EQ(scene.tier_mastery, game::VelithTierMastery::fresh());
  EXPECT_EQ(scene.field_json("kit_progress"), game::VelithKitProgress::fresh().to_json());
  EXPECT_EQ(scene.field_json("tier_mastery"), game::VelithTierMastery::fresh().to_json());
}

TEST_F(RunSceneStateTest, DeveloperFlagsFollowTheBuildFeatureFromConstruction) {
  for (const bool developer_build : {true, false}) {
    SCOPED_TRACE(developer_build ? "developer build" : "player build");
    plat::set_feature(game::DEV_SANDBOX_FEATURE, developer_build);
    RunScene scene;
    EXPECT_EQ(scene.dev_sandbox_enabled, developer_build);
    EXPECT_EQ(scene.dev_sandbox_active, developer_build);
    // The flag is read once: switching it afterwards or resetting the run
    // changes nothing.
    plat::set_feature(game::DEV_SANDBOX_FEATURE, !developer_build);
    scene.reset_run_fields();
    EXPECT_EQ(scene.dev_sandbox_enabled, developer_build);
    EXPECT_EQ(scene.dev_sandbox_active, developer_build);
  }
}

TEST_F(RunSceneStateTest, RunResetRestoresRunFieldsAndKeepsProgramFields) {
  RunScene scene;
  auto* craft = scene.make_child<game::PlayerController>("Player");
  auto* boss = scene.make_child<plat::Node2D>("Boss");

  // Run fields of every shape, countdowns and the boss capsule clock.
  scene.running = true;
  scene.distance = 4200;
  scene.run_elapsed_seconds = 61.5;
  scene.camera_base_position = {1800.0f, 360.0f};
  scene.current_stage_name = "Deeper";
  scene.current_upgrade_offer = {"swift_step", "magnet_shard"};
  scene.upgrade_levels[game::UpgradeId::swift_step] = 2;
  scene.mobile_action_touch_owners.own(0, game::MobileButton::Burst);
  scene.active_starter_kit_accent_color = game::VISUAL_HOLVAR_COLOR;
  scene.mobile_movement_touch_index = 3;
  scene.boss_node = boss;
  scene.dash_cooldown_timer = 1.2;
  scene.feedback_timer = 0.4;
  scene.boss_ammo_timer = 2.5;
  // Program fields.
  scene.player = craft;
  scene.session_run_number = 4;
  scene.holvar_gate_seen_count = 3;
  scene.has_banked_once = true;
  scene.lifetime_total_runs = 9;
  scene.total_holvar_fragments = 31;
  scene.feedback_reduced_motion = false;
  scene.run_history.push_back(plat::Json::object({{"distance", 4200}}));
  scene.burst_trail_timer = 0.1;
  scene.dev_sandbox_status = "Hit absorbed";

  std::vector<std::pair<std::string_view, plat::Json>> program_before;
  for (const game::FieldInfo& info : RunScene::field_table()) {
    if (info.life == FieldLife::Program) program_before.emplace_back(info.name, *scene.field_json(info.name));
  }

  scene.reset_run_fields();

  const RunScene fresh;
  for (const game::FieldInfo& info : RunScene::field_table()) {
    SCOPED_TRACE(info.name);
    if (info.life == FieldLife::Run || info.life == FieldLife::Countdown) {
      EXPECT_EQ(scene.field_json(info.name), fresh.field_json(info.name));
    }
  }
  for (const auto& [name, before] : program_before) {
    SCOPED_TRACE(name);
    EXPECT_EQ(scene.field_json(name), before);
  }
  EXPECT_DOUBLE_EQ(scene.boss_ammo_timer, 2.5);
  EXPECT_EQ(scene.player.get(), craft);
  EXPECT_FALSE(scene.boss_node);
  EXPECT_EQ(scene.session_run_number, 4);
  EXPECT_TRUE(scene.has_banked_once);
}

TEST_F(RunSceneStateTest, FieldTableNamesEachFieldOnceWithItsLifetime) {
  const RunScene scene;
  std::set<std::string_view> names;
  int boss_start_rows = 0;
  for (const game::FieldInfo& info : RunScene::field_table()) {
    EXPECT_TRUE(names.insert(info.name).second) << "listed twice: " << info.name;
    EXPECT_FALSE(info.section.empty()) << info.name;
    EXPECT_TRUE(scene.field_json(info.name).has_value()) << info.name;
    if (info.life == FieldLife::BossStart) ++boss_start_rows;
  }
  EXPECT_EQ(boss_start_rows, 1);

  const auto life_of = [](std::string_view name) {
    for (const game::FieldInfo& info : RunScene::field_table())
      if (info.name == name) return game::field_life_name(info.life);
    return std::string_view("missing");
  };
  const std::pair<const char*, std::string_view> lifetimes[] = {
      {"boss_ammo_timer", "boss_start"},    {"session_run_number", "program"},
      {"holvar_gate_seen_count", "program"}, {"has_banked_once", "program"},
      {"tier_mastery", "program"},          {"upgrade_rng", "program"},
      {"web_visibility_callback", "program"}, {"dev_sandbox_active", "program"},
      {"lifetime_heavy_core_hits", "program"}, {"player", "program"},
      {"running", "run"},                   {"current_run_seed", "run"},
      {"boss_node", "run"},                 {"active_starter_kit_id", "run"},
      {"dash_cooldown_timer", "countdown"}, {"extraction_gate_timer", "countdown"},
      {"feedback_timer", "countdown"},
  };
  for (const auto& [name, life] : lifetimes) EXPECT_EQ(life_of(name), life) << name;
}

TEST_F(RunSceneStateTest, FieldJsonShowsNodesByPathAndAnswersNothingForUnknownNames) {
  RunScene scene;
  auto* hud = scene.make_child<plat::Node>("HUD");
  auto* label = hud->make_child<plat::Label>("StatusLabel");
  scene.status_label = label;
  scene.holvar_tree_node_buttons["ember_node"] = hud;
  scene.holvar_tree_node_buttons["gone"] = nullptr;

  const std::optional<plat::Json> status = scene.field_json("status_label");
  ASSERT_TRUE(status.has_value());
  EXPECT_EQ(*status, plat::Json(label->path()));
  const std::optional<plat::Json> buttons = scene.field_json("holvar_tree_node_buttons");
  ASSERT_TRUE(buttons.has_value());
  EXPECT_EQ((*buttons)["ember_node"], plat::Json(hud->path()));
  EXPECT_TRUE((*buttons)["gone"].is_null());

  plat::Node::destroy(label);
  EXPECT_EQ(scene.field_json("status_label"), plat::Json(nullptr));  // a freed node reads as null

  for (const char* unknown : {"", "RUNNING", "running ", "not_a_field", "field_json", "X"})
    EXPECT_FALSE(scene.field_json(unknown).has_value()) << '"' << unknown << '"';
}

struct NumberConstant {
  const char* name;
  double value;
  double expected;
};

#define C(name, expected) NumberConstant{#name, static_cast<double>(game::name), expected}
const NumberConstant kNumberConstants[] = {
    C(CAMERA_BASE_Y, 360), C(PLAYER_MAX_HEALTH, 100), C(PLAYER_HIT_DAMAGE, 50), C(HIT_RECOVERY_DURATION, 0.85),
    C(HIT_RECOVERY_CONTROL_MULTIPLIER, 1.0), C(POST_UPGRADE_REENTRY_DAMAGE_MULTIPLIER, 0.35),
    C(POST_UPGRADE_REENTRY_MIN_DAMAGE, 10), C(IRON_NERVE_BURST_RECOVERY, 0.8), C(SPEED_CAP_DISTANCE, 180000),
    C(DIFFICULTY_DISTANCE_STEP, 120000), C(STAGE_TIME_BAND_SECONDS, 30), C(STAGE_PRESSURE_STEP, 0.015),
    C(STAGE_PRESSURE_MAX_STEPS, 6), C(STEERING_DISTANCE_SCALE_EXPONENT, 0.2), C(STEERING_DISTANCE_SCALE_CAP, 1.15),
    C(STEERING_CERTIFICATION_SPEED_FACTOR, 0.82), C(HIGH_SPEED_SPACE_START_DISTANCE, 5200),
    C(HIGH_SPEED_SPACE_FULL_DISTANCE, 7800), C(HIGH_SPEED_SPACE_START_SCALE, 1.25),
    C(HIGH_SPEED_SPACE_FULL_SCALE, 1.75), C(HIGH_SPEED_CAMERA_MIN_ZOOM, 0.9),
    C(SLOW_PULSE_DIFFICULTY_MULTIPLIER, 0.62), C(SLOW_PULSE_WORLD_SPEED_MULTIPLIER, 0.52),
    C(POST_UPGRADE_SPEED_RAMP_DURATION, 3.0), C(POST_UPGRADE_RAMP_START_MULTIPLIER, 0.18),
    C(POST_UPGRADE_ANTI_SPAWN_DEATH_DURATION, 0.7), C(BOSS_EXIT_WORLD_SPEED_MULTIPLIER, 0.62),
    C(DASH_DISTANCE, 92), C(DASH_COOLDOWN, 3.0), C(DASH_MIN_COOLDOWN, 1.6), C(DASH_HIGH_SPEED_EXPONENT, 0.65),
    C(DASH_SPEED_SCALE_CAP, 1.5), C(BLINKSTEP_BURST_DISTANCE_BONUS, 24), C(BURST_CAPACITOR_DISTANCE_BONUS, 12),
    C(DASH_CAPACITOR_COOLDOWN_REDUCTION, 0.4), C(BURST_TRAIL_DURATION, 0.16), C(SLOW_PULSE_DURATION, 1.75),
    C(SLOW_PULSE_COOLDOWN, 6.0), C(SHOOT_COOLDOWN, 0.55), C(MIN_SHOOT_COOLDOWN, 0.32),
    C(QUICK_DRAW_COOLDOWN_REDUCTION, 0.08), C(PROJECTILE_BASE_SPEED, 1120), C(PROJECTILE_MIN_CLOSING_SPEED, 680),
    C(PROJECTILE_BASE_TRAVEL, 1600), C(PROJECTILE_TRAVEL_SECONDS, 2.2), C(DEFAULT_MAX_AMMO, 3), C(STARTING_AMMO, 0),
    C(MAX_TARGET_REWARD_SHARDS, 3), C(CRACKED_BOUNTY_BONUS_REWARD_SHARDS, 2), C(FIRST_UPGRADE_SHARDS, 8),
    C(WAYFINDER_FIRST_UPGRADE_SHARDS, 6), C(HEAVY_CORE_DURATION, 5.0), C(HEAVY_CORE_VERTICAL_CONTROL_MULTIPLIER, 0.62),
    C(SLOW_STEP_DURATION, 4.0), C(SLOW_STEP_VERTICAL_CONTROL_MULTIPLIER, 0.58), C(MAGNET_JAM_DURATION, 4.5),
    C(EXTRACTION_GATE_VISIBLE_SECONDS, 7.0), C(BOSS_STAGE_TRIGGER_STAGE, 5), C(BOSS_FIRST_ELIGIBLE_SECONDS, 70),
    C(BOSS_REPEAT_COOLDOWN_SECONDS, 90), C(BOSS_STAGE_DURATION, 17), C(BOSS_STAGE_WARNING_DURATION, 1.6),
    C(BOSS_WAVE_INTERVAL, 2.85), C(BOSS_WEAK_POINT_INTERVAL, 2.45), C(BOSS_AMMO_PICKUP_INTERVAL, 2.9),
    C(BOSS_AMMO_PICKUP_START_DELAY, 0.8), C(BOSS_AMMO_PICKUP_AMOUNT, 1), C(BOSS_REWARD_FRAGMENTS, 1),
    C(BOSS_REWARD_XP, 90), C(BOSS_ATTACK_BOLT_SPEED, 520), C(BOSS_ATTACK_BOLT_HIT_RADIUS, 42),
    C(BOSS_ATTACK_BOLT_DAMAGE, 35), C(BOSS_SMALL_SHARD_DAMAGE, 25), C(BOSS_SCREEN_OFFSET_X, 580),
    C(BOSS_EXIT_RECOVERY_DURATION, 3.0), C(BOSS_EXIT_SPAWN_RESET_AHEAD, 1120), C(TUTORIAL_HINT_DEFAULT_DURATION, 6.5),
    C(TUTORIAL_HINT_LONG_DURATION, 8.5), C(LOCAL_STATS_SCHEMA_VERSION, 2), C(STAGE_PART_BASE_COUNT, 3),
};
#undef C

TEST(RunSceneConstants, NumbersMatchTheTuningTable) {
  for (const NumberConstant& row : kNumberConstants) EXPECT_DOUBLE_EQ(row.value, row.expected) << row.name;
}

TEST(RunSceneConstants, PointsColoursAndTextsMatchTheTuningTable) {
  struct PointCase {
    const char* name;
    plat::Vec2 value, expected;
  };
  const PointCase points[] = {
      {"PLAYER_START", game::PLAYER_START, {120.0f, 360.0f}},
      {"SHARD_START", game::SHARD_START, {430.0f, 300.0f}},
      {"HAZARD_START", game::HAZARD_START, {1260.0f, 450.0f}},
  };
  for (const PointCase& row : points) EXPECT_EQ(row.value, row.expected) << row.name;

  struct ColourCase {
    const char* name;
    plat::Color value, expected;
  };
  const ColourCase colours[] = {
      {"PLAYER_BASE_COLOR", game::PLAYER_BASE_COLOR, {0.18f, 0.68f, 0.95f, 1.0f}},
      {"VISUAL_REWARD_COLOR", game::VISUAL_REWARD_COLOR, {1.0f, 0.78f, 0.2f, 1.0f}},
      {"VISUAL_AMMO_COLOR", game::VISUAL_AMMO_COLOR, {0.15f, 0.42f, 1.0f, 1.0f}},
      {"VISUAL_CRACKED_TARGET_COLOR", game::VISUAL_CRACKED_TARGET_COLOR, {0.18f, 0.72f, 0.86f, 1.0f}},
      {"VISUAL_HARD_DANGER_COLOR", game::VISUAL_HARD_DANGER_COLOR, {1.0f, 0.16f, 0.12f, 1.0f}},
      {"VISUAL_MOVING_DANGER_COLOR", game::VISUAL_MOVING_DANGER_COLOR, {0.68f, 0.3f, 1.0f, 1.0f}},
      {"VISUAL_DIAGONAL_DANGER_COLOR", game::VISUAL_DIAGONAL_DANGER_COLOR, {1.0f, 0.55f, 0.18f, 1.0f}},
      {"VISUAL_NEGATIVE_ARTIFACT_COLOR", game::VISUAL_NEGATIVE_ARTIFACT_COLOR, {0.92f, 0.35f, 0.12f, 1.0f}},
      {"VISUAL_HOLVAR_COLOR", game::VISUAL_HOLVAR_COLOR, {1.0f, 0.58f, 0.24f, 1.0f}},
      {"VISUAL_BALANCED_COLOR", game::VISUAL_BALANCED_COLOR, {0.72f, 0.82f, 0.9f, 1.0f}},
      {"VISUAL_DARK_OUTLINE_COLOR", game::VISUAL_DARK_OUTLINE_COLOR, {0.025f, 0.035f, 0.045f, 1.0f}},
      {"VISUAL_HOLVAR_CORE_COLOR", game::VISUAL_HOLVAR_CORE_COLOR, {1.0f, 0.84f, 0.42f, 0.95f}},
  };
  for (const ColourCase& row : colours) EXPECT_EQ(row.value, row.expected) << row.name;

  struct TextCase {
    const char* name;
    std::string_view value, expected;
  };
  const TextCase texts[] = {
      {"BLUE_AMMO_NAME", game::BLUE_AMMO_NAME, "Blue Ammo"},
      {"BURDEN_HEAVY_CORE_NAME", game::BURDEN_HEAVY_CORE_NAME, "Heavy Core"},
      {"BURDEN_SLOW_STEP_NAME", game::BURDEN_SLOW_STEP_NAME, "Slow Step"},
      {"BURDEN_MAGNET_JAM_NAME", game::BURDEN_MAGNET_JAM_NAME, "Magnet Jam"},
      {"DEFAULT_STARTER_KIT_ID", game::DEFAULT_STARTER_KIT_ID, "balanced_runner"},
      {"DEFAULT_DIFFICULTY_TIER_ID", game::DEFAULT_DIFFICULTY_TIER_ID, "beginner"},
      {"DEV_SANDBOX_FEATURE", game::DEV_SANDBOX_FEATURE, "vuvevuvivod_developer"},
      {"GAME_VERSION", game::GAME_VERSION, "v0.4.2-alpha"},
      {"PLAYER_VERSION_LABEL", game::PLAYER_VERSION_LABEL, "Velith Yvark v0.4.2-alpha"},
      {"LOCAL_PROTOTYPE_LABEL", game::LOCAL_PROTOTYPE_LABEL, "Quendar 20 \u00b7 Local Candidate"},
      {"EXPORT_STATUS_LABEL", game::EXPORT_STATUS_LABEL, "QUENDAR \u2022 private makeover candidate"},
  };
  for (const TextCase& row : texts) EXPECT_EQ(row.value, row.expected) << row.name;
}

}  // namespace

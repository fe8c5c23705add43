// The run scene's state: start values, tuning constants, the run reset's
// field pass, the developer flags and the field lookup. Expected values are
// typed from the game's field list and tuning tables, not read from the code.
#include "game/run_scene.h"

#include <cmath>
#include <functional>
#include <set>
#include <string>
#include <string_view>

#include <gtest/gtest.h>

#include "game/craft/player_controller.h"
#include "game/run_scene_constants.h"
#include "platform/flags.h"
#include "platform/json.h"
#include "platform/physics.h"
#include "tests/game/scene_test.h"

namespace {

using game::FieldLife;
using game::RunScene;

// Equal JSON, with numbers equal to 1e-6 (colours and points are 32-bit) and
// whole numbers only matching whole numbers, so an int field stored as a real
// (or the reverse) is caught.
bool json_near(const plat::Json& actual, const plat::Json& expected, std::string* why) {
  // The expected side picks the branch, so a table row decides what kind of value the field must
  // hold. On a mismatch the assignment to `why` binds tighter than the comma, so each failing
  // `return` stores the reason and then yields false. On a match `why` is left as the caller
  // passed it.
  if (expected.is_number()) {
    if (!actual.is_number()) return *why = "not a number", false;
    // Checked before the values are compared, since 0 and 0.0 differ by nothing: a row of "0"
    // against a field stored as 0.0 fails here with "expected a whole number", not in the
    // tolerance test below.
    if (expected.is_number_integer() != actual.is_number_integer())
      return *why = expected.is_number_integer() ? "expected a whole number" : "expected a real", false;
    // The tolerance is absolute, not relative to the size of the number. A value off by 0.0000005
    // passes, one off by 0.00001 fails.
    if (std::fabs(actual.get<double>() - expected.get<double>()) > 1e-6) return *why = "different value", false;
    return true;
  }
  // Arrays are walked element by element so that the parts of a point such as [640.0, 360.0] get
  // the numeric tolerance and the whole-or-real check too. The size is compared first, which keeps
  // `actual[i]` within range, and a failing element leaves its own reason in `why`.
  if (expected.is_array()) {
    if (!actual.is_array() || actual.size() != expected.size()) return *why = "different array", false;
    for (std::size_t i = 0; i < expected.size(); ++i)
      if (!json_near(actual[i], expected[i], why)) return false;
    return true;
  }
  // Strings, booleans, null and objects must match exactly. Numbers inside an object would get no
  // tolerance here; the objects in the start table are all empty, so this is enough for them.
  if (actual != expected) return *why = "different value", false;
  return true;
}

// One row of the start table. The expected value is kept as JSON text so that flags, numbers,
// strings, points and null can share one array, and its spelling matters: "0" asks for a whole
// number, "0.0" for a real, and a string carries its own inner quotes, as in "\"None\"".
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

// Fixture for tests that build a bare `RunScene` themselves, with no app, no scene tree and no
// started run, so what they read is what construction and their own edits left.
class RunSceneStateTest : public ::testing::Test {
 protected:
  // Features are switched through free functions and outlive the scene that read them. Clearing
  // them here, rather than at the end of a test body, also covers a test that an ASSERT cut short,
  // so the next test does not inherit a developer build.
  void TearDown() override { plat::clear_runtime_features(); }
};

// Walks the table by field name through `field_json`, so a single loop covers fields of many
// types. No run is started: a started run would already have changed fields such as `running`.
TEST_F(RunSceneStateTest, EveryFieldStartsAtItsListedValue) {
  // Has to come before the scene is constructed, because the developer flags are taken from the
  // feature at construction and their rows expect a build without it.
  plat::set_feature(game::DEV_SANDBOX_FEATURE, false);
  const RunScene scene;
  for (const StartCase& row : kStartValues) {
    SCOPED_TRACE(row.name);
    // A row whose text does not parse is an error in the table, not in the scene, so it stops the
    // test with that text instead of being compared as some other value.
    const plat::JsonParseResult expected = plat::parse_json(row.expected);
    ASSERT_TRUE(expected.ok) << row.expected;
    // An empty optional means that no field has this name, which is different from a field that
    // holds null, as many rows expect. The ASSERT guards the dereference below; it also ends the
    // whole test, so rows after an unknown name are not checked in that run.
    const std::optional<plat::Json> actual = scene.field_json(row.name);
    ASSERT_TRUE(actual.has_value()) << "no field named " << row.name;
    std::string why;
    // `json_near` runs before the message is streamed, so `why` is already filled when a failure
    // prints it. Being an EXPECT, a wrong value lets the remaining rows go on and one run lists
    // them all.
    EXPECT_TRUE(json_near(*actual, expected.value, &why)) << why << ": got " << plat::dump_json(*actual)
                                                          << ", want " << row.expected;
  }
}

// The two records are compared twice: as typed members, and through the field lookup against the
// record's own JSON. The second pair shows that the lookup finds them and reports the same
// content; an empty optional would not equal the record's JSON.
TEST_F(RunSceneStateTest, MetaRecordsStartFresh) {
  const RunScene scene;
  EXPECT_EQ(scene.kit_progress, game::VelithKitProgress::fresh());
  EXPECT_EQ(scene.tier_mastery, game::VelithTierMastery::fresh());
  EXPECT_EQ(scene.field_json("kit_progress"), game::VelithKitProgress::fresh().to_json());
  EXPECT_EQ(scene.field_json("tier_mastery"), game::VelithTierMastery::fresh().to_json());
}

// Both kinds of build are tried, each with a new scene. After construction the feature is flipped
// to the opposite value, so flags that were read again later would show the wrong build.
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
    // The reset is called while the feature holds the opposite value. If it restored the developer
    // flags by reading the feature again, the two checks after it would fail.
    scene.reset_run_fields();
    EXPECT_EQ(scene.dev_sandbox_enabled, developer_build);
    EXPECT_EQ(scene.dev_sandbox_active, developer_build);
  }
}

// Works in four steps whose order matters: change fields of differing lifetimes away from their
// start values, record the program fields, reset, then compare. Run and countdown fields must
// equal those of a new scene, and program fields must equal the record.
TEST_F(RunSceneStateTest, RunResetRestoresRunFieldsAndKeepsProgramFields) {
  RunScene scene;
  // The craft and the boss are real child nodes, so that the node references below point at
  // something. The raw craft pointer is kept to check after the reset that the scene still refers
  // to the same node.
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
  // The boss reference is a run field while the craft reference further down is a program field,
  // so the two together show that the reset treats node references by lifetime and not by type.
  scene.boss_node = boss;
  scene.dash_cooldown_timer = 1.2;
  scene.feedback_timer = 0.4;
  // The one field here with the boss-start lifetime. It is neither a run nor a countdown field, so
  // the reset must leave the 2.5 alone.
  scene.boss_ammo_timer = 2.5;
  // Program fields.
  scene.player = craft;
  scene.session_run_number = 4;
  scene.holvar_gate_seen_count = 3;
  scene.has_banked_once = true;
  scene.lifetime_total_runs = 9;
  scene.total_holvar_fragments = 31;
  // Set to false because this field starts as true: a reset that wrongly restored it would be
  // noticed, which would not be so if the test left it at its start value.
  scene.feedback_reduced_motion = false;
  scene.run_history.push_back(game::RunHistoryEntry::from_json(plat::Json::object({{"distance", 4200}})));
  scene.burst_trail_timer = 0.1;
  scene.dev_sandbox_status = "Hit absorbed";

  // Taken after the edits and before the reset. The field table supplies the names, so a newly
  // listed program field is covered without a change here, even if this test never gives it an
  // unusual value. The dereference counts on the lookup answering for each listed name, which the
  // field table test below checks.
  std::vector<std::pair<std::string_view, plat::Json>> program_before;
  for (const game::FieldInfo& info : RunScene::field_table()) {
    if (info.life == FieldLife::Program) program_before.emplace_back(info.name, *scene.field_json(info.name));
  }

  scene.reset_run_fields();

  // A new scene supplies the expected values, so they need not be typed again; the start table has
  // pinned many of them already. For example, `dash_cooldown_timer` went from 1.2 back to the 0.0
  // that this scene holds.
  const RunScene fresh;
  for (const game::FieldInfo& info : RunScene::field_table()) {
    SCOPED_TRACE(info.name);
    // Countdowns are a lifetime of their own but are restored by the run reset just as run fields
    // are. Program and boss-start fields are passed over here and are dealt with below.
    if (info.life == FieldLife::Run || info.life == FieldLife::Countdown) {
      EXPECT_EQ(scene.field_json(info.name), fresh.field_json(info.name));
    }
  }
  for (const auto& [name, before] : program_before) {
    SCOPED_TRACE(name);
    EXPECT_EQ(scene.field_json(name), before);
  }
  // Neither loop above looks at a boss-start field, so its survival is checked by hand.
  EXPECT_DOUBLE_EQ(scene.boss_ammo_timer, 2.5);
  EXPECT_EQ(scene.player.get(), craft);
  EXPECT_FALSE(scene.boss_node);
  // These values are typed out because both loops trust the lifetime written in the table. If
  // `session_run_number` were listed as a run field by mistake, the first loop would accept its
  // return to 0, while this line would still fail.
  EXPECT_EQ(scene.session_run_number, 4);
  EXPECT_TRUE(scene.has_banked_once);
}

// Checks the table that the reset test above relies on: a name listed twice, a row without a
// section or a row the lookup cannot answer would make results drawn from it misleading.
TEST_F(RunSceneStateTest, FieldTableNamesEachFieldOnceWithItsLifetime) {
  const RunScene scene;
  std::set<std::string_view> names;
  int boss_start_rows = 0;
  for (const game::FieldInfo& info : RunScene::field_table()) {
    // `insert` reports through `second` whether the name was new, so a repeated name fails at its
    // second row, with the name in the message.
    EXPECT_TRUE(names.insert(info.name).second) << "listed twice: " << info.name;
    EXPECT_FALSE(info.section.empty()) << info.name;
    EXPECT_TRUE(scene.field_json(info.name).has_value()) << info.name;
    if (info.life == FieldLife::BossStart) ++boss_start_rows;
  }
  // The reset test checks a single boss-start field by hand. A second one would need its own check
  // there, and this count fails to point that out.
  EXPECT_EQ(boss_start_rows, 1);

  // Looks a lifetime up by name and answers with its text, so that a failure reads as words. A
  // name absent from the table gives "missing", which matches no expected lifetime. The explicit
  // `string_view` is needed because both returns of the lambda must have the same type.
  const auto life_of = [](std::string_view name) {
    for (const game::FieldInfo& info : RunScene::field_table())
      if (info.name == name) return game::field_life_name(info.life);
    return std::string_view("missing");
  };
  // A typed sample for each of the four lifetimes, chosen to include neighbours that are easily
  // confused: `upgrade_rng` belongs to the program while `current_run_seed` belongs to the run,
  // and `boss_node` belongs to the run while `player` does not.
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

// Covers how the lookup presents nodes: a single reference, a map of references, an entry without
// a node, and a node freed after it was stored.
TEST_F(RunSceneStateTest, FieldJsonShowsNodesByPathAndAnswersNothingForUnknownNames) {
  RunScene scene;
  auto* hud = scene.make_child<plat::Node>("HUD");
  auto* label = hud->make_child<plat::Label>("StatusLabel");
  scene.status_label = label;
  scene.holvar_tree_node_buttons["ember_node"] = hud;
  // The key must stay in the reported object with a null value; dropping it would hide that the
  // entry exists.
  scene.holvar_tree_node_buttons["gone"] = nullptr;

  const std::optional<plat::Json> status = scene.field_json("status_label");
  ASSERT_TRUE(status.has_value());
  EXPECT_EQ(*status, plat::Json(label->path()));
  const std::optional<plat::Json> buttons = scene.field_json("holvar_tree_node_buttons");
  ASSERT_TRUE(buttons.has_value());
  EXPECT_EQ((*buttons)["ember_node"], plat::Json(hud->path()));
  EXPECT_TRUE((*buttons)["gone"].is_null());

  // Frees the node while the scene still refers to it. The lookup must then answer with a present
  // null, not with an empty optional, which is kept for unknown names.
  plat::Node::destroy(label);
  EXPECT_EQ(scene.field_json("status_label"), plat::Json(nullptr));  // a freed node reads as null

  // Names match exactly: a change of case or a trailing blank is enough to miss, and the name of a
  // method is not a field.
  for (const char* unknown : {"", "RUNNING", "running ", "not_a_field", "field_json", "X"})
    EXPECT_FALSE(scene.field_json(unknown).has_value()) << '"' << unknown << '"';
}

// The run's tuning numbers, each pinned once and held to what it drives: the
// measure reads what a started run does (or the value the game computes for
// it), never the constant, so a changed number and a broken rule both show.
struct TunedRule {
  // The text is what SCOPED_TRACE prints when the row fails, so it states the rule and, where it
  // has one, the unit.
  const char* rule;   // the tuning number, named by what it rules
  // A double even for counts and health, so that one comparison serves the whole table; the
  // measures cast whole numbers to fit.
  double number;      // the game's own number
  // May change the scene freely, since the test prepares the scene anew before each row. Some
  // measures ignore the scene because they call static functions.
  std::function<double(RunScene&)> measure;  // on a freshly started run
};

// Dereferences the cast directly, so the scene must have its craft and the craft must be a
// `PlayerController`. The scene from `SceneTest` is what the measures use it on.
game::PlayerController& craft_of(RunScene& s) { return *dynamic_cast<game::PlayerController*>(s.player.get()); }

// Starts the run again on another tier. Rank and tier are set first because the run takes its tier
// as it starts. Since this is a new run, a measure must call it before changing run fields such as
// `distance`, or those changes would be lost. The modifier is neutralised last, because starting a
// run draws a new one.
void start_on_tier(RunScene& s, const char* tier) {
  s.tier_mastery.legacy_rank = 6;
  s.selected_difficulty_tier_id = tier;
  s.start_run();
  s.current_run_modifier_pressure_multiplier = 1.0;  // the drawn modifier aside
}

// The steering factor a state leaves on the craft's responsive vertical speed.
double steering_factor(RunScene& s) {
  // Divides the effective speed by the craft's own speed and by the scale that comes from
  // distance, leaving just the share the state takes. Under Heavy Core, for example, the quotient
  // is 0.62 whatever the craft's base speed is.
  return s._current_effective_vertical_speed() / (craft_of(s).vertical_speed * s._current_speed_control_scale());
}

// A run at full high-speed progress: past stage 2, far enough and fast enough.
void at_full_high_speed(RunScene& s, double base_speed_scale) {
  // The run has to start first, as the start gives these fields their ordinary values. Distance
  // 10000 lies beyond the 7800 at which the distance part is full, so the base speed scale passed
  // in decides the rest.
  start_on_tier(s, "impossible");
  s.current_stage = 3;
  s.difficulty_base_speed_scale = base_speed_scale;
  s.distance = 10000;
}

// The first whole distance (from `from`) at which `reached` holds.
double first_distance(RunScene& s, std::int64_t from, std::int64_t to, const std::function<bool(RunScene&)>& reached) {
  // Tries each whole distance in turn, both ends included, and leaves the scene at the last one
  // tried. The -1 for "not reached" equals none of the expected numbers, so the row fails. A
  // condition that already holds at `from` returns `from`, so the range should begin below the
  // expected edge.
  for (std::int64_t d = from; d <= to; ++d) {
    s.distance = d;
    if (reached(s)) return static_cast<double>(d);
  }
  return -1.0;
}

// The distance speed scale at which the high-speed progress first moves (or
// first is full), searched over the tier's base scale at a distance past the
// distance ease.
double high_speed_scale_edge(RunScene& s, bool full) {
  at_full_high_speed(s, 1.0);
  // The bracket for the search: the condition is taken not to hold at 1.0 and to hold at 2.25.
  // Both expected edges, 1.25 and 1.75, lie well inside it.
  double low = 1.0, high = 2.25;
  // Each pass halves the bracket. Eighty halvings of a width of 1.25 go far below what a double
  // can tell apart, so `low` and `high` end up next to each other and the error is negligible
  // beside the 1e-6 the test allows.
  for (int i = 0; i < 80; ++i) {
    const double mid = 0.5 * (low + high);
    s.difficulty_base_speed_scale = mid;
    const double p = s._high_speed_space_progress();
    // Keeps `high` on the side where the condition holds: above 0 for the start edge, at least 1
    // for the full edge. This works only because progress does not fall as the speed rises.
    if (full ? p >= 1.0 : p > 0.0) high = mid;
    else low = mid;
  }
  // The last value tried may have been on the `low` side, so the scene is put on the found edge
  // before it is read. The result is the scene's distance speed scale there, not the base scale
  // that was searched, because the rule is stated in the former.
  s.difficulty_base_speed_scale = high;
  return s._current_distance_speed_scale();
}

// Counts from the full health of 100 that a freshly started run has, so it must be the row's first
// hit.
double hit_damage(RunScene& s, std::int64_t damage) {
  s._apply_player_hazard_hit(damage);
  return static_cast<double>(100 - s.player_health);
}

// Gives the distance a change adds before the speed factor is applied: the difference is divided
// by the same factor that multiplies the Burst distance. A Better Burst level thus reads as 12 at
// any speed.
double dash_distance_with(RunScene& s, const std::function<void(RunScene&)>& change) {
  const double before = s._current_dash_distance();
  change(s);
  return (s._current_dash_distance() - before) / s._current_dash_speed_scale();
}

// Each row stands alone, so rows can be added or reordered. A row that needs another tier, an
// upgrade or an unlock sets it up inside its own measure.
const TunedRule kTunedRules[] = {
    // The run core
    {"camera centre height", 360, [](RunScene& s) { return static_cast<double>(s.camera_base_position.y); }},
    {"full health", 100, [](RunScene& s) { return static_cast<double>(s.player_health); }},
    {"an ordinary hazard's damage", 50,
     [](RunScene& s) {
       s._on_hazard_hit();
       return static_cast<double>(100 - s.player_health);
     }},
    {"recovery after a hit, s", 0.85,
     [](RunScene& s) {
       s._on_hazard_hit();
       return s.hit_recovery_timer;
     }},
    {"steering in recovery, over a Burden's", 1.0,
     [](RunScene& s) {
       // The Burden is made active first to show which of the two wins: Heavy Core alone would
       // give 0.62, and the 1.0 expected here shows that recovery lifts it.
       s.heavy_core_timer = 1.0;
       s._on_hazard_hit();
       return steering_factor(s);
     }},
    {"damage share in the re-entry window", 0.35,
     [](RunScene& s) {
       s.post_upgrade_anti_spawn_death_timer = 0.5;
       // Uses a hit large enough to stay above the window's least damage: 80 x 0.35 = 28, and 28 /
       // 80 gives the share back.
       return hit_damage(s, 80) / 80.0;
     }},
    {"least damage in the re-entry window", 10,
     [](RunScene& s) {
       s.post_upgrade_anti_spawn_death_timer = 0.5;
       // Uses a hit small enough to meet the floor: 20 x 0.35 = 7, which is raised to 10.
       return hit_damage(s, 20);
     }},
    {"Burst cooldown an Iron Nerve absorb cools, per level, s", 0.8,
     [](RunScene& s) {
       // The level cools the dash only when a hit is absorbed, hence the one Stone Skin charge.
       // The cooldown starts at 2.0, well above 0.8, so the result of 1.2 is not cut off at zero.
       s._set_upgrade_level(game::UpgradeId::iron_nerve, 1);
       s.stone_skin_hits_remaining = 1;
       s.dash_cooldown_timer = 2.0;
       s._on_hazard_hit();
       return 2.0 - s.dash_cooldown_timer;
     }},
    // Speed and pressure
    {"distance where the speed reaches the tier's cap", 180000,
     [](RunScene& s) {
       start_on_tier(s, "normal");
       // The comparison with the cap is exact, so this row also shows that the scale lands on the
       // cap itself and does not merely come close. The scan begins at 170000 to save work;
       // reaching the cap earlier would return 170000 and fail.
       return first_distance(s, 170000, 200000, [](RunScene& r) {
         return r._current_distance_speed_scale() == game::difficulty_speed_cap("normal");
       });
     }},
    {"distance worth difficulty 1", 120000,
     [](RunScene& s) {
       start_on_tier(s, "normal");
       s.distance = 30000;
       s._update_difficulty();
       // Turns the difficulty formula round. At distance 30000 in stage 1 the value is a quarter
       // of the pressure multiplier, so 30000 x pressure / value gives 120000 and the tier's
       // pressure cancels out.
       return 30000 * s.difficulty_pressure_multiplier / s.difficulty_value;
     }},
    {"run seconds per stage", 30,
     [](RunScene&) {
       // Steps by half seconds, so the edge is found to within that step: 29.5 s must still be
       // stage 1 and 30.0 s must be stage 2.
       for (int half_seconds = 0; half_seconds < 400; ++half_seconds)
         if (RunScene::_stage_for_run_time(half_seconds * 0.5) == 2) return half_seconds * 0.5;
       return -1.0;
     }},
    {"pressure per stage above the first", 0.015,
     [](RunScene& s) {
       // The run is still at its start, so distance adds nothing and what remains after dividing
       // by both multipliers is one stage step.
       s.current_stage = 2;
       s._update_difficulty();
       return s.difficulty_value / s.difficulty_pressure_multiplier / s.current_run_modifier_pressure_multiplier;
     }},
    {"most stage steps of pressure", 6,
     [](RunScene& s) {
       // Stage 40 would give 39 steps if nothing limited them. The measured 0.09 divided by 0.015
       // per step gives the 6 that are counted.
       s.current_stage = 40;
       s._update_difficulty();
       return s.difficulty_value / s.difficulty_pressure_multiplier / s.current_run_modifier_pressure_multiplier /
              0.015;
     }},
    {"steering scale's power of the speed scale", 0.2,
     [](RunScene& s) {
       s.distance = 180000;
       // If the steering scale is the speed scale to some power, the ratio of their logarithms is
       // that power. The large distance is needed because at a speed scale of 1 both logarithms
       // would be 0. The result must also stay below the 1.15 limit, which a power of 0.2 meets at
       // a speed scale of about 2.01.
       return std::log(s._current_speed_control_scale()) / std::log(s._current_distance_speed_scale());
     }},
    {"largest steering scale from speed", 1.15,
     [](RunScene& s) {
       start_on_tier(s, "impossible");
       s.distance = 180000;
       return s._current_speed_control_scale();
     }},
    {"share of the steering the route certifier assumes", 0.82,
     [](RunScene& s) { return s._current_certified_vertical_speed() / s._current_effective_vertical_speed(); }},
    {"distance where high-speed space starts", 5200,
     [](RunScene& s) {
       at_full_high_speed(s, 2.0);
       // The scan returns the first distance with any progress, 5201, and the start is the last
       // one without it, hence the minus 1. The base scale of 2.0 is past the 1.75 where the speed
       // part is full, so distance alone decides.
       return first_distance(s, 0, 20000, [](RunScene& r) { return r._high_speed_space_progress() > 0.0; }) - 1;
     }},
    {"distance where high-speed space is full", 7800,
     [](RunScene& s) {
       at_full_high_speed(s, 2.0);
       return first_distance(s, 0, 20000, [](RunScene& r) { return r._high_speed_space_progress() >= 1.0; });
     }},
    {"speed scale where high-speed space starts", 1.25, [](RunScene& s) { return high_speed_scale_edge(s, false); }},
    {"speed scale where high-speed space is full", 1.75, [](RunScene& s) { return high_speed_scale_edge(s, true); }},
    {"camera zoom at full high-speed space", 0.9,
     [](RunScene& s) {
       at_full_high_speed(s, 2.0);
       return s._current_camera_zoom_scale();
     }},
    {"difficulty under a slow pulse", 0.62,
     [](RunScene& s) {
       s.distance = 30000;
       s._update_difficulty();
       // The plain value is taken from the same run at the same distance, so the ratio contains
       // only the effect of the pulse.
       const double plain = s.difficulty_value;
       s.slow_pulse_timer = 1.0;
       s._update_difficulty();
       return s.difficulty_value / plain;
     }},
    {"world speed under a slow pulse", 0.52,
     [](RunScene& s) {
       s.slow_pulse_timer = 1.0;
       return s._current_world_speed_multiplier();
     }},
    {"world speed after a boss stage", 0.62,
     [](RunScene& s) {
       s.boss_exit_recovery_timer = 1.0;
       return s._current_world_speed_multiplier();
     }},
    // Abilities
    {"Burst distance", 92, [](RunScene& s) { return s._current_dash_distance() / s._current_dash_speed_scale(); }},
    {"Burst cooldown, s", 3.0, [](RunScene& s) { return s._current_dash_cooldown(); }},
    {"shortest Burst cooldown, s", 1.6,
     [](RunScene& s) {
       // The level is far beyond ordinary play on purpose, so that the floor and not the per-level
       // step sets the result.
       s._set_upgrade_level(game::UpgradeId::overclock_burst, 400);
       return s._current_dash_cooldown();
     }},
    {"Burst's power of the speed scale at full high-speed space", 0.65,
     [](RunScene& s) {
       // The scale must lie in a narrow band: above 1.75, so that high-speed space is full, and
       // below about 1.87, where 1.87 to the power 0.65 meets the limit of 1.5. At 1.8 the factor
       // is about 1.47, so the power can be read undisturbed.
       at_full_high_speed(s, 1.8);
       return std::log(s._current_dash_speed_scale()) / std::log(s._current_distance_speed_scale());
     }},
    {"largest Burst speed factor", 1.5,
     [](RunScene& s) {
       // At 2.25 the power alone would give about 1.69, so the limit of 1.5 is what shows.
       at_full_high_speed(s, 2.25);
       return s._current_dash_speed_scale();
     }},
    {"Burst distance the Blinkstep kit adds", 24,
     [](RunScene& s) { return dash_distance_with(s, [](RunScene& r) { r.active_starter_kit_id = "blinkstep"; }); }},
    {"Burst distance per Better Burst level", 12,
     [](RunScene& s) {
       return dash_distance_with(s, [](RunScene& r) { r._set_upgrade_level(game::UpgradeId::burst_capacitor, 1); });
     }},
    {"Burst cooldown per Better Burst level, s", 0.4,
     [](RunScene& s) {
       s._set_upgrade_level(game::UpgradeId::burst_capacitor, 1);
       return 3.0 - s._current_dash_cooldown();
     }},
    {"Burst trail, s", 0.16,
     [](RunScene& s) {
       s._try_burst_step();
       return s.burst_trail_timer;
     }},
    {"slow pulse, s", 1.75,
     [](RunScene& s) {
       // The pulse needs a level of this upgrade, which a fresh run does not have.
       s._set_upgrade_level(game::UpgradeId::focus_drift, 1);
       s._try_slow_pulse();
       return s.slow_pulse_timer;
     }},
    {"slow pulse cooldown, s", 6.0,
     [](RunScene& s) {
       s._set_upgrade_level(game::UpgradeId::focus_drift, 1);
       s._try_slow_pulse();
       // The slow pulse's cooldown is kept in `brake_cooldown_timer`; `slow_pulse_timer` holds how
       // long the pulse itself lasts.
       return s.brake_cooldown_timer;
     }},
    {"time between shots, s", 0.55,
     [](RunScene& s) {
       // A run starts with no rounds, so one is handed over for the shot to take place and start
       // the timer.
       s.current_ammo = 1;
       s._try_shoot();
       return s.shoot_cooldown_timer;
     }},
    {"shortest time between shots, s", 0.32,
     [](RunScene& s) {
       // At 0.08 s per level three levels would already give 0.31, below the floor, so twenty
       // leave no doubt that 0.32 is the limit.
       s._set_upgrade_level(game::UpgradeId::quick_draw, 20);
       return s._current_shoot_cooldown();
     }},
    {"time between shots per Fast Shot level, s", 0.08,
     [](RunScene& s) {
       s._set_upgrade_level(game::UpgradeId::quick_draw, 1);
       return 0.55 - s._current_shoot_cooldown();
     }},
    {"least shot speed", 1120, [](RunScene&) { return RunScene::_projectile_speed_for_run_speed(0.0); }},
    {"shot speed above the craft's", 680,
     [](RunScene&) { return RunScene::_projectile_speed_for_run_speed(1000.0) - 1000.0; }},
    {"shot travel in seconds of its speed", 2.2,
     [](RunScene&) {
       // At a run speed of 1000 the shot flies at 1680 and travels 3696, which is 2.2 seconds of
       // its speed. This speed is high enough that neither the least speed nor the least travel
       // takes part.
       return RunScene::_projectile_travel_for_run_speed(1000.0) / RunScene::_projectile_speed_for_run_speed(1000.0);
     }},
    // Ammo, targets and the upgrade cycle
    {"ammo capacity", 3, [](RunScene& s) { return static_cast<double>(s.max_ammo); }},
    {"rounds at the start", 0, [](RunScene& s) { return static_cast<double>(s.current_ammo); }},
    {"Run Sparks destroyed targets may give", 3,
     [](RunScene& s) { return static_cast<double>(s._target_reward_shard_cap()); }},
    {"more of them with Cracked Bounty", 2,
     [](RunScene& s) {
       game::set_holvar_node_unlocked(s.holvar_board_unlocks, game::HolvarNodeId::cracked_bounty, true);
       return static_cast<double>(s._target_reward_shard_cap() - 3);
     }},
    {"first offer's Run Sparks before the tier", 8,
     [](RunScene& s) {
       start_on_tier(s, "normal");
       return static_cast<double>(s._upgrade_cycle_shard_requirement(0) - s.difficulty_upgrade_shard_bonus);
     }},
    {"the same with Wayfinder Node", 6,
     [](RunScene& s) {
       // The node is unlocked before the run starts on its tier, so the run already begins with
       // it. The two Run Sparks fewer than in the row above are its whole effect.
       game::set_holvar_node_unlocked(s.holvar_board_unlocks, game::HolvarNodeId::wayfinder_node, true);
       start_on_tier(s, "normal");
       return static_cast<double>(s._upgrade_cycle_shard_requirement(0) - s.difficulty_upgrade_shard_bonus);
     }},
    // Burdens
    {"Heavy Core, s", 5.0,
     [](RunScene& s) {
       s._on_negative_artifact_collected("heavy_core");
       return s.heavy_core_timer;
     }},
    {"steering under Heavy Core", 0.62,
     [](RunScene& s) {
       s._on_negative_artifact_collected("heavy_core");
       return steering_factor(s);
     }},
    {"Slow Step, s", 4.0,
     [](RunScene& s) {
       s._on_negative_artifact_collected("slow_step");
       return s.slow_step_timer;
     }},
    {"steering under Slow Step", 0.58,
     [](RunScene& s) {
       s._on_negative_artifact_collected("slow_step");
       return steering_factor(s);
     }},
    {"the local stats' schema a Burden's count is kept under", 2,
     [](RunScene& s) {
       // Set to 0 because the field already starts at 2: only then does reading 2 afterwards show
       // that recording the pickup wrote it.
       s.burden_event_counter_version = 0;
       s._record_burden_pickup("heavy_core");
       return static_cast<double>(s.burden_event_counter_version);
     }},
    {"Magnet Jam, s", 4.5,
     [](RunScene& s) {
       s._on_negative_artifact_collected("magnet_jam");
       return s.magnet_jam_timer;
     }},
    // The bank window and the boss stage
    {"bank window, s", 7.0,
     [](RunScene& s) {
       s._activate_extraction_gate(1);
       return s.extraction_gate_timer;
     }},
    {"first boss stage off Beginner", 5,
     [](RunScene& s) {
       start_on_tier(s, "normal");
       return static_cast<double>(s._boss_first_stage_for_difficulty());
     }},
    {"run seconds before the first boss", 70, [](RunScene& s) { return s.boss_next_eligible_run_seconds; }},
    {"run seconds to the next boss after a defeat", 90,
     [](RunScene&) { return RunScene::_boss_retry_cooldown_seconds(true); }},
    {"boss stage, s", 17,
     [](RunScene& s) {
       s._start_boss_stage();
       return s.boss_stage_timer;
     }},
    {"a defeated boss's Holvar Fragments", 1,
     [](RunScene& s) {
       // The boss stage has to be running before it can be completed; the `true` marks the boss as
       // defeated.
       s._start_boss_stage();
       s._complete_boss_stage(true);
       return static_cast<double>(s.run_boss_bonus_fragments);
     }},
    {"route stabilising after a boss stage, s", 3.0,
     [](RunScene& s) {
       s._start_boss_exit_recovery();
       return s.boss_exit_recovery_timer;
     }},
    {"a defeated boss's XP", 120,
     [](RunScene& s) {
       s._start_boss_stage();
       s._complete_boss_stage(true);
       return static_cast<double>(s.run_boss_xp_bonus);
     }},
    {"a small red shard's damage", 25,
     [](RunScene& s) {
       // The probe is a bare area standing in for the shard, passed with the craft as the body
       // that touched it, so the damage is measured without any physics step.
       s._on_boss_small_red_shard_body_entered(s.player.get(), s.make_child<plat::Area2D>("ShardProbe"));
       return static_cast<double>(100 - s.player_health);
     }},
    // Hints and stage parts
    {"an ordinary tutorial hint, s", 6.5,
     [](RunScene& s) {
       s._try_burst_step();
       return s.tutorial_hint_timer;
     }},
    {"a long tutorial hint, s", 8.5,
     [](RunScene& s) {
       s.feedback_label->hide();  // the run's first hint has had its time on the line
       s.tutorial_seen_topics["holvar_gate_banking"] = true;  // else it holds the gate's second hint
       s._activate_extraction_gate(1);
       return s.tutorial_hint_timer;
     }},
    {"stage parts of stage 1", 3, [](RunScene& s) { return static_cast<double>(s.current_stage_part_count); }},
};

struct RunSceneTuning : game::testing::SceneTest {};

// One scene serves all rows. What a row may leave behind and a run start is not relied on to
// clear, namely mastery, unlocks, the chosen tier and the seen hints, is put back first. Then the
// run starts and the drawn modifier is neutralised. A new measure that changes other lasting state
// needs a matching line here.
TEST_F(RunSceneTuning, EachNumberDrivesItsRule) {
  for (const TunedRule& row : kTunedRules) {
    SCOPED_TRACE(row.rule);
    scene->tier_mastery = game::VelithTierMastery::fresh();
    scene->holvar_board_unlocks = game::HolvarBoardUnlocks{};
    // Follows the emptied unlocks directly, so that each row starts from a normalised board and no
    // node a former row unlocked carries over.
    game::normalize_holvar_tree_unlocks(scene->holvar_board_unlocks);
    scene->selected_difficulty_tier_id = "beginner";
    scene->tutorial_seen_topics = plat::Json::object();  // each row's hints are new
    scene->start_run();
    scene->current_run_modifier_pressure_multiplier = 1.0;
    EXPECT_NEAR(row.measure(*scene), row.number, 1e-6);
  }
}

// Where a run puts the scene's own bodies, and the craft's colour, after a
// run that moved and flashed them.
TEST_F(RunSceneTuning, ARunStartsItsBodiesWhereTheTuningPlacesThem) {
  // The three positions differ from the places a run start gives, and the flash changes the
  // craft's colour, so the checks below cannot pass merely because nothing had moved.
  scene->player->set_position({900.0f, 200.0f});
  scene->shard->set_position({50.0f, 50.0f});
  scene->hazard->set_position({50.0f, 50.0f});
  scene->_flash_player(game::VISUAL_HARD_DANGER_COLOR);
  scene->start_run();
  // The extra parentheses are needed: without them the preprocessor would take the comma between
  // the braces as separating macro arguments.
  EXPECT_EQ(scene->player->position(), (plat::Vec2{120.0f, 360.0f}));
  EXPECT_EQ(scene->shard->position(), (plat::Vec2{430.0f, 300.0f}));
  EXPECT_EQ(scene->hazard->position(), (plat::Vec2{1260.0f, 450.0f}));
  EXPECT_EQ(scene->player_body->color(), (plat::Color{0.18f, 0.68f, 0.95f, 1.0f}));
  EXPECT_EQ(scene->_scored_distance_from_player_position(), 0) << "the craft's start is the distance's zero";
}

// The least shot travel is the one tuning number no rule shows: the least shot
// speed's travel (1120 x 2.2) is always the longer.
TEST(RunSceneConstants, TheLeastShotTravelIsNeverReached) {
  EXPECT_EQ(game::PROJECTILE_BASE_TRAVEL, 1600.0);
  // At speed 0 the least shot speed applies, so the travel is 2464, well above 1600. Should the
  // shot speed or its travel time be lowered until this fails, the least travel would begin to
  // matter and would deserve a row in the table above.
  EXPECT_GT(RunScene::_projectile_travel_for_run_speed(0.0), game::PROJECTILE_BASE_TRAVEL);
}

TEST(RunSceneConstants, PaletteAndTextsMatchTheTuningTable) {
  struct ColourCase {
    const char* name;
    // Compared without a tolerance: both sides come from literals, not from arithmetic, so equal
    // colours are equal exactly.
    plat::Color value, expected;
  };
  const ColourCase colours[] = {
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
    // As `string_view`, the texts are compared by content; plain character pointers would be
    // compared by address.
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

// The run scene's field list: one table, in sections, that is the contract of
// the whole game state. Other objects (the portal stage, view and corridor,
// the interface theme) read and write these fields by their names, so the
// names never change.
//
// Each row is X(section, kind, type, name, start, life):
//   section  the group the row belongs to, as the field list groups it
//   kind     FieldKind: the value's shape (for the field index and JSON)
//   type     the C++ member type
//   name     the member's name
//   start    the value set at construction; parenthesised when it holds commas
//   life     FieldLife: Program (kept for the program's life), Run (back to
//            start at every run reset), Countdown (a run timer, also reset),
//            BossStart (a run field the reset leaves alone: every boss start
//            sets it)
// Where the run reset writes something other than the start value (kit and
// tier values, the tier's boss health, 120 for boss_route_start_x, the stage
// band) the reset itself writes it after the fields are back at their start.
//
// The table expands into the members of RunScene (game/run_scene.h), the run
// reset's field pass, the field index and the JSON lookup (game/run_scene.cpp).
//
// Conventions: lists of ids are IdList; a record with fixed keys is its own
// struct (kit progress, tier mastery, the touch owners, the board's unlocks,
// the upgrade levels, the leaderboard's entries, the record buckets), a list
// of them a std::vector and one that may be absent a std::optional (read as
// {} while empty); other lists of records and string-keyed records are
// plat::Json; controls kept by id are NodeMap; a node reference is typed by
// the node's kind where that kind exists, else plat::Node.
//
// Index: search for [SCENE NODES] [HUD] [RUN CORE] [OTHER SUBSYSTEMS]
// [SUBSYSTEM FIELDS] [BUILT SURFACES].
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "game/run_scene_constants.h"
#include "game/interface/feedback.h"
#include "game/interface/hud_line.h"
#include "game/interface/mobile_touch_owners.h"
#include "game/meta/holvar_board_nodes.h"
#include "game/meta/velith_kit_progress.h"
#include "game/meta/velith_tier_mastery.h"
#include "game/rewards/run_history.h"
#include "game/rewards/run_records.h"
#include "game/rewards/upgrade_ids.h"
#include "platform/canvas.h"
#include "platform/flags.h"
#include "platform/json.h"
#include "platform/node.h"
#include "platform/physics.h"
#include "platform/random.h"
#include "platform/signal.h"
#include "platform/ui/containers.h"
#include "platform/ui/controls.h"
#include "platform/ui/dialog.h"
#include "platform/ui/line_edit.h"
#include "platform/ui/option_button.h"

namespace game {

// The scene's own nodes of the game's kinds, held by typed handles (their
// headers are included where the nodes are used).
class PlayerController;
class ProceduralSpawner;
class VelithChamber;
class VelithPortalStage;

using IdList = std::vector<std::string>;
using NodeMap = std::map<std::string, plat::NodeRef<plat::Node>, std::less<>>;

enum class FieldKind : std::uint8_t {
  Bool,
  Int,        // std::int64_t
  Real,       // double
  Text,
  Point,      // plat::Vec2
  Colour,     // plat::Color
  Record,     // string-keyed record (plat::Json object or a record struct)
  List,       // IdList or a plat::Json array
  NodeRef,    // plat::NodeRef<T>, empty until set
  NodeMap,    // controls kept by id
  Generator,  // plat::Rng
  Handle,     // plat::ConnectionId, 0 when empty
};

enum class FieldLife : std::uint8_t { Program, Run, Countdown, BossStart };

// clang-format off
#define VELITH_RUN_SCENE_FIELDS(X) \
  /* == [SCENE NODES] Nodes of the scene, bound when the scene is ready ====================== */ \
  X("Scene nodes", NodeRef, plat::NodeRef<PlayerController>,       player,            nullptr, Program) /* "Player", the craft */ \
  X("Scene nodes", NodeRef, plat::NodeRef<plat::Polygon2D>,       player_outline,    nullptr, Program) /* "Player/HolvarOutline" */ \
  X("Scene nodes", NodeRef, plat::NodeRef<plat::Polygon2D>,       player_body,       nullptr, Program) /* "Player/Body" */ \
  X("Scene nodes", NodeRef, plat::NodeRef<plat::Polygon2D>,       player_kit_accent, nullptr, Program) /* "Player/KitAccent" */ \
  X("Scene nodes", NodeRef, plat::NodeRef<plat::Polygon2D>,       player_core_glow,  nullptr, Program) /* "Player/CoreGlow" */ \
  X("Scene nodes", NodeRef, plat::NodeRef<plat::Polygon2D>,       player_core_mark,  nullptr, Program) /* "Player/CoreMark" */ \
  X("Scene nodes", NodeRef, plat::NodeRef<plat::Line2D>,          player_burst_trail, nullptr, Program) /* "Player/BurstTrail" */ \
  X("Scene nodes", NodeRef, plat::NodeRef<plat::Area2D>,          shard,             nullptr, Program) /* "Shard", the starting Run Spark */ \
  X("Scene nodes", NodeRef, plat::NodeRef<plat::Area2D>,          hazard,            nullptr, Program) /* "Hazard", the starting hazard */ \
  X("Scene nodes", NodeRef, plat::NodeRef<plat::Polygon2D>,       hazard_shape,      nullptr, Program) /* "Hazard/HazardShape" */ \
  X("Scene nodes", NodeRef, plat::NodeRef<ProceduralSpawner>,     spawner,           nullptr, Program) /* "ProceduralSpawner" */ \
  X("Scene nodes", NodeRef, plat::NodeRef<plat::Camera2D>,        camera,            nullptr, Program) \
  X("Scene nodes", NodeRef, plat::NodeRef<plat::ColorRect>,       background,        nullptr, Program) /* "Background" */ \
  /* == [HUD] Controls under "HUD" ============================================================ */ \
  X("HUD", NodeRef, plat::NodeRef<plat::Label>,     shard_label,            nullptr, Program) /* "ShardLabel" */ \
  X("HUD", NodeRef, plat::NodeRef<plat::Label>,     distance_label,         nullptr, Program) /* "DistanceLabel" */ \
  X("HUD", NodeRef, plat::NodeRef<plat::Label>,     upgrade_label,          nullptr, Program) /* "UpgradeLabel" */ \
  X("HUD", NodeRef, plat::NodeRef<plat::Label>,     difficulty_label,       nullptr, Program) /* "DifficultyLabel" */ \
  X("HUD", NodeRef, plat::NodeRef<plat::Label>,     stage_label,            nullptr, Program) /* "StageLabel" */ \
  X("HUD", NodeRef, plat::NodeRef<plat::Label>,     encounter_label,        nullptr, Program) /* "EncounterLabel" */ \
  X("HUD", NodeRef, plat::NodeRef<plat::Label>,     dash_label,             nullptr, Program) /* "DashLabel" */ \
  X("HUD", NodeRef, plat::NodeRef<plat::Label>,     ammo_label,             nullptr, Program) /* "AmmoLabel" */ \
  X("HUD", NodeRef, plat::NodeRef<plat::Label>,     kit_marker_label,       nullptr, Program) /* "KitMarkerLabel" */ \
  X("HUD", NodeRef, plat::NodeRef<plat::Label>,     objective_label,        nullptr, Program) /* "ObjectiveLabel" */ \
  X("HUD", NodeRef, plat::NodeRef<plat::Label>,     upgrade_progress_label, nullptr, Program) /* "UpgradeProgressLabel" */ \
  X("HUD", NodeRef, plat::NodeRef<plat::Label>,     run_state_label,        nullptr, Program) /* "RunStateLabel", the run-state line */ \
  X("HUD", NodeRef, plat::NodeRef<plat::Label>,     feedback_label,         nullptr, Program) /* "FeedbackLabel", short feedback */ \
  X("HUD", NodeRef, plat::NodeRef<plat::Label>,     extract_hint_label,     nullptr, Program) /* "ExtractHintLabel" */ \
  X("HUD", NodeRef, plat::NodeRef<plat::Label>,     status_label,           nullptr, Program) /* "StatusLabel", the one status line */ \
  X("HUD", NodeRef, plat::NodeRef<plat::Label>,     control_hint_label,     nullptr, Program) /* "ControlHint" */ \
  X("HUD", NodeRef, plat::NodeRef<plat::ColorRect>, feedback_flash,         nullptr, Program) /* "FeedbackFlash", full-screen flash */ \
  X("HUD", NodeRef, plat::NodeRef<plat::Button>,    start_button,           nullptr, Program) /* "StartButton" */ \
  X("HUD", NodeRef, plat::NodeRef<plat::Button>,    extract_button,         nullptr, Program) /* "ExtractButton", the bank button */ \
  X("HUD", NodeRef, plat::NodeRef<plat::Button>,    pause_button,           nullptr, Program) /* "PauseButton" */ \
  X("HUD", NodeRef, plat::NodeRef<plat::Button>,    restart_button,         nullptr, Program) /* "RestartButton" */ \
  X("HUD", NodeRef, plat::NodeRef<plat::Button>,    sound_toggle_button,    nullptr, Program) /* "SoundToggleButton" */ \
  X("HUD", NodeRef, plat::NodeRef<plat::Button>,    visual_feedback_button, nullptr, Program) /* "VisualFeedbackButton" */ \
  X("Main menu panel", NodeRef, plat::NodeRef<plat::Panel>,       main_menu_panel,            nullptr, Program) /* "MainMenuPanel" */ \
  X("Main menu panel", NodeRef, plat::NodeRef<plat::TextureRect>, menu_brand_mark,            nullptr, Program) /* "MenuBrandMark" */ \
  X("Main menu panel", NodeRef, plat::NodeRef<plat::Label>,       menu_title_label,           nullptr, Program) /* "MenuTitle" */ \
  X("Main menu panel", NodeRef, plat::NodeRef<plat::Label>,       menu_tagline_label,         nullptr, Program) /* "MenuTagline" */ \
  X("Main menu panel", NodeRef, plat::NodeRef<plat::Label>,       menu_objective_label,       nullptr, Program) /* "MenuObjectiveLabel" */ \
  X("Main menu panel", NodeRef, plat::NodeRef<plat::Button>,      menu_start_button,          nullptr, Program) /* "MenuStartButton" */ \
  X("Main menu panel", NodeRef, plat::NodeRef<plat::Button>,      menu_controls_button,       nullptr, Program) /* "MenuControlsButton" */ \
  X("Main menu panel", NodeRef, plat::NodeRef<plat::Button>,      menu_reset_progress_button, nullptr, Program) /* "MenuResetProgressButton" */ \
  X("Starter kit panel", NodeRef, plat::NodeRef<plat::Panel>,        starter_kit_panel,             nullptr, Program) /* "StarterKitPanel" */ \
  X("Starter kit panel", NodeRef, plat::NodeRef<plat::OptionButton>, starter_kit_option,            nullptr, Program) /* "StarterKitOption" */ \
  X("Starter kit panel", NodeRef, plat::NodeRef<plat::OptionButton>, difficulty_tier_option,        nullptr, Program) /* "DifficultyTierOption" */ \
  X("Starter kit panel", NodeRef, plat::NodeRef<plat::Label>,        starter_kit_summary_label,     nullptr, Program) /* "StarterKitSummaryLabel" */ \
  X("Starter kit panel", NodeRef, plat::NodeRef<plat::Label>,        difficulty_tier_summary_label, nullptr, Program) /* "DifficultyTierSummaryLabel" */ \
  X("Controls panel", NodeRef, plat::NodeRef<plat::Panel>,  controls_panel,        nullptr, Program) /* "ControlsPanel", help and pause */ \
  X("Controls panel", NodeRef, plat::NodeRef<plat::Label>,  controls_title_label,  nullptr, Program) /* "ControlsTitle" */ \
  X("Controls panel", NodeRef, plat::NodeRef<plat::Label>,  controls_text_label,   nullptr, Program) /* "ControlsText" */ \
  X("Controls panel", NodeRef, plat::NodeRef<plat::Button>, close_controls_button, nullptr, Program) /* "CloseControlsButton" */ \
  X("Tutorial panel", NodeRef, plat::NodeRef<plat::Panel>,  tutorial_panel,          nullptr, Program) /* "TutorialPanel" */ \
  X("Tutorial panel", NodeRef, plat::NodeRef<plat::Label>,  tutorial_title_label,    nullptr, Program) /* "TutorialTitleLabel" */ \
  X("Tutorial panel", NodeRef, plat::NodeRef<plat::Label>,  tutorial_body_label,     nullptr, Program) /* "TutorialBodyLabel" */ \
  X("Tutorial panel", NodeRef, plat::NodeRef<plat::Button>, tutorial_dismiss_button, nullptr, Program) /* "TutorialDismissButton" */ \
  X("Upgrade panel", NodeRef, plat::NodeRef<plat::Panel>,  upgrade_panel,       nullptr, Program) /* "UpgradePanel" */ \
  X("Upgrade panel", NodeRef, plat::NodeRef<plat::Button>, swift_step_button,   nullptr, Program) /* "SwiftStepButton", offer slot 1 */ \
  X("Upgrade panel", NodeRef, plat::NodeRef<plat::Button>, magnet_shard_button, nullptr, Program) /* "MagnetShardButton", offer slot 2 */ \
  X("Upgrade panel", NodeRef, plat::NodeRef<plat::Button>, stone_skin_button,   nullptr, Program) /* "StoneSkinButton", offer slot 3 */ \
  X("Results panel", NodeRef, plat::NodeRef<plat::Panel>,       results_panel,             nullptr, Program) /* "ResultsPanel" */ \
  X("Results panel", NodeRef, plat::NodeRef<plat::TextureRect>, results_brand_mark,        nullptr, Program) /* "ResultsBrandMark" */ \
  X("Results panel", NodeRef, plat::NodeRef<plat::Label>,       results_headline_label,    nullptr, Program) /* "ResultsHeadlineLabel" */ \
  X("Results panel", NodeRef, plat::NodeRef<plat::Label>,       results_next_action_label, nullptr, Program) /* "ResultsNextActionLabel" */ \
  X("Results panel", NodeRef, plat::NodeRef<plat::Label>,       results_summary_label,     nullptr, Program) /* "ResultsSummaryLabel" */ \
  X("Results panel", NodeRef, plat::NodeRef<plat::Line2D>,      results_accent_line,       nullptr, Program) /* "ResultsAccentLine" */ \
  X("Results panel", NodeRef, plat::NodeRef<plat::Button>,      results_details_button,    nullptr, Program) /* "ResultsDetailsButton" */ \
  X("Results panel", NodeRef, plat::NodeRef<plat::Button>,      open_holvar_board_button,  nullptr, Program) /* "OpenHolvarBoardButton" */ \
  X("Results panel", NodeRef, plat::NodeRef<plat::Button>,      results_restart_button,    nullptr, Program) /* "ResultsRestartButton" */ \
  X("Results panel", NodeRef, plat::NodeRef<plat::Button>,      results_menu_button,       nullptr, Program) /* "ResultsMenuButton" */ \
  X("Holvar Board panel", NodeRef, plat::NodeRef<plat::Panel>,  holvar_board_panel,        nullptr, Program) /* "HolvarBoardPanel" */ \
  X("Holvar Board panel", NodeRef, plat::NodeRef<plat::Label>,  holvar_board_title_label,  nullptr, Program) /* "HolvarBoardTitle" */ \
  X("Holvar Board panel", NodeRef, plat::NodeRef<plat::Label>,  holvar_fragments_label,    nullptr, Program) /* "HolvarFragmentsLabel" */ \
  X("Holvar Board panel", NodeRef, plat::NodeRef<plat::Label>,  ember_status_label,        nullptr, Program) /* "EmberStatusLabel" */ \
  X("Holvar Board panel", NodeRef, plat::NodeRef<plat::Label>,  anchor_status_label,       nullptr, Program) /* "AnchorStatusLabel" */ \
  X("Holvar Board panel", NodeRef, plat::NodeRef<plat::Label>,  wayfinder_status_label,    nullptr, Program) /* "WayfinderStatusLabel" */ \
  X("Holvar Board panel", NodeRef, plat::NodeRef<plat::Label>,  echo_status_label,         nullptr, Program) /* "EchoStatusLabel" */ \
  X("Holvar Board panel", NodeRef, plat::NodeRef<plat::Line2D>, holvar_board_accent_line,  nullptr, Program) /* "HolvarBoardAccentLine" */ \
  X("Holvar Board panel", NodeRef, plat::NodeRef<plat::Line2D>, holvar_node_rail,          nullptr, Program) /* "HolvarNodeRail" */ \
  X("Holvar Board panel", NodeRef, plat::NodeRef<plat::Button>, unlock_ember_button,       nullptr, Program) /* "UnlockEmberButton" */ \
  X("Holvar Board panel", NodeRef, plat::NodeRef<plat::Button>, unlock_anchor_button,      nullptr, Program) /* "UnlockAnchorButton" */ \
  X("Holvar Board panel", NodeRef, plat::NodeRef<plat::Button>, unlock_wayfinder_button,   nullptr, Program) /* "UnlockWayfinderButton" */ \
  X("Holvar Board panel", NodeRef, plat::NodeRef<plat::Button>, close_holvar_board_button, nullptr, Program) /* "CloseHolvarBoardButton" */ \
  X("Holvar Board panel", NodeRef, plat::NodeRef<plat::Button>, reset_progress_button,     nullptr, Program) /* "ResetProgressButton" */ \
  /* == [RUN CORE] Fields of the run core ===================================================== */ \
  X("Run flags and pause ownership", Bool,   bool,               running,                  false, Run) /* a run is live */ \
  X("Run flags and pause ownership", Bool,   bool,               failed,                   false, Run) /* the last run ended at 0 health */ \
  X("Run flags and pause ownership", Bool,   bool,               paused,                   false, Run) /* the run pause is on */ \
  X("Run flags and pause ownership", Bool,   bool,               upgrade_choice_active,    false, Run) /* an upgrade offer is open */ \
  X("Run flags and pause ownership", Bool,   bool,               results_awarded,          false, Run) /* the ended run has been settled */ \
  X("Run flags and pause ownership", Bool,   bool,               run_pause_owned,          false, Run) /* the run pause paused the scene itself */ \
  X("Run flags and pause ownership", Bool,   bool,               run_pause_previous_state, false, Run) /* scene already paused when the run pause was taken */ \
  X("Run flags and pause ownership", Handle, plat::ConnectionId, web_visibility_callback,  0,     Program) /* page visibility hook (web) */ \
  X("Distance, time and camera", Int,   std::int64_t, distance,                     0,   Run) /* scored distance, units; never lowered in a run */ \
  X("Distance, time and camera", Real,  double,       run_elapsed_seconds,          0.0, Run) /* s; stages follow it */ \
  X("Distance, time and camera", Real,  double,       unscored_boss_route_distance, 0.0, Run) /* units travelled in boss stages */ \
  X("Distance, time and camera", Real,  double,       boss_route_start_x,           0.0, Run) /* craft x where the boss route began */ \
  X("Distance, time and camera", Real,  double,       difficulty_value,             0.0, Run) /* 0..1, handed to the spawner */ \
  X("Distance, time and camera", Point, plat::Vec2,   camera_base_position, (plat::Vec2(640.0f, static_cast<float>(CAMERA_BASE_Y))), Run) /* camera centre before shake */ \
  X("Distance, time and camera", Text,  std::string,  last_encounter_pattern,       "Safe Shard Line", Run) /* spawner's current pattern */ \
  X("Stage and arena", Int,  std::int64_t, current_stage,            1,             Run) \
  X("Stage and arena", Text, std::string,  current_stage_name,       "Holvarbound", Run) \
  X("Stage and arena", Int,  std::int64_t, current_stage_part,       1,             Run) /* part of the stage, from 1 */ \
  X("Stage and arena", Int,  std::int64_t, current_stage_part_count, STAGE_PART_BASE_COUNT, Run) /* 3 to 8 */ \
  X("Stage and arena", Int,  std::int64_t, highest_stage_reached,    1,             Run) \
  X("Stage and arena", Real, double,       current_arena_min_y,      225.0,         Run) /* top of the craft's band */ \
  X("Stage and arena", Real, double,       current_arena_max_y,      500.0,         Run) /* bottom of the craft's band */ \
  X("Upgrade cycle", Int,  std::int64_t, shard_count,                         0,   Run) /* Run Sparks of the run */ \
  X("Upgrade cycle", Int,  std::int64_t, upgrade_cycle_shards,                0,   Run) /* Run Sparks since the last offer */ \
  X("Upgrade cycle", Int,  std::int64_t, upgrade_cycle_gates,                 0,   Run) /* safe gates since the last offer */ \
  X("Upgrade cycle", Real, double,       upgrade_cycle_active_seconds,        0.0, Run) /* active s since the last offer */ \
  X("Upgrade cycle", Real, double,       artifact_traversal_seconds,          0.0, Run) /* active s of the run */ \
  X("Upgrade cycle", Int,  std::int64_t, hazard_gates_passed,                 0,   Run) /* safe gates of the run */ \
  X("Upgrade cycle", Int,  std::int64_t, next_upgrade_index,                  0,   Run) /* next offer of the run, from 0 */ \
  X("Upgrade cycle", Real, double,       post_upgrade_ramp_timer,             0.0, Countdown) /* s left of the speed ramp */ \
  X("Upgrade cycle", Real, double,       post_upgrade_anti_spawn_death_timer, 0.0, Countdown) /* s left of the re-entry window */ \
  X("Health, shields and recovery", Int,  std::int64_t, player_health,              PLAYER_MAX_HEALTH, Run) /* 0..100 */ \
  X("Health, shields and recovery", Int,  std::int64_t, stone_skin_hits_remaining,  0,   Run) /* shield charges ("BARRIER") */ \
  X("Health, shields and recovery", Real, double,       hit_recovery_timer,         0.0, Countdown) /* s left of recovery after a hit */ \
  X("Health, shields and recovery", Int,  std::int64_t, run_damage_taken,           0,   Run) /* health points lost in the run */ \
  X("Health, shields and recovery", Int,  std::int64_t, run_health_packs_collected, 0,   Run) \
  X("Ammo and shooting", Int,  std::int64_t, current_ammo,          STARTING_AMMO,    Run) /* Blue Ammo rounds held */ \
  X("Ammo and shooting", Int,  std::int64_t, max_ammo,              DEFAULT_MAX_AMMO, Run) /* rounds the craft can hold */ \
  X("Ammo and shooting", Real, double,       shoot_cooldown_timer,  0.0, Countdown) /* s until the next shot */ \
  X("Ammo and shooting", Int,  std::int64_t, shots_fired,           0,   Run) \
  X("Ammo and shooting", Int,  std::int64_t, ammo_pickups_collected, 0,  Run) \
  X("Ammo and shooting", Int,  std::int64_t, ammo_rounds_supplied,  0,   Run) /* rounds the pickups offered */ \
  X("Ammo and shooting", Int,  std::int64_t, ammo_rounds_accepted,  0,   Run) /* rounds taken in */ \
  X("Ammo and shooting", Int,  std::int64_t, ammo_rounds_discarded, 0,   Run) /* rounds lost to the cap */ \
  X("Ammo and shooting", Int,  std::int64_t, targets_destroyed,     0,   Run) /* cracked targets destroyed */ \
  X("Ammo and shooting", Int,  std::int64_t, target_reward_shards,  0,   Run) /* Run Sparks given by targets */ \
  X("Abilities", Real, double,       dash_cooldown_timer,  0.0, Countdown) /* s until the next burst step */ \
  X("Abilities", Real, double,       brake_cooldown_timer, 0.0, Countdown) /* s until the next slow pulse */ \
  X("Abilities", Real, double,       slow_pulse_timer,     0.0, Countdown) /* s left of the acting slow pulse */ \
  X("Abilities", Int,  std::int64_t, run_dash_uses,        0,   Run) \
  X("Abilities", Int,  std::int64_t, run_slow_pulse_uses,  0,   Run) \
  X("Burdens", Real, double,       heavy_core_timer,             0.0, Countdown) /* s left of Heavy Core */ \
  X("Burdens", Real, double,       slow_step_timer,              0.0, Countdown) /* s left of Slow Step */ \
  X("Burdens", Real, double,       magnet_jam_timer,             0.0, Countdown) /* s left of Magnet Jam */ \
  X("Burdens", Int,  std::int64_t, negative_artifact_hits,       0,   Run) /* Burdens picked up in the run */ \
  X("Burdens", Int,  std::int64_t, last_negative_artifact_hits,  0,   Run) /* copy taken at settlement */ \
  X("Burdens", Real, double,       run_heavy_core_seconds,       0.0, Run) \
  X("Burdens", Real, double,       run_slow_step_seconds,        0.0, Run) \
  X("Burdens", Real, double,       run_magnet_jam_seconds,       0.0, Run) \
  X("Burdens", Int,  std::int64_t, lifetime_heavy_core_hits,     0,   Program) /* saved */ \
  X("Burdens", Int,  std::int64_t, lifetime_slow_step_hits,      0,   Program) /* saved */ \
  X("Burdens", Int,  std::int64_t, lifetime_magnet_jam_hits,     0,   Program) /* saved */ \
  X("Burdens", Int,  std::int64_t, burden_event_counter_version, LOCAL_STATS_SCHEMA_VERSION, Program) /* saved */ \
  X("Boss stage", Bool, bool,         boss_stage_active,              false, Run) \
  X("Boss stage", Bool, bool,         boss_stage_pending,             false, Run) /* due, waits for the bank window or offer */ \
  X("Boss stage", Bool, bool,         boss_stage_completed_this_run,  false, Run) \
  X("Boss stage", Bool, bool,         boss_stage_seen_this_run,       false, Run) \
  X("Boss stage", Int,  std::int64_t, boss_next_stage,                BOSS_STAGE_TRIGGER_STAGE,    Run) \
  X("Boss stage", Real, double,       boss_next_eligible_run_seconds, BOSS_FIRST_ELIGIBLE_SECONDS, Run) \
  X("Boss stage", Real, double,       boss_stage_timer,               0.0, Countdown) /* s left of the boss stage */ \
  X("Boss stage", Real, double,       boss_stage_warning_timer,       0.0, Countdown) /* s left of the warning */ \
  X("Boss stage", Real, double,       boss_wave_timer,                0.0, Countdown) /* s to the next wave */ \
  X("Boss stage", Real, double,       boss_weak_point_timer,          0.0, Countdown) /* s to the next weak point */ \
  X("Boss stage", Real, double,       boss_ammo_timer,                0.0, BossStart) /* s to the next capsule */ \
  X("Boss stage", Int,  std::int64_t, boss_health,                    0,   Run) /* the reset sets the tier's boss health */ \
  X("Boss stage", Int,  std::int64_t, boss_wave_index,                0,   Run) \
  X("Boss stage", Real, double,       boss_exit_recovery_timer,       0.0, Countdown) /* s left of route stabilising */ \
  X("Boss stage", Text, std::string,  boss_encounter_tier_id,         "beginner", Run) /* content tier frozen at boss entry */ \
  X("Boss stage", Int,  std::int64_t, run_boss_attempts,              0,   Run) \
  X("Boss stage", Int,  std::int64_t, run_boss_wins,                  0,   Run) \
  X("Boss stage", Int,  std::int64_t, run_boss_escapes,               0,   Run) \
  X("Boss stage", Int,  std::int64_t, run_boss_bonus_fragments,       0,   Run) \
  X("Boss stage", Int,  std::int64_t, run_boss_xp_bonus,              0,   Run) \
  X("Boss stage", Int,  std::int64_t, boss_spawn_count,               0,   Run) /* boss bodies and spawns made in the run */ \
  X("Boss stage", Int,  std::int64_t, boss_spawn_hash, static_cast<std::int64_t>(14695981039346656037ull), Run) /* FNV-1a of their names and positions */ \
  X("Holvar Gate bank window", Bool, bool,         extraction_gate_available,    false, Run) \
  X("Holvar Gate bank window", Int,  std::int64_t, extraction_gate_stage,        0,   Run) \
  X("Holvar Gate bank window", Real, double,       extraction_gate_timer,        0.0, Countdown) /* s left of the open window */ \
  X("Holvar Gate bank window", Int,  std::int64_t, last_extraction_gate_reached, 0,   Run) \
  X("Holvar Gate bank window", Int,  std::int64_t, holvar_gate_seen_count,       0,   Program) /* never reset */ \
  X("Holvar Gate bank window", Bool, bool,         has_banked_once,              false, Program) /* never reset */ \
  X("Touch steering", Bool,   bool,         touch_active,                false, Run) \
  X("Touch steering", Real,   double,       touch_target_y,              360.0, Run) \
  X("Touch steering", Int,    std::int64_t, mobile_movement_touch_index, -1,    Run) /* -1 for none */ \
  X("Touch steering", Record, MobileTouchOwners, mobile_action_touch_owners, MobileTouchOwners(), Run) /* touch index -> its button */ \
  X("Run identity, seeds and generators", Int,       std::int64_t,     current_run_seed,       0,     Run) /* 1..2147483646 once drawn */ \
  X("Run identity, seeds and generators", Int,       std::int64_t,     session_run_number,     0,     Program) /* runs settled since start */ \
  X("Run identity, seeds and generators", Generator, plat::Rng,        upgrade_rng,            plat::Rng(), Program) /* run seed + 101 */ \
  X("Run identity, seeds and generators", Generator, plat::Rng,        run_modifier_rng,       plat::Rng(), Program) /* run seed + 202 */ \
  X("Run identity, seeds and generators", Int,       std::int64_t,     mastery_run_serial,     0,     Run) \
  X("Run identity, seeds and generators", Text,      std::string,      mastery_run_id,         "",    Run) /* 32 hex digits */ \
  X("Run identity, seeds and generators", Text,      std::string,      mastery_starting_tier,  "beginner", Run) \
  X("Run identity, seeds and generators", Bool,      bool,             mastery_bank_validated, false, Run) \
  X("Run identity, seeds and generators", Bool,      bool,             mastery_bank_offered,   false, Run) \
  X("Run identity, seeds and generators", Text,      std::string,      last_mastery_notice,    "",    Run) \
  X("Run identity, seeds and generators", Record,    TierMasteryState, tier_mastery,           VelithTierMastery::fresh(), Program) /* saved */ \
  X("Objects made in code", NodeRef, plat::NodeRef<VelithChamber>, velith_chamber, nullptr, Program) /* "VelithChamber" */ \
  X("Objects made in code", NodeRef, plat::NodeRef<VelithPortalStage>, portal_stage, nullptr, Program) /* "PortalStage", last of start-up */ \
  X("Objects made in code", NodeRef, plat::NodeRef<plat::Node>, boss_node,       nullptr, Run) /* the current boss body */ \
  X("Objects made in code", NodeRef, plat::NodeRef<plat::Node>, boss_weak_point, nullptr, Run) /* the current weak point */ \
  X("Entity kinds", Text, std::string, projectile_script,       "Projectile",     Program) /* the player's shot */ \
  X("Entity kinds", Text, std::string, ammo_pickup_script,      "AmmoPickup",     Program) /* boss ammo capsules */ \
  X("Entity kinds", Text, std::string, hazard_script,           "Hazard",         Program) /* boss static hazards */ \
  X("Entity kinds", Text, std::string, moving_hazard_script,    "MovingHazard",   Program) /* boss moving hazards */ \
  X("Entity kinds", Text, std::string, boss_weak_point_script,  "BossWeakPoint",  Program) \
  X("Entity kinds", Text, std::string, developer_panel_script,  "DeveloperPanel", Program) \
  X("Developer flags", Bool, bool,        dev_sandbox_enabled,      plat::has_feature(DEV_SANDBOX_FEATURE), Program) /* never changes */ \
  X("Developer flags", Bool, bool,        dev_sandbox_active,       dev_sandbox_enabled, Program) \
  X("Developer flags", Bool, bool,        dev_sandbox_invincible,   false,    Program) \
  X("Developer flags", Bool, bool,        dev_sandbox_freeze_world, false,    Program) \
  X("Developer flags", Text, std::string, dev_sandbox_status,       "Active", Program) /* last sandbox status word */ \
  /* == [OTHER SUBSYSTEMS] Fields the run core reads or resets ================================== */ \
  X("Upgrade state", Text,   std::string,  active_upgrade,           "None",   Run) \
  X("Upgrade state", List,   IdList,       current_upgrade_offer,    IdList(), Run) /* upgrade ids */ \
  X("Upgrade state", List,   IdList,       recent_upgrade_offer_ids, IdList(), Run) \
  X("Upgrade state", Record, UpgradeLevels, upgrade_levels,          UpgradeLevels(), Run) /* by upgrade id; the mirrors below follow it */ \
  X("Upgrade state", List,   IdList,       run_upgrade_history,      IdList(), Run) \
  X("Upgrade state", Int,    std::int64_t, swift_step_level,         0, Run) \
  X("Upgrade state", Int,    std::int64_t, magnet_shard_level,       0, Run) \
  X("Upgrade state", Int,    std::int64_t, stone_skin_level,         0, Run) \
  X("Upgrade state", Int,    std::int64_t, steady_step_level,        0, Run) \
  X("Upgrade state", Int,    std::int64_t, shard_sense_level,        0, Run) \
  X("Upgrade state", Int,    std::int64_t, guarded_core_level,       0, Run) \
  X("Upgrade state", Int,    std::int64_t, focus_drift_level,        0, Run) \
  X("Upgrade state", Int,    std::int64_t, relic_hunger_level,       0, Run) \
  X("Upgrade state", Int,    std::int64_t, burst_capacitor_level,    0, Run) \
  X("Upgrade state", Int,    std::int64_t, gate_runner_level,        0, Run) \
  X("Upgrade state", Int,    std::int64_t, iron_nerve_level,         0, Run) \
  X("Upgrade state", Int,    std::int64_t, deep_pockets_level,       0, Run) \
  X("Upgrade state", Int,    std::int64_t, quick_draw_level,         0, Run) \
  X("Last run results", Text, std::string,  last_run_end_reason,               "None", Run) /* "Extracted" or "Failed" */ \
  X("Last run results", Int,  std::int64_t, last_run_shards,                   0,     Run) \
  X("Last run results", Int,  std::int64_t, last_run_distance,                 0,     Run) \
  X("Last run results", Int,  std::int64_t, last_distance_bonus,               0,     Run) \
  X("Last run results", Int,  std::int64_t, last_base_fragments,               0,     Run) \
  X("Last run results", Int,  std::int64_t, last_holvar_fragments_earned,      0,     Run) \
  X("Last run results", Int,  std::int64_t, last_potential_fragments,          0,     Run) \
  X("Last run results", Int,  std::int64_t, last_banked_fragments,             0,     Run) \
  X("Last run results", Int,  std::int64_t, last_salvage_fragments,            0,     Run) \
  X("Last run results", Int,  std::int64_t, last_lost_fragments,               0,     Run) \
  X("Last run results", Real, double,       last_run_time_seconds,             0.0,   Run) \
  X("Last run results", Bool, bool,         results_details_expanded,          false, Run) \
  X("Last run results", Bool, bool,         last_arcade_result_save_succeeded, false, Run) \
  X("Last run results", Text, std::string,  last_arcade_result_save_notice,    "",    Run) \
  X("Last run results", Text, std::string,  last_arcade_name_notice,           "",    Run) /* the rename's outcome, shown on the results */ \
  X("Last run results", Bool, bool,         arcade_entry_made_for_run,         false, Run) /* the settled run went through the leaderboard's step */ \
  X("Last run results", Text, std::string,  last_web_score_outcome,            "",    Program) /* the page's answer to the last score handed to it */ \
  X("Last run results", Text, std::string,  last_level_reward_summary,         "",    Run) \
  X("Lifetime runs", Int, std::int64_t, lifetime_total_runs, 0, Program) /* saved; picks the first status line */ \
  X("Run kit, tier and modifier", Text, std::string,  active_starter_kit_id,                    std::string(DEFAULT_STARTER_KIT_ID), Run) \
  X("Run kit, tier and modifier", Text, std::string,  active_starter_kit_name,                  "Balanced Runner", Run) \
  X("Run kit, tier and modifier", Int,  std::int64_t, starter_kit_starting_shards,              0,   Run) \
  X("Run kit, tier and modifier", Int,  std::int64_t, starter_kit_starting_ammo_bonus,          0,   Run) \
  X("Run kit, tier and modifier", Int,  std::int64_t, starter_kit_max_ammo_bonus,               0,   Run) \
  X("Run kit, tier and modifier", Int,  std::int64_t, starter_kit_shield_charges,               0,   Run) \
  X("Run kit, tier and modifier", Real, double,       starter_kit_dash_cooldown_reduction,      0.0, Run) /* s */ \
  X("Run kit, tier and modifier", Text, std::string,  active_difficulty_tier_id,                std::string(DEFAULT_DIFFICULTY_TIER_ID), Run) \
  X("Run kit, tier and modifier", Text, std::string,  active_encounter_tier_id,                 "beginner", Run) /* raised by the encounter layer */ \
  X("Run kit, tier and modifier", Real, double,       difficulty_pressure_multiplier,           1.0, Run) \
  X("Run kit, tier and modifier", Real, double,       difficulty_base_speed_scale,              1.0, Run) \
  X("Run kit, tier and modifier", Int,  std::int64_t, difficulty_upgrade_shard_bonus,           0,   Run) \
  X("Run kit, tier and modifier", Int,  std::int64_t, difficulty_upgrade_gate_bonus,            0,   Run) \
  X("Run kit, tier and modifier", Real, double,       current_run_modifier_pressure_multiplier, 1.0, Run) \
  X("Feedback timers and settings", Real, double, feedback_timer,          0.0,  Countdown) /* s the feedback line stays */ \
  X("Feedback timers and settings", Real, double, camera_shake_timer,      0.0,  Countdown) \
  X("Feedback timers and settings", Real, double, player_flash_timer,      0.0,  Countdown) \
  X("Feedback timers and settings", Real, double, hazard_flash_timer,      0.0,  Countdown) \
  X("Feedback timers and settings", Real, double, burst_trail_timer,       0.0,  Program) /* started by the burst step; the reset leaves it */ \
  X("Feedback timers and settings", Bool, bool,   feedback_reduced_motion, true, Program) /* setting, saved */ \
  /* == [SUBSYSTEM FIELDS] Fields of the other subsystems ======================================= */ \
  X("Records and leaderboard", Int,    std::int64_t, best_distance_session,             0,   Program) /* since the program started */ \
  X("Records and leaderboard", Int,    std::int64_t, best_shards_session,               0,   Program) \
  X("Records and leaderboard", Int,    std::int64_t, best_distance_persistent,          0,   Program) \
  X("Records and leaderboard", Int,    std::int64_t, best_stage_persistent,             1,   Program) \
  X("Records and leaderboard", Int,    std::int64_t, best_shards_persistent,            0,   Program) \
  X("Records and leaderboard", Int,    std::int64_t, best_gates_persistent,             0,   Program) \
  X("Records and leaderboard", Int,    std::int64_t, best_targets_persistent,           0,   Program) \
  X("Records and leaderboard", Real,   double,       best_time_seconds_persistent,      0.0, Program) \
  X("Records and leaderboard", Int,    std::int64_t, best_banked_fragments_persistent,  0,   Program) \
  X("Records and leaderboard", Int,    std::int64_t, best_holvar_gate_stage_persistent, 0,   Program) \
  X("Records and leaderboard", Int,    std::int64_t, best_player_xp_single_run,         0,   Program) \
  X("Records and leaderboard", List,   std::vector<ArcadeEntry>,   arcade_leaderboard, std::vector<ArcadeEntry>(), Program) /* best first */ \
  X("Records and leaderboard", List,   std::vector<ArcadeEntry>,   arcade_leaderboard_before_pending_insert, std::vector<ArcadeEntry>(), Program) \
  X("Records and leaderboard", Record, std::optional<ArcadeEntry>, pending_arcade_entry, std::nullopt, Program) /* the "YOU" entry while a rename is possible; {} when none */ \
  X("Records and leaderboard", List,   RunHistory,                 run_history,        RunHistory(), Program) /* newest first, at most 100 */ \
  X("Records and leaderboard", Record, RecordBuckets,              kit_records,        RecordBuckets(), Program) /* kit id -> its best run */ \
  X("Records and leaderboard", Record, RecordBuckets,              difficulty_records, RecordBuckets(), Program) /* tier id -> its best run */ \
  X("Lifetime stats", Int,  std::int64_t, lifetime_extractions,         0,   Program) \
  X("Lifetime stats", Int,  std::int64_t, lifetime_failures,            0,   Program) \
  X("Lifetime stats", Int,  std::int64_t, lifetime_holvar_gate_banks,   0,   Program) \
  X("Lifetime stats", Int,  std::int64_t, lifetime_banked_fragments,    0,   Program) \
  X("Lifetime stats", Int,  std::int64_t, lifetime_salvage_fragments,   0,   Program) \
  X("Lifetime stats", Int,  std::int64_t, lifetime_lost_fragments,      0,   Program) \
  X("Lifetime stats", Int,  std::int64_t, lifetime_run_sparks,          0,   Program) \
  X("Lifetime stats", Int,  std::int64_t, lifetime_holvar_gates_passed, 0,   Program) \
  X("Lifetime stats", Int,  std::int64_t, lifetime_cracked_blockers,    0,   Program) \
  X("Lifetime stats", Int,  std::int64_t, lifetime_shots_fired,         0,   Program) \
  X("Lifetime stats", Int,  std::int64_t, lifetime_ammo_pickups,        0,   Program) \
  X("Lifetime stats", Int,  std::int64_t, lifetime_dash_uses,           0,   Program) \
  X("Lifetime stats", Int,  std::int64_t, lifetime_slow_pulse_uses,     0,   Program) \
  X("Lifetime stats", Real, double,       lifetime_heavy_core_seconds,  0.0, Program) \
  X("Lifetime stats", Real, double,       lifetime_slow_step_seconds,   0.0, Program) \
  X("Lifetime stats", Real, double,       lifetime_magnet_jam_seconds,  0.0, Program) \
  X("Lifetime stats", Int,  std::int64_t, lifetime_boss_attempts,       0,   Program) \
  X("Lifetime stats", Int,  std::int64_t, lifetime_boss_wins,           0,   Program) \
  X("Lifetime stats", Text, std::string,  last_goal_summary,               "No run completed yet", Program) \
  X("Lifetime stats", Text, std::string,  last_next_action,                "Start a run and reach Stage 2.", Program) \
  X("Lifetime stats", Text, std::string,  last_local_best_changes,         "No completed run yet", Program) \
  X("Lifetime stats", Text, std::string,  last_improvement_signal_summary, "No completed run yet", Program) \
  X("Lifetime stats", List, IdList,       local_challenges_done,           IdList(), Program) /* challenge ids once done; saved */ \
  X("Meta progress", Int,    std::int64_t,     total_holvar_fragments,   0,  Program) /* the fragment wallet */ \
  X("Meta progress", Int,    std::int64_t,     player_level,             1,  Program) /* 1..40 */ \
  X("Meta progress", Int,    std::int64_t,     player_xp,                0,  Program) /* toward the next level */ \
  X("Meta progress", Int,    std::int64_t,     last_player_xp_earned,    0,  Program) \
  X("Meta progress", Int,    std::int64_t,     last_player_level_before, 1,  Program) \
  X("Meta progress", Int,    std::int64_t,     last_player_level_after,  1,  Program) \
  X("Meta progress", Record, KitProgressState, kit_progress,             VelithKitProgress::fresh(), Program) /* saved */ \
  X("Meta progress", Text,   std::string,      kit_purchase_requested,   "", Program) /* kit id of the open dialog */ \
  X("Meta progress", Text,   std::string,      last_kit_purchase_notice, "", Program) \
  X("Meta progress", Record, std::optional<TierMasteryState>, pending_tier_mastery, std::nullopt, Program) /* staged record waiting for a save; {} when none */ \
  X("Meta progress", Text,   std::string,      selected_starter_kit_id,     std::string(DEFAULT_STARTER_KIT_ID), Program) /* saved */ \
  X("Meta progress", Text,   std::string,      selected_difficulty_tier_id, std::string(DEFAULT_DIFFICULTY_TIER_ID), Program) /* saved */ \
  X("Run kit and tier details", Text,   std::string, active_starter_kit_summary,      "Baseline kit", Run) \
  X("Run kit and tier details", Text,   std::string, active_starter_kit_symbol,       "BR",           Run) \
  X("Run kit and tier details", Colour, plat::Color, active_starter_kit_accent_color, VISUAL_BALANCED_COLOR, Run) \
  X("Run kit and tier details", Real,   double,      starter_kit_pickup_radius_bonus, 0.0, Run) \
  X("Run kit and tier details", Text,   std::string, starter_kit_bias_category,       "",  Run) \
  X("Run kit and tier details", Text,   std::string, starter_kit_bias_path,           "",  Run) \
  X("Run kit and tier details", Real,   double,      starter_kit_bias_weight,         0.0, Run) \
  X("Run kit and tier details", Real,   double,      starter_kit_reward_multiplier,   1.0, Run) \
  X("Run kit and tier details", Text,   std::string, active_difficulty_tier_name,     "Normal", Run) \
  X("Run kit and tier details", Text,   std::string, active_difficulty_tier_summary,  "",  Run) \
  X("Run kit and tier details", Real,   double,      difficulty_reward_multiplier,    1.0, Run) \
  X("Run kit and tier details", Real,   double,      difficulty_density_multiplier,   1.0, Run) \
  X("Run kit and tier details", Real,   double,      difficulty_speed_multiplier,     1.0, Run) \
  X("Run kit and tier details", Real,   double,      difficulty_safe_gap_multiplier,  1.0, Run) \
  X("Run kit and tier details", Real,   double,      difficulty_negative_artifact_multiplier, 1.0, Run) \
  X("Run kit and tier details", Text,   std::string, current_run_modifier_id,         "quiet_start", Run) \
  X("Run kit and tier details", Text,   std::string, current_run_modifier_name,       "Quiet Start", Run) \
  X("Run kit and tier details", Text,   std::string, current_run_modifier_summary,    "",  Run) \
  X("Run kit and tier details", Real,   double,      current_run_modifier_reward_multiplier, 1.0, Run) \
  X("Holvar Board", Record,  HolvarBoardUnlocks, holvar_board_unlocks, HolvarBoardUnlocks(), Program) /* saved: the three legacy flags and node id -> bool */ \
  X("Holvar Board", Text,    std::string, selected_holvar_tree_node_id, std::string(HOLVAR_ROOT_NODE_ID), Program) \
  X("Holvar Board", Text,    std::string, holvar_category,              std::string(HOLVAR_DEFAULT_CATEGORY), Program) \
  X("Holvar Board", Record,  plat::Json,  holvar_category_selection,    plat::Json::object(), Program) /* category -> node id */ \
  X("Holvar Board", NodeMap, NodeMap,     holvar_category_buttons,      NodeMap(), Program) /* by category */ \
  X("Holvar Board", NodeMap, NodeMap,     holvar_parent_buttons,        NodeMap(), Program) /* by parent id */ \
  X("Holvar Board", NodeMap, NodeMap,     holvar_tree_node_buttons,     NodeMap(), Program) /* by node id */ \
  X("Holvar Board", NodeMap, NodeMap,     holvar_tree_connection_lines, NodeMap(), Program) /* by parent id + "__" + child id */ \
  X("Holvar Board", NodeMap, NodeMap,     holvar_tree_branch_labels,    NodeMap(), Program) /* by branch */ \
  X("Style choices", Record,  plat::Json,  selected_style_ids,    plat::Json::object(), Program) /* empty: Automatic everywhere */ \
  X("Style choices", NodeMap, NodeMap,     style_choice_controls, NodeMap(), Program) /* category -> option list */ \
  X("Style choices", NodeMap, NodeMap,     style_choice_labels,   NodeMap(), Program) /* category -> its label */ \
  X("Style choices", Text,    std::string, style_choice_notice,   "", Program) /* the last equip message */ \
  X("Style choices", Text,    std::string, style_ui_fingerprint,  "", Program) \
  /* The save's health (last_save_recovery_status, ...) is the save store's own: RunScene::save_store. */ \
  X("Save health", Record, plat::Json,  loaded_progress_fields,       plat::Json::object(), Program) /* the record last applied by loading */ \
  X("Save health", Int,    std::int64_t, storage_problems_seen,       0,     Program) /* storage problems already shown (web) */ \
  X("Feedback", Bool,   bool,         feedback_sound_enabled,     true,      Program) /* setting, saved */ \
  X("Feedback", Text,   FeedbackFlashMode, feedback_flash_mode,   FeedbackFlashMode::Reduced, Program) /* shown as "full", "reduced" or "off" */ \
  X("Feedback", Bool,   bool,         feedback_shake_enabled,     false,     Program) /* setting, saved */ \
  X("Feedback", Real,   double,       camera_shake_strength,      0.0,       Program) /* units */ \
  X("Feedback", Real,   double,       feedback_flash_timer,       0.0,       Program) /* s */ \
  X("Feedback", Real,   double,       feedback_flash_duration,    0.0,       Program) /* s */ \
  X("Feedback", Colour, plat::Color,  feedback_flash_color,       (plat::Color(1.0f, 1.0f, 1.0f, 0.0f)), Program) \
  X("Feedback", Record, FeedbackCueCooldowns, feedback_cue_ready_at, FeedbackCueCooldowns{}, Program) /* per cue row: clock s it may sound again */ \
  X("Feedback", Text,   std::string,  feedback_active_cue,        "",        Program) \
  X("Feedback", Int,    std::int64_t, feedback_active_priority,   0,         Program) \
  X("Feedback", Real,   double,       feedback_active_until,      0.0,       Program) /* clock s */ \
  X("Feedback", Text,   std::string,  last_feedback_message,      "",        Program) \
  X("Feedback", Real,   double,       last_feedback_message_time, -10.0,     Program) /* clock s */ \
  X("Tutorial and pause", Record, plat::Json,   tutorial_seen_topics,         plat::Json::object(), Program) /* topic id -> true, saved */ \
  X("Tutorial and pause", Text,   std::string,  tutorial_current_topic,       "",    Program) \
  X("Tutorial and pause", Real,   double,       tutorial_hint_timer,          0.0,   Program) /* s until a panel hint closes; 0 = none */ \
  X("Tutorial and pause", Record, TutorialHintMoment, tutorial_hint_moment,   TutorialHintMoment{}, Program) /* the hint this step or frame showed */ \
  X("Tutorial and pause", Bool,   bool,         upgrade_pause_owned,          false, Program) /* the offer paused the scene */ \
  X("Tutorial and pause", Bool,   bool,         upgrade_pause_previous_state, false, Program) \
  X("Tutorial and pause", Text,   std::string,  pending_reset_save_path,      std::string(SAVE_PATH),        Program) \
  X("Tutorial and pause", Text,   std::string,  pending_reset_legacy_path,    std::string(LEGACY_SAVE_PATH), Program) \
  X("Tutorial and pause", Bool,   bool,         mobile_preview_forced,        false, Program) /* touch controls forced on once set */ \
  X("Tutorial and pause", Int,    std::int64_t, difficulty_record_marker_best, 0,    Program) \
  X("Tutorial and pause", Text,   std::string,  selected_leaderboard_filter_id, "all", Program) /* "all" or a tier id */ \
  X("Best-distance announcements", Bool, bool, best_distance_marker_announced,             false, Run) \
  X("Best-distance announcements", Bool, bool, difficulty_best_distance_marker_announced,  false, Run) \
  X("Best-distance announcements", Bool, bool, difficulty_best_distance_approach_announced, false, Run) \
  X("Developer tools", Int, std::int64_t, dev_sandbox_stage_target, 1, Program) /* last stage of the stage cycle */ \
  /* == [BUILT SURFACES] Surfaces built in code at start-up ===================================== */ \
  X("Menu and build labels", NodeRef, plat::NodeRef<plat::Label>, build_stamp_label,       nullptr, Program) \
  X("Menu and build labels", NodeRef, plat::NodeRef<plat::Label>, menu_build_label,        nullptr, Program) \
  X("Menu and build labels", NodeRef, plat::NodeRef<plat::Label>, menu_style_theme_label,  nullptr, Program) \
  X("Menu and build labels", NodeRef, plat::NodeRef<plat::Label>, menu_player_level_label, nullptr, Program) \
  X("Style index", NodeRef, plat::NodeRef<plat::Button>, menu_style_index_button,  nullptr, Program) \
  X("Style index", NodeRef, plat::NodeRef<plat::Panel>,  style_index_panel,        nullptr, Program) \
  X("Style index", NodeRef, plat::NodeRef<plat::Label>,  style_index_title_label,  nullptr, Program) \
  X("Style index", NodeRef, plat::NodeRef<plat::Label>,  style_index_body_label,   nullptr, Program) \
  X("Style index", NodeRef, plat::NodeRef<plat::Button>, close_style_index_button, nullptr, Program) \
  X("Local stats", NodeRef, plat::NodeRef<plat::Button>,          menu_local_stats_button,  nullptr, Program) \
  X("Local stats", NodeRef, plat::NodeRef<plat::Panel>,           local_stats_panel,        nullptr, Program) \
  X("Local stats", NodeRef, plat::NodeRef<plat::Label>,           local_stats_title_label,  nullptr, Program) \
  X("Local stats", NodeRef, plat::NodeRef<plat::ScrollContainer>, local_stats_scroll,       nullptr, Program) \
  X("Local stats", NodeRef, plat::NodeRef<plat::Label>,           local_stats_body_label,   nullptr, Program) \
  X("Local stats", NodeRef, plat::NodeRef<plat::Button>,          close_local_stats_button, nullptr, Program) \
  X("Leaderboard", NodeRef, plat::NodeRef<plat::Button>,       menu_leaderboard_button,             nullptr, Program) \
  X("Leaderboard", NodeRef, plat::NodeRef<plat::Panel>,        main_menu_leaderboard_panel,         nullptr, Program) \
  X("Leaderboard", NodeRef, plat::NodeRef<plat::Label>,        main_menu_leaderboard_title_label,   nullptr, Program) \
  X("Leaderboard", NodeRef, plat::NodeRef<plat::OptionButton>, main_menu_leaderboard_filter_option, nullptr, Program) \
  X("Leaderboard", NodeRef, plat::NodeRef<plat::Label>,        main_menu_leaderboard_body_label,    nullptr, Program) \
  X("Leaderboard", NodeRef, plat::NodeRef<plat::Button>,       close_main_menu_leaderboard_button,  nullptr, Program) \
  X("Arcade name entry", NodeRef, plat::NodeRef<plat::Panel>,    arcade_name_panel,         nullptr, Program) \
  X("Arcade name entry", NodeRef, plat::NodeRef<plat::Label>,    arcade_name_title_label,   nullptr, Program) \
  X("Arcade name entry", NodeRef, plat::NodeRef<plat::LineEdit>, arcade_name_line_edit,     nullptr, Program) \
  X("Arcade name entry", NodeRef, plat::NodeRef<plat::Button>,   arcade_name_submit_button, nullptr, Program) \
  X("Arcade name entry", NodeRef, plat::NodeRef<plat::Button>,   arcade_name_cancel_button, nullptr, Program) \
  X("Arcade name entry", NodeRef, plat::NodeRef<plat::Label>,    arcade_name_status_label,  nullptr, Program) /* the rename's outcome */ \
  X("Boss stage panel", NodeRef, plat::NodeRef<plat::Panel>,       boss_stage_panel,             nullptr, Program) \
  X("Boss stage panel", NodeRef, plat::NodeRef<plat::Label>,       boss_stage_title_label,       nullptr, Program) \
  X("Boss stage panel", NodeRef, plat::NodeRef<plat::Label>,       boss_stage_instruction_label, nullptr, Program) \
  X("Boss stage panel", NodeRef, plat::NodeRef<plat::ProgressBar>, boss_stage_health_bar,        nullptr, Program) \
  X("Encounter layer", NodeRef, plat::NodeRef<plat::Label>,  encounter_layer_label, nullptr, Program) \
  X("Upgrade skip",    NodeRef, plat::NodeRef<plat::Button>, upgrade_skip_button,   nullptr, Program) \
  X("Bank window", NodeRef, plat::NodeRef<plat::Panel>,     bank_window_banner,          nullptr, Program) \
  X("Bank window", NodeRef, plat::NodeRef<plat::Label>,     bank_window_title_label,     nullptr, Program) \
  X("Bank window", NodeRef, plat::NodeRef<plat::Label>,     bank_window_body_label,      nullptr, Program) \
  X("Bank window", NodeRef, plat::NodeRef<plat::Label>,     bank_window_countdown_label, nullptr, Program) \
  X("Bank window", NodeRef, plat::NodeRef<plat::Control>,   bank_window_progress_back,   nullptr, Program) \
  X("Bank window", NodeRef, plat::NodeRef<plat::Control>,   bank_window_progress_fill,   nullptr, Program) \
  X("Reset confirmation", NodeRef, plat::NodeRef<plat::ColorRect>, reset_confirmation_backdrop,    nullptr, Program) \
  X("Reset confirmation", NodeRef, plat::NodeRef<plat::Panel>,     reset_confirmation_panel,       nullptr, Program) \
  X("Reset confirmation", NodeRef, plat::NodeRef<plat::Label>,     reset_confirmation_title_label, nullptr, Program) \
  X("Reset confirmation", NodeRef, plat::NodeRef<plat::Label>,     reset_confirmation_body_label,  nullptr, Program) \
  X("Reset confirmation", NodeRef, plat::NodeRef<plat::Button>,    reset_confirm_button,           nullptr, Program) \
  X("Reset confirmation", NodeRef, plat::NodeRef<plat::Button>,    reset_cancel_button,            nullptr, Program) \
  X("Feedback settings", NodeRef, plat::NodeRef<plat::Button>, shake_feedback_button,  nullptr, Program) \
  X("Feedback settings", NodeRef, plat::NodeRef<plat::Button>, motion_feedback_button, nullptr, Program) \
  X("Mobile controls", NodeRef, plat::NodeRef<plat::Control>, mobile_controls_root,   nullptr, Program) \
  X("Mobile controls", NodeRef, plat::NodeRef<plat::Label>,   mobile_move_hint_label, nullptr, Program) /* the portal stage rewrites it */ \
  X("Mobile controls", NodeRef, plat::NodeRef<plat::Button>,  mobile_burst_button,    nullptr, Program) \
  X("Mobile controls", NodeRef, plat::NodeRef<plat::Button>,  mobile_slow_button,     nullptr, Program) \
  X("Mobile controls", NodeRef, plat::NodeRef<plat::Button>,  mobile_shoot_button,    nullptr, Program) \
  X("Mobile controls", NodeRef, plat::NodeRef<plat::Button>,  mobile_pause_button,    nullptr, Program) \
  X("Mobile controls", NodeRef, plat::NodeRef<plat::Button>,  mobile_bank_button,     nullptr, Program) \
  X("Pause panel buttons", NodeRef, plat::NodeRef<plat::Button>, pause_help_button,         nullptr, Program) \
  X("Pause panel buttons", NodeRef, plat::NodeRef<plat::Button>, pause_restart_button,      nullptr, Program) \
  X("Pause panel buttons", NodeRef, plat::NodeRef<plat::Button>, pause_menu_button,         nullptr, Program) \
  X("Pause panel buttons", NodeRef, plat::NodeRef<plat::Button>, pause_sound_toggle_button, nullptr, Program) \
  X("Pause panel buttons", NodeRef, plat::NodeRef<plat::Button>, pause_flash_toggle_button, nullptr, Program) \
  X("Pause panel buttons", NodeRef, plat::NodeRef<plat::Button>, pause_shake_toggle_button, nullptr, Program) \
  X("Pause panel buttons", NodeRef, plat::NodeRef<plat::Button>, pause_motion_toggle_button, nullptr, Program) \
  X("Scroll surfaces", NodeRef, plat::NodeRef<plat::ScrollContainer>, controls_scroll, nullptr, Program) \
  X("Scroll surfaces", NodeRef, plat::NodeRef<plat::ScrollContainer>, tutorial_scroll, nullptr, Program) \
  X("Feedback audio", NodeRef, plat::NodeRef<plat::Node>, feedback_audio_player, nullptr, Program) /* "GeneratedFeedbackAudio" */ \
  X("Shield visuals", NodeRef, plat::NodeRef<plat::Line2D>, shield_halo_back,   nullptr, Program) /* built on first use */ \
  X("Shield visuals", NodeRef, plat::NodeRef<plat::Line2D>, shield_halo_front,  nullptr, Program) \
  X("Shield visuals", NodeRef, plat::NodeRef<plat::Node2D>, shield_charge_pips, nullptr, Program) \
  X("Record marker", NodeRef, plat::NodeRef<plat::Node>, difficulty_record_marker, nullptr, Program) /* built at each run start; the reset frees it (its own clear, not the field pass) */ \
  X("Holvar tree extras", NodeRef, plat::NodeRef<plat::Label>,              holvar_category_counts_label,      nullptr, Program) \
  X("Holvar tree extras", NodeRef, plat::NodeRef<plat::Label>,              holvar_parent_label,               nullptr, Program) \
  X("Holvar tree extras", NodeRef, plat::NodeRef<plat::OptionButton>,       holvar_tree_option,                nullptr, Program) \
  X("Holvar tree extras", NodeRef, plat::NodeRef<plat::Button>,             unlock_selected_holvar_node_button, nullptr, Program) \
  X("Holvar tree extras", NodeRef, plat::NodeRef<plat::Label>,              holvar_feedback_label,             nullptr, Program) \
  X("Holvar tree extras", NodeRef, plat::NodeRef<plat::ConfirmationDialog>, kit_purchase_dialog,               nullptr, Program) /* built on first use */ \
  X("Developer surfaces", NodeRef, plat::NodeRef<plat::Label>, dev_sandbox_overlay_label, nullptr, Program) /* developer builds only */ \
  X("Developer surfaces", NodeRef, plat::NodeRef<plat::Node>,  developer_panel,           nullptr, Program) /* developer builds only */
// clang-format on

}  // namespace game

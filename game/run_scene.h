// RunScene: the root object of the program and the whole state of the game.
//
// Every field of game/run_scene_fields.h is a public member here under its own
// name: the scene's operations, the portal stage, view and corridor and the
// interface theme read and write them directly, so there is no accessor layer.
// This unit holds the state only; the operations live in companion units
// (run_scene_*.cpp), one subsystem each.
//
// Construction puts every field at its start value, before start-up runs.
// Three starts are computed then: the developer flags follow the build's
// developer feature, and the kit and tier mastery records start fresh.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <string_view>
#include <vector>

#include "game/course/build_profile.h"
#include "game/dev/dev_state_snapshot.h"
#include "game/dev/world_freeze.h"
#include "game/interface/mobile_control_layout.h"
#include "game/interface/stage_visual_data.h"
#include "game/meta/player_levels.h"
#include "game/meta/starter_kits.h"
#include "game/rewards/local_stats.h"
#include "game/rewards/upgrade_registry.h"
#include "game/save/progress_keys.h"
#include "game/save/save_store.h"
#include "game/run_scene_fields.h"
#include "platform/canvas.h"
#include "platform/input.h"
#include "platform/json.h"

namespace game {

struct LocalBests;  // game/rewards/run_settlement.h

struct FragmentRunState;    // game/rewards/fragment_rewards.h
struct FragmentSettlement;
struct ArtifactProgress;    // game/interface/run_hud_lines.h

// One choice of the local leaderboard's difficulty filter.
struct LeaderboardFilterRow {
  std::string id;
  std::string label;
};

struct FieldInfo {
  std::string_view name;
  std::string_view section;
  FieldKind kind;
  FieldLife life;
};

std::string_view field_kind_name(FieldKind kind);  // "bool", "int", "real", ...
std::string_view field_life_name(FieldLife life);  // "program", "run", "countdown", "boss_start"

// The run seed from the microsecond clock, the runs settled since start-up and
// a rolling draw: modulo 2147483647, or 1337 + the run count when not above 0.
std::int64_t next_run_seed(std::int64_t clock_usec, std::int64_t session_runs, std::uint32_t rolling_draw);

class RunScene : public plat::Node2D {
 public:
  RunScene();
  // A save still owed (a setting changed in the program's last step) is written here.
  ~RunScene() override;
  const char* type_name() const override { return "RunScene"; }

  // Puts every Run and Countdown field back at its start value. Program fields
  // and boss_ammo_timer (set by every boss start) keep theirs. The run reset
  // calls this first and then writes the values that depend on the chosen kit,
  // tier and board.
  void reset_run_fields();

  // A field's value as JSON, for the script driver and tests; nullopt for an
  // unknown name. Records are objects, 2D points [x, y], colours
  // [r, g, b, a], node references their path or null, node maps objects of
  // paths, generators null (a generator does not keep its seed), handles
  // their id or null when empty.
  std::optional<plat::Json> field_json(std::string_view name) const;

  // Every field in table order.
  static const std::vector<FieldInfo>& field_table();

  // ==== Operations ===========================================================
  // Grouped by the companion unit that defines them (scripts/check-layers.py
  // holds every heading to the file that defines its operations). Entry points
  // have plain names; the scene's internal operations start with an underscore.

  // -- game/run/run_scene_tree.cpp: the scene's own nodes (what a scene file would hold)
  // Builds the node tree under this scene and binds the node fields. Called
  // once, before start_up; building twice creates nothing new.
  void build_scene_tree();
  void bind_scene_nodes();

  // -- game/run/run_scene_startup.cpp: start-up, in its fixed order
  void start_up();
  void _setup_web_focus_pause();
  void _on_web_visibility_changed(bool hidden);
  void _pause_active_run_for_focus_loss();
  void _ensure_run_pause_ui_contract();

  // -- game/run/run_scene_lifecycle.cpp: the run's life seen from outside the step
  void start_run();
  void restart_run();
  void extract_run();
  void _return_to_menu_after_run();
  void _toggle_pause();
  void _acquire_run_pause();
  void _release_run_pause();
  void _start_run_from_main_menu();
  // The in-run lines show during a run; the status line and control hint otherwise.
  void _set_runtime_hud_visible(bool visible);
  // Frees the personal-best marker and drops its best.
  void _clear_difficulty_record_marker();
  void _reset_world();
  void _begin_fresh_run();  // the steps start_run and restart_run share
  // The boss's full health on a starting tier.
  static std::int64_t _boss_max_health_for_difficulty(std::string_view tier_id);

  // -- game/run/run_scene_boss.cpp: the boss stage's schedule, start, fight, end and clean-up
  // The stage clock's test at every stage change: starts a due boss, or
  // marks it pending while a bank window or the upgrade offer is open.
  void _maybe_start_boss_stage();
  // Starts a pending boss once the run is live with no window or offer open.
  void _start_pending_boss_stage_if_ready();
  void _start_boss_stage();
  // Every live step of a boss stage, after the spawner's: corridor, warning,
  // then the fight on the boss clock (the step's delta times the world speed).
  void _update_boss_stage(double delta);
  // A boss attack or a course hazard not yet 100 behind the craft.
  bool _boss_route_has_active_danger() const;
  void _on_boss_weak_point_destroyed();
  void _complete_boss_stage(bool defeated);
  void _schedule_next_boss(bool defeated);
  void _grant_boss_defeat_recovery();
  void _start_boss_exit_recovery();
  // Frees the boss body, its weak point and every boss spawn.
  void _clear_boss_stage_entities();
  // Frees the boss spawns more than 360 behind the craft.
  void _cleanup_boss_stage_entities();
  std::int64_t _boss_first_stage_for_difficulty() const;
  std::int64_t _boss_stage_interval_for_difficulty() const;
  std::int64_t _boss_escape_retry_interval_for_difficulty() const;
  static double _boss_retry_cooldown_seconds(bool defeated);

  // -- game/run/run_scene_boss_spawns.cpp: what a boss stage puts into the world
  void _create_boss_entity();
  // One turn of the wave timer: true when a wave or a bolt was thrown.
  bool _spawn_boss_wave();
  void _spawn_boss_attack_bolt();
  plat::Vec2 _boss_attack_target_position() const;
  // Moves the bolts by the boss clock; stops at once when a bolt ends the run.
  void _update_boss_attack_bolts(double delta);
  void _shatter_obstacle_into_boss_shards(plat::Node* obstacle);
  void _spawn_boss_static_hazard(plat::Vec2 spawn_position);
  void _spawn_boss_moving_hazard(plat::Vec2 spawn_position, const std::string& motion_mode);
  void _spawn_boss_shard_wave(double base_x, const std::vector<double>& lanes);
  void _spawn_boss_small_red_shard(plat::Vec2 spawn_position);
  void _on_boss_small_red_shard_body_entered(plat::Node* body, plat::Node* shard_area);
  void _spawn_boss_ammo_pickup();
  std::string _boss_ammo_pickup_label_text() const;
  void _spawn_boss_weak_point();
  // Folds a new boss spawn (its name and position) into boss_spawn_hash.
  void _record_boss_spawn(const plat::Node2D& spawn);

  // -- game/run/run_scene_step.cpp: the fixed-rate run step and the per-frame update
  void physics_process(double delta) override;
  void process(double delta) override;
  double _keyboard_vertical_axis() const;
  void _update_feedback_timers(double delta);
  void _update_tutorial_timers(double delta);
  bool _artifact_traversal_clock_active() const;

  // -- game/run/run_scene_speed.cpp: speed, difficulty, world speed and the stage clock
  std::int64_t _scored_distance_from_player_position() const;
  double _horizontal_run_speed_for_state() const;
  static double _difficulty_speed_cap(std::string_view tier_id);
  double _current_distance_speed_scale() const;
  double _current_speed_control_scale() const;
  double _current_effective_vertical_speed() const;
  double _current_certified_vertical_speed() const;
  double _high_speed_space_progress() const;
  double _current_camera_zoom_scale() const;
  double _current_dash_speed_scale() const;
  double _current_effective_run_speed_scale() const;
  double _current_world_speed_multiplier() const;
  void _apply_world_speed_to_active_entities(double multiplier);
  // Also sends the build profile, except from the step, which sent it before
  // the course's step.
  void _update_difficulty(bool send_profile = true);
  static std::int64_t _stage_for_run_time(double elapsed_seconds);
  void _update_stage();
  static std::string _stage_name_for(std::int64_t stage);
  static std::pair<double, double> _stage_bounds_for(std::int64_t stage);
  static std::vector<double> _stage_lanes_for(std::int64_t stage);
  static std::int64_t _stage_part_count_for(std::int64_t stage);
  static std::string _stage_climb_note(std::int64_t stage);
  void _apply_stage_band();
  // Makes `stage` current: name, part count, part 1, highest stage, band.
  void _enter_stage(std::int64_t stage);

  // -- game/run/run_scene_gate.cpp: the Holvar Gate bank window
  void _activate_extraction_gate(std::int64_t completed_stage);
  void _update_extraction_gate_window(double delta);
  void _expire_extraction_gate_if_needed();
  void _refresh_extraction_gate_ui();
  void _update_bank_window_banner();

  // -- game/run/run_scene_layers.cpp: the content tier and the tier-clear bank window
  // During a live step: the content tier rises with the scored distance, and
  // a pending tier clear opens its one bank window of the run.
  void _update_encounter_layer();
  std::int64_t _mastery_scored_distance() const;
  bool _mastery_clear_pending() const;
  void _update_mastery_bank_opportunity();
  // The content tier frozen at the boss's start while a boss stage runs, else the current one.
  std::string _boss_encounter_tier_id() const;

  // -- game/run/run_scene_abilities.cpp: burst step, slow pulse and shooting
  void _try_burst_step();
  void _try_slow_pulse();
  void _try_shoot();
  double _current_dash_distance() const;
  double _current_dash_cooldown() const;
  std::string _burst_action_name() const;
  void _show_burst_trail();
  double _current_slow_pulse_duration() const;
  double _current_slow_pulse_cooldown() const;
  double _current_shoot_cooldown() const;
  bool _consume_ammo_for_projectile();
  static double _projectile_speed_for_run_speed(double run_speed);
  static double _projectile_travel_for_run_speed(double run_speed);
  void _spawn_projectile();
  void _clear_projectiles();

  // -- game/run/run_scene_burdens.cpp: Heavy Core, Slow Step and Magnet Jam
  void _on_negative_artifact_collected(const std::string& artifact_id);
  void _record_burden_pickup(const std::string& artifact_id);
  void _update_negative_artifact_timers(double delta);

  // -- game/run/run_scene_hits.cpp: hazard hits, shields, recovery and the run's end
  void _apply_player_hazard_hit(std::int64_t damage, const std::string& source_label = "Hazard");
  std::string _shield_absorb_status_text(const std::string& absorb_text) const;
  void _end_run(const std::string& end_reason);
  std::string _failure_tip() const;
  void _flash_player(plat::Color color);
  void _flash_hazard();

  // -- game/run/run_scene_handlers.cpp: course reports
  void _on_shard_collected();
  void _on_hazard_hit();
  void _on_ammo_collected(std::int64_t amount);
  void _on_health_pack_collected(std::int64_t amount);
  void _on_target_destroyed();
  void _on_target_hit();
  void _on_hazard_gate_passed();
  void _heal_player(std::int64_t amount);
  std::int64_t _target_reward_shard_cap() const;

  // -- game/run/run_scene_upgrade_cycle.cpp: the upgrade cycle's requirements and its trigger
  std::int64_t _upgrade_cycle_shard_requirement(std::int64_t index) const;
  std::int64_t _upgrade_cycle_gate_requirement(std::int64_t index) const;
  // An empty tier id means the run's starting tier.
  double _upgrade_cycle_seconds_requirement(std::int64_t index, std::string_view tier_id = {}) const;
  double _upgrade_cycle_seconds_remaining() const;
  std::int64_t _effective_upgrade_cycle_gate_count() const;
  std::int64_t _effective_upgrade_gate_count() const;
  // Whether the upgrade cycle is complete and its clock runs (an offer then opens).
  bool _should_offer_upgrade() const;
  // The check every Spark, salvage Spark, gate and run step ends with.
  void _offer_upgrade_if_ready();
  void _reset_upgrade_cycle_progress();

  // -- game/run/run_scene_input.cpp: the keyboard (what the controls did not take)
  void unhandled_input(plat::InputEvent& event) override;
  bool _blocking_non_gameplay_surface_open() const;
  bool _keyboard_start_surface_open() const;
  bool _keyboard_restart_surface_open() const;
  bool _can_extract() const;

  // -- game/run/run_scene_touch.cpp: the touch router, first in line for every event
  void input(plat::InputEvent& event) override;
  // The router itself; while the scene is paused as a whole an always-running
  // node of the touch layer hands it the events, so PAUSE can resume.
  void _route_touch_events(plat::InputEvent& event);
  void _ensure_paused_touch_router();
  void _clear_mobile_touch_ownership();
  bool _release_mobile_touch_ownership(std::int64_t touch_index);
  bool _mobile_touch_over_interactive_control(plat::Vec2 position) const;
  bool _mobile_movement_touch_available(plat::Vec2 position) const;
  double _movement_touch_y(plat::Vec2 position, bool begin = false) const;
  plat::Button* _mobile_action_button_at(plat::Vec2 position) const;
  // The left mouse button steers like a touch while touch controls are on.
  void _handle_mouse_steering(const plat::InputEvent& event);

  // -- game/run/run_scene_operations.cpp: operations by name, for the script driver
  enum class CallStatus { Ok, UnknownOperation, BadArguments };
  // Runs the named operation with text arguments (numbers are parsed);
  // `error` says why when the status is not Ok.
  CallStatus call_operation(std::string_view name, const std::vector<std::string>& args, std::string* error);
  static std::vector<std::string_view> operation_names();
  // The entry points and handlers that ran, oldest first (the last 64): what
  // tests and the script driver read to see that a wiring reached its handler.
  std::vector<std::string> operation_trace;
  void note_operation(std::string_view name);

  // -- game/course/run_scene_build_profile.cpp: what the course generator is told about the run
  double _build_pressure_modifier() const;
  BuildProfile _build_profile() const;
  void _fill_build_profile(BuildProfile& p) const;
  void _sync_spawner_build_profile();  // through build_profile_scratch
  BuildProfile build_profile_scratch;  // the profile sent each step, its storage kept
  // The scene's starting hazard as a route obstacle: none or one envelope.
  std::vector<HazardEnvelope> _external_certification_hazards() const;
  void _fill_external_certification_hazards(std::vector<HazardEnvelope>& list) const;
  double _current_shard_pickup_radius() const;
  void _set_static_shard_pickup_radius(double radius);
  void _recalculate_pickup_radius();

  // -- game/rewards/run_scene_upgrades.cpp: the upgrade registry, the run's levels, the offer panel's keys and pause
  // The nineteen rows in registry order (the offer pool is the same list).
  static std::span<const UpgradeData> _upgrade_registry();
  static std::span<const UpgradeData> _upgrade_pool();
  // The first row whose id or display name is exactly `key`; nullptr for none.
  static const UpgradeData* _upgrade_data(std::string_view key);
  // The id of that row; a key that matches no row comes back unchanged.
  static std::string _upgrade_id_from_key(std::string_view key);
  static UpgradeRarity _upgrade_rarity_for_tier(std::int64_t tier);
  static UpgradeRarity _upgrade_rarity_for_data(const UpgradeData& row);
  std::int64_t _upgrade_level(UpgradeId upgrade) const;
  // Stores a level and its mirror field. Long and quick burst take only 0 or
  // 1, and 1 only while the other one is at 0. No clamp to the row's maximum.
  void _set_upgrade_level(UpgradeId upgrade, std::int64_t level);
  // Whether the row may be offered now.
  bool _is_upgrade_valid(const UpgradeData& row) const;
  // The summed levels of the category's upgrades (names to categories:
  // upgrade_category_from_name).
  std::int64_t _category_level(UpgradeCategory category) const;
  std::int64_t _total_run_upgrade_levels() const;
  // The offer panel's keys while it has focus: 1 to 3 choose, 0 or Escape skip.
  bool _on_upgrade_panel_gui_input(plat::InputEvent& event);
  // The upgrade offer's owned pause; it never releases a pause it did not take.
  void _acquire_upgrade_pause();
  void _release_upgrade_pause();

  // -- game/rewards/run_scene_results.cpp: the results screen
  void _toggle_results_details();
  // The results texts from the settled run's fields (nothing before a settlement).
  void _update_results_ui();

  // -- game/rewards/run_scene_fragments.cpp: the Holvar Fragment figures of the run in progress
  // Pure reads, fine every frame: the bank buttons, the extract hint and the
  // settlement all ask these, so the payout shown is the payout banked. The
  // arithmetic is game/rewards/fragment_rewards.h over `_fragment_run_state`.
  FragmentRunState _fragment_run_state() const;
  // max(0.1, tier reward × run modifier reward × kit reward)
  double _current_reward_multiplier() const;
  // value × the reward multiplier, rounded, at least 1
  std::int64_t _apply_reward_multiplier(double value) const;
  std::int64_t _total_stage_parts_cleared() const;
  std::int64_t _calculate_potential_fragments() const;
  std::int64_t _calculate_base_fragments() const;  // the potential, by its other name
  std::int64_t _extract_build_bonus() const;
  std::int64_t _predicted_extract_fragments() const;
  double _failed_reward_multiplier() const;
  std::int64_t _predicted_failed_fragments() const;
  std::string _build_reward_note() const;
  std::string _short_reward_note(const std::string& note) const;
  // What the run's end pays (bank payout, or salvage and what was lost), from
  // the same figures; changes nothing: the settlement adds `awarded` to the balance.
  FragmentSettlement _settle_run_fragments(bool extracted) const;

  // -- game/rewards/run_scene_web_score.cpp: a named score handed to the hosting page
  // Hands the leaderboard entry (as the board holds it, named) with the build
  // version to the page's score board; answers "local_only", "queued",
  // "queue_full", "storage_unavailable" or "bridge_unavailable", also kept in
  // `last_web_score_outcome`. Called once the player's name for it is saved.
  std::string _submit_global_web_score(const plat::Json& entry);

  // -- game/rewards/run_scene_local_stats.cpp: lifetime counters, record buckets, trend, challenges, Personal Stats
  // The history as the stats read it, newest first (the one reader of it here).
  std::vector<StatsRunEntry> _local_stats_history() const;
  // What the challenges read: the run core's counters, the bests, the history
  // and the challenges the save holds as done.
  ChallengeFacts _local_challenge_facts() const;
  // The settlement's stats step, once per settled run, right after `entry`
  // (the newest history entry) is written: lifetime counters from the run's
  // counters, persistent bests, the kit and tier buckets, the improvement
  // summary, the kept challenges, then the Personal Stats refresh.
  void _update_local_stats_from_last_run(const StatsRunEntry& entry);
  bool _update_record_bucket(RecordBuckets& records, std::string_view key, std::string_view label,
                             const StatsRunEntry& entry, std::vector<std::string>& signals, std::string_view prefix);
  static std::int64_t _entry_local_record_score(const StatsRunEntry& entry);
  std::string _recent_run_trend_summary() const;
  double _history_average(HistoryField field, std::size_t start_index, std::size_t count) const;
  static std::span<const LocalChallenge> _local_challenge_registry();
  bool _challenge_completed(std::string_view challenge_id) const;
  int _completed_local_challenge_count() const;
  bool _local_challenge_completed() const;
  int _completed_persistent_challenge_count(std::int64_t previous_stage, std::int64_t previous_targets,
                                            std::int64_t previous_gates) const;
  bool _history_has_extract_after_stage(std::int64_t stage_target) const;
  bool _history_has_non_default_kit() const;
  std::string _next_action_suggestion() const;
  std::string _kit_records_summary() const;
  std::string _difficulty_records_summary() const;
  static std::string _record_summary_line(const RecordBuckets& records, std::string_view key, std::string_view label);
  std::string _local_leaderboard_summary() const;
  std::string _local_progress_result_line() const;
  std::string _challenge_status_summary() const;
  std::string _next_open_challenge_text() const;
  std::string _local_stats_body_text() const;
  void _update_local_stats_ui();

  // -- game/rewards/run_scene_upgrade_offer.cpp: the upgrade offer: the graded draw, its slots, the skip and the ramp
  // Opens an offer (nothing while one is open) and pauses the scene for it.
  void _show_upgrade_choice();
  // Up to three different ids, drawn from upgrade_rng.
  IdList _build_upgrade_offer();
  UpgradeRarity _choose_offer_rarity(const std::vector<const UpgradeData*>& candidates);
  // The rarity shares of the current stage, by rarity.
  std::array<double, UPGRADE_RARITY_COUNT> _rarity_offer_weights() const;
  // A row's draw weight, at least 0.1.
  double _upgrade_weight(const UpgradeData& row) const;
  double _rarity_offer_multiplier(UpgradeRarity rarity) const;
  void _remember_upgrade_offer(const IdList& offer);
  bool _offer_contains_rarity(UpgradeRarity rarity) const;
  void _update_upgrade_offer_buttons();
  std::string _upgrade_button_text(std::int64_t slot_number, const UpgradeData& row, std::int64_t next_level) const;
  static std::string_view _upgrade_rarity_tag(UpgradeRarity rarity);
  static std::string_view _upgrade_category_tag(std::string_view category);
  static plat::Color _upgrade_category_color(std::string_view category);
  static std::string _level_roman(std::int64_t level);
  void _select_upgrade_from_slot(std::int64_t slot);
  void _continue_without_upgrade();
  // Ends the open offer, picked (the row) or skipped (nullptr): closes it, gives
  // back its pause, stores a pick, resumes the run. A pick and a skip share it.
  void _end_upgrade_offer(const UpgradeData* pick);
  // Builds the skip button below the slots and gives the panel its keys.
  void _ensure_upgrade_skip_ui();
  // The speed ramp and the re-entry window that a pick and a skip both start.
  void _start_post_upgrade_ramp();

  // -- game/rewards/run_scene_upgrade_effects.cpp: a pick and what upgrades change: charges, ammo, radius, steering, bursts
  // Picks from the open offer by id or display name.
  void _select_upgrade(std::string_view key);
  // A pick's level, effect, build profile and history line, inside _end_upgrade_offer.
  void _store_upgrade_pick(const UpgradeData& row);
  void _apply_upgrade_effect(UpgradeId upgrade);
  void _apply_player_control_tuning();
  std::int64_t _stone_skin_max_charges() const;
  void _recalculate_ammo_capacity(bool grant_refill = false);
  std::int64_t _starting_shard_bonus() const;
  std::int64_t _reinforced_core_starting_shields() const;
  std::int64_t _ammo_cache_capacity_bonus() const;
  std::int64_t _ammo_cache_starting_ammo_bonus() const;
  // The build line of the HUD.
  void _update_upgrade_hud();
  // long_burst or quick_burst while one is held; nullopt otherwise.
  std::optional<UpgradeId> _burst_specialization_id() const;
  double _burst_specialization_scale(std::string_view kind) const;

  // -- game/rewards/run_scene_settlement.cpp: the run's settlement, paid once and saved in one save
  // end_reason is "Extracted" or "Failed"; a second call for the same run pays nothing.
  void _award_run_rewards(const std::string& end_reason);
  std::string _local_best_change_summary(std::int64_t previous_best_distance, std::int64_t previous_best_stage,
                                         std::int64_t previous_best_shards, std::int64_t previous_best_gates,
                                         std::int64_t previous_best_targets) const;
  // Stages the run's tier-mastery result on top of any copy still waiting for its save.
  void _stage_mastery_result(const std::string& reason);
  // The settlement's history and records step: the run into the history, the
  // lifetime stats and records from its entry, the goal summary and the next action.
  void _update_local_retention_after_run();
  // The status line a run's end writes: `settled_line`, or the failed save's
  // notice, or the notice of a run that was not settled.
  std::string _run_end_status_line(std::string_view settled_line) const;
  LocalBests _persistent_local_bests() const;
  LocalBests _run_local_bests() const;
  bool _settlement_blocked_by_mastery() const;
  void _show_unsettled_results_notice();

  // -- game/rewards/run_scene_results.cpp: the results screen's texts
  std::string _results_headline_summary() const;
  std::string _results_fragment_score_summary() const;
  std::vector<std::string> _primary_result_lines() const;
  std::vector<std::string> _detailed_result_lines() const;
  std::string _level_reward_result_line() const;
  std::string _result_one_line_summary() const;
  std::string _kit_unlock_summary_for_level_range(std::int64_t level_before, std::int64_t level_after) const;

  // -- game/rewards/run_scene_build_summaries.cpp: short texts of the run's build and the one list joiner
  static std::string _join_strings(const std::vector<std::string>& values, std::string_view separator);
  std::string _run_upgrade_summary() const;
  std::string _run_build_summary(bool compact = false) const;
  static std::string_view _compact_category_name(std::string_view category);

  // -- game/meta/run_scene_meta.cpp: kits, tiers and modifiers
  void _on_starter_kit_selected(std::int64_t index);
  void _on_difficulty_tier_selected(std::int64_t index);
  void _populate_starter_kit_selector();
  void _populate_difficulty_tier_selector();
  void _update_starter_kit_summary();
  void _update_difficulty_tier_summary();
  void _apply_selected_starter_kit_to_run();
  void _apply_selected_difficulty_tier_to_run();
  void _choose_run_modifier_for_run();
  // The kit table and its lookups: the row (else the first) and its index (else 0).
  static std::span<const StarterKitData> _starter_kit_registry();
  static const StarterKitData& _starter_kit_data(std::string_view kit_id);
  static std::int64_t _starter_kit_index(std::string_view kit_id);
  bool _starter_kit_is_unlocked(std::string_view kit_id) const;
  // An unowned selection becomes the default kit.
  void _normalize_selected_starter_kit_for_level();
  // No run live, no mastery result waiting for its save, no developer save
  // guard, and the kit's level, price and clear met.
  bool _kit_can_purchase(std::string_view kit_id) const;
  std::string _kit_purchase_description(std::string_view kit_id) const;
  void _show_kit_purchase(std::string_view kit_id);
  void _confirm_kit_purchase();
  // Writes the whole record with the kit bought; memory follows only once the
  // write holds. True when the kit is owned afterwards.
  bool _purchase_starter_kit(std::string_view kit_id, const std::string& save_path = std::string(SAVE_PATH));

  // -- game/meta/run_scene_holvar_board.cpp: the Holvar Board screen, its unlock state and purchase
  // The node table and the rules of holvar_board_nodes.h over the live unlock state and balance.
  static std::span<const HolvarBoardNodeData> _holvar_board_node_registry();
  static const HolvarBoardNodeData* _holvar_board_node_data(std::string_view node_id);  // nullptr: unknown
  bool _holvar_node_unlocked(HolvarNodeId node) const;
  void _normalize_holvar_tree_unlocks();
  void _set_holvar_node_unlocked(HolvarNodeId node, bool unlocked);
  bool _holvar_node_available(const HolvarBoardNodeData& node) const;
  std::string _holvar_node_state(const HolvarBoardNodeData& node) const;
  static std::string _holvar_node_parent_summary(const HolvarBoardNodeData& node);
  std::string _holvar_node_status_text(std::string_view node_id) const;
  std::string _holvar_board_benefit_summary() const;
  // Buys a node: memory first, the whole record saved, everything put back
  // when the save refuses. True when the node was bought and saved.
  bool _unlock_holvar_node(std::string_view node_id, const std::string& save_path = std::string(SAVE_PATH));
  void _unlock_selected_holvar_tree_node();
  void _open_holvar_board();
  void _close_holvar_board();
  void _unlock_ember_node();
  void _unlock_anchor_node();
  void _unlock_wayfinder_node();
  // The screen: categories, visibility, selection and the card layout.
  static std::string_view _holvar_category_for_node(const HolvarBoardNodeData& node);
  static std::string_view _holvar_branch_display_name(std::string_view branch);
  static std::string _holvar_branch_node_name(std::string_view branch);
  bool _holvar_node_revealed(const HolvarBoardNodeData& node) const;
  bool _holvar_node_is_player_visible(const HolvarBoardNodeData& node) const;
  HolvarCategoryCounts _holvar_category_counts(std::string_view category) const;
  void _set_holvar_feedback(const std::string& message, bool error);
  void _on_holvar_tree_node_button_pressed(const std::string& node_id);
  void _select_holvar_category(const std::string& category);
  // A card's top-left corner, size and centre in the board panel.
  plat::Vec2 _holvar_tree_node_position(const HolvarBoardNodeData& node) const;
  plat::Vec2 _holvar_category_card_size(const HolvarBoardNodeData& node) const;
  plat::Vec2 _holvar_tree_node_center(const HolvarBoardNodeData& node) const;
  void _ensure_holvar_tree_extra_ui();
  void _ensure_holvar_categories();
  // The full refresh; every change of the balance or the unlock state calls it.
  void _update_holvar_board_ui();
  void _update_holvar_tree_screen_ui();
  void _populate_holvar_tree_option();
  void _style_holvar_category_nodes();
  void _update_holvar_branch_label_layout();
  void _update_holvar_category_details();
  void _layout_holvar_categories();
  void _configure_holvar_category_focus();

  // -- game/meta/run_scene_player_levels.cpp: player level and XP
  static std::int64_t _player_xp_required_for_level(std::int64_t level);
  std::int64_t _player_xp_to_next_level() const;
  std::string _player_level_progress_line() const;
  // end_reason is "Extracted" or "Failed".
  std::int64_t _calculate_raw_run_xp(const std::string& end_reason) const;
  // 0 under the developer save guard.
  std::int64_t _calculate_run_xp(const std::string& end_reason) const;
  // Adds the XP and takes the level-ups with their rewards; never saves.
  PlayerXpGain _apply_player_xp_gain(std::int64_t amount);
  std::string _grant_player_level_reward(std::int64_t level);
  // The settlement's level-up celebration; false (nothing shown) when the gain raised no level.
  bool _show_level_up_celebration(const PlayerXpGain& gain);

  // -- game/meta/run_scene_styles.cpp: cosmetic styles: the looks, the Style Index's text and choice lists, equipping
  std::int64_t _style_level(std::string_view category) const;
  std::string _active_core_style_name() const;
  std::string _active_trail_style_name() const;
  std::string _current_style_theme_name() const;
  std::string _active_gate_effect_name() const;
  plat::Color _active_core_style_color() const;
  plat::Color _active_trail_style_color() const;
  plat::Color _active_gate_effect_color() const;
  plat::Color _style_theme_accent_color() const;
  std::string _basic_style_unlock_summary() const;
  std::string _style_index_body_text() const;
  // Builds the four label and option list pairs in the Style Index once.
  void _ensure_style_choices_ui();
  void _layout_style_choices_ui();
  // Rebuilds the lists when the level or a choice changed since the last build.
  void _refresh_style_choices_ui();
  void _on_style_choice_selected(std::int64_t index, const std::string& category);
  // True when the choice stands (saved, or already equipped).
  bool _equip_style_choice(const std::string& category, const std::string& style_id,
                           const std::string& save_path = std::string(SAVE_PATH));

  // -- game/rewards/run_scene_leaderboard.cpp: the local arcade leaderboard (rules in arcade_board.h)
  // Ranks by distance, then stage, then banked fragments; equal entries are not better.
  static bool _arcade_entry_better(const ArcadeEntry& candidate, const ArcadeEntry& incumbent);
  // Ten entries a tier and 80 in all, best first.
  void _trim_arcade_leaderboard();
  // The settled run's row (session run number, distance, tier, kit, bank payout...).
  ArcadeEntry _build_arcade_entry(const std::string& name_text) const;
  static std::string _sanitize_arcade_name(std::string_view raw_name);
  bool _qualifies_for_arcade_leaderboard(const ArcadeEntry& entry) const;
  bool _is_new_local_best_distance(const ArcadeEntry& entry) const;
  void _insert_arcade_entry(const ArcadeEntry& entry);
  // The settlement's leaderboard step: enters the settled run as "YOU" when it
  // qualifies for its tier (keeping the board before it for a refused save)
  // and answers whether it did. Saves nothing.
  bool _handle_arcade_leaderboard_after_run();
  // After the settlement's one save: on success the waiting "YOU" entry stays
  // and the optional rename opens; on failure the entry is taken out again
  // and the notice shows. Sets last_arcade_result_save_succeeded and _notice.
  void _finish_arcade_entry_after_save(bool saved);
  // The settlement's one save (of the whole progress), then the step above; true when saved.
  bool _persist_awarded_run_result(const std::string& save_path = std::string(SAVE_PATH));
  // The two steps above around a save, for a run already settled: the script
  // driver's way to enter the last run now. False when there is no settled
  // run, it is already on the board, or it did not qualify.
  bool _enter_settled_run_on_arcade_board(const std::string& save_path = std::string(SAVE_PATH));
  void _restore_arcade_board_before_pending_insert();
  bool _arcade_name_entry_required() const;
  void _show_arcade_name_entry();
  // Saves the typed name at once; a refused save gives the entry its old name back.
  void _submit_arcade_name(const std::string& save_path = std::string(SAVE_PATH));
  void _dismiss_optional_arcade_name();
  void _set_result_navigation_enabled(bool enabled);
  // The rename's outcome where the player is looking: the panel while it is
  // open, the results summary after it closes.
  void _show_arcade_name_notice(const std::string& notice);
  std::string _arcade_leaderboard_summary(int limit = 5) const;
  std::string _arcade_leaderboard_summary_filtered(std::string_view filter_id, int limit = ARCADE_LEADERBOARD_LIMIT) const;
  static std::string _short_timestamp(const ArcadeEntry& entry);
  std::vector<ArcadeEntry> _arcade_entries_for_filter(std::string_view filter_id) const;
  static bool _arcade_entry_matches_filter(const ArcadeEntry& entry, std::string_view filter_id);
  // "All Difficulties", or the tier's display name.
  static std::string _arcade_filter_label(std::string_view filter_id);

  // -- game/rewards/run_scene_history.cpp: the run history (game/rewards/run_history.h) and the goal texts
  // Writes the settled run's entry at the front of the history (the newest
  // hundred kept), from the figures the settlement fixed: last_run_end_reason,
  // last_run_distance, last_run_time_seconds, last_run_shards,
  // last_negative_artifact_hits, the last_*_fragments, session_run_number,
  // last_player_level_before/after and last_player_xp_earned, with the run
  // core's counters, kit, tier and modifier as they stand. Call it once per
  // settlement, after the fragments, bests and XP and before the local stats.
  void _record_run_history();
  // The entry _record_run_history writes, timestamped now.
  RunHistoryEntry _run_history_entry_for_settled_run() const;
  // The goals the last settled run cleared, with the local challenges'
  // complete count and their number.
  std::string _local_goal_result_summary(int completed_challenges, int challenge_count) const;
  // "Goal: %s" with the next-action suggestion.
  std::string _local_goal_prompt(std::string_view next_action) const;
  std::string _run_history_summary_limited(int limit) const;
  std::string _run_history_summary() const;
  // The longest distance run on a tier (its history entries and its record):
  // the one reading behind the best-distance marker and "Beat your best distance".
  std::int64_t _tier_longest_distance(std::string_view tier_id) const;

  // -- game/save/run_scene_save.cpp: the scene's side of the save store (`save_store`).
  // The record is built from the table of saved keys (game/save/saved_keys.h)
  // and applied back by it; the named operations build a request, hand it to
  // the store and show its outcome. Only they reach the store.
  // The record to save: the 57 keys from the live fields over the keys of the
  // record last loaded that this version does not set, fitted to the limits.
  // Callers may change it (a proposed record) without touching memory.
  ProgressData _progress_save_data() const;
  // Takes a record that passed the strict check into the live fields (the
  // load moves it in; a caller that keeps its copy applies it).
  void _apply_loaded_progress(const plat::Json& data);
  void _adopt_loaded_progress(ProgressData&& data);
  // The four feedback settings of a record (a reset keeps them).
  void _apply_loaded_feedback_settings(const plat::Json& data);
  // What a reset writes: every row at its reset value, the settings and unknown keys kept.
  ProgressData _reset_progress_data() const;
  void _load_progress();
  void _load_progress_from_paths(const std::string& save_path, const std::string& legacy_path);
  // Saves the whole record now; true when it is the verified primary on disk.
  bool _save_progress(const std::string& save_path = std::string(SAVE_PATH), bool allow_recovery_overwrite = false);
  // Saves a proposed record now (a purchase), true when it is on disk.
  bool _write_progress_data(const plat::Json& data, const std::string& save_path = std::string(SAVE_PATH),
                            bool allow_recovery_overwrite = false);
  bool _reset_progress(const std::string& save_path = std::string(SAVE_PATH),
                       const std::string& legacy_path = std::string(LEGACY_SAVE_PATH));
  // A save that no caller waits for (a setting, a seen hint): every request
  // of one step becomes one save at the step's end, whose failure is shown once.
  void _request_progress_save();
  void _flush_requested_progress_save();
  void _show_save_recovery_notice();
  // Tells the player once when the storage behind the data folder lost a save (web).
  void _check_storage_health();
  // "" when the path is a file name inside the data folder, else why not.
  static std::string _save_path_refusal(std::string_view path);

  // -- game/interface/run_scene_stage_look.cpp: palettes, lane guides, camera and the endless background
  using StageVisualData = game::StageVisualData;
  static StageVisualData _stage_visual_data(std::int64_t stage);
  void _apply_stage_visual_identity();
  void _update_lane_guides();
  void _apply_camera_position();
  double _visual_span_left_x() const;
  double _visual_span_right_x() const;
  void _update_endless_background_span();

  // -- game/interface/run_scene_craft_look.cpp: the craft's colours and its shield halo
  static std::vector<plat::Vec2> _shield_halo_points(float radius, int segments = 24);
  void _apply_player_visual_identity();
  void _ensure_shield_visual();
  void _update_shield_visual();

  // -- game/interface/run_scene_hud.cpp: the run's HUD lines (each does nothing without its label)
  void _update_distance_hud();
  void _update_health_shield_hud();
  std::string _health_shield_line() const;
  void _update_difficulty_hud();
  std::string _difficulty_speed_line() const;
  void _update_stage_hud();
  static std::int64_t _stage_part_for_run_time(std::int64_t stage, double elapsed_seconds);
  void _update_stage_part_state();
  void _update_dash_hud();
  void _update_ammo_hud();
  // While a run flies: "HOLVAR • POTENTIAL %dF • FAIL %dF • NEXT GATE: STAGE %d",
  // or what E banks while a Holvar Gate is open; hidden otherwise.
  void _update_extract_hint();
  void _update_run_state();
  bool _slow_pulse_available() const;
  void _refresh_run_hud();
  // The narration line: the tier's record status during live play; between
  // runs it holds the last route, hidden under the panels that cover its slot.
  void _update_encounter_hud();

  // -- game/interface/run_scene_narration.cpp: the encounter layer line, the Artifact progress and the objective
  std::string _target_encounter_tier_id() const;
  std::int64_t _next_encounter_layer_distance() const;
  std::string _encounter_layer_line() const;
  bool _encounter_layer_has_news() const;
  // Written by _update_difficulty_hud, with its tooltip.
  void _write_encounter_layer_line();
  // Which of the layer line and the Artifact progress holds their shared slot.
  void _update_layer_progress_slot();
  std::int64_t _next_upgrade_goal() const;
  std::int64_t _next_upgrade_gate_goal() const;
  ArtifactProgress _artifact_progress() const;
  std::string _artifact_progress_text() const;
  void _update_upgrade_progress_hud();
  void _update_objective_hud();

  // -- game/interface/run_scene_record_status.cpp: the starting tier's best distance, its record status and marker
  std::int64_t _current_difficulty_best_distance() const;
  std::string _difficulty_record_status_text() const;
  // The gold marker at the best, built at run start and restart (none without a best).
  void _create_difficulty_record_marker();
  // Back at the best's place in the world, boss routes travelled included.
  void _place_difficulty_record_marker();
  void _mark_difficulty_record_marker_passed();
  // Every live step: the approach and the pass, each announced once a run.
  void _check_best_distance_marker();

  // -- game/interface/run_scene_pattern_hints.cpp: the one-time hints of newly met patterns
  void _maybe_show_pattern_hint(std::string_view pattern_name);

  // -- game/interface/run_scene_surfaces.cpp: surfaces built in code (idempotent builders) and their refreshes
  void _ensure_build_identity_ui();
  void _ensure_style_index_ui();
  void _ensure_local_stats_ui();
  // The menu's Personal Stats button: opens the panel with its text refreshed.
  void _open_local_stats();
  void _ensure_main_menu_leaderboard_ui();
  void _ensure_arcade_name_ui();
  void _ensure_boss_stage_ui();
  void _ensure_encounter_layer_ui();
  void _ensure_bank_window_ui();
  void _ensure_reset_confirmation_ui();
  void _ensure_feedback_settings_buttons();
  void _ensure_mobile_controls_ui(bool force_preview = false);
  void _ensure_pause_settings_buttons();
  void _ensure_instruction_scroll_surfaces();
  // A hidden button of the pause form in the controls panel; null without the panel.
  plat::Button* _new_pause_button(std::string_view button_name, std::string_view button_text);
  // Each reset dialog button's every focus neighbour is the other one.
  void _configure_reset_confirmation_focus_loop();
  // "all" first, then one row per difficulty tier in registry order.
  static std::vector<LeaderboardFilterRow> _leaderboard_filter_registry();
  // The row's label; "All Difficulties" for an id no row has.
  static std::string _leaderboard_filter_label(std::string_view filter_id);
  // Refills the filter list and selects the current filter (the first row when none matches).
  void _populate_leaderboard_filter();
  bool _mobile_controls_enabled() const;
  // The touch layer's rectangles for a viewport; no safe rectangle means the inset viewport.
  static MobileControlLayout _mobile_control_layout(plat::Vec2 viewport_size, plat::Rect2 requested_safe_rect = {});
  // The display's safe area in viewport units (phones), else the inset viewport.
  plat::Rect2 _current_mobile_safe_rect() const;
  // Places the touch layer along the current safe rectangle (on every viewport size change).
  void _layout_mobile_controls();
  // Shows, labels and enables the touch controls for the run's state.
  void _update_mobile_controls_state();
  void _update_boss_stage_ui();

  // -- game/interface/run_scene_layout.cpp: the layout and styling pass (places, fixed texts, tints, then the theme)
  void _apply_ui_visual_hierarchy();
  void _apply_ui_safe_zone_layout();
  // The four offsets from the parent's top-left corner; nothing for a missing control.
  static void _set_control_rect(plat::Control* control, float left, float top, float right, float bottom);
  // Hides the world behind the menus while no run is live.
  void _sync_menu_world_cover();

  // -- game/interface/run_scene_interface.cpp: status line, surface ownership, feedback, settings, panels and hints
  // A cue's tone, priority and cooldown from the cue table (its default row for other names).
  static FeedbackCueData _feedback_cue_data(std::string_view cue);
  static std::int64_t _feedback_cue_priority(std::string_view cue);
  static double _feedback_cue_cooldown(std::string_view cue);
  void _play_feedback_cue(std::string_view cue);
  void _stop_feedback_audio();
  // Also every feedback timer, the message, the screen flash and the burst trail.
  void _clear_feedback_state();
  void _flash_feedback(plat::Color color, double duration = 0.14, double alpha = 0.18);
  void _show_juice_feedback(std::string_view cue, const std::string& message, plat::Color color, double shake_strength,
                            double flash_duration, double flash_alpha);
  void _update_hud(const std::string& status_text);
  static std::string _compact_status_text(std::string_view text);
  // The interface theme's button look (plain, primary, destructive) for the
  // units whose folder does not reach the theme: the Holvar Board's cards.
  static void _style_theme_button(plat::Button* button, bool primary = false, bool destructive = false);
  // Up to and including the first "." (the one-line live hint's cut).
  static std::string _first_sentence(std::string_view text);
  void _apply_surface_ownership(std::string_view surface);
  void _setup_generated_feedback_audio();
  void _update_feedback_controls_ui();
  void _update_build_identity_labels();
  void _update_style_index_ui();
  void _update_main_menu_leaderboard_ui();
  void _toggle_feedback_sound();
  void _toggle_flash_feedback();
  void _open_controls_panel();
  void _close_controls_panel();
  void _configure_controls_panel(bool paused_mode);
  void _request_progress_reset(const std::string& save_path, const std::string& legacy_path);
  void _dismiss_tutorial_hint();
  void _hide_tutorial_hint();
  void _remember_tutorial_topic(const std::string& topic);
  void _show_tutorial_hint(const std::string& topic, const std::string& title, const std::string& body,
                           double duration, bool force);
  // Hints are for beginners and for the first runs of a save.
  bool _tutorial_hints_enabled() const;
  // True while play or a surface that covers the tutorial panel is active.
  bool _tutorial_should_use_safe_text_only() const;
  // The one-line form of a hint; false without a feedback line.
  bool _show_safe_live_hint(const std::string& title, const std::string& body);
  // The help panel opened: it hides any tutorial hint while it shows.
  void _show_help_tutorial_hint();
  // The results' and the board's own hint lines end with the feedback line.
  void _hide_covering_hint_lines();
  // Throttled per message: the same text within its cooldown shows once.
  void _show_feedback(const std::string& message, plat::Color color, double shake_strength);
  // The owner the run state implies; the first match wins.
  void _restore_surface_ownership();
  void _toggle_shake_feedback();
  void _toggle_motion_feedback();
  void _focus_pause_help_copy();
  void _hide_reset_confirmation();
  void _cancel_progress_reset();
  // The dialog closes before the reset runs; the reset writes its own outcome.
  void _confirm_progress_reset();
  static std::string _reset_erasure_summary();
  // The version stamp: player version and build label.
  static std::string _build_identity_line();
  static std::string _internal_build_identity_line();
  // Help texts; the touch variant replaces both while touch controls are on.
  std::string _menu_help_text() const;
  std::string _pause_help_text() const;
  static std::string _mobile_help_text(bool paused_mode);
  // Keyboard wording of a hint body turned into the touch buttons' names (unchanged without touch).
  std::string _mobile_hint_body(std::string body) const;
  // The keys of the pause panel's Resume Run button.
  static std::vector<plat::Key> _pause_resume_shortcut();
  // Locks (false) or unlocks the main menu's buttons and option lists.
  void _set_main_menu_interaction_enabled(bool enabled);

  // -- game/dev/run_scene_dev.cpp: developer tools: overlay, panel and the sandbox's commands (developer builds only)
  bool _handle_dev_sandbox_input(const plat::InputEvent& event);
  // True for the program's whole life in a developer build, sandbox active or not.
  bool _dev_sandbox_save_guard_active() const;
  void _toggle_developer_panel();
  void _dev_sandbox_toggle_active();
  void _dev_sandbox_show_help();
  void _dev_sandbox_grant_run_sparks();
  void _dev_sandbox_grant_holvar_fragments();
  void _dev_sandbox_refill_ammo();
  void _dev_sandbox_force_holvar_gate();
  void _dev_sandbox_toggle_invincible();
  void _dev_sandbox_grant_player_xp();
  void _dev_sandbox_unlock_holvar_tree();
  void _dev_sandbox_unlock_tiers();  // every starting tier, for the session
  void _dev_sandbox_cycle_stage();
  void _dev_sandbox_force_heavy_core();
  void _ensure_dev_sandbox_overlay_ui();
  void _ensure_developer_panel_ui();
  void _update_dev_sandbox_overlay();

  // -- game/dev/run_scene_dev_upgrades.cpp: the developer commands that set Artifact levels (developer builds only)
  // Each refuses (false, nothing changed) without the developer feature or
  // with the sandbox inactive; dev_set_upgrade also for an unknown upgrade.
  bool dev_set_upgrade(std::string_view upgrade_id, std::int64_t level);
  bool dev_set_all_upgrades(bool enabled);
  void _dev_refresh_upgrade_effects(bool refill);

  // -- game/dev/run_scene_dev_course.cpp: the developer control functions that reach the course (developer builds only)
  // Each refuses (false, nothing changed) without the developer feature or
  // with the sandbox inactive.
  bool dev_set_location(std::int64_t stage, std::int64_t part = 1);
  // True when the request took effect: a resource, a Holvar Gate, an offer or
  // the named pattern itself laid 900 ahead of the craft.
  bool dev_spawn(std::string_view spawn_id);

  // -- game/dev/run_scene_dev_state.cpp: the developer switches, screenshots and state snapshot
  bool developer_mode_enabled() const;
  // "invincible" or "freeze_world"; refuses as above and for any other feature.
  bool dev_set_feature(std::string_view feature_id, bool enabled);
  // The absolute path of the PNG written to the developer evidence folder, or
  // "" without the developer feature or when no frame could be written.
  std::string dev_capture_screenshot(std::string_view tag = "manual");
  DevStateSnapshot dev_state_snapshot() const;
  // Whether the developer freeze holds the world now, and the hold itself.
  bool _dev_sandbox_world_frozen() const;
  void _dev_sandbox_hold_world();
  void _dev_sandbox_release_world();
  WorldFreeze dev_world_freeze;

  // The fields, in the table's order and sections.
#define VELITH_DECLARE_FIELD(section, kind, type, name, start, life) type name = start;
  VELITH_RUN_SCENE_FIELDS(VELITH_DECLARE_FIELD)
#undef VELITH_DECLARE_FIELD

  // ==== Caches ================================================================
  // Not game state: no row in the field table, never printed or reset. Each
  // keeps what an update last wrote, so the per-step and per-frame updates
  // write again only what changed.

  // The stage look's lane guides (game/interface/run_scene_stage_look.cpp):
  // the nodes, bound on first use, and the look they were last drawn with.
  struct StageLookCache {
    plat::NodeRef<plat::Node2D> lane_guide;            // "LaneGuide"
    std::array<plat::NodeRef<plat::Line2D>, 6> lines;  // the five lane guides, then "GroundLine"
    struct Look {
      std::int64_t stage = 0;  // the lanes and the palette follow from it
      double ground_y = 0.0;
      plat::Color lane, center_lane, ground;
      bool operator==(const Look&) const = default;
    };
    std::optional<Look> drawn;
    plat::NodeId background_id = 0;  // the "Background" whose span was last set, at this left edge
    float background_left = 0.0f;
  };
  StageLookCache stage_look_cache;

  // The last world speed pushed to the group "world_speed_scaled" and the
  // group's join count then (game/run/run_scene_speed.cpp).
  struct WorldSpeedPush {
    const plat::SceneTree* tree = nullptr;
    double multiplier = 0.0;
    std::uint64_t joins = 0;
  };
  WorldSpeedPush world_speed_push;

  // The HUD lines formatted only when what they show changes
  // (game/interface/hud_line.h, written in game/interface/run_scene_hud.cpp).
  struct HudMemos {
    HudLine distance, difficulty, stage, dash, ammo, run_state, encounter, extract_hint, dev_overlay;
    HudLine upgrade_progress, encounter_layer;
    bool encounter_layer_news = false;  // the layer line's last finding: it takes the shared slot
  };
  HudMemos hud_memos;

  // ==== The save store =======================================================
  // It owns the save's health (`last_save_recovery_status` and the other save
  // health fields, which field_json answers by name), the reset clean-up's
  // state, the verified primary and the data folder's lock. game/save/run_scene_save.cpp.
  SaveStore save_store;
  bool progress_save_requested = false;  // a save is owed at the end of this step
  SaveOutcome last_save_outcome;         // of the last save the scene asked for

  // Each field's start value, from the field table (the reset of saved
  // progress writes them).
  struct FieldStart {
#define VELITH_FIELD_START(section, kind, type, name, start, life) \
  static type name() { return start; }
    VELITH_RUN_SCENE_FIELDS(VELITH_FIELD_START)
#undef VELITH_FIELD_START
  };

 protected:
  // -- game/run/run_scene_startup.cpp: focus loss and the application-paused
  // notice pause a live run.
  void on_notification(plat::Notification what) override;
};

// The whole-scene pause as one owner holds it (the run pause, the upgrade
// offer). Taking it stops the feedback sound, remembers whether the scene was
// paused already and pauses it only if it was not; giving it back restores
// that remembered state only when this owner paused the scene itself. So two
// owners never release each other's pause. The two flags are the owner's own
// fields of the scene (run_pause_owned / run_pause_previous_state, ...).
// Defined in game/run/run_scene_lifecycle.cpp.
struct OwnedPause {
  RunScene& scene;
  bool& owned;           // this owner paused the scene itself
  bool& previous_state;  // the scene's pause when this owner took it

  // Nothing without a scene tree or while already held.
  void acquire() const;
  // Calling it when nothing is held changes nothing but the two flags (false).
  void release() const;
};

}  // namespace game

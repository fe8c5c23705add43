// RunScene reset of local progress: the player's way out of a quarantined,
// ambiguous or damaged save, and a fresh start on request.
//
// Two phases, so that no crash can leave old progress restorable behind a
// reset the player confirmed. First a reset transaction writes the reset
// record (everything back to a first start except the four feedback settings
// and keys this version does not set) carrying "reset_cleanup_pending" true;
// it writes with recovery overwrite, so only the developer save guard stops
// it. Then loading applies that record and resumes the clean-up: a durable
// marker file, erasing every recovery source of the save and legacy paths,
// writing the record again with the flag cleared, erasing once more, and
// removing the marker. A clean-up that cannot finish is resumed by the next
// load (at the next start or the next reset); ordinary saves wait for it.
#include <string>

#include "game/run_scene.h"
#include "game/meta/velith_style_choices.h"
#include "game/save/save_files.h"
#include "platform/log.h"
#include "platform/strings.h"

namespace game {

namespace {

using plat::Json;

// clang-format off
// == Status lines and notices ========================================================
constexpr std::string_view RESET_CANCELLED_LINE = "Reset cancelled: the verified reset could not be committed. In-memory progress was left unchanged, and recovery sources were not erased.";
constexpr std::string_view RESET_COMPLETE_LINE = "Reset complete: local progression and records erased. Sound, Flash, Shake, and Motion settings were preserved.";
// The reset record is already on disk when this happens: the next load (a
// retried reset or the next start) applies it and finishes the reset.
constexpr std::string_view NOTICE_QUARANTINE_CLEAR_FAILED = "Verified reset data was committed, but the durable quarantine marker could not be cleared. The reset finishes when you retry Reset Local Progress or restart Velith Yvark; ordinary saves are paused until then.";
constexpr std::string_view NOTICE_RESET_NOT_LOADED = "Reset data was saved, but it could not be loaded back. Restart Velith Yvark to finish the reset.";
constexpr std::string_view NOTICE_CLEANUP_GUARDED = "Confirmed reset cleanup is pending, but the developer save guard left all local files untouched.";
constexpr std::string_view NOTICE_CLEANUP_NO_MARKER = "Reset cleanup could not persist its durable retry marker. No recovery sources were erased; retry Reset Local Progress.";
constexpr std::string_view NOTICE_CLEANUP_SOURCE_KEPT = "Reset progress was saved, but an older recovery source could not be erased. Ordinary saves are paused; retry Reset Local Progress.";
constexpr std::string_view NOTICE_CLEANUP_NOT_FINALIZED = "Old progression was erased, but reset cleanup could not be finalized. The durable retry marker remains; retry Reset Local Progress.";
constexpr std::string_view NOTICE_CLEANUP_ARTIFACT_KEPT = "Reset was finalized, but a reset-only recovery artifact could not be removed. The durable retry marker remains; retry Reset Local Progress.";
constexpr std::string_view NOTICE_CLEANUP_MARKER_KEPT = "Reset artifacts were erased, but the durable cleanup marker could not be cleared. Retry Reset Local Progress.";

constexpr std::string_view LOG_BAD_PATHS = "Vuvevuvivod refused to reset '%s' and '%s': %s.";
constexpr std::string_view SAVE_RECOVERY_NOTICE_TOPIC = "save_recovery_notice";  // the notice's panel topic

// clang-format on

constexpr std::string_view NO_COMPLETED_RUN = "No completed run yet";
constexpr std::string_view NO_RUN_GOAL = "No run completed yet";
constexpr std::string_view FIRST_RUN_ACTION = "Start a run and reach Stage 2.";

// The whole-number lifetime counters a reset sets to 0 (the three seconds are reals).
constexpr std::array<std::string_view, 19> LIFETIME_COUNTERS = {
    "lifetime_total_runs",       "lifetime_extractions",       "lifetime_failures",
    "lifetime_holvar_gate_banks", "lifetime_banked_fragments",  "lifetime_salvage_fragments",
    "lifetime_lost_fragments",   "lifetime_run_sparks",        "lifetime_holvar_gates_passed",
    "lifetime_cracked_blockers", "lifetime_shots_fired",       "lifetime_ammo_pickups",
    "lifetime_dash_uses",        "lifetime_slow_pulse_uses",   "lifetime_heavy_core_hits",
    "lifetime_slow_step_hits",   "lifetime_magnet_jam_hits",   "lifetime_boss_attempts",
    "lifetime_boss_wins"};

}  // namespace

ProgressData RunScene::_reset_progress_data() const {
  Json data = _progress_save_data();
  const auto set = [&data](std::string_view key, Json value) { data[std::string(key)] = std::move(value); };
  set("kit_progress", VelithKitProgress::fresh().to_json());
  set("tier_mastery", VelithTierMastery::fresh().to_json());
  set("total_holvar_fragments", 0);
  for (std::string_view flag : {"ember_node_unlocked", "anchor_node_unlocked", "wayfinder_node_unlocked"}) set(flag, false);
  Json board = Json::object();
  board[std::string(HOLVAR_ROOT_NODE_ID)] = true;
  set("holvar_board_unlocked_nodes", std::move(board));
  for (std::string_view best : {"best_distance_persistent", "best_shards_persistent", "best_gates_persistent",
                                "best_targets_persistent", "best_banked_fragments_persistent",
                                "best_holvar_gate_stage_persistent", "best_player_xp_single_run"})
    set(best, 0);
  set("best_stage_persistent", 1);
  set("best_time_seconds_persistent", 0.0);
  set("arcade_leaderboard", Json::array());
  for (std::string_view counter : LIFETIME_COUNTERS) set(counter, 0);
  for (std::string_view seconds : {"lifetime_heavy_core_seconds", "lifetime_slow_step_seconds", "lifetime_magnet_jam_seconds"})
    set(seconds, 0.0);
  set("burden_event_counter_version", LOCAL_STATS_SCHEMA_VERSION);
  set("kit_records", Json::object());
  set("difficulty_records", Json::object());
  set("last_improvement_signal_summary", std::string(NO_COMPLETED_RUN));
  set("style_choices", VelithStyleChoices::data(Json::object(), 1));
  set("player_level", 1);
  set("player_xp", 0);
  set("selected_starter_kit_id", std::string(DEFAULT_STARTER_KIT_ID));
  set("selected_difficulty_tier_id", std::string(DEFAULT_DIFFICULTY_TIER_ID));
  set("tutorial_seen_topics", Json::object());
  set("run_history", Json::array());
  set("reset_cleanup_pending", true);
  return data;
}

bool RunScene::_reset_progress(const std::string& save_path, const std::string& legacy_path) {
  note_operation("_reset_progress");
  const SaveNameCheck save_name = check_save_file_name(save_path);
  const SaveNameCheck legacy_name = check_save_file_name(legacy_path);
  if (!save_name.ok || !legacy_name.ok) {
    plat::log_warning(plat::format(LOG_BAD_PATHS, save_path, legacy_path, save_name.ok ? legacy_name.reason : save_name.reason));
    _update_hud(std::string(RESET_CANCELLED_LINE));
    return false;
  }
  // 1. The reset record, committed as a reset transaction.
  if (!_write_progress_data(_reset_progress_data(), save_path, true, "reset")) {
    _update_hud(std::string(RESET_CANCELLED_LINE));
    return false;
  }
  // 2. A marker left as "committed" (or by a commit whose clean-up is pending).
  if (!_remove_progress_file_if_present(_save_quarantine_path(save_path))) {
    last_unrecoverable_save_path = save_path;
    last_save_recovery_status = "reset_quarantine_clear_failed";
    last_save_recovery_notice = std::string(NOTICE_QUARANTINE_CLEAR_FAILED);
    _update_hud(last_save_recovery_notice);
    return false;
  }
  // 3 and 4. Loading takes the reset record into memory and resumes the clean-up.
  _load_progress_from_paths(save_path, legacy_path);
  const bool complete = !reset_cleanup_pending && last_save_recovery_status == "reset_complete";
  // 5. The last run's results belong to the progress just erased.
  selected_holvar_tree_node_id = std::string(HOLVAR_ROOT_NODE_ID);
  pending_arcade_entry = Json::object();
  if (arcade_name_panel) arcade_name_panel->hide();
  last_player_xp_earned = 0;
  last_player_level_before = 1;
  last_player_level_after = 1;
  last_level_reward_summary.clear();
  last_goal_summary = std::string(NO_RUN_GOAL);
  last_next_action = std::string(FIRST_RUN_ACTION);
  last_local_best_changes = std::string(NO_COMPLETED_RUN);
  last_improvement_signal_summary = std::string(NO_COMPLETED_RUN);
  last_arcade_result_save_succeeded = false;
  last_arcade_result_save_notice.clear();
  // 6. Everything that shows progress.
  _populate_starter_kit_selector();
  _populate_difficulty_tier_selector();
  _update_difficulty();
  _update_holvar_board_ui();
  _update_build_identity_labels();
  _update_style_index_ui();
  _update_main_menu_leaderboard_ui();
  // 7. What happened. A save notice still open from the start is about the
  // files just replaced: it goes, or tells the reset's own outcome.
  const bool notice_open = tutorial_current_topic == SAVE_RECOVERY_NOTICE_TOPIC && tutorial_panel &&
                           tutorial_panel->is_visible();
  if (complete) {
    if (notice_open) _hide_tutorial_hint();
    _update_hud(std::string(RESET_COMPLETE_LINE));
  } else {
    if (last_save_recovery_notice.empty()) last_save_recovery_notice = std::string(NOTICE_RESET_NOT_LOADED);
    if (notice_open)
      _show_save_recovery_notice();
    else
      _update_hud(last_save_recovery_notice);
  }
  return complete;
}

bool RunScene::_resume_pending_reset_cleanup(const std::string& save_path, const std::string& legacy_path) {
  // 1. Nothing owed.
  if (!reset_cleanup_pending && !_reset_cleanup_marker_pending(save_path)) return true;
  // 2. Owed for these paths.
  reset_cleanup_pending = true;
  reset_cleanup_save_path = save_path;
  reset_cleanup_legacy_path = legacy_path;
  const auto stop = [this](std::string_view status, std::string_view notice) {
    last_save_recovery_status = std::string(status);
    last_save_recovery_notice = std::string(notice);
    return false;
  };
  // 3. The developer save guard touches no file.
  if (_dev_sandbox_save_guard_active()) return stop("reset_cleanup_guarded", NOTICE_CLEANUP_GUARDED);
  // 4. The durable marker, so a crash from here on resumes the clean-up.
  if (!_write_reset_cleanup_marker(save_path)) return stop("reset_cleanup_pending", NOTICE_CLEANUP_NO_MARKER);
  // 5. Every older copy goes.
  if (!_erase_reset_recovery_sources(save_path, legacy_path))
    return stop("reset_cleanup_pending", NOTICE_CLEANUP_SOURCE_KEPT);
  // 6. The record again, owing nothing.
  reset_cleanup_pending = false;
  if (!_write_progress_data(_progress_save_data(), save_path, true)) {
    reset_cleanup_pending = true;
    return stop("reset_cleanup_pending", NOTICE_CLEANUP_NOT_FINALIZED);
  }
  // 7. That write left the reset record as the backup.
  if (!_erase_reset_recovery_sources(save_path, legacy_path)) {
    reset_cleanup_pending = true;
    return stop("reset_cleanup_pending", NOTICE_CLEANUP_ARTIFACT_KEPT);
  }
  // 8. The marker last.
  if (!_clear_reset_cleanup_marker(save_path)) {
    reset_cleanup_pending = true;
    return stop("reset_cleanup_pending", NOTICE_CLEANUP_MARKER_KEPT);
  }
  // 9. Done: saves are open again.
  reset_cleanup_save_path.clear();
  reset_cleanup_legacy_path.clear();
  last_unrecoverable_save_path.clear();
  last_save_recovery_status = "reset_complete";
  last_save_recovery_notice.clear();
  return true;
}

}  // namespace game

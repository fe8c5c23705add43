// The run scene's side of the save store: the progress record built from the
// live fields and applied back, both by the table of saved keys
// (run_scene_saved_keys.cpp), and the named operations the game and the
// driver call (the load at start-up, the save after each change, the reset,
// the recovery notice). Each builds a request for the store (game/save/
// save_store.h), hands it over and shows the outcome; nothing else here
// touches a file.
//
// The record is the one piece of game state kept as ordered JSON, because
// keys this version does not set must survive: a save writes the loaded
// record's other keys back where they stood (`loaded_progress_fields`), and
// sets the 57 keys over them. Before any load that record is empty, so a
// first save writes exactly the 57 keys.
#include <algorithm>
#include <map>
#include <vector>
#include <string>
#include <utility>

#include "game/run_scene.h"
#include "game/save/progress_checks.h"
#include "game/save/save_files.h"
#include "game/save/saved_keys.h"
#include "platform/files.h"
#include "platform/log.h"
#include "platform/strings.h"

namespace game {

namespace {

using plat::Json;

constexpr std::string_view SAVE_RECOVERY_TOPIC = "save_recovery_notice";
constexpr std::string_view SAVE_RECOVERY_TITLE = "Local Save Notice";
constexpr std::string_view STORAGE_PROBLEM_NOTICE = "Saving to this browser's storage failed (%s). Progress made now may be lost when the page closes; keep this page open and check the browser's storage settings.";

constexpr std::string_view RESET_CANCELLED_LINE = "Reset cancelled: the verified reset could not be committed. In-memory progress was left unchanged, and recovery sources were not erased.";
constexpr std::string_view RESET_COMPLETE_LINE = "Reset complete: local progression and records erased. Sound, Flash, Shake, and Motion settings were preserved.";
constexpr std::string_view NO_COMPLETED_RUN = "No completed run yet";
constexpr std::string_view NO_RUN_GOAL = "No run completed yet";
constexpr std::string_view FIRST_RUN_ACTION = "Start a run and reach Stage 2.";

constexpr std::string_view LOG_SAVE_NOT_DONE = "Vuvevuvivod save not done (%s): %s";

// The row of a saved key, or -1 for a key this version does not set.
int saved_key_row(std::string_view key) {
  static const std::map<std::string_view, int, std::less<>> rows = [] {
    std::map<std::string_view, int, std::less<>> out;
    const std::span<const SavedKey> table = saved_keys();
    for (std::size_t i = 0; i < table.size(); ++i) out.emplace(table[i].key, static_cast<int>(i));
    return out;
  }();
  const auto it = rows.find(key);
  return it == rows.end() ? -1 : it->second;
}

// Appends a key known to be new: the record's object keeps its order in a
// vector, and operator[] would look through every key before it (a record
// of many unknown keys would be built in quadratic time).
void append_new_key(Json& object, std::string key, Json value) {
  auto& entries = static_cast<std::vector<std::pair<const std::string, Json>>&>(object.get_ref<Json::object_t&>());
  entries.emplace_back(std::move(key), std::move(value));
}

}  // namespace

// == The record ==========================================================================

ProgressData RunScene::_progress_save_data() const {
  // The loaded record's keys in their order, the table's own set from the
  // live fields where they stood; then the table's keys it lacked. Built in
  // time linear in the record's keys; only the unknown keys' values are copied.
  const std::span<const SavedKey> rows = saved_keys();
  std::vector<bool> written(rows.size(), false);
  Json data = Json::object();
  if (loaded_progress_fields.is_object()) {
    for (auto it = loaded_progress_fields.begin(); it != loaded_progress_fields.end(); ++it) {
      const int row = saved_key_row(it.key());
      if (row < 0) {
        append_new_key(data, it.key(), *it);
      } else if (!written[static_cast<std::size_t>(row)]) {
        append_new_key(data, it.key(), rows[static_cast<std::size_t>(row)].save(*this));
        written[static_cast<std::size_t>(row)] = true;
      }
    }
  }
  for (std::size_t i = 0; i < rows.size(); ++i)
    if (!written[i]) append_new_key(data, std::string(rows[i].key), rows[i].save(*this));
  fit_progress_collections_to_limits(data);
  return data;
}

ProgressData RunScene::_reset_progress_data() const {
  Json data = _progress_save_data();
  for (const SavedKey& row : saved_keys())
    if (row.reset != SavedKeyReset::Kept) data[std::string(row.key)] = row.reset_value();
  return data;
}

void RunScene::_apply_loaded_progress(const Json& data) {
  if (!data.is_object() || data.empty()) return;
  for (const SavedKey& row : saved_keys()) row.load(*this, data);
  // The whole record, unknown keys included, for every later save.
  loaded_progress_fields = data;
  _update_feedback_controls_ui();
}

void RunScene::_adopt_loaded_progress(ProgressData&& data) {
  if (!data.is_object() || data.empty()) return;
  for (const SavedKey& row : saved_keys()) row.load(*this, data);
  // Kept as it was read, not copied: its unknown keys go back into every save.
  loaded_progress_fields = std::move(data);
  _update_feedback_controls_ui();
}

void RunScene::_apply_loaded_feedback_settings(const Json& data) {
  for (const SavedKey& row : saved_keys())
    if (row.reset == SavedKeyReset::Kept) row.load(*this, data);
}

// == Requests and outcomes ==================================================================

namespace {

SaveRequest save_request(const RunScene& s, const std::string& save_path, bool allow_recovery_overwrite) {
  SaveRequest request;
  request.save_path = save_path;
  request.allow_recovery_overwrite = allow_recovery_overwrite;
  request.developer_guard = s._dev_sandbox_save_guard_active();
  request.fault_point = s.tag_string(SAVE_TRANSACTION_FAULT_TAG);
  return request;
}

LoadRequest load_request(RunScene& s, const std::string& save_path, const std::string& legacy_path) {
  LoadRequest request;
  request.save_path = save_path;
  request.legacy_path = legacy_path;
  request.developer_guard = s._dev_sandbox_save_guard_active();
  request.adopt = [&s](ProgressData&& record) {
    s._adopt_loaded_progress(std::move(record));
    return s._progress_save_data();
  };
  request.adopt_settings = [&s](const ProgressData& record) { s._apply_loaded_feedback_settings(record); };
  return request;
}

}  // namespace

bool RunScene::_write_progress_data(const Json& data, const std::string& save_path, bool allow_recovery_overwrite) {
  last_save_outcome = save_store.write(data, save_request(*this, save_path, allow_recovery_overwrite));
  if (last_save_outcome.fault_fired) remove_tag(SAVE_TRANSACTION_FAULT_TAG);
  return last_save_outcome.saved();
}

// == Entry points ===========================================================================

void RunScene::_load_progress() {
  note_operation("_load_progress");
  _load_progress_from_paths(std::string(SAVE_PATH), std::string(LEGACY_SAVE_PATH));
  _update_feedback_controls_ui();
}

void RunScene::_load_progress_from_paths(const std::string& save_path, const std::string& legacy_path) {
  // The first load takes the data folder's lock; a second instance loads for
  // this session only and saves nothing.
  (void)save_store.lock_data_folder();
  (void)save_store.load(load_request(*this, save_path, legacy_path));
}

bool RunScene::_save_progress(const std::string& save_path, bool allow_recovery_overwrite) {
  note_operation("_save_progress");
  progress_save_requested = false;  // this save holds every change asked for so far
  if (!_write_progress_data(_progress_save_data(), save_path, allow_recovery_overwrite)) return false;
  // A staged tier clear counts only once a save holds it.
  if (pending_tier_mastery) {
    tier_mastery = std::move(*pending_tier_mastery);
    pending_tier_mastery.reset();
    last_mastery_notice = VelithTierMastery::adopted_notice(last_mastery_notice, mastery_starting_tier);
    _populate_difficulty_tier_selector();
  }
  return true;
}

void RunScene::_request_progress_save() {
  progress_save_requested = true;
  // A paused scene runs no step whose end would write it (a setting changed
  // in the pause panel): it is written now.
  if (is_inside_tree() && !can_process()) _flush_requested_progress_save();
}

void RunScene::_flush_requested_progress_save() {
  if (!progress_save_requested) return;
  if (_save_progress()) return;
  // A developer build and a second instance never save, and say so elsewhere.
  const SaveReason why = last_save_outcome.reason;
  if (why == SaveReason::DeveloperGuard || why == SaveReason::FolderLocked) return;
  // Nobody waits for this save, so its failure is shown here, once.
  plat::log_warning(plat::format(LOG_SAVE_NOT_DONE, std::string(save_reason_word(last_save_outcome.reason)),
                                 last_save_outcome.notice));
  _update_hud(last_save_outcome.notice);
}

bool RunScene::_reset_progress(const std::string& save_path, const std::string& legacy_path) {
  note_operation("_reset_progress");
  progress_save_requested = false;  // the reset writes the record itself
  const ResetOutcome outcome = save_store.reset(_reset_progress_data(), load_request(*this, save_path, legacy_path));
  if (!outcome.committed) {
    if (outcome.status == SaveRecoveryStatus::ResetQuarantineClearFailed)
      _update_hud(outcome.notice);
    else
      _update_hud(std::string(RESET_CANCELLED_LINE));
    return false;
  }
  // The last run's results belong to the progress just erased.
  selected_holvar_tree_node_id = std::string(HOLVAR_ROOT_NODE_ID);
  pending_arcade_entry.reset();
  arcade_leaderboard_before_pending_insert.clear();  // a copy of the board just erased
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
  results_awarded = false;  // else a settlement unsaved before the reset would keep refusing style choices
  // The challenges read the last run's counters and kit until the next run:
  // after a reset they read as a first start.
  highest_stage_reached = FieldStart::highest_stage_reached();
  hazard_gates_passed = FieldStart::hazard_gates_passed();
  targets_destroyed = FieldStart::targets_destroyed();
  last_run_end_reason = FieldStart::last_run_end_reason();
  active_starter_kit_id = FieldStart::active_starter_kit_id();
  active_starter_kit_name = FieldStart::active_starter_kit_name();
  // Everything that shows progress.
  _populate_starter_kit_selector();
  _populate_difficulty_tier_selector();
  _update_difficulty();
  _update_holvar_board_ui();
  _update_results_ui();
  _update_build_identity_labels();
  _update_style_index_ui();
  _apply_stage_visual_identity();  // the looks are back on Automatic at level 1
  _update_lane_guides();
  _update_local_stats_ui();  // also rewrites the board text
  // What happened. A save notice still open from the start is about the
  // files just replaced: it goes, or tells the reset's own outcome.
  const bool notice_open = tutorial_current_topic == SAVE_RECOVERY_TOPIC && tutorial_panel &&
                           tutorial_panel->is_visible();
  if (outcome.complete) {
    if (notice_open) _hide_tutorial_hint();
    _update_hud(std::string(RESET_COMPLETE_LINE));
  } else if (notice_open) {
    _show_save_recovery_notice();
  } else {
    _update_hud(outcome.notice);
  }
  return outcome.complete;
}

void RunScene::_show_save_recovery_notice() {
  note_operation("_show_save_recovery_notice");
  if (save_store.notice.empty()) return;
  _update_hud(save_store.notice);
  plat::Panel* panel = tutorial_panel.get();
  plat::Label* title = tutorial_title_label.get();
  plat::Label* body = tutorial_body_label.get();
  if (!panel || !title || !body) return;
  // The notice stays until dismissed and is never remembered as seen, so it
  // returns at every start whose load sets one.
  tutorial_current_topic = std::string(SAVE_RECOVERY_TOPIC);
  tutorial_hint_timer = 0.0;
  title->set_text(std::string(SAVE_RECOVERY_TITLE));
  body->set_text(save_store.notice);
  panel->show();
}

std::string RunScene::_save_path_refusal(std::string_view path) { return check_save_file_name(path).reason; }

void RunScene::_check_storage_health() {
  const auto reported = static_cast<std::int64_t>(plat::storage_problem_count());
  if (reported == storage_problems_seen) return;
  storage_problems_seen = reported;
  save_store.notice = plat::format(STORAGE_PROBLEM_NOTICE, plat::storage_problem_text());
  _show_save_recovery_notice();
}

}  // namespace game

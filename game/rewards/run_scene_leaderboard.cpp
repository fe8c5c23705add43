// RunScene local arcade leaderboard: the settled run's "YOU" entry, kept only
// when the settlement's save holds it; the optional rename, saved at once and
// then handed to the page's score board; and the board's text lists. The
// rules over the board are the records' own (game/rewards/arcade_board.h).
#include "game/meta/difficulty_tiers.h"
#include "game/rewards/arcade_board.h"
#include "game/rewards/web_score.h"
#include "game/run_scene.h"
#include "game/run_scene_constants.h"
#include "platform/clock.h"
#include "platform/flags.h"
#include "platform/strings.h"

namespace game {

namespace {

// clang-format off
constexpr std::string_view SAVE_REFUSED_WITH_ENTRY = "Local progress could not be confirmed saved. This run's rewards and progression remain available for this session, but may be lost when you quit. This YOU entry was removed from the current local board; optional rename was disabled. Global submission was not attempted.";
// Which of the two texts appears depends on whether an entry was pending when the save failed;
// this one makes no mention of a removed row.
constexpr std::string_view SAVE_REFUSED_WITHOUT_ENTRY = "Local progress could not be confirmed saved. This run's rewards and progression remain available for this session, but may be lost when you quit. This run did not qualify for a YOU arcade entry. Global submission was not attempted.";
// clang-format on
constexpr std::string_view RENAME_REFUSED =
    "Optional rename could not be saved. The local YOU score remains. Global submission was not attempted.";
// Shown only when an entry was really waiting at the moment of dismissal.
constexpr std::string_view RENAME_SKIPPED = "Local score remains saved as YOU. Optional rename skipped.";

// An id missing from the registry is returned as its own name, so the row still carries a label.
// _arcade_filter_label falls back differently.
std::string tier_name_of(std::string_view tier_id) {
  for (const DifficultyTierData& tier : difficulty_tier_registry())
    if (tier.id == tier_id) return std::string(tier.name);
  return std::string(tier_id);
}

}  // namespace

bool RunScene::_arcade_entry_better(const ArcadeEntry& candidate, const ArcadeEntry& incumbent) {
  return arcade_entry_better(candidate, incumbent);
}

void RunScene::_trim_arcade_leaderboard() {
  trim_arcade_leaderboard(arcade_leaderboard, ARCADE_LEADERBOARD_LIMIT_PER_DIFFICULTY, ARCADE_LEADERBOARD_MAX_STORED);
}

// == The run's entry ======================================================================

ArcadeEntry RunScene::_build_arcade_entry(const std::string& name_text) const {
  // Gathers plain facts so that build_arcade_entry needs no access to the scene.
  ArcadeRunFacts facts;
  facts.run = session_run_number;
  facts.distance = distance;
  facts.stage = highest_stage_reached;
  facts.stage_part = current_stage_part;
  facts.tier_id = active_difficulty_tier_id;
  facts.tier = tier_name_of(active_difficulty_tier_id);
  facts.kit_id = active_starter_kit_id;
  facts.kit = active_starter_kit_name;
  // Any reason other than "Failed" counts as extracted, an empty one included.
  facts.extracted = last_run_end_reason != "Failed";
  facts.banked_fragments = last_banked_fragments;
  facts.boss_attempts = run_boss_attempts;
  facts.boss_wins = run_boss_wins;
  // The last part of the entry id: run 3 at distance 1200 after 45000 ms gives "3_1200_45000".
  // Building the entry again later would give another id, so later steps use the pending entry's
  // id.
  facts.msec_since_start = plat::ticks_msec();
  facts.local_datetime = plat::local_datetime_text();
  return build_arcade_entry(facts, name_text);
}

std::string RunScene::_sanitize_arcade_name(std::string_view raw_name) { return sanitize_arcade_name(raw_name); }

bool RunScene::_qualifies_for_arcade_leaderboard(const ArcadeEntry& entry) const {
  return arcade_entry_qualifies(arcade_leaderboard, entry, ARCADE_LEADERBOARD_LIMIT_PER_DIFFICULTY);
}

// Has to be asked before the entry is inserted, or the entry would be compared with itself.
bool RunScene::_is_new_local_best_distance(const ArcadeEntry& entry) const {
  return arcade_entry_is_new_tier_best(arcade_leaderboard, entry);
}

void RunScene::_insert_arcade_entry(const ArcadeEntry& entry) {
  insert_arcade_entry(arcade_leaderboard, entry, ARCADE_LEADERBOARD_LIMIT_PER_DIFFICULTY, ARCADE_LEADERBOARD_MAX_STORED);
}

bool RunScene::_handle_arcade_leaderboard_after_run() {
  note_operation("_handle_arcade_leaderboard_after_run");
  // Set before the qualification test, so a run that does not qualify is not tried again either;
  // _enter_settled_run_on_arcade_board checks this flag.
  arcade_entry_made_for_run = true;
  ArcadeEntry entry = _build_arcade_entry(std::string(DEFAULT_ARCADE_NAME));
  // Dropped before the early return, so a run that does not qualify leaves no earlier run's board
  // waiting to be restored.
  arcade_leaderboard_before_pending_insert.clear();
  if (!_qualifies_for_arcade_leaderboard(entry)) {
    pending_arcade_entry.reset();
    // Enabled on both paths: the rename is optional and does not hold back the results buttons.
    _set_result_navigation_enabled(true);
    return false;
  }
  entry.is_new_tier_best = _is_new_local_best_distance(entry);
  // The whole board is copied, because inserting also trims and may push out another row. Removing
  // just the new entry after a failed save would not bring that row back.
  arcade_leaderboard_before_pending_insert = arcade_leaderboard;
  _insert_arcade_entry(entry);
  // A separate copy, not a link to the row; the rename finds the row on the board by entry_id.
  pending_arcade_entry = entry;
  _set_result_navigation_enabled(true);
  return true;
}

// Call only while a copy is held: once it has been cleared, restoring would empty the board.
// _finish_arcade_entry_after_save keeps to this by restoring only when an entry is waiting.
void RunScene::_restore_arcade_board_before_pending_insert() {
  arcade_leaderboard = arcade_leaderboard_before_pending_insert;
  arcade_leaderboard_before_pending_insert.clear();
}

void RunScene::_finish_arcade_entry_after_save(bool saved) {
  // Read up front, because the failure path clears the pending entry before it chooses the notice.
  const bool entry_waiting = _arcade_name_entry_required();
  last_arcade_result_save_succeeded = saved;
  last_arcade_name_notice.clear();
  if (saved) {
    arcade_leaderboard_before_pending_insert.clear();
    last_arcade_result_save_notice.clear();
    // The panel opens only after a successful save, so a player who skips the rename already has
    // the row stored as YOU.
    if (entry_waiting) _show_arcade_name_entry();
    _update_main_menu_leaderboard_ui();
    return;
  }
  // With an entry waiting, the board goes back to its state before the insert and no longer shows
  // a row that was not confirmed saved. Otherwise the board was not changed and just the copy is
  // dropped.
  if (entry_waiting) _restore_arcade_board_before_pending_insert();
  else arcade_leaderboard_before_pending_insert.clear();
  pending_arcade_entry.reset();
  if (arcade_name_panel) arcade_name_panel->hide();
  last_arcade_result_save_notice = std::string(entry_waiting ? SAVE_REFUSED_WITH_ENTRY : SAVE_REFUSED_WITHOUT_ENTRY);
  _set_result_navigation_enabled(true);
  _update_local_stats_ui();  // also rewrites the board text
  _update_results_ui();
  _update_hud(last_arcade_result_save_notice);
}

// The entry must already be on the board, since this save is what stores it. Success and failure
// both go on to _finish_arcade_entry_after_save, which keeps the row or takes it back.
bool RunScene::_persist_awarded_run_result(const std::string& save_path) {
  note_operation("_persist_awarded_run_result");
  const bool saved = _save_progress(save_path);
  _finish_arcade_entry_after_save(saved);
  return saved;
}

bool RunScene::_enter_settled_run_on_arcade_board(const std::string& save_path) {
  note_operation("_enter_settled_run_on_arcade_board");
  // Runs once for a settled run: the rewards must have been awarded and no entry tried yet. A
  // second call returns false without saving.
  if (!results_awarded || arcade_entry_made_for_run) return false;
  const bool qualified = _handle_arcade_leaderboard_after_run();
  (void)_persist_awarded_run_result(save_path);
  // Reports whether the run qualified, not whether it was saved; the save's result is in
  // last_arcade_result_save_succeeded.
  return qualified;
}

// == The optional rename ==================================================================

bool RunScene::_arcade_name_entry_required() const { return pending_arcade_entry.has_value(); }

void RunScene::_show_arcade_name_entry() {
  note_operation("_show_arcade_name_entry");
  _ensure_arcade_name_ui();
  // Fetched after the UI has been ensured, since the panel may not exist before that. Without a
  // panel or a pending entry nothing is shown.
  plat::Panel* panel = arcade_name_panel.get();
  if (!panel || !pending_arcade_entry) return;
  panel->set_mouse_filter(plat::MouseFilter::Stop);
  const bool web = plat::has_feature("web");
  const std::string prefix = web ? "OPTIONAL • Rename / Share" : "OPTIONAL • Rename Local Score";
  if (arcade_name_title_label) {
    // For distance 1200 on the web the title ends in "New Best: 1200" for a tier best and in ":
    // D1200" otherwise. An unset best flag counts as false.
    arcade_name_title_label->set_text(pending_arcade_entry->is_new_tier_best.value_or(false)
                                          ? plat::format("%s New Best: %d", prefix, pending_arcade_entry->distance)
                                          : plat::format("%s: D%d", prefix, pending_arcade_entry->distance));
  }
  // Puts the default name back, so text typed for an earlier run does not carry over.
  if (arcade_name_line_edit) arcade_name_line_edit->set_text(std::string(DEFAULT_ARCADE_NAME));
  if (arcade_name_submit_button) {
    arcade_name_submit_button->set_text(web ? "Save Name / Share" : "Save Name Locally");
    arcade_name_submit_button->show();
  }
  if (arcade_name_cancel_button) arcade_name_cancel_button->show();
  if (arcade_name_status_label) arcade_name_status_label->set_text("");
  _set_result_navigation_enabled(true);
  panel->show();  // drawn above the results (its z order)
  _apply_surface_ownership("secondary");
  // Focus starts on cancel, the choice that leaves the row as it was saved.
  if (arcade_name_cancel_button) arcade_name_cancel_button->grab_focus();
  _update_build_identity_labels();
}

void RunScene::_show_arcade_name_notice(const std::string& notice) {
  // An open panel takes the notice in its status label. Otherwise it is kept in
  // last_arcade_name_notice and the results are refreshed, so callers that want it there must hide
  // the panel first. The HUD gets it either way.
  const bool panel_open = arcade_name_panel && arcade_name_panel->is_visible();
  if (panel_open && arcade_name_status_label) arcade_name_status_label->set_text(notice);
  if (!panel_open) {
    last_arcade_name_notice = notice;
    _update_results_ui();
  }
  _update_hud(notice);
}

void RunScene::_submit_arcade_name(const std::string& save_path) {
  note_operation("_submit_arcade_name");
  if (!pending_arcade_entry) {
    if (arcade_name_panel) arcade_name_panel->hide();
    _set_result_navigation_enabled(true);
    return;
  }
  // Without a text field the default name is used, so submitting still works and keeps YOU.
  const std::string name =
      _sanitize_arcade_name(arcade_name_line_edit ? arcade_name_line_edit->text() : std::string(DEFAULT_ARCADE_NAME));
  // Renames the row in memory and returns its former name, which is needed to undo the change if
  // the save fails. No value means that no row has this id.
  const std::optional<std::string> previous = rename_arcade_entry(arcade_leaderboard, pending_arcade_entry->entry_id, name);
  if (!previous) {
    // The waiting entry left the board (a reset, a load): nothing to rename.
    pending_arcade_entry.reset();
    if (arcade_name_panel) arcade_name_panel->hide();
    _set_result_navigation_enabled(true);
    _apply_surface_ownership("results");
    return;
  }
  // The lookup can be dereferenced because the rename has just found the same id. It is copied
  // with its new name, as the pending entry that holds the id is cleared before the submission.
  const ArcadeEntry named = *find_arcade_entry(arcade_leaderboard, pending_arcade_entry->entry_id);
  if (!_save_progress(save_path)) {
    // Puts the old name back so the board matches what was saved before. The pending entry and the
    // panel stay as they are, so the player can try again or skip.
    rename_arcade_entry(arcade_leaderboard, pending_arcade_entry->entry_id, *previous);
    _update_local_stats_ui();
    _update_build_identity_labels();
    _show_arcade_name_notice(std::string(RENAME_REFUSED));
    return;
  }
  // From here the name is saved. Clearing the pending entry before the submission means another
  // submit finds nothing waiting and does not send the score twice.
  pending_arcade_entry.reset();
  if (arcade_name_panel) arcade_name_panel->hide();
  _set_result_navigation_enabled(true);
  _apply_surface_ownership("results");
  const std::string outcome_word = _submit_global_web_score(named.to_json());
  // The submission reports a word, which is matched back to its enum value. A word that matches
  // none of the listed outcomes keeps this default.
  WebScoreOutcome outcome = WebScoreOutcome::bridge_unavailable;
  for (const WebScoreOutcome o : {WebScoreOutcome::local_only, WebScoreOutcome::queued, WebScoreOutcome::queue_full,
                                  WebScoreOutcome::storage_unavailable, WebScoreOutcome::bridge_unavailable})
    if (web_score_outcome_word(o) == outcome_word) outcome = o;
  _update_local_stats_ui();
  _update_build_identity_labels();
  // The panel is hidden by now, so this notice goes to the results screen and the HUD.
  _show_arcade_name_notice(arcade_name_saved_line(name, outcome));
}

void RunScene::_dismiss_optional_arcade_name() {
  note_operation("_dismiss_optional_arcade_name");
  // Remembered before the reset, because the notice at the end is due only if there was an entry
  // to skip. The board is neither changed nor saved here: the row stays as YOU.
  const bool was_waiting = _arcade_name_entry_required();
  pending_arcade_entry.reset();
  if (arcade_name_panel) arcade_name_panel->hide();
  _set_result_navigation_enabled(true);
  _apply_surface_ownership("results");
  _update_build_identity_labels();
  _update_local_stats_ui();
  if (was_waiting) _show_arcade_name_notice(std::string(RENAME_SKIPPED));
}

void RunScene::_set_result_navigation_enabled(bool enabled) {
  // Buttons that have not been created are null and are passed over.
  for (plat::Button* b : {results_restart_button.get(), open_holvar_board_button.get(), results_details_button.get(),
                          results_menu_button.get()})
    if (b) b->set_disabled(!enabled);
}

// == Text lists ===========================================================================

std::string RunScene::_arcade_filter_label(std::string_view filter_id) {
  for (const DifficultyTierData& tier : difficulty_tier_registry())
    if (tier.id == filter_id) return std::string(tier.name);
  // Any id outside the registry gets this label, a mistyped tier id as much as a filter that means
  // no tier.
  return "All Difficulties";
}

std::string RunScene::_arcade_leaderboard_summary(int limit) const {
  return arcade_leaderboard_summary(arcade_leaderboard, limit);
}

std::string RunScene::_arcade_leaderboard_summary_filtered(std::string_view filter_id, int limit) const {
  // The filter's label goes along with its id, as rows carry both a tier id and a tier name.
  return arcade_leaderboard_summary_filtered(arcade_leaderboard, filter_id, _arcade_filter_label(filter_id), limit);
}

std::string RunScene::_short_timestamp(const ArcadeEntry& entry) { return arcade_short_timestamp(entry); }

std::vector<ArcadeEntry> RunScene::_arcade_entries_for_filter(std::string_view filter_id) const {
  return arcade_entries_for_filter(arcade_leaderboard, filter_id, _arcade_filter_label(filter_id));
}

// Passes the same id and label as _arcade_entries_for_filter, so testing one entry and listing the
// board work from the same filter.
bool RunScene::_arcade_entry_matches_filter(const ArcadeEntry& entry, std::string_view filter_id) {
  return arcade_entry_matches_filter(entry, filter_id, _arcade_filter_label(filter_id));
}

}  // namespace game

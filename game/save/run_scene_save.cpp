// RunScene progress record: building it from the live fields, applying a
// loaded one back, and the entry points the rest of the game calls (load at
// start-up, save after each change, the recovery notice).
//
// The record is the one piece of game state kept as ordered JSON, because
// keys this version does not set must survive: a save starts from a deep copy
// of the record last loaded (`loaded_progress_fields`) and sets its 56 keys
// over it, each in place when present. Before any load that copy is empty, so
// a first save writes exactly the 56 keys. A loaded record has passed the
// strict check (run_scene_progress_checks.cpp) before it is applied, so
// applying only converts: whole numbers by truncation, held to 0..2^53 first
// (a saved 1e300 never reaches an integer conversion), and every collection
// fitted to its limit.
//
// The transaction itself is run_scene_save_transaction.cpp; loading with its
// fallbacks run_scene_save_load.cpp; the reset run_scene_save_reset.cpp.
#include <algorithm>
#include <cmath>
#include <string>

#include "game/run_scene.h"
#include "game/meta/velith_style_choices.h"
#include "game/save/save_files.h"
#include "platform/files.h"
#include "platform/strings.h"

namespace game {

namespace {

using plat::Json;

constexpr std::string_view SAVE_RECOVERY_TOPIC = "save_recovery_notice";
constexpr std::string_view SAVE_RECOVERY_TITLE = "Local Save Notice";
constexpr std::string_view STORAGE_PROBLEM_NOTICE = "Saving to this browser's storage failed (%s). Progress made now may be lost when the page closes; keep this page open and check the browser's storage settings.";
constexpr std::string_view DEFAULT_IMPROVEMENT_SUMMARY = "No completed run yet";

// == Reading values of a checked record ================================================

const Json* value_at(const Json& data, std::string_view key) {
  const auto it = data.find(key);
  return it == data.end() ? nullptr : &*it;
}

// A whole number, truncated; held to 0..2^53 before the conversion.
std::int64_t whole_at(const Json& data, std::string_view key, std::int64_t fallback) {
  const Json* v = value_at(data, key);
  if (!v || !v->is_number()) return fallback;
  if (v->is_number_unsigned()) {
    const std::uint64_t u = v->get<std::uint64_t>();
    return u > static_cast<std::uint64_t>(PROGRESS_WHOLE_NUMBER_MAX) ? static_cast<std::int64_t>(PROGRESS_WHOLE_NUMBER_MAX)
                                                                    : static_cast<std::int64_t>(u);
  }
  if (v->is_number_integer()) return std::clamp<std::int64_t>(v->get<std::int64_t>(), 0,
                                                               static_cast<std::int64_t>(PROGRESS_WHOLE_NUMBER_MAX));
  const double d = v->get<double>();
  if (!std::isfinite(d) || d <= 0.0) return 0;
  return static_cast<std::int64_t>(std::trunc(std::min(d, PROGRESS_WHOLE_NUMBER_MAX)));
}

double real_at(const Json& data, std::string_view key, double fallback) {
  const Json* v = value_at(data, key);
  if (!v || !v->is_number()) return fallback;
  const double d = v->get<double>();
  return std::isfinite(d) ? d : fallback;
}

bool bool_at(const Json& data, std::string_view key, bool fallback) {
  const Json* v = value_at(data, key);
  return v && v->is_boolean() ? v->get<bool>() : fallback;
}

std::string text_at(const Json& data, std::string_view key, std::string_view fallback) {
  const Json* v = value_at(data, key);
  return v && v->is_string() ? v->get<std::string>() : std::string(fallback);
}

// The records of a list, dropping anything else, at most `limit` of them.
Json records_at(const Json& data, std::string_view key, std::size_t limit) {
  Json out = Json::array();
  const Json* v = value_at(data, key);
  if (!v || !v->is_array()) return out;
  for (const Json& item : *v) {
    if (out.size() >= limit) break;
    if (item.is_object()) out.push_back(item);
  }
  return out;
}

// The board's map from the file, every value as bool, then normalised. Ids the
// table does not know are kept, as many as fit beside the table's own.
HolvarBoardUnlocks board_unlocks_from(const Json& data) {
  HolvarBoardUnlocks unlocks;
  unlocks.ember_node_unlocked = bool_at(data, "ember_node_unlocked", false);
  unlocks.anchor_node_unlocked = bool_at(data, "anchor_node_unlocked", false);
  unlocks.wayfinder_node_unlocked = bool_at(data, "wayfinder_node_unlocked", false);
  if (const Json* map = value_at(data, "holvar_board_unlocked_nodes"); map && map->is_object())
    for (auto it = map->begin(); it != map->end(); ++it) unlocks.holvar_board_unlocked_nodes[it.key()] = it->is_boolean() && it->get<bool>();
  normalize_holvar_tree_unlocks(unlocks);
  auto& nodes = unlocks.holvar_board_unlocked_nodes;
  for (auto it = nodes.end(); nodes.size() > static_cast<std::size_t>(PROGRESS_BOOLEAN_MAP_MAX_ENTRIES) && it != nodes.begin();) {
    --it;
    if (!holvar_node_id_from_text(it->first)) it = nodes.erase(it);
  }
  return unlocks;
}

Json board_map_json(const HolvarBoardUnlocks& unlocks) {
  Json map = Json::object();
  for (const auto& [id, unlocked] : unlocks.holvar_board_unlocked_nodes) map[id] = unlocked;
  return map;
}

bool owned_kit_id(const KitProgressState& kits, std::string_view id) {
  return VelithKitProgress::index(id) >= 0 && kits.owns(id);
}

}  // namespace

// == Building the record ==================================================================

ProgressData RunScene::_progress_save_data() const {
  // The loaded record's keys in their order; the values of the 56 keys are
  // set below, so only the others are copied (a loaded history is not copied
  // only to be replaced).
  Json data = Json::object();
  if (loaded_progress_fields.is_object()) {
    for (auto it = loaded_progress_fields.begin(); it != loaded_progress_fields.end(); ++it) {
      const bool set_below = std::any_of(PROGRESS_KEYS.begin(), PROGRESS_KEYS.end(),
                                         [&it](const ProgressKey& key) { return key.name == it.key(); });
      data[it.key()] = set_below ? Json() : *it;
    }
  }
  // operator[] replaces a present key in place and appends a new one.
  const auto set = [&data](std::string_view key, Json value) { data[std::string(key)] = std::move(value); };
  const bool mastery_pending = pending_tier_mastery.is_object() && !pending_tier_mastery.empty();
  set("kit_progress", kit_progress.to_json());
  set("tier_mastery", mastery_pending ? pending_tier_mastery : tier_mastery.to_json());
  set("save_migration_id", std::string(SAVE_MIGRATION_ID));
  set("total_holvar_fragments", total_holvar_fragments);
  set("ember_node_unlocked", holvar_board_unlocks.ember_node_unlocked);
  set("anchor_node_unlocked", holvar_board_unlocks.anchor_node_unlocked);
  set("wayfinder_node_unlocked", holvar_board_unlocks.wayfinder_node_unlocked);
  set("holvar_board_unlocked_nodes", board_map_json(holvar_board_unlocks));
  set("best_distance_persistent", best_distance_persistent);
  set("best_stage_persistent", best_stage_persistent);
  set("best_shards_persistent", best_shards_persistent);
  set("best_gates_persistent", best_gates_persistent);
  set("best_targets_persistent", best_targets_persistent);
  set("best_time_seconds_persistent", best_time_seconds_persistent);
  set("best_banked_fragments_persistent", best_banked_fragments_persistent);
  set("best_holvar_gate_stage_persistent", best_holvar_gate_stage_persistent);
  set("best_player_xp_single_run", best_player_xp_single_run);
  set("arcade_leaderboard", arcade_leaderboard.is_array() ? arcade_leaderboard : Json::array());
  set("lifetime_total_runs", lifetime_total_runs);
  set("lifetime_extractions", lifetime_extractions);
  set("lifetime_failures", lifetime_failures);
  set("lifetime_holvar_gate_banks", lifetime_holvar_gate_banks);
  set("lifetime_banked_fragments", lifetime_banked_fragments);
  set("lifetime_salvage_fragments", lifetime_salvage_fragments);
  set("lifetime_lost_fragments", lifetime_lost_fragments);
  set("lifetime_run_sparks", lifetime_run_sparks);
  set("lifetime_holvar_gates_passed", lifetime_holvar_gates_passed);
  set("lifetime_cracked_blockers", lifetime_cracked_blockers);
  set("lifetime_shots_fired", lifetime_shots_fired);
  set("lifetime_ammo_pickups", lifetime_ammo_pickups);
  set("lifetime_dash_uses", lifetime_dash_uses);
  set("lifetime_slow_pulse_uses", lifetime_slow_pulse_uses);
  set("burden_event_counter_version", LOCAL_STATS_SCHEMA_VERSION);
  set("lifetime_heavy_core_hits", lifetime_heavy_core_hits);
  set("lifetime_heavy_core_seconds", lifetime_heavy_core_seconds);
  set("lifetime_slow_step_hits", lifetime_slow_step_hits);
  set("lifetime_slow_step_seconds", lifetime_slow_step_seconds);
  set("lifetime_magnet_jam_hits", lifetime_magnet_jam_hits);
  set("lifetime_magnet_jam_seconds", lifetime_magnet_jam_seconds);
  set("lifetime_boss_attempts", lifetime_boss_attempts);
  set("lifetime_boss_wins", lifetime_boss_wins);
  set("kit_records", kit_records.is_object() ? kit_records : Json::object());
  set("difficulty_records", difficulty_records.is_object() ? difficulty_records : Json::object());
  set("last_improvement_signal_summary", last_improvement_signal_summary);
  set("style_choices", VelithStyleChoices::data(selected_style_ids, player_level));
  set("player_level", player_level);
  set("player_xp", player_xp);
  set("selected_starter_kit_id", selected_starter_kit_id);
  set("selected_difficulty_tier_id", selected_difficulty_tier_id);
  set("tutorial_seen_topics", tutorial_seen_topics.is_object() ? tutorial_seen_topics : Json::object());
  set("feedback_sound_enabled", feedback_sound_enabled);
  set("feedback_flash_mode", std::string(feedback_flash_mode_text(feedback_flash_mode)));
  set("feedback_shake_enabled", feedback_shake_enabled);
  set("feedback_reduced_motion", feedback_reduced_motion);
  set("reset_cleanup_pending", reset_cleanup_pending);
  set("run_history", run_history.is_array() ? run_history : Json::array());
  _fit_progress_collections_to_limits(data);
  return data;
}

// == Applying a loaded record ===============================================================

void RunScene::_apply_loaded_progress(const Json& data) {
  if (!data.is_object() || data.empty()) return;
  // 1. The whole record, unknown keys included, for every later save.
  loaded_progress_fields = data;
  // 2. Kit ownership and tier mastery; nothing staged survives a load.
  kit_progress = VelithKitProgress::migrate(data);
  tier_mastery = VelithTierMastery::migrate(data);
  pending_tier_mastery = Json::object();
  // 3. The fragment balance and the board.
  total_holvar_fragments = whole_at(data, "total_holvar_fragments", 0);
  holvar_board_unlocks = board_unlocks_from(data);
  // 4. Bests.
  best_distance_persistent = whole_at(data, "best_distance_persistent", 0);
  best_stage_persistent = std::max<std::int64_t>(1, whole_at(data, "best_stage_persistent", 1));
  best_shards_persistent = whole_at(data, "best_shards_persistent", 0);
  best_gates_persistent = whole_at(data, "best_gates_persistent", 0);
  best_targets_persistent = whole_at(data, "best_targets_persistent", 0);
  best_time_seconds_persistent = real_at(data, "best_time_seconds_persistent", 0.0);
  best_banked_fragments_persistent = whole_at(data, "best_banked_fragments_persistent", 0);
  best_holvar_gate_stage_persistent = whole_at(data, "best_holvar_gate_stage_persistent", 0);
  best_player_xp_single_run = whole_at(data, "best_player_xp_single_run", 0);
  // 5. The leaderboard: records only, trimmed.
  arcade_leaderboard = records_at(data, "arcade_leaderboard", SIZE_MAX);
  _trim_arcade_leaderboard();
  // 6. Lifetime statistics; the counters' schema is this version's.
  lifetime_total_runs = whole_at(data, "lifetime_total_runs", 0);
  lifetime_extractions = whole_at(data, "lifetime_extractions", 0);
  lifetime_failures = whole_at(data, "lifetime_failures", 0);
  lifetime_holvar_gate_banks = whole_at(data, "lifetime_holvar_gate_banks", 0);
  lifetime_banked_fragments = whole_at(data, "lifetime_banked_fragments", 0);
  lifetime_salvage_fragments = whole_at(data, "lifetime_salvage_fragments", 0);
  lifetime_lost_fragments = whole_at(data, "lifetime_lost_fragments", 0);
  lifetime_run_sparks = whole_at(data, "lifetime_run_sparks", 0);
  lifetime_holvar_gates_passed = whole_at(data, "lifetime_holvar_gates_passed", 0);
  lifetime_cracked_blockers = whole_at(data, "lifetime_cracked_blockers", 0);
  lifetime_shots_fired = whole_at(data, "lifetime_shots_fired", 0);
  lifetime_ammo_pickups = whole_at(data, "lifetime_ammo_pickups", 0);
  lifetime_dash_uses = whole_at(data, "lifetime_dash_uses", 0);
  lifetime_slow_pulse_uses = whole_at(data, "lifetime_slow_pulse_uses", 0);
  lifetime_heavy_core_hits = whole_at(data, "lifetime_heavy_core_hits", 0);
  lifetime_heavy_core_seconds = real_at(data, "lifetime_heavy_core_seconds", 0.0);
  lifetime_slow_step_hits = whole_at(data, "lifetime_slow_step_hits", 0);
  lifetime_slow_step_seconds = real_at(data, "lifetime_slow_step_seconds", 0.0);
  lifetime_magnet_jam_hits = whole_at(data, "lifetime_magnet_jam_hits", 0);
  lifetime_magnet_jam_seconds = real_at(data, "lifetime_magnet_jam_seconds", 0.0);
  lifetime_boss_attempts = whole_at(data, "lifetime_boss_attempts", 0);
  lifetime_boss_wins = whole_at(data, "lifetime_boss_wins", 0);
  burden_event_counter_version = LOCAL_STATS_SCHEMA_VERSION;
  // 7. Records.
  last_improvement_signal_summary = text_at(data, "last_improvement_signal_summary", DEFAULT_IMPROVEMENT_SUMMARY);
  kit_records = _loaded_dictionary_copy(value_at(data, "kit_records") ? *value_at(data, "kit_records") : Json());
  difficulty_records =
      _loaded_dictionary_copy(value_at(data, "difficulty_records") ? *value_at(data, "difficulty_records") : Json());
  // 8. Level, then the styles it allows, then XP.
  player_level = std::clamp<std::int64_t>(whole_at(data, "player_level", 1), 1, PLAYER_LEVEL_MAX);
  const Json* styles = value_at(data, "style_choices");
  selected_style_ids = VelithStyleChoices::normalize(styles ? *styles : Json(), player_level);
  player_xp = std::max<std::int64_t>(0, whole_at(data, "player_xp", 0));
  // 9 and 10. The selected kit must be owned and the tier startable.
  selected_starter_kit_id = text_at(data, "selected_starter_kit_id", DEFAULT_STARTER_KIT_ID);
  if (!owned_kit_id(kit_progress, selected_starter_kit_id)) selected_starter_kit_id = std::string(DEFAULT_STARTER_KIT_ID);
  selected_difficulty_tier_id = text_at(data, "selected_difficulty_tier_id", DEFAULT_DIFFICULTY_TIER_ID);
  if (VelithTierMastery::rank(selected_difficulty_tier_id) < 0 ||
      !VelithTierMastery::can_start(tier_mastery, selected_difficulty_tier_id))
    selected_difficulty_tier_id = std::string(DEFAULT_DIFFICULTY_TIER_ID);
  // 11. Tutorial memory and the four feedback settings.
  const Json* topics = value_at(data, "tutorial_seen_topics");
  tutorial_seen_topics = _loaded_dictionary_copy(topics ? *topics : Json());
  _apply_loaded_feedback_settings(data);
  // 12. A reset clean-up the record still owes (loading adds the durable marker and the paths).
  reset_cleanup_pending = bool_at(data, "reset_cleanup_pending", false);
  // 13. The settings' captions.
  _update_feedback_controls_ui();
  // 14. History, newest first, and the run count it implies.
  run_history = records_at(data, "run_history", static_cast<std::size_t>(RUN_HISTORY_LIMIT));
  if (lifetime_total_runs == 0 && !run_history.empty()) lifetime_total_runs = static_cast<std::int64_t>(run_history.size());
}

void RunScene::_apply_loaded_feedback_settings(const Json& data) {
  feedback_sound_enabled = bool_at(data, "feedback_sound_enabled", true);
  // A record from before the three flash modes knew only "reduced visuals".
  if (const Json* mode = value_at(data, "feedback_flash_mode"); mode && mode->is_string())
    feedback_flash_mode = feedback_flash_mode_from_text(mode->get_ref<const std::string&>());
  else
    feedback_flash_mode = bool_at(data, LEGACY_REDUCED_VISUALS_KEY, true) ? FeedbackFlashMode::Reduced
                                                                         : FeedbackFlashMode::Full;
  feedback_shake_enabled = bool_at(data, "feedback_shake_enabled", false);
  feedback_reduced_motion = bool_at(data, "feedback_reduced_motion", true);
}

// == Entry points ===========================================================================

void RunScene::_load_progress() {
  note_operation("_load_progress");
  _load_progress_from_paths(std::string(SAVE_PATH), std::string(LEGACY_SAVE_PATH));
  _update_feedback_controls_ui();
}

bool RunScene::_save_progress(const std::string& save_path, bool allow_recovery_overwrite) {
  note_operation("_save_progress");
  if (!_write_progress_data(_progress_save_data(), save_path, allow_recovery_overwrite)) return false;
  // A staged tier clear counts only once a save holds it.
  if (pending_tier_mastery.is_object() && !pending_tier_mastery.empty()) {
    tier_mastery = TierMasteryState::from_json(pending_tier_mastery);
    pending_tier_mastery = Json::object();
    last_mastery_notice = VelithTierMastery::adopted_notice(last_mastery_notice, mastery_starting_tier);
    _populate_difficulty_tier_selector();
  }
  return true;
}

void RunScene::_show_save_recovery_notice() {
  note_operation("_show_save_recovery_notice");
  if (last_save_recovery_notice.empty()) return;
  _update_hud(last_save_recovery_notice);
  plat::Panel* panel = tutorial_panel.get();
  plat::Label* title = tutorial_title_label.get();
  plat::Label* body = tutorial_body_label.get();
  if (!panel || !title || !body) return;
  // The notice stays until dismissed and is never remembered as seen, so it
  // returns at every start whose load sets one.
  tutorial_current_topic = std::string(SAVE_RECOVERY_TOPIC);
  tutorial_hint_timer = 0.0;
  title->set_text(std::string(SAVE_RECOVERY_TITLE));
  body->set_text(last_save_recovery_notice);
  panel->show();
}

std::string RunScene::_save_path_refusal(std::string_view path) { return check_save_file_name(path).reason; }

void RunScene::_check_storage_health() {
  const auto reported = static_cast<std::int64_t>(plat::storage_problem_count());
  if (reported == storage_problems_seen) return;
  storage_problems_seen = reported;
  last_save_recovery_notice = plat::format(STORAGE_PROBLEM_NOTICE, plat::storage_problem_text());
  _show_save_recovery_notice();
}

}  // namespace game

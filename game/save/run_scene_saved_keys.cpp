// The table of saved keys (saved_keys.h): each row names its key, the run
// scene's field behind it, and how the value goes into the record, comes back
// from a checked record and is reset. Loading only converts: the record has
// passed the strict check, so whole numbers are truncated after being held to
// 0..2^53 (a saved 1e300 never reaches an integer conversion) and every
// collection is fitted to its limit. Rows load in the record's order, so a key
// that depends on another (the selected kit on the kits owned, the styles on
// the player level) comes after it or reads it from the record itself.
#include <algorithm>
#include <array>
#include <cmath>
#include <string>

#include "game/run_scene.h"
#include "game/meta/velith_style_choices.h"
#include "game/save/progress_checks.h"
#include "game/save/saved_keys.h"

namespace game {

namespace {

using plat::Json;
using Start = RunScene::FieldStart;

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

Json dictionary_at(const Json& data, std::string_view key) {
  const Json* v = value_at(data, key);
  return loaded_dictionary_copy(v ? *v : Json());
}

// The board's map from the file, every value as bool, then normalised with
// the three flags already read. Ids the table does not know are kept, as many
// as fit beside the table's own.
void load_board_map(RunScene& s, const Json& data) {
  HolvarBoardUnlocks& unlocks = s.holvar_board_unlocks;
  unlocks.holvar_board_unlocked_nodes.clear();
  if (const Json* map = value_at(data, "holvar_board_unlocked_nodes"); map && map->is_object())
    for (auto it = map->begin(); it != map->end(); ++it) unlocks.holvar_board_unlocked_nodes[it.key()] = it->is_boolean() && it->get<bool>();
  normalize_holvar_tree_unlocks(unlocks);
  auto& nodes = unlocks.holvar_board_unlocked_nodes;
  for (auto it = nodes.end(); nodes.size() > static_cast<std::size_t>(PROGRESS_BOOLEAN_MAP_MAX_ENTRIES) && it != nodes.begin();) {
    --it;
    if (!holvar_node_id_from_text(it->first)) it = nodes.erase(it);
  }
}

Json board_map_json(const HolvarBoardUnlocks& unlocks) {
  Json map = Json::object();
  for (const auto& [id, unlocked] : unlocks.holvar_board_unlocked_nodes) map[id] = unlocked;
  return map;
}

std::int64_t level_in(const Json& data) {
  return std::clamp<std::int64_t>(whole_at(data, "player_level", Start::player_level()), 1, PLAYER_LEVEL_MAX);
}

void load_flash_mode(RunScene& s, const Json& data) {
  // A record from before the three flash modes knew only "reduced visuals".
  if (const Json* mode = value_at(data, "feedback_flash_mode"); mode && mode->is_string())
    s.feedback_flash_mode = feedback_flash_mode_from_text(mode->get_ref<const std::string&>());
  else
    s.feedback_flash_mode = bool_at(data, LEGACY_REDUCED_VISUALS_KEY, true) ? FeedbackFlashMode::Reduced
                                                                           : FeedbackFlashMode::Full;
}

constexpr auto NO_LOAD = [](RunScene&, const Json&) {};

}  // namespace

// == The rows ================================================================================

// A field saved as it is: whole numbers, reals and flags of the same name.
#define VELITH_SAVED_WHOLE(name)                                                                     \
  SavedKey{#name, #name, SavedKeyReset::FieldStart, [](const RunScene& s) { return Json(s.name); }, \
           [](RunScene& s, const Json& d) { s.name = whole_at(d, #name, Start::name()); },          \
           [] { return Json(Start::name()); }}
#define VELITH_SAVED_REAL(name)                                                                      \
  SavedKey{#name, #name, SavedKeyReset::FieldStart, [](const RunScene& s) { return Json(s.name); }, \
           [](RunScene& s, const Json& d) { s.name = real_at(d, #name, Start::name()); },           \
           [] { return Json(Start::name()); }}
#define VELITH_SAVED_BOARD_FLAG(name)                                                                          \
  SavedKey{#name, "holvar_board_unlocks", SavedKeyReset::FieldStart,                                           \
           [](const RunScene& s) { return Json(s.holvar_board_unlocks.name); },                               \
           [](RunScene& s, const Json& d) { s.holvar_board_unlocks.name = bool_at(d, #name, Start::holvar_board_unlocks().name); }, \
           [] { return Json(Start::holvar_board_unlocks().name); }}
#define VELITH_SAVED_SETTING(name)                                                                   \
  SavedKey{#name, #name, SavedKeyReset::Kept, [](const RunScene& s) { return Json(s.name); },       \
           [](RunScene& s, const Json& d) { s.name = bool_at(d, #name, Start::name()); },           \
           [] { return Json(Start::name()); }}
#define VELITH_SAVED_MAP(name)                                                                                    \
  SavedKey{#name, #name, SavedKeyReset::FieldStart,                                                              \
           [](const RunScene& s) { return s.name.is_object() ? s.name : Json::object(); },                      \
           [](RunScene& s, const Json& d) { s.name = dictionary_at(d, #name); }, [] { return Json(Start::name()); }}

// A map of record buckets, kept by id in the order the file held them.
#define VELITH_SAVED_BUCKETS(name)                                                                   \
  SavedKey{#name, #name, SavedKeyReset::FieldStart, [](const RunScene& s) { return s.name.to_json(); }, \
           [](RunScene& s, const Json& d) {                                                          \
             const Json* map = value_at(d, #name);                                                   \
             s.name = RecordBuckets::from_json(map ? *map : Json());                                 \
           },                                                                                        \
           [] { return Start::name().to_json(); }}

namespace {

// clang-format off
constexpr std::array<SavedKey, 57> SAVED_KEYS = {{
  {"kit_progress", "kit_progress", SavedKeyReset::FieldStart,
   [](const RunScene& s) { return s.kit_progress.to_json(); },
   [](RunScene& s, const Json& d) { s.kit_progress = VelithKitProgress::migrate(d); },
   [] { return Start::kit_progress().to_json(); }},
  // A staged tier clear is saved with the record; memory adopts it once a save holds it.
  {"tier_mastery", "tier_mastery", SavedKeyReset::FieldStart,
   [](const RunScene& s) { return s.pending_tier_mastery ? s.pending_tier_mastery->to_json() : s.tier_mastery.to_json(); },
   [](RunScene& s, const Json& d) {
     s.tier_mastery = VelithTierMastery::migrate(d);
     s.pending_tier_mastery.reset();  // nothing staged survives a load
   },
   [] { return Start::tier_mastery().to_json(); }},
  {"save_migration_id", "", SavedKeyReset::Fixed,
   [](const RunScene&) { return Json(std::string(SAVE_MIGRATION_ID)); }, NO_LOAD,
   [] { return Json(std::string(SAVE_MIGRATION_ID)); }},
  VELITH_SAVED_WHOLE(total_holvar_fragments),
  VELITH_SAVED_BOARD_FLAG(ember_node_unlocked),
  VELITH_SAVED_BOARD_FLAG(anchor_node_unlocked),
  VELITH_SAVED_BOARD_FLAG(wayfinder_node_unlocked),
  // After the three flags, which its normalisation reads. The root node is always owned.
  {"holvar_board_unlocked_nodes", "holvar_board_unlocks", SavedKeyReset::FieldStart,
   [](const RunScene& s) { return board_map_json(s.holvar_board_unlocks); }, load_board_map,
   [] {
     HolvarBoardUnlocks start = Start::holvar_board_unlocks();
     start.holvar_board_unlocked_nodes[std::string(HOLVAR_ROOT_NODE_ID)] = true;
     return board_map_json(start);
   }},
  VELITH_SAVED_WHOLE(best_distance_persistent),
  {"best_stage_persistent", "best_stage_persistent", SavedKeyReset::FieldStart,
   [](const RunScene& s) { return Json(s.best_stage_persistent); },
   [](RunScene& s, const Json& d) {
     s.best_stage_persistent = std::max<std::int64_t>(1, whole_at(d, "best_stage_persistent", Start::best_stage_persistent()));
   },
   [] { return Json(Start::best_stage_persistent()); }},
  VELITH_SAVED_WHOLE(best_shards_persistent),
  VELITH_SAVED_WHOLE(best_gates_persistent),
  VELITH_SAVED_WHOLE(best_targets_persistent),
  VELITH_SAVED_REAL(best_time_seconds_persistent),
  VELITH_SAVED_WHOLE(best_banked_fragments_persistent),
  VELITH_SAVED_WHOLE(best_holvar_gate_stage_persistent),
  VELITH_SAVED_WHOLE(best_player_xp_single_run),
  {"arcade_leaderboard", "arcade_leaderboard", SavedKeyReset::FieldStart,
   [](const RunScene& s) { return arcade_board_to_json(s.arcade_leaderboard); },
   [](RunScene& s, const Json& d) {
     const Json* board = value_at(d, "arcade_leaderboard");
     s.arcade_leaderboard = arcade_board_from_json(board ? *board : Json());
     s._trim_arcade_leaderboard();
   },
   [] { return arcade_board_to_json(Start::arcade_leaderboard()); }},
  VELITH_SAVED_WHOLE(lifetime_total_runs),
  VELITH_SAVED_WHOLE(lifetime_extractions),
  VELITH_SAVED_WHOLE(lifetime_failures),
  VELITH_SAVED_WHOLE(lifetime_holvar_gate_banks),
  VELITH_SAVED_WHOLE(lifetime_banked_fragments),
  VELITH_SAVED_WHOLE(lifetime_salvage_fragments),
  VELITH_SAVED_WHOLE(lifetime_lost_fragments),
  VELITH_SAVED_WHOLE(lifetime_run_sparks),
  VELITH_SAVED_WHOLE(lifetime_holvar_gates_passed),
  VELITH_SAVED_WHOLE(lifetime_cracked_blockers),
  VELITH_SAVED_WHOLE(lifetime_shots_fired),
  VELITH_SAVED_WHOLE(lifetime_ammo_pickups),
  VELITH_SAVED_WHOLE(lifetime_dash_uses),
  VELITH_SAVED_WHOLE(lifetime_slow_pulse_uses),
  // The counters' schema is always this version's.
  {"burden_event_counter_version", "burden_event_counter_version", SavedKeyReset::Fixed,
   [](const RunScene&) { return Json(LOCAL_STATS_SCHEMA_VERSION); },
   [](RunScene& s, const Json&) { s.burden_event_counter_version = LOCAL_STATS_SCHEMA_VERSION; },
   [] { return Json(LOCAL_STATS_SCHEMA_VERSION); }},
  VELITH_SAVED_WHOLE(lifetime_heavy_core_hits),
  VELITH_SAVED_REAL(lifetime_heavy_core_seconds),
  VELITH_SAVED_WHOLE(lifetime_slow_step_hits),
  VELITH_SAVED_REAL(lifetime_slow_step_seconds),
  VELITH_SAVED_WHOLE(lifetime_magnet_jam_hits),
  VELITH_SAVED_REAL(lifetime_magnet_jam_seconds),
  VELITH_SAVED_WHOLE(lifetime_boss_attempts),
  VELITH_SAVED_WHOLE(lifetime_boss_wins),
  VELITH_SAVED_BUCKETS(kit_records),
  VELITH_SAVED_BUCKETS(difficulty_records),
  {"last_improvement_signal_summary", "last_improvement_signal_summary", SavedKeyReset::FieldStart,
   [](const RunScene& s) { return Json(s.last_improvement_signal_summary); },
   [](RunScene& s, const Json& d) {
     s.last_improvement_signal_summary = text_at(d, "last_improvement_signal_summary", Start::last_improvement_signal_summary());
   },
   [] { return Json(Start::last_improvement_signal_summary()); }},
  // Before the level in the record's order, so it reads the level from the record.
  {"style_choices", "selected_style_ids", SavedKeyReset::FieldStart,
   [](const RunScene& s) { return VelithStyleChoices::data(s.selected_style_ids, s.player_level); },
   [](RunScene& s, const Json& d) {
     const Json* styles = value_at(d, "style_choices");
     s.selected_style_ids = VelithStyleChoices::normalize(styles ? *styles : Json(), level_in(d));
   },
   [] { return VelithStyleChoices::data(Start::selected_style_ids(), Start::player_level()); }},
  {"player_level", "player_level", SavedKeyReset::FieldStart,
   [](const RunScene& s) { return Json(s.player_level); },
   [](RunScene& s, const Json& d) { s.player_level = level_in(d); },
   [] { return Json(Start::player_level()); }},
  VELITH_SAVED_WHOLE(player_xp),
  // The selected kit must be owned, the tier startable.
  {"selected_starter_kit_id", "selected_starter_kit_id", SavedKeyReset::FieldStart,
   [](const RunScene& s) { return Json(s.selected_starter_kit_id); },
   [](RunScene& s, const Json& d) {
     s.selected_starter_kit_id = text_at(d, "selected_starter_kit_id", Start::selected_starter_kit_id());
     if (VelithKitProgress::index(s.selected_starter_kit_id) < 0 || !s.kit_progress.owns(s.selected_starter_kit_id))
       s.selected_starter_kit_id = Start::selected_starter_kit_id();
   },
   [] { return Json(Start::selected_starter_kit_id()); }},
  {"selected_difficulty_tier_id", "selected_difficulty_tier_id", SavedKeyReset::FieldStart,
   [](const RunScene& s) { return Json(s.selected_difficulty_tier_id); },
   [](RunScene& s, const Json& d) {
     s.selected_difficulty_tier_id = text_at(d, "selected_difficulty_tier_id", Start::selected_difficulty_tier_id());
     if (VelithTierMastery::rank(s.selected_difficulty_tier_id) < 0 ||
         !VelithTierMastery::can_start(s.tier_mastery, s.selected_difficulty_tier_id))
       s.selected_difficulty_tier_id = Start::selected_difficulty_tier_id();
   },
   [] { return Json(Start::selected_difficulty_tier_id()); }},
  VELITH_SAVED_MAP(tutorial_seen_topics),
  VELITH_SAVED_SETTING(feedback_sound_enabled),
  {"feedback_flash_mode", "feedback_flash_mode", SavedKeyReset::Kept,
   [](const RunScene& s) { return Json(std::string(feedback_flash_mode_text(s.feedback_flash_mode))); },
   load_flash_mode,
   [] { return Json(std::string(feedback_flash_mode_text(Start::feedback_flash_mode()))); }},
  VELITH_SAVED_SETTING(feedback_shake_enabled),
  VELITH_SAVED_SETTING(feedback_reduced_motion),
  // The save store's own flag: a reset's record carries it until its clean-up is done.
  {"reset_cleanup_pending", "save_store.reset_cleanup_pending", SavedKeyReset::Fixed,
   [](const RunScene& s) { return Json(s.save_store.reset_cleanup_pending); }, NO_LOAD,
   [] { return Json(true); }},
  // Newest first; an old record without a run count counts its history.
  {"run_history", "run_history", SavedKeyReset::FieldStart,
   [](const RunScene& s) { return run_history_to_json(s.run_history); },
   [](RunScene& s, const Json& d) {
     const Json* history = value_at(d, "run_history");
     s.run_history = run_history_from_json(history ? *history : Json(), static_cast<std::size_t>(RUN_HISTORY_LIMIT));
     if (s.lifetime_total_runs == 0 && !s.run_history.empty())
       s.lifetime_total_runs = static_cast<std::int64_t>(s.run_history.size());
   },
   [] { return run_history_to_json(Start::run_history()); }},
  // The local challenges once done, id -> true: a challenge stays done after
  // the run that cleared it has left the history.
  {"local_challenges_done", "local_challenges_done", SavedKeyReset::FieldStart,
   [](const RunScene& s) {
     Json map = Json::object();
     for (const std::string& id : s.local_challenges_done) map[id] = true;
     return map;
   },
   [](RunScene& s, const Json& d) {
     s.local_challenges_done.clear();
     if (const Json* map = value_at(d, "local_challenges_done"); map && map->is_object())
       for (auto it = map->begin(); it != map->end(); ++it)
         if (it->is_boolean() && it->get<bool>()) s.local_challenges_done.push_back(it.key());
   },
   [] { return Json::object(); }},
}};
// clang-format on

constexpr bool rows_follow_the_record() {
  for (std::size_t i = 0; i < PROGRESS_KEYS.size(); ++i)
    if (SAVED_KEYS[i].key != PROGRESS_KEYS[i].name) return false;
  return true;
}
static_assert(SAVED_KEYS.size() == PROGRESS_KEYS.size() && rows_follow_the_record(),
              "one row per key of the progress record, in the record's order");

}  // namespace

std::span<const SavedKey> saved_keys() { return SAVED_KEYS; }

}  // namespace game

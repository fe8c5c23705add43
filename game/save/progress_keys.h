// The keys of the progress record, in the order the record is built, and the
// result of reading one progress file.
//
// The saved progress is the one record the game keeps as ordered JSON: keys
// it does not set (from older or newer versions) must survive every save. Its
// 57 keys are set over a copy of the record last loaded; this table is their
// list, what kind of value each holds, and so what the strict check asks of it.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "platform/json.h"

namespace game {

// The progress record: the one record the game keeps as ordered JSON, so that
// keys it does not set survive every save. Built by _progress_save_data from
// the scene's table of saved keys (game/save/saved_keys.h).
using ProgressData = plat::Json;

enum class ProgressKeyKind {
  KitProgress,    // KitProgressState
  TierMastery,    // TierMasteryState
  MigrationId,    // always SAVE_MIGRATION_ID
  Whole,          // a whole number of at least 0
  Real,           // a real of at least 0
  PlayerLevel,    // a whole number, 1 to 40
  Bool,
  Text,
  FlashMode,      // "full", "reduced" or "off"
  BoolMap,        // id -> bool (tutorial topics: id -> true)
  RecordBuckets,  // id -> RecordBucket
  ArcadeList,     // list of ArcadeEntry
  HistoryList,    // list of RunHistoryEntry, newest first
  StyleChoices,   // any value; loading normalises it
};

// Which files must hold the key: every file of the current format, or every
// file at all (the legacy format too).
enum class ProgressKeyNeed { Optional, CurrentFormat, Always };

struct ProgressKey {
  std::string_view name;
  ProgressKeyKind kind;
  ProgressKeyNeed need = ProgressKeyNeed::Optional;
};

// clang-format off
inline constexpr std::array<ProgressKey, 57> PROGRESS_KEYS = {{
  {"kit_progress",                      ProgressKeyKind::KitProgress},    //  1
  {"tier_mastery",                      ProgressKeyKind::TierMastery},    //  2
  {"save_migration_id",                 ProgressKeyKind::MigrationId},    //  3
  {"total_holvar_fragments",            ProgressKeyKind::Whole, ProgressKeyNeed::Always},          //  4
  {"ember_node_unlocked",               ProgressKeyKind::Bool},           //  5
  {"anchor_node_unlocked",              ProgressKeyKind::Bool},           //  6
  {"wayfinder_node_unlocked",           ProgressKeyKind::Bool},           //  7
  {"holvar_board_unlocked_nodes",       ProgressKeyKind::BoolMap, ProgressKeyNeed::CurrentFormat},        //  8
  {"best_distance_persistent",          ProgressKeyKind::Whole},          //  9
  {"best_stage_persistent",             ProgressKeyKind::Whole},          // 10
  {"best_shards_persistent",            ProgressKeyKind::Whole},          // 11
  {"best_gates_persistent",             ProgressKeyKind::Whole},          // 12
  {"best_targets_persistent",           ProgressKeyKind::Whole},          // 13
  {"best_time_seconds_persistent",      ProgressKeyKind::Real},           // 14
  {"best_banked_fragments_persistent",  ProgressKeyKind::Whole},          // 15
  {"best_holvar_gate_stage_persistent", ProgressKeyKind::Whole},          // 16
  {"best_player_xp_single_run",         ProgressKeyKind::Whole},          // 17
  {"arcade_leaderboard",                ProgressKeyKind::ArcadeList, ProgressKeyNeed::CurrentFormat},     // 18
  {"lifetime_total_runs",               ProgressKeyKind::Whole},          // 19
  {"lifetime_extractions",              ProgressKeyKind::Whole},          // 20
  {"lifetime_failures",                 ProgressKeyKind::Whole},          // 21
  {"lifetime_holvar_gate_banks",        ProgressKeyKind::Whole},          // 22
  {"lifetime_banked_fragments",         ProgressKeyKind::Whole},          // 23
  {"lifetime_salvage_fragments",        ProgressKeyKind::Whole},          // 24
  {"lifetime_lost_fragments",           ProgressKeyKind::Whole},          // 25
  {"lifetime_run_sparks",               ProgressKeyKind::Whole},          // 26
  {"lifetime_holvar_gates_passed",      ProgressKeyKind::Whole},          // 27
  {"lifetime_cracked_blockers",         ProgressKeyKind::Whole},          // 28
  {"lifetime_shots_fired",              ProgressKeyKind::Whole},          // 29
  {"lifetime_ammo_pickups",             ProgressKeyKind::Whole},          // 30
  {"lifetime_dash_uses",                ProgressKeyKind::Whole},          // 31
  {"lifetime_slow_pulse_uses",          ProgressKeyKind::Whole},          // 32
  {"burden_event_counter_version",      ProgressKeyKind::Whole},          // 33
  {"lifetime_heavy_core_hits",          ProgressKeyKind::Whole},          // 34
  {"lifetime_heavy_core_seconds",       ProgressKeyKind::Real},           // 35
  {"lifetime_slow_step_hits",           ProgressKeyKind::Whole},          // 36
  {"lifetime_slow_step_seconds",        ProgressKeyKind::Real},           // 37
  {"lifetime_magnet_jam_hits",          ProgressKeyKind::Whole},          // 38
  {"lifetime_magnet_jam_seconds",       ProgressKeyKind::Real},           // 39
  {"lifetime_boss_attempts",            ProgressKeyKind::Whole},          // 40
  {"lifetime_boss_wins",                ProgressKeyKind::Whole},          // 41
  {"kit_records",                       ProgressKeyKind::RecordBuckets},  // 42
  {"difficulty_records",                ProgressKeyKind::RecordBuckets},  // 43
  {"last_improvement_signal_summary",   ProgressKeyKind::Text},           // 44
  {"style_choices",                     ProgressKeyKind::StyleChoices},   // 45
  {"player_level",                      ProgressKeyKind::PlayerLevel, ProgressKeyNeed::Always},    // 46
  {"player_xp",                         ProgressKeyKind::Whole},          // 47
  {"selected_starter_kit_id",           ProgressKeyKind::Text},           // 48
  {"selected_difficulty_tier_id",       ProgressKeyKind::Text},           // 49
  {"tutorial_seen_topics",              ProgressKeyKind::BoolMap},        // 50
  {"feedback_sound_enabled",            ProgressKeyKind::Bool},           // 51
  {"feedback_flash_mode",               ProgressKeyKind::FlashMode},      // 52
  {"feedback_shake_enabled",            ProgressKeyKind::Bool},           // 53
  {"feedback_reduced_motion",           ProgressKeyKind::Bool},           // 54
  {"reset_cleanup_pending",             ProgressKeyKind::Bool},           // 55
  {"run_history",                       ProgressKeyKind::HistoryList, ProgressKeyNeed::CurrentFormat},    // 56
  {"local_challenges_done",             ProgressKeyKind::BoolMap},        // 57
}};
// clang-format on
static_assert(PROGRESS_KEYS.size() == 57, "the progress record sets 57 keys");

// Read only when "feedback_flash_mode" is absent; a key the game no longer sets.
inline constexpr std::string_view LEGACY_REDUCED_VISUALS_KEY = "feedback_reduced_visuals";

// A number key of the strict check: every whole and real key, the player level included.
constexpr bool progress_key_is_number(ProgressKeyKind kind) {
  return kind == ProgressKeyKind::Whole || kind == ProgressKeyKind::Real || kind == ProgressKeyKind::PlayerLevel;
}

// == Reading one progress file ======================================================

enum class ProgressFileStatus { Missing, Unreadable, Malformed, Valid };

// "missing", "unreadable", "malformed", "valid".
std::string_view progress_file_status_word(ProgressFileStatus status);

struct ProgressReadState {
  ProgressFileStatus status = ProgressFileStatus::Missing;
  ProgressData data = plat::Json::object();  // the record when valid, else empty
  std::string text;                        // the file's text whenever it could be read
  bool valid() const { return status == ProgressFileStatus::Valid; }
};

}  // namespace game

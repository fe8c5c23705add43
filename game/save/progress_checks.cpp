// Progress reading and validation: what makes a progress file
// "missing", "unreadable", "malformed" or "valid".
//
// The check is strict on purpose. One wrong type, out-of-range number or
// oversized collection anywhere makes the whole file malformed, and a
// malformed file is never applied in part: loading then looks for another
// copy. The same check gates every record before it is written, so a save can
// never put on disk what the next start would refuse. The game's own records
// are first fitted to the collection limits (_fit_progress_collections_to_limits),
// so play that fills a list or a map trims it instead of making every later
// save refuse.
//
// Reading never fails loudly: every problem is a status, and nothing is logged.
#include <cmath>
#include <map>
#include <string>

#include "game/save/progress_checks.h"

#include "game/meta/holvar_board_nodes.h"
#include "game/meta/velith_kit_progress.h"
#include "game/meta/velith_tier_mastery.h"
#include "game/rewards/run_records.h"
#include "game/save/progress_keys.h"
#include "game/save/save_limits.h"
#include "game/save/save_files.h"
#include "platform/files.h"

namespace game {

namespace {

using plat::Json;

// == Value rules ===================================================================

bool is_number(const Json& v) { return v.is_number(); }

bool non_negative_number(const Json& v) {
  if (v.is_number_unsigned()) return true;
  if (v.is_number_integer()) return v.get<std::int64_t>() >= 0;
  if (v.is_number_float()) {
    const double d = v.get<double>();
    return std::isfinite(d) && d >= 0.0;
  }
  return false;
}

// Characters, not bytes: UTF-8 continuation bytes do not count.
std::size_t character_count(std::string_view text) {
  std::size_t count = 0;
  for (unsigned char c : text)
    if ((c & 0xC0u) != 0x80u) ++count;
  return count;
}

bool text_of_length(const Json& v, std::size_t minimum, std::size_t maximum) {
  if (!v.is_string()) return false;
  const std::size_t n = character_count(v.get_ref<const std::string&>());
  return n >= minimum && n <= maximum;
}

// The keys of a collection's entries that the check holds to a kind: a
// lookup table, so an entry is walked once however many keys it has.
enum class KeyKind { Number, Text };
using KeyKinds = std::map<std::string, KeyKind, std::less<>>;

template <std::size_t N, std::size_t M>
KeyKinds key_kinds(const std::array<std::string_view, N>& numbers, const std::array<std::string_view, M>& texts) {
  KeyKinds kinds;
  for (std::string_view key : numbers) kinds.emplace(key, KeyKind::Number);
  for (std::string_view key : texts) kinds.emplace(key, KeyKind::Text);  // a key in both lists stays a number
  return kinds;
}

// Every key of `record` that `kinds` names holds a value of its kind (a
// number that is finite and not negative, or text).
bool present_keys_pass(const Json& record, const KeyKinds& kinds) {
  for (auto it = record.begin(); it != record.end(); ++it) {
    const auto kind = kinds.find(it.key());
    if (kind == kinds.end()) continue;
    if (kind->second == KeyKind::Number ? !non_negative_number(*it) : !it->is_string()) return false;
  }
  return true;
}

bool has_key(const Json& record, std::string_view key) { return record.find(key) != record.end(); }

// == Collection keys ==================================================================

constexpr std::array<std::string_view, 7> BUCKET_NUMBER_KEYS = {"score",     "run",       "stage",           "distance",
                                                                "fragments", "banked_fragments", "player_xp_earned"};
constexpr std::array<std::string_view, 2> BUCKET_TEXT_KEYS = {"label", "reason"};

constexpr std::array<std::string_view, 8> ARCADE_NUMBER_KEYS = {"run",         "distance",      "stage",     "stage_part",
                                                                "banked_fragments", "boss_attempts", "boss_wins", "boss_clears"};
constexpr std::array<std::string_view, 8> ARCADE_TEXT_KEYS = {"entry_id", "name",   "tier_id", "tier",
                                                              "kit_id",   "kit",    "reason",  "timestamp"};

// clang-format off
constexpr std::array<std::string_view, 36> HISTORY_NUMBER_KEYS = {
    "schema_version", "run", "stage", "stage_part", "stage_part_count", "distance", "time_seconds", "shards",
    "gates", "holvar_gate_stage", "targets", "negative_artifacts", "health_remaining", "damage_taken",
    "health_packs", "heavy_core_seconds", "slow_step_seconds", "magnet_jam_seconds", "fragments",
    "potential_fragments", "banked_fragments", "salvage_fragments", "lost_fragments", "player_level",
    "player_level_before", "player_xp_earned", "boss_attempts", "boss_wins", "boss_escapes",
    "boss_bonus_fragments", "boss_xp_bonus", "dash_uses", "slow_pulse_uses", "ammo_pickups", "shots_fired", "seed"};
constexpr std::array<std::string_view, 10> HISTORY_TEXT_KEYS = {
    "timestamp", "build_version", "reason", "kit_id", "kit", "tier_id", "tier", "modifier_id", "modifier", "build"};
// clang-format on

// The entry's tier for the per-tier count of the check: the board's own key
// (the trim keeps ten a tier by it, so every board the game writes passes).
std::string arcade_check_tier(const Json& entry) { return arcade_tier_key(entry); }

// == Fitting the game's own collections ===================================================

Json* array_at(Json& data, std::string_view key) {
  const auto it = data.find(key);
  return it != data.end() && it->is_array() ? &*it : nullptr;
}

// Drops entries from the end of an object, keeping those `keep` prefers,
// until it holds at most `maximum`.
template <class Keep>
void fit_object(Json& object, std::size_t maximum, Keep keep) {
  if (!object.is_object() || object.size() <= maximum) return;
  std::vector<std::string> order;
  for (auto it = object.begin(); it != object.end(); ++it) order.push_back(it.key());
  for (auto it = order.rbegin(); it != order.rend() && object.size() > maximum; ++it)
    if (!keep(*it)) object.erase(*it);
  while (object.size() > maximum) object.erase(std::prev(object.end()).key());
}

}  // namespace

std::string_view progress_file_status_word(ProgressFileStatus status) {
  switch (status) {
    case ProgressFileStatus::Missing: return "missing";
    case ProgressFileStatus::Unreadable: return "unreadable";
    case ProgressFileStatus::Malformed: return "malformed";
    case ProgressFileStatus::Valid: return "valid";
  }
  return "missing";
}

// == Collection checks ====================================================================

bool progress_boolean_map_is_valid(const Json& value, std::size_t maximum_entries) {
  if (!value.is_object() || value.size() > maximum_entries) return false;
  for (auto it = value.begin(); it != value.end(); ++it) {
    const std::size_t n = character_count(it.key());
    if (n < 1 || n > static_cast<std::size_t>(PROGRESS_BOOLEAN_MAP_KEY_MAX_CHARS)) return false;
    if (!it->is_boolean()) return false;
  }
  return true;
}

bool progress_record_buckets_are_valid(const Json& value) {
  if (!value.is_object() || value.size() > static_cast<std::size_t>(PROGRESS_RECORD_BUCKET_MAX_ENTRIES)) return false;
  for (auto it = value.begin(); it != value.end(); ++it) {
    const std::size_t n = character_count(it.key());
    if (n < 1 || n > static_cast<std::size_t>(PROGRESS_RECORD_BUCKET_KEY_MAX_CHARS)) return false;
    const Json& bucket = *it;
    if (!bucket.is_object()) return false;
    const auto label = bucket.find("label");
    if (label == bucket.end() || !label->is_string()) return false;
    const auto score = bucket.find("score");
    const auto distance = bucket.find("distance");
    const bool has_score = score != bucket.end() && is_number(*score);
    const bool has_distance = distance != bucket.end() && is_number(*distance);
    if (!has_score && !has_distance) return false;
    static const KeyKinds kinds = key_kinds(BUCKET_NUMBER_KEYS, BUCKET_TEXT_KEYS);
    if (!present_keys_pass(bucket, kinds)) return false;
  }
  return true;
}

bool progress_arcade_leaderboard_is_valid(const Json& value) {
  if (!value.is_array() || value.size() > static_cast<std::size_t>(ARCADE_LEADERBOARD_MAX_STORED)) return false;
  std::map<std::string, int, std::less<>> per_tier;
  for (const Json& entry : value) {
    if (!entry.is_object() || !has_key(entry, "name") || !has_key(entry, "distance") || !has_key(entry, "stage"))
      return false;
    if (!text_of_length(*entry.find("name"), 1, static_cast<std::size_t>(ARCADE_NAME_MAX_LENGTH))) return false;
    static const KeyKinds kinds = key_kinds(ARCADE_NUMBER_KEYS, ARCADE_TEXT_KEYS);
    if (!present_keys_pass(entry, kinds)) return false;
    if (++per_tier[arcade_check_tier(entry)] > ARCADE_LEADERBOARD_LIMIT_PER_DIFFICULTY) return false;
    const auto best = entry.find("is_new_tier_best");
    if (best != entry.end() && !best->is_boolean()) return false;
  }
  return true;
}

bool progress_run_history_is_valid(const Json& value) {
  if (!value.is_array() || value.size() > static_cast<std::size_t>(RUN_HISTORY_LIMIT)) return false;
  for (const Json& entry : value) {
    if (!entry.is_object() || !has_key(entry, "reason") || !has_key(entry, "stage") || !has_key(entry, "distance"))
      return false;
    static const KeyKinds kinds = key_kinds(HISTORY_NUMBER_KEYS, HISTORY_TEXT_KEYS);
    if (!present_keys_pass(entry, kinds)) return false;
    const auto artifacts = entry.find("artifacts");
    if (artifacts == entry.end()) continue;
    if (!artifacts->is_array() || artifacts->size() > static_cast<std::size_t>(RUN_HISTORY_ARTIFACT_SELECTION_LIMIT))
      return false;
    for (const Json& name : *artifacts)
      if (!name.is_string()) return false;
  }
  return true;
}

// == The record check =====================================================================

bool progress_dictionary_is_semantically_valid(const Json& data, bool allow_legacy_schema) {
  if (!data.is_object() || data.empty()) return false;
  // The format: a file of the current format names it, and only a legacy
  // read may go without it.
  const auto id = data.find("save_migration_id");
  const bool current_format = id != data.end();
  if (!current_format && !allow_legacy_schema) return false;
  // Each key of the table: present where its format needs it, and of its kind.
  for (const ProgressKey& key : PROGRESS_KEYS) {
    const auto it = data.find(key.name);
    if (it == data.end()) {
      if (key.need == ProgressKeyNeed::Always || (current_format && key.need == ProgressKeyNeed::CurrentFormat))
        return false;
      continue;
    }
    if (!progress_value_fits_kind(key.kind, *it)) return false;
  }
  if (const auto legacy = data.find(LEGACY_REDUCED_VISUALS_KEY); legacy != data.end() && !legacy->is_boolean())
    return false;
  return true;
}

bool progress_value_fits_kind(ProgressKeyKind kind, const Json& value) {
  switch (kind) {
    case ProgressKeyKind::KitProgress: return VelithKitProgress::valid(value);
    case ProgressKeyKind::TierMastery: return VelithTierMastery::valid(value);
    case ProgressKeyKind::MigrationId:
      return value.is_string() && value.get_ref<const std::string&>() == SAVE_MIGRATION_ID;
    case ProgressKeyKind::Whole:
    case ProgressKeyKind::Real: return non_negative_number(value);
    case ProgressKeyKind::PlayerLevel: return non_negative_number(value) && value.get<double>() >= 1.0;
    case ProgressKeyKind::Bool: return value.is_boolean();
    case ProgressKeyKind::Text: return value.is_string();
    case ProgressKeyKind::FlashMode: {
      if (!value.is_string()) return false;
      const std::string& mode = value.get_ref<const std::string&>();
      return mode == "off" || mode == "reduced" || mode == "full";
    }
    case ProgressKeyKind::BoolMap: return progress_boolean_map_is_valid(value);
    case ProgressKeyKind::RecordBuckets: return progress_record_buckets_are_valid(value);
    case ProgressKeyKind::ArcadeList: return progress_arcade_leaderboard_is_valid(value);
    case ProgressKeyKind::HistoryList: return progress_run_history_is_valid(value);
    case ProgressKeyKind::StyleChoices: return true;  // loading normalises any value
  }
  return false;
}

// == Reading a file =======================================================================

ProgressReadState read_progress_state(const std::string& load_path, bool allow_legacy_schema) {
  ProgressReadState state;
  if (!check_save_file_name(load_path).ok) {
    state.status = ProgressFileStatus::Unreadable;
    return state;
  }
  plat::FileSystem& fs = plat::files();
  const std::string location = save_file_location(load_path);
  switch (fs.probe(location)) {
    case plat::PathState::Missing: return state;
    case plat::PathState::Unknown: state.status = ProgressFileStatus::Unreadable; return state;
    case plat::PathState::Present: break;
  }
  plat::ReadResult read = fs.read_file(location);
  if (read.status == plat::ReadStatus::Missing) return state;
  // Something that is not a save file (a folder, a link, a FIFO) or a file
  // past the cap is damage; a file that cannot be opened or read just now is
  // only unreadable, and may read again later.
  if (read.status == plat::ReadStatus::NotAFile || read.status == plat::ReadStatus::TooLarge) {
    state.status = ProgressFileStatus::Malformed;
    return state;
  }
  if (!read.ok()) {
    state.status = ProgressFileStatus::Unreadable;
    return state;
  }
  // A file past the cap is damage (a save is far smaller): refused unparsed.
  if (read.data.size() > PROGRESS_FILE_MAX_BYTES) {
    state.status = ProgressFileStatus::Malformed;
    return state;
  }
  state.text = std::move(read.data);
  plat::JsonParseResult parsed = plat::parse_json_object(state.text);
  if (!parsed.ok || !progress_dictionary_is_semantically_valid(parsed.value, allow_legacy_schema)) {
    state.status = ProgressFileStatus::Malformed;
    return state;
  }
  state.status = ProgressFileStatus::Valid;
  state.data = std::move(parsed.value);
  return state;
}

Json loaded_dictionary_copy(const Json& value) {
  Json copy = Json::object();
  if (!value.is_object()) return copy;
  for (auto it = value.begin(); it != value.end(); ++it) copy[it.key()] = *it;  // a deep copy either way
  return copy;
}

// == Fitting the game's own record ========================================================

void fit_progress_collections_to_limits(Json& data) {
  // Boards: a tier's weakest entries beyond its ten, then anything beyond 80.
  if (Json* board = array_at(data, "arcade_leaderboard")) {
    Json kept = Json::array();
    std::map<std::string, int, std::less<>> per_tier;
    for (Json& entry : *board) {
      if (kept.size() >= static_cast<std::size_t>(ARCADE_LEADERBOARD_MAX_STORED)) break;
      if (entry.is_object() && ++per_tier[arcade_check_tier(entry)] > ARCADE_LEADERBOARD_LIMIT_PER_DIFFICULTY)
        continue;
      kept.push_back(std::move(entry));
    }
    *board = std::move(kept);
  }
  // History: the newest 100, each with at most 4096 artifact lines.
  if (Json* history = array_at(data, "run_history")) {
    if (history->size() > static_cast<std::size_t>(RUN_HISTORY_LIMIT))
      history->erase(history->begin() + RUN_HISTORY_LIMIT, history->end());
    for (Json& entry : *history) {
      if (!entry.is_object()) continue;
      const auto artifacts = entry.find("artifacts");
      if (artifacts != entry.end() && artifacts->is_array() &&
          artifacts->size() > static_cast<std::size_t>(RUN_HISTORY_ARTIFACT_SELECTION_LIMIT))
        artifacts->erase(artifacts->begin() + RUN_HISTORY_ARTIFACT_SELECTION_LIMIT, artifacts->end());
    }
  }
  // Maps: ids the game knows stay; unknown ones kept from older files go first.
  const auto known_board_node = [](const std::string& id) { return holvar_node_id_from_text(id).has_value(); };
  const auto known_record_id = [](const std::string& id) {
    return VelithKitProgress::index(id) >= 0 || VelithTierMastery::rank(id) >= 0;
  };
  if (Json* nodes = plat::json_object(data, "holvar_board_unlocked_nodes"))
    fit_object(*nodes, static_cast<std::size_t>(PROGRESS_BOOLEAN_MAP_MAX_ENTRIES), known_board_node);
  for (std::string_view key : {"kit_records", "difficulty_records"})
    if (Json* buckets = plat::json_object(data, key))
      fit_object(*buckets, static_cast<std::size_t>(PROGRESS_RECORD_BUCKET_MAX_ENTRIES), known_record_id);
  // Seen topics: the oldest go first, so the newest sighting is always kept.
  if (Json* topics = plat::json_object(data, "tutorial_seen_topics"))
    while (topics->size() > static_cast<std::size_t>(PROGRESS_BOOLEAN_MAP_MAX_ENTRIES)) topics->erase(topics->begin());
}

}  // namespace game

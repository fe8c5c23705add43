// The run history's entries and their saved form, the goal texts, the
// history list and a tier's longest distance (run_history.h).
#include "game/rewards/run_history.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <type_traits>
#include <variant>

#include "platform/strings.h"

namespace game {

namespace {

using plat::Json;

constexpr double WHOLE_MAX = 9007199254740992.0;  // 2^53: every whole number a double holds exactly

// A saved number as a whole number: truncated, held to 0..2^53. Anything else reads as `fallback`.
std::int64_t whole_of(const Json& v, std::int64_t fallback) {
  // Unsigned values are capped before the cast to signed, so one beyond the signed range becomes
  // 2^53 and does not wrap to a negative.
  if (v.is_number_unsigned())
    return static_cast<std::int64_t>(std::min<std::uint64_t>(v.get<std::uint64_t>(), static_cast<std::uint64_t>(WHOLE_MAX)));
  if (v.is_number_integer()) return std::clamp<std::int64_t>(v.get<std::int64_t>(), 0, static_cast<std::int64_t>(WHOLE_MAX));
  if (v.is_number_float()) {
    const double d = v.get<double>();
    // A bad number gives 0, not the fallback: a stage of -3.5 reads as 0, while a stage saved as
    // text keeps its default of 1.
    if (!std::isfinite(d) || d <= 0.0) return 0;
    // The cap comes before the cast because converting a double outside the integer's range is
    // undefined.
    return static_cast<std::int64_t>(std::trunc(std::min(d, WHOLE_MAX)));
  }
  return fallback;
}

using Member = std::variant<std::int64_t RunHistoryEntry::*, double RunHistoryEntry::*, std::string RunHistoryEntry::*,
                            std::vector<std::string> RunHistoryEntry::*>;

// Ties a saved key to the member it fills. Writing, reading and `holds` all walk the same table,
// so a member left out of it is neither saved nor restored. The member's type picks the
// read_member overload.
struct Key {
  std::string_view name;
  Member member;
};

using E = RunHistoryEntry;

// clang-format off
const std::array<Key, 47> KEYS = {{  // every key an entry writes
  {"schema_version", &E::schema_version},
  {"timestamp", &E::timestamp},
  {"build_version", &E::build_version},
  {"run", &E::run},
  {"reason", &E::reason},
  {"stage", &E::stage},
  {"stage_part", &E::stage_part},
  {"stage_part_count", &E::stage_part_count},
  {"distance", &E::distance},
  {"time_seconds", &E::time_seconds},
  {"shards", &E::shards},
  {"gates", &E::gates},
  {"holvar_gate_stage", &E::holvar_gate_stage},
  {"targets", &E::targets},
  {"negative_artifacts", &E::negative_artifacts},
  {"health_remaining", &E::health_remaining},
  {"damage_taken", &E::damage_taken},
  {"health_packs", &E::health_packs},
  {"heavy_core_seconds", &E::heavy_core_seconds},
  {"slow_step_seconds", &E::slow_step_seconds},
  {"magnet_jam_seconds", &E::magnet_jam_seconds},
  {"fragments", &E::fragments},
  {"potential_fragments", &E::potential_fragments},
  {"banked_fragments", &E::banked_fragments},
  {"salvage_fragments", &E::salvage_fragments},
  {"lost_fragments", &E::lost_fragments},
  {"player_level", &E::player_level},
  {"player_level_before", &E::player_level_before},
  {"player_xp_earned", &E::player_xp_earned},
  {"boss_attempts", &E::boss_attempts},
  {"boss_wins", &E::boss_wins},
  {"boss_escapes", &E::boss_escapes},
  {"boss_bonus_fragments", &E::boss_bonus_fragments},
  {"boss_xp_bonus", &E::boss_xp_bonus},
  {"dash_uses", &E::dash_uses},
  {"slow_pulse_uses", &E::slow_pulse_uses},
  {"ammo_pickups", &E::ammo_pickups},
  {"shots_fired", &E::shots_fired},
  {"seed", &E::seed},
  {"kit_id", &E::kit_id},
  {"kit", &E::kit},
  {"tier_id", &E::tier_id},
  {"tier", &E::tier},
  {"modifier_id", &E::modifier_id},
  {"modifier", &E::modifier},
  {"artifacts", &E::artifacts},
  {"build", &E::build},
}};
// clang-format on

void read_member(const Json& v, std::int64_t& out) { out = whole_of(v, out); }
// Negative and non-finite numbers become 0, while a value that is no number leaves the default.
// Unlike whole numbers, there is no upper cap.
void read_member(const Json& v, double& out) {
  if (v.is_number()) {
    const double d = v.get<double>();
    out = std::isfinite(d) && d > 0.0 ? d : 0.0;
  }
}
void read_member(const Json& v, std::string& out) {
  if (v.is_string()) out = v.get_ref<const std::string&>();
}
// Lines are appended, so `out` must start empty, as it does in a new entry. An item that is not
// text is dropped alone and the rest keep their order.
void read_member(const Json& v, std::vector<std::string>& out) {
  if (!v.is_array()) return;
  for (const Json& line : v)
    if (line.is_string()) out.push_back(line.get_ref<const std::string&>());
}

// Starting from an array makes an empty list save as an empty array, not as null.
Json list_form(const std::vector<std::string>& lines) {
  Json out = Json::array();
  for (const std::string& line : lines) out.push_back(line);
  return out;
}

}  // namespace

// == Entries ===============================================================================

bool RunHistoryEntry::holds(std::string_view key) const {
  // For a read entry the record alone decides, so a key present with a mistyped value still counts
  // as held.
  if (as_read.is_object()) return as_read.find(key) != as_read.end();
  return std::any_of(KEYS.begin(), KEYS.end(), [&](const Key& k) { return k.name == key; });
}

// A read entry returns its stored record, so changing its members after reading does not reach the
// save. Only a built entry is assembled from its members.
Json RunHistoryEntry::to_json() const {
  if (as_read.is_object()) return as_read;  // an entry never changes after its settlement
  Json out = Json::object();
  for (const Key& key : KEYS)
    std::visit([&](auto member) {
      using T = std::remove_cvref_t<decltype(this->*member)>;
      // Lists go through list_form; numbers and text are assigned in their own type, so doubles
      // stay real numbers in the save.
      if constexpr (std::is_same_v<T, std::vector<std::string>>) out[std::string(key.name)] = list_form(this->*member);
      else out[std::string(key.name)] = this->*member;
    }, key.member);
  return out;
}

RunHistoryEntry RunHistoryEntry::from_json(const Json& value) {
  RunHistoryEntry e;
  // The empty object matters: a null as_read would mark the entry as built by the game, and
  // `holds` would then claim every key.
  e.as_read = value.is_object() ? value : Json::object();
  for (const Key& key : KEYS) {
    const auto it = e.as_read.find(key.name);
    // Skipping a missing key leaves the member's initializer in place, which is how defaults such
    // as stage 1 and tier "Hard" arise.
    if (it == e.as_read.end()) continue;
    std::visit([&](auto member) { read_member(*it, e.*member); }, key.member);
  }
  return e;
}

Json run_history_to_json(const RunHistory& history) {
  Json out = Json::array();
  for (const RunHistoryEntry& entry : history) out.push_back(entry.to_json());
  return out;
}

RunHistory run_history_from_json(const Json& value, std::size_t limit) {
  RunHistory out;
  if (!value.is_array()) return out;
  for (const Json& item : value) {
    // The limit counts kept records, so dropped items use up no place: with a limit of 2, the list
    // A, 5, B, C gives A and B.
    if (out.size() >= limit) break;
    if (item.is_object()) out.push_back(RunHistoryEntry::from_json(item));
  }
  return out;
}

void record_run_history(RunHistory& history, RunHistoryEntry entry, std::size_t limit) {
  // Inserting before the cut puts the new entry at index 0, so with a limit of at least 1 the cut
  // falls on the oldest.
  history.insert(history.begin(), std::move(entry));
  if (history.size() > limit) history.resize(limit);
}

// == Goal texts ============================================================================

std::string local_goal_result_summary(const GoalRun& run, int completed_challenges, int challenge_count) {
  // The goals are tested independently, so one extraction on stage 2 names both "Reached Stage 2"
  // and "Extracted after Stage 2".
  std::vector<std::string> goals;
  if (run.highest_stage_reached >= 2) goals.emplace_back("Reached Stage 2");
  if (run.shards >= 5) goals.emplace_back("Collected 5 Run Sparks");
  if (run.hazard_gates_passed >= 4) goals.emplace_back("Passed 4 gates");
  if (run.targets_destroyed >= 2) goals.emplace_back("Destroyed 2 cracked blockers");
  if (run.end_reason == "Extracted" && run.highest_stage_reached >= 2) goals.emplace_back("Extracted after Stage 2");
  // The check for a positive count stops an empty registry, where 0 >= 0 holds, from reading as
  // all cleared. With 3 of 5 complete the next branch gives "3/5 local challenges".
  if (challenge_count > 0 && completed_challenges >= challenge_count) goals.emplace_back("All local challenges cleared");
  else if (completed_challenges > 0)
    goals.push_back(plat::format("%d/%d local challenges", completed_challenges, challenge_count));
  if (goals.empty()) return "No local goals cleared yet";
  std::string out;
  for (const std::string& goal : goals) out += (out.empty() ? "" : ", ") + goal;
  return out;
}

std::string local_goal_prompt(std::string_view next_action) { return plat::format("Goal: %s", next_action); }

// == History list ==========================================================================

std::string run_history_summary_limited(const RunHistory& history, int limit) {
  if (history.empty()) return "None yet";
  // The limit is raised to 0 before the cast; a negative one would turn into a huge unsigned
  // number and list the whole history.
  const std::size_t count = std::min(history.size(), static_cast<std::size_t>(std::max(0, limit)));
  std::string out;
  for (std::size_t i = 0; i < count; ++i) {
    const RunHistoryEntry& e = history[i];
    if (i > 0) out += '\n';
    out += plat::format("#%d %s | Lv%d +%dXP | %s/%s | Kit %s | S%d D%d | +%dF | Bank %dF | Boss %d/%d | Dash %d | Pulse %d | Build %s",
                        e.run, e.reason, e.player_level, e.player_xp_earned, e.tier, e.modifier, e.kit, e.stage, e.distance,
                        e.fragments, e.banked_fragments, e.boss_wins, e.boss_attempts, e.dash_uses, e.slow_pulse_uses, e.build);
  }
  return out;
}

// == A tier's longest distance =============================================================

std::string run_history_tier_key(const RunHistoryEntry& entry) {
  // Presence decides, not content: a record whose tier_id is empty or mistyped gives an empty key
  // and does not fall back to the name.
  if (entry.holds("tier_id")) return entry.tier_id;
  if (entry.holds("tier")) return plat::to_lower_ascii(entry.tier);
  // Without the `holds` checks, a record naming no tier would carry the default "Hard" and add its
  // distance to that tier.
  return {};
}

// Both sources are needed because a bucket keeps the best score, not the longest run. Stage 3 at
// distance 2000 scores at least 320000 and beats stage 2 at distance 5000 with 250000 and nothing
// else, yet the history still supplies the 5000.
std::int64_t tier_longest_distance(const RunHistory& history, const RecordBuckets& difficulty_records,
                                   std::string_view tier_id) {
  std::int64_t longest = 0;
  if (const RecordBucket* bucket = difficulty_records.find(tier_id)) longest = bucket->distance;
  // The distance is compared first, so the tier key, a new string, is built only for entries that
  // could raise the result.
  for (const RunHistoryEntry& entry : history)
    if (entry.distance > longest && run_history_tier_key(entry) == tier_id) longest = entry.distance;
  return longest;
}

}  // namespace game

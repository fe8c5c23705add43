// The leaderboard's rows and the kit and tier record buckets, with the
// ranking, the trim and their saved forms (run_records.h).
#include "game/rewards/run_records.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <span>
#include <type_traits>
#include <variant>

#include "platform/strings.h"

namespace game {

namespace {

using plat::Json;

// == Members by key ========================================================================
// Each record type lists its keys in writing order with the member behind
// each; one set of functions reads, compares and writes them for every type.

constexpr double WHOLE_MAX = 9007199254740992.0;  // 2^53: every whole number a double holds exactly

// A saved number as a whole number: truncated, held to 0..2^53 (a saved 1e300
// never reaches an integer conversion). Anything else reads as 0.
std::int64_t whole_of(const Json& v) {
  // Unsigned is tested before the integer case: a value above the signed range has to be capped
  // while still unsigned. Converted to signed first, 2^63 would turn negative and clamp to 0
  // instead of 2^53.
  if (v.is_number_unsigned())
    return static_cast<std::int64_t>(std::min<std::uint64_t>(v.get<std::uint64_t>(), static_cast<std::uint64_t>(WHOLE_MAX)));
  // Negative saved numbers become 0, so -5 reads as 0.
  if (v.is_number_integer())
    return std::clamp<std::int64_t>(v.get<std::int64_t>(), 0, static_cast<std::int64_t>(WHOLE_MAX));
  if (v.is_number_float()) {
    const double d = v.get<double>();
    // NaN would slip through the comparison with 0, hence the separate finite test. The cap below
    // comes before the cast because casting a double outside the integer's range is undefined;
    // 12.9 gives 12.
    if (!std::isfinite(d) || d <= 0.0) return 0;
    return static_cast<std::int64_t>(std::trunc(std::min(d, WHOLE_MAX)));
  }
  return 0;
}

// The member kinds a key can stand for. A new kind needs its own read_as, of_kind and form_of,
// since the visitors below are compiled for each alternative.
template <class R>
using MemberOf = std::variant<std::int64_t R::*, std::optional<std::int64_t> R::*, std::string R::*,
                              std::optional<bool> R::*>;

// The name is a view, so it has to point at text that outlives the tables, as the literals there
// do.
template <class R>
struct Key {
  std::string_view name;
  MemberOf<R> member;
};

// What a member reads from its key's value (nullptr: the key is missing).
template <class T>
T read_as(const Json* v);
// A missing key and a mistyped one read alike: no "run" and "run": "7" both give 0.
template <>
std::int64_t read_as<std::int64_t>(const Json* v) { return v ? whole_of(*v) : 0; }
// Here a saved 0 stays distinct from nothing: 0 gives a set 0, while a missing key, a null or a
// text gives an unset member.
template <>
std::optional<std::int64_t> read_as<std::optional<std::int64_t>>(const Json* v) {
  return v && v->is_number() ? std::optional<std::int64_t>(whole_of(*v)) : std::nullopt;
}
template <>
std::string read_as<std::string>(const Json* v) {
  return v && v->is_string() ? v->get_ref<const std::string&>() : std::string();
}
template <>
std::optional<bool> read_as<std::optional<bool>>(const Json* v) {
  return v && v->is_boolean() ? std::optional<bool>(v->get<bool>()) : std::nullopt;
}

// Whether a value is of a member's kind.
bool of_kind(const Json& v, const std::int64_t*) { return v.is_number(); }
// The second parameter is a tag that picks the overload by type; callers pass a null pointer and
// it is never read.
bool of_kind(const Json& v, const std::optional<std::int64_t>*) { return v.is_number(); }
bool of_kind(const Json& v, const std::string*) { return v.is_string(); }
bool of_kind(const Json& v, const std::optional<bool>*) { return v.is_boolean(); }

// A member's own form; nullopt for an optional member that is not set.
std::optional<Json> form_of(std::int64_t v) { return Json(v); }
std::optional<Json> form_of(const std::string& v) { return Json(v); }
// An optional holding 0 or false is set and so has a form; writing code must not test the value
// itself.
template <class T>
std::optional<Json> form_of(const std::optional<T>& v) {
  return v ? std::optional<Json>(Json(*v)) : std::nullopt;
}

// Gives nullptr for a record that is not an object, so the null as_read of a built record can be
// searched too. The pointer leads into the record and lasts until that record changes.
const Json* find_in(const Json& record, std::string_view key) {
  if (!record.is_object()) return nullptr;
  const auto it = record.find(key);
  return it == record.end() ? nullptr : &*it;
}

// Keeps the whole value before reading the members, as write_record and record_holds later compare
// each member with what it would read from as_read. Members without a key are overwritten with
// their defaults.
template <class R>
void read_record(R& r, const Json& value, std::span<const Key<R>> keys) {
  r.as_read = value;
  for (const Key<R>& key : keys)
    std::visit([&](auto member) { r.*member = read_as<std::remove_cvref_t<decltype(r.*member)>>(find_in(value, key.name)); },
               key.member);
}

// A saved "distance": 12.0 reads as 12. While the member is still 12 the saved 12.0 is left alone;
// once the game sets 15, that key's value is replaced by 15.
template <class R>
Json write_record(const R& r, std::span<const Key<R>> keys) {
  // No saved form to preserve: keys go out in table order, and an unset optional leaves its key
  // out.
  if (!r.as_read.is_object()) {
    Json out = Json::object();
    for (const Key<R>& key : keys)
      std::visit([&](auto member) {
        if (std::optional<Json> form = form_of(r.*member)) out[std::string(key.name)] = std::move(*form);
      }, key.member);
    return out;
  }
  // A read record: what the member still reads from its saved value stays as
  // written; a changed member is written in its own form.
  Json out = r.as_read;
  // The test compares readings, not forms. A record without "distance" whose member is 0 therefore
  // gains no key, and a mistyped value stays as written while its member keeps the default.
  for (const Key<R>& key : keys)
    std::visit([&](auto member) {
      using T = std::remove_cvref_t<decltype(r.*member)>;
      // Looked up afresh for each key, because erasing or adding a key may invalidate iterators
      // taken earlier.
      const auto it = out.find(key.name);
      const Json* saved = it == out.end() ? nullptr : &*it;
      if (read_as<T>(saved) == r.*member) return;
      std::optional<Json> form = form_of(r.*member);
      if (!form) out.erase(std::string(key.name));
      else if (saved) *it = std::move(*form);
      else out[std::string(key.name)] = std::move(*form);
    }, key.member);
  return out;
}

// Tells a real saved value from a default. A saved "tier_id": 5 reads as empty text and is not
// held; after the game sets the member to a tier id, it is.
template <class R>
bool record_holds(const R& r, std::string_view name, std::span<const Key<R>> keys) {
  for (const Key<R>& key : keys) {
    if (key.name != name) continue;
    return std::visit([&](auto member) {
      using T = std::remove_cvref_t<decltype(r.*member)>;
      const Json* saved = find_in(r.as_read, name);
      // Without the object test, a built record with distance 0 would match the reading of a
      // missing key and be reported as not holding it.
      if (r.as_read.is_object() && read_as<T>(saved) == r.*member)
        return saved != nullptr && of_kind(*saved, static_cast<const T*>(nullptr));
      return form_of(r.*member).has_value();
    }, key.member);
  }
  return find_in(r.as_read, name) != nullptr;  // a key this version does not know
}

// clang-format off
const std::array<Key<ArcadeEntry>, 17> ARCADE_KEYS = {{
  {"entry_id", &ArcadeEntry::entry_id},
  {"name", &ArcadeEntry::name},
  {"run", &ArcadeEntry::run},
  {"distance", &ArcadeEntry::distance},
  {"stage", &ArcadeEntry::stage},
  {"stage_part", &ArcadeEntry::stage_part},
  {"tier_id", &ArcadeEntry::tier_id},
  {"tier", &ArcadeEntry::tier},
  {"kit_id", &ArcadeEntry::kit_id},
  {"kit", &ArcadeEntry::kit},
  {"banked_fragments", &ArcadeEntry::banked_fragments},
  {"boss_attempts", &ArcadeEntry::boss_attempts},
  {"boss_wins", &ArcadeEntry::boss_wins},
  {"boss_clears", &ArcadeEntry::boss_clears},
  {"reason", &ArcadeEntry::reason},
  {"timestamp", &ArcadeEntry::timestamp},
  {"is_new_tier_best", &ArcadeEntry::is_new_tier_best},
}};

// The array's size must match its rows: a spare element would carry a null member pointer, which
// the loops above would dereference. A member left out of the table is neither read nor written.
const std::array<Key<RecordBucket>, 9> BUCKET_KEYS = {{
  {"label", &RecordBucket::label},
  {"score", &RecordBucket::score},
  {"run", &RecordBucket::run},
  {"reason", &RecordBucket::reason},
  {"stage", &RecordBucket::stage},
  {"distance", &RecordBucket::distance},
  {"fragments", &RecordBucket::fragments},
  {"banked_fragments", &RecordBucket::banked_fragments},
  {"player_xp_earned", &RecordBucket::player_xp_earned},
}};
// clang-format on

constexpr std::string_view DEFAULT_TIER_KEY = "normal";  // an entry with neither "tier_id" nor "tier"

}  // namespace

// == ArcadeEntry ===========================================================================

bool ArcadeEntry::holds(std::string_view key) const { return record_holds<ArcadeEntry>(*this, key, ARCADE_KEYS); }
Json ArcadeEntry::to_json() const { return write_record<ArcadeEntry>(*this, ARCADE_KEYS); }
// A value that is not an object leaves as_read null, so the result behaves like a built entry and
// holds every key but is_new_tier_best.
ArcadeEntry ArcadeEntry::from_json(const Json& value) {
  ArcadeEntry e;
  if (value.is_object()) read_record<ArcadeEntry>(e, value, ARCADE_KEYS);
  return e;
}

// Equal entries give false both ways, the strict ordering a standard sort requires. With distance
// 500 on both sides, stage 3 beats stage 2 whatever the fragments.
bool arcade_entry_better(const ArcadeEntry& candidate, const ArcadeEntry& incumbent) {
  if (candidate.distance != incumbent.distance) return candidate.distance > incumbent.distance;
  if (candidate.stage != incumbent.stage) return candidate.stage > incumbent.stage;
  return candidate.banked_fragments > incumbent.banked_fragments;
}

// Asks whether the key is held, not whether the text is empty: a saved "tier_id": "" counts under
// the empty key. With a mistyped or missing "tier_id", a "tier" of "Hard" counts under "hard".
std::string arcade_tier_key(const ArcadeEntry& entry) {
  if (entry.holds("tier_id")) return entry.tier_id;
  if (entry.holds("tier")) return plat::to_lower_ascii(entry.tier);
  return std::string(DEFAULT_TIER_KEY);
}

std::string arcade_tier_key(const Json& record) { return arcade_tier_key(ArcadeEntry::from_json(record)); }

// Sorting comes first, so the rows each limit drops are the worst ones. With limits of 10 and 80,
// an eleventh row of one tier is skipped while later rows of other tiers can still enter.
void trim_arcade_leaderboard(std::vector<ArcadeEntry>& board, int per_tier_limit, int max_stored) {
  std::stable_sort(board.begin(), board.end(), arcade_entry_better);
  std::vector<ArcadeEntry> kept;
  std::map<std::string, int, std::less<>> per_tier;
  for (ArcadeEntry& entry : board) {
    // The max keeps a negative limit from wrapping to a huge unsigned count; it then means an
    // empty board.
    if (kept.size() >= static_cast<std::size_t>(std::max(0, max_stored))) break;
    // The key is taken before the entry is moved out below. A limit of 0 or less drops every row.
    if (++per_tier[arcade_tier_key(entry)] > per_tier_limit) continue;
    kept.push_back(std::move(entry));
  }
  board = std::move(kept);
}

Json arcade_board_to_json(const std::vector<ArcadeEntry>& board) {
  Json out = Json::array();
  for (const ArcadeEntry& entry : board) out.push_back(entry.to_json());
  return out;
}

// Rows come back in their saved order, neither sorted nor trimmed; that is left to
// trim_arcade_leaderboard.
std::vector<ArcadeEntry> arcade_board_from_json(const Json& value) {
  std::vector<ArcadeEntry> board;
  if (!value.is_array()) return board;
  for (const Json& item : value)
    if (item.is_object()) board.push_back(ArcadeEntry::from_json(item));
  return board;
}

// == RecordBucket ==========================================================================

bool RecordBucket::holds(std::string_view key) const { return record_holds<RecordBucket>(*this, key, BUCKET_KEYS); }
Json RecordBucket::to_json() const { return write_record<RecordBucket>(*this, BUCKET_KEYS); }
// A bucket saved without "score" keeps the member unset, so writing it back does not invent a
// score of 0.
RecordBucket RecordBucket::from_json(const Json& value) {
  RecordBucket b;
  if (value.is_object()) read_record<RecordBucket>(b, value, BUCKET_KEYS);
  return b;
}

// A linear search, as the vector keeps the ids in first-written order. The pointer lasts until a
// bucket is added or erased.
const RecordBucket* RecordBuckets::find(std::string_view id) const {
  const auto it = std::find_if(entries_.begin(), entries_.end(), [&](const Entry& e) { return e.first == id; });
  return it == entries_.end() ? nullptr : &it->second;
}

RecordBucket* RecordBuckets::find(std::string_view id) {
  const auto it = std::find_if(entries_.begin(), entries_.end(), [&](const Entry& e) { return e.first == id; });
  return it == entries_.end() ? nullptr : &it->second;
}

// A new bucket is a built one: null as_read, unset score. Adding another id may move the storage,
// so don't hold the reference across a second call that can add.
RecordBucket& RecordBuckets::operator[](std::string_view id) {
  if (RecordBucket* found = find(id)) return *found;
  return entries_.emplace_back(std::string(id), RecordBucket{}).second;
}

bool RecordBuckets::erase(std::string_view id) {
  const auto it = std::find_if(entries_.begin(), entries_.end(), [&](const Entry& e) { return e.first == id; });
  if (it == entries_.end()) return false;
  entries_.erase(it);
  return true;
}

Json RecordBuckets::to_json() const {
  Json out = Json::object();
  for (const auto& [id, bucket] : entries_) out[id] = bucket.to_json();
  return out;
}

// Appends without a find because an object's keys are unique, which keeps one bucket for an id. A
// value that is not an object gives an empty map.
RecordBuckets RecordBuckets::from_json(const Json& value) {
  RecordBuckets out;
  if (!value.is_object()) return out;
  for (auto it = value.begin(); it != value.end(); ++it)
    if (it->is_object()) out.entries_.emplace_back(it.key(), RecordBucket::from_json(*it));
  return out;
}

}  // namespace game

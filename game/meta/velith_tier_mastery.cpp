/*
 * Keeps the record of banked tier clears, and from it decides which tiers a run may start on. A
 * run takes a serial from `register_run`; when it ends, `stage_result` writes its result into a
 * copy of the record and returns that copy, leaving the live and pending records untouched.
 * Loading goes through `migrate`, which reads leniently, while `valid` checks strictly that
 * serials, clears and the last result agree. What `stage_result` writes has to satisfy `valid`, so
 * a rule changed in one must be changed in the other.
 */
#include "game/meta/velith_tier_mastery.h"

#include <algorithm>
#include <cmath>
#include <set>

#include "platform/strings.h"

namespace game {

namespace {

using Json = plat::Json;

// These spellings are compared exactly with saved records and run results, so changing one makes
// `valid` refuse records that hold the old text.
constexpr std::string_view kExtracted = "Extracted";
constexpr std::string_view kFailed = "Failed";

// The pointer leads into `object` and holds only while that object is alive and unchanged. Null
// covers both a missing key and a value that is not an object.
const Json* find_key(const Json& object, std::string_view key) {
  if (!object.is_object()) return nullptr;
  const auto it = object.find(key);
  return it == object.end() ? nullptr : &*it;
}

// A whole number held as an integer or a real; false for anything else.
bool whole_value(const Json& value, std::int64_t& out) {
  if (value.is_number_integer()) {
    out = value.get<std::int64_t>();
    return true;
  }
  if (value.is_number_unsigned()) {
    const auto u = value.get<std::uint64_t>();
    // Above the signed range the value is refused, as the cast could not keep it.
    if (u > static_cast<std::uint64_t>(INT64_MAX)) return false;
    out = static_cast<std::int64_t>(u);
    return true;
  }
  if (value.is_number_float()) {
    const double d = value.get<double>();
    // The bounds lie just inside the 64-bit range, so the cast below is defined. 3.0 reads as 3;
    // 3.5 is refused.
    if (!std::isfinite(d) || d != std::floor(d) || d < -9.2e18 || d > 9.2e18) return false;
    out = static_cast<std::int64_t>(d);
    return true;
  }
  return false;
}

// Loaded numbers may be reals: whole numbers are read by truncation.
std::int64_t read_whole(const Json& object, std::string_view key, std::int64_t fallback) {
  const Json* v = find_key(object, key);
  if (!v || !v->is_number()) return fallback;
  // Whole values are taken directly first, since a large integer would lose digits as a double.
  // Only the rest go on to truncation, such as 3.7 to 3.
  if (std::int64_t whole = 0; whole_value(*v, whole)) return whole;
  const double d = v->get<double>();
  if (!std::isfinite(d)) return fallback;
  return static_cast<std::int64_t>(std::clamp(d, -9.2e18, 9.2e18));
}

std::string read_text(const Json& object, std::string_view key) {
  const Json* v = find_key(object, key);
  return v && v->is_string() ? v->get<std::string>() : std::string();
}

bool is_text_of_length(const Json* value, std::size_t length) {
  return value && value->is_string() && plat::utf8_length(value->get<std::string>()) == length;
}

bool text_equals(const Json* value, std::string_view expected) {
  return value && value->is_string() && value->get<std::string>() == expected;
}

// Returns the number unchanged, negatives included, and 0.0 when there is none, so callers test
// for `> 0.0`.
double positive_number(const Json& object, std::string_view key) {
  const Json* v = find_key(object, key);
  return v && v->is_number() ? v->get<double>() : 0.0;
}

// Same keys, and equal values under each (numbers compare by value, so a
// serial read back as 3.0 still equals 3).
bool equal_key_by_key(const Json& a, const Json& b) {
  // With equal sizes, finding each key of `a` in `b` proves the key sets match, in whatever order
  // they are stored.
  if (!a.is_object() || !b.is_object() || a.size() != b.size()) return false;
  for (auto it = a.begin(); it != a.end(); ++it) {
    const Json* other = find_key(b, it.key());
    if (!other || !(*other == it.value())) return false;
  }
  return true;
}

bool valid_clear(const Json& clears, const std::string& key, const Json& proof, std::int64_t legacy_rank,
                 std::int64_t settled_run, const Json& last_result) {
  const int r = VelithTierMastery::rank(key);
  // The top tier has no step to clear, so a clear under it is refused like one under an unknown
  // name.
  if (r < 0 || r >= VelithTierMastery::MAX_RANK) return false;
  if (!proof.is_object()) return false;
  if (!text_equals(find_key(proof, "tier"), key)) return false;
  if (!text_equals(find_key(proof, "reason"), kExtracted)) return false;
  const Json* distance = find_key(proof, "distance");
  if (!distance ||
      !VelithTierMastery::integer(*distance, VelithTierMastery::STEPS[static_cast<std::size_t>(r)],
                                  VelithTierMastery::MAX_DISTANCE))
    return false;
  const Json* serial = find_key(proof, "serial");
  // The upper bound is the last settled run, as a clear is only written when its run settles.
  if (!serial || !VelithTierMastery::integer(*serial, 1, settled_run)) return false;
  if (!is_text_of_length(find_key(proof, "run_id"), VelithTierMastery::RUN_ID_LENGTH)) return false;
  std::int64_t own_serial = 0;
  whole_value(*serial, own_serial);
  // Tiers up to `legacy_rank` were open without proof, so only higher ones need the clear below.
  // With legacy rank 1, a rank 2 clear of serial 5 needs a rank 1 clear of serial 1 to 4. Here `r`
  // is at least 1, so `r - 1` is a valid index.
  if (r > legacy_rank) {
    // The tier below must have been cleared by an earlier run.
    const Json* below = find_key(clears, VelithTierMastery::TIERS[static_cast<std::size_t>(r - 1)]);
    if (!below || !below->is_object()) return false;
    const Json* below_serial = find_key(*below, "serial");
    if (!below_serial || !VelithTierMastery::integer(*below_serial, 1, own_serial - 1)) return false;
  }
  // `stage_result` stores one proof as both the clear and the last result, so a clear from the
  // latest run must match it in full.
  if (own_serial == settled_run && !equal_key_by_key(proof, last_result)) return false;
  return true;
}

}  // namespace

// --- Records ---------------------------------------------------------------

Json MasteryProof::to_json() const {
  Json j = Json::object();
  j["serial"] = serial;
  j["run_id"] = run_id;
  j["tier"] = tier;
  j["distance"] = distance;
  j["reason"] = reason;
  return j;
}

MasteryProof MasteryProof::from_json(const Json& value) {
  // Never fails: missing or mistyped fields become 0 or empty text, and it is left to `valid` to
  // refuse them.
  MasteryProof p;
  p.serial = read_whole(value, "serial", 0);
  p.run_id = read_text(value, "run_id");
  p.tier = read_text(value, "tier");
  p.distance = read_whole(value, "distance", 0);
  p.reason = read_text(value, "reason");
  return p;
}

Json TierMasteryState::to_json() const {
  Json j = Json::object();
  j["version"] = version;
  j["legacy_rank"] = legacy_rank;
  j["next_run"] = next_run;
  j["settled_run"] = settled_run;
  Json c = Json::object();
  // Rank order reads better in the file than key order.
  for (std::string_view tier : VelithTierMastery::TIERS)
    if (const auto it = clears.find(tier); it != clears.end()) c[std::string(tier)] = it->second.to_json();
  // Clears under unknown tier names are written too, so saving does not lose them.
  for (const auto& [tier, proof] : clears)
    if (VelithTierMastery::rank(tier) < 0) c[tier] = proof.to_json();
  j["clears"] = std::move(c);
  j["last_result"] = last_result ? last_result->to_json() : Json::object();
  // Extra keys come last and only fill gaps, so they cannot replace one of the six fields above.
  if (extra_keys.is_object())
    for (auto it = extra_keys.begin(); it != extra_keys.end(); ++it)
      if (!j.contains(it.key())) j[it.key()] = it.value();
  return j;
}

TierMasteryState TierMasteryState::from_json(const Json& value) {
  TierMasteryState s;
  if (!value.is_object()) return s;
  s.version = read_whole(value, "version", 1);
  s.legacy_rank = std::clamp<std::int64_t>(read_whole(value, "legacy_rank", 0), 0, VelithTierMastery::MAX_RANK);
  s.next_run = read_whole(value, "next_run", 0);
  s.settled_run = read_whole(value, "settled_run", 0);
  if (const Json* c = find_key(value, "clears"); c && c->is_object())
    for (auto it = c->begin(); it != c->end(); ++it)
      if (it.value().is_object()) s.clears[it.key()] = MasteryProof::from_json(it.value());
  // An empty object is how `to_json` writes "no result yet", so it reads back as no value.
  if (const Json* last = find_key(value, "last_result"); last && last->is_object() && !last->empty())
    s.last_result = MasteryProof::from_json(*last);
  static constexpr std::array<std::string_view, 6> kKnown = {"version",     "legacy_rank", "next_run",
                                                             "settled_run", "clears",      "last_result"};
  // Keys not known here are carried along, and `to_json` writes them out again.
  for (auto it = value.begin(); it != value.end(); ++it)
    if (std::find(kKnown.begin(), kKnown.end(), it.key()) == kKnown.end()) s.extra_keys[it.key()] = it.value();
  return s;
}

// --- Tier ranks --------------------------------------------------------------

TierMasteryState VelithTierMastery::fresh() { return TierMasteryState{}; }

int VelithTierMastery::rank(std::string_view tier) {
  for (int i = 0; i < TIER_COUNT; ++i)
    if (TIERS[static_cast<std::size_t>(i)] == tier) return i;
  return -1;
}

std::string_view VelithTierMastery::next_tier(std::string_view tier) {
  // An unknown tier counts as rank 0, and the top tier returns itself.
  const int r = std::max(rank(tier), 0);
  return TIERS[static_cast<std::size_t>(std::min(r + 1, MAX_RANK))];
}

std::string VelithTierMastery::capitalized(std::string_view tier) {
  std::string text(tier);
  if (!text.empty() && text[0] >= 'a' && text[0] <= 'z') text[0] = static_cast<char>(text[0] - 'a' + 'A');
  return text;
}

// --- Validity and migration ------------------------------------------------

bool VelithTierMastery::integer(const Json& value, std::int64_t minimum, std::int64_t maximum) {
  // Both bounds are inclusive, and a maximum below the minimum matches nothing. `valid_clear`
  // relies on this: a clear of serial 1 leaves the range 1 to 0 for the tier below, so it fails.
  std::int64_t whole = 0;
  if (!whole_value(value, whole)) return false;
  return whole >= minimum && whole <= maximum;
}

bool VelithTierMastery::valid(const Json& value) {
  // 1. A map with all six keys; others are tolerated.
  if (!value.is_object()) return false;
  const Json* version = find_key(value, "version");
  const Json* legacy_rank = find_key(value, "legacy_rank");
  const Json* next_run = find_key(value, "next_run");
  const Json* settled_run = find_key(value, "settled_run");
  const Json* clears = find_key(value, "clears");
  const Json* last_result = find_key(value, "last_result");
  // Checked before any pointer is followed; the checks below dereference them freely.
  if (!version || !legacy_rank || !next_run || !settled_run || !clears || !last_result) return false;

  // 2. Counters.
  if (!integer(*version, 1, 1) || !integer(*legacy_rank, 0, MAX_RANK) || !integer(*next_run, 0, MAX_SERIAL))
    return false;
  std::int64_t next = 0;
  whole_value(*next_run, next);
  // Serials come from `next_run`, so no settled run may lie beyond it.
  if (!integer(*settled_run, 0, next)) return false;
  std::int64_t legacy = 0;
  std::int64_t settled = 0;
  whole_value(*legacy_rank, legacy);
  whole_value(*settled_run, settled);

  // 3. Shapes.
  if (!clears->is_object() || clears->size() > MAX_CLEARS || !last_result->is_object()) return false;

  // 4. Every clear is a banked proof that follows the one below it.
  std::set<std::int64_t> serials;
  // One run banks at most one clear, so neither a serial nor a run id may appear twice.
  std::set<std::string> run_ids;
  for (auto it = clears->begin(); it != clears->end(); ++it) {
    if (!valid_clear(*clears, it.key(), it.value(), legacy, settled, *last_result)) return false;
    std::int64_t serial = 0;
    // `valid_clear` has already shown that the serial and run id exist and have the right type, so
    // both can be dereferenced.
    whole_value(*find_key(it.value(), "serial"), serial);
    if (!serials.insert(serial).second) return false;
    if (!run_ids.insert(find_key(it.value(), "run_id")->get<std::string>()).second) return false;
  }

  // 5. The last result belongs to the last settled run.
  if (settled == 0) return last_result->empty();
  // A run has settled from here on. With `settled_run` 7 the last result must carry serial 7
  // exactly.
  const Json* serial = find_key(*last_result, "serial");
  if (!serial || !integer(*serial, settled, settled)) return false;
  const Json* tier = find_key(*last_result, "tier");
  if (!tier || !tier->is_string() || rank(tier->get<std::string>()) < 0) return false;
  const Json* reason = find_key(*last_result, "reason");
  // A failed run also settles, so both reasons are accepted here, unlike in a clear.
  if (!text_equals(reason, kExtracted) && !text_equals(reason, kFailed)) return false;
  const Json* distance = find_key(*last_result, "distance");
  if (!distance || !integer(*distance, 0, MAX_DISTANCE)) return false;
  return is_text_of_length(find_key(*last_result, "run_id"), RUN_ID_LENGTH);
}

TierMasteryState VelithTierMastery::migrate(const Json& data) {
  // A stored object is used even if parts of it are damaged; a value of another type falls through
  // to the older data.
  if (const Json* saved = find_key(data, "tier_mastery"); saved && saved->is_object())
    return TierMasteryState::from_json(*saved);

  // A save from before tier mastery: keep access to every tier it was played on.
  int highest = 0;
  if (const Json* records = find_key(data, "difficulty_records"); records && records->is_object()) {
    for (auto it = records->begin(); it != records->end(); ++it) {
      const int r = rank(it.key());
      if (r < 0 || !it.value().is_object()) continue;
      // Either a distance or a score shows that the tier was played; the history below counts
      // distance alone.
      if (positive_number(it.value(), "distance") > 0.0 || positive_number(it.value(), "score") > 0.0)
        highest = std::max(highest, r);
    }
  }
  if (const Json* history = find_key(data, "run_history"); history && history->is_array()) {
    for (const Json& entry : *history) {
      if (!entry.is_object()) continue;
      // `tier_id` wins whenever the key exists, even if it is not text; the entry then has no
      // known rank and is skipped.
      const std::string tier = entry.contains("tier_id") ? read_text(entry, "tier_id") : read_text(entry, "tier");
      const int r = rank(plat::to_lower_ascii(tier));
      if (r >= 0 && positive_number(entry, "distance") > 0.0) highest = std::max(highest, r);
    }
  }
  TierMasteryState state = fresh();
  // Only access is granted. `clears` stays empty, as old data holds no proofs.
  state.legacy_rank = highest;
  return state;
}

// --- Tier rules --------------------------------------------------------------

bool VelithTierMastery::can_start(const TierMasteryState& state, std::string_view tier) {
  const int r = rank(tier);
  if (r < 0) return false;
  // Legacy rank 1 opens ranks 0 and 1 outright; rank 2 then needs a clear at rank 1.
  if (r <= state.legacy_rank) return true;
  return r > 0 && state.clears.find(TIERS[static_cast<std::size_t>(r - 1)]) != state.clears.end();
}

std::int64_t VelithTierMastery::requirement(std::string_view tier) {
  const int r = rank(tier);
  // Zero means there is nothing to clear, so callers must test for `> 0` before comparing
  // distances with it.
  if (r < 0 || r >= MAX_RANK) return 0;
  return STEPS[static_cast<std::size_t>(r)];
}

std::int64_t VelithTierMastery::layer_distance(std::string_view start, int target_rank) {
  const int first = std::max(rank(start), 0);
  const int last = std::min(target_rank, MAX_RANK);
  std::int64_t total = 0;
  // From rank 1 to target 3 this adds STEPS[1] and STEPS[2]; a target at or below the start gives
  // 0.
  for (int r = first; r < last; ++r) total += STEPS[static_cast<std::size_t>(r)];
  return total;
}

std::string_view VelithTierMastery::content_tier(std::string_view start, double distance) {
  int r = std::max(rank(start), 0);
  double remaining = std::max(0.0, distance);  // NaN counts as 0
  // Walks the steps that `layer_distance` adds up. From rank 0, exactly STEPS[0] already reaches
  // rank 1, and one less stays at 0. It stops at the top tier however far the run goes.
  while (r < MAX_RANK && remaining >= static_cast<double>(STEPS[static_cast<std::size_t>(r)])) {
    remaining -= static_cast<double>(STEPS[static_cast<std::size_t>(r)]);
    ++r;
  }
  return TIERS[static_cast<std::size_t>(r)];
}

// --- Run-time rules ----------------------------------------------------------

std::int64_t VelithTierMastery::mastery_scored_distance(double elapsed_seconds, std::int64_t distance,
                                                        std::int64_t position_distance) {
  if (!(elapsed_seconds > 0.0)) return 0;
  // The lower of the two distances counts: 500 with a position of 480 scores 480, and a negative
  // position scores 0.
  return std::max<std::int64_t>(0, std::min(distance, std::max<std::int64_t>(0, position_distance)));
}

bool VelithTierMastery::clear_pending(const TierMasteryState& live, std::int64_t run_serial,
                                      std::string_view registered_tier, std::string_view active_tier,
                                      std::int64_t scored_distance) {
  // Zero for the top or an unknown tier, which the `needed > 0` test below turns into "no clear".
  // Without that test such a run would meet its goal at distance 0.
  const std::int64_t needed = requirement(registered_tier);
  return run_serial > 0 && needed > 0 && live.clears.find(registered_tier) == live.clears.end() &&
         scored_distance >= needed && active_tier == registered_tier;
}

// `next_run` holds the last serial handed out: at 4 the run gets 5 and the field becomes 5. The
// caller's record changes at once, before any result is staged.
std::int64_t VelithTierMastery::register_run(TierMasteryState& live) {
  // Held at the top of the saved range so the record stays valid; a run that
  // gets no new serial is simply never staged.
  const std::int64_t serial = std::clamp<std::int64_t>(live.next_run + 1, 1, MAX_SERIAL);
  live.next_run = std::max(live.next_run, serial);
  return serial;
}

MasteryStaging VelithTierMastery::stage_result(const TierMasteryState& live,
                                               const std::optional<TierMasteryState>& pending,
                                               const MasteryRunResult& run) {
  // Each early return gives this default value back, so a refused run leaves no record to adopt.
  MasteryStaging out;
  if (run.serial <= 0 || run.serial > MAX_SERIAL) return out;
  // A proof the save validation would refuse would block every later save:
  // such a run is not staged at all.
  if (rank(run.starting_tier) < 0 || plat::utf8_length(run.run_id) != RUN_ID_LENGTH) return out;
  if (run.reason != kExtracted && run.reason != kFailed) return out;

  // Building on the pending record keeps an earlier result that has not reached the live one yet.
  TierMasteryState record = pending ? *pending : live;
  if (run.serial <= record.settled_run) return out;  // staged already

  // Keeps `next_run` at or above `settled_run`, which `valid` demands, even if the base record has
  // not seen this serial.
  record.next_run = std::max(record.next_run, run.serial);
  record.settled_run = run.serial;
  MasteryProof proof;
  proof.serial = run.serial;
  proof.run_id = run.run_id;
  proof.tier = run.starting_tier;
  // Clamped to the range `valid` accepts for a last result.
  proof.distance = std::clamp<std::int64_t>(run.distance, 0, MAX_DISTANCE);
  proof.reason = run.reason;
  record.last_result = proof;

  const std::int64_t needed = requirement(run.starting_tier);
  // Access is judged on `live`, so a tier opened only by a clear still pending does not count. An
  // existing clear is never replaced: a later serial could end up after the clear of the tier
  // above, and `valid` would then refuse the record.
  if (run.reason == kExtracted && run.bank_validated && run.clear_pending && can_start(live, run.starting_tier) &&
      needed > 0 && proof.distance >= needed && record.clears.find(run.starting_tier) == record.clears.end()) {
    record.clears[run.starting_tier] = proof;
    out.clear_recorded = true;
    out.notice = std::string(CLEAR_PENDING_NOTICE);
  }
  // Set for failed runs and runs without a clear too, as their last result and counters still need
  // saving.
  out.staged = true;
  out.record = std::move(record);
  return out;
}

std::string VelithTierMastery::adopted_notice(std::string_view notice, std::string_view starting_tier) {
  // Other notices pass through unchanged; only a pending clear is reworded once it is saved.
  if (!plat::starts_with(notice, "CLEAR PENDING")) return std::string(notice);
  return plat::format("CLEAR SAVED · %s start unlocked", capitalized(next_tier(starting_tier)));
}

std::string VelithTierMastery::bank_offer_message(std::string_view starting_tier) {
  return plat::format("CLEAR READY · bank to unlock %s", capitalized(next_tier(starting_tier)));
}

}  // namespace game

// Tier mastery: which starting tiers the player has unlocked, and the
// cumulative clear distances that lay the in-run encounter layers.
//
// A starting tier T opens once a run started on the tier below reached that
// tier's clear distance and banked at a Holvar Gate. Every run gets a serial
// and a random id when it is reset; its settlement is staged into a pending
// copy of the record, and the scene adopts that copy only after a save holds
// it, so a clear never unlocks anything that is not on disk.
//
// VelithTierMastery holds no state: every function works on the plain records
// handed to it. The scene keeps the live record, the pending copy and the
// run's identity, and calls in here for the rules.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "platform/json.h"

namespace game {

// One settled run: the proof that a tier was cleared, or the last result.
struct MasteryProof {
  std::int64_t serial = 0;    // the run's serial, >= 1
  std::string run_id;         // 32 lower-case hex digits
  std::string tier;           // the run's starting tier
  std::int64_t distance = 0;  // mastery scored distance at settlement
  std::string reason;         // "Extracted" or "Failed"

  bool operator==(const MasteryProof&) const = default;

  plat::Json to_json() const;
  // Lenient: missing or mistyped keys take the defaults above.
  static MasteryProof from_json(const plat::Json& value);
};

// Saved under "tier_mastery" in the progress record.
struct TierMasteryState {
  std::int64_t version = 1;
  std::int64_t legacy_rank = 0;  // every tier up to this rank may be started without clears
  std::int64_t next_run = 0;     // serial of the last registered run
  std::int64_t settled_run = 0;  // serial of the last settled run
  std::map<std::string, MasteryProof, std::less<>> clears;  // tier id -> proof, ranks 0..5
  std::optional<MasteryProof> last_result;                  // written as {} when empty
  // Keys this version does not write, kept in their order so a later save
  // hands them back unchanged.
  plat::Json extra_keys = plat::Json::object();

  bool operator==(const TierMasteryState&) const = default;

  plat::Json to_json() const;
  // Lenient: reads what it can; `valid` is the gate for saved records.
  static TierMasteryState from_json(const plat::Json& value);
};

// What the settlement hands to staging about the run that just ended.
struct MasteryRunResult {
  std::int64_t serial = 0;          // mastery_run_serial
  std::string run_id;               // mastery_run_id
  std::string starting_tier;        // mastery_starting_tier
  std::int64_t distance = 0;        // the mastery scored distance now
  std::string reason;               // "Extracted" or "Failed"
  bool bank_validated = false;      // mastery_bank_validated
  bool clear_pending = false;       // the scene's clear-pending check at settlement
};

struct MasteryStaging {
  bool staged = false;          // false: nothing to stage (unregistered or already staged)
  bool clear_recorded = false;  // the proof went into clears
  TierMasteryState record;      // the new pending record when staged
  std::string notice;           // CLEAR_PENDING_NOTICE when a clear was recorded, else empty
};

struct VelithTierMastery {
  static constexpr int TIER_COUNT = 7;
  static constexpr int MAX_RANK = TIER_COUNT - 1;  // impossible: never cleared
  static constexpr std::array<std::string_view, TIER_COUNT> TIERS = {
      "beginner", "easy", "normal", "hard", "expert", "master", "impossible"};
  // Clear distances of ranks 0 to 5.
  static constexpr std::array<std::int64_t, MAX_RANK> STEPS = {50000, 65000, 80000, 100000, 120000, 140000};
  static constexpr std::int64_t MAX_SERIAL = 2147483646;
  static constexpr std::int64_t MAX_DISTANCE = 2147483647;
  static constexpr std::size_t RUN_ID_LENGTH = 32;
  static constexpr std::size_t MAX_CLEARS = 6;

  static constexpr std::string_view CLEAR_PENDING_NOTICE =
      "CLEAR PENDING · save required to unlock next start";

  static TierMasteryState fresh();

  // Rank 0..6 of a tier id, -1 for an id that is not a tier.
  static int rank(std::string_view tier);
  // The id one rank up (impossible stays impossible; an unknown id counts as rank 0).
  static std::string_view next_tier(std::string_view tier);
  // "easy" -> "Easy": how notices and tooltips name a tier by its id.
  static std::string capitalized(std::string_view tier);

  // An integer or real that is finite, whole and within [minimum, maximum].
  static bool integer(const plat::Json& value, std::int64_t minimum, std::int64_t maximum);
  static bool valid(const plat::Json& value);
  // The live record from a whole progress record being loaded: a copy of its
  // "tier_mastery", or for an older save a fresh record with legacy access up
  // to the highest tier that save shows play on.
  static TierMasteryState migrate(const plat::Json& data);

  static bool can_start(const TierMasteryState& state, std::string_view tier);
  // Clear distance of a tier of rank 0..5, otherwise 0.
  static std::int64_t requirement(std::string_view tier);
  // Sum of the clear distances from the start tier's rank up to (not
  // including) min(target_rank, 6).
  static std::int64_t layer_distance(std::string_view start, int target_rank);
  // The tier reached from `start` after spending `distance` on the clear
  // distances in rank order.
  static std::string_view content_tier(std::string_view start, double distance);

  // --- Run-time rules the scene wraps -------------------------------------
  // 0 while the run has not run; else min(distance, distance of the craft's
  // position), never below 0.
  static std::int64_t mastery_scored_distance(double elapsed_seconds, std::int64_t distance,
                                              std::int64_t position_distance);
  static bool clear_pending(const TierMasteryState& live, std::int64_t run_serial,
                            std::string_view registered_tier, std::string_view active_tier,
                            std::int64_t scored_distance);
  // Gives the next run its serial and writes it back into next_run.
  static std::int64_t register_run(TierMasteryState& live);
  // Stages a settled run on top of the pending record (or the live one when
  // nothing is pending). `live` decides whether the starting tier was allowed.
  static MasteryStaging stage_result(const TierMasteryState& live,
                                     const std::optional<TierMasteryState>& pending,
                                     const MasteryRunResult& run);
  // The notice after a save adopted the pending record: a CLEAR PENDING
  // notice becomes CLEAR SAVED naming the tier it unlocks; others stay.
  static std::string adopted_notice(std::string_view notice, std::string_view starting_tier);
  // Feedback when the once-per-run clear bank window opens.
  static std::string bank_offer_message(std::string_view starting_tier);
};

}  // namespace game

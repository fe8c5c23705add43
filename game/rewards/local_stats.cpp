/*
 * Turns past runs into one comparable score, keeps the best run per key, and words the trend,
 * record and challenge texts. A saved entry passes through from_json into optional fields, and
 * each reader then applies its own default, so a gap in the save never stops a calculation. Record
 * updates and bucket scoring share one formula, which keeps old and new records comparable.
 * Challenge answers share one condition function, asked with or without the current run's
 * counters. Nothing is kept between calls: the caller owns the history, buckets and facts, and
 * update_record_bucket changes only the buckets and signals passed in.
 */
#include "game/rewards/local_stats.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/strings.h"

namespace game {

namespace {

// A number of the entry as a whole number (truncated toward zero); empty
// when the key is missing, not a number or not finite.
std::optional<std::int64_t> whole(const plat::Json& entry, std::string_view key) {
  if (!entry.is_object()) return std::nullopt;
  const auto it = entry.find(std::string(key));
  if (it == entry.end() || !it->is_number()) return std::nullopt;
  if (it->is_number_integer()) return it->get<std::int64_t>();
  const double d = it->get<double>();
  // NaN and infinities are turned away here because clamping does not remove NaN and casting it to
  // an integer is undefined.
  if (!std::isfinite(d)) return std::nullopt;
  constexpr double kLimit = 9.0e18;
  // The clamp keeps the cast inside the 64-bit range: 1e300 becomes 9000000000000000000, and -2.7
  // becomes -2.
  return static_cast<std::int64_t>(std::clamp(d, -kLimit, kLimit));
}

// No conversion is tried: a number stored under "reason" reads as missing, not as its digits.
std::optional<std::string> text(const plat::Json& entry, std::string_view key) {
  if (!entry.is_object()) return std::nullopt;
  const auto it = entry.find(std::string(key));
  if (it == entry.end() || !it->is_string()) return std::nullopt;
  return it->get<std::string>();
}

// One stage weighs as much as 10000 distance. Stage 2, distance 1500, 3 banked, 3 fragments and 40
// XP give 200000 + 15000 + 1800 + 900 + 40 = 217740.
std::int64_t record_score(std::int64_t stage, std::int64_t distance, std::int64_t banked, std::int64_t fragments,
                          std::int64_t xp) {
  return stage * 100000 + distance * 10 + banked * 600 + fragments * 300 + xp;
}

bool kept(const ChallengeFacts& facts, std::string_view id) {
  return std::find(facts.kept_done.begin(), facts.kept_done.end(), id) != facts.kept_done.end();
}

// The condition of one challenge; `with_run` adds the run core's counters.
bool challenge_condition(std::size_t index, const ChallengeFacts& f, bool with_run) {
  // The index is the position in LOCAL_CHALLENGES, so the two orders must match. A challenge added
  // to the registry without a case here falls to the default and is complete only through
  // kept_done.
  switch (index) {
    // Each case pairs a counter of the current run with a stored fact. With `with_run` false only
    // the stored half can answer.
    case 0: return (with_run && f.run_stage >= 2) || f.best_stage >= 2;
    case 1: return (with_run && f.last_end_reason == "Extracted" && f.run_stage >= 2) || f.history_extract_after_stage_2;
    case 2: return (with_run && f.run_gates >= 4) || f.best_gates >= 4;
    case 3: return (with_run && f.run_targets >= 2) || f.best_targets >= 2;
    case 4: return (with_run && f.active_kit_id != "balanced_runner") || f.history_non_default_kit;
    default: return false;
  }
}

// Condition and kept mark are joined by "or", so a challenge that meets both still counts once.
int count_challenges(const ChallengeFacts& f, bool with_run) {
  int count = 0;
  for (std::size_t i = 0; i < LOCAL_CHALLENGES.size(); ++i)
    if (challenge_condition(i, f, with_run) || kept(f, LOCAL_CHALLENGES[i].id)) ++count;
  return count;
}

}  // namespace

// Keys are read independently, so one mistyped value empties its own field and leaves the others
// usable.
StatsRunEntry StatsRunEntry::from_json(const plat::Json& entry) {
  StatsRunEntry e;
  e.run = whole(entry, "run");
  e.stage = whole(entry, "stage");
  e.distance = whole(entry, "distance");
  e.fragments = whole(entry, "fragments");
  e.banked_fragments = whole(entry, "banked_fragments");
  e.player_xp_earned = whole(entry, "player_xp_earned");
  e.holvar_gate_stage = whole(entry, "holvar_gate_stage");
  e.extraction_gate_stage = whole(entry, "extraction_gate_stage");
  e.reason = text(entry, "reason");
  e.kit = text(entry, "kit");
  return e;
}

std::int64_t entry_local_record_score(const StatsRunEntry& e) {
  return record_score(e.stage.value_or(1), e.distance.value_or(0), e.banked_fragments.value_or(0),
                      e.fragments.value_or(0), e.player_xp_earned.value_or(0));
}

std::int64_t bucket_record_score(const RecordBucket& b) {
  // A stored score wins over the figures beside it, even if the formula would give another number.
  if (b.score) return *b.score;
  // Read from a save: a figure the bucket lacks takes the same default as in a run entry.
  const bool read = !b.as_read.is_null();
  // A saved bucket with distance 500, no stage and zeros elsewhere scores 100000 + 5000 = 105000,
  // as a run entry with the same gaps would.
  const std::int64_t stage = (read && !b.holds("stage")) ? 1 : b.stage;
  return record_score(stage, b.distance, b.banked_fragments, b.fragments, b.player_xp_earned);
}

bool update_record_bucket(RecordBuckets& records, std::string_view key, std::string_view label,
                          const StatsRunEntry& entry, std::vector<std::string>& signals, std::string_view prefix) {
  const std::int64_t score = entry_local_record_score(entry);
  const RecordBucket* old = records.find(key);
  // The score is taken out of the old bucket before the write below replaces it. With no bucket,
  // -1 lets even a score of 0 be recorded.
  const std::int64_t previous = old ? bucket_record_score(*old) : -1;
  if (score <= previous) return false;
  // Starting from a new bucket means no figure of the beaten record carries over.
  RecordBucket fresh;
  fresh.label = std::string(label);
  fresh.score = score;
  fresh.run = entry.run.value_or(0);
  fresh.reason = entry.reason.value_or("None");
  fresh.stage = entry.stage.value_or(1);
  fresh.distance = entry.distance.value_or(0);
  fresh.fragments = entry.fragments.value_or(0);
  fresh.banked_fragments = entry.banked_fragments.value_or(0);
  fresh.player_xp_earned = entry.player_xp_earned.value_or(0);
  records[key] = std::move(fresh);
  // A previous score of -1 marks a first record, which raises no signal.
  if (previous >= 0) signals.push_back(plat::format("%s record: %s", prefix, label));
  return true;
}

std::string record_summary_line(const RecordBuckets& records, std::string_view key, std::string_view label) {
  const RecordBucket* b = records.find(key);
  if (!b) return plat::format("%s: no run yet", label);
  return plat::format("%s: S%d D%d | +%dF | bank %dF | run #%d", label, b->stage, b->distance, b->fragments,
                      b->banked_fragments, b->run);
}

double history_average(std::span<const StatsRunEntry> history, HistoryField field, std::size_t start,
                       std::size_t count) {
  if (count == 0) return 0.0;
  double sum = 0.0;
  for (std::size_t i = start; i < start + count && i < history.size(); ++i) {
    const auto& e = history[i];
    sum += static_cast<double>((field == HistoryField::Distance ? e.distance : e.fragments).value_or(0));
  }
  // The divisor is the requested count, not the entries found: two entries of 100 with a count of
  // 5 average 40. Callers wanting a true mean must size the window to the history, as the trend
  // summary does.
  return sum / static_cast<double>(count);
}

std::string recent_run_trend_summary(std::span<const StatsRunEntry> history) {
  if (history.size() < 2) return "Finish another run to create a trend.";
  constexpr std::size_t kWindow = 5;
  const std::size_t recent = std::min(kWindow, history.size());
  // The older window takes what the recent one leaves, up to five: 7 runs compare entries 0 to 4
  // with 5 and 6, and 12 runs leave the last two out.
  const std::size_t older = std::min(kWindow, history.size() - recent);
  const double recent_distance = history_average(history, HistoryField::Distance, 0, recent);
  const double recent_fragments = history_average(history, HistoryField::Fragments, 0, recent);
  // Without this branch the older averages would be 0 and the whole recent average would be shown
  // as a gain.
  if (older == 0)
    return plat::format("Recent avg distance %.0f | avg fragments %.1f | need more runs for comparison.",
                        recent_distance, recent_fragments);
  const double older_distance = history_average(history, HistoryField::Distance, recent, older);
  const double older_fragments = history_average(history, HistoryField::Fragments, recent, older);
  return plat::format("Recent avg distance %.0f (%+.0f) | fragments %.1f (%+.1f)", recent_distance,
                      recent_distance - older_distance, recent_fragments, recent_fragments - older_fragments);
}

bool history_has_extract_after_stage(std::span<const StatsRunEntry> history, std::int64_t stage_target) {
  return std::any_of(history.begin(), history.end(), [&](const StatsRunEntry& e) {
    // An entry with no stage counts as stage 1, so it cannot meet a target of 2; one with no
    // reason never counts as an extraction.
    return e.reason.value_or("") == "Extracted" && e.stage.value_or(1) >= stage_target;
  });
}

// This compares display names, while the current run's half of the challenge compares kit ids;
// renaming the default kit touches both.
bool history_has_non_default_kit(std::span<const StatsRunEntry> history) {
  return std::any_of(history.begin(), history.end(),
                     [](const StatsRunEntry& e) { return e.kit.value_or("Balanced Runner") != "Balanced Runner"; });
}

// The registry is searched first, so an unknown id stays incomplete even when kept_done lists it.
bool local_challenge_completed(std::string_view challenge_id, const ChallengeFacts& facts) {
  for (std::size_t i = 0; i < LOCAL_CHALLENGES.size(); ++i)
    if (LOCAL_CHALLENGES[i].id == challenge_id) return challenge_condition(i, facts, true) || kept(facts, challenge_id);
  return false;
}

int completed_local_challenge_count(const ChallengeFacts& facts) { return count_challenges(facts, true); }

// Can be lower than the count above while a run has met a condition that the stored facts do not
// show yet, but never higher.
int completed_persistent_challenge_count(const ChallengeFacts& facts) { return count_challenges(facts, false); }

std::string next_open_challenge_text(const ChallengeFacts& facts) {
  for (const auto& c : LOCAL_CHALLENGES)
    if (!local_challenge_completed(c.id, facts)) return plat::format("%s: %s", c.id, c.text);
  return "all local challenges";
}

std::string challenge_status_summary(const ChallengeFacts& facts) {
  const int done = completed_local_challenge_count(facts);
  const int total = static_cast<int>(LOCAL_CHALLENGES.size());
  // The text doubles as a "nothing open found yet" flag, so no challenge may itself be worded "All
  // clear".
  std::string next = "All clear";
  std::string statuses;
  for (const auto& c : LOCAL_CHALLENGES) {
    const bool complete = local_challenge_completed(c.id, facts);
    if (!complete && next == "All clear") next = std::string(c.text);
    if (!statuses.empty()) statuses += " | ";
    statuses += plat::format("%s %s", complete ? "DONE" : "OPEN", c.id);
  }
  return plat::format("%d/%d complete, local only. Next: %s. %s", done, total, next, statuses);
}

}  // namespace game

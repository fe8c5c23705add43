// The rules of the local stats without a scene: a run's record score, the
// best run of a kit or tier, the trend sentence and the five challenges.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/rewards/local_stats.h"
#include "platform/json.h"

namespace game {
namespace {

using plat::Json;

// Builds a run from figures alone. The total fragments come before the banked part, so a call such
// as run(1, 3, 4200, 5, 4, 120) means 5 fragments, 4 of them banked. With the defaults, a run's
// score rests on its stage and distance.
StatsRunEntry run(std::int64_t n, std::int64_t stage, std::int64_t distance, std::int64_t fragments = 0,
                  std::int64_t banked = 0, std::int64_t xp = 0, std::string reason = "Failed") {
  StatsRunEntry e;
  e.run = n;
  e.stage = stage;
  e.distance = distance;
  e.fragments = fragments;
  e.banked_fragments = banked;
  e.player_xp_earned = xp;
  e.reason = reason;
  return e;
}

TEST(LocalStats, RecordScoreWeighsStageThenDistanceBankFragmentsAndXp) {
  // The sum shows the weights term by term: stage 3 × 100000, distance 4200 × 10, 4 banked × 600,
  // 5 fragments × 300 and 120 XP × 1. Banked fragments count in both fragment terms, since they
  // are part of the total too.
  EXPECT_EQ(entry_local_record_score(run(1, 3, 4200, 5, 4, 120)), 300000 + 42000 + 2400 + 1500 + 120);
  // A missing stage counts as 1, every other figure as 0.
  EXPECT_EQ(entry_local_record_score(StatsRunEntry::from_json(Json::object())), 100000);
  // The distance loses its fraction before it is weighed: 12.9 becomes 12 and adds 120, where
  // weighing first would give 129.
  EXPECT_EQ(entry_local_record_score(StatsRunEntry::from_json(Json{{"distance", 12.9}})), 100000 + 120);
}

// By score the starting record is 200000 + 30000 = 230000. The four cases score 235000, 301000,
// 230000 and 190000, so the tie shows that a strictly higher score is needed, and 9000 of distance
// cannot make up for a lost stage.
TEST(LocalStats, ABucketKeepsTheBetterRunAndSignalsOnlyWhenARecordIsBeaten) {
  struct Case {
    const char* what;
    StatsRunEntry entry;
    bool written;
    std::int64_t distance_after;
    std::vector<std::string> signals;
  };
  // The kit's record before each case: stage 2, distance 3000.
  const std::vector<Case> cases = {
      {"a farther run on the same stage", run(5, 2, 3500), true, 3500, {"Kit record: Shard Seeker"}},
      {"a higher stage beats a longer distance", run(6, 3, 100), true, 100, {"Kit record: Shard Seeker"}},
      {"a tie keeps the older record", run(7, 2, 3000), false, 3000, {}},
      {"a weaker run leaves it", run(8, 1, 9000), false, 3000, {}},
  };
  for (const Case& c : cases) {
    // Each case starts from new buckets and its own stage 2 record, so a record written by one
    // case cannot change what the next one has to beat.
    RecordBuckets records;
    std::vector<std::string> signals;
    ASSERT_TRUE(update_record_bucket(records, "shard_seeker", "Shard Seeker", run(2, 2, 3000), signals, "Kit"));
    EXPECT_TRUE(signals.empty()) << "the first record of a kit is written silently";
    EXPECT_EQ(update_record_bucket(records, "shard_seeker", "Shard Seeker", c.entry, signals, "Kit"), c.written) << c.what;
    EXPECT_EQ(records.find("shard_seeker")->distance, c.distance_after) << c.what;
    EXPECT_EQ(signals, c.signals) << c.what;
  }
}

TEST(LocalStats, ANewBucketTakesDefaultsForWhatTheEntryLacks) {
  RecordBuckets records;
  std::vector<std::string> signals;
  ASSERT_TRUE(update_record_bucket(records, "easy", "Easy", StatsRunEntry::from_json(Json{{"distance", 50}}), signals,
                                   "Difficulty"));
  const RecordBucket& b = *records.find("easy");
  EXPECT_EQ(b.label, "Easy");
  // Stage 1 gives 100000 and distance 50 gives 500. The score is stored with the bucket, so later
  // runs are compared with this number.
  EXPECT_EQ(b.score, 100500);
  EXPECT_EQ(b.run, 0);
  // The reason falls back to the word "None" and the run number to 0, and the summary line below
  // prints that 0 as "run #0" instead of hiding it.
  EXPECT_EQ(b.reason, "None");
  EXPECT_EQ(b.stage, 1);
  EXPECT_EQ(record_summary_line(records, "easy", "Easy"), "Easy: S1 D50 | +0F | bank 0F | run #0");
  EXPECT_EQ(record_summary_line(records, "hard", "Hard"), "Hard: no run yet");
}

// An older save's bucket has no "score": it is scored from its own figures
// as a new run would be, so only a better run replaces it.
TEST(LocalStats, AnOldBucketWithoutScoreIsScoredLikeANewRun) {
  RecordBuckets records = RecordBuckets::from_json(
      Json::parse(R"({"normal": {"label": "Normal", "run": 3, "reason": "Extracted", "stage": 4, "distance": 8000}})"));
  // An absent score must stay absent after loading. If it were read as 0, the stage 1 run below
  // would beat this stage 4 record.
  ASSERT_FALSE(records.find("normal")->score.has_value());
  // 4 × 100000 + 8000 × 10 = 480000. The run at stage 1 scores 102000 and leaves the bucket alone;
  // the one at stage 5 scores 502000 and replaces it, this time with a signal because a record was
  // there to beat.
  EXPECT_EQ(bucket_record_score(*records.find("normal")), 480000);
  std::vector<std::string> signals;
  EXPECT_FALSE(update_record_bucket(records, "normal", "Normal", run(9, 1, 200), signals, "Difficulty"));
  EXPECT_EQ(records.find("normal")->distance, 8000);
  EXPECT_TRUE(update_record_bucket(records, "normal", "Normal", run(10, 5, 200), signals, "Difficulty"));
  EXPECT_EQ(signals, std::vector<std::string>{"Difficulty record: Normal"});
  // An old bucket without a stage counts stage 1, as an entry does.
  RecordBuckets stageless = RecordBuckets::from_json(Json::parse(R"({"easy": {"label": "Easy", "distance": 10}})"));
  EXPECT_EQ(bucket_record_score(*stageless.find("easy")), 100100);
}

TEST(LocalStats, TheTrendComparesTheNewestFiveRunsWithTheFiveBefore) {
  // Rows are listed newest first, the order in which the trend reads a history. Every run gets
  // number 0 and stage 1, because the trend sentence uses neither.
  auto history_of = [](std::vector<std::pair<int, int>> rows) {
    std::vector<StatsRunEntry> h;
    for (auto [distance, fragments] : rows) h.push_back(run(0, 1, distance, fragments));
    return h;
  };
  struct Case {
    std::vector<StatsRunEntry> history;
    std::string trend;
  };
  // In the last case the newest five average 100, while the older window has two runs, 900 and
  // 100, averaging 500: hence -400. Their fragments, 4 and 0, average 2.0 against 0.0. A window
  // with fewer than five runs is divided by the runs it holds, not by five.
  const std::vector<Case> cases = {
      {{}, "Finish another run to create a trend."},
      {history_of({{100, 1}}), "Finish another run to create a trend."},
      {history_of({{100, 1}, {200, 2}}), "Recent avg distance 150 | avg fragments 1.5 | need more runs for comparison."},
      // Six runs: the older window holds the oldest one alone.
      {history_of({{600, 6}, {500, 5}, {400, 4}, {300, 3}, {200, 2}, {100, 1}}),
       "Recent avg distance 400 (+300) | fragments 4.0 (+3.0)"},
      {history_of({{100, 0}, {100, 0}, {100, 0}, {100, 0}, {100, 0}, {900, 4}, {100, 0}}),
       "Recent avg distance 100 (-400) | fragments 0.0 (-2.0)"},
  };
  for (const Case& c : cases) EXPECT_EQ(recent_run_trend_summary(c.history), c.trend);
  const auto h = history_of({{10, 1}, {20, 2}, {30, 3}});
  // The last two arguments are a start index and a count: skip one run, then average 20 and 30. A
  // count of 0 gives 0.0 rather than a division by zero.
  EXPECT_DOUBLE_EQ(history_average(h, HistoryField::Distance, 1, 2), 25.0);
  EXPECT_DOUBLE_EQ(history_average(h, HistoryField::Fragments, 0, 0), 0.0);
}

TEST(LocalStats, ChallengesReadTheRunTheBestsTheHistoryAndWhatTheSaveKeeps) {
  struct Case {
    const char* what;
    ChallengeFacts facts;
    std::vector<bool> done;  // 001..005
  };
  ChallengeFacts first;
  // These counters meet all five goals at once, so each later variant can show which source of
  // facts a challenge accepts.
  ChallengeFacts live = first;
  live.run_stage = 2;
  live.run_gates = 4;
  live.run_targets = 2;
  live.last_end_reason = "Extracted";
  live.active_kit_id = "gunner";
  // Best figures prove a stage, gates and targets, but not how a run ended or which kit it used,
  // so challenges 002 and 005 stay open.
  ChallengeFacts bests = first;
  bests.best_stage = 3;
  bests.best_gates = 5;
  bests.best_targets = 2;
  ChallengeFacts history = first;
  history.history_extract_after_stage_2 = true;
  history.history_non_default_kit = true;
  ChallengeFacts kept = first;
  kept.kept_done = {"LOCAL-HOLVAR-002", "LOCAL-HOLVAR-005", "LOCAL-HOLVAR-999"};
  // Copied from the live facts with the end reason alone changed, so the one result that differs,
  // 002, must come from that reason.
  ChallengeFacts failed_deep = live;
  failed_deep.last_end_reason = "Failed";
  const std::vector<Case> cases = {
      {"a first start", first, {false, false, false, false, false}},
      {"the last run's counters", live, {true, true, true, true, true}},
      {"a failed run at stage 2 does not extract", failed_deep, {true, false, true, true, true}},
      {"the bests", bests, {true, false, true, true, false}},
      {"the history", history, {false, true, false, false, true}},
      {"kept by the save after the history forgot", kept, {false, true, false, false, true}},
  };
  for (const Case& c : cases) {
    int count = 0;
    for (std::size_t i = 0; i < LOCAL_CHALLENGES.size(); ++i) {
      EXPECT_EQ(local_challenge_completed(LOCAL_CHALLENGES[i].id, c.facts), c.done[i]) << c.what << " " << i;
      count += c.done[i] ? 1 : 0;
    }
    EXPECT_EQ(completed_local_challenge_count(c.facts), count) << c.what;
  }
  // The save lists this id as done, yet an id outside the challenge table is never completed. The
  // count of 2 below leaves it out as well, so a stale id in a save cannot raise the total.
  EXPECT_FALSE(local_challenge_completed("LOCAL-HOLVAR-999", kept));
  // The stored facts alone leave the run's counters out.
  EXPECT_EQ(completed_persistent_challenge_count(live), 0);
  EXPECT_EQ(completed_persistent_challenge_count(kept), 2);
}

TEST(LocalStats, ChallengeTextsNameTheNextOpenOne) {
  ChallengeFacts f;
  // The best stage alone closes 001, which moves the next open challenge on to 002.
  f.best_stage = 2;
  EXPECT_EQ(next_open_challenge_text(f), "LOCAL-HOLVAR-002: Extract after Stage 2");
  EXPECT_EQ(challenge_status_summary(f),
            "1/5 complete, local only. Next: Extract after Stage 2. DONE LOCAL-HOLVAR-001 | OPEN LOCAL-HOLVAR-002 | "
            "OPEN LOCAL-HOLVAR-003 | OPEN LOCAL-HOLVAR-004 | OPEN LOCAL-HOLVAR-005");
  // 001 is not in the kept list and still counts through the best stage, so the total of 5 mixes
  // both sources. The two texts also word the finished state differently.
  f.kept_done = {"LOCAL-HOLVAR-002", "LOCAL-HOLVAR-003", "LOCAL-HOLVAR-004", "LOCAL-HOLVAR-005"};
  EXPECT_EQ(next_open_challenge_text(f), "all local challenges");
  EXPECT_EQ(challenge_status_summary(f).substr(0, 43), "5/5 complete, local only. Next: All clear. ");
}

}  // namespace
}  // namespace game

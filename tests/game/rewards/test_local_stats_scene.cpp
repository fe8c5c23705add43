// The scene's local stats: what a settled run adds to the lifetime counters,
// bests and buckets, the challenges a save keeps, the reset, and the
// Personal Stats text.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/save/save_store.h"
#include "tests/game/scene_test.h"

namespace game::testing {
namespace {

using plat::Json;

// Drives the stats step directly, without playing a run. A test describes a finished run as one
// Run, and settle() writes it into the scene and hands it on, so the figures in the scene and in
// the history entry always agree.
struct LocalStatsTest : SceneTest {
  struct Run {
    const char* reason;
    const char* kit;
    const char* kit_name;
    const char* tier;
    std::int64_t stage, distance, banked, salvage, lost, gates, targets, xp;
    double seconds;
  };
  // Plays out what the settlement leaves before the stats step: the run's
  // counters, its "last" figures and the newest history entry.
  StatsRunEntry settle(const Run& r) {
    scene->last_run_end_reason = r.reason;
    scene->active_starter_kit_id = r.kit;
    scene->active_starter_kit_name = r.kit_name;
    scene->active_difficulty_tier_id = r.tier;
    scene->highest_stage_reached = r.stage;
    scene->distance = static_cast<double>(r.distance);
    scene->hazard_gates_passed = r.gates;
    scene->targets_destroyed = r.targets;
    scene->last_banked_fragments = r.banked;
    scene->last_salvage_fragments = r.salvage;
    scene->last_lost_fragments = r.lost;
    scene->last_player_xp_earned = r.xp;
    scene->run_elapsed_seconds = r.seconds;
    // Shots and dashes are the same for every settled run, so the lifetime totals expected in the
    // tests are 3 and 2 times the number of runs.
    scene->shots_fired = 3;
    scene->run_dash_uses = 2;
    scene->last_local_best_changes = "No new local bests";
    // The number follows the history's size, so it must be taken before the new entry goes in. The
    // first run is #1, and the summary lines print this number.
    const std::int64_t number = static_cast<std::int64_t>(scene->run_history.size()) + 1;
    Json entry = {{"run", number}, {"reason", r.reason}, {"kit", r.kit_name}, {"stage", r.stage},
                  {"distance", r.distance}, {"fragments", r.banked + r.salvage}, {"banked_fragments", r.banked},
                  {"player_xp_earned", r.xp}};
    // The newest entry goes to the front, and it goes in before the stats update, because the
    // trend in the summary already includes the run being settled.
    scene->run_history.insert(scene->run_history.begin(), game::RunHistoryEntry::from_json(entry));
    // The history keeps 100 entries here, and the oldest sits at the end, so the 101st run drops
    // the first one.
    if (scene->run_history.size() > 100) scene->run_history.erase(scene->run_history.end() - 1);
    const StatsRunEntry typed = StatsRunEntry::from_json(entry);
    scene->_update_local_stats_from_last_run(typed);
    return typed;
  }
};

TEST_F(LocalStatsTest, SettledRunsRaiseCountersBestsAndBuckets) {
  // A kit's and a tier's first record are written without a signal, and nothing was banked, so the
  // line names the time and the XP alone.
  settle({"Failed", "balanced_runner", "Balanced Runner", "normal", 1, 900, 0, 1, 4, 1, 0, 30, 20.0});
  EXPECT_EQ(scene->last_improvement_signal_summary, "Longest run 20.0s | Best run XP 30");
  // This run also beats the normal tier's record, as the bucket checks below show, but the line
  // holds the three bests and does not mention it.
  settle({"Extracted", "shard_seeker", "Shard Seeker", "normal", 2, 2600, 6, 0, 0, 4, 2, 80, 55.0});
  EXPECT_EQ(scene->last_improvement_signal_summary, "Longest run 55.0s | Best bank 6F | Best run XP 80");
  // The first run on easy is silent and the kit's older run scores higher, so no signal is left
  // and the trend takes over: (900 + 2600 + 400) / 3 = 1300, and fragments (1 + 6 + 0) / 3 = 2.3.
  settle({"Failed", "balanced_runner", "Balanced Runner", "easy", 1, 400, 0, 0, 2, 0, 0, 10, 8.0});
  EXPECT_EQ(scene->last_improvement_signal_summary,
            "No new record. Recent avg distance 1300 | avg fragments 2.3 | need more runs for comparison.");

  // From here the totals add up over all three runs whatever their result: lost fragments 4 + 0 +
  // 2 = 6, gates 1 + 4 + 0 = 5. The one extraction also counts as the one gate bank.
  EXPECT_EQ(scene->lifetime_total_runs, 3);
  EXPECT_EQ(scene->lifetime_extractions, 1);
  EXPECT_EQ(scene->lifetime_holvar_gate_banks, 1);
  EXPECT_EQ(scene->lifetime_failures, 2);
  EXPECT_EQ(scene->lifetime_banked_fragments, 6);
  EXPECT_EQ(scene->lifetime_salvage_fragments, 1);
  EXPECT_EQ(scene->lifetime_lost_fragments, 6);
  EXPECT_EQ(scene->lifetime_holvar_gates_passed, 5);
  EXPECT_EQ(scene->lifetime_cracked_blockers, 2);
  EXPECT_EQ(scene->lifetime_shots_fired, 9);
  EXPECT_EQ(scene->lifetime_dash_uses, 6);
  EXPECT_DOUBLE_EQ(scene->best_time_seconds_persistent, 55.0);
  EXPECT_EQ(scene->best_banked_fragments_persistent, 6);
  EXPECT_EQ(scene->best_player_xp_single_run, 80);
  // One bucket per kit and per tier; the normal tier kept the better run.
  EXPECT_EQ(scene->kit_records.size(), 2u);
  EXPECT_EQ(scene->difficulty_records.find("normal")->distance, 2600);
  EXPECT_EQ(scene->difficulty_records.find("normal")->reason, "Extracted");
  EXPECT_EQ(scene->_record_summary_line(scene->difficulty_records, "normal", "Normal"),
            "Normal: S2 D2600 | +6F | bank 6F | run #2");
  // Beating a tier's record says so after the bests.
  settle({"Failed", "balanced_runner", "Balanced Runner", "easy", 2, 500, 0, 0, 0, 0, 0, 5, 1.0});
  // Stage 2 lifts this run above both older records, the kit's from the first run and easy's from
  // the third. Its 1.0 s and 5 XP beat nothing, so the two record signals stand alone.
  EXPECT_EQ(scene->last_improvement_signal_summary, "Kit record: Balanced Runner | Difficulty record: Easy");
}

TEST_F(LocalStatsTest, ExtractRateRoundsAndTheProgressLineReadsTheBests) {
  for (const char* reason : {"Extracted", "Extracted", "Failed"})
    settle({reason, "balanced_runner", "Balanced Runner", "normal", 2, 1000, 2, 0, 0, 1, 0, 5, 2.0});
  // Two of three runs is 66.7%, shown as 67%; cutting the fraction off would show 66%.
  EXPECT_NE(scene->_local_stats_body_text().find("Runs 3 | Extracts 2 | Fails 1 | Extract rate 67%"), std::string::npos);
  EXPECT_EQ(scene->_local_progress_result_line().substr(0, 36), "Runs 3 | Extracts 2 | Best bank 2F |");
}

// A challenge cleared by a run stays done once that run has left the
// newest 100 history entries, and across a save and a load.
TEST_F(LocalStatsTest, AChallengeOnceDoneStaysDoneAfterItsRunScrollsOut) {
  // One run clears 001, 002 and 005 but leaves the gate and target challenges open, so the list
  // checked after loading has gaps.
  settle({"Extracted", "gunner", "Gunner", "normal", 2, 2600, 5, 0, 0, 1, 0, 40, 30.0});
  EXPECT_TRUE(scene->_challenge_completed("LOCAL-HOLVAR-002"));
  EXPECT_TRUE(scene->_challenge_completed("LOCAL-HOLVAR-005"));
  // These runs fail at stage 1 with the default kit, so neither their history entries nor the last
  // run's counters can satisfy 002 or 005.
  for (int i = 0; i < 100; ++i)
    settle({"Failed", "balanced_runner", "Balanced Runner", "normal", 1, 300, 0, 0, 0, 0, 0, 1, 1.0});
  // Both must be false here, or the checks that follow could pass through the history without
  // proving that the done list remembers.
  ASSERT_FALSE(scene->_history_has_extract_after_stage(2));
  ASSERT_FALSE(scene->_history_has_non_default_kit());
  EXPECT_TRUE(scene->_challenge_completed("LOCAL-HOLVAR-002"));
  EXPECT_TRUE(scene->_challenge_completed("LOCAL-HOLVAR-005"));
  ASSERT_TRUE(scene->_save_progress());
  // Clearing the list in memory makes the load prove itself: whatever is there afterwards came
  // from the save.
  scene->local_challenges_done.clear();
  scene->_load_progress();
  EXPECT_EQ(scene->local_challenges_done, (IdList{"LOCAL-HOLVAR-001", "LOCAL-HOLVAR-002", "LOCAL-HOLVAR-005"}));
  EXPECT_TRUE(scene->_challenge_completed("LOCAL-HOLVAR-005"));
}

// After a reset the challenges read as a first start, not from the last
// run's counters and kit.
TEST_F(LocalStatsTest, AResetClearsWhatTheChallengesRead) {
  // Stage 3, 6 gates, 3 targets, an extraction and a non-default kit complete all five, so a field
  // missed by the reset would leave a challenge done.
  settle({"Extracted", "gunner", "Gunner", "normal", 3, 5000, 8, 0, 0, 6, 3, 90, 60.0});
  ASSERT_EQ(scene->_completed_local_challenge_count(), 5);
  ASSERT_TRUE(scene->_save_progress());
  ASSERT_TRUE(scene->_reset_progress());
  EXPECT_EQ(scene->_completed_local_challenge_count(), 0);
  EXPECT_TRUE(scene->local_challenges_done.empty());
  EXPECT_EQ(scene->_next_action_suggestion(), "Reach Stage 2: dodge hazards and collect yellow Sparks.");
  // With no runs the extract rate must read 0%, so the division by the run count needs its zero
  // case.
  const std::string body = scene->_local_stats_body_text();
  EXPECT_NE(body.find("Runs 0 | Extracts 0 | Fails 0 | Extract rate 0%"), std::string::npos);
  EXPECT_NE(body.find("Gunner: no run yet"), std::string::npos);
}

TEST_F(LocalStatsTest, NextActionFollowsTheOpenChallengesThenTheBestDistance) {
  EXPECT_EQ(scene->_next_action_suggestion(), "Reach Stage 2: dodge hazards and collect yellow Sparks.");
  // A best stage of 2 closes 001 but is no proof of an extraction, so the advice moves on to
  // banking.
  scene->best_stage_persistent = 2;
  EXPECT_EQ(scene->_next_action_suggestion(), "Reach Stage 2, then BANK at a Holvar Gate.");
  scene->local_challenges_done = {"LOCAL-HOLVAR-002"};
  scene->best_gates_persistent = 3;
  // The last run's count is set below the best on purpose: the text must show the better figure, 3
  // of 4, not 1.
  scene->hazard_gates_passed = 1;
  EXPECT_EQ(scene->_next_action_suggestion(), "Pass 4 hazard gates in one run (best 3/4).");
}

// Once every challenge is done, the suggestion turns to what the wallet can buy:
// the three first board nodes by their own lines, then the first other node the
// board offers, then the tier's best distance.
TEST_F(LocalStatsTest, WithEveryChallengeDoneTheNextActionNamesWhatTheWalletBuys) {
  using game::HolvarNodeId;
  struct Row {
    std::int64_t fragments;
    std::vector<HolvarNodeId> owned;
    const char* expected;
  };
  const HolvarNodeId ember = HolvarNodeId::ember_node, anchor = HolvarNodeId::anchor_node,
                     wayfinder = HolvarNodeId::wayfinder_node;
  // The first two rows bracket the Ember Node's price: 3 fragments buy it, 2 do not and the advice
  // falls back to distance. The fifth row repeats the third after the Anchor Node was owned, so it
  // fails if an unlock carries over.
  const Row rows[] = {
      {3, {}, "Unlock Ember Node (+1 starting Run Spark)."},
      {2, {}, "Beat your best distance: 0 on Beginner."},
      {6, {ember}, "Unlock Anchor Node (softer future runs)."},
      {7, {ember, anchor}, "Unlock Wayfinder Node (first Artifact sooner)."},
      {6, {ember}, "Unlock Anchor Node (softer future runs)."},
      {40, {ember, anchor, wayfinder}, "Unlock Spark Bloom on the Holvar Board."},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.expected);
    scene->local_challenges_done = {"LOCAL-HOLVAR-001", "LOCAL-HOLVAR-002", "LOCAL-HOLVAR-003", "LOCAL-HOLVAR-004",
                                    "LOCAL-HOLVAR-005"};
    // All rows share one scene, so the three nodes are locked again before the row's own are
    // unlocked.
    for (HolvarNodeId node : {ember, anchor, wayfinder}) scene->_set_holvar_node_unlocked(node, false);
    for (HolvarNodeId node : row.owned) scene->_set_holvar_node_unlocked(node, true);
    scene->total_holvar_fragments = row.fragments;
    EXPECT_EQ(scene->_next_action_suggestion(), row.expected);
  }
  // The last row leaves all three nodes owned and 40 fragments in the wallet. Emptying it takes
  // the board offers away, which lets the distance line through.
  scene->total_holvar_fragments = 0;
  // The distance comes from the selected tier's record, not from an overall best, so writing that
  // one bucket is enough to change the text.
  scene->difficulty_records[scene->selected_difficulty_tier_id].distance = 6120;
  EXPECT_EQ(scene->_next_action_suggestion(), "Beat your best distance: 6120 on Beginner.");
}

TEST_F(LocalStatsTest, PersonalStatsOnAFirstStart) {
  const std::string body = scene->_local_stats_body_text();
  // The level line is asked of the scene, so its wording is not fixed here. The rest is literal,
  // and it shows that the best stage starts at 1 while the best gate stage starts at 0.
  const std::string expected_start =
      "PLAYER PROGRESS\nRuns 0 | Extracts 0 | Fails 0 | Extract rate 0%\n" + scene->_player_level_progress_line() +
      "\n\nLOCAL BESTS\nBest distance 0 | Best stage 1 | Best bank 0F\n\nHOLVAR GATE / BANKING\n"
      "Holvar Fragments banked 0F | salvaged 0F | lost 0F\n\nRECORDS\nHolvar Gate best Stage 0 | Best run XP 0\n"
      "Boss attempts 0 | Boss clears 0\nTop distances:\nNo arcade scores yet\n\nRUN TOOLS\n"
      "Dash/Burst 0 | Slow Pulse 0 | Shots 0 | Ammo pickups 0 | Cracked blockers 0\n\nKIT RECORDS\n"
      "Balanced Runner: no run yet\nShard Seeker: no run yet\nBulwark: no run yet\nGunner: no run yet\n"
      "Blinkstep: no run yet\n\nRECENT TREND\nFinish another run to create a trend.\n\nDIFFICULTY RECORDS\n"
      "Beginner: no run yet\n";
  // The body is compared up to Beginner's line; the sections after it are looked up by their text,
  // which leaves the lines between them free to change.
  EXPECT_EQ(body.substr(0, expected_start.size()), expected_start);
  EXPECT_NE(body.find("\n\nRECENT RUNS\nNone yet\n\nLOCAL RECORDS / OPTIONAL WEB SHARE\nPersonal records,"),
            std::string::npos);
  // The panel shows it once opened.
  scene->_ensure_local_stats_ui();
  scene->_update_local_stats_ui();
  EXPECT_EQ(scene->local_stats_body_label->text(), body);
}

TEST_F(LocalStatsTest, PersonalStatsOfASeasonedRecord) {
  // Every third run, starting with the first, fails with 1 salvaged and 3 lost; the other eight
  // bank 4 each. Odd indices use Shard Seeker, and stages cycle from 1 to 4 while distance grows
  // by 100 a run.
  for (int i = 0; i < 12; ++i)
    settle({i % 3 ? "Extracted" : "Failed", i % 2 ? "shard_seeker" : "balanced_runner",
            i % 2 ? "Shard Seeker" : "Balanced Runner", "normal", 1 + i % 4, 800 + 100 * i, i % 3 ? 4 : 0, i % 3 ? 0 : 1,
            i % 3 ? 0 : 3, i, i % 3, 20 + i, 10.0 + i});
  const std::string body = scene->_local_stats_body_text();
  // The newest five runs average 1700 and the five before 1200, hence +500; their fragments are 17
  // / 5 = 3.4 against 14 / 5 = 2.8. In the last line, the level and "Hard/Modifier" are fallback
  // texts, because settle() puts no level, tier or modifier in the entry.
  for (const char* line : {"Runs 12 | Extracts 8 | Fails 4 | Extract rate 67%",
                           "Holvar Fragments banked 32F | salvaged 4F | lost 12F",
                           "Dash/Burst 24 | Slow Pulse 0 | Shots 36 | Ammo pickups 0 | Cracked blockers 12",
                           "Shard Seeker: S4 D1900 | +4F | bank 4F | run #12", "Normal: S4 D1900 | +4F | bank 4F | run #12",
                           "Recent avg distance 1700 (+500) | fragments 3.4 (+0.6)",
                           "#12 Extracted | Lv1 +31XP | Hard/Modifier | Kit Shard Seeker | S4 D1900 | +4F | Bank 4F"}) {
    EXPECT_NE(body.find(line), std::string::npos) << line << "\n" << body;
  }
}

}  // namespace
}  // namespace game::testing

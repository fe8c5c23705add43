// The run's settlement on a scene started as the program starts it: what an
// ended run pays (fragments banked or salvaged, XP and levels, bests raised,
// a tier clear staged), that it pays once, and what a failed save leaves in
// memory and on screen.
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "game/meta/player_levels.h"
#include "game/meta/velith_tier_mastery.h"
#include "game/rewards/run_settlement.h"
#include "game/run_scene.h"
#include "platform/strings.h"
#include "tests/game/save/save_test.h"
#include "tests/game/scene_test.h"

namespace {

using game::RunScene;

// -- The pure rules ----------------------------------------------------------------------------

TEST(LocalBests, OnlyStrictlyHigherFiguresCountAndStageOneNeverDoes) {
  // Starting bests that no run has raised. The two checks below show that standing at stage 1 is
  // no record, while stage 2 already is.
  const game::LocalBests fresh;
  EXPECT_EQ(game::local_best_change_summary(fresh, {0, 1, 0, 0, 0}), "No new local bests");
  EXPECT_EQ(game::local_best_change_summary(fresh, {1200, 2, 9, 3, 1}),
            "Distance 1200, Stage 2, Run Sparks 9, Gates 3, Blockers 1");
  // Equal figures are no record: distance 1200, stage 3 against the same values stay unnamed,
  // gates 2 and blockers 0 are lower, so 10 sparks against 9 is the one change reported.
  const game::LocalBests old{1200, 3, 9, 3, 1};
  EXPECT_EQ(game::local_best_change_summary(old, {1200, 3, 10, 2, 0}), "Run Sparks 10");
  // Each figure is raised on its own, so a run that is worse in some of them costs nothing:
  // distance keeps 1200 over 900 and sparks keep 9 over 2, while stage goes from 3 to 4 and gates
  // from 3 to 5.
  const game::LocalBests raised = game::raised_local_bests(old, {900, 4, 2, 5, 0});
  EXPECT_EQ(raised, (game::LocalBests{1200, 4, 9, 5, 1}));
}

TEST(ResultTexts, SingularAndPluralBossWordsAndTheFragmentLine) {
  // Kills and escapes switch to the singular at exactly 1, and zero takes the plural. Sparks and
  // artifacts have no singular form, so the third check expects "1 ARTIFACTS".
  EXPECT_EQ(game::boss_tally_result_line(1, 1, 40, 3), "1 BOSS KILL • 1 ESCAPE • 40 SPARKS • 3 ARTIFACTS");
  EXPECT_EQ(game::boss_tally_result_line(0, 0, 0, 0), "0 BOSS KILLS • 0 ESCAPES • 0 SPARKS • 0 ARTIFACTS");
  EXPECT_EQ(game::boss_tally_result_line(2, 2, 5, 1), "2 BOSS KILLS • 2 ESCAPES • 5 SPARKS • 1 ARTIFACTS");
  // After the flag come banked, salvaged, lost and XP. The flag picks the wording: a banked run
  // shows the banked figure alone, a failed one shows salvaged and lost together.
  EXPECT_EQ(game::fragment_result_line(true, 5, 0, 0, 120), "+5F BANKED • +120 XP");
  EXPECT_EQ(game::fragment_result_line(false, 0, 1, 4, 80), "+1F SALVAGED • 4F LOST • +80 XP");
}

TEST(ResultTexts, ALongSummaryIsCutToItsLimitWithAnEllipsis) {
  const std::string exact(56, 'a');
  EXPECT_EQ(game::clipped_result_text(exact, 56), exact);
  // The limit includes the dots: a text of 57 characters keeps 53 of its own and gains 3, which
  // makes 56 again. A text of exactly 56 is left whole.
  const std::string longer(57, 'b');
  EXPECT_EQ(game::clipped_result_text(longer, 56), std::string(53, 'b') + "...");
}

// -- The settlement on a scene ----------------------------------------------------------------------

// What one ended run did, set on a started run before it ends.
struct RunShape {
  const char* what;
  // Handed to _end_run as it stands; "Extracted" banks the payout and "Failed" salvages part of
  // it.
  const char* reason;
  std::int64_t stage;
  std::int64_t part;
  std::int64_t sparks;
  std::int64_t gates;
  double seconds;
  std::int64_t distance;
  std::int64_t boss_bonus;
  double tier_multiplier;
  // Not read by shape_the_run. An extraction fills banked, a failure fills salvaged and lost, and
  // for the same run both ways add up to the same payout: 5 banked against 1 + 4, or 12 against 2
  // + 10.
  std::int64_t banked, salvaged, lost;  // expected
};

struct SettlementTest : game::testing::SceneTest {
  // A missing label reads as empty text, so a check on the wording fails with a message instead of
  // crashing on a null pointer.
  std::string status() const { return scene->status_label ? scene->status_label->text() : std::string(); }
  std::string summary() const { return scene->results_summary_label ? scene->results_summary_label->text() : ""; }
  // Overwrites the live run's figures, so it belongs between start_run and _end_run. The craft is
  // moved as well as the counter, so that its position and the distance tell the same story when
  // the run is settled.
  void shape_the_run(const RunShape& run) {
    scene->highest_stage_reached = run.stage;
    scene->current_stage = run.stage;
    scene->current_stage_part = run.part;
    scene->shard_count = run.sparks;
    scene->hazard_gates_passed = run.gates;
    scene->run_elapsed_seconds = run.seconds;
    scene->distance = run.distance;
    scene->run_boss_bonus_fragments = run.boss_bonus;
    scene->difficulty_reward_multiplier = run.tier_multiplier;
    // Pinned to 1.0 so that the expected payouts depend on the tier multiplier of the shape alone,
    // not on the modifier or kit the run happens to have.
    scene->current_run_modifier_reward_multiplier = 1.0;
    scene->starter_kit_reward_multiplier = 1.0;
    if (auto* craft = scene->player.get())
      craft->set_position({game::PLAYER_START.x + static_cast<float>(run.distance), game::PLAYER_START.y});
  }
};

TEST_F(SettlementTest, EachRunPaysItsFragmentsXpAndBestsOnceAndSavesThem) {
  const std::vector<RunShape> runs = {
      {"stage 3 banked", "Extracted", 3, 2, 40, 9, 75.0, 9000, 0, 1.0, 5, 0, 0},
      {"stage 3 failed: the floor of a potential of 4 keeps 1", "Failed", 3, 2, 40, 9, 75.0, 9000, 0, 1.0, 0, 1, 4},
      {"stage 6 with a boss kill, banked at x1.4", "Extracted", 6, 3, 100, 20, 200.0, 30000, 1, 1.4, 12, 0, 0},
      {"stage 6 failed at x1.4: the salvage cap", "Failed", 6, 3, 100, 20, 200.0, 30000, 1, 1.4, 0, 2, 10},
      {"an early failure keeps nothing of its payout of 2", "Failed", 1, 2, 40, 3, 30.0, 2000, 0, 1.0, 0, 0, 2},
  };
  // All rows play on one scene, so wallet, level and XP carry over from row to row. The checks
  // therefore compare against figures taken at the start of each row, not against fixed totals.
  for (const RunShape& run : runs) {
    SCOPED_TRACE(run.what);
    scene->start_run();
    shape_the_run(run);
    // Set anew for each row so that both outcomes occur: 9000 and 30000 beat 5000 while 2000 does
    // not, and stage 6 beats 4 while stages 3 and 1 do not.
    scene->best_distance_persistent = 5000;
    scene->best_stage_persistent = 4;
    const std::int64_t wallet = scene->total_holvar_fragments;
    // Asked before the run ends, while its figures are still those just shaped. The same number is
    // then expected in the award and in the results text.
    const std::int64_t xp = scene->_calculate_run_xp(run.reason);
    std::int64_t level = scene->player_level, level_xp = scene->player_xp, fragments = 0;
    // The three locals take the gain themselves and afterwards hold the level and XP the scene
    // should show. The fragments start from 0 here, so what a level-up pays stays apart from the
    // wallet and is added through fragments_added.
    const game::PlayerXpGain gain = game::PlayerLevels::apply_xp_gain({level, level_xp, fragments}, xp);
    const std::int64_t session_runs = scene->session_run_number;

    scene->_end_run(run.reason);

    EXPECT_TRUE(scene->results_awarded);
    EXPECT_EQ(scene->last_banked_fragments, run.banked);
    EXPECT_EQ(scene->last_salvage_fragments, run.salvaged);
    EXPECT_EQ(scene->last_lost_fragments, run.lost);
    // Fragments from level-ups are left out of this figure, though the wallet check after it has
    // to include them.
    EXPECT_EQ(scene->last_holvar_fragments_earned, run.banked + run.salvaged);
    EXPECT_EQ(scene->total_holvar_fragments, wallet + run.banked + run.salvaged + gain.fragments_added);
    EXPECT_EQ(scene->last_player_xp_earned, xp);
    EXPECT_GT(xp, 0);
    EXPECT_EQ(scene->player_level, level);
    EXPECT_EQ(scene->player_xp, level_xp);
    EXPECT_EQ(scene->session_run_number, session_runs + 1);
    EXPECT_EQ(scene->best_distance_persistent, std::max<std::int64_t>(5000, run.distance));
    EXPECT_EQ(scene->best_stage_persistent, std::max<std::int64_t>(4, run.stage));
    // This best is not reset per row. Once a row with 100 sparks has been settled it stays above
    // the 40 of the last row, so equality with the current run would be wrong.
    EXPECT_EQ(scene->best_shards_persistent >= run.sparks, true);
    EXPECT_TRUE(scene->last_arcade_result_save_succeeded);
    EXPECT_FALSE(scene->pending_tier_mastery.has_value());  // adopted by the save
    ASSERT_TRUE(scene->tier_mastery.last_result.has_value());
    EXPECT_EQ(scene->tier_mastery.last_result->reason, run.reason);
    EXPECT_NE(summary().find("SAVED LOCALLY • PROGRESS, REWARDS, RECORDS, AND HISTORY"), std::string::npos);
    const std::string fragment_line = std::string(run.reason) == "Extracted"
                                          ? game::fragment_result_line(true, run.banked, 0, 0, xp)
                                          : game::fragment_result_line(false, 0, run.salvaged, run.lost, xp);
    EXPECT_NE(summary().find(fragment_line), std::string::npos) << summary();
  }
  // What the wallet and the level hold reached the disk.
  plat::HeadlessApp other;
  // A second scene, started from nothing but the saved data, has to agree with the first. The last
  // row left a best distance of 5000 although an earlier row had saved 30000, so the match also
  // shows that the latest save is the one read back.
  RunScene* reloaded = game::start_run_scene(other.tree());
  EXPECT_EQ(reloaded->total_holvar_fragments, scene->total_holvar_fragments);
  EXPECT_EQ(reloaded->player_level, scene->player_level);
  EXPECT_EQ(reloaded->player_xp, scene->player_xp);
  EXPECT_EQ(reloaded->best_distance_persistent, scene->best_distance_persistent);
}

// The settlement's history and records step, the board's entry and the
// challenge celebration, each once a run.
TEST_F(SettlementTest, EachSettledRunGoesIntoTheHistoryStatsRecordsAndBoardOnce) {
  scene->start_run();
  shape_the_run({"", "Extracted", 3, 2, 40, 9, 75.0, 9000, 0, 1.0, 5, 0, 0});
  scene->_end_run("Extracted");
  ASSERT_EQ(scene->run_history.size(), 1u);
  EXPECT_EQ(scene->run_history.front().to_json()["reason"], "Extracted");
  EXPECT_EQ(scene->run_history.front().to_json()["distance"], scene->last_run_distance);
  // The lifetime counters start from zero in this test, so they can be checked as absolute
  // numbers, and the 5 banked fragments are the payout of this one run.
  EXPECT_EQ(scene->lifetime_total_runs, 1);
  EXPECT_EQ(scene->lifetime_extractions, 1);
  EXPECT_EQ(scene->lifetime_failures, 0);
  EXPECT_EQ(scene->lifetime_banked_fragments, 5);
  EXPECT_TRUE(scene->kit_records.find(scene->active_starter_kit_id) != nullptr);
  EXPECT_TRUE(scene->difficulty_records.find(scene->active_difficulty_tier_id) != nullptr);
  ASSERT_EQ(scene->arcade_leaderboard.size(), 1u);
  EXPECT_TRUE(scene->pending_arcade_entry.has_value()) << "the first run waits on the board as YOU";
  EXPECT_EQ(scene->last_next_action, scene->_next_action_suggestion());
  EXPECT_NE(scene->last_goal_summary, "No run completed yet");
  // Reaching stage 3 clears the stage challenge, and no level rose: the challenge celebrates.
  EXPECT_GT(scene->_completed_local_challenge_count(), 0);
  EXPECT_EQ(scene->last_feedback_message, "Challenge complete");

  // Goes straight to the award step and past _end_run, so that step must itself notice that the
  // run is already settled; otherwise the history and the run count would grow to 2.
  scene->_award_run_rewards("Extracted");  // a second call for the same run
  EXPECT_EQ(scene->run_history.size(), 1u);
  EXPECT_EQ(scene->lifetime_total_runs, 1);

  // The first run's board entry is still waiting for a name, so it is dismissed before the next
  // run begins.
  scene->_dismiss_optional_arcade_name();
  scene->start_run();
  shape_the_run({"", "Failed", 1, 2, 40, 3, 30.0, 2000, 0, 1.0, 0, 0, 2});
  scene->_end_run("Failed");
  ASSERT_EQ(scene->run_history.size(), 2u);
  EXPECT_EQ(scene->run_history.front().to_json()["reason"], "Failed") << "newest first";
  EXPECT_EQ(scene->lifetime_total_runs, 2);
  EXPECT_EQ(scene->lifetime_failures, 1);
}

TEST_F(SettlementTest, ARunEndedTwiceOrSettledAgainPaysNothingMore) {
  scene->start_run();
  shape_the_run({"", "Extracted", 3, 2, 40, 9, 75.0, 9000, 0, 1.0, 5, 0, 0});
  scene->_end_run("Extracted");
  const std::int64_t wallet = scene->total_holvar_fragments;
  const std::int64_t xp = scene->player_xp, level = scene->player_level, runs = scene->session_run_number;
  // The serial of the run last settled for mastery. It must stand still as well, or the repeated
  // call would count as a further run.
  const std::int64_t settled = scene->tier_mastery.settled_run;
  const std::string results = summary();

  // Two ways to settle again: the award step called directly, and a second end with another
  // reason. The second must not turn the extraction into a failure, so the stored reason and the
  // results text are compared too.
  scene->_award_run_rewards("Extracted");
  scene->_end_run("Failed");

  EXPECT_EQ(scene->total_holvar_fragments, wallet);
  EXPECT_EQ(scene->player_xp, xp);
  EXPECT_EQ(scene->player_level, level);
  EXPECT_EQ(scene->session_run_number, runs);
  EXPECT_EQ(scene->tier_mastery.settled_run, settled);
  EXPECT_EQ(scene->last_run_end_reason, "Extracted");
  EXPECT_EQ(summary(), results);
}

TEST_F(SettlementTest, ABankedClearOfTheTiersDistanceUnlocksTheNextStartOnceSaved) {
  scene->start_run();
  ASSERT_EQ(scene->mastery_starting_tier, "beginner");
  shape_the_run({"", "Extracted", 5, 1, 60, 30, 400.0, 50000, 0, 1.0, 0, 0, 0});
  // Set by hand because _end_run is called directly here. The refused-save test leaves through
  // extract_run at an open gate and gets its clear staged without this line.
  scene->mastery_bank_validated = true;
  scene->_end_run("Extracted");
  EXPECT_FALSE(scene->pending_tier_mastery.has_value());
  EXPECT_EQ(scene->tier_mastery.clears.count("beginner"), 1u);
  EXPECT_EQ(scene->last_mastery_notice, "CLEAR SAVED · Easy start unlocked");
  EXPECT_NE(summary().find("CLEAR SAVED · Easy start unlocked"), std::string::npos);
  // The start check reads the adopted record, not the staged one, so this holds only after the
  // save has gone through.
  EXPECT_TRUE(game::VelithTierMastery::can_start(scene->tier_mastery, "easy"));
}

TEST_F(SettlementTest, ARunWhoseTierChangedIsNotPaidAndTheResultsSaySo) {
  scene->start_run();
  // Puts an earlier run's results on screen first. Without them the text checks at the end could
  // not show that a refused settlement replaces old results instead of leaving them up.
  scene->_end_run("Failed");  // the last run's results are up
  scene->start_run();
  shape_the_run({"", "Failed", 3, 2, 40, 9, 75.0, 9000, 0, 1.0, 0, 1, 4});
  scene->active_difficulty_tier_id = "easy";  // changed under the run
  // Taken after the first run, whose own settlement may have changed it, so the comparison covers
  // the second run alone.
  const std::int64_t wallet = scene->total_holvar_fragments;
  scene->_end_run("Failed");
  EXPECT_FALSE(scene->results_awarded);
  EXPECT_EQ(scene->total_holvar_fragments, wallet);
  // The refusal has to appear in the summary, the headline and the status line, since the run ends
  // without any payout to explain it.
  EXPECT_NE(summary().find("This run was not settled"), std::string::npos) << summary();
  EXPECT_NE(scene->results_headline_label->text().find("NOT SETTLED"), std::string::npos);
  EXPECT_NE(status().find("This run was not settled"), std::string::npos) << status();
}

TEST_F(SettlementTest, TheDetailsToggleShowsTheDetailedLines) {
  scene->start_run();
  shape_the_run({"", "Failed", 3, 2, 40, 9, 75.0, 9000, 0, 1.0, 0, 1, 4});
  scene->_end_run("Failed");
  EXPECT_FALSE(scene->results_details_button->is_disabled());
  // Fires the button's own signal, so the connection to the toggle is tested along with the text
  // it builds.
  scene->results_details_button->pressed.emit();
  EXPECT_TRUE(scene->results_details_expanded);
  EXPECT_NE(summary().find("FRAGMENTS: Salvaged 1F | Lost 4F | Potential 5 | Salvage 1 | Lost 4 | No Holvar Gate reached"),
            std::string::npos)
      << summary();
  EXPECT_NE(summary().find("SAVED LOCALLY: progress, rewards, records, and history"), std::string::npos);
  // A search with rfind from position 0 can match only at the start of the text, so a result of 0
  // means "begins with" and whatever follows is left open.
  EXPECT_EQ(scene->results_headline_label->text().rfind("FAILED • D9000 • 75.0s • STAGE 3", 0), 0u);
  EXPECT_EQ(scene->results_next_action_label->text().rfind("Next: ", 0), 0u);
}

// -- A settlement whose save fails ------------------------------------------------------------------

TEST(SettlementRefusedBySave, KeepsTheRewardsForTheSessionAndSaysSoWhereThePlayerLooks) {
  for (const char* reason : {"Extracted", "Failed"}) {
    SCOPED_TRACE(reason);
    // Declared before the app, so it is destroyed after it: the folder outlives the scene that
    // uses it. Each pass gets its own folder and app, and the first pass leaves nothing for the
    // second.
    game::testing::DataFolder folder;
    plat::HeadlessApp app;
    RunScene* s = game::start_run_scene(app.tree());
    s->start_run();
    s->highest_stage_reached = 5;
    s->current_stage = 5;
    s->shard_count = 60;
    s->hazard_gates_passed = 30;
    s->run_elapsed_seconds = 400.0;
    s->distance = 50000;
    s->player->set_position({game::PLAYER_START.x + 50000.0f, game::PLAYER_START.y});
    // An open gate with time left is what extract_run gets to work with. The failing pass ignores
    // both values.
    s->extraction_gate_available = true;
    s->extraction_gate_timer = 5.0;
    const std::int64_t wallet = s->total_holvar_fragments;
    auto faults = std::make_unique<game::testing::FileFaults>();
    // Failing each write to the temporary file is enough to make the save fail. The fault is
    // installed after the scene has started, so loading is not touched by it.
    faults->fail_always(plat::FileOp::Write, std::string(game::SAVE_PATH) + ".tmp");
    plat::install_file_system(std::move(faults));

    // Both endings take the route of real play instead of calling _end_run, because those routes
    // have status messages of their own that could cover the save warning. A hit of one more than
    // the health left is sure to end the run.
    if (std::string(reason) == "Extracted") s->extract_run();
    else s->_apply_player_hazard_hit(s->player_health + 1);

    ASSERT_TRUE(s->results_awarded);
    EXPECT_FALSE(s->last_arcade_result_save_succeeded);
    EXPECT_GT(s->total_holvar_fragments, wallet);  // kept for the session
    EXPECT_EQ(s->best_distance_persistent, 50000);
    const std::string notice = s->last_arcade_result_save_notice;
    EXPECT_EQ(notice.rfind("Local progress could not be confirmed saved.", 0), 0u) << notice;
    const std::string line = s->status_label->text();  // shortened to the status line's width
    EXPECT_EQ(line.rfind("Local progress could not be confirmed saved.", 0), 0u) << line;
    // The usual messages for an extraction and for a death must both give way to the warning.
    EXPECT_EQ(line.find("Rewards secured"), std::string::npos);
    EXPECT_EQ(line.find("Run failed at 0 HP"), std::string::npos);
    const std::string shown = s->results_summary_label->text();
    // The summary carries the whole notice in upper case, unlike the status line, which may be cut
    // short; that is why the line above is compared by its beginning.
    EXPECT_NE(shown.find(plat::to_upper_ascii(notice)), std::string::npos);
    EXPECT_EQ(shown.find("SAVED LOCALLY"), std::string::npos);
    // No clear is adopted: the staged record waits for a save that succeeds.
    EXPECT_TRUE(s->tier_mastery.clears.empty());
    // A failed run is staged too, though without a clear, so both passes expect a waiting record.
    ASSERT_TRUE(s->pending_tier_mastery.has_value());
    if (std::string(reason) == "Extracted") {
      EXPECT_EQ(s->pending_tier_mastery->clears.count("beginner"), 1u);
      EXPECT_EQ(s->last_mastery_notice, "CLEAR PENDING · save required to unlock next start");
      EXPECT_FALSE(game::VelithTierMastery::can_start(s->tier_mastery, "easy"));
    }
    // Takes the fault out again before this pass's app and folder go, so the next scene starts on
    // the ordinary file system.
    plat::install_file_system(nullptr);
  }
}

// A later run stages on top of a copy still waiting, and the first save that
// succeeds adopts both: no clear is dropped.
TEST(SettlementRefusedBySave, ALaterRunStagesOnTopAndTheNextGoodSaveAdoptsTheClear) {
  game::testing::DataFolder folder;
  plat::HeadlessApp app;
  RunScene* s = game::start_run_scene(app.tree());
  s->start_run();
  s->highest_stage_reached = 5;
  s->run_elapsed_seconds = 400.0;
  s->distance = 50000;
  s->player->set_position({game::PLAYER_START.x + 50000.0f, game::PLAYER_START.y});
  s->mastery_bank_validated = true;
  auto owned = std::make_unique<game::testing::FileFaults>();
  // Ownership moves to the platform with the install call, so this plain pointer is kept to lift
  // the fault later. It must not be used after the file system is replaced at the end of the test.
  game::testing::FileFaults* faults = owned.get();
  faults->fail_always(plat::FileOp::Write, std::string(game::SAVE_PATH) + ".tmp");
  plat::install_file_system(std::move(owned));
  s->_end_run("Extracted");
  faults->clear();  // the disk works again
  ASSERT_FALSE(s->last_arcade_result_save_succeeded);
  ASSERT_TRUE(s->pending_tier_mastery.has_value());
  // The clear has to keep the serial of the run that earned it, even though it is a later run's
  // save that adopts it.
  const std::int64_t first_serial = s->mastery_run_serial;

  s->start_run();
  s->run_elapsed_seconds = 20.0;
  // Far short of the first run's 50000 and ended as a failure, so the clear found afterwards can
  // only come from the first run.
  s->distance = 1500;
  s->_end_run("Failed");

  EXPECT_TRUE(s->last_arcade_result_save_succeeded) << s->last_arcade_result_save_notice;
  EXPECT_FALSE(s->pending_tier_mastery.has_value());
  EXPECT_EQ(s->tier_mastery.clears.count("beginner"), 1u);
  EXPECT_EQ(s->tier_mastery.clears.at("beginner").serial, first_serial);
  // The two serials part here: the clear belongs to the first run, while the last settled run is
  // the second, one higher.
  EXPECT_EQ(s->tier_mastery.settled_run, first_serial + 1);
  EXPECT_TRUE(game::VelithTierMastery::can_start(s->tier_mastery, "easy"));
  plat::install_file_system(nullptr);
}

}  // namespace

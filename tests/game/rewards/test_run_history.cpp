// The run history: entries recorded newest first and cut to a hundred, the
// keys a settled run's entry keeps, saved entries written back as they were
// read, the goal and history texts, and a tier's longest distance.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/rewards/run_history.h"
#include "platform/clock.h"
#include "platform/json.h"
#include "tests/game/save/save_test.h"

namespace game::testing {
namespace {

using plat::Json;

// A text that fails to parse is reported with its source but does not stop the test, because
// EXPECT is not fatal; the caller then goes on with whatever value the parse result holds.
Json J(std::string_view text) {
  const plat::JsonParseResult parsed = plat::parse_json(text);
  EXPECT_TRUE(parsed.ok) << text;
  return parsed.value;
}

// Starts from a default-built entry, so the members other than run and distance keep their
// defaults. The run number serves as the label by which the tests tell entries apart.
RunHistoryEntry entry_of_run(std::int64_t run, std::int64_t distance = 0) {
  RunHistoryEntry e;
  e.run = run;
  e.distance = distance;
  return e;
}

TEST(RunHistory, RecordingPutsTheNewestFirstAndKeepsTheNewestHundred) {
  RunHistory history;
  // Runs are recorded oldest first and each goes to the front, so the list ends as 100, 99, ... 1.
  // The last argument is the limit: exactly 100 entries fit, and nothing is dropped yet.
  for (std::int64_t run = 1; run <= 100; ++run) record_run_history(history, entry_of_run(run), 100);
  ASSERT_EQ(history.size(), 100u);
  EXPECT_EQ(history.front().run, 100);
  EXPECT_EQ(history.back().run, 1);

  // One entry too many: run 101 goes in front, run 100 moves to index 1, and run 1 falls off the
  // back, which leaves run 2 as the oldest.
  record_run_history(history, entry_of_run(101), 100);
  ASSERT_EQ(history.size(), 100u) << "the 101st run removes the oldest";
  EXPECT_EQ(history.front().run, 101);
  EXPECT_EQ(history[1].run, 100);
  EXPECT_EQ(history.back().run, 2);

  // A loaded list that is already longer is cut to the newest at the next record.
  RunHistory long_list(120, entry_of_run(7));
  // 120 entries plus the new one make 121, so this record has to drop 21. Removing a single entry
  // for each record would leave the list at 120.
  record_run_history(long_list, entry_of_run(8), 100);
  EXPECT_EQ(long_list.size(), 100u);
  EXPECT_EQ(long_list.front().run, 8);
}

TEST(RunHistory, ReadingASavedListKeepsRecordsInOrderUpToTheLimit) {
  // Two records stand among a number, a text and a null, and runs 10 to 129 follow. The limit
  // counts the records kept, not the items read: index 2 holds run 10, so index 99 holds run 107.
  // Counting the three dropped items too would end the list at run 104.
  Json list = Json::array({Json{{"run", 1}}, 7, "text", Json{{"run", 2}}, nullptr});
  for (int i = 0; i < 120; ++i) list.push_back(Json{{"run", 10 + i}});
  const RunHistory history = run_history_from_json(list, 100);
  ASSERT_EQ(history.size(), 100u);
  EXPECT_EQ(history[0].run, 1);
  EXPECT_EQ(history[1].run, 2) << "items that are not records are dropped";
  EXPECT_EQ(history[99].run, 107) << "the oldest entries beyond the limit are left out";
  // A saved value that is not an array gives an empty history instead of a failure.
  EXPECT_TRUE(run_history_from_json(Json::object(), 100).empty());
}

// The settled run's entry from the scene: every key in the saved order, each
// from the figure the settlement fixed or the run's counter.
TEST(RunHistory, TheSettledRunsEntryKeepsEveryFigureInItsKeyOrder) {
  // The entry's timestamp comes from this clock, so the lease has to be in place before the run is
  // recorded and stays in scope for the whole test. The clock's text has a space between date and
  // time; the entry is expected with a "T" there.
  plat::FakeClock clock(0, "2026-12-31 18:04:05");
  plat::ClockLease lease(clock);
  RunScene s;
  s.session_run_number = 3;
  s.last_run_end_reason = "Extracted";
  s.highest_stage_reached = 4;
  s.current_stage_part = 2;
  s.current_stage_part_count = 5;
  s.distance = 99999;  // the live counter; the entry keeps the settled figure
  s.last_run_distance = 4321;
  s.last_run_time_seconds = 87.25;
  s.last_run_shards = 12;
  // The scene's names and the saved keys differ here: the passed hazard gates are written as
  // "gates", while the last extraction gate is written as "holvar_gate_stage". The values 6 and 3
  // differ, so swapping the two would show.
  s.hazard_gates_passed = 6;
  s.last_extraction_gate_reached = 3;
  s.targets_destroyed = 2;
  s.last_negative_artifact_hits = 1;
  s.player_health = 64;
  s.run_damage_taken = 36;
  s.run_health_packs_collected = 2;
  s.run_heavy_core_seconds = 1.5;
  s.run_slow_step_seconds = 2.5;
  s.run_magnet_jam_seconds = 3.5;
  // Earned, potential and banked fragments are all 9. The salvaged and lost figures are not set,
  // and their keys are still expected in the entry, with 0.
  s.last_holvar_fragments_earned = 9;
  s.last_potential_fragments = 9;
  s.last_banked_fragments = 9;
  // The level after the run is saved as plain "player_level" (5), and the level before it as
  // "player_level_before" (4).
  s.last_player_level_before = 4;
  s.last_player_level_after = 5;
  s.last_player_xp_earned = 140;
  // One attempt and one win, with no figure set for escapes: "boss_escapes" must still be written,
  // as 0.
  s.run_boss_attempts = 1;
  s.run_boss_wins = 1;
  s.run_boss_bonus_fragments = 2;
  s.run_boss_xp_bonus = 30;
  s.run_dash_uses = 7;
  s.run_slow_pulse_uses = 3;
  s.ammo_pickups_collected = 4;
  s.shots_fired = 11;
  s.current_run_seed = 123456;
  s.active_starter_kit_id = "gunner";
  s.active_starter_kit_name = "Gunner";
  // Only the tier's id is set, unlike the kit and the modifier, which get a name as well. The
  // entry is expected to hold "Easy" as the tier, so that name has to follow from the id.
  s.active_difficulty_tier_id = "easy";
  s.current_run_modifier_id = "quiet_start";
  s.current_run_modifier_name = "Quiet Start";
  // These texts become the entry's "artifacts", unchanged and in the same order, including the
  // rarity mark and the bracketed category.
  s.run_upgrade_history = {"[C] Swift Step I (Movement)", "[R] Stone Skin I (Defense)"};

  // Recording takes the figures from the scene as they stand at this call, so everything above has
  // to be set first.
  s._record_run_history();
  ASSERT_EQ(s.run_history.size(), 1u);
  const Json written = s.run_history[0].to_json();

  // The keys are gathered by walking the written object, so the comparison checks their order as
  // well as their presence. A key added to the entry has to be added to this list at the same
  // place.
  std::vector<std::string> keys;
  for (auto it = written.begin(); it != written.end(); ++it) keys.push_back(it.key());
  const std::vector<std::string> expected_keys = {
      "schema_version", "timestamp", "build_version", "run", "reason", "stage", "stage_part", "stage_part_count",
      "distance", "time_seconds", "shards", "gates", "holvar_gate_stage", "targets", "negative_artifacts",
      "health_remaining", "damage_taken", "health_packs", "heavy_core_seconds", "slow_step_seconds",
      "magnet_jam_seconds", "fragments", "potential_fragments", "banked_fragments", "salvage_fragments",
      "lost_fragments", "player_level", "player_level_before", "player_xp_earned", "boss_attempts", "boss_wins",
      "boss_escapes", "boss_bonus_fragments", "boss_xp_bonus", "dash_uses", "slow_pulse_uses", "ammo_pickups",
      "shots_fired", "seed", "kit_id", "kit", "tier_id", "tier", "modifier_id", "modifier", "artifacts", "build"};
  EXPECT_EQ(keys, expected_keys);

  Json expected = J(R"x({"schema_version": 2, "timestamp": "2026-12-31T18:04:05", "build_version": "v0.4.2-alpha",
    "run": 3, "reason": "Extracted", "stage": 4, "stage_part": 2, "stage_part_count": 5, "distance": 4321,
    "time_seconds": 87.25, "shards": 12, "gates": 6, "holvar_gate_stage": 3, "targets": 2, "negative_artifacts": 1,
    "health_remaining": 64, "damage_taken": 36, "health_packs": 2, "heavy_core_seconds": 1.5,
    "slow_step_seconds": 2.5, "magnet_jam_seconds": 3.5, "fragments": 9, "potential_fragments": 9,
    "banked_fragments": 9, "salvage_fragments": 0, "lost_fragments": 0, "player_level": 5,
    "player_level_before": 4, "player_xp_earned": 140, "boss_attempts": 1, "boss_wins": 1, "boss_escapes": 0,
    "boss_bonus_fragments": 2, "boss_xp_bonus": 30, "dash_uses": 7, "slow_pulse_uses": 3, "ammo_pickups": 4,
    "shots_fired": 11, "seed": 123456, "kit_id": "gunner", "kit": "Gunner", "tier_id": "easy", "tier": "Easy",
    "modifier_id": "quiet_start", "modifier": "Quiet Start",
    "artifacts": ["[C] Swift Step I (Movement)", "[R] Stone Skin I (Defense)"],
    "build": ""})x");
  // The build text is taken from the scene itself. The test therefore pins that the entry stores
  // the result of this call with true, but not how the summary is worded.
  expected["build"] = s._run_build_summary(true);
  EXPECT_EQ(written, expected);
  EXPECT_TRUE(written["time_seconds"].is_number_float());

  // A second settlement goes in front; the entry written first never changes.
  s.session_run_number = 4;
  s.last_run_end_reason = "Failed";
  s._record_run_history();
  ASSERT_EQ(s.run_history.size(), 2u);
  EXPECT_EQ(s.run_history[0].run, 4);
  EXPECT_EQ(s.run_history[0].reason, "Failed");
  // The first entry now stands at index 1 and must give the same JSON, although the scene's run
  // number and end reason have changed since. An entry has to hold its own values and not look
  // them up in the scene.
  EXPECT_EQ(s.run_history[1].to_json(), written);
}

TEST(RunHistory, AnEntryReadFromASaveIsWrittenBackAsRead) {
  struct Case {
    const char* what;
    const char* text;
  };
  // Each text stresses another part of the round trip: the usual key set, then an unknown nested
  // object and an unusual key order, then number forms. The seed in the last one is 2^64 - 1,
  // which does not fit a signed 64-bit integer but must still come back unchanged.
  const std::vector<Case> cases = {
      {"an entry as the game writes it",
       R"({"schema_version":2,"timestamp":"2026-05-01T12:34:56","build_version":"v0.4.2-alpha","run":1,
           "reason":"Failed","stage":2,"distance":810,"time_seconds":41.0,"artifacts":["Swift Step"],"build":"None"})"},
      {"an older entry: few keys, another order, an old key this version does not write",
       R"({"distance":300,"reason":"Extracted","extraction_gate_stage":2,"stage":1,"zz_future":{"x":[1,2.5]}})"},
      {"numbers in other forms", R"({"reason":"Failed","stage":3.0,"distance":1e3,"seed":18446744073709551615})"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Json saved = J(c.text);
    // Comparing dumped texts instead of values makes key order and number form count: a stage of
    // 3.0 written back as 3 would fail. Both sides go through the same dump, so the spacing of the
    // literals above does not matter.
    EXPECT_EQ(plat::dump_json(RunHistoryEntry::from_json(saved).to_json(), 2), plat::dump_json(saved, 2));
  }
}

TEST(RunHistory, MissingOrMistypedKeysReadAsTheAgreedDefaults) {
  // Three kinds of bad value in one entry: a text for a number, a number below zero, and a list
  // with one item of the wrong type. Reading must not fail on any of them, and the keys left out
  // fall back to defaults of their own.
  const RunHistoryEntry bare = RunHistoryEntry::from_json(J(R"({"distance": "far", "stage": -3, "artifacts": [1, "A"]})"));
  EXPECT_EQ(bare.run, 0);
  EXPECT_EQ(bare.reason, "None");
  EXPECT_EQ(bare.stage, 0) << "a negative number reads as 0";
  EXPECT_EQ(bare.distance, 0) << "a text where a number belongs reads as the default";
  EXPECT_EQ(bare.player_level, 1);
  EXPECT_EQ(bare.kit, "Balanced Runner");
  EXPECT_EQ(bare.tier, "Hard");
  EXPECT_EQ(bare.modifier, "Modifier");
  EXPECT_EQ(bare.build, "None");
  // The number in the list is dropped and the text after it is kept, so one bad item does not cost
  // the whole list.
  EXPECT_EQ(bare.artifacts, std::vector<std::string>{"A"});
  // holds() tells whether the key was there, not whether its value could be used: "distance"
  // counts as held although it read as 0. A reader can so tell a default from a saved value, as
  // with "tier", which reads "Hard" but is not held.
  EXPECT_TRUE(bare.holds("distance"));
  EXPECT_FALSE(bare.holds("tier"));
  const RunHistoryEntry missing = RunHistoryEntry::from_json(Json::object());
  // An absent stage reads as 1, while the negative stage above reads as 0; the two fallbacks are
  // separate.
  EXPECT_EQ(missing.stage, 1);
  EXPECT_TRUE(RunHistoryEntry().holds("tier")) << "an entry the game built holds every key";
}

// A save loaded and saved again keeps the history's text byte for byte.
TEST_F(SaveStoreTest, TheRunHistoryLoadedAndSavedAgainKeepsItsText) {
  // The first entry has "magnet_jam_seconds" as the integer 0 beside reals such as 0.0, and the
  // second has the distance as 300.0 and two keys the game does not write. A writer that put every
  // number into one form, or wrote only known keys, would change this text.
  const Json changes = J(R"({
    "run_history": [
      {"schema_version": 2, "timestamp": "2026-12-30T20:01:02", "build_version": "v0.4.2-alpha", "run": 2,
       "reason": "Extracted", "stage": 3, "stage_part": 1, "stage_part_count": 4, "distance": 5100,
       "time_seconds": 60.0, "shards": 8, "gates": 5, "holvar_gate_stage": 2, "targets": 1,
       "negative_artifacts": 0, "health_remaining": 80, "damage_taken": 20, "health_packs": 1,
       "heavy_core_seconds": 0.0, "slow_step_seconds": 1.25, "magnet_jam_seconds": 0,
       "fragments": 7, "potential_fragments": 7, "banked_fragments": 7, "salvage_fragments": 0,
       "lost_fragments": 0, "player_level": 3, "player_level_before": 2, "player_xp_earned": 90,
       "boss_attempts": 0, "boss_wins": 0, "boss_escapes": 0, "boss_bonus_fragments": 0, "boss_xp_bonus": 0,
       "dash_uses": 4, "slow_pulse_uses": 1, "ammo_pickups": 2, "shots_fired": 6, "seed": 99,
       "kit_id": "balanced_runner", "kit": "Balanced Runner", "tier_id": "beginner", "tier": "Beginner",
       "modifier_id": "quiet_start", "modifier": "Quiet Start", "artifacts": ["Swift Step", "Stone Skin"],
       "build": "Swift Step I"},
      {"distance": 300.0, "reason": "Failed", "stage": 1, "extraction_gate_stage": 1, "zz_note": "kept"}
    ]
  })");
  // The file has to be written before the scene is loaded, since the scene takes its history from
  // it.
  write(P, text_of(record(changes)));
  const auto scene = loaded_scene();
  // Without this check the test could go on with a scene that did not come from the file just
  // written, and the comparisons below would mean nothing.
  ASSERT_EQ(scene->save_store.status_word(), "primary_loaded");
  ASSERT_EQ(scene->run_history.size(), 2u);
  EXPECT_EQ(scene->run_history[0].distance, 5100);
  EXPECT_EQ(scene->run_history[1].distance, 300);
  // Saving replaces the file's text, which is then read again, so the comparison covers the whole
  // way from file to typed entries and back.
  ASSERT_TRUE(scene->_save_progress());
  const Json saved = plat::parse_json_object(read(P)).value;
  EXPECT_EQ(plat::dump_json(saved["run_history"], 2), plat::dump_json(changes["run_history"], 2));
  EXPECT_EQ(scene->field_json("run_history"), changes["run_history"]) << "the driver prints what the file holds";
}

TEST(RunHistoryGoals, TheGoalSummaryNamesWhatTheRunCleared) {
  struct Case {
    const char* what;
    GoalRun run;
    int completed;
    const char* expected;
  };
  // A run lists stage, shards, gates, targets and end reason. The goals are met at stage 2, 5
  // shards, 4 gates and 2 targets, and the row {1, 4, 3, 1} is one short of each. Extracting
  // counts only from stage 2 on. The challenge part comes last: left out at 0, a fraction such as
  // 2/5 in between, and a wording of its own at 5 of 5.
  const std::vector<Case> cases = {
      {"nothing met, no challenge", {1, 0, 0, 0, "Failed"}, 0, "No local goals cleared yet"},
      {"no goal met, but a challenge from earlier runs", {1, 0, 0, 0, "Failed"}, 2, "2/5 local challenges"},
      {"stage 2 by failure", {2, 0, 0, 0, "Failed"}, 0, "Reached Stage 2"},
      {"stage 2 banked", {2, 0, 0, 0, "Extracted"}, 1, "Reached Stage 2, Extracted after Stage 2, 1/5 local challenges"},
      {"banked on stage 1", {1, 0, 0, 0, "Extracted"}, 0, "No local goals cleared yet"},
      {"every goal and every challenge", {3, 5, 4, 2, "Extracted"}, 5,
       "Reached Stage 2, Collected 5 Run Sparks, Passed 4 gates, Destroyed 2 cracked blockers, "
       "Extracted after Stage 2, All local challenges cleared"},
      {"just short of each goal", {1, 4, 3, 1, "Failed"}, 0, "No local goals cleared yet"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(local_goal_result_summary(c.run, c.completed, 5), c.expected);
  }
  EXPECT_EQ(local_goal_prompt("Reach Stage 2, then BANK at a Holvar Gate."),
            "Goal: Reach Stage 2, then BANK at a Holvar Gate.");

  // The scene's own method has to fill in the run from its members. Six shards were collected, but
  // the text says 5, because it names the goal and not the amount. With 0 challenges done, no
  // challenge part follows.
  RunScene s;
  s.highest_stage_reached = 2;
  s.last_run_shards = 6;
  s.last_run_end_reason = "Extracted";
  EXPECT_EQ(s._local_goal_result_summary(0, 5), "Reached Stage 2, Collected 5 Run Sparks, Extracted after Stage 2");
}

TEST(RunHistoryGoals, TheHistoryListHasOneLinePerEntryNewestFirst) {
  RunHistory history;
  // Only an empty history gives this text; the limit of 0 further down gives an empty string
  // instead.
  EXPECT_EQ(run_history_summary_limited(history, 5), "None yet");
  history.push_back(RunHistoryEntry::from_json(J(R"({"run": 4, "reason": "Extracted", "player_level": 6,
      "player_xp_earned": 120, "tier": "Easy", "modifier": "Quiet Start", "kit": "Gunner", "stage": 3,
      "distance": 5100, "fragments": 7, "banked_fragments": 7, "boss_wins": 1, "boss_attempts": 2, "dash_uses": 4,
      "slow_pulse_uses": 1, "build": "Swift Step I"})")));
  // This entry leaves out most keys, so its line shows the defaults: run #0, level 1,
  // Hard/Modifier, Balanced Runner and build None.
  history.push_back(RunHistoryEntry::from_json(J(R"({"reason": "Failed", "stage": 1, "distance": 300})")));
  EXPECT_EQ(run_history_summary_limited(history, 5),
            "#4 Extracted | Lv6 +120XP | Easy/Quiet Start | Kit Gunner | S3 D5100 | +7F | Bank 7F | Boss 1/2 | "
            "Dash 4 | Pulse 1 | Build Swift Step I\n"
            "#0 Failed | Lv1 +0XP | Hard/Modifier | Kit Balanced Runner | S1 D300 | +0F | Bank 0F | Boss 0/0 | "
            "Dash 0 | Pulse 0 | Build None");
  // The newline stands between entries and not after the last one, so a single line contains none.
  EXPECT_EQ(run_history_summary_limited(history, 1).find('\n'), std::string::npos);
  EXPECT_EQ(run_history_summary_limited(history, 0), "") << "a limit of 0 on a non-empty history is empty, not None yet";
}

// The personal-best marker and "Beat your best distance" read the tier's
// longest distance: a banked shorter run that takes the tier's record (by its
// composite score) must not move the marker back.
TEST(RunHistoryGoals, ATiersLongestDistanceIsTheLongestRunOnIt) {
  RecordBuckets records;
  RunHistory history;
  EXPECT_EQ(tier_longest_distance(history, records, "easy"), 0) << "a tier with no run";

  records["easy"] = RecordBucket::from_json(J(R"({"label": "Easy", "score": 230000, "distance": 500})"));
  // The result is the record's distance of 500, not its score of 230000.
  EXPECT_EQ(tier_longest_distance(history, records, "easy"), 500) << "only the record: a run older than the history";

  history.push_back(RunHistoryEntry::from_json(J(R"({"reason": "Extracted", "stage": 2, "distance": 500, "tier_id": "easy"})")));
  history.push_back(RunHistoryEntry::from_json(J(R"({"reason": "Failed", "stage": 1, "distance": 900, "tier_id": "easy"})")));
  history.push_back(RunHistoryEntry::from_json(J(R"({"reason": "Failed", "stage": 1, "distance": 5000, "tier_id": "hard"})")));
  history.push_back(RunHistoryEntry::from_json(J(R"({"reason": "Failed", "stage": 1, "distance": 1200, "tier": "Easy"})")));
  // This entry names no tier by id or by name, though its tier member reads as the default "Hard".
  // Going by the member alone would credit 7000 to "hard"; the 5000 expected below shows that the
  // key has to be held.
  history.push_back(RunHistoryEntry::from_json(J(R"({"reason": "Failed", "stage": 1, "distance": 7000})")));
  // For "easy" the candidates are 500 from the record and 500, 900 and 1200 from the history. The
  // 1200 has only the name "Easy", which still has to match the id "easy".
  EXPECT_EQ(tier_longest_distance(history, records, "easy"), 1200)
      << "the longer failed runs count, an old entry by its tier name too; other tiers and entries without a tier do not";
  // "hard" has no record bucket, so its figure comes from the history alone.
  EXPECT_EQ(tier_longest_distance(history, records, "hard"), 5000);

  RunScene s;
  s.active_difficulty_tier_id = "easy";
  s.difficulty_records = records;
  s.run_history = history;
  // The first method goes by the active tier, the second by the id it is given, so asking about
  // "hard" does not require switching tiers.
  EXPECT_EQ(s._current_difficulty_best_distance(), 1200);
  EXPECT_EQ(s._tier_longest_distance("hard"), 5000);
}

}  // namespace
}  // namespace game::testing

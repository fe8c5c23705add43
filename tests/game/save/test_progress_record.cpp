// The progress record: what a save writes, what loading makes of it.
#include "tests/game/save/save_test.h"

namespace game::testing {
namespace {

using plat::Json;

// Hands back only the value of the parse and drops the rest of the result, so it suits literals
// known to be valid JSON.
Json J(std::string_view text) { return plat::parse_json(text).value; }

// Every saved field away from its start value.
void fill_every_saved_field(RunScene& s) {
  // The kit selected further down has to be owned, because loading replaces an unowned kit with
  // balanced_runner and the round trip would then differ.
  s.kit_progress.owned["shard_seeker"] = true;
  s.tier_mastery.legacy_rank = 2;
  s.total_holvar_fragments = 41;
  s.holvar_board_unlocks.ember_node_unlocked = true;
  s.holvar_board_unlocks.holvar_board_unlocked_nodes["shard_bloom"] = true;
  // Loading leaves a board map that holds all the table's ids, so the map is brought to that form
  // here before the two records are compared.
  normalize_holvar_tree_unlocks(s.holvar_board_unlocks);
  s.best_distance_persistent = 12345;
  s.best_stage_persistent = 4;
  s.best_shards_persistent = 17;
  s.best_gates_persistent = 6;
  s.best_targets_persistent = 3;
  // 92.25 has an exact binary form, as do the 1.5, 2.5 and 3.5 seconds below, so the tests can
  // compare with plain equality.
  s.best_time_seconds_persistent = 92.25;
  s.best_banked_fragments_persistent = 9;
  s.best_holvar_gate_stage_persistent = 3;
  s.best_player_xp_single_run = 77;
  s.arcade_leaderboard = {ArcadeEntry::from_json(Json{{"name", "ACE"}, {"distance", 9000}, {"stage", 3}, {"tier_id", "easy"}})};
  // Gives the counters the values 1 to 19 in list order. As no two are alike, a counter written or
  // read under another's key shows up as a difference.
  std::int64_t n = 1;
  for (std::int64_t* counter :
       {&s.lifetime_total_runs, &s.lifetime_extractions, &s.lifetime_failures, &s.lifetime_holvar_gate_banks,
        &s.lifetime_banked_fragments, &s.lifetime_salvage_fragments, &s.lifetime_lost_fragments, &s.lifetime_run_sparks,
        &s.lifetime_holvar_gates_passed, &s.lifetime_cracked_blockers, &s.lifetime_shots_fired, &s.lifetime_ammo_pickups,
        &s.lifetime_dash_uses, &s.lifetime_slow_pulse_uses, &s.lifetime_heavy_core_hits, &s.lifetime_slow_step_hits,
        &s.lifetime_magnet_jam_hits, &s.lifetime_boss_attempts, &s.lifetime_boss_wins})
    *counter = n++;
  s.lifetime_heavy_core_seconds = 1.5;
  s.lifetime_slow_step_seconds = 2.5;
  s.lifetime_magnet_jam_seconds = 3.5;
  s.kit_records = RecordBuckets::from_json(Json{{"balanced_runner", {{"label", "Balanced Runner"}, {"distance", 900}}}});
  s.difficulty_records = RecordBuckets::from_json(Json{{"beginner", {{"label", "Beginner"}, {"score", 12}}}});
  s.last_improvement_signal_summary = "Best distance +120";
  // Level 12 is enough for the vanguard core chosen on the next line. Loading turns a style above
  // the player's level back into auto.
  s.player_level = 12;
  s.selected_style_ids = Json{{"core", "vanguard"}, {"trail", "auto"}, {"theme", "ember"}, {"gate", "auto"}};
  s.player_xp = 55;
  s.selected_starter_kit_id = "shard_seeker";
  // This has to be a tier the record unlocks, since a locked one is loaded as beginner.
  s.selected_difficulty_tier_id = "easy";
  s.tutorial_seen_topics = Json{{"starter_kits", true}};
  s.feedback_sound_enabled = false;
  s.feedback_flash_mode = FeedbackFlashMode::Off;
  s.feedback_shake_enabled = true;
  s.feedback_reduced_motion = false;
  // A single entry agrees with lifetime_total_runs, which the loop above set to 1. Loading can
  // take the run count from the history, so the two should not contradict each other.
  s.run_history = {RunHistoryEntry::from_json(Json{{"reason", "Extracted"}, {"stage", 2}, {"distance", 3100}})};
}

TEST_F(SaveStoreTest, EverySavedKeyReadsBackAsItWasWritten) {
  RunScene before;
  fill_every_saved_field(before);
  ASSERT_TRUE(before._save_progress());

  const auto after = loaded_scene();
  // Proves that the values came from the primary file and not from a backup or a fresh start.
  EXPECT_EQ(after->save_store.status_word(), "primary_loaded");
  const Json written = before._progress_save_data();
  const Json read_back = after->_progress_save_data();
  // Walking the key table means that a key added to it is compared here without a change to the
  // test. Both sides are records built by _progress_save_data, so the checks after the loop look
  // at a few members directly.
  for (const ProgressKey& key : PROGRESS_KEYS)
    EXPECT_EQ(read_back[std::string(key.name)], written[std::string(key.name)]) << key.name;
  EXPECT_EQ(after->selected_starter_kit_id, "shard_seeker");
  EXPECT_EQ(after->selected_difficulty_tier_id, "easy");
  EXPECT_EQ(after->feedback_flash_mode, FeedbackFlashMode::Off);
  EXPECT_EQ(after->best_time_seconds_persistent, 92.25);
}

TEST_F(SaveStoreTest, AFirstSaveWritesExactlyTheFiftySixKeysInTableOrderAndOnlyThePrimary) {
  RunScene scene;
  ASSERT_TRUE(scene._save_progress());
  // There was no earlier file to keep, so a first save must not leave a backup.
  EXPECT_EQ(files(), std::set<std::string>{P});
  const plat::JsonParseResult parsed = plat::parse_json_object(read(P));
  ASSERT_TRUE(parsed.ok);
  std::vector<std::string> keys;
  for (auto it = parsed.value.begin(); it != parsed.value.end(); ++it) keys.push_back(it.key());
  std::vector<std::string> expected;
  for (const ProgressKey& key : PROGRESS_KEYS) expected.emplace_back(key.name);
  // Comparing whole vectors catches a missing key, an extra key and a wrong order at once.
  EXPECT_EQ(keys, expected);
  EXPECT_EQ(parsed.value["save_migration_id"], "cindral-to-velithyvark-v1");
}

TEST_F(SaveStoreTest, ASecondSaveLeavesTheFirstTextAsTheBackupAndNoSlotOrMarker) {
  RunScene scene;
  ASSERT_TRUE(scene._save_progress());
  // The text is taken before the second save replaces the file, so that the backup can be compared
  // with it character by character.
  const std::string first = read(P);
  scene.total_holvar_fragments = 8;
  ASSERT_TRUE(scene._save_progress());
  EXPECT_EQ(read(P + ".bak"), first);
  EXPECT_EQ(fragments_of(read(P)), 8);
  // An exact set, so a leftover working file fails the test as well as a missing backup.
  EXPECT_EQ(files(), (std::set<std::string>{P, P + ".bak"}));
}

TEST_F(SaveStoreTest, KeysThisVersionDoesNotSetSurviveEverySave) {
  Json data = record();
  data["future_field"] = Json{{"nested", Json::array({1, 2, 3})}};
  data["feedback_reduced_visuals"] = false;  // the legacy key stays as it was
  write(P, text_of(data));
  const auto scene = loaded_scene();
  scene->total_holvar_fragments = 3;
  ASSERT_TRUE(scene->_save_progress());
  // The second save starts from what the first one left. A key that was carried over only once
  // would be lost here.
  ASSERT_TRUE(scene->_save_progress());
  const Json saved = plat::parse_json_object(read(P)).value;
  EXPECT_EQ(saved["future_field"], data["future_field"]);
  EXPECT_EQ(saved["feedback_reduced_visuals"], false);
  EXPECT_EQ(saved["total_holvar_fragments"], 3);
}

// How loading reads a key back, row by row of the record's rules.
TEST_F(SaveStoreTest, LoadingAppliesEachKeysRule) {
  // One rule of loading: a valid record with some keys changed and at most one taken out, and a
  // check on the scene that results.
  struct Case {
    const char* name;
    Json changes;        // over a valid record
    const char* remove;  // a key taken out, or nullptr
    std::function<void(const RunScene&)> expect;
  };
  // Some rules need a key to be absent. With feedback_flash_mode gone, a reduced-visuals flag of
  // false gives Full, and with neither key the mode is Reduced. A record at level 8 without
  // kit_progress ends up with 5 owned kits.
  const std::vector<Case> cases = {
      {"level above the cap", J(R"({"player_level": 55})"), nullptr,
       [](const RunScene& s) { EXPECT_EQ(s.player_level, 40); }},
      {"stage 0", J(R"({"best_stage_persistent": 0})"), nullptr,
       [](const RunScene& s) { EXPECT_EQ(s.best_stage_persistent, 1); }},
      {"flash mode from reduced visuals false", J(R"({"feedback_reduced_visuals": false})"), "feedback_flash_mode",
       [](const RunScene& s) { EXPECT_EQ(s.feedback_flash_mode, FeedbackFlashMode::Full); }},
      {"flash mode with neither key", J("{}"), "feedback_flash_mode",
       [](const RunScene& s) { EXPECT_EQ(s.feedback_flash_mode, FeedbackFlashMode::Reduced); }},
      {"unowned kit", J(R"({"selected_starter_kit_id": "gunner"})"), nullptr,
       [](const RunScene& s) { EXPECT_EQ(s.selected_starter_kit_id, "balanced_runner"); }},
      {"unknown kit", J(R"({"selected_starter_kit_id": "rocket"})"), nullptr,
       [](const RunScene& s) { EXPECT_EQ(s.selected_starter_kit_id, "balanced_runner"); }},
      {"locked tier", J(R"({"selected_difficulty_tier_id": "hard"})"), nullptr,
       [](const RunScene& s) { EXPECT_EQ(s.selected_difficulty_tier_id, "beginner"); }},
      {"run count from history",
       J(R"({"lifetime_total_runs": 0, "run_history": [{"reason": "Failed", "stage": 1, "distance": 10},
                                                        {"reason": "Failed", "stage": 1, "distance": 20}]})"),
       nullptr, [](const RunScene& s) { EXPECT_EQ(s.lifetime_total_runs, 2); }},
      {"a real where a whole is held", J(R"({"total_holvar_fragments": 7.9})"), nullptr,
       [](const RunScene& s) { EXPECT_EQ(s.total_holvar_fragments, 7); }},
      {"huge whole numbers", J(R"({"lifetime_run_sparks": 1e300, "total_holvar_fragments": 18446744073709551615})"),
       nullptr,
       [](const RunScene& s) {
         // Both inputs, 1e300 and 18446744073709551615, are too large for a signed 64-bit integer
         // and are held at 9007199254740992. That is 2 to the 53rd, up to which a double
         // represents every whole number exactly.
         EXPECT_EQ(s.lifetime_run_sparks, 9007199254740992);
         EXPECT_EQ(s.total_holvar_fragments, 9007199254740992);
       }},
      {"counter schema", J(R"({"burden_event_counter_version": 1})"), nullptr,
       [](const RunScene& s) { EXPECT_EQ(s.burden_event_counter_version, 2); }},
      {"style above the level",
       J(R"({"player_level": 12, "style_choices": {"version": 1, "selected": {"gate": "gateflare", "core": "vanguard"}}})"),
       nullptr,
       [](const RunScene& s) {
         // Each slot is judged by itself: at level 12 the gate style is still out of reach and
         // falls back to auto, while the core style in the same record stays.
         EXPECT_EQ(s.selected_style_ids["gate"], "auto");
         EXPECT_EQ(s.selected_style_ids["core"], "vanguard");
       }},
      {"style record of another version",
       J(R"({"player_level": 40, "style_choices": {"version": 2, "selected": {"core": "master"}}})"), nullptr,
       [](const RunScene& s) { EXPECT_EQ(s.selected_style_ids["core"], "auto"); }},
      {"board flag and map disagree",
       J(R"({"ember_node_unlocked": false, "holvar_board_unlocked_nodes": {"ember_node": true, "mystery_node": true}})"),
       nullptr,
       [](const RunScene& s) {
         // The flag says false and the map says true, and the unlock wins, so a disagreement does
         // not take a node from the player.
         EXPECT_TRUE(s.holvar_board_unlocks.ember_node_unlocked);
         EXPECT_EQ(s.holvar_board_unlocks.holvar_board_unlocked_nodes.at("mystery_node"), true);
         // The 32 ids of the table plus mystery_node, which the table does not know but loading
         // keeps.
         EXPECT_EQ(s.holvar_board_unlocks.holvar_board_unlocked_nodes.size(), 33u);
       }},
      {"kit ownership of an old save", J(R"({"player_level": 8})"), "kit_progress",
       [](const RunScene& s) { EXPECT_EQ(s.kit_progress.owned.size(), 5u); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Json data = record(c.changes);
    // The key is erased after the changes are merged, so it is absent whatever the base record
    // holds.
    if (c.remove) data.erase(c.remove);
    write(P, text_of(data));
    const auto scene = loaded_scene();
    // The changed record must still be accepted as the primary. This separates a value corrected
    // by loading from a file that was refused and replaced by defaults, which could pass some of
    // the checks by chance.
    ASSERT_EQ(scene->save_store.status_word(), "primary_loaded");
    c.expect(*scene);
  }
}

TEST_F(SaveStoreTest, ALoadedRecordIsFittedSoTheNextSaveIsNeverRefused) {
  // The file is valid: 256 ids in the board's map, none of them the table's.
  Json nodes = Json::object();
  // 256 entries are as many as the saved map holds at the end of this test, so anything added
  // after loading has to push something out.
  for (int i = 0; i < 256; ++i) nodes["old_node_" + std::to_string(i)] = true;
  Json topics = Json::object();
  for (int i = 0; i < 256; ++i) topics["topic_" + std::to_string(i)] = true;
  write(P, text_of(record(Json{{"holvar_board_unlocked_nodes", nodes}, {"tutorial_seen_topics", topics}})));
  const auto scene = loaded_scene();
  ASSERT_EQ(scene->save_store.status_word(), "primary_loaded");
  // Normalising adds the 32 table ids; a new topic is seen.
  scene->tutorial_seen_topics["holvar_board"] = true;
  ASSERT_TRUE(scene->_save_progress()) << "the game's own record must always pass";
  const Json saved = plat::parse_json_object(read(P)).value;
  // 256 old ids and 32 table ids make 288 for 256 places. The root node must be among those kept,
  // so old ids give way to it.
  EXPECT_EQ(saved["holvar_board_unlocked_nodes"].size(), 256u);
  EXPECT_TRUE(saved["holvar_board_unlocked_nodes"].contains("holvar_core_root"));
  // 256 loaded topics and one new one make 257, so exactly one has to go, and it is topic_0.
  EXPECT_EQ(saved["tutorial_seen_topics"].size(), 256u);
  EXPECT_TRUE(saved["tutorial_seen_topics"].contains("holvar_board"));
  EXPECT_FALSE(saved["tutorial_seen_topics"].contains("topic_0")) << "the oldest topic goes first";
}

// The leaderboard, the record buckets and tier mastery are typed in memory;
// a file loaded and saved again keeps their text as it was, whatever form
// the file wrote them in.
TEST_F(SaveStoreTest, RecordsLoadedAndSavedAgainKeepTheirTextByteForByte) {
  // The rows differ in form on purpose: a full leaderboard entry, one with an unknown key and a
  // distance written as 8000.0, and a bare one. The buckets likewise hold a retired kit with an
  // unknown note and a record without a score. A typed form that dropped unknown keys, filled in
  // absent ones or rewrote numbers would change the saved text.
  const Json changes = J(R"({
    "arcade_leaderboard": [
      {"entry_id": "4_9100_77", "name": "ACE", "run": 4, "distance": 9100, "stage": 3, "stage_part": 2,
       "tier_id": "easy", "tier": "Easy", "kit_id": "gunner", "kit": "Gunner", "banked_fragments": 14,
       "boss_attempts": 1, "boss_wins": 1, "boss_clears": 1, "reason": "Extracted",
       "timestamp": "2026-12-30T20:01:02", "is_new_tier_best": true},
      {"distance": 8000.0, "zz_future": {"kept": [1, 2]}, "name": "OLD", "stage": 2, "tier": "Hard"},
      {"name": "BARE", "distance": 10, "stage": 1}
    ],
    "kit_records": {
      "gunner": {"label": "Gunner", "score": 309214, "run": 4, "reason": "Extracted", "stage": 3, "distance": 9100,
                 "fragments": 14, "banked_fragments": 14, "player_xp_earned": 120},
      "old_kit": {"label": "Retired", "distance": 300, "note": "a key this version does not know"}
    },
    "difficulty_records": {"normal": {"distance": 70000.0, "label": "Normal"}},
    "tier_mastery": {"version": 1, "legacy_rank": 2, "next_run": 4, "settled_run": 4, "clears": {},
                     "last_result": {"serial": 4, "run_id": "0123456789abcdef0123456789abcdef", "tier": "easy",
                                     "distance": 9100, "reason": "Extracted"}}
  })");
  write(P, text_of(record(changes)));
  const auto scene = loaded_scene();
  ASSERT_EQ(scene->save_store.status_word(), "primary_loaded");
  // The size and the pointer below are asserted, not just expected, because the lines after them
  // index and dereference.
  ASSERT_EQ(scene->arcade_leaderboard.size(), 3u);
  // The typed field is the whole number 8000, although the file has 8000.0 and the saved text must
  // keep that spelling.
  EXPECT_EQ(scene->arcade_leaderboard[1].distance, 8000);
  ASSERT_NE(scene->difficulty_records.find("normal"), nullptr);
  // An absent score stays absent in memory. Held as 0, it could not be told from a real score of 0
  // when the record is written again.
  EXPECT_FALSE(scene->difficulty_records.find("normal")->score.has_value());
  EXPECT_EQ(scene->_current_difficulty_best_distance(), 0) << "the run starts on beginner, which has no record";
  ASSERT_TRUE(scene->_save_progress());
  const Json saved = plat::parse_json_object(read(P)).value;
  // The dumped texts are compared, not the values, so a change in how a number is written or in
  // the order of keys is noticed too.
  for (const char* key : {"arcade_leaderboard", "kit_records", "difficulty_records", "tier_mastery"})
    EXPECT_EQ(plat::dump_json(saved[key], 2), plat::dump_json(changes[key], 2)) << key;
  // The driver prints the same JSON the file holds.
  EXPECT_EQ(scene->field_json("arcade_leaderboard"), changes["arcade_leaderboard"]);
  EXPECT_EQ(scene->field_json("kit_records"), changes["kit_records"]);
  // With nothing staged, the two pending fields print as an empty object and not as null.
  EXPECT_EQ(scene->field_json("pending_arcade_entry"), Json::object());
  EXPECT_EQ(scene->field_json("pending_tier_mastery"), Json::object());
}

TEST_F(SaveStoreTest, PlayThatOverfillsALeaderboardOrTheHistoryIsTrimmedNotRefused) {
  RunScene scene;
  // The entries go straight into the vector, so the save itself has to do the trimming. Distances
  // fall from 1000 for P0 to 986 for P14, and 10 of the 15 are kept.
  for (int i = 0; i < 15; ++i)  // entries without a tier id count as Beginner for the check
    scene.arcade_leaderboard.push_back(
        ArcadeEntry::from_json(Json{{"name", "P" + std::to_string(i)}, {"distance", 1000 - i}, {"stage", 1}, {"tier", "Easy"}}));
  Json artifacts = Json::array();
  for (int i = 0; i < 5000; ++i) artifacts.push_back("Swift Step");
  for (int i = 0; i < 120; ++i) {
    Json entry{{"reason", "Failed"}, {"stage", 1}, {"distance", i}};
    // Only the first of the 120 runs carries the overlong artifact list, which also marks it for
    // the check at the end.
    if (i == 0) entry["artifacts"] = artifacts;
    scene.run_history.push_back(RunHistoryEntry::from_json(entry));
  }
  ASSERT_TRUE(scene._save_progress());
  const Json saved = plat::parse_json_object(read(P)).value;
  EXPECT_EQ(saved["arcade_leaderboard"].size(), 10u);
  EXPECT_EQ(saved["arcade_leaderboard"][0]["name"], "P0") << "the best entries stay";
  EXPECT_EQ(saved["run_history"].size(), 100u);
  // Shows two limits at once. The list is cut from 5000 to 4096, and the first run is still at
  // index 0, so the 20 surplus runs were dropped from the back. Dropped from the front, they would
  // have taken the marked run with them.
  EXPECT_EQ(saved["run_history"][0]["artifacts"].size(), 4096u);
}

}  // namespace
}  // namespace game::testing

// The leaderboard's entries and the record buckets as typed records: a
// record read from a save is written back as it was read (keys, order,
// number forms, unknown keys), a changed member is written at its place, the
// board ranks and trims on the typed entries.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/rewards/run_records.h"
#include "platform/json.h"

namespace game {
namespace {

using plat::Json;

// A parse failure is reported with its text but does not end the test; the value is returned
// either way.
Json J(std::string_view text) {
  const plat::JsonParseResult parsed = plat::parse_json(text);
  EXPECT_TRUE(parsed.ok) << text;
  return parsed.value;
}

// Text as the save writes it.
std::string text_of(const Json& value) { return plat::dump_json(value, 2); }

TEST(RunRecords, ARecordReadFromASaveIsWrittenBackByteForByte) {
  struct Case {
    const char* what;
    const char* text;
  };
  // The number forms are those a plain conversion to a whole number would damage: 3.75 would lose
  // its fraction, 18446744073709551615 exceeds a signed 64-bit integer, and 1e300 lies far beyond
  // any 64-bit one. An unchanged member must therefore be written from what was read, not from its
  // converted value.
  const std::vector<Case> entries = {
      {"every key, as the game writes them",
       R"({"entry_id":"3_4200_9000","name":"ACE","run":3,"distance":4200,"stage":2,"stage_part":1,"tier_id":"easy",
           "tier":"Easy","kit_id":"gunner","kit":"Gunner","banked_fragments":12,"boss_attempts":1,"boss_wins":1,
           "boss_clears":1,"reason":"Extracted","timestamp":"2026-05-01T12:34:56","is_new_tier_best":true})"},
      {"a few keys in another order, with keys this version does not know",
       R"({"stage":3,"future":{"nested":[1,2.5,"x"]},"name":"ZED","distance":900,"zz_note":"kept"})"},
      {"numbers in other forms", R"({"name":"R","distance":12.0,"stage":3.75,"run":1e3,"banked_fragments":18446744073709551615})"},
      {"a huge real held, not converted", R"({"name":"H","distance":1e300,"stage":1})"},
      {"a flag that is false", R"({"name":"F","distance":1,"stage":1,"is_new_tier_best":false})"},
  };
  for (const Case& c : entries) {
    SCOPED_TRACE(c.what);
    const Json saved = J(c.text);
    EXPECT_EQ(text_of(ArcadeEntry::from_json(saved).to_json()), text_of(saved));
  }
  // Buckets are kept in the file's order, not sorted: "normal" stays ahead of "beginner". The
  // missing score must not be added on writing either.
  const std::vector<Case> buckets = {
      {"a whole bucket",
       R"({"balanced_runner":{"label":"Balanced Runner","score":300912,"run":7,"reason":"Extracted","stage":3,
           "distance":900,"fragments":4,"banked_fragments":4,"player_xp_earned":12}})"},
      {"an old bucket without a score, and one with an unknown key, in the file's order",
       R"({"normal":{"label":"Normal","distance":70000.0},"beginner":{"old_key":[1],"label":"Beginner","score":12}})"},
      {"no buckets", "{}"},
  };
  for (const Case& c : buckets) {
    SCOPED_TRACE(c.what);
    const Json saved = J(c.text);
    EXPECT_EQ(text_of(RecordBuckets::from_json(saved).to_json()), text_of(saved));
  }
  const RecordBuckets old = RecordBuckets::from_json(J(R"({"normal":{"label":"Normal","distance":70000.0}})"));
  ASSERT_NE(old.find("normal"), nullptr);
  EXPECT_FALSE(old.find("normal")->score.has_value()) << "an old bucket has no score, not a score of 0";
  EXPECT_EQ(old.find("normal")->distance, 70000);
  // Looking up an absent bucket with find() gives null, so callers have to check the pointer
  // before using it.
  EXPECT_EQ(old.find("hard"), nullptr);
}

TEST(RunRecords, AChangedMemberIsWrittenInItsOwnFormAtItsPlace) {
  // Only a few keys are given, two of them as reals. The members read as the whole numbers 12 and
  // 3, while the entry still remembers how each was written.
  ArcadeEntry e = ArcadeEntry::from_json(J(R"({"stage":3.0,"x_note":"kept","name":"ACE","distance":12.0})"));
  EXPECT_EQ(e.distance, 12);
  EXPECT_EQ(e.stage, 3);
  e.distance = 40;             // changed: written as the game writes it, where it stood
  e.tier_id = "hard";          // a new key goes after the others
  e.is_new_tier_best = false;  // set: written
  // The stage was not touched and stays 3.0, while the changed distance loses its old form and
  // becomes 40 at the same position. Keys neither read nor set, such as "run", are not added.
  EXPECT_EQ(plat::dump_json(e.to_json()),
            R"({"stage":3.0,"x_note":"kept","name":"ACE","distance":40,"tier_id":"hard","is_new_tier_best":false})");
  e.is_new_tier_best.reset();  // unset: its key goes
  EXPECT_FALSE(e.to_json().contains("is_new_tier_best"));

  RecordBuckets records = RecordBuckets::from_json(J(R"({"normal":{"label":"Normal","distance":500}})"));
  // The bucket was read without a score, so setting one adds the key behind those it already had.
  records["normal"].score = 7;
  // Indexing with an unknown id creates the bucket, unlike find(), and puts it after the existing
  // ones.
  records["easy"].label = "Easy";  // a new bucket: every key in the game's order, a score only when it has one
  EXPECT_EQ(plat::dump_json(records.to_json()),
            R"({"normal":{"label":"Normal","distance":500,"score":7},)"
            R"("easy":{"label":"Easy","run":0,"reason":"","stage":0,"distance":0,"fragments":0,"banked_fragments":0,"player_xp_earned":0}})");
  // The result tells whether a bucket was removed, so erasing the same id again gives false.
  EXPECT_TRUE(records.erase("normal"));
  EXPECT_FALSE(records.erase("normal"));
  EXPECT_EQ(records.size(), 1u);
}

TEST(RunRecords, AnEntryTheGameBuildsIsWrittenInTheBoardsKeyOrder) {
  // The four members set here are only some of those written: a built entry has no source text to
  // follow, so it writes its defaults as well, in a fixed order.
  ArcadeEntry e;
  e.entry_id = "1_500_20";
  e.name = "YOU";
  e.run = 1;
  e.distance = 500;
  std::vector<std::string> keys;
  const Json written = e.to_json();
  for (auto it = written.begin(); it != written.end(); ++it) keys.push_back(it.key());
  EXPECT_EQ(keys, (std::vector<std::string>{"entry_id", "name", "run", "distance", "stage", "stage_part", "tier_id", "tier",
                                            "kit_id", "kit", "banked_fragments", "boss_attempts", "boss_wins",
                                            "boss_clears", "reason", "timestamp"}))
      << "is_new_tier_best only once it is set";
  // The tier id was never assigned, yet a built entry holds it; only the optional flag depends on
  // having been set.
  EXPECT_TRUE(e.holds("tier_id"));
  EXPECT_FALSE(e.holds("is_new_tier_best"));
  const ArcadeEntry read = ArcadeEntry::from_json(J(R"({"name":"A","tier":"Hard","tier_id":7})"));
  EXPECT_FALSE(read.holds("tier_id")) << "a key of the wrong kind reads as missing";
  EXPECT_TRUE(read.holds("tier"));
  EXPECT_FALSE(read.holds("distance"));
}

// Goes through JSON so that an entry can really lack its tier keys, which a built one cannot. An
// empty tier_json drops the comma too: entry("N0", 300, 1, 0, "") gives
// {"name":"N0","distance":300,"stage":1,"banked_fragments":0}. The name is put in without
// escaping, so it must not contain quotes or backslashes.
ArcadeEntry entry(std::string name, std::int64_t distance, std::int64_t stage, std::int64_t banked,
                  const char* tier_json = R"("tier_id":"beginner")") {
  return ArcadeEntry::from_json(J("{\"name\":\"" + name + "\",\"distance\":" + std::to_string(distance) +
                                  ",\"stage\":" + std::to_string(stage) + ",\"banked_fragments\":" +
                                  std::to_string(banked) + (*tier_json ? "," : "") + tier_json + "}"));
}

// Reduces a board to its names, so that one comparison checks both which entries are left and
// their order.
std::vector<std::string> names(const std::vector<ArcadeEntry>& board) {
  std::vector<std::string> out;
  for (const ArcadeEntry& e : board) out.push_back(e.name);
  return out;
}

TEST(RunRecords, TheBoardRanksByDistanceThenStageThenBank) {
  struct Case {
    ArcadeEntry a, b;
    bool a_better;
  };
  const std::vector<Case> cases = {
      {entry("A", 500, 1, 0), entry("B", 499, 9, 99), true},   // distance first
      {entry("A", 500, 2, 0), entry("B", 500, 1, 99), true},   // then stage
      {entry("A", 500, 2, 5), entry("B", 500, 2, 4), true},    // then the bank
      {entry("A", 500, 2, 5), entry("B", 500, 2, 5), false},   // a tie is not better
      {entry("A", 0, 0, 0, ""), entry("B", 0, 0, 0, ""), false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(arcade_entry_better(c.a, c.b), c.a_better) << c.a.name << " " << c.a.distance;
    // When one entry is better, the reverse must be false. Sorting needs such a strict order,
    // which is also why a tie may not count as better.
    if (c.a_better) {
      EXPECT_FALSE(arcade_entry_better(c.b, c.a));
    }
  }

  // Stable: equal entries keep their order; a missing number ranks as 0.
  std::vector<ArcadeEntry> board = {entry("LOW", 10, 1, 0), entry("TIE1", 300, 2, 1), entry("NONE", 0, 0, 0, ""),
                                    entry("TOP", 900, 1, 0), entry("TIE2", 300, 2, 1)};
  // The limits are 10 for each tier and 80 for the whole board, so none of the five entries is cut
  // and only the sorting shows. TIE1 and TIE2 are equal in all three figures and stay in the order
  // they were added.
  trim_arcade_leaderboard(board, 10, 80);
  EXPECT_EQ(names(board), (std::vector<std::string>{"TOP", "TIE1", "TIE2", "LOW", "NONE"}));
}

TEST(RunRecords, TheTrimKeepsTheBestOfEachTierAndOfTheWholeBoard) {
  std::vector<ArcadeEntry> board;
  // By "tier_id"; by "tier" lower-cased when there is no id; "normal" with neither.
  for (int i = 0; i < 4; ++i) board.push_back(entry("E" + std::to_string(i), 100 - i, 1, 0, R"("tier_id":"easy")"));
  // These have no id, and "Easy" in lower case gives the same key as the id "easy", so they
  // compete with the E entries for the same three places.
  for (int i = 0; i < 3; ++i) board.push_back(entry("H" + std::to_string(i), 200 - i, 1, 0, R"("tier":"Easy")"));
  for (int i = 0; i < 3; ++i) board.push_back(entry("N" + std::to_string(i), 300 - i, 1, 0, ""));
  board.push_back(entry("X", 50, 1, 0, R"("tier_id":"normal")"));
  // The four E entries come first, so index 4 is H0, keyed by its tier name, and index 7 is N0,
  // which has neither key.
  EXPECT_EQ(arcade_tier_key(board[4]), "easy");
  EXPECT_EQ(arcade_tier_key(board[7]), "normal");
  // Under "easy", H0 to H2 (200 to 198) beat E0 to E3 (100 to 97); under "normal", N0 to N2 (300
  // to 298) beat X (50). The places go to the best of a tier, not to those added first, and the
  // six left are far below 80.
  trim_arcade_leaderboard(board, 3, 80);
  EXPECT_EQ(names(board), (std::vector<std::string>{"N0", "N1", "N2", "H0", "H1", "H2"}))
      << "three a tier: the ids and the names of one tier count together";

  // A hundred entries over 20 tiers make five a tier, below the limit of 10, so only the limit of
  // 80 cuts here. The distances run from 0 to 99, so P99 leads and P19 down to P0 are dropped.
  std::vector<ArcadeEntry> full;
  for (int i = 0; i < 100; ++i)
    full.push_back(entry("P" + std::to_string(i), i, 1, 0, ("\"tier_id\":\"t" + std::to_string(i % 20) + "\"").c_str()));
  trim_arcade_leaderboard(full, 10, 80);
  ASSERT_EQ(full.size(), 80u);
  EXPECT_EQ(full.front().name, "P99");
  EXPECT_EQ(full.back().name, "P20");
}

}  // namespace
}  // namespace game

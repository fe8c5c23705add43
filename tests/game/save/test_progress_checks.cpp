// What makes a progress file missing, unreadable, malformed or valid.
#include <sys/stat.h>
#include <unistd.h>

#include "tests/game/save/save_test.h"

namespace game::testing {
namespace {

using plat::Json;

// Takes the parsed value without looking at whether the parse succeeded, so the text given here
// has to be well-formed JSON.
Json J(std::string_view text) { return plat::parse_json(text).value; }

// Asks for the current form unless a test passes true for the legacy one.
bool valid(const Json& data, bool legacy = false) { return progress_dictionary_is_semantically_valid(data, legacy); }

// A value of the wrong kind for each kind of key.
Json wrong_value(ProgressKeyKind kind) {
  // There is no default case, so a compiler that warns about unhandled enumerators points here
  // when a kind is added. The values also rule out lenient conversion: the text "7" is no number,
  // and 1 is no bool.
  switch (kind) {
    case ProgressKeyKind::Whole:
    case ProgressKeyKind::Real:
    case ProgressKeyKind::PlayerLevel: return "7";
    case ProgressKeyKind::Bool: return 1;
    case ProgressKeyKind::Text:
    case ProgressKeyKind::FlashMode: return 5;
    case ProgressKeyKind::BoolMap:
    case ProgressKeyKind::RecordBuckets: return Json::array();
    case ProgressKeyKind::ArcadeList:
    case ProgressKeyKind::HistoryList: return Json::object();
    case ProgressKeyKind::KitProgress: return "balanced_runner";
    case ProgressKeyKind::TierMastery: return 3;
    // Text is the right type for this key, so here it is the content that has to be refused.
    case ProgressKeyKind::MigrationId: return "cindral-v0";
    case ProgressKeyKind::StyleChoices: return "anything";
  }
  return nullptr;
}

TEST(ProgressChecks, EveryKeyOfTheWrongKindMakesTheRecordInvalid) {
  // The untouched record must pass first; otherwise the failures below could come from something
  // other than the one key changed.
  ASSERT_TRUE(valid(SaveStoreTest::record()));
  for (const ProgressKey& key : PROGRESS_KEYS) {
    SCOPED_TRACE(std::string(key.name));
    // A fresh record for each key, so exactly one key is wrong at a time.
    Json data = SaveStoreTest::record();
    data[std::string(key.name)] = wrong_value(key.kind);
    // The style record is read leniently: anything malformed loads as Automatic.
    EXPECT_EQ(valid(data), key.kind == ProgressKeyKind::StyleChoices);
  }
}

TEST(ProgressChecks, TheFormatDecidesWhichKeysMustBeThere) {
  for (const char* required :
       {"total_holvar_fragments", "holvar_board_unlocked_nodes", "arcade_leaderboard", "player_level", "run_history"}) {
    Json data = SaveStoreTest::record();
    // These keys cannot be left to a default: a current record that lacks any one of them is
    // refused, even though the rest of it is intact.
    data.erase(required);
    EXPECT_FALSE(valid(data)) << required;
  }
  Json legacy = J(R"({"total_holvar_fragments": 4, "player_level": 3, "best_distance_persistent": 900})");
  EXPECT_FALSE(valid(legacy)) << "without the migration id only the legacy form may take it";
  EXPECT_TRUE(valid(legacy, true));
  // The legacy form is looser but not open: the fragment balance alone is too little to be taken
  // for a save, and so is an empty object.
  EXPECT_FALSE(valid(J(R"({"total_holvar_fragments": 4})"), true));
  EXPECT_FALSE(valid(J("{}"), true));
  Json other_id = SaveStoreTest::record();
  // The legacy form forgives an id that is absent, not one that is present and wrong. The record
  // is otherwise complete, so the number 1 in place of the id is what fails it.
  other_id["save_migration_id"] = 1;
  EXPECT_FALSE(valid(other_id, true));
}

TEST(ProgressChecks, NumbersMustBeFiniteAndNotNegative) {
  struct Case {
    const char* key;
    Json value;
    bool valid;
  };
  // The rows sit on both sides of each limit. A level may be written as a real, but is judged
  // after truncation: 1.0 passes and 0.5 becomes 0, below the lowest level of 1. The largest
  // fragment balance is 2^64 - 1, which does not fit a signed 64-bit integer; read as one it would
  // turn into -1 and be refused. A key that is present but null is not treated as absent.
  const Case cases[] = {
      {"lifetime_run_sparks", -1, false},
      {"lifetime_run_sparks", 0, true},
      {"lifetime_run_sparks", 1e300, true},  // valid, and held to 2^53 when applied
      {"best_time_seconds_persistent", 12.5, true},
      {"best_time_seconds_persistent", -0.5, false},
      {"player_level", 0.5, false},  // truncates to 0
      {"player_level", 1.0, true},
      {"player_level", 0, false},
      {"player_level", 55, true},  // clamped when applied
      {"total_holvar_fragments", 18446744073709551615u, true},
      {"player_xp", nullptr, false},
  };
  for (const Case& c : cases) {
    Json data = SaveStoreTest::record();
    data[c.key] = c.value;
    EXPECT_EQ(valid(data), c.valid) << c.key << " = " << plat::dump_json(c.value);
  }
}

TEST(ProgressChecks, CollectionsAreHeldToTheirShapesAndLimits) {
  // A leaderboard entry with a valid distance and stage, so a case built from it depends only on
  // its name, its tier or the number of entries.
  const auto entry = [](std::string name, std::string tier) {
    return Json{{"name", std::move(name)}, {"distance", 100}, {"stage", 1}, {"tier_id", std::move(tier)}};
  };
  const auto board = [&](int count, int tiers) {
    Json list = Json::array();
    // The remainder spreads the entries evenly over the tiers, which keeps the two limits apart.
    // 80 entries over 8 tiers are 10 each and pass; 81 over 9 tiers are only 9 each, so it is the
    // total that fails.
    for (int i = 0; i < count; ++i) list.push_back(entry("P", "t" + std::to_string(i % tiers)));
    return list;
  };
  const auto map_of = [](int count, std::size_t key_length, Json value) {
    Json map = Json::object();
    for (int i = 0; i < count; ++i) {
      std::string key = std::to_string(i);
      // The number comes first and the padding after it, so the keys stay distinct. The max keeps
      // resize from cutting a number short: at length 1, "10" would become "1" and overwrite that
      // entry, and the map would end up smaller than count.
      key.resize(std::max(key_length, key.size()), 'k');
      map[key] = value;
    }
    return map;
  };
  struct Case {
    const char* what;
    const char* key;
    Json value;
    bool valid;
  };
  // Many cases come as a pair, one at the limit and one just past it, such as keys of 128 and 129
  // characters or maps of 256 and 257 entries. When a limit changes, both rows of its pair have to
  // move. Name length is counted in characters, not bytes: the eight two-byte letters take 16
  // bytes and still pass.
  const std::vector<Case> cases = {
      {"11 entries of one tier", "arcade_leaderboard", board(11, 1), false},
      {"80 entries, 10 a tier", "arcade_leaderboard", board(80, 8), true},
      {"81 entries", "arcade_leaderboard", board(81, 9), false},
      {"a name of 9 characters", "arcade_leaderboard", Json::array({entry("ABCDEFGHI", "easy")}), false},
      {"an empty name", "arcade_leaderboard", Json::array({entry("", "easy")}), false},
      {"8 characters of two bytes", "arcade_leaderboard", Json::array({entry("ÄÖÜÄÖÜÄÖ", "easy")}), true},
      {"an entry without a stage", "arcade_leaderboard", J(R"([{"name": "A", "distance": 1}])"), false},
      {"a text tier best", "arcade_leaderboard", J(R"([{"name": "A", "distance": 1, "stage": 1, "is_new_tier_best": "yes"}])"), false},
      // Counted as the board keeps them (its "tier" name, else Normal), so
      // a board the game trimmed always passes.
      {"entries without a tier id count by tier name, not as Beginner", "arcade_leaderboard",
       [&] {
         // Ten entries fill Beginner. B names no tier and counts as Normal, while C has only the
         // tier name "Beginner" and becomes the eleventh there, which fails the board.
         Json list = board(10, 1);
         for (Json& e : list) e["tier_id"] = "beginner";
         list.push_back(J(R"({"name": "B", "distance": 1, "stage": 1})"));
         list.push_back(J(R"({"name": "C", "distance": 1, "stage": 1, "tier": "Beginner"})"));
         return list;
       }(),
       false},
      {"an entry without a tier id or name counts as Normal", "arcade_leaderboard",
       [&] {
         Json list = board(10, 1);
         for (Json& e : list) e["tier_id"] = "beginner";
         // The same full Beginner tier, but with B alone. Counted as Beginner it would be the
         // eleventh and fail; as Normal it is the first of its tier, so the board passes.
         list.push_back(J(R"({"name": "B", "distance": 1, "stage": 1})"));
         return list;
       }(),
       true},
      {"a key of 129 characters", "tutorial_seen_topics", map_of(1, 129, true), false},
      {"a key of 128 characters", "tutorial_seen_topics", map_of(1, 128, true), true},
      {"an empty key", "tutorial_seen_topics", J(R"({"": true})"), false},
      {"a value 1 instead of true", "holvar_board_unlocked_nodes", J(R"({"ember_node": 1})"), false},
      {"257 entries", "holvar_board_unlocked_nodes", map_of(257, 1, false), false},
      {"256 entries", "holvar_board_unlocked_nodes", map_of(256, 1, false), true},
      {"a bucket of label and stage only", "kit_records", J(R"({"gunner": {"label": "Gunner", "stage": 3}})"), false},
      {"a bucket with a score", "kit_records", J(R"({"gunner": {"label": "Gunner", "score": 3}})"), true},
      {"a bucket with a negative run", "kit_records", J(R"({"gunner": {"label": "G", "distance": 3, "run": -1}})"), false},
      {"65 buckets", "difficulty_records", map_of(65, 1, J(R"({"label": "x", "score": 1})")), false},
      {"a bucket key of 65 characters", "difficulty_records", map_of(1, 65, J(R"({"label": "x", "score": 1})")), false},
      {"101 history entries", "run_history",
       [] {
         Json list = Json::array();
         for (int i = 0; i < 101; ++i) list.push_back(J(R"({"reason": "Failed", "stage": 1, "distance": 1})"));
         return list;
       }(),
       false},
      {"4097 artifacts", "run_history",
       [] {
         // A single entry carries all the artifacts, so the limit on the number of history entries
         // plays no part.
         Json e = J(R"({"reason": "Failed", "stage": 1, "distance": 1})");
         e["artifacts"] = Json::array();
         for (int i = 0; i < 4097; ++i) e["artifacts"].push_back("Swift Step");
         return Json::array({e});
       }(),
       false},
      {"an artifact that is not text", "run_history",
       J(R"([{"reason": "Failed", "stage": 1, "distance": 1, "artifacts": ["Swift Step", 3]}])"), false},
      {"a history seed of -1", "run_history", J(R"([{"reason": "Failed", "stage": 1, "distance": 1, "seed": -1}])"), false},
      {"a history text that is a number", "run_history", J(R"([{"reason": 1, "stage": 1, "distance": 1}])"), false},
  };
  for (const Case& c : cases) {
    // Each case replaces one key of a fresh record, so no case sees the collection left by
    // another.
    Json data = SaveStoreTest::record();
    data[c.key] = c.value;
    EXPECT_EQ(valid(data), c.valid) << c.what;
  }
}

TEST(ProgressChecks, FlagsTextsAndUnknownKeys) {
  struct Case {
    const char* key;
    Json value;
    bool valid;
  };
  // A key the table does not know passes whatever it holds, so a file from a later version is not
  // taken for damage. That freedom is for the top level only: the kit_progress row with an extra
  // key is refused.
  const Case cases[] = {
      {"feedback_flash_mode", "Full", false},  // the three words are lower case
      {"feedback_flash_mode", "off", true},
      {"feedback_reduced_visuals", "no", false},
      {"feedback_reduced_visuals", false, true},
      {"a_key_of_a_later_version", Json::array({nullptr, "x", -5}), true},
      {"kit_progress", J(R"({"version": 1, "owned": {"balanced_runner": true, "gunner": false}})"), false},
      {"kit_progress", J(R"({"version": 1, "owned": {"balanced_runner": true}, "extra": 1})"), false},
  };
  for (const Case& c : cases) {
    Json data = SaveStoreTest::record();
    data[c.key] = c.value;
    EXPECT_EQ(valid(data), c.valid) << c.key << " = " << plat::dump_json(c.value);
  }
}

TEST_F(SaveStoreTest, EachFileIsReadAsMissingUnreadableMalformedOrValid) {
  const std::string good = save_text(5);
  std::string binary;
  // A fixed formula gives the same bytes on every run. Since 131 is odd, 256 steps in a row reach
  // every byte value once, so the 512 bytes hold each value twice, NUL and invalid UTF-8 included.
  for (int i = 0; i < 512; ++i) binary.push_back(static_cast<char>((i * 131 + 7) & 0xFF));
  struct Case {
    const char* what;
    std::string text;
    ProgressFileStatus status;
  };
  // Some of these texts parse as JSON and still fail: a list and a number are not objects, and the
  // empty object lacks the required keys. The extra brace follows a complete record, so the reader
  // has to go on to the end of the file. 1e400 lies beyond the largest double, about 1.8e308. The
  // NUL is built as a string of length 1, because the literal "\0" would add nothing.
  const std::vector<Case> cases = {
      {"a valid record", good, ProgressFileStatus::Valid},
      {"an empty file", "", ProgressFileStatus::Malformed},
      {"a list", "[]", ProgressFileStatus::Malformed},
      {"a bare number", "3", ProgressFileStatus::Malformed},
      {"an empty object", "{}", ProgressFileStatus::Malformed},
      {"truncated", good.substr(0, good.size() / 2), ProgressFileStatus::Malformed},
      {"binary", binary, ProgressFileStatus::Malformed},
      {"a NUL inside", good.substr(0, 40) + std::string(1, '\0') + good.substr(40), ProgressFileStatus::Malformed},
      {"trailing garbage", good + "}", ProgressFileStatus::Malformed},
      {"a number too large for a real", R"({"total_holvar_fragments": 1e400})", ProgressFileStatus::Malformed},
  };
  for (const Case& c : cases) {
    // Writing truncates the file, so nothing of a longer earlier case is left behind a shorter
    // one.
    write(P, c.text);
    EXPECT_EQ(read_progress_state(P).status, c.status) << c.what;
  }
  remove(P);
  EXPECT_EQ(read_progress_state(P).status, ProgressFileStatus::Missing);
  // Something that is not a save file is damage (recovered from a copy); only
  // a file that cannot be read now is "unreadable" (and never replaced).
  std::filesystem::create_directory(data.path(P));
  EXPECT_EQ(read_progress_state(P).status, ProgressFileStatus::Malformed) << "a folder";
  // The name has to be free again, since mkfifo fails on a path that exists.
  std::filesystem::remove(data.path(P));
  ASSERT_EQ(mkfifo(data.path(P).c_str(), 0644), 0);
  // Nothing ever writes to this FIFO, so a plain blocking open for reading would hang the test
  // here.
  EXPECT_EQ(read_progress_state(P).status, ProgressFileStatus::Malformed) << "a FIFO, read without waiting";
  remove(P);
  // The link's target is a valid save, so the refusal below can only be due to the link itself.
  write("elsewhere.json", good);
  ASSERT_EQ(symlink(data.path("elsewhere.json").c_str(), data.path(P).c_str()), 0);
  EXPECT_EQ(read_progress_state(P).status, ProgressFileStatus::Malformed) << "a link is not the save";
  EXPECT_EQ(read_progress_state("../" + P).status, ProgressFileStatus::Unreadable) << "outside the folder";
}

TEST(ProgressChecks, ALoadedDictionaryCopyTakesOnlyMaps) {
  // Anything but a map becomes an empty object, not null, so the caller always gets a map to work
  // with. A real map comes back whole, nested values included.
  EXPECT_EQ(loaded_dictionary_copy(J("[1, 2]")), Json::object());
  EXPECT_EQ(loaded_dictionary_copy(J("3")), Json::object());
  const Json map = J(R"({"a": {"b": [1]}, "c": 2})");
  EXPECT_EQ(loaded_dictionary_copy(map), map);
}

}  // namespace
}  // namespace game::testing

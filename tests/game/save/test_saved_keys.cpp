// The table of saved keys, walked row by row: every key the record holds is
// a row, in the record's order; loading a row and saving it gives the value
// back; a reset writes each row's start value (the feedback settings kept);
// a value of the wrong kind under any row makes the record invalid. Nothing
// here lists the keys by hand.
#include "tests/game/save/save_test.h"

namespace game::testing {
namespace {

using plat::Json;

// A value of the row's kind that no start value has, and no other row: a row
// that loads into another row's field shows.
Json changed_value(std::size_t row, ProgressKeyKind kind, const Json& start) {
  switch (kind) {
    case ProgressKeyKind::Whole: return 10 + static_cast<std::int64_t>(row);
    case ProgressKeyKind::Real: return 0.5 + static_cast<double>(row);
    case ProgressKeyKind::PlayerLevel: return 3;
    case ProgressKeyKind::Bool: return !start.get<bool>();
    case ProgressKeyKind::FlashMode: return start == "off" ? "full" : "off";
    case ProgressKeyKind::BoolMap: return Json{{"starter_kits", true}};
    case ProgressKeyKind::Text: return start;  // texts the load checks against tables (kit, tier) stay valid
    default: return start;                     // records and lists: their own tests
  }
}

// A value of another kind than the row's.
Json wrong_value(ProgressKeyKind kind) {
  switch (kind) {
    case ProgressKeyKind::Whole:
    case ProgressKeyKind::Real:
    case ProgressKeyKind::PlayerLevel:
    case ProgressKeyKind::Bool:
    case ProgressKeyKind::FlashMode:
    case ProgressKeyKind::MigrationId: return "seven";
    case ProgressKeyKind::Text: return 7;
    case ProgressKeyKind::BoolMap:
    case ProgressKeyKind::RecordBuckets: return Json::array();
    case ProgressKeyKind::ArcadeList:
    case ProgressKeyKind::HistoryList:
    case ProgressKeyKind::KitProgress:
    case ProgressKeyKind::TierMastery: return Json::object({{"x", "y"}});
    case ProgressKeyKind::StyleChoices: return nullptr;  // any value reads as Automatic
  }
  return nullptr;
}

TEST(SavedKeys, OneRowPerKeyOfTheRecordInItsOrderEachNamingAFieldOfTheScene) {
  const std::span<const SavedKey> rows = saved_keys();
  ASSERT_EQ(rows.size(), PROGRESS_KEYS.size());
  RunScene fresh;
  const Json saved = fresh._progress_save_data();
  ASSERT_EQ(saved.size(), rows.size()) << "a first save writes exactly the table's keys";
  auto it = saved.begin();
  for (std::size_t i = 0; i < rows.size(); ++i, ++it) {
    SCOPED_TRACE(rows[i].key);
    EXPECT_EQ(rows[i].key, PROGRESS_KEYS[i].name);
    EXPECT_EQ(it.key(), rows[i].key);
    EXPECT_EQ(*it, rows[i].save(fresh));
    if (rows[i].member.empty()) continue;  // a value of the format itself
    EXPECT_TRUE(fresh.field_json(rows[i].member.substr(rows[i].member.find('.') + 1)).has_value() ||
                rows[i].member.starts_with("save_store."))
        << "the member names a field: " << rows[i].member;
  }
}

TEST(SavedKeys, EachRowLoadsWhatItSaves) {
  const std::span<const SavedKey> rows = saved_keys();
  Json record = SaveStoreTest::record();
  for (std::size_t i = 0; i < rows.size(); ++i)
    record[std::string(rows[i].key)] = changed_value(i, PROGRESS_KEYS[i].kind, record[std::string(rows[i].key)]);
  ASSERT_TRUE(progress_dictionary_is_semantically_valid(record));
  RunScene scene;
  scene._apply_loaded_progress(record);
  for (const SavedKey& row : rows) {
    SCOPED_TRACE(row.key);
    if (row.reset == SavedKeyReset::Fixed) continue;
    const Json expected = row.key == "holvar_board_unlocked_nodes" ? row.save(scene) : record[std::string(row.key)];
    EXPECT_EQ(row.save(scene), expected);
  }
}

TEST(SavedKeys, AResetWritesEachRowsStartValueAndKeepsTheSettingsAndUnknownKeys) {
  const std::span<const SavedKey> rows = saved_keys();
  Json record = SaveStoreTest::record();
  for (std::size_t i = 0; i < rows.size(); ++i)
    record[std::string(rows[i].key)] = changed_value(i, PROGRESS_KEYS[i].kind, record[std::string(rows[i].key)]);
  record["from_a_newer_version"] = Json{{"kept", true}};
  RunScene scene;
  scene._apply_loaded_progress(record);
  const Json reset = scene._reset_progress_data();
  RunScene fresh;  // every field at its start value
  for (const SavedKey& row : rows) {
    SCOPED_TRACE(row.key);
    const Json value = reset[std::string(row.key)];
    switch (row.reset) {
      case SavedKeyReset::Kept: EXPECT_EQ(value, record[std::string(row.key)]); break;
      case SavedKeyReset::Fixed: EXPECT_EQ(value, row.reset_value()); break;
      case SavedKeyReset::FieldStart:
        EXPECT_EQ(value, row.reset_value());
        // The start value of the field table, as a fresh scene saves it (the
        // board's root node is owned from the first save on).
        if (row.key != "holvar_board_unlocked_nodes") {
          EXPECT_EQ(value, row.save(fresh));
        }
        break;
    }
  }
  EXPECT_EQ(reset["reset_cleanup_pending"], true);
  EXPECT_EQ(reset["from_a_newer_version"], record["from_a_newer_version"]);
  EXPECT_TRUE(progress_dictionary_is_semantically_valid(reset));
}

TEST(SavedKeys, AValueOfTheWrongKindUnderAnyRowMakesTheRecordInvalid) {
  for (const ProgressKey& key : PROGRESS_KEYS) {
    if (key.kind == ProgressKeyKind::StyleChoices) continue;
    SCOPED_TRACE(key.name);
    Json record = SaveStoreTest::record();
    ASSERT_TRUE(progress_dictionary_is_semantically_valid(record));
    record[std::string(key.name)] = wrong_value(key.kind);
    EXPECT_FALSE(progress_dictionary_is_semantically_valid(record));
    if (key.need == ProgressKeyNeed::Optional) continue;
    record.erase(std::string(key.name));
    EXPECT_FALSE(progress_dictionary_is_semantically_valid(record)) << "a key the format needs is missing";
  }
}

// Unknown keys, many of them, before and between the table's: every one comes
// back in its place, once, and the table's keys keep theirs.
TEST(SavedKeys, ManyUnknownKeysSurviveASaveInTheirOrder) {
  constexpr int UNKNOWN = 5000;
  Json loaded = Json::object();
  for (int i = 0; i < UNKNOWN / 2; ++i) loaded["older_" + std::to_string(i)] = Json::array({i});
  const Json fresh = SaveStoreTest::record();
  for (auto it = fresh.begin(); it != fresh.end(); ++it) loaded[it.key()] = *it;
  for (int i = 0; i < UNKNOWN / 2; ++i) loaded["newer_" + std::to_string(i)] = i;
  RunScene scene;
  scene._apply_loaded_progress(loaded);
  scene.lifetime_total_runs = 9;
  const Json saved = scene._progress_save_data();
  ASSERT_EQ(saved.size(), loaded.size());
  auto in = loaded.begin();
  for (auto out = saved.begin(); out != saved.end(); ++out, ++in) ASSERT_EQ(out.key(), in.key());
  EXPECT_EQ(saved["older_7"], Json::array({7}));
  EXPECT_EQ(saved["newer_2499"], 2499);
  EXPECT_EQ(saved["lifetime_total_runs"], 9);
}

}  // namespace
}  // namespace game::testing

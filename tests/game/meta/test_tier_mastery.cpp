// Tier mastery: the saved record's rules, migration from older saves, which
// tiers may be started, the encounter layers' content tier, and the staging
// of a settled run.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

#include "game/meta/velith_tier_mastery.h"

using namespace game;
using Json = plat::Json;

namespace {

// A failed parse is recorded with EXPECT because ASSERT cannot leave a function that returns a
// value. The caller goes on with whatever the parser left in the result.
Json parse(const char* text) {
  const plat::JsonParseResult r = plat::parse_json(text);
  EXPECT_TRUE(r.ok) << text;
  return r.value;
}

// Each id has 32 characters, a length the record's check accepts, while "abc" is refused further
// down. They differ from one another because two clears may not share a run id.
const std::string kIdA(32, 'a');
const std::string kIdB(32, 'b');
const std::string kIdC(32, 'c');

}  // namespace

// The dumped text is compared, so the key order and the empty forms are fixed along with the
// values. A record without clears writes {}, and an unset last result also writes {} rather than
// null.
TEST(TierMasteryFresh, ExactKeysAndStartValues) {
  const TierMasteryState fresh = VelithTierMastery::fresh();
  EXPECT_EQ(plat::dump_json(fresh.to_json()),
            R"({"version":1,"legacy_rank":0,"next_run":0,"settled_run":0,"clears":{},"last_result":{}})");
  EXPECT_TRUE(VelithTierMastery::valid(fresh.to_json()));
  EXPECT_TRUE(VelithTierMastery::can_start(fresh, "beginner"));
  // The loop starts at 1 because index 0 is Beginner, the one tier that is open with neither a
  // clear nor a legacy rank.
  for (std::size_t r = 1; r < VelithTierMastery::TIERS.size(); ++r)
    EXPECT_FALSE(VelithTierMastery::can_start(fresh, VelithTierMastery::TIERS[r])) << VelithTierMastery::TIERS[r];
}

TEST(TierMasteryInteger, WholeFiniteAndInRange) {
  struct Case {
    const char* json;
    std::int64_t lo, hi;
    bool ok;
  };
  // Each row holds a JSON value, an inclusive range and the verdict. 3.0 passes because it is
  // whole, and 3.5 does not. Text and booleans are refused even when they look like a number, and
  // 0 in the range 0 to 0 shows that both ends count. 1e300 and 2^64-1 do not fit a signed 64-bit
  // integer, so they have to be refused before any conversion to one.
  const Case cases[] = {
      {"3", 0, 6, true},       {"3.0", 0, 6, true},   {"3.5", 0, 6, false}, {"7", 0, 6, false},
      {"-1", 0, 6, false},     {"0", 0, 0, true},     {"\"3\"", 0, 6, false}, {"true", 0, 6, false},
      {"null", 0, 6, false},   {"1e300", 0, 6, false}, {"2147483646", 0, 2147483646, true},
      {"18446744073709551615", 0, 2147483646, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.json);
    EXPECT_EQ(VelithTierMastery::integer(parse(c.json), c.lo, c.hi), c.ok);
  }
}

// A well-formed record: Beginner cleared by run 2, Easy by run 4, run 5 failed.
class TierMasteryRecord : public testing::Test {
 protected:
  // next_run is the last serial handed out, so 6 beside a settled_run of 5 means that run 6 was
  // registered but has not been settled. The clears must then have serials from 1 to 5, rising
  // with the tier.
  void SetUp() override {
    record = parse(R"({"version":1,"legacy_rank":0,"next_run":6,"settled_run":5,"clears":{},"last_result":{}})");
    // 50000 is exactly Beginner's requirement, so the valid record also shows that reaching the
    // limit is enough.
    record["clears"]["beginner"] = {{"serial", 2}, {"run_id", kIdA}, {"tier", "beginner"},
                                    {"distance", 50000}, {"reason", "Extracted"}};
    record["clears"]["easy"] = {{"serial", 4}, {"run_id", kIdB}, {"tier", "easy"},
                                {"distance", 70000}, {"reason", "Extracted"}};
    // The last result has to carry the serial in settled_run, here 5. As this run failed, no
    // Normal clear has to stand beside it.
    record["last_result"] = {{"serial", 5}, {"run_id", kIdC}, {"tier", "normal"},
                             {"distance", 12}, {"reason", "Failed"}};
  }
  // The change is made on a copy, so each case starts from the well-formed record and no case sees
  // the damage done by another.
  bool valid_after(const std::function<void(Json&)>& change) const {
    Json copy = record;
    change(copy);
    return VelithTierMastery::valid(copy);
  }
  Json record;
};

// Two departures are tolerated: a top-level key the check does not know, and a whole number stored
// as a real, since 5.0 still counts as 5.
TEST_F(TierMasteryRecord, WellFormedRecordIsValid) {
  EXPECT_TRUE(VelithTierMastery::valid(record));
  EXPECT_TRUE(valid_after([](Json& r) { r["future_key"] = "kept"; }));
  EXPECT_TRUE(valid_after([](Json& r) { r["settled_run"] = 5.0; }));
}

TEST_F(TierMasteryRecord, EachBrokenRuleMakesItInvalid) {
  struct Case {
    const char* what;
    std::function<void(Json&)> change;
  };
  // Most values sit one step outside a limit: legacy rank 7 when 6 is the highest, settled run 7
  // when next_run is 6, 64999 when Easy needs 65000, and serial 6 when run 5 is the last settled.
  // In "below cleared later" the serials 4 and 3 are both free and in range, but Easy would come
  // before the Beginner clear that opens it. "gap without legacy" leaves Easy cleared with nothing
  // to explain how it was opened.
  const Case cases[] = {
      {"not a map", [](Json& r) { r = Json::array(); }},
      {"missing key", [](Json& r) { r.erase("next_run"); }},
      {"version 2", [](Json& r) { r["version"] = 2; }},
      {"legacy rank 7", [](Json& r) { r["legacy_rank"] = 7; }},
      {"real legacy rank", [](Json& r) { r["legacy_rank"] = 0.5; }},
      {"next_run too big", [](Json& r) { r["next_run"] = 2147483647; }},
      {"settled above next", [](Json& r) { r["settled_run"] = 7; }},
      {"clears not a map", [](Json& r) { r["clears"] = Json::array(); }},
      {"last_result not a map", [](Json& r) { r["last_result"] = 0; }},
      {"impossible clear", [](Json& r) {
         r["clears"]["impossible"] = r["clears"]["easy"];
         // The inner tier is renamed along with the key, so this case is not about the key
         // mismatch, which has its own entry below.
         r["clears"]["impossible"]["tier"] = "impossible";
       }},
      {"unknown tier clear", [](Json& r) { r["clears"]["legend"] = r["clears"]["easy"]; }},
      {"tier key mismatch", [](Json& r) { r["clears"]["easy"]["tier"] = "normal"; }},
      {"failed clear", [](Json& r) { r["clears"]["easy"]["reason"] = "Failed"; }},
      {"distance below clear", [](Json& r) { r["clears"]["easy"]["distance"] = 64999; }},
      {"serial 0", [](Json& r) { r["clears"]["beginner"]["serial"] = 0; }},
      {"serial above settled", [](Json& r) { r["clears"]["easy"]["serial"] = 6; }},
      {"short run id", [](Json& r) { r["clears"]["easy"]["run_id"] = "abc"; }},
      {"shared run id", [](Json& r) { r["clears"]["easy"]["run_id"] = kIdA; }},
      {"shared serial", [](Json& r) { r["clears"]["easy"]["serial"] = 2; }},
      {"below cleared later", [](Json& r) { r["clears"]["beginner"]["serial"] = 4; r["clears"]["easy"]["serial"] = 3; }},
      {"gap without legacy", [](Json& r) { r["clears"].erase("beginner"); }},
      {"last result serial", [](Json& r) { r["last_result"]["serial"] = 4; }},
      {"last result tier", [](Json& r) { r["last_result"]["tier"] = "Normal"; }},
      {"last result reason", [](Json& r) { r["last_result"]["reason"] = "Quit"; }},
      {"last result distance", [](Json& r) { r["last_result"]["distance"] = -1; }},
      {"last result run id", [](Json& r) { r["last_result"]["run_id"] = 5; }},
      {"settled 0 with a result", [](Json& r) {
         r["settled_run"] = 0;
         // The clears have to go as well, because their serials 2 and 4 would lie above a settled
         // run of 0. What remains is a last result in a record that says no run was settled.
         r["clears"] = Json::object();
       }},
  };
  for (const Case& c : cases) EXPECT_FALSE(valid_after(c.change)) << c.what;
}

// settled_run is 5, so a clear with serial 5 and the last result describe the same run, and the
// record holds that run twice.
TEST_F(TierMasteryRecord, ClearOfTheLastSettledRunMustMatchTheLastResult) {
  // Run 5 cleared Normal: its proof and the last result must agree key by key.
  const auto clear_normal = [](Json& r) {
    r["clears"]["normal"] = {{"serial", 5}, {"run_id", kIdC}, {"tier", "normal"},
                             {"distance", 80000}, {"reason", "Extracted"}};
    // The keys come in another order and the distance is a real, yet the pair still agrees: the
    // comparison goes by key and numeric value, not by text.
    r["last_result"] = {{"reason", "Extracted"}, {"distance", 80000.0}, {"tier", "normal"},
                        {"run_id", kIdC}, {"serial", 5}};
  };
  EXPECT_TRUE(valid_after(clear_normal));
  EXPECT_FALSE(valid_after([&](Json& r) {
    clear_normal(r);
    // One unit is enough to disagree: the proof says 80000. Both distances are above Normal's
    // requirement, so neither is wrong by itself.
    r["last_result"]["distance"] = 80001;
  }));
  EXPECT_FALSE(valid_after([&](Json& r) {
    clear_normal(r);
    // An unknown key is allowed at the top of the record, but here it stands on one side of the
    // pair, and that breaks the agreement.
    r["last_result"]["note"] = "extra";
  }));
}

// A legacy rank of r opens the tiers up to index r. Normal has index 2, so rank 1 stops at Easy
// and cannot explain a Normal clear, while rank 2 can.
TEST_F(TierMasteryRecord, LegacyRankExcusesTheMissingLowerClears) {
  // A clear of Normal with none of Easy needs legacy rank 2.
  const auto only_normal = [](std::int64_t legacy) {
    // The rank is captured by value because the returned lambda runs after the outer call has
    // ended, when a reference to its parameter would dangle.
    return [legacy](Json& r) {
      r["legacy_rank"] = legacy;
      r["clears"] = {{"normal", {{"serial", 3}, {"run_id", kIdA}, {"tier", "normal"},
                                 {"distance", 80000}, {"reason", "Extracted"}}}};
    };
  };
  EXPECT_FALSE(valid_after(only_normal(1)));
  EXPECT_TRUE(valid_after(only_normal(2)));
}

// Reading and writing must not drop keys the code does not know, or saving would erase them. That
// is why the comparison is made with the whole record and not just the known fields.
TEST_F(TierMasteryRecord, RoundTripKeepsEveryKey) {
  record["future_key"] = {{"nested", true}};
  const TierMasteryState state = TierMasteryState::from_json(record);
  EXPECT_EQ(state.settled_run, 5);
  EXPECT_EQ(state.clears.size(), 2u);
  // ASSERT stops the test here when the optional is empty, before the next line dereferences it.
  ASSERT_TRUE(state.last_result);
  EXPECT_EQ(state.last_result->reason, "Failed");
  const Json back = state.to_json();
  EXPECT_TRUE(VelithTierMastery::valid(back));
  EXPECT_EQ(back, record);
  // When the progress already holds a valid record, migration returns that record as it is instead
  // of deriving a new one from the run history.
  EXPECT_EQ(VelithTierMastery::migrate(Json{{"tier_mastery", record}}), state);
}

TEST(TierMasteryMigrate, OldSavesKeepAccessToThePlayedTiers) {
  struct Case {
    const char* progress;
    std::int64_t legacy_rank;
  };
  // The highest tier that was really played gives the rank. Names match in any case ("Hard" gives
  // 3), and tier_id wins over tier (expert gives 4). Entries with distance 0 do not count, so
  // master is passed over and easy gives 1, but a score of 3 is enough for normal. History and
  // records are weighed together, so impossible at 6 beats easy. Unknown tiers and entries that
  // are not maps are skipped without an error.
  const Case cases[] = {
      {R"({})", 0},
      {R"({"run_history":[{"tier":"Hard","distance":1200}]})", 3},
      {R"({"run_history":[{"tier_id":"expert","tier":"hard","distance":10}]})", 4},
      {R"({"run_history":[{"tier_id":"master","distance":0}, {"tier":"easy","distance":5}, 7]})", 1},
      {R"({"difficulty_records":{"normal":{"distance":0,"score":3},"master":{"distance":0}}})", 2},
      {R"({"difficulty_records":{"impossible":{"distance":9}},"run_history":[{"tier":"easy","distance":1}]})", 6},
      {R"({"difficulty_records":{"legend":{"distance":9},"hard":5}})", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.progress);
    const TierMasteryState state = VelithTierMastery::migrate(parse(c.progress));
    EXPECT_EQ(state.legacy_rank, c.legacy_rank);
    // Old play opens tiers but proves no clear, so the migrated record has a rank and an empty
    // clears map.
    EXPECT_TRUE(state.clears.empty());
    EXPECT_TRUE(VelithTierMastery::valid(state.to_json()));
  }
  // Legacy rank 3: Beginner to Hard may be started without clears.
  const TierMasteryState hard = VelithTierMastery::migrate(parse(R"({"run_history":[{"tier":"hard","distance":1200}]})"));
  EXPECT_TRUE(VelithTierMastery::can_start(hard, "hard"));
  EXPECT_FALSE(VelithTierMastery::can_start(hard, "expert"));
}

TEST(TierMasteryRules, CanStartAfterTheTierBelowIsCleared) {
  TierMasteryState state = VelithTierMastery::fresh();
  // A default proof is enough because can_start asks whether the tier below has an entry, not what
  // the entry says. The record itself would not pass the validity check.
  state.clears["easy"] = MasteryProof{};
  EXPECT_TRUE(VelithTierMastery::can_start(state, "normal"));
  // A tier's own clear does not open it: Easy depends on Beginner, which is neither cleared here
  // nor covered by legacy rank 0.
  EXPECT_FALSE(VelithTierMastery::can_start(state, "easy"));
  EXPECT_FALSE(VelithTierMastery::can_start(state, "hard"));
  EXPECT_FALSE(VelithTierMastery::can_start(state, "unknown"));
  state.legacy_rank = 6;
  EXPECT_TRUE(VelithTierMastery::can_start(state, "impossible"));
}

TEST(TierMasteryRules, RequirementsAndLayerDistances) {
  // The order follows TIERS, so the index is the tier's rank. The last entry is 0 because
  // Impossible has no clear to earn.
  const std::int64_t requirements[] = {50000, 65000, 80000, 100000, 120000, 140000, 0};
  for (std::size_t r = 0; r < VelithTierMastery::TIERS.size(); ++r)
    EXPECT_EQ(VelithTierMastery::requirement(VelithTierMastery::TIERS[r]), requirements[r]);
  EXPECT_EQ(VelithTierMastery::requirement("unknown"), 0);
  // The distance at which a layer begins is the sum of the requirements from the starting tier up
  // to the one below it. From Normal to rank 4 that is 80000 + 100000 = 180000, and from Beginner
  // to rank 6 all six add up to 555000. Rank 99 is held at the last tier, a rank below the start
  // gives 0, and an unknown start counts as Beginner.
  EXPECT_EQ(VelithTierMastery::layer_distance("normal", 4), 180000);
  EXPECT_EQ(VelithTierMastery::layer_distance("beginner", 6), 555000);
  EXPECT_EQ(VelithTierMastery::layer_distance("beginner", 99), 555000);
  EXPECT_EQ(VelithTierMastery::layer_distance("hard", 2), 0);
  EXPECT_EQ(VelithTierMastery::layer_distance("bogus", 1), 50000);
}

TEST(TierMasteryRules, ContentTierSpendsTheClearDistancesInOrder) {
  struct Case {
    const char* start;
    double distance;
    const char* tier;
  };
  // The limits are tested from both sides: from Beginner, Easy starts at 50000 and Normal at 50000
  // + 65000 = 115000, so 114999 is still Easy. Starting on Normal spends Normal's own 80000 first.
  // A negative distance or NaN stays on the starting tier, and NaN needs care because converting
  // it to an integer is undefined in C++.
  const Case cases[] = {
      {"beginner", 0, "beginner"},        {"beginner", 49999, "beginner"},     {"beginner", 50000, "easy"},
      {"beginner", 114999, "easy"},       {"beginner", 115000, "normal"},      {"beginner", 554999, "master"},
      {"beginner", 555000, "impossible"}, {"beginner", 1e12, "impossible"},    {"normal", 80000, "hard"},
      {"normal", 180000, "expert"},       {"impossible", 0, "impossible"},     {"unknown", 50000, "easy"},
      {"easy", -100, "easy"},             {"easy", std::nan(""), "easy"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.start << " " << c.distance);
    EXPECT_EQ(VelithTierMastery::content_tier(c.start, c.distance), c.tier);
  }
}

TEST(TierMasteryRules, NamesOfTheNextTier) {
  EXPECT_EQ(VelithTierMastery::next_tier("beginner"), "easy");
  EXPECT_EQ(VelithTierMastery::next_tier("master"), "impossible");
  // The last tier is its own successor, so callers get a usable name without a special case.
  EXPECT_EQ(VelithTierMastery::next_tier("impossible"), "impossible");
  EXPECT_EQ(VelithTierMastery::bank_offer_message("beginner"), "CLEAR READY · bank to unlock Easy");
  EXPECT_EQ(VelithTierMastery::adopted_notice(VelithTierMastery::CLEAR_PENDING_NOTICE, "beginner"),
            "CLEAR SAVED · Easy start unlocked");
  // Just the pending-clear notice is replaced once the record is adopted. An empty or unrelated
  // notice comes back unchanged.
  EXPECT_EQ(VelithTierMastery::adopted_notice("", "beginner"), "");
  EXPECT_EQ(VelithTierMastery::adopted_notice("something else", "hard"), "something else");
}

TEST(TierMasteryRun, ScoredDistanceAndClearPending) {
  // A first argument of 0 gives 0 whatever the distances are. Otherwise the smaller of the two
  // distances counts, and a negative one is raised to 0.
  EXPECT_EQ(VelithTierMastery::mastery_scored_distance(0.0, 60000, 60000), 0);
  EXPECT_EQ(VelithTierMastery::mastery_scored_distance(1.0, 60000, 59000), 59000);
  EXPECT_EQ(VelithTierMastery::mastery_scored_distance(1.0, 40000, 59000), 40000);
  EXPECT_EQ(VelithTierMastery::mastery_scored_distance(1.0, 40000, -5), 0);

  TierMasteryState live = VelithTierMastery::fresh();
  EXPECT_TRUE(VelithTierMastery::clear_pending(live, 1, "beginner", "beginner", 50000));
  EXPECT_FALSE(VelithTierMastery::clear_pending(live, 1, "beginner", "beginner", 49999));
  EXPECT_FALSE(VelithTierMastery::clear_pending(live, 0, "beginner", "beginner", 50000));  // unregistered
  EXPECT_FALSE(VelithTierMastery::clear_pending(live, 1, "beginner", "easy", 50000));      // tier changed
  // Impossible's requirement is 0, so a distance check alone would let this through. It has to be
  // refused by tier, because a record with an Impossible clear is invalid.
  EXPECT_FALSE(VelithTierMastery::clear_pending(live, 1, "impossible", "impossible", 1e9));
  live.clears["beginner"] = MasteryProof{};
  EXPECT_FALSE(VelithTierMastery::clear_pending(live, 1, "beginner", "beginner", 50000));  // cleared already
}

TEST(TierMasteryRun, RegisteringGivesTheNextSerial) {
  TierMasteryState live = VelithTierMastery::fresh();
  // A fresh record has next_run 0 and the counter is raised before it is returned, so the first
  // serial is 1 and 0 stays free to mean an unregistered run.
  EXPECT_EQ(VelithTierMastery::register_run(live), 1);
  EXPECT_EQ(VelithTierMastery::register_run(live), 2);
  EXPECT_EQ(live.next_run, 2);
  // At the top the counter stays put instead of growing, which keeps the record within the range
  // that the validity check accepts.
  live.next_run = VelithTierMastery::MAX_SERIAL;
  EXPECT_EQ(VelithTierMastery::register_run(live), VelithTierMastery::MAX_SERIAL);
  EXPECT_TRUE(VelithTierMastery::valid(live.to_json()));
}

// One Beginner run, registered on a fresh record.
class TierMasteryStaging : public testing::Test {
 protected:
  // The run meets each condition for a clear, with the distance exactly at the limit. The tests
  // below spoil one thing at a time.
  void SetUp() override {
    run.serial = VelithTierMastery::register_run(live);
    run.run_id = kIdA;
    run.starting_tier = "beginner";
    run.distance = 50000;
    run.reason = "Extracted";
    run.bank_validated = true;
    run.clear_pending = true;
  }
  // Staging takes this record and the waiting one and hands back a new record, so nothing here
  // changes until the caller adopts the result.
  TierMasteryState live = VelithTierMastery::fresh();
  // Holds a staged record that has not been saved yet, and is empty when none is waiting.
  std::optional<TierMasteryState> pending;
  MasteryRunResult run;
};

TEST_F(TierMasteryStaging, BankedClearIsStagedAndUnlocksEasyOnceAdopted) {
  const MasteryStaging staged = VelithTierMastery::stage_result(live, pending, run);
  ASSERT_TRUE(staged.staged);
  EXPECT_TRUE(staged.clear_recorded);
  EXPECT_EQ(staged.notice, VelithTierMastery::CLEAR_PENDING_NOTICE);
  // The settled run takes the serial of the staged run. When the same run comes again, its serial
  // 1 is no longer above the settled run, so it is turned away.
  EXPECT_EQ(staged.record.settled_run, 1);
  ASSERT_EQ(staged.record.clears.count("beginner"), 1u);
  // The clear and the last result are the same proof, as the validity check demands for a clear
  // made by the last settled run.
  EXPECT_EQ(staged.record.clears.at("beginner"), *staged.record.last_result);
  EXPECT_TRUE(VelithTierMastery::valid(staged.record.to_json()));
  EXPECT_FALSE(VelithTierMastery::can_start(live, "easy"));  // nothing unlocked before the save
  EXPECT_TRUE(VelithTierMastery::can_start(staged.record, "easy"));
  // The same run is never staged twice.
  EXPECT_FALSE(VelithTierMastery::stage_result(live, staged.record, run).staged);
}

// A run that earns no clear is still settled: its result is stored, and just the clear and the
// notice are held back.
TEST_F(TierMasteryStaging, OnlyAValidatedBankWithAPendingClearRecordsAClear) {
  struct Case {
    const char* what;
    std::function<void(MasteryRunResult&)> change;
  };
  const Case cases[] = {
      {"failed run", [](MasteryRunResult& r) { r.reason = "Failed"; }},
      {"bank not validated", [](MasteryRunResult& r) { r.bank_validated = false; }},
      {"no clear pending", [](MasteryRunResult& r) { r.clear_pending = false; }},
      {"distance short", [](MasteryRunResult& r) { r.distance = 49999; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    MasteryRunResult r = run;
    c.change(r);
    const MasteryStaging staged = VelithTierMastery::stage_result(live, pending, r);
    ASSERT_TRUE(staged.staged);
    EXPECT_FALSE(staged.clear_recorded);
    EXPECT_TRUE(staged.record.clears.empty());
    EXPECT_TRUE(staged.notice.empty());
    ASSERT_TRUE(staged.record.last_result);
    EXPECT_EQ(staged.record.last_result->reason, r.reason);
    EXPECT_TRUE(VelithTierMastery::valid(staged.record.to_json()));
  }
}

// Each change would put something into the last result that the validity check refuses, so staging
// has to turn the run away rather than produce such a record.
TEST_F(TierMasteryStaging, RunsThatWouldSpoilTheSaveAreNotStaged) {
  struct Case {
    const char* what;
    std::function<void(MasteryRunResult&)> change;
  };
  const Case cases[] = {
      {"unregistered", [](MasteryRunResult& r) { r.serial = 0; }},
      {"no run id", [](MasteryRunResult& r) { r.run_id.clear(); }},
      {"unknown tier", [](MasteryRunResult& r) { r.starting_tier = "legend"; }},
      {"unknown reason", [](MasteryRunResult& r) { r.reason = "Quit"; }},
  };
  for (const Case& c : cases) {
    MasteryRunResult r = run;
    c.change(r);
    EXPECT_FALSE(VelithTierMastery::stage_result(live, pending, r).staged) << c.what;
  }
}

TEST_F(TierMasteryStaging, LaterRunsStackOnTheWaitingPendingRecord) {
  pending = VelithTierMastery::stage_result(live, pending, run).record;  // its save failed
  MasteryRunResult second = run;
  // Registering raises next_run on the live record to 2, while the waiting record still says 1.
  // The staged record needs the live value, or its settled run 2 would lie above its next_run.
  second.serial = VelithTierMastery::register_run(live);
  second.run_id = kIdB;
  // This run went farther than the first and also has its clear pending, so a refusal to replace
  // the proof cannot be put down to a weaker run.
  second.distance = 51000;
  const MasteryStaging staged = VelithTierMastery::stage_result(live, pending, second);
  ASSERT_TRUE(staged.staged);
  EXPECT_FALSE(staged.clear_recorded);  // the first clear stays the proof
  EXPECT_EQ(staged.record.clears.at("beginner").serial, 1);
  EXPECT_EQ(staged.record.settled_run, 2);
  EXPECT_EQ(staged.record.next_run, 2);
  EXPECT_TRUE(VelithTierMastery::valid(staged.record.to_json()));
}

// The distance meets Easy's 65000 and the bank is validated, so the closed tier is the one thing
// in the way. An Easy clear with no Beginner clear and legacy rank 0 would also make the record
// invalid.
TEST_F(TierMasteryStaging, ATierTheLiveRecordDoesNotAllowIsNeverCleared) {
  run.starting_tier = "easy";
  run.distance = 65000;
  const MasteryStaging staged = VelithTierMastery::stage_result(live, pending, run);
  ASSERT_TRUE(staged.staged);
  EXPECT_FALSE(staged.clear_recorded);
  EXPECT_TRUE(VelithTierMastery::valid(staged.record.to_json()));
}

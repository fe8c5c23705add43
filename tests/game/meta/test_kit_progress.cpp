// Starter kit ownership records, purchase eligibility, the run XP formula and
// the kit panel's texts.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "game/meta/starter_kits.h"
#include "game/meta/velith_kit_progress.h"

using namespace game;

namespace {

// A literal that fails to parse is reported with its own text, but the test goes on with whatever
// value came back, since this is an EXPECT and not an ASSERT. Any JSON value may be passed, not
// just an object: the validity cases feed it an array and null.
plat::Json parse(const char* text) {
  const plat::JsonParseResult r = plat::parse_json(text);
  EXPECT_TRUE(r.ok) << text;
  return r.value;
}

// Sets just the tier and the reason and leaves the other fields at their defaults. The eligibility
// test needs no more than this: a clear stored under the right tier key opens the purchase,
// whatever its distance or serial.
MasteryProof proof(const char* tier) {
  MasteryProof p;
  p.tier = tier;
  p.reason = "Extracted";
  return p;
}

}  // namespace

TEST(KitProgressFresh, OwnsOnlyTheFirstKitUnderExactlyTwoKeys) {
  const KitProgressState fresh = VelithKitProgress::fresh();
  EXPECT_EQ(fresh.version, 1);
  EXPECT_TRUE(fresh.owns("balanced_runner"));
  EXPECT_EQ(fresh.owned.size(), 1u);
  const plat::Json j = fresh.to_json();
  // Compares the whole dumped text, so the key order and the integer form of the version are
  // pinned as well as the content. A third key, or 1.0 in place of 1, would fail here.
  EXPECT_EQ(plat::dump_json(j), R"({"version":1,"owned":{"balanced_runner":true}})");
  EXPECT_TRUE(VelithKitProgress::valid(j));
}

TEST(KitProgressValid, Rules) {
  struct Case {
    const char* json;
    bool valid;
  };
  // The accepted shape has exactly two keys, a version numerically equal to 1 (1.0 passes, the
  // string "1" does not) and an owned object holding balanced_runner. Each owned id must be a
  // known kit with the value true. An unowned kit is left out, never stored as false, so
  // "gunner":false makes the record invalid.
  const Case cases[] = {
      {R"({"version":1,"owned":{"balanced_runner":true}})", true},
      {R"({"version":1.0,"owned":{"balanced_runner":true,"gunner":true,"blinkstep":true}})", true},
      {R"({"owned":{"balanced_runner":true},"version":1})", true},  // key order does not matter
      {R"({"version":1,"owned":{"balanced_runner":true,"gunner":false}})", false},
      {R"({"version":1,"owned":{"balanced_runner":true},"extra":0})", false},
      {R"({"version":1})", false},
      {R"({"owned":{"balanced_runner":true}})", false},
      {R"({"version":2,"owned":{"balanced_runner":true}})", false},
      {R"({"version":"1","owned":{"balanced_runner":true}})", false},
      {R"({"version":1,"owned":{}})", false},
      {R"({"version":1,"owned":{"balanced_runner":false}})", false},
      {R"({"version":1,"owned":{"balanced_runner":1}})", false},
      {R"({"version":1,"owned":{"balanced_runner":true,"mystery":true}})", false},
      {R"({"version":1,"owned":["balanced_runner"]})", false},
      {R"([1,2])", false},
      {R"(null)", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.json);
    EXPECT_EQ(VelithKitProgress::valid(parse(c.json)), c.valid);
  }
}

TEST(KitProgressMigrate, CopiesTheSavedRecordOrDerivesFromTheOldLevel) {
  struct Case {
    const char* progress;
    std::vector<std::string> owned;
  };
  // A saved record wins over the level: level 40 in the first row adds nothing to its two kits.
  // Without one, the level is compared unrounded, so 7.9 gives gunner but not blinkstep, which
  // needs 8. A level stored as a string counts as no level at all. The expected ids stand in
  // alphabetical order, the order in which owned is walked.
  const Case cases[] = {
      {R"({"kit_progress":{"version":1,"owned":{"balanced_runner":true,"gunner":true}},"player_level":40})",
       {"balanced_runner", "gunner"}},
      {R"({"player_level":5})", {"balanced_runner", "bulwark", "shard_seeker"}},
      {R"({"player_level":8})", {"balanced_runner", "blinkstep", "bulwark", "gunner", "shard_seeker"}},
      {R"({"player_level":7.9})", {"balanced_runner", "bulwark", "gunner", "shard_seeker"}},
      {R"({})", {"balanced_runner"}},
      {R"({"player_level":"8"})", {"balanced_runner"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.progress);
    const KitProgressState state = VelithKitProgress::migrate(parse(c.progress));
    std::vector<std::string> owned;
    for (const auto& [id, value] : state.owned) {
      EXPECT_TRUE(value);
      owned.push_back(id);
    }
    EXPECT_EQ(owned, c.owned);
    // What migration returns must pass the validity rules itself, or the next load would refuse
    // the record just written.
    EXPECT_TRUE(VelithKitProgress::valid(state.to_json()));
  }
}

TEST(KitProgressMigrate, ADamagedRecordNeverGrantsKits) {
  const KitProgressState state = VelithKitProgress::migrate(
      parse(R"({"kit_progress":{"version":1,"owned":{"gunner":false,"bogus":true}},"player_level":40})"));
  // Level 40 on its own would earn the level-gated kits, so this result shows that a present but
  // invalid record does not fall through to the level rule. It yields the fresh state instead.
  EXPECT_EQ(state, VelithKitProgress::fresh());
}

TEST(KitProgressEligible, LevelPriceAndClearMustAllBeMet) {
  // The transparent comparator lets the map be searched by string_view without building a
  // std::string for each lookup.
  std::map<std::string, MasteryProof, std::less<>> clears;
  KitProgressState state = VelithKitProgress::fresh();
  // Level 2 and 12 fragments, but no banked Beginner clear.
  EXPECT_FALSE(VelithKitProgress::eligible(state, "shard_seeker", 2, 12, clears));
  clears["beginner"] = proof("beginner");
  EXPECT_TRUE(VelithKitProgress::eligible(state, "shard_seeker", 2, 12, clears));  // exactly the price
  EXPECT_FALSE(VelithKitProgress::eligible(state, "shard_seeker", 1, 12, clears));
  EXPECT_FALSE(VelithKitProgress::eligible(state, "shard_seeker", 2, 11, clears));
  // Level 40 and 999 fragments rule out the other two reasons, so the missing Easy clear alone
  // refuses the purchase. The Beginner clear already in the map does not stand in for it.
  EXPECT_FALSE(VelithKitProgress::eligible(state, "bulwark", 40, 999, clears));  // needs an Easy clear
  clears["easy"] = proof("easy");
  EXPECT_TRUE(VelithKitProgress::eligible(state, "bulwark", 4, 24, clears));
  // The first kit, unknown kits and owned kits are never bought.
  EXPECT_FALSE(VelithKitProgress::eligible(state, "balanced_runner", 40, 999, clears));
  EXPECT_FALSE(VelithKitProgress::eligible(state, "nope", 40, 999, clears));
  // Shard Seeker's level, price and clear are all met in the next call, which leaves ownership as
  // the one reason to refuse.
  state.owned["shard_seeker"] = true;
  EXPECT_FALSE(VelithKitProgress::eligible(state, "shard_seeker", 40, 999, clears));
}

TEST(KitProgressEarnedXp, ShareOfRawXpCappedByDistance) {
  const double inf = std::numeric_limits<double>::infinity();
  struct Case {
    std::int64_t raw;
    double scored, seconds;
    std::int64_t flat;
    std::int64_t xp;
  };
  // XP is the smaller of two floors: 0.35 of the raw XP above the flat part, and one per 100
  // distance. In the first row the share is floor(0.35 * 958) = 335 but 1500 distance caps it at
  // 15; with 200000 the cap is 2000, so 335 stands. Zero, infinite or NaN seconds pay nothing,
  // although 5000 distance would otherwise allow 50.
  const Case cases[] = {
      {1000, 1500, 60, 42, 15},                                                            // distance cap binds
      {1000, 200000, 60, 42, static_cast<std::int64_t>(std::floor(0.35 * (1000 - 42)))},  // share binds
      {1000, 200000, 60, 20, static_cast<std::int64_t>(std::floor(0.35 * 980))},
      {1000, 0, 60, 20, 0},
      {1000, -5, 60, 20, 0},
      {1000, 5000, 0, 20, 0},
      {1000, 5000, inf, 20, 0},
      {1000, 5000, std::nan(""), 20, 0},
      {-1, 5000, 60, 20, 0},
      {10, 5000, 60, 20, 0},  // below the flat part
      {120, 99, 60, 20, 0},   // under 100 distance: no XP yet
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.raw << " " << c.scored << " " << c.seconds << " " << c.flat);
    EXPECT_EQ(VelithKitProgress::earned_xp(c.raw, c.scored, c.seconds, c.flat), c.xp);
  }
  // Leaving out the last argument must mean a flat part of 20.
  EXPECT_EQ(VelithKitProgress::earned_xp(1000, 200000, 60), VelithKitProgress::earned_xp(1000, 200000, 60, 20));
}

// --- Kit panel texts ------------------------------------------------------------------

TEST(StarterKitTexts, SelectorEntriesAndSummary) {
  EXPECT_EQ(starter_kit_selector_entry(starter_kit_data("gunner"), false), "Gunner (Buy · 40F)");
  EXPECT_EQ(starter_kit_selector_entry(starter_kit_data("gunner"), true), "Gunner");
  EXPECT_EQ(starter_kit_summary_text(starter_kit_data("gunner"), false),
            "[GN] AMMO / TACTICAL • Starts with 2 ammo, Ammo/Tactical offer nudge.\n"
            "Select an unowned kit to see purchase requirements");
  // The flag tells whether all kits are owned, not whether this one is; it picks the second line
  // of the text. The playstyle is shown in capitals, so the table's "Baseline" reads BASELINE.
  EXPECT_EQ(starter_kit_summary_text(starter_kit_data("balanced_runner"), true),
            "[BR] BASELINE • Default run. No starter advantage.\nALL KITS OWNED");
  KitProgressState state = VelithKitProgress::fresh();
  EXPECT_FALSE(all_starter_kits_owned(state));
  // Goes through the id table, so a kit added there is covered without a change to this test.
  for (std::string_view id : VelithKitProgress::IDS) state.owned[std::string(id)] = true;
  EXPECT_TRUE(all_starter_kits_owned(state));
}

TEST(StarterKitTexts, PurchaseDescription) {
  EXPECT_EQ(kit_purchase_description("nope", false, 1, 0, false), "Unknown kit");
  // For an owned kit the level, balance and clear arguments no longer show: the text stops after
  // the summary. The unowned text below lists each requirement, and a level equal to the
  // requirement already reads MET.
  EXPECT_EQ(kit_purchase_description("bulwark", true, 1, 0, false),
            "Bulwark · OWNED\nStarts with 1 kit shield, but earns 12% fewer Holvar Fragments.");
  EXPECT_EQ(kit_purchase_description("shard_seeker", false, 2, 12, false),
            "Shard Seeker\n+1 Run Spark, wider pickup, Collection offer nudge.\n\n"
            "Level 2: MET (you: 2)\nBeginner banked clear: NEEDED\n"
            "Price: 12 Holvar Fragments · Balance: 12\nOne purchase. Equip freely afterward.");
  const std::string blink = kit_purchase_description("blinkstep", false, 3, 100, true);
  EXPECT_NE(blink.find("Level 8: NEEDED (you: 3)\nHard banked clear: MET\n"), std::string::npos) << blink;
  EXPECT_EQ(kit_purchase_success_notice(starter_kit_data("bulwark")), "Bulwark owned and equipped · 24F spent");
}

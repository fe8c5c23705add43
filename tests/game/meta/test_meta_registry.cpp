// The meta-progression tables: starter kits, difficulty tiers, encounter
// layers, run modifiers and the Holvar Board, with their lookups and rules.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <optional>
#include <set>
#include <string>

#include "game/meta/difficulty_tiers.h"
#include "game/meta/holvar_board_nodes.h"
#include "game/meta/starter_kits.h"

using namespace game;

// --- Starter kits ----------------------------------------------------------------

// The kits' names and order; their run numbers are held to a started run in
// tests/game/meta/test_run_scene_meta.cpp, and the level column to the level
// the purchase rule asks for. The reward factor pays at the settlement, which
// is not built yet, so it stays pinned here.
TEST(StarterKitRegistry, RowsInOrderWithTheirNamesLevelsAndRewardFactor) {
  struct Row {
    const char* id;
    const char* name;
    const char* symbol;
    const char* playstyle;
    double reward;
  };
  const Row rows[] = {
      {"balanced_runner", "Balanced Runner", "BR", "Baseline", 1.0},
      {"shard_seeker", "Shard Seeker", "SS", "Collection", 1.0},
      {"bulwark", "Bulwark", "BW", "Defense", 0.88},
      {"gunner", "Gunner", "GN", "Ammo / Tactical", 1.0},
      {"blinkstep", "Blinkstep", "BS", "Mobility / Burst", 1.0},
  };
  std::map<std::string, MasteryProof, std::less<>> every_clear;
  // A default proof under each tier key is enough to meet the clear requirement, so in the loop
  // below the level alone decides.
  for (std::string_view tier : VelithTierMastery::TIERS) every_clear[std::string(tier)] = MasteryProof{};
  const KitProgressState fresh = VelithKitProgress::fresh();
  const auto kits = starter_kit_registry();
  // An ASSERT, because the loop uses one index for kits, rows, IDS and COSTS. The id checks inside
  // it hold these parallel tables to the same order; a kit inserted in just one of them would be
  // sold at its neighbour's price.
  ASSERT_EQ(kits.size(), std::size(rows));
  for (std::size_t i = 0; i < kits.size(); ++i) {
    SCOPED_TRACE(rows[i].id);
    const StarterKitData& k = kits[i];
    EXPECT_EQ(k.id, rows[i].id);
    EXPECT_EQ(k.id, VelithKitProgress::IDS[i]);
    EXPECT_EQ(k.name, rows[i].name);
    EXPECT_EQ(k.symbol, rows[i].symbol);
    EXPECT_EQ(k.playstyle, rows[i].playstyle);
    EXPECT_EQ(k.reward_multiplier, rows[i].reward);
    // The first kit is already owned in the fresh state, and an owned kit is never eligible, so
    // the level checks below cannot apply to it.
    if (i == 0) {
      EXPECT_EQ(k.unlock_level, 1) << "the first kit is owned from the start";
      continue;
    }
    // The level the kit names is the level its purchase asks for, no more, no less.
    const std::int64_t price = VelithKitProgress::COSTS[i];
    // The balance is exactly the price and the clears are all there, so the two calls differ by
    // one level alone. Bulwark, for example, must pass at level 4 and fail at 3.
    EXPECT_TRUE(VelithKitProgress::eligible(fresh, k.id, k.unlock_level, price, every_clear));
    EXPECT_FALSE(VelithKitProgress::eligible(fresh, k.id, k.unlock_level - 1, price, every_clear));
  }
  EXPECT_EQ(kits[1].summary, "+1 Run Spark, wider pickup, Collection offer nudge.");
  // The 12% in this text is written by hand and has to agree with the 0.88 reward factor in the
  // row above; changing one means changing the other.
  EXPECT_EQ(kits[2].summary, "Starts with 1 kit shield, but earns 12% fewer Holvar Fragments.");
}

TEST(StarterKitRegistry, UnknownIdsFallBackToTheFirstKit) {
  // Ids are matched exactly: a capital letter or a trailing space makes an id unknown. The
  // fallback index 0 is also the first kit's own index, so a caller cannot tell an unknown id from
  // balanced_runner by the result.
  for (const char* id : {"", "nope", "Balanced_Runner", "gunner "}) {
    SCOPED_TRACE(id);
    EXPECT_EQ(starter_kit_data(id).id, "balanced_runner");
    EXPECT_EQ(starter_kit_index(id), 0);
  }
  EXPECT_EQ(starter_kit_index("blinkstep"), 4);
  EXPECT_EQ(starter_kit_data("gunner").name, "Gunner");
}

TEST(StarterKitRegistry, SelectionFallsBackToTheDefaultUnlessOwned) {
  KitProgressState state = VelithKitProgress::fresh();
  state.owned["bulwark"] = true;
  // The three cases are an owned kit, a known kit that is not owned and an id outside the table.
  // Just the first is kept; the other two select the default kit.
  EXPECT_EQ(normalized_starter_kit_id(state, "bulwark"), "bulwark");
  EXPECT_EQ(normalized_starter_kit_id(state, "gunner"), "balanced_runner");
  EXPECT_EQ(normalized_starter_kit_id(state, "unknown"), "balanced_runner");
  EXPECT_TRUE(starter_kit_is_unlocked(state, "bulwark"));
  EXPECT_FALSE(starter_kit_is_unlocked(state, "gunner"));
  state.owned["mystery_kit"] = true;  // not a table id: never counts as owned
  EXPECT_FALSE(starter_kit_is_unlocked(state, "mystery_kit"));
}

// --- Difficulty tiers ------------------------------------------------------------

// The tiers' names, rank order and reward factors (they pay at the settlement);
// every other column is held to a run started on the tier in
// tests/game/meta/test_run_scene_meta.cpp.
TEST(DifficultyTierRegistry, RowsInRankOrderWithTheirNamesAndRewardFactors) {
  struct Row {
    const char* id;
    const char* name;
    double reward;
  };
  const Row rows[] = {
      {"beginner", "Beginner", 0.55}, {"easy", "Easy", 0.8},       {"normal", "Normal", 1.12},
      {"hard", "Hard", 1.32},         {"expert", "Expert", 1.55},  {"master", "Master", 1.82},
      {"impossible", "Impossible", 2.15},
  };
  // Rank is the position in this table, and the index lookup returns it. The order must also match
  // VelithTierMastery::TIERS, since the encounter layers and the mastery records name tiers by the
  // same ids.
  const auto tiers = difficulty_tier_registry();
  ASSERT_EQ(tiers.size(), std::size(rows));
  for (std::size_t i = 0; i < tiers.size(); ++i) {
    SCOPED_TRACE(rows[i].id);
    const DifficultyTierData& t = tiers[i];
    EXPECT_EQ(t.id, rows[i].id);
    EXPECT_EQ(t.id, VelithTierMastery::TIERS[i]);
    EXPECT_EQ(t.name, rows[i].name);
    EXPECT_EQ(t.reward, rows[i].reward);
    EXPECT_EQ(difficulty_tier_index(t.id), static_cast<int>(i));
  }
  EXPECT_EQ(tiers[1].summary, "One mover. Read its direction.");
  EXPECT_EQ(tiers[6].summary, "Reactive sweepers. Hardest sequences.");
}

TEST(DifficultyTierRegistry, UnknownIdsFallBackToBeginner) {
  for (const char* id : {"", "Normal", "legendary"}) {
    SCOPED_TRACE(id);
    EXPECT_EQ(difficulty_tier_data(id).id, "beginner");
    EXPECT_EQ(difficulty_tier_index(id), 0);
    // 1.15 is Beginner's own cap, the upper speed in its summary text, so an unknown tier gets the
    // lowest tier's limit and not an unlimited speed.
    EXPECT_EQ(difficulty_speed_cap(id), 1.15);
  }
}

TEST(DifficultyTierRegistry, ArtifactSecondsRequirement) {
  struct Case {
    int index;
    const char* tier;
    double seconds;
  };
  // The requirement grows with the index, from 35 to 45 seconds on Beginner, up to a ceiling:
  // indices 7 and 20 both give 75. It also depends on the tier, as 35 against 65 at index 0 shows.
  // A negative index is accepted, and an unknown tier counts as Beginner, giving 45 at index 1.
  const Case cases[] = {
      {0, "beginner", 35.0}, {-3, "hard", 50.0},  {0, "impossible", 65.0}, {1, "beginner", 45.0},
      {2, "normal", 60.0},   {7, "beginner", 75.0}, {20, "beginner", 75.0}, {1, "unknown", 45.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.index << " " << c.tier);
    EXPECT_EQ(upgrade_cycle_seconds_requirement(c.index, c.tier), c.seconds);
  }
}

TEST(DifficultyTierRegistry, SummaryText) {
  // The second argument is the legacy rank, and 0 adds no legacy line. Distances are shortened to
  // thousands, so 50000 reads 50k. The last tier has no clear distance, and its text says "Endless
  // mastery" in that place.
  EXPECT_EQ(difficulty_tier_summary_text(difficulty_tier_data("beginner"), 0),
            "Static gates, gentle movers and teal targets.\nSpeed 0.78 to 1.15\nBank 50k to clear\n"
            "Artifact: at least 35s\n+ fresh Sparks and gates");
  EXPECT_EQ(difficulty_tier_summary_text(difficulty_tier_data("impossible"), 0),
            "Reactive sweepers. Hardest sequences.\nSpeed 1.28 to 2.25\nEndless mastery\n"
            "Artifact: at least 65s\n+ fresh Sparks and gates");
  // Legacy access is noted for tiers 1..legacy rank, never for Beginner.
  const std::string hard = difficulty_tier_summary_text(difficulty_tier_data("hard"), 3);
  // Hard has rank 3, equal to the legacy rank passed, so the bound is inclusive; Expert, at rank
  // 4, gets no note below. The searched text also pins the place of the note, straight after the
  // bank line.
  EXPECT_NE(hard.find("Bank 100k to clear\nLegacy access retained\n"), std::string::npos) << hard;
  EXPECT_EQ(difficulty_tier_summary_text(difficulty_tier_data("beginner"), 3).find("Legacy"), std::string::npos);
  EXPECT_EQ(difficulty_tier_summary_text(difficulty_tier_data("expert"), 3).find("Legacy"), std::string::npos);
}

TEST(DifficultyTierRegistry, SelectorEntriesAndLockedTooltips) {
  // Each tooltip names the tier before its own and that tier's clear distance: Easy's asks for 50k
  // on Beginner. Beginner has no tier before it, hence the empty first entry. The array is indexed
  // by rank and needs one entry for each tier.
  const char* tooltips[] = {
      "",
      "Bank 50k starting on Beginner to unlock.",
      "Bank 65k starting on Easy to unlock.",
      "Bank 80k starting on Normal to unlock.",
      "Bank 100k starting on Hard to unlock.",
      "Bank 120k starting on Expert to unlock.",
      "Bank 140k starting on Master to unlock.",
  };
  for (std::size_t i = 0; i < DIFFICULTY_TIERS.size(); ++i)
    EXPECT_EQ(difficulty_tier_locked_tooltip(DIFFICULTY_TIERS[i]), tooltips[i]);
  // The flag means unlocked; false adds the LOCKED suffix to the plain name.
  EXPECT_EQ(difficulty_tier_entry_text(DIFFICULTY_TIERS[2], false), "Normal · LOCKED");
  EXPECT_EQ(difficulty_tier_entry_text(DIFFICULTY_TIERS[2], true), "Normal");
}

// --- Encounter layers ----------------------------------------------------------------

TEST(EncounterLayers, LayersAddUpTheClearDistances) {
  const auto from_beginner = encounter_layer_registry("beginner");
  ASSERT_EQ(from_beginner.size(), 7u);
  // Each start is the sum of the clear distances of the layers before it: 50000, then 50000 +
  // 65000 = 115000, then 115000 + 80000 = 195000, and so on up to 555000 for Impossible.
  const std::int64_t starts[] = {0, 50000, 115000, 195000, 295000, 415000, 555000};
  for (std::size_t i = 0; i < from_beginner.size(); ++i) {
    EXPECT_EQ(from_beginner[i].tier_id, VelithTierMastery::TIERS[i]);
    EXPECT_EQ(from_beginner[i].start_distance, starts[i]);
  }
  // Starting on a higher tier drops the lower layers and counts again from zero, so the layer
  // after Normal begins at Normal's own 80000 and the next at 80000 + 100000 = 180000.
  const auto from_normal = encounter_layer_registry("normal");
  ASSERT_EQ(from_normal.size(), 5u);
  EXPECT_EQ(from_normal[0].tier_id, "normal");
  EXPECT_EQ(from_normal[1].start_distance, 80000);
  EXPECT_EQ(from_normal[2].start_distance, 180000);
  EXPECT_EQ(encounter_layer_registry("impossible").size(), 1u);
  EXPECT_EQ(encounter_layer_registry("bogus").size(), 7u);  // an unknown start counts as Beginner
}

TEST(EncounterLayers, NextLayerDistanceAndTarget) {
  // Arguments are the starting tier and the current one; the result is where the layer after the
  // current one begins, measured from the start of the run. Easy in a run from Beginner gives
  // 50000 + 65000 = 115000. Zero means that there is no further layer, not that the next one
  // begins at once.
  EXPECT_EQ(next_encounter_layer_distance("beginner", "beginner"), 50000);
  EXPECT_EQ(next_encounter_layer_distance("beginner", "easy"), 115000);
  EXPECT_EQ(next_encounter_layer_distance("normal", "hard"), 180000);
  EXPECT_EQ(next_encounter_layer_distance("beginner", "impossible"), 0);
  EXPECT_EQ(next_encounter_layer_distance("impossible", "impossible"), 0);
  // A layer begins exactly at its start distance: 79999 is still Normal and 80000 is already Hard.
  EXPECT_EQ(target_encounter_tier_id("normal", 79999), "normal");
  EXPECT_EQ(target_encounter_tier_id("normal", 80000), "hard");
  EXPECT_EQ(target_encounter_tier_id("normal", 180000), "expert");
}

TEST(EncounterLayers, HudLine) {
  struct Case {
    bool pending;
    const char* current;
    const char* target;
    std::int64_t next;
    const char* line;
  };
  // The pending clear is looked at first: its row has a target above the current layer, which
  // would otherwise read READY. After that a higher-ranked target gives READY, a next distance of
  // 0 gives MAX, and the remaining rows show the next distance in thousands.
  const Case cases[] = {
      {true, "beginner", "easy", 50000, "CLEAR READY · BANK AT A GATE"},
      {false, "beginner", "beginner", 50000, "LAYER BEGINNER • NEXT 50k"},
      {false, "easy", "easy", 115000, "LAYER EASY • NEXT 115k"},
      {false, "easy", "hard", 115000, "LAYER EASY • HARD READY"},
      {false, "impossible", "impossible", 0, "LAYER IMPOSSIBLE • MAX"},
      {false, "normal", "beginner", 180000, "LAYER NORMAL • NEXT 180k"},  // a lower target never reads READY
  };
  for (const Case& c : cases) EXPECT_EQ(encounter_layer_line(c.pending, c.current, c.target, c.next), c.line);
  EXPECT_EQ(encounter_layer_feedback("master"), "MASTER LAYER • new obstacles ahead");
}

// --- Run modifiers -----------------------------------------------------------------------

// The modifiers' names, order and reward factor (it pays at the settlement);
// their weights are the running totals of the roll below, their pressure is
// held to a run's difficulty in tests/game/meta/test_run_scene_meta.cpp.
TEST(RunModifierRegistry, RowsInOrderWithTheirNamesAndRewardFactors) {
  struct Row {
    const char* id;
    const char* name;
    double reward;
  };
  const Row rows[] = {
      {"quiet_start", "Quiet Start", 0.9},
      {"shard_surge", "Spark Surge", 1.1},
      {"fracture_field", "Fracture Field", 1.08},
      {"ember_pressure", "Ember Pressure", 1.14},
  };
  const auto mods = run_modifier_registry();
  ASSERT_EQ(mods.size(), std::size(rows));
  for (std::size_t i = 0; i < mods.size(); ++i) {
    SCOPED_TRACE(rows[i].id);
    EXPECT_EQ(mods[i].id, rows[i].id);
    EXPECT_EQ(mods[i].name, rows[i].name);
    EXPECT_EQ(mods[i].reward, rows[i].reward);
  }
  // An unknown id falls back to the first row, whose reward factor is 0.9 and not a neutral 1.0.
  EXPECT_EQ(run_modifier_data("nope").id, "quiet_start");
  EXPECT_EQ(run_modifier_data("ember_pressure").name, "Ember Pressure");
}

// The weights 3.0, 3.0, 2.7 and 1.8, as running totals.
TEST(RunModifierRegistry, RollPicksTheFirstRowWhoseRunningTotalReachesIt) {
  EXPECT_DOUBLE_EQ(run_modifier_total_weight(), 10.5);
  struct Case {
    double roll;
    const char* id;
  };
  // The running totals are 3.0, 6.0, 8.7 and 10.5, and a roll equal to a total still belongs to
  // that row: 3.0 stays with quiet_start while 3.0001 moves on to shard_surge. Comparisons with
  // NaN are false, so no row claims it and it ends at the first row, as a roll past the total
  // does.
  const Case cases[] = {
      {0.0, "quiet_start"},    {3.0, "quiet_start"},    {3.0001, "shard_surge"}, {6.0, "shard_surge"},
      {8.7, "fracture_field"}, {8.71, "ember_pressure"}, {10.5, "ember_pressure"},
      {11.0, "quiet_start"},   // past the total: the first row stands
      {std::nan(""), "quiet_start"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.roll);
    EXPECT_EQ(run_modifier_for_roll(c.roll).id, c.id);
  }
}

// --- Rewards ---------------------------------------------------------------------------------

TEST(RewardMultiplier, ProductWithAFloor) {
  EXPECT_DOUBLE_EQ(reward_multiplier(0.55, 0.9, 0.88), 0.55 * 0.9 * 0.88);
  // 0.1 * 0.5 * 1.0 is 0.05, which the floor lifts to 0.1. The result is then the constant itself
  // and can be compared exactly, while the real products are compared with the few ulps of
  // tolerance of EXPECT_DOUBLE_EQ.
  EXPECT_EQ(reward_multiplier(0.1, 0.5, 1.0), 0.1);
  EXPECT_EQ(reward_multiplier(0.0, 0.0, 0.0), 0.1);
  EXPECT_DOUBLE_EQ(reward_multiplier(2.15, 1.14, 1.0), 2.15 * 1.14);
}

TEST(RewardMultiplier, AppliedAmountRoundsHalfAwayAndNeverBelowOne) {
  struct Case {
    double value, multiplier;
    std::int64_t result;
  };
  // 5 * 0.5 = 2.5 gives 3, where rounding half to even would give 2. A product of 0.7, zero or
  // less than zero still pays 1. 1e300 * 1e300 overflows to infinity, which has no integer value;
  // it pays 1 as NaN does, not a huge amount.
  const Case cases[] = {
      {10, 1.0, 10}, {5, 0.5, 3},  {3, 0.5, 2},  {7, 0.1, 1}, {0, 2.0, 1},
      {-10, 1.0, 1}, {20, 2.15, 43}, {1e300, 1e300, 1}, {std::nan(""), 1.0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.value << " x " << c.multiplier);
    EXPECT_EQ(apply_reward_multiplier(c.value, c.multiplier), c.result);
  }
  EXPECT_EQ(difficulty_and_modifier_line("Hard", "Spark Surge"), "Hard | Spark Surge");
}

// --- Holvar Board ------------------------------------------------------------------------------

// Every node's cost and parent are held to the purchase they rule.
TEST(HolvarBoardRegistry, NodesInOrderEachBoughtForItsCostOnceItsParentIsOwned) {
  struct Row {
    const char* id;
    const char* name;
    const char* branch;
    int cost;
    const char* parent;
    bool preview;
  };
  // The rows are in table order, and each parent stands above its children. The root is the one
  // node without a parent. Previews carry cost 0, so the cost alone cannot tell a free node from
  // one that is not for sale.
  const Row rows[] = {
      {"holvar_core_root", "Holvar Core", "Root", 0, "", false},
      {"ember_node", "Ember Node", "Collection", 3, "holvar_core_root", false},
      {"shard_bloom", "Spark Bloom", "Collection", 9, "ember_node", false},
      {"spark_magnet", "Spark Magnet", "Collection", 12, "shard_bloom", false},
      {"spark_refinery", "Spark Refinery", "Collection", 18, "spark_magnet", false},
      {"spark_surge", "Spark Surge", "Collection", 28, "spark_refinery", false},
      {"anchor_node", "Anchor Node", "Defense", 6, "holvar_core_root", false},
      {"reinforced_core", "Reinforced Core", "Defense", 10, "anchor_node", false},
      {"bulwark_plate", "Bulwark Plate", "Defense", 16, "reinforced_core", false},
      {"burden_yvark", "Burden Yvark", "Defense", 24, "bulwark_plate", false},
      {"heavy_core_lens", "Heavy Core Lens", "Defense", 34, "burden_yvark", false},
      {"wayfinder_node", "Wayfinder Node", "Time / Slow Pulse", 7, "holvar_core_root", false},
      {"gate_memory", "Gate Memory", "Time / Slow Pulse", 11, "wayfinder_node", false},
      {"slow_pulse_core", "Slow Pulse Core", "Time / Slow Pulse", 14, "gate_memory", false},
      {"pulse_stabilizer", "Pulse Stabilizer", "Time / Slow Pulse", 24, "slow_pulse_core", false},
      {"pulse_reserve", "Pulse Reserve", "Time / Slow Pulse", 36, "pulse_stabilizer", false},
      {"dash_relay", "Dash Relay", "Burst", 11, "holvar_core_root", false},
      {"blinkstep_sync", "Blinkstep Sync", "Burst", 18, "dash_relay", false},
      {"burst_channel", "Burst Channel", "Burst", 28, "blinkstep_sync", false},
      {"storm_step", "Storm Step", "Burst", 0, "burst_channel", true},
      {"ammo_cache", "Ammo Cache", "Weapon", 10, "holvar_core_root", false},
      {"first_magazine", "First Magazine", "Weapon", 16, "ammo_cache", false},
      {"tactical_reserve", "Tactical Reserve", "Weapon", 26, "first_magazine", false},
      {"cracked_bounty", "Cracked Bounty", "Weapon", 34, "tactical_reserve", false},
      {"piercing_shot_proto", "Piercing Shot Path", "Weapon", 0, "cracked_bounty", true},
      {"overcharge_path_proto", "Overcharge Path", "Weapon", 0, "piercing_shot_proto", true},
      {"storm_bargain", "Storm Bargain", "Holvar Gate", 15, "holvar_core_root", false},
      {"gate_ledger", "Gate Ledger", "Holvar Gate", 20, "storm_bargain", false},
      {"banked_heat", "Banked Heat", "Holvar Gate", 32, "gate_ledger", false},
      {"risk_oath", "Risk Oath", "Risk / Reward", 12, "holvar_core_root", false},
      {"salvage_contract", "Salvage Contract", "Risk / Reward", 28, "risk_oath", false},
      {"risk_insight", "Risk Insight", "Risk / Reward", 38, "salvage_contract", false},
  };
  const auto nodes = holvar_board_node_registry();
  ASSERT_EQ(nodes.size(), std::size(rows));
  for (std::size_t i = 0; i < nodes.size(); ++i) {
    SCOPED_TRACE(rows[i].id);
    const Row& r = rows[i];
    EXPECT_EQ(nodes[i].id, r.id);
    EXPECT_EQ(nodes[i].name, r.name);
    EXPECT_EQ(nodes[i].branch, r.branch);
    // The root has no parent and each other node has exactly one. The purchase steps below rely on
    // this: they unlock a single parent and then expect the node to be for sale.
    EXPECT_EQ(nodes[i].parents().size(), i == 0 ? 0u : 1u);
    EXPECT_FALSE(nodes[i].effect.empty());
    EXPECT_FALSE(nodes[i].description.empty());
    // The cost and the parent are what a purchase asks for, on a fresh board.
    HolvarBoardUnlocks board;
    // Normalising marks the root as owned and fills in the map. The board is built anew for each
    // row, so no unlock from an earlier row can satisfy a later one.
    normalize_holvar_tree_unlocks(board);
    if (i == 0) {
      EXPECT_EQ(holvar_purchase_check(board, r.id, 999).reason, "already_unlocked");
      continue;
    }
    // The refusal comes although 999 covers the cost of 0 and the parent is not owned, so the
    // preview rule is applied before the parent rule.
    if (r.preview) {
      EXPECT_EQ(holvar_purchase_check(board, r.id, 999).reason, "preview_only");
      continue;
    }
    const std::optional<HolvarNodeId> parent = holvar_node_id_from_text(r.parent);
    ASSERT_TRUE(parent.has_value()) << r.parent;
    // A branch head's parent is the root, which is already owned, so missing_parent cannot occur
    // for it.
    if (*parent != HolvarNodeId::holvar_core_root) {
      EXPECT_EQ(holvar_purchase_check(board, r.id, 999).reason, "missing_parent");
    }
    // Unlocks the direct parent alone and leaves the ancestors locked. The purchase then goes
    // through, so the check looks one level up and not along the whole chain: spark_surge needs
    // spark_refinery, even if spark_magnet is not owned.
    set_holvar_node_unlocked(board, *parent, true);
    const HolvarPurchaseCheck short_by_one = holvar_purchase_check(board, r.id, r.cost - 1);
    EXPECT_EQ(short_by_one.reason, "insufficient_fragments");
    EXPECT_EQ(short_by_one.message,
              "Need " + std::to_string(r.cost) + " Holvar Fragments to unlock " + std::string(r.name) + ".");
    EXPECT_EQ(holvar_node_state(board, nodes[i], r.cost - 1), "NEED " + std::to_string(r.cost) + "F");
    // The check only answers; it neither spends nor unlocks. That is why the state below still
    // reads READY and not UNLOCKED.
    EXPECT_TRUE(holvar_purchase_check(board, r.id, r.cost).accepted);
    EXPECT_EQ(holvar_node_state(board, nodes[i], r.cost), "READY");
  }
  EXPECT_EQ(holvar_board_node_data("ammo_cache")->description,
            "Future runs gain +1 max Ammo and +1 starting Ammo for teal blockers, cracked movers and boss weak "
            "points.");
  EXPECT_EQ(holvar_board_node_data("cracked_bounty")->effect, "first five cracked blockers reward; +2 per-run cap");
  // Unlike the kit and tier lookups, this one has no fallback row: an unknown or empty id gives a
  // null pointer, which a caller must test before reading the node.
  EXPECT_EQ(holvar_board_node_data("unknown_node"), nullptr);
  EXPECT_EQ(holvar_board_node_data(""), nullptr);
}

TEST(HolvarBoardRegistry, BuyableNodesCost540ByBranch) {
  std::map<std::string, int> by_branch;
  int total = 0;
  int buyable = 0;
  for (const HolvarBoardNodeData& n : holvar_board_node_registry()) {
    // The root is never bought and previews are not for sale, so 32 - 1 - 3 = 28 nodes remain.
    if (n.preview_only || n.id == HOLVAR_ROOT_NODE_ID) continue;
    by_branch[std::string(n.branch)] += n.cost;
    total += n.cost;
    ++buyable;
  }
  EXPECT_EQ(buyable, 28);
  EXPECT_EQ(total, 540);
  // Branch sums of the table above, such as 3 + 9 + 12 + 18 + 28 = 70 for Collection. The seven
  // add up to 540, so a changed price has to be carried into its branch, the total and the test's
  // name.
  const std::map<std::string, int> expected = {{"Collection", 70}, {"Defense", 90},     {"Time / Slow Pulse", 92},
                                               {"Burst", 57},      {"Weapon", 86},      {"Holvar Gate", 67},
                                               {"Risk / Reward", 78}};
  EXPECT_EQ(by_branch, expected);
}

// A board as a fresh save loads it: the map normalised, nothing but the root owned.
class HolvarBoardFresh : public testing::Test {
 protected:
  void SetUp() override { normalize_holvar_tree_unlocks(unlocks); }
  // Dereferences the lookup without a test, so the id must be in the node table. The default
  // balance of 0 makes a node whose parent is owned read NEED with its price, and not READY.
  std::string state(std::string_view id, std::int64_t balance = 0) const {
    return holvar_node_state(unlocks, *holvar_board_node_data(id), balance);
  }
  HolvarBoardUnlocks unlocks;
};

// On a fresh board the root is owned, the branch heads (the root's children)
// name their price (each node's cost is held to its purchase above), previews
// are for the future and every other node is locked.
TEST_F(HolvarBoardFresh, StateWordsOfAFreshBoard) {
  const std::set<std::string> heads = {"ember_node", "anchor_node", "wayfinder_node", "dash_relay",
                                       "ammo_cache", "storm_bargain", "risk_oath"};
  const std::set<std::string> previews = {"storm_step", "piercing_shot_proto", "overcharge_path_proto"};
  for (const HolvarBoardNodeData& n : holvar_board_node_registry()) {
    SCOPED_TRACE(n.id);
    const std::string id(n.id);
    // LOCKED is what remains when no other word fits. A preview reads FUTURE even though its
    // parent is not owned, so that rule stands before the parent rule here too.
    std::string expected = "LOCKED";
    if (id == "holvar_core_root") expected = "UNLOCKED";
    else if (previews.contains(id)) expected = "FUTURE";
    else if (heads.contains(id)) expected = "NEED " + std::to_string(n.cost) + "F";
    EXPECT_EQ(state(n.id), expected);
  }
  EXPECT_EQ(state("ember_node", 3), "READY");
  // The map holds an entry for each of the 32 table nodes, previews and locked ones included, so a
  // stored false is normal and the map's size does not tell how many nodes are owned.
  EXPECT_EQ(unlocks.holvar_board_unlocked_nodes.size(), 32u);
}

TEST_F(HolvarBoardFresh, BuyingEmberMakesSparkBloomTheNextNeed) {
  ASSERT_TRUE(holvar_purchase_check(unlocks, "ember_node", 3).accepted);
  // The check above changed nothing; this call makes the unlock. It writes both the old flag and
  // the map entry, which the next two lines read separately because later loads merge the two.
  set_holvar_node_unlocked(unlocks, HolvarNodeId::ember_node, true);
  EXPECT_TRUE(unlocks.ember_node_unlocked);
  EXPECT_TRUE(unlocks.holvar_board_unlocked_nodes.at("ember_node"));
  EXPECT_EQ(state("ember_node"), "UNLOCKED");
  // With its parent owned, Spark Bloom goes from LOCKED to its price, since the balance is still
  // 0.
  EXPECT_EQ(state("shard_bloom"), "NEED 9F");
  // Rolling back restores both places.
  set_holvar_node_unlocked(unlocks, HolvarNodeId::ember_node, false);
  EXPECT_FALSE(unlocks.ember_node_unlocked);
  EXPECT_EQ(state("shard_bloom"), "LOCKED");
}

TEST_F(HolvarBoardFresh, PurchaseRefusalsInOrder) {
  struct Case {
    const char* id;
    std::int64_t balance;
    const char* reason;
    const char* message;
  };
  // Each row leaves one rule to fail where it can: gate_ledger has fragments to spare, and
  // risk_oath has its parent and is one fragment short. Storm Step also lacks its parent, yet it
  // is refused as a preview, which fixes the order of those two rules. The missing parent is named
  // by its display name, not its id.
  const Case cases[] = {
      {"no_such_node", 999, "unknown_node", "Unknown Holvar Board node."},
      {"storm_step", 999, "preview_only", "Storm Step is a future preview path, not a buyable node in this build."},
      {"holvar_core_root", 999, "already_unlocked", "Holvar Core is already unlocked."},
      {"gate_ledger", 999, "missing_parent", "Gate Ledger requires: Storm Bargain."},
      {"risk_oath", 11, "insufficient_fragments", "Need 12 Holvar Fragments to unlock Risk Oath."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    const HolvarPurchaseCheck check = holvar_purchase_check(unlocks, c.id, c.balance);
    EXPECT_FALSE(check.accepted);
    EXPECT_EQ(check.reason, c.reason);
    EXPECT_EQ(check.message, c.message);
  }
  const HolvarPurchaseCheck ok = holvar_purchase_check(unlocks, "risk_oath", 12);
  EXPECT_TRUE(ok.accepted);
  // An accepted check carries no message; the texts after a purchase come from the separate unlock
  // message functions.
  EXPECT_TRUE(ok.message.empty());
}

TEST_F(HolvarBoardFresh, StatusTexts) {
  // The "Missing" part appears only while a needed parent is not owned; Ember Node's text below
  // has "Needs" alone. With balance 0 the word is still LOCKED, since the parent counts before the
  // price.
  EXPECT_EQ(holvar_node_status_text(unlocks, "shard_bloom", 0),
            "LOCKED - Spark Bloom\nCost: 9F | Needs: Ember Node | Missing: Ember Node\n"
            "Benefit: +1 extra starting Run Spark\nAbout: Start with one more Run Spark.");
  EXPECT_EQ(holvar_node_status_text(unlocks, "ember_node", 5),
            "READY - Ember Node\nCost: 3F | Needs: Holvar Core\nBenefit: +1 starting Run Spark\n"
            "About: Start future runs with +1 Run Spark.");
  EXPECT_EQ(holvar_node_status_text(unlocks, "holvar_core_root", 0),
            "UNLOCKED - Holvar Core\nCost: 0F | Needs: None\nBenefit: Tree root; no direct stat change\n"
            "About: Start here. Every branch head grows from this permanent root.");
  // A preview and an unknown id each give one fixed sentence, without cost, needs or benefit, so a
  // caller cannot count on the four-part layout.
  EXPECT_EQ(holvar_node_status_text(unlocks, "storm_step", 0), "This node is not available in the current build.");
  EXPECT_EQ(holvar_node_status_text(unlocks, "nope", 0), "Unknown node");
}

TEST_F(HolvarBoardFresh, BenefitSummaryInTableOrder) {
  EXPECT_EQ(holvar_board_benefit_summary(unlocks), "None yet");
  // Salvage Contract is unlocked first but comes out last below: the summary follows the node
  // table, not the order of purchase. Before this the root alone is owned, and it adds no phrase,
  // hence "None yet".
  set_holvar_node_unlocked(unlocks, HolvarNodeId::salvage_contract, true);
  set_holvar_node_unlocked(unlocks, HolvarNodeId::ember_node, true);
  set_holvar_node_unlocked(unlocks, HolvarNodeId::spark_magnet, true);  // owned, but has no phrase
  EXPECT_EQ(holvar_board_benefit_summary(unlocks), "+1 start Spark, failure salvage slightly improved");
}

TEST(HolvarBoardUnlockState, LegacyFlagAndMapEntryEitherTrueWins) {
  struct Case {
    bool flag;
    bool map_entry;
    bool owned;
  };
  // All four combinations of the old flag and the map entry. Either one being true makes the node
  // owned, so a save that carries just one of them loses nothing.
  const Case cases[] = {{false, false, false}, {true, false, true}, {false, true, true}, {true, true, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.flag << " " << c.map_entry);
    HolvarBoardUnlocks u;
    u.ember_node_unlocked = c.flag;
    u.holvar_board_unlocked_nodes["ember_node"] = c.map_entry;
    // Merges the two places and writes the result back to both, which is why the three checks
    // below must agree. With the flag true and the entry false, for instance, both end up true.
    normalize_holvar_tree_unlocks(u);
    EXPECT_EQ(holvar_node_unlocked(u, HolvarNodeId::ember_node), c.owned);
    EXPECT_EQ(u.ember_node_unlocked, c.owned);
    EXPECT_EQ(u.holvar_board_unlocked_nodes.at("ember_node"), c.owned);
  }
}

TEST(HolvarBoardUnlockState, NormalisingKeepsUnknownIdsAndForcesTheRoot) {
  HolvarBoardUnlocks u;
  u.holvar_board_unlocked_nodes = {{"holvar_core_root", false}, {"future_node", true}, {"dash_relay", true}};
  normalize_holvar_tree_unlocks(u);
  // The 32 table nodes plus future_node make 33. An id the table does not know is kept with its
  // value, so loading and saving does not strip it from the record.
  EXPECT_EQ(u.holvar_board_unlocked_nodes.size(), 33u);
  EXPECT_TRUE(u.holvar_board_unlocked_nodes.at("future_node"));
  // The map above stored false for the root on purpose; normalising overrides it. Entries that
  // were absent, such as risk_insight below, are added as false.
  EXPECT_TRUE(u.holvar_board_unlocked_nodes.at("holvar_core_root"));
  EXPECT_TRUE(u.holvar_board_unlocked_nodes.at("dash_relay"));
  EXPECT_FALSE(u.holvar_board_unlocked_nodes.at("risk_insight"));
  // Before normalisation, the root is owned whatever the map says.
  HolvarBoardUnlocks raw;
  raw.holvar_board_unlocked_nodes["holvar_core_root"] = false;
  // The root needs no entry to be owned, so this lookup is right on a board that has not been
  // normalised yet. Other nodes can differ before and after, as the next test shows for
  // ember_node.
  EXPECT_TRUE(holvar_node_unlocked(raw, HolvarNodeId::holvar_core_root));
}

TEST(HolvarBoardUnlockState, ReadFromAndWrittenToAProgressRecord) {
  const plat::JsonParseResult parsed = plat::parse_json_object(R"({
    "total_holvar_fragments": 4, "ember_node_unlocked": false, "anchor_node_unlocked": true,
    "wayfinder_node_unlocked": "yes",
    "holvar_board_unlocked_nodes": {"ember_node": true, "ammo_cache": true, "kept_id": true, "bad": 1}
  })");
  // Stops here on a parse failure, since all the checks below read the parsed value.
  ASSERT_TRUE(parsed.ok);
  const plat::Json& progress = parsed.value;
  HolvarBoardUnlocks u = HolvarBoardUnlocks::from_progress(progress);
  // As read, before normalisation: the legacy flag decides for the three
  // oldest nodes, the map for the rest; a value that is not a bool is dropped.
  EXPECT_TRUE(holvar_node_unlocked(u, HolvarNodeId::holvar_core_root));
  // The record has the flag false and the map entry true. Until the two are merged the flag
  // decides, so ownership must not be read from a loaded board before it is normalised.
  EXPECT_FALSE(holvar_node_unlocked(u, HolvarNodeId::ember_node));
  EXPECT_TRUE(holvar_node_unlocked(u, HolvarNodeId::anchor_node));
  EXPECT_FALSE(holvar_node_unlocked(u, HolvarNodeId::wayfinder_node));
  EXPECT_TRUE(holvar_node_unlocked(u, HolvarNodeId::ammo_cache));
  // The text "yes" is not taken as true: a flag that is not a bool reads as false. In the same way
  // the map entry "bad" with the number 1 is left out, not converted.
  EXPECT_FALSE(u.wayfinder_node_unlocked);
  EXPECT_EQ(u.holvar_board_unlocked_nodes.count("bad"), 0u);
  // A null JSON value is accepted and gives a board on which ammo_cache is not owned, so a missing
  // record needs no special case.
  EXPECT_FALSE(holvar_node_unlocked(HolvarBoardUnlocks::from_progress(plat::Json()), HolvarNodeId::ammo_cache));
  normalize_holvar_tree_unlocks(u);
  EXPECT_TRUE(holvar_node_unlocked(u, HolvarNodeId::ember_node));  // the map's true wins on load

  plat::Json out = progress;
  // Written into a copy of the whole record, after normalising, so the merged values are saved:
  // ember_node's flag was false in the input and is now true. The write replaces the board's keys
  // and leaves the fragment total alone. An unknown id such as kept_id goes out again as it came
  // in.
  u.write_to(out);
  EXPECT_EQ(out["ember_node_unlocked"], true);
  EXPECT_EQ(out["wayfinder_node_unlocked"], false);
  EXPECT_EQ(out["holvar_board_unlocked_nodes"]["ember_node"], true);
  EXPECT_EQ(out["holvar_board_unlocked_nodes"]["kept_id"], true);
  EXPECT_EQ(out["total_holvar_fragments"], 4);  // other keys untouched
}

TEST(HolvarBoardMessages, PurchaseOutcomeTexts) {
  EXPECT_EQ(holvar_unlock_not_saved_message("Risk Oath"),
            "Unlock not saved. No Fragments were spent; Risk Oath remains locked.");
  EXPECT_EQ(holvar_unlock_saved_message("Risk Oath", false), "Saved locally. Risk Oath unlocked for future runs.");
  // The flag stands for a cleanup still pending after the save. The unlock itself counts as saved
  // in both texts; this one adds that a restart is needed before another purchase.
  EXPECT_EQ(holvar_unlock_saved_message("Risk Oath", true),
            "Saved locally. Risk Oath unlocked. Save cleanup is pending; restart Velith Yvark before another "
            "purchase.");
  EXPECT_EQ(holvar_unlock_juice_message("Ember Node"), "Holvar node unlocked: Ember Node");
}

// --- Board categories ------------------------------------------------------------------------

TEST(HolvarBoardCategories, NodeCategoriesAndBranchCaptions) {
  struct Case {
    const char* id;
    const char* category;
  };
  // A category can gather several branches: Burst and Time / Slow Pulse nodes both come under
  // Movement, and Holvar Gate and Risk / Reward nodes under Banking & Risk. The root belongs to
  // none of the screen categories and is given "Shared".
  const Case cases[] = {{"holvar_core_root", "Shared"}, {"ammo_cache", "Weapons"},      {"dash_relay", "Movement"},
                        {"gate_memory", "Movement"},     {"ember_node", "Collection"},   {"bulwark_plate", "Defense"},
                        {"gate_ledger", "Banking & Risk"}, {"risk_insight", "Banking & Risk"}};
  for (const Case& c : cases) EXPECT_EQ(holvar_category_for_node(*holvar_board_node_data(c.id)), c.category);
  // Burst is shown under a longer caption, while Weapon comes back as it is. The caption is for
  // display; the node table and the branch totals use the plain branch name.
  EXPECT_EQ(holvar_branch_display_name("Burst"), "Dash / Burst");
  EXPECT_EQ(holvar_branch_display_name("Weapon"), "Weapon");
  EXPECT_TRUE(is_holvar_category("Banking & Risk"));
  // "Shared" is a valid answer for a node's category but not a category the board can be switched
  // to, so it must be refused here.
  EXPECT_FALSE(is_holvar_category("Shared"));
  EXPECT_EQ(HOLVAR_CATEGORY_BRANCHES[1].branch_count(), 2u);
  EXPECT_EQ(HOLVAR_CATEGORY_BRANCHES[0].branch_count(), 1u);
}

TEST_F(HolvarBoardFresh, VisibilityFollowsOwnedParents) {
  // The lookup is dereferenced directly, so the ids used below have to exist in the table. The
  // unlocks are captured by reference, so each call sees the changes made between the checks.
  const auto visible = [&](const char* id) {
    return holvar_node_is_player_visible(unlocks, *holvar_board_node_data(id));
  };
  EXPECT_TRUE(visible("holvar_core_root"));
  EXPECT_TRUE(visible("ember_node"));
  EXPECT_FALSE(visible("shard_bloom"));
  set_holvar_node_unlocked(unlocks, HolvarNodeId::ember_node, true);
  // Owning the parent is enough, with no balance involved. Visibility opens one step at a time:
  // Spark Magnet stays hidden below because its own parent, Spark Bloom, is visible but not owned.
  EXPECT_TRUE(visible("shard_bloom"));
  EXPECT_FALSE(visible("spark_magnet"));
  // Preview nodes stay hidden even with their parent owned.
  set_holvar_node_unlocked(unlocks, HolvarNodeId::burst_channel, true);
  // Revealed looks at the parent alone, while player-visible also leaves out previews. Storm Step
  // is the case where the two answers differ, so one cannot replace the other.
  EXPECT_TRUE(holvar_node_revealed(unlocks, *holvar_board_node_data("storm_step")));
  EXPECT_FALSE(visible("storm_step"));
}

TEST_F(HolvarBoardFresh, CategoryCountsTreatUnaffordableAsLocked) {
  // The three counts are owned, ready and locked. With balance 0 Ember Node could be bought but
  // for its price, and it is still counted among the 5 locked nodes; with 3 it moves to ready and
  // leaves 4.
  EXPECT_EQ(holvar_category_counts(unlocks, "Collection", 0), (HolvarCategoryCounts{0, 0, 5}));
  EXPECT_EQ(holvar_category_counts(unlocks, "Collection", 3), (HolvarCategoryCounts{0, 1, 4}));
  EXPECT_EQ(holvar_category_counts(unlocks, "Weapons", 100), (HolvarCategoryCounts{0, 1, 3}));  // previews left out
  // Movement takes in five Time / Slow Pulse nodes and three Burst nodes, its preview left out.
  // The two branch heads are ready and the other 6 are locked however large the balance, since
  // their parents are not owned.
  EXPECT_EQ(holvar_category_counts(unlocks, "Movement", 100), (HolvarCategoryCounts{0, 2, 6}));
  set_holvar_node_unlocked(unlocks, HolvarNodeId::ember_node, true);
  // Ember Node is owned, and 9 is exactly Spark Bloom's price, so that one is ready. The three
  // nodes further along the chain stay locked.
  EXPECT_EQ(holvar_category_counts(unlocks, "Collection", 9), (HolvarCategoryCounts{1, 1, 3}));
  EXPECT_EQ(holvar_category_counts(unlocks, "Shared", 0), (HolvarCategoryCounts{}));  // not a screen category
}

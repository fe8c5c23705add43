// The upgrade registry: its rows, the lookups by id or display name, which
// rows may be offered now, rarity and the texts built from the table.
#include <gtest/gtest.h>

#include <functional>

#include "game/rewards/upgrade_registry.h"
#include "game/run_scene.h"

using game::RunScene;
using game::UpgradeData;
using game::UpgradeId;
using game::UpgradeRarity;

namespace {

const UpgradeData& row(UpgradeId id) { return game::upgrade_data(id); }

}  // namespace

TEST(UpgradeRegistry, RowsFollowTheTableInRegistryOrder) {
  const auto rows = RunScene::_upgrade_registry();
  // An ASSERT, because the checks below index up to rows[18] and a shorter table would be read
  // past its end.
  ASSERT_EQ(rows.size(), 19u);
  // Equal data pointers mean that the pool is the registry itself and not a copy, so row pointers
  // from either can be compared with each other.
  EXPECT_EQ(RunScene::_upgrade_pool().data(), rows.data());
  // Spot checks of every column kind across the table.
  EXPECT_EQ(rows[0].name, "Fast Move");
  EXPECT_EQ(rows[0].path, "Movement / Control");
  EXPECT_EQ(rows[6].id, UpgradeId::deep_pockets);
  EXPECT_EQ(rows[6].min_gates, 5);
  // Prerequisites are stored as ids, not as row positions, so the link to Ammo Bag does not depend
  // on where that row sits.
  EXPECT_EQ(rows[7].requires_id, UpgradeId::deep_pockets);
  EXPECT_EQ(rows[15].name, "Holvar Blessing");
  EXPECT_TRUE(rows[15].positive);
  EXPECT_EQ(rows[15].effective_rarity(), UpgradeRarity::legendary);
  EXPECT_EQ(rows[15].category_name(), "Legendary");
  EXPECT_EQ(rows[18].max_level, 999);
  EXPECT_EQ(rows[18].effect_plain, "Burst recovery +diminishing endless rank.");
  int specialisations = 0, positives = 0;
  for (const UpgradeData& r : rows) {
    specialisations += r.specialization ? 1 : 0;
    positives += r.positive ? 1 : 0;
    EXPECT_NE(r.effective_rarity(), UpgradeRarity::epic) << r.name;  // no row has tier 4
  }
  EXPECT_EQ(specialisations, 2);
  EXPECT_EQ(positives, 1);
}

// A key may be an id or a display name, and both lead to the same row. The match is exact, so a
// name in lower case finds nothing.
TEST(UpgradeRegistry, LookupsByIdOrDisplayName) {
  // Compares addresses, so both keys must reach the very same row. Two failed lookups would also
  // be equal, which is why the next line rules out null.
  EXPECT_EQ(RunScene::_upgrade_data("Spark Magnet"), RunScene::_upgrade_data("magnet_shard"));
  ASSERT_NE(RunScene::_upgrade_data("magnet_shard"), nullptr);
  EXPECT_EQ(RunScene::_upgrade_data("spark magnet"), nullptr);
  EXPECT_EQ(RunScene::_upgrade_data(""), nullptr);
  EXPECT_EQ(RunScene::_upgrade_id_from_key("Bigger Shield"), "guarded_core");
  EXPECT_EQ(RunScene::_upgrade_id_from_key("guarded_core"), "guarded_core");
  // An unknown key comes back unchanged instead of empty, so getting text back does not prove that
  // the id exists; _upgrade_data is the call that tells.
  EXPECT_EQ(RunScene::_upgrade_id_from_key("No Such Thing"), "No Such Thing");
}

TEST(UpgradeRegistry, RarityFollowsTheTier) {
  // Tiers outside 1 to 5 are clamped, not rejected: -1 and 0 count as Common, and 9 counts as
  // Legendary.
  const std::pair<std::int64_t, UpgradeRarity> cases[] = {
      {-1, UpgradeRarity::common}, {0, UpgradeRarity::common},   {1, UpgradeRarity::common},
      {2, UpgradeRarity::uncommon}, {3, UpgradeRarity::rare},     {4, UpgradeRarity::epic},
      {5, UpgradeRarity::legendary}, {9, UpgradeRarity::legendary},
  };
  for (const auto& [tier, rarity] : cases) EXPECT_EQ(RunScene::_upgrade_rarity_for_tier(tier), rarity) << tier;
  EXPECT_EQ(RunScene::_upgrade_rarity_for_data(row(UpgradeId::overclock_magnet)), UpgradeRarity::rare);
}

TEST(UpgradeRegistry, TagsColoursAndNumerals) {
  EXPECT_EQ(RunScene::_upgrade_rarity_tag(UpgradeRarity::common), "C");
  EXPECT_EQ(RunScene::_upgrade_rarity_tag(UpgradeRarity::epic), "E");
  EXPECT_EQ(RunScene::_upgrade_rarity_tag(UpgradeRarity::legendary), "L");
  // Tags are the player's words and often differ from the category's name. Upgrade is no category
  // at all, and stands here for the fallback RUN.
  const std::pair<const char*, const char*> tags[] = {{"Control", "Movement"},    {"Collection", "Magnet"},
                                                      {"Defense", "Shield"},      {"Mobility / Burst", "Gun"},
                                                      {"Risk / Reward", "Banking"}, {"Legendary", "Restore"},
                                                      {"Upgrade", "RUN"}};
  for (const auto& [category, tag] : tags) EXPECT_EQ(RunScene::_upgrade_category_tag(category), tag);
  EXPECT_EQ(RunScene::_upgrade_category_color("Collection"), (plat::Color{1.0f, 0.78f, 0.2f, 1.0f}));
  EXPECT_EQ(RunScene::_upgrade_category_color("Upgrade"), (plat::Color{0.72f, 0.82f, 0.9f, 1.0f}));
  // Roman numerals stop at IV. Other levels are written as L and the number, which covers 0 as
  // well as the high overclock levels.
  const std::pair<std::int64_t, const char*> numerals[] = {{1, "I"}, {2, "II"}, {3, "III"}, {4, "IV"},
                                                           {5, "L5"}, {12, "L12"}, {0, "L0"}};
  for (const auto& [level, text] : numerals) EXPECT_EQ(RunScene::_level_roman(level), text);
}

// Most refusals are paired with a case that differs in a single condition, so a failure points at
// one rule.
TEST(UpgradeValidity, EachRuleInItsOrder) {
  RunScene s;
  struct Case {
    const char* what;
    UpgradeId id;
    std::function<void(RunScene&)> set_up;
    bool valid;
  };
  const Case cases[] = {
      {"a fresh run offers Fast Move", UpgradeId::swift_step, [](RunScene&) {}, true},
      {"at its maximum", UpgradeId::swift_step, [](RunScene& r) { r._set_upgrade_level(UpgradeId::swift_step, 3); }, false},
      {"below its stage", UpgradeId::deep_pockets, [](RunScene& r) { r.hazard_gates_passed = 5; }, false},
      {"at its stage and gates", UpgradeId::deep_pockets,
       [](RunScene& r) {
         r.hazard_gates_passed = 5;
         r.current_stage = 2;
       },
       true},
      {"Gate Runner counts as gates", UpgradeId::iron_nerve,
       [](RunScene& r) {
         // Stone Skin is held here and in the next case, so only the gates differ. With no gate
         // passed, two Gate Runner levels count as the two gates Iron Nerve needs; in the next
         // case one passed gate is not enough.
         r._set_upgrade_level(UpgradeId::stone_skin, 1);
         r._set_upgrade_level(UpgradeId::gate_runner, 2);
       },
       true},
      {"one gate short", UpgradeId::iron_nerve,
       [](RunScene& r) {
         r._set_upgrade_level(UpgradeId::stone_skin, 1);
         r.hazard_gates_passed = 1;
       },
       false},
      {"Fast Shot waits for Ammo Bag", UpgradeId::quick_draw,
       [](RunScene& r) {
         // Stage and gates already suffice, as the next case shows by adding nothing but one level
         // of deep_pockets.
         r.current_stage = 2;
         r.hazard_gates_passed = 5;
       },
       false},
      {"Fast Shot after Ammo Bag", UpgradeId::quick_draw,
       [](RunScene& r) {
         r.current_stage = 2;
         r.hazard_gates_passed = 5;
         r._set_upgrade_level(UpgradeId::deep_pockets, 1);
       },
       true},
      {"Control Overclock needs Steady Control", UpgradeId::overclock_control,
       [](RunScene& r) {
         // Stage and gates are the same as in the accepted case that follows. Three levels of Fast
         // Move are in the same category but do not stand in for Steady Control.
         r.current_stage = 12;
         r.hazard_gates_passed = 20;
         r._set_upgrade_level(UpgradeId::swift_step, 3);
       },
       false},
      {"overclocks never run out in practice", UpgradeId::overclock_control,
       [](RunScene& r) {
         r.current_stage = 12;
         r.hazard_gates_passed = 20;
         r._set_upgrade_level(UpgradeId::steady_step, 1);
         r._set_upgrade_level(UpgradeId::overclock_control, 998);
       },
       true},
      {"specialisations not at the first offer", UpgradeId::long_burst, [](RunScene&) {}, false},
      {"specialisations at the second offer", UpgradeId::quick_burst, [](RunScene& r) { r.next_upgrade_index = 1; }, true},
      {"not once one is held", UpgradeId::quick_burst,
       [](RunScene& r) {
         // The window has to be open here, or the row would be refused for its timing and the rule
         // about holding one would go untested.
         r.next_upgrade_index = 1;
         r._set_upgrade_level(UpgradeId::long_burst, 1);
       },
       false},
      {"not from the third offer on", UpgradeId::long_burst, [](RunScene& r) { r.next_upgrade_index = 2; }, false},
      {"Blessing just under 180 s", UpgradeId::holvar_blessing,
       [](RunScene& r) {
         r.current_stage = 4;
         r.hazard_gates_passed = 8;
         // All else matches the case where the Blessing is earned. 179.99 is refused and 180.0
         // accepted, so the bound itself counts as reached.
         r.artifact_traversal_seconds = 179.99;
         r.run_upgrade_history = {"a", "b", "c"};
       },
       false},
      {"Blessing with two Artifacts", UpgradeId::holvar_blessing,
       [](RunScene& r) {
         r.current_stage = 4;
         r.hazard_gates_passed = 8;
         r.artifact_traversal_seconds = 180.0;
         r.run_upgrade_history = {"a", "b"};
       },
       false},
      {"Blessing earned", UpgradeId::holvar_blessing,
       [](RunScene& r) {
         r.current_stage = 4;
         r.hazard_gates_passed = 8;
         r.artifact_traversal_seconds = 180.0;
         r.run_upgrade_history = {"a", "b", "c"};
       },
       true},
      {"Blessing before stage 4", UpgradeId::holvar_blessing,
       [](RunScene& r) {
         r.current_stage = 3;
         r.hazard_gates_passed = 8;
         // Well over the 180 s, with enough gates and history, so that stage 3 is the only thing
         // standing in the way.
         r.artifact_traversal_seconds = 500.0;
         r.run_upgrade_history = {"a", "b", "c"};
       },
       false},
  };
  for (const Case& c : cases) {
    // One scene serves all the cases. Without the reset, levels and gates from earlier ones would
    // pile up and make later rows valid or exhausted by accident.
    s.reset_run_fields();
    c.set_up(s);
    EXPECT_EQ(s._is_upgrade_valid(row(c.id)), c.valid) << c.what;
  }
}

TEST(UpgradeLevels, TotalsAndTheLegendaryCategory) {
  RunScene s;
  s._set_upgrade_level(UpgradeId::holvar_blessing, 1);
  s._set_upgrade_level(UpgradeId::overclock_burst, 20);
  s._set_upgrade_level(UpgradeId::swift_step, 2);
  // Adds levels, not upgrades held: 1 + 20 + 2 = 23 from three rows, with overclocks counted in
  // full.
  EXPECT_EQ(s._total_run_upgrade_levels(), 23);
  EXPECT_EQ(s._category_level(game::UpgradeCategory::legendary), 1);
  EXPECT_EQ(game::upgrade_category_from_name("Upgrade"), std::nullopt);  // so its level is 0 everywhere
}

TEST(BuildSummaries, CategorySumsHistoryAndTheJoiner) {
  RunScene s;
  // None stands for a run without any level. The check further down shows that it is not used
  // whenever the list of categories comes out empty.
  EXPECT_EQ(s._run_build_summary(true), "None");
  EXPECT_EQ(s._run_upgrade_summary(), "None");
  s._set_upgrade_level(UpgradeId::holvar_blessing, 1);
  EXPECT_EQ(s._run_build_summary(true), "");  // a level, but no category the summary names
  s._set_upgrade_level(UpgradeId::swift_step, 2);
  s._set_upgrade_level(UpgradeId::steady_step, 1);
  s._set_upgrade_level(UpgradeId::burst_capacitor, 1);
  // Swift Step 2 and Steady Step 1 are both Control and add up to 3. The compact form shortens the
  // category's name and puts the number straight after it.
  EXPECT_EQ(s._run_build_summary(true), "Control3 | Burst1");
  s._set_upgrade_level(UpgradeId::gate_runner, 3);
  // Categories at 0, such as Defense, are left out, and so is the Legendary level that is still
  // held.
  EXPECT_EQ(s._run_build_summary(false), "Control 3 | Mobility / Burst 1 | Risk / Reward 3");
  EXPECT_EQ(s._run_build_summary(true), "Control3 | Burst1 | Risk3");
  s.run_upgrade_history = {"[C] Fast Move I (Control)"};
  // Built from the history, not from the levels: the run holds several upgrades by now, yet only
  // the single recorded entry appears.
  EXPECT_EQ(s._run_upgrade_summary(), "[C] Fast Move I (Control)");
  s.run_upgrade_history.push_back("[U] Bigger Shield I (Defense)");
  EXPECT_EQ(s._run_upgrade_summary(), "[C] Fast Move I (Control), [U] Bigger Shield I (Defense)");
  EXPECT_EQ(RunScene::_join_strings({"a", "b", "c"}, " / "), "a / b / c");
  // The separator goes between items only, so an empty list gives an empty text and a single item
  // gets none.
  EXPECT_EQ(RunScene::_join_strings({}, " / "), "");
  EXPECT_EQ(RunScene::_join_strings({"a"}, " / "), "a");
  // A category without a shorter form comes back as it is.
  EXPECT_EQ(RunScene::_compact_category_name("Defense"), "Defense");
}

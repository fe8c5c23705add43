// The upgrade offer: the graded draw (rarity shares, weights, exclusions,
// locks and the burst specialisation window), the slot buttons, the keys,
// the skip and the resume ramp, and the whole-scene pause while it is open.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <functional>
#include <map>
#include <set>

#include "game/interface/feedback.h"
#include "game/rewards/upgrade_registry.h"
#include "game/run_scene.h"
#include "platform/input.h"
#include "platform/scene_tree.h"
#include "tests/game/scene_test.h"

using game::IdList;
using game::RunScene;
using game::UpgradeData;
using game::UpgradeId;
using game::UpgradeRarity;

namespace {

// Returns a reference to the registry's own row, not a copy, so tests below can take its address
// and pass it on as a candidate.
const UpgradeData& row(UpgradeId id) { return game::upgrade_data(id); }

// An offer holds ids as text while the cases name enum values, so the id is turned into its text
// before the search.
bool contains(const IdList& ids, UpgradeId id) {
  return std::find(ids.begin(), ids.end(), game::upgrade_id_text(id)) != ids.end();
}

// A late run in which every rarity but Epic has valid rows.
void late_run_with_every_rarity(RunScene& s) {
  s.current_stage = 8;
  s.hazard_gates_passed = 20;
  // 400 seconds and three history entries clear the last bounds of the Holvar Blessing, which
  // needs 180 seconds and three Artifacts in the history. The entries' text does not matter to
  // that rule, so letters will do.
  s.artifact_traversal_seconds = 400.0;
  s.run_upgrade_history = {"a", "b", "c"};
  s._set_upgrade_level(UpgradeId::shard_sense, 1);  // opens Magnet Overclock
  s.current_stage = 12;
}

// Base for the offer tests. The scene and app it uses come from LiveRunTest, so keys travel
// through the scene tree's real dispatch and frames can be stepped.
struct Offer : game::testing::LiveRunTest {
  // Sends a press and then its release. The echo flag is set on the press alone, which makes it
  // look like the repeat of a held key.
  void press(plat::Key key, bool echo = false) {
    plat::InputEvent e = plat::InputEvent::key_event(key, true);
    e.echo = echo;
    app.tree().dispatch_input(e);
    app.tree().dispatch_input(plat::InputEvent::key_event(key, false));
  }
  // Opens the offer the way the run does, pause and panel included. A failed ASSERT here leaves
  // only this helper; the calling test carries on, so later failures may just follow from this
  // one.
  void open() {
    scene->_show_upgrade_choice();
    ASSERT_TRUE(scene->upgrade_choice_active);
  }
};

}  // namespace

TEST_F(Offer, TheDrawHonoursValidityLocksAndRarityForEachBuild) {
  struct Case {
    const char* what;
    std::function<void(RunScene&)> set_up;
    std::size_t size;
    // An upper bound, not a promise: a rarity listed here need not turn up in 40 seeds, but a row
    // of a rarity not listed fails the case.
    std::set<UpgradeRarity> rarities;  // every offered row is of one of these
    std::vector<UpgradeId> never;      // invalid or locked here
  };
  const Case cases[] = {
      {"first offer of a beginner run", [](RunScene&) {}, 3, {UpgradeRarity::common},
       {UpgradeId::gate_runner, UpgradeId::steady_step, UpgradeId::quick_draw, UpgradeId::long_burst,
        UpgradeId::holvar_blessing}},
      {"two candidates left",
       [](RunScene& s) {
         // The maximum is read from the table, so the three rows stay exhausted if their maximum
         // levels are retuned.
         for (UpgradeId id : {UpgradeId::swift_step, UpgradeId::magnet_shard, UpgradeId::stone_skin})
           s._set_upgrade_level(id, row(id).max_level);
         s._set_upgrade_level(UpgradeId::steady_step, 2);
         s._set_upgrade_level(UpgradeId::guarded_core, 2);
         s._set_upgrade_level(UpgradeId::iron_nerve, 2);  // gates 0: not valid anyway
       },
       2, {UpgradeRarity::common}, {UpgradeId::swift_step, UpgradeId::magnet_shard, UpgradeId::stone_skin}},
      {"stage 2 after five gates", [](RunScene& s) {
         s.current_stage = 2;
         s.hazard_gates_passed = 5;
       },
       3, {UpgradeRarity::common, UpgradeRarity::uncommon}, {UpgradeId::quick_draw, UpgradeId::holvar_blessing}},
      {"late run", late_run_with_every_rarity, 3,
       {UpgradeRarity::common, UpgradeRarity::uncommon, UpgradeRarity::rare, UpgradeRarity::legendary},
       {UpgradeId::overclock_control, UpgradeId::overclock_burst, UpgradeId::long_burst}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (std::uint64_t seed = 1; seed <= 40; ++seed) {
      // Levels, gates and history from the previous seed or case would change which rows are
      // valid, and the set-ups only add to the state, so the reset has to come before them.
      scene->reset_run_fields();
      c.set_up(*scene);
      // Seeding comes last, so the draw starts from this seed whatever the reset and the set-up
      // did before it.
      scene->upgrade_rng.seed(seed);
      const IdList offer = scene->_build_upgrade_offer();
      ASSERT_EQ(offer.size(), c.size);
      EXPECT_EQ(std::set<std::string>(offer.begin(), offer.end()).size(), offer.size()) << "no id twice";
      for (const std::string& id : offer) {
        const UpgradeData* r = RunScene::_upgrade_data(id);
        // A row pointer is null for an unknown id, and the next lines read through it, hence
        // ASSERT rather than EXPECT.
        ASSERT_NE(r, nullptr);
        EXPECT_TRUE(scene->_is_upgrade_valid(*r)) << id;
        EXPECT_TRUE(c.rarities.count(r->effective_rarity())) << id;
      }
      for (UpgradeId id : c.never) EXPECT_FALSE(contains(offer, id)) << game::upgrade_id_text(id);
      // The same seed and state draw the same offer.
      scene->upgrade_rng.seed(seed);
      // Also pins that building an offer leaves the state behind the weights alone. If the first
      // call had noted its ids as recent, their weights would fall to 0.35 of their value and the
      // second draw could differ.
      EXPECT_EQ(scene->_build_upgrade_offer(), offer);
    }
  }
}

// Checks the weight of single rows against hand-written products. The expected values are left as
// factors, so a failure can be traced to the one that moved.
TEST_F(Offer, WeightsFollowStageKitMomentumAndMemory) {
  struct Case {
    const char* what;
    UpgradeId id;
    std::function<void(RunScene&)> set_up;
    double weight;
  };
  // The two momentum cases share a base of 1.16: one Control level adds 0.035 and gives 1.195,
  // while forty levels reach the limit of 0.16 and give 1.32. The 0.75 belongs to holding the row
  // itself, so it is absent where the levels come from Control Overclock. Stages past a row's
  // minimum add 1.5 apiece: the Blessing at stage 8 is four past stage 4, so 0.1 + 6.0 = 6.1.
  const Case cases[] = {
      {"a Control row at stage 1", UpgradeId::swift_step, [](RunScene&) {}, 10.0 * 1.12},
      {"held, with its category's momentum", UpgradeId::swift_step,
       [](RunScene& s) { s._set_upgrade_level(UpgradeId::swift_step, 1); }, 10.0 * 1.12 * 1.195 * 0.75},
      {"offered lately", UpgradeId::magnet_shard, [](RunScene& s) { s.recent_upgrade_offer_ids = {"magnet_shard"}; },
       10.0 * 1.12 * 0.35},
      {"a new category in a broad build", UpgradeId::stone_skin,
       [](RunScene& s) { s._set_upgrade_level(UpgradeId::swift_step, 2); }, 9.0 * 1.12 * 1.06},
      {"momentum stops at +0.16", UpgradeId::swift_step,
       [](RunScene& s) { s._set_upgrade_level(UpgradeId::overclock_control, 40); }, 10.0 * 1.12 * 1.32},
      {"Risk / Reward at stage 1", UpgradeId::gate_runner, [](RunScene&) {}, 7.0 * 0.78},
      {"stages past its minimum, stage 3", UpgradeId::gate_runner, [](RunScene& s) { s.current_stage = 3; },
       (7.0 + 3.0) * 1.14},
      {"the kit's bias category", UpgradeId::magnet_shard,
       [](RunScene& s) {
         // The bias is added before the stage factor applies: (10.0 + 1.5) * 1.12 = 12.88, not
         // 10.0 * 1.12 + 1.5 = 12.7.
         s.starter_kit_bias_category = "Collection";
         s.starter_kit_bias_weight = 1.5;
       },
       (10.0 + 1.5) * 1.12},
      {"the kit's bias path wins over its category", UpgradeId::deep_pockets,
       [](RunScene& s) {
         // Stage 2 is this row's minimum, so no stage bonus mixes in. Category and path biases are
         // both set, yet the 1.8 is added once, and after the factor: 4.5 * 0.76 + 1.8 = 5.22.
         s.current_stage = 2;
         s.starter_kit_bias_category = "Mobility / Burst";
         s.starter_kit_bias_path = "Ammo / Tactical";
         s.starter_kit_bias_weight = 1.8;
       },
       4.5 * 0.76 + 1.8},
      {"Legendary at stage 8", UpgradeId::holvar_blessing, [](RunScene& s) { s.current_stage = 8; },
       1.0 * 0.1 + 1.5 * 4},
      {"Rare Collection at stage 12", UpgradeId::overclock_magnet, [](RunScene& s) { s.current_stage = 12; },
       2.5 * 0.6 * 1.06},
      {"never below 0.1", UpgradeId::long_burst, [](RunScene&) {}, 0.1},
  };
  for (const Case& c : cases) {
    scene->reset_run_fields();
    c.set_up(*scene);
    // The weight does not depend on validity. Long Burst cannot be offered in a fresh run and
    // still gets the floor of 0.1 here; keeping invalid rows out is the job of _is_upgrade_valid.
    EXPECT_NEAR(scene->_upgrade_weight(row(c.id)), c.weight, 1e-9) << c.what;
  }
  // Rarity shares by stage band.
  const std::pair<std::int64_t, std::array<double, 5>> shares[] = {
      {0, {60, 30, 9, 1, 0}},   {1, {60, 30, 9, 1, 0}},   {2, {45, 32, 18, 4, 1}},  {3, {45, 32, 18, 4, 1}},
      {4, {35, 32, 22, 8, 3}},  {7, {35, 32, 22, 8, 3}},  {8, {28, 30, 25, 12, 5}}, {40, {28, 30, 25, 12, 5}}};
  // Both edges of the bands are probed: 1 to 2, 3 to 4 and 7 to 8. Stage 0 falls in the first band
  // and stage 40 in the last. The five numbers run from Common to Legendary and add up to 100 in
  // each band.
  for (const auto& [stage, want] : shares) {
    scene->current_stage = stage;
    EXPECT_EQ(scene->_rarity_offer_weights(), want) << stage;
  }
}

TEST_F(Offer, ObservedRaritiesMatchTheirShares) {
  // The roll alone, over candidates of every rarity (an Epic row made up for the purpose).
  UpgradeData epic = row(UpgradeId::overclock_burst);
  // Works on a copy, as the registry row is const. Tier 4 is what makes it Epic; no real row has
  // that tier.
  epic.tier = 4;
  // Holds pointers, one candidate per rarity, so the local Epic row must outlive the rolls.
  const std::vector<const UpgradeData*> all = {&row(UpgradeId::swift_step), &row(UpgradeId::steady_step),
                                               &row(UpgradeId::overclock_magnet), &epic,
                                               &row(UpgradeId::holvar_blessing)};
  constexpr int kRolls = 100000;
  // The margin is tighter for the larger shares: at 30 % one standard deviation over 100000 rolls
  // is about 0.00145, so 0.006 is roughly four of them. The fixed seed makes the result
  // repeatable, but a change in how many numbers a roll consumes gives a new sample.
  constexpr double kTolerance = 0.006;  // absolute share; about 8 standard deviations at 5 %
  scene->upgrade_rng.seed(7);
  scene->current_stage = 8;
  std::array<int, 5> counts{};
  for (int i = 0; i < kRolls; ++i) ++counts[game::upgrade_rarity_index(scene->_choose_offer_rarity(all))];
  const std::array<double, 5> want = {0.28, 0.30, 0.25, 0.12, 0.05};
  for (std::size_t r = 0; r < 5; ++r)
    EXPECT_NEAR(counts[r] / static_cast<double>(kRolls), want[r], kTolerance) << game::UPGRADE_RARITY_NAMES[r];
  // A rarity without candidates takes no share: Common and Rare split 60 : 9 at stage 1.
  scene->current_stage = 1;
  // The shares of the absent rarities drop out of the total, leaving 60 + 9 = 69, so Rare is
  // expected in 9 / 69, about 13 %, of the rolls.
  const std::vector<const UpgradeData*> two = {&row(UpgradeId::swift_step), &row(UpgradeId::overclock_magnet)};
  int rare = 0;
  for (int i = 0; i < kRolls; ++i) rare += scene->_choose_offer_rarity(two) == UpgradeRarity::rare ? 1 : 0;
  EXPECT_NEAR(rare / static_cast<double>(kRolls), 9.0 / 69.0, kTolerance);
  // Only a share of 0 present (Legendary at stage 1): the row's own rarity, without a draw.
  const std::vector<const UpgradeData*> legendary = {&row(UpgradeId::holvar_blessing)};
  // A copy of the generator taken before the call. Comparing the next number of both afterwards
  // shows that no draw was made; one hidden draw would put the two out of step and shift later
  // seeded offers.
  plat::Rng before = scene->upgrade_rng;
  EXPECT_EQ(scene->_choose_offer_rarity(legendary), UpgradeRarity::legendary);
  EXPECT_EQ(scene->upgrade_rng.randi(), before.randi());
  // With no candidates at all the answer is Common, not a failure, so callers cannot read the
  // result as proof that such a row exists.
  EXPECT_EQ(scene->_choose_offer_rarity({}), UpgradeRarity::common);
}

TEST_F(Offer, SeededOffersLeadWithEachRarityByItsShare) {
  // Whole offers over many seeds: slot 1's rarity follows the late shares of
  // the rarities present (28 : 30 : 25 : 5, no Epic rows).
  constexpr int kOffers = 20000;
  // At 20000 offers one standard deviation is at most about 0.0034 for these shares, so 0.015
  // leaves a little over four.
  constexpr double kTolerance = 0.015;
  std::map<UpgradeRarity, int> counts;
  for (int seed = 1; seed <= kOffers; ++seed) {
    scene->reset_run_fields();
    late_run_with_every_rarity(*scene);
    scene->upgrade_rng.seed(static_cast<std::uint64_t>(seed));
    const IdList offer = scene->_build_upgrade_offer();
    ASSERT_FALSE(offer.empty());
    // Only the first slot is counted. No id appears twice in an offer, so the later slots choose
    // from fewer rows and need not follow the same shares.
    ++counts[RunScene::_upgrade_data(offer.front())->effective_rarity()];
  }
  // Stage 12 lies in the last band, 28, 30, 25, 12 and 5. Without Epic's 12 the total is 88, which
  // makes Common about 0.318 and Legendary about 0.057.
  const std::pair<UpgradeRarity, double> want[] = {{UpgradeRarity::common, 28.0 / 88},
                                                   {UpgradeRarity::uncommon, 30.0 / 88},
                                                   {UpgradeRarity::rare, 25.0 / 88},
                                                   {UpgradeRarity::legendary, 5.0 / 88}};
  for (const auto& [rarity, share] : want)
    EXPECT_NEAR(counts[rarity] / static_cast<double>(kOffers), share, kTolerance) << game::upgrade_rarity_name(rarity);
  EXPECT_EQ(counts[UpgradeRarity::epic], 0);
}

TEST_F(Offer, TheSecondOfferOpensTheBurstSpecialisationWindow) {
  // The index counts from 0 and names the offer to come, so 1 means the second offer.
  scene->next_upgrade_index = 1;
  open();
  ASSERT_EQ(scene->current_upgrade_offer.size(), 3u);
  EXPECT_EQ(scene->current_upgrade_offer[0], "long_burst");
  EXPECT_EQ(scene->current_upgrade_offer[1], "quick_burst");
  // The buttons are slots, in spite of their names: swift_step_button is slot 1,
  // magnet_shard_button slot 2 and stone_skin_button slot 3, whichever upgrades they show.
  EXPECT_EQ(scene->swift_step_button->text(),
            "1 Long Burst\n+25% Burst distance\n+35% recharge time\nThis run: locks Quick Burst");
  EXPECT_EQ(scene->magnet_shard_button->text(),
            "2 Quick Burst\n-30% recharge time\n-20% Burst distance\nThis run: locks Long Burst");
  // Skipping it closes the window for the rest of the run.
  scene->_continue_without_upgrade();
  // A skip advances the index just as a pick does. At 2 the window is past, and this is what makes
  // Long Burst invalid although neither specialisation is held.
  EXPECT_EQ(scene->next_upgrade_index, 2);
  EXPECT_FALSE(scene->_is_upgrade_valid(row(UpgradeId::long_burst)));
}

TEST_F(Offer, SlotButtonsShowTheOfferAndEmptySlotsAreGreyAndDisabled) {
  for (UpgradeId id : {UpgradeId::swift_step, UpgradeId::magnet_shard, UpgradeId::stone_skin})
    scene->_set_upgrade_level(id, row(id).max_level);
  scene->_set_upgrade_level(UpgradeId::steady_step, 2);
  scene->_set_upgrade_level(UpgradeId::guarded_core, 2);
  open();
  ASSERT_EQ(scene->current_upgrade_offer.size(), 2u);
  plat::Button* third = scene->stone_skin_button.get();
  EXPECT_EQ(third->text(), "3 No Upgrade");
  EXPECT_TRUE(third->is_disabled());
  EXPECT_EQ(third->self_modulate(), game::UPGRADE_EMPTY_SLOT_COLOR);
  plat::Button* first = scene->swift_step_button.get();
  // Which row fills slot 1 depends on the draw, so the expected colour is worked out from the
  // offer itself.
  const UpgradeData* offered = RunScene::_upgrade_data(scene->current_upgrade_offer[0]);
  EXPECT_FALSE(first->is_disabled());
  EXPECT_EQ(first->self_modulate(), game::upgrade_rarity_color(offered->effective_rarity()));
  press(plat::Key::Num3);  // an empty slot does nothing
  EXPECT_TRUE(scene->upgrade_choice_active);
  // The text of an ordinary row.
  EXPECT_EQ(scene->_upgrade_button_text(1, row(UpgradeId::swift_step), 1),
            "1 Fast Move [COMMON • Movement]\nMove up and down faster.\nLevel 1/3");
  // The level is passed in, not read from the run: the text says 5/999 although the scene holds no
  // level of this row.
  EXPECT_EQ(scene->_upgrade_button_text(2, row(UpgradeId::overclock_magnet), 5),
            "2 Magnet Overclock [RARE • Magnet]\nPickup range +diminishing endless rank.\nLevel 5/999");
}

TEST_F(Offer, OpeningStopsTheRunAndHoldsTheWholeSceneStill) {
  // Both clocks start away from 0, so that a clock which runs, or one which is cleared, would show
  // up after the steps below.
  scene->run_elapsed_seconds = 12.0;
  scene->dash_cooldown_timer = 1.0;
  open();
  // Read after opening, since opening is what puts the hint on the line and starts its timer.
  const double feedback = scene->feedback_timer;  // the offer's hint is on the feedback line
  EXPECT_GT(feedback, 0.0);
  EXPECT_FALSE(scene->running);
  EXPECT_TRUE(scene->upgrade_pause_owned);
  EXPECT_TRUE(app.tree().is_paused());
  EXPECT_TRUE(scene->upgrade_panel->is_visible());
  EXPECT_TRUE(scene->upgrade_skip_button->is_visible());
  EXPECT_FALSE(scene->pause_button->is_visible());
  EXPECT_FALSE(scene->extract_button->is_visible());
  EXPECT_EQ(scene->status_label->text(), "Choose 1 of 3 Artifacts. Artifacts reset after this run.");
  EXPECT_EQ(scene->run_state_label->text(), "[BR] Upgrade choice");
  // 120 frames are two seconds at 60 a second, enough for the 1.0 s dash cooldown to have run out
  // if the scene were still processing.
  app.step(120);
  EXPECT_DOUBLE_EQ(scene->run_elapsed_seconds, 12.0);
  EXPECT_DOUBLE_EQ(scene->dash_cooldown_timer, 1.0);
  EXPECT_DOUBLE_EQ(scene->feedback_timer, feedback);  // the per-frame clocks stand still too
  // P and the scene's own keys do nothing while it is open.
  press(plat::Key::P);
  EXPECT_FALSE(scene->paused);
  EXPECT_TRUE(scene->upgrade_choice_active);
  // A second opening while one is open changes nothing.
  const IdList offer = scene->current_upgrade_offer;
  // The recent ids are compared as well as the offer: a second build would append its ids here and
  // lower the weights of later draws, even if it happened to draw the same three.
  const IdList recent = scene->recent_upgrade_offer_ids;
  scene->_show_upgrade_choice();
  EXPECT_EQ(scene->current_upgrade_offer, offer);
  EXPECT_EQ(scene->recent_upgrade_offer_ids, recent);
}

TEST_F(Offer, KeysPickOrSkipWhileThePanelHasFocus) {
  struct Case {
    plat::Key key;
    int slot;  // -1: the skip
  };
  const Case cases[] = {{plat::Key::Num1, 0}, {plat::Key::Num2, 1}, {plat::Key::Num3, 2},
                        {plat::Key::Num0, -1}, {plat::Key::Escape, -1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.key));
    // A fresh run for each key puts the offer index and the history back to their start, which the
    // checks for index 1 and one history entry rely on.
    scene->start_run();
    open();
    // Copied before the key is pressed, because ending the offer empties current_upgrade_offer.
    const std::string picked = c.slot >= 0 ? scene->current_upgrade_offer[static_cast<std::size_t>(c.slot)] : "";
    press(plat::Key::Num4);                 // not a key of the panel
    // Had the repeat been accepted, a key held down as the panel opens would choose at once,
    // before the player has seen the offer.
    press(c.key, /*echo=*/true);            // a held key's repeat
    ASSERT_TRUE(scene->upgrade_choice_active);
    press(c.key);
    EXPECT_FALSE(scene->upgrade_choice_active);
    EXPECT_TRUE(scene->running);
    EXPECT_FALSE(scene->paused);  // Escape skipped; it did not open the pause panel
    EXPECT_FALSE(app.tree().is_paused());
    EXPECT_EQ(scene->next_upgrade_index, 1);
    EXPECT_DOUBLE_EQ(scene->post_upgrade_ramp_timer, 3.0);
    EXPECT_DOUBLE_EQ(scene->post_upgrade_anti_spawn_death_timer, 0.7);
    EXPECT_TRUE(scene->current_upgrade_offer.empty());
    EXPECT_FALSE(scene->upgrade_panel->is_visible());
    EXPECT_TRUE(scene->pause_button->is_visible());
    if (c.slot >= 0) {
      EXPECT_EQ(scene->_upgrade_level(*game::upgrade_id_from_text(picked)), 1);
      ASSERT_EQ(scene->run_upgrade_history.size(), 1u);
    } else {
      EXPECT_EQ(scene->_total_run_upgrade_levels(), 0);
      // Compares the first 43 characters, up to and including the semicolon; the rest of the line
      // tells of the ramp and is checked in full in the next test.
      EXPECT_EQ(scene->status_label->text().substr(0, 43), "RE-ENTERING: continued without an Artifact;");
      EXPECT_EQ(scene->last_feedback_message, "RE-ENTERING | SPEEDING UP");
    }
  }
}

TEST_F(Offer, ThePickOrSkipResumesBehindTheRampAndReEntryWindow) {
  open();
  scene->_continue_without_upgrade();
  EXPECT_EQ(scene->status_label->text(),
            "RE-ENTERING: continued without an Artifact; speed ramps back up over 3.0s.");
  // The ramp starts at 0.18 of the world speed, not at a standstill.
  EXPECT_DOUBLE_EQ(scene->_current_world_speed_multiplier(), 0.18);
  // 90 frames are 1.5 s of the 3.0 s ramp, so the speed has covered half of the way from 0.18 to
  // 1: 0.18 + 0.41 = 0.59. The 0.7 s re-entry window has run out by then.
  app.step(90);  // half the ramp
  EXPECT_NEAR(scene->_current_world_speed_multiplier(), 0.18 + 0.82 * 0.5, 1e-9);
  EXPECT_DOUBLE_EQ(scene->post_upgrade_anti_spawn_death_timer, 0.0);
  EXPECT_DOUBLE_EQ(scene->upgrade_cycle_active_seconds, 0.0);  // no cycle time during the ramp
  // A skip with no offer open does nothing.
  scene->_continue_without_upgrade();
  EXPECT_EQ(scene->next_upgrade_index, 1);
}

// A pick and a skip end the offer the same way, and in one order: the pause is
// given back before the run resumes, so what resumes is heard (a paused scene
// plays no cue): the pick's own cue, and the start of a boss stage that waited
// for the offer, whose cue outranks the pick's.
TEST_F(Offer, APickOrSkipGivesBackThePauseBeforeTheRunResumesSoItsCuesSound) {
  struct Case {
    const char* what;
    bool pick;
    bool boss_waiting;
    const char* cue;  // nullptr: the boss stage's own cue
  };
  const Case cases[] = {
      {"a pick", true, false, "upgrade"},
      {"a skip", false, false, ""},  // a skip has no cue of its own
      {"a pick with a boss stage waiting", true, true, nullptr},
      {"a skip with a boss stage waiting", false, true, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    scene->start_run();
    ASSERT_TRUE(scene->feedback_sound_enabled);
    open();
    EXPECT_EQ(scene->feedback_active_cue, "") << "taking the pause stopped the offer's cue";
    // Set after the offer is open, so the boss stage is waiting when the offer ends and must be
    // started by the pick or the skip.
    scene->boss_stage_pending = c.boss_waiting;
    if (c.pick) scene->_select_upgrade("swift_step");
    else scene->_continue_without_upgrade();
    EXPECT_FALSE(scene->upgrade_choice_active);
    EXPECT_FALSE(scene->upgrade_pause_owned);
    EXPECT_FALSE(app.tree().is_paused());
    EXPECT_TRUE(scene->running);
    EXPECT_EQ(scene->next_upgrade_index, 1);
    EXPECT_EQ(scene->swift_step_level, c.pick ? 1 : 0);
    EXPECT_EQ(scene->boss_stage_active, c.boss_waiting) << "the waiting boss starts once the offer is gone";
    EXPECT_FALSE(scene->boss_stage_pending);
    // Tests the pointer, not the text, so the plain skip takes this branch too; only the two boss
    // cases go to the other one.
    if (c.cue) {
      EXPECT_EQ(scene->feedback_active_cue, c.cue);
    } else {
      // Either of two cues may announce the boss stage. The priority check below is what tells it
      // from an ordinary cue and shows that the pick's cue did not replace it.
      EXPECT_TRUE(scene->feedback_active_cue == "boss" || scene->feedback_active_cue == "portal_enter")
          << scene->feedback_active_cue;
      EXPECT_EQ(scene->feedback_active_priority, game::FEEDBACK_BOSS_CUE_PRIORITY);
    }
    EXPECT_FALSE(scene->upgrade_panel->is_visible());
    EXPECT_FALSE(scene->upgrade_skip_button->is_visible());
    EXPECT_TRUE(scene->pause_button->is_visible());
    EXPECT_DOUBLE_EQ(scene->post_upgrade_ramp_timer, 3.0);
  }
}

TEST_F(Offer, RememberedIdsKeepTheLastNine) {
  scene->recent_upgrade_offer_ids = {"a", "b", "c", "d", "e", "f", "g", "h"};
  // Eight ids plus two make ten, one over the limit, so the oldest, a, drops out and the new ones
  // go to the end in order.
  scene->_remember_upgrade_offer({"i", "j"});
  EXPECT_EQ(scene->recent_upgrade_offer_ids, (IdList{"b", "c", "d", "e", "f", "g", "h", "i", "j"}));
}

TEST_F(Offer, ANewRunOverAnOpenOfferLeavesNothingPaused) {
  open();
  // Neither a pick nor a skip has ended the offer here, so start_run itself has to close the panel
  // and give back the pause that the offer owns.
  scene->start_run();  // what a developer jump or spawn does
  EXPECT_FALSE(scene->upgrade_choice_active);
  EXPECT_FALSE(scene->upgrade_pause_owned);
  EXPECT_FALSE(app.tree().is_paused());
  EXPECT_FALSE(scene->upgrade_panel->is_visible());
  EXPECT_TRUE(scene->running);
  // One frame is enough to show that the clock moves again; under a pause that was left behind it
  // would stay at its starting value.
  app.step(1);
  EXPECT_GT(scene->run_elapsed_seconds, 0.0);
}

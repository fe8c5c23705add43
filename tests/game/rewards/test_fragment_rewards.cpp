// Holvar Fragment figures of a run in progress: the potential with its cap,
// the bank payout with its pacing cap and damped multiplier, the failure
// salvage with its early-failure rule, floors and cap, the reward note, and
// what the end of a run settles. Then the scene reading them live.
#include <gtest/gtest.h>

#include <string>

#include "game/rewards/fragment_rewards.h"
#include "game/run_scene.h"
#include "platform/strings.h"
#include "platform/ui/ui.h"
#include "tests/game/scene_test.h"

using game::FragmentRunState;

namespace {

FragmentRunState run_at(std::int64_t stage, std::int64_t part, std::int64_t sparks, std::int64_t gates, double seconds) {
  FragmentRunState run;
  run.highest_stage_reached = stage;
  run.current_stage_part = part;
  run.shard_count = sparks;
  run.hazard_gates_passed = gates;
  run.run_elapsed_seconds = seconds;
  run.distance = 1000 * stage;
  return run;
}

struct FigureRow {
  const char* what;
  FragmentRunState run;
  std::int64_t parts, potential, payout, salvage, lost;
};

}  // namespace

TEST(FragmentFigures, RunsGiveTheirPotentialPayoutSalvageAndLoss) {
  const auto with = [](FragmentRunState run, auto change) {
    change(run);
    return run;
  };
  const FigureRow rows[] = {
      // Stage 3, part 2: 3 + 4 + 1 parts; 40/18 + 2 + 8/6 = 5; truncation keeps 0, the floor 1.
      {"stage 3 part 2, plain", run_at(3, 2, 40, 9, 75.0), 8, 5, 5, 1, 4},
      // Raw 15 against a cap of 11; round(10 × 1.1) + the boss's 1; salvage 1 → deep floor 2 → ×1.4 = 3 → cap 2.
      {"stage 6, a boss kill, reward x1.4",
       with(run_at(6, 3, 100, 20, 200.0),
            [](FragmentRunState& r) {
              r.run_boss_bonus_fragments = 1;
              r.reward_multiplier = 1.4;
            }),
       27, 11, 12, 2, 10},
      // A stage-1 run at 59 s pays at most 5 ordinary fragments however rich its potential,
      // and fails before distance 2800 with 3 gates keeping nothing.
      {"stage 1, early failure keeps nothing",
       with(run_at(1, 3, 180, 3, 59.0), [](FragmentRunState& r) { r.distance = 2799; }), 2, 8, 5, 0, 5},
      {"stage 1, a fourth gate lifts it to the floor",
       with(run_at(1, 3, 180, 4, 59.0), [](FragmentRunState& r) { r.distance = 2799; }), 2, 8, 5, 1, 4},
      {"stage 1, distance 2800 lifts it to the floor",
       with(run_at(1, 3, 180, 3, 59.0), [](FragmentRunState& r) { r.distance = 2800; }), 2, 8, 5, 1, 4},
      // Up to stage 5 the cap is 8 plus the boss bonus; the bonus is never cut.
      {"stage 5, capped with two boss kills",
       with(run_at(5, 1, 500, 0, 400.0), [](FragmentRunState& r) { r.run_boss_bonus_fragments = 2; }), 18, 10, 10, 2, 8},
      // Each stage past 5 raises the cap by 2: 8 + 4 at stage 7.
      {"stage 7, capped", run_at(7, 1, 500, 0, 400.0), 33, 12, 12, 2, 10},
      // Deep Bank: level × stage term; Gate Runner: level × (gates / 5).
      {"Deep Bank and Gate Runner",
       with(run_at(3, 1, 0, 5, 120.0),
            [](FragmentRunState& r) {
              r.relic_hunger_level = 1;
              r.gate_runner_level = 2;
            }),
       7, 7, 7, 1, 6},
      // A potential of 0 pays nothing, though Collection gives a build bonus of 1.
      {"potential 0 with a build bonus",
       with(run_at(1, 1, 4, 0, 30.0), [](FragmentRunState& r) { r.collection_level = 5; }), 0, 0, 0, 0, 0},
      // The salvage never exceeds 2: share 0.30 of 14 truncates to 4, ×3.0 = 12.
      {"salvage capped whatever the upgrades and multiplier",
       with(run_at(8, 1, 1000, 40, 600.0),
            [](FragmentRunState& r) {
              r.defense_level = 6;
              r.salvage_contract = true;
              r.reward_multiplier = 3.0;
            }),
       41, 14, 19, 2, 17},
  };
  for (const FigureRow& row : rows) {
    SCOPED_TRACE(row.what);
    EXPECT_EQ(game::total_stage_parts_cleared(row.run), row.parts);
    EXPECT_EQ(game::potential_fragments(row.run), row.potential);
    EXPECT_EQ(game::predicted_extract_fragments(row.run), row.payout);
    EXPECT_EQ(game::predicted_failed_fragments(row.run), row.salvage);
    const game::FragmentSettlement failed = game::settle_run_fragments(row.run, false);
    EXPECT_EQ(failed.awarded, row.salvage);
    EXPECT_EQ(failed.salvaged, row.salvage);
    EXPECT_EQ(failed.banked, 0);
    EXPECT_EQ(failed.lost, row.lost);
    const game::FragmentSettlement banked = game::settle_run_fragments(row.run, true);
    EXPECT_EQ(banked.awarded, row.payout);
    EXPECT_EQ(banked.banked, row.payout);
    EXPECT_EQ(banked.salvaged, 0);
    EXPECT_EQ(banked.lost, 0);
  }
}

TEST(FragmentFigures, StagePartsClearedAtAnyDepth) {
  const struct {
    std::int64_t stage, part, cleared;
  } rows[] = {{1, 1, 0}, {1, 3, 2}, {2, 1, 3}, {5, 1, 18}, {6, 1, 25}, {7, 4, 36}, {100, 8, 25 + 94 * 8 + 7}, {0, 0, 0}};
  for (const auto& row : rows)
    EXPECT_EQ(game::total_stage_parts_cleared(run_at(row.stage, row.part, 0, 0, 0.0)), row.cleared)
        << "stage " << row.stage << " part " << row.part;
}

TEST(FragmentFigures, TheDampedMultiplierFeelsAQuarterWithinItsBounds) {
  EXPECT_DOUBLE_EQ(game::damped_extract_multiplier(1.0), 1.0);
  EXPECT_DOUBLE_EQ(game::damped_extract_multiplier(1.4), 1.1);
  EXPECT_DOUBLE_EQ(game::damped_extract_multiplier(2.4), 1.35);
  EXPECT_DOUBLE_EQ(game::damped_extract_multiplier(9.0), 1.35);
  EXPECT_DOUBLE_EQ(game::damped_extract_multiplier(0.1), 1.0 + (0.1 - 1.0) * 0.25);
  // The bank payout takes it after the pacing cap; the boss bonus stays unscaled.
  FragmentRunState run = run_at(4, 1, 36, 0, 180.0);  // 2 + 3 + 12/6 = 7 ordinary, pacing cap 5 + 3 + 3 = 11
  run.run_boss_bonus_fragments = 2;
  run.reward_multiplier = 0.1;
  EXPECT_EQ(game::predicted_extract_fragments(run), 5 + 2);  // round(7 × 0.775) = 5
  run.reward_multiplier = 5.0;
  EXPECT_EQ(game::predicted_extract_fragments(run), 9 + 2);  // round(7 × 1.35) = 9
}

TEST(FragmentFigures, BoardNodesAndUpgradesAddWhereTheyCount) {
  const FragmentRunState base = run_at(3, 1, 36, 16, 600.0);  // 2 + 2 + 7/6 = 5
  ASSERT_EQ(game::potential_fragments(base), 5);
  struct Row {
    const char* what;
    void (*change)(FragmentRunState&);
    std::int64_t potential, build_bonus;
  };
  const Row rows[] = {
      {"nothing", [](FragmentRunState&) {}, 5, 0},
      {"spark_refinery: + sparks / 18", [](FragmentRunState& r) { r.spark_refinery = true; }, 7, 0},
      {"gate_ledger: + gates / 8", [](FragmentRunState& r) { r.gate_ledger = true; }, 7, 0},
      {"risk_insight on Beginner", [](FragmentRunState& r) { r.risk_insight = true; }, 5, 0},
      {"risk_insight on Hard",
       [](FragmentRunState& r) {
         r.risk_insight = true;
         r.starting_tier_id = "hard";
       },
       6, 0},
      {"risk_insight on Impossible",
       [](FragmentRunState& r) {
         r.risk_insight = true;
         r.starting_tier_id = "impossible";
       },
       6, 0},
      {"storm_bargain from stage 2", [](FragmentRunState& r) { r.storm_bargain = true; }, 5, 1},
      {"banked_heat from stage 3", [](FragmentRunState& r) { r.banked_heat = true; }, 5, 1},
      {"Risk / Reward 3 at depth 2: truncate(6 / 2)", [](FragmentRunState& r) { r.risk_reward_level = 3; }, 5, 3},
      {"Collection 2 with 36 sparks: truncate(72 / 18)", [](FragmentRunState& r) { r.collection_level = 2; }, 5, 4},
      {"the build bonus stops at 8",
       [](FragmentRunState& r) {
         r.collection_level = 5;
         r.risk_reward_level = 5;
       },
       5, 8},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    FragmentRunState run = base;
    row.change(run);
    EXPECT_EQ(game::potential_fragments(run), row.potential);
    EXPECT_EQ(game::extract_build_bonus(run), row.build_bonus);
    // Pacing cap 5 + 2 + 10 minutes: the payout is potential + build bonus here.
    EXPECT_EQ(game::predicted_extract_fragments(run), row.potential + row.build_bonus);
  }
  FragmentRunState stage_one = run_at(1, 1, 0, 0, 10.0);
  stage_one.storm_bargain = stage_one.banked_heat = true;
  EXPECT_EQ(game::extract_build_bonus(stage_one), 0) << "the bank nodes wait for stages 2 and 3";
}

TEST(FragmentFigures, FailureShareRisesWithDefenseAndTheContract) {
  const struct {
    std::int64_t defense;
    bool contract;
    double share;
  } rows[] = {{0, false, 0.12}, {2, false, 0.19}, {4, false, 0.26}, {9, false, 0.26}, {0, true, 0.16}, {9, true, 0.30}};
  for (const auto& row : rows) {
    FragmentRunState run;
    run.defense_level = row.defense;
    run.salvage_contract = row.contract;
    EXPECT_NEAR(game::failed_reward_multiplier(run), row.share, 1e-12) << row.defense << " " << row.contract;
  }
  // A deep run's share: 8 × 0.26 truncates to 2, ×1.0 stays 2.
  FragmentRunState run = run_at(3, 1, 36, 16, 600.0);
  run.defense_level = 4;
  run.shard_count = 180;  // 10 + 2 + 1 = 13, cap 8
  EXPECT_EQ(game::predicted_failed_fragments(run), 2);
}

TEST(FragmentFigures, RewardNoteNamesTheModifiersInForce) {
  FragmentRunState plain = run_at(1, 1, 0, 0, 0.0);
  EXPECT_EQ(game::build_reward_note(plain), "Failure salvage caps at 2F");
  FragmentRunState rich = run_at(3, 1, 0, 0, 0.0);
  rich.risk_reward_level = 2;   // build bonus truncate(4 / 2) = 2
  rich.defense_level = 2;       // share 0.19
  rich.reward_multiplier = 1.4;
  rich.run_modifier_name = "Shard Surge";
  const std::string note = game::build_reward_note(rich);
  EXPECT_EQ(note, "Build bonus +2 / Defense salvage 19% / Failure salvage caps at 2F / Tier/modifier payout x1.40 / Shard Surge");
  FragmentRunState contract_only = plain;
  contract_only.salvage_contract = true;
  EXPECT_EQ(game::build_reward_note(contract_only), "Defense salvage 16% / Failure salvage caps at 2F");

  const struct {
    std::string note, short_note;
  } shorts[] = {
      {"Failure salvage caps at 2F", "Failure salvage caps at 2F"},
      {"Tier/modifier payout x1.40 / Quiet Start", "Payout x1.40 / Quiet Start"},
      {"Defense salvage 19% / Tier/modifier payout x0.80", "Salvage 19% / Payout x0.80"},
      {"Exactly thirty-four characters ...", "Exactly thirty-four characters ..."},
      {note, "Build bonus +2 / Salvage 19% / ..."},
  };
  for (const auto& row : shorts) {
    EXPECT_EQ(game::short_reward_note(row.note), row.short_note) << row.note;
    EXPECT_LE(plat::utf8_length(game::short_reward_note(row.note)), 34u);
  }
  // Cut by characters, never inside one.
  std::string accents, cut;
  for (int i = 0; i < 40; ++i) accents += "é";
  for (int i = 0; i < 31; ++i) cut += "é";
  EXPECT_EQ(game::short_reward_note(accents), cut + "...");
}

// The scene reads the figures from its own fields, and the bank buttons and
// the extract hint show them as the run flies.
using FragmentScene = game::testing::LiveRunTest;

TEST_F(FragmentScene, BankButtonsAndHintShowTheLiveFigures) {
  scene->difficulty_reward_multiplier = 1.0;
  scene->current_run_modifier_reward_multiplier = 1.0;
  scene->starter_kit_reward_multiplier = 1.0;
  scene->highest_stage_reached = 3;
  scene->current_stage = 3;
  scene->current_stage_part = 2;
  scene->shard_count = 40;
  scene->hazard_gates_passed = 9;
  scene->run_elapsed_seconds = 75.0;
  EXPECT_EQ(scene->_total_stage_parts_cleared(), 8);
  EXPECT_EQ(scene->_calculate_potential_fragments(), 5);
  EXPECT_EQ(scene->_calculate_base_fragments(), 5);
  EXPECT_EQ(scene->_predicted_extract_fragments(), 5);
  EXPECT_EQ(scene->_predicted_failed_fragments(), 1);
  EXPECT_EQ(scene->_settle_run_fragments(false).lost, 4);

  scene->_update_extract_hint();
  ASSERT_TRUE(scene->extract_hint_label);
  EXPECT_TRUE(scene->extract_hint_label->is_visible());
  EXPECT_EQ(scene->extract_hint_label->text(), "HOLVAR • POTENTIAL 5F • FAIL 1F • NEXT GATE: STAGE 3");

  // The upgrade levels feed the same figures: Deep Bank adds its stage term to
  // the potential, and as a "Risk / Reward" level truncate(1 × 2 / 2) to the build bonus.
  scene->_set_upgrade_level(game::UpgradeId::relic_hunger, 1);
  EXPECT_EQ(scene->_calculate_potential_fragments(), 7);
  EXPECT_EQ(scene->_extract_build_bonus(), 1);

  scene->_activate_extraction_gate(2);
  scene->_update_extract_hint();
  EXPECT_TRUE(scene->extract_hint_label->is_visible()) << "the open gate's bank line stays in view";
  EXPECT_EQ(scene->extract_hint_label->text(), "HOLVAR GATE OPEN • E BANKS +8F • 7.0s");
  ASSERT_TRUE(scene->extract_button);
  EXPECT_EQ(scene->extract_button->text().substr(0, 9), "BANK +8F ");
  scene->paused = true;
  scene->_update_extract_hint();
  EXPECT_FALSE(scene->extract_hint_label->is_visible());
}

TEST_F(FragmentScene, RewardMultiplierIsTierModifierAndKit) {
  scene->difficulty_reward_multiplier = 1.4;
  scene->current_run_modifier_reward_multiplier = 1.25;
  scene->starter_kit_reward_multiplier = 0.8;
  EXPECT_DOUBLE_EQ(scene->_current_reward_multiplier(), 1.4 * 1.25 * 0.8);
  EXPECT_EQ(scene->_apply_reward_multiplier(2.0), 3);  // 2.8 rounds to 3
  scene->difficulty_reward_multiplier = 0.01;
  EXPECT_DOUBLE_EQ(scene->_current_reward_multiplier(), 0.1);
  EXPECT_EQ(scene->_apply_reward_multiplier(2.0), 1) << "at least 1";
}

// Under touch controls the Holvar line runs along the bottom of the safe area,
// left of the action buttons, never under them.
TEST(FragmentHint, UnderTouchControlsItRunsClearOfTheButtons) {
  game::testing::DataFolder data;
  plat::clear_runtime_features();
  plat::set_feature("vuvevuvivod_mobile_preview", true);
  {
    plat::HeadlessApp app;
    game::RunScene* scene = game::start_run_scene(app.tree());
    scene->start_run();
    app.step(2);
    plat::Label* hint = scene->extract_hint_label.get();
    ASSERT_TRUE(hint);
    EXPECT_TRUE(hint->is_visible());
    // The reference view's safe rectangle is inset by 18; SHOOT stands at x 968.
    EXPECT_EQ(hint->rect(), (plat::Rect2{{36, 670}, {968 - 18 - 36, 32}}));
    EXPECT_EQ(hint->horizontal_alignment(), plat::HAlign::Left);
    for (plat::Button* b : {scene->mobile_burst_button.get(), scene->mobile_shoot_button.get(),
                            scene->mobile_slow_button.get(), scene->mobile_bank_button.get(),
                            scene->mobile_pause_button.get()}) {
      ASSERT_TRUE(b);
      EXPECT_FALSE(b->rect().intersects(hint->rect())) << b->text();
    }
  }
  plat::clear_runtime_features();
}

// The run scene's meta operations: the kit and tier selectors and their
// choices, the copy of the chosen rows into a run, the run modifier draw, the
// Holvar Board's unlock question, purchase roll-back and screen, and the
// save entry points as they stand before the save store writes files.
// Expected texts and numbers are typed from the game's tables, not read from
// the code.
#include <array>
#include <cmath>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "game/course/build_profile.h"
#include "game/craft/player_controller.h"
#include "game/run_scene.h"
#include "game/save/progress_checks.h"
#include "game/run_scene_constants.h"
#include "tests/game/meta/kit_fixtures.h"
#include "tests/game/scene_test.h"
#include "platform/backend/headless/headless_app.h"
#include "platform/physics.h"
#include "platform/random.h"

namespace {

using game::RunScene;

// Drives a scene whose tree is built but in which no run has been started: tests set its fields,
// call its handlers directly and read the fields and widgets back. The helpers hide the lookups
// that may come up empty.
class RunSceneMetaTest : public ::testing::Test {
 protected:
  // The selectors are not filled here. Each test first sets ownership, rank or selection and then
  // calls the populate method itself, because the entries depend on that state.
  void SetUp() override {
    scene = app.tree().root()->make_child<RunScene>();
    scene->build_scene_tree();
  }

  // Writes ownership straight into the record, so no requirement is checked and no Fragments are
  // spent. Kits not listed keep the state they had.
  void own_kits(std::initializer_list<const char*> ids) {
    for (const char* id : ids) scene->kit_progress.owned[id] = true;
  }
  // A missing label reads as an empty string, so a comparison with an expected message fails as a
  // normal test failure and not as a null access.
  std::string status() const { return scene->status_label ? scene->status_label->text() : std::string(); }
  // Looks for an exact name anywhere in the trace. The trace keeps growing, so a test that must
  // show a call did not happen clears it just before the action.
  bool traced(std::string_view op) const {
    for (const std::string& name : scene->operation_trace)
      if (name == op) return true;
    return false;
  }
  // Gives nullptr both when the board holds no card for the id and when the stored node is not a
  // button. It uses find, since indexing the map would add an empty entry and change the board
  // under test.
  plat::Button* card(const std::string& id) const {
    auto it = scene->holvar_tree_node_buttons.find(id);
    return it == scene->holvar_tree_node_buttons.end() ? nullptr : dynamic_cast<plat::Button*>(it->second.get());
  }

  // Declared before app, so it is constructed first and destroyed last, and the folder is in place
  // for as long as the scene's tree exists.
  game::testing::DataFolder data;  // saves land in a folder of this test's own
  plat::HeadlessApp app;
  // Set in SetUp to a node in app's tree. The fixture does not delete it, and it must not be used
  // after app is gone.
  RunScene* scene = nullptr;
};

// -- Selectors -------------------------------------------------------------------

TEST_F(RunSceneMetaTest, KitSelectorListsFiveKitsWithPricesOfUnownedOnes) {
  // Only Bulwark is granted, yet two entries are expected without a price: Balanced Runner counts
  // as owned from the start.
  own_kits({"bulwark"});
  scene->_populate_starter_kit_selector();
  plat::OptionButton* option = scene->starter_kit_option.get();
  ASSERT_NE(option, nullptr);
  const std::array<const char*, 5> expected = {"Balanced Runner", "Shard Seeker (Buy · 12F)", "Bulwark",
                                               "Gunner (Buy · 40F)", "Blinkstep (Buy · 60F)"};
  // Stops the test on a wrong count, because the loop below reads entries 0 to 4.
  ASSERT_EQ(option->item_count(), 5);
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(option->item_text(i), expected[static_cast<std::size_t>(i)]) << i;
    EXPECT_FALSE(option->is_item_disabled(i)) << "unowned kits stay choosable: " << i;
    EXPECT_FALSE(option->item_tooltip(i).empty()) << i;
  }
  // Entry 2 is the owned Bulwark and entry 1 the unowned Shard Seeker, so both tooltip forms are
  // covered.
  EXPECT_NE(option->item_tooltip(2).find("OWNED"), std::string::npos);
  EXPECT_NE(option->item_tooltip(1).find("NEEDED"), std::string::npos);
}

TEST_F(RunSceneMetaTest, KitSelectorFallsBackToTheDefaultKitWhenTheSelectionIsNotOwned) {
  // One stored selection and what populating must make of it. "gunner" appears twice: unowned it
  // drops to entry 0, owned it stays at its own place, entry 3. An id outside the table is treated
  // like an unowned one.
  struct Case {
    const char* selected;
    bool own_it;
    int expected_index;
    const char* expected_id;
  };
  const Case cases[] = {
      {"gunner", false, 0, "balanced_runner"},
      {"gunner", true, 3, "gunner"},
      {"no_such_kit", false, 0, "balanced_runner"},
      {"blinkstep", true, 4, "blinkstep"},
  };
  for (const Case& c : cases) {
    // Starts each row from a fresh record, so a kit granted for an earlier row cannot make a later
    // selection valid.
    scene->kit_progress = game::VelithKitProgress::fresh();
    if (c.own_it) scene->kit_progress.owned[c.selected] = true;
    scene->selected_starter_kit_id = c.selected;
    scene->_populate_starter_kit_selector();
    // The highlighted entry and the stored id are checked together. A selector that only
    // highlighted entry 0 and left "gunner" in the field would pass this line and fail the next.
    EXPECT_EQ(scene->starter_kit_option->selected(), c.expected_index) << c.selected;
    EXPECT_EQ(scene->selected_starter_kit_id, c.expected_id) << c.selected;
  }
}

// On a fresh record only Beginner may be started; every other entry is
// disabled and says how it unlocks (the texts are the registry's own test).
TEST_F(RunSceneMetaTest, TierSelectorDisablesTiersThatMayNotBeStartedWithTheirUnlockTooltip) {
  scene->_populate_difficulty_tier_selector();
  plat::OptionButton* option = scene->difficulty_tier_option.get();
  ASSERT_NE(option, nullptr);
  // Entries follow the table one to one, which is what lets index i name both the widget entry and
  // the tier row below.
  ASSERT_EQ(option->item_count(), static_cast<int>(game::DIFFICULTY_TIERS.size()));
  for (int i = 0; i < option->item_count(); ++i) {
    const game::DifficultyTierData& row = game::DIFFICULTY_TIERS[static_cast<std::size_t>(i)];
    SCOPED_TRACE(std::string(row.id));
    // The record is untouched, so only entry 0, Beginner, may be started.
    const bool startable = i == 0;
    EXPECT_EQ(option->item_text(i), game::difficulty_tier_entry_text(row, startable));
    EXPECT_EQ(option->is_item_disabled(i), !startable);
    if (!startable) {
      EXPECT_EQ(option->item_tooltip(i), game::difficulty_tier_locked_tooltip(row));
      EXPECT_FALSE(option->item_tooltip(i).empty());
    }
  }
  // The loop compares against the game's own text helpers, so a change in a helper would move both
  // sides. This literal pins the wording of one locked entry on its own.
  EXPECT_EQ(option->item_text(1), "Easy · LOCKED");
  EXPECT_EQ(option->selected(), 0);
}

TEST_F(RunSceneMetaTest, TierSelectorKeepsAStartableSelectionAndFallsBackFromALockedOne) {
  // In these rows a legacy_rank of r leaves entries 0 to r enabled, that is r + 1 of them: rank 0
  // gives 1, rank 3 gives 4, rank 6 gives all 7. At rank 3, "hard" (entry 3) is the last one kept,
  // while "expert" (entry 4) is the first that falls back to Beginner.
  struct Case {
    std::int64_t legacy_rank;
    const char* selected;
    int expected_index;
    const char* expected_id;
    int enabled_items;
  };
  const Case cases[] = {
      {0, "hard", 0, "beginner", 1},
      {3, "hard", 3, "hard", 4},
      {3, "expert", 0, "beginner", 4},
      {6, "impossible", 6, "impossible", 7},
      {0, "unknown", 0, "beginner", 1},
  };
  for (const Case& c : cases) {
    // Clears the mastery record before the rank is set, so legacy_rank is the one thing that
    // differs between the rows' records.
    scene->tier_mastery = game::VelithTierMastery::fresh();
    scene->tier_mastery.legacy_rank = c.legacy_rank;
    scene->selected_difficulty_tier_id = c.selected;
    scene->_populate_difficulty_tier_selector();
    plat::OptionButton* option = scene->difficulty_tier_option.get();
    EXPECT_EQ(option->selected(), c.expected_index) << c.selected;
    EXPECT_EQ(scene->selected_difficulty_tier_id, c.expected_id) << c.selected;
    int enabled = 0;
    // Counts the entries left enabled. The fallback must not change this number: the "expert" row
    // ends on Beginner but still shows 4 open tiers.
    for (int i = 0; i < option->item_count(); ++i) enabled += option->is_item_disabled(i) ? 0 : 1;
    EXPECT_EQ(enabled, c.enabled_items) << c.selected;
  }
}

TEST_F(RunSceneMetaTest, SummariesFollowTheSelection) {
  for (const char* tier : {"beginner", "hard"}) {
    // "hard" is written straight into the field although a fresh record may not start it. The
    // summary has to describe the selected id as it stands, without the selector's fallback.
    scene->selected_difficulty_tier_id = tier;
    scene->_update_difficulty_tier_summary();
    EXPECT_EQ(scene->difficulty_tier_summary_label->text(),
              game::difficulty_tier_summary_text(game::difficulty_tier_data(tier), scene->tier_mastery.legacy_rank))
        << tier;
  }
  EXPECT_FALSE(scene->difficulty_tier_summary_label->tooltip_text().empty());
  // The kit selection was never touched, so this is the text for the default kit, including the
  // hint about unowned kits.
  scene->_update_starter_kit_summary();
  EXPECT_EQ(scene->starter_kit_summary_label->text(),
            "[BR] BASELINE • Default run. No starter advantage.\nSelect an unowned kit to see purchase requirements");
}

// -- Selection handlers ----------------------------------------------------------------

TEST_F(RunSceneMetaTest, ChoosingAnOwnedKitSelectsItAsksForASaveAndSaysSo) {
  own_kits({"shard_seeker"});
  scene->_populate_starter_kit_selector();
  // Populating the selector may leave entries in the trace. Clearing it here means the name found
  // below comes from the handler call.
  scene->operation_trace.clear();
  scene->_on_starter_kit_selected(1);
  EXPECT_EQ(scene->selected_starter_kit_id, "shard_seeker");
  EXPECT_TRUE(traced("_on_starter_kit_selected"));
  // What is checked is the request flag and not a file. The handler asks for a save, and a direct
  // call like this one runs no step that would carry it out.
  EXPECT_TRUE(scene->progress_save_requested) << "saved at the end of the step";
  EXPECT_EQ(status(), "Starter kit selected: Shard Seeker");
  EXPECT_NE(scene->starter_kit_summary_label->text().find("[SS] COLLECTION"), std::string::npos);
}

TEST_F(RunSceneMetaTest, ChoosingAnUnownedKitSnapsBackAndOpensThePurchaseDialog) {
  scene->_populate_starter_kit_selector();
  // Entry 3 is Gunner, priced at 40F, and nothing has been granted. The handler must keep the old
  // selection and remember the wanted kit separately in kit_purchase_requested.
  scene->_on_starter_kit_selected(3);
  EXPECT_EQ(scene->selected_starter_kit_id, "balanced_runner");
  EXPECT_EQ(scene->starter_kit_option->selected(), 0);
  EXPECT_EQ(scene->kit_purchase_requested, "gunner");
  plat::ConfirmationDialog* dialog = scene->kit_purchase_dialog.get();
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(dialog->title(), "Earn a Starter Kit");
  EXPECT_EQ(dialog->ok_button()->text(), "Buy & Equip");
  // The dialog still opens when the kit cannot be afforded, so the player sees what is needed.
  // Only the confirm button is blocked.
  EXPECT_TRUE(dialog->ok_button()->is_disabled()) << "level 1 with no fragments cannot buy Gunner";
}

// A level-2 player with a banked Beginner clear and 12 fragments: Shard Seeker can be bought.
void make_shard_seeker_buyable(RunScene& s) {
  game::testing::meet_shard_seeker_requirements(s);
  // Exactly the kit's 12F price: a completed purchase must leave 0, and a refused one must leave
  // 12.
  s.total_holvar_fragments = 12;
}

TEST_F(RunSceneMetaTest, AKitPurchaseWritesTheWholeRecordWithThePurchaseApplied) {
  make_shard_seeker_buyable(*scene);
  // The purchase has nothing to do with this distance or the run count below. Odd values in both
  // show that unrelated keys reach the file as well.
  scene->best_distance_persistent = 777;
  scene->lifetime_total_runs = 9;
  scene->_populate_starter_kit_selector();
  scene->_on_starter_kit_selected(1);
  ASSERT_NE(scene->kit_purchase_dialog.get(), nullptr);
  // Confirms through the dialog, so the purchase takes the same path as the player's button and
  // not a direct call to the purchase method.
  scene->kit_purchase_dialog->confirm();
  EXPECT_TRUE(scene->kit_progress.owns("shard_seeker"));
  EXPECT_EQ(scene->total_holvar_fragments, 0);
  EXPECT_EQ(scene->selected_starter_kit_id, "shard_seeker");
  // Reads the file back instead of the scene's fields. The checks above prove the change in
  // memory, the ones below prove it on disk.
  const game::ProgressReadState saved = game::read_progress_state(std::string(game::SAVE_PATH));
  ASSERT_TRUE(saved.valid());
  EXPECT_EQ(saved.data.size(), game::PROGRESS_KEYS.size()) << "the whole record, not just the purchase's keys";
  EXPECT_EQ(saved.data["total_holvar_fragments"], 0);
  EXPECT_EQ(saved.data["best_distance_persistent"], 777);
  EXPECT_EQ(saved.data["lifetime_total_runs"], 9);
  EXPECT_EQ(saved.data["selected_starter_kit_id"], "shard_seeker");
  EXPECT_EQ(saved.data["kit_progress"]["owned"]["shard_seeker"], true);
}

TEST_F(RunSceneMetaTest, AKitPurchaseTheSaveRefusesSpendsNothing) {
  make_shard_seeker_buyable(*scene);
  // Naming the save path as unrecoverable makes the store refuse to write. Everything else about
  // the purchase is in order, so the refusal can come only from the save.
  scene->save_store.unrecoverable_path = std::string(game::SAVE_PATH);  // saves paused until recovery
  scene->_populate_starter_kit_selector();
  scene->_on_starter_kit_selected(1);
  plat::ConfirmationDialog* dialog = scene->kit_purchase_dialog.get();
  ASSERT_NE(dialog, nullptr);
  // The requirements are met, so the button must be enabled. This rules out a purchase that was
  // blocked before it tried to save.
  EXPECT_FALSE(dialog->ok_button()->is_disabled());
  dialog->confirm();
  // The ownership flag, the balance and the selection must all return to their earlier values. If
  // one were left behind, the player would hold a kit unpaid for or have paid for nothing.
  EXPECT_FALSE(scene->kit_progress.owns("shard_seeker"));
  EXPECT_EQ(scene->total_holvar_fragments, 12);
  EXPECT_EQ(scene->selected_starter_kit_id, "balanced_runner");
  EXPECT_EQ(scene->last_kit_purchase_notice, "Purchase not saved. No Fragments spent. Retry after save recovery.");
  // rfind with position 0 matches only at the start of the text, so this is a "begins with" check.
  // It reads the pointer taken before confirm, which relies on the same dialog object being
  // reopened.
  EXPECT_EQ(dialog->text().rfind(scene->last_kit_purchase_notice, 0), 0u) << "reopened with the notice first";
}

TEST_F(RunSceneMetaTest, ChoosingAStartableTierSelectsItAndSaysSo) {
  // Rank 2 opens Beginner, Easy and Normal. Entry 2, chosen below, is therefore the highest tier
  // this player may start.
  scene->tier_mastery.legacy_rank = 2;
  scene->_populate_difficulty_tier_selector();
  scene->operation_trace.clear();
  scene->_on_difficulty_tier_selected(2);
  EXPECT_EQ(scene->selected_difficulty_tier_id, "normal");
  EXPECT_TRUE(scene->progress_save_requested) << "saved at the end of the step";
  EXPECT_EQ(status(), "Difficulty selected: Normal");
}

TEST_F(RunSceneMetaTest, SelectionsAreRefusedDuringARunAndForLockedOrUnknownEntries) {
  // The kit flag picks which handler the row calls. Index 5 is one past the five kits (0 to 4) and
  // index 7 one past the seven tiers (0 to 6), so both upper bounds are tested right at the edge.
  struct Case {
    const char* what;
    bool running;
    bool kit;
    std::int64_t index;
  };
  const Case cases[] = {
      {"owned kit during a run", true, true, 1},
      {"kit index past the table", false, true, 5},
      {"negative kit index", false, true, -1},
      {"startable tier during a run", true, false, 1},
      {"locked tier", false, false, 3},
      {"tier index past the table", false, false, 7},
  };
  for (const Case& c : cases) {
    // Every row begins with Shard Seeker owned and rank 1, which opens Easy. Index 1 would thus be
    // accepted by either handler outside a run, so the two running rows can fail only because a
    // run is on.
    scene->kit_progress = game::VelithKitProgress::fresh();
    scene->kit_progress.owned["shard_seeker"] = true;
    scene->tier_mastery = game::VelithTierMastery::fresh();
    scene->tier_mastery.legacy_rank = 1;
    scene->selected_starter_kit_id = "balanced_runner";
    scene->selected_difficulty_tier_id = "beginner";
    scene->_populate_starter_kit_selector();
    scene->_populate_difficulty_tier_selector();
    // Set after both selectors are filled, so they are populated as they would be between runs and
    // only the handler sees the running flag.
    scene->running = c.running;
    // A marker text: a refusal has to be silent, so the label must still read this afterwards.
    scene->status_label->set_text("before");
    scene->operation_trace.clear();
    if (c.kit)
      scene->_on_starter_kit_selected(c.index);
    else
      scene->_on_difficulty_tier_selected(c.index);
    EXPECT_EQ(scene->selected_starter_kit_id, "balanced_runner") << c.what;
    EXPECT_EQ(scene->selected_difficulty_tier_id, "beginner") << c.what;
    EXPECT_FALSE(traced("_save_progress")) << c.what;
    EXPECT_EQ(status(), "before") << c.what;
    EXPECT_EQ(scene->difficulty_tier_option->selected(), 0) << c.what;
    // An index outside the kit table must not be mistaken for an unowned kit, which would open the
    // purchase dialog.
    EXPECT_EQ(scene->kit_purchase_dialog.get(), nullptr) << c.what;
  }
}

// -- Applying the selection to a run ---------------------------------------------------

// Every kit reaches the run column by column; the registry's own test pins the
// numbers, and the kits' columns differ enough that a column copied into the
// wrong field shows on some row.
TEST_F(RunSceneMetaTest, ApplyingAKitCopiesItsRowIntoTheRun) {
  own_kits({"shard_seeker", "bulwark", "gunner", "blinkstep"});
  // Nothing is reset between rows, so each kit has to overwrite all of these fields, zeros
  // included. A column missing from the copy would keep the previous kit's value, such as
  // Bulwark's shield charge showing up on Gunner.
  for (const game::StarterKitData& row : game::starter_kit_registry()) {
    SCOPED_TRACE(std::string(row.id));
    scene->selected_starter_kit_id = std::string(row.id);
    scene->_apply_selected_starter_kit_to_run();
    EXPECT_EQ(scene->active_starter_kit_id, row.id);
    EXPECT_EQ(scene->active_starter_kit_name, row.name);
    EXPECT_EQ(scene->active_starter_kit_symbol, row.symbol);
    EXPECT_EQ(scene->active_starter_kit_summary, row.summary);
    EXPECT_EQ(scene->starter_kit_starting_shards, row.starting_shards);
    EXPECT_EQ(scene->starter_kit_starting_ammo_bonus, row.starting_ammo_bonus);
    EXPECT_EQ(scene->starter_kit_max_ammo_bonus, row.max_ammo_bonus);
    EXPECT_EQ(scene->starter_kit_shield_charges, row.shield_charges);
    EXPECT_EQ(scene->starter_kit_pickup_radius_bonus, row.pickup_radius_bonus);
    EXPECT_EQ(scene->starter_kit_dash_cooldown_reduction, row.dash_cooldown_reduction);
    EXPECT_EQ(scene->starter_kit_reward_multiplier, row.reward_multiplier);
    EXPECT_EQ(scene->starter_kit_bias_category, row.bias_category);
    EXPECT_EQ(scene->starter_kit_bias_path, row.bias_path);
    EXPECT_EQ(scene->starter_kit_bias_weight, row.bias_weight);
  }
  // Takes back the ownership granted above. The fallback must then rewrite the stored selection as
  // well as the active kit, and load Balanced Runner's numbers with its 0 shield charges.
  scene->kit_progress = game::VelithKitProgress::fresh();
  scene->selected_starter_kit_id = "bulwark";
  scene->_apply_selected_starter_kit_to_run();
  EXPECT_EQ(scene->selected_starter_kit_id, "balanced_runner") << "an unowned kit falls back";
  EXPECT_EQ(scene->active_starter_kit_id, "balanced_runner");
  EXPECT_EQ(scene->starter_kit_shield_charges, 0);
}

// Every row reaches the run column by column (the registry's own test pins the
// numbers), and the speed columns drive the distance scale: the row's start
// speed at distance 0, its cap from the cap distance on.
TEST_F(RunSceneMetaTest, ApplyingATierCopiesItsRowIntoTheRun) {
  // Rank 6 opens all seven tiers, so no row of the loop is replaced by the Beginner fallback.
  scene->tier_mastery.legacy_rank = 6;
  for (const game::DifficultyTierData& row : game::difficulty_tier_registry()) {
    SCOPED_TRACE(std::string(row.id));
    scene->selected_difficulty_tier_id = std::string(row.id);
    scene->_apply_selected_difficulty_tier_to_run();
    EXPECT_EQ(scene->active_difficulty_tier_id, row.id);
    // One choice sets three ids: the tier, the encounter tier and the boss encounter tier. All of
    // them must name the same row after applying.
    EXPECT_EQ(scene->active_encounter_tier_id, row.id);
    EXPECT_EQ(scene->boss_encounter_tier_id, row.id);
    EXPECT_EQ(scene->active_difficulty_tier_name, row.name);
    EXPECT_EQ(scene->difficulty_pressure_multiplier, row.pressure);
    EXPECT_EQ(scene->difficulty_reward_multiplier, row.reward);
    EXPECT_EQ(scene->difficulty_density_multiplier, row.density);
    EXPECT_EQ(scene->difficulty_speed_multiplier, row.speed);
    // The speed column feeds two fields, this one and the multiplier above. Both must be set from
    // the same row.
    EXPECT_EQ(scene->difficulty_base_speed_scale, row.speed);
    EXPECT_EQ(scene->difficulty_safe_gap_multiplier, row.safe_gap);
    EXPECT_EQ(scene->difficulty_negative_artifact_multiplier, row.negative);
    EXPECT_EQ(scene->difficulty_upgrade_shard_bonus, row.upgrade_shards);
    EXPECT_EQ(scene->difficulty_upgrade_gate_bonus, row.upgrade_gates);
    scene->distance = 0;
    EXPECT_DOUBLE_EQ(scene->_current_distance_speed_scale(), row.speed);
    // One distance at the cap and one far past it: the scale must reach the tier's cap and then
    // stay there.
    for (std::int64_t at : {std::int64_t{180000}, std::int64_t{500000}}) {
      scene->distance = at;
      EXPECT_DOUBLE_EQ(scene->_current_distance_speed_scale(), game::difficulty_speed_cap(row.id)) << at;
    }
  }
  scene->distance = 0;
  scene->tier_mastery = game::VelithTierMastery::fresh();
  // With a fresh record Expert is locked. Applying it must correct the stored selection too, so
  // the selector and the run agree on Beginner.
  scene->selected_difficulty_tier_id = "expert";
  scene->_apply_selected_difficulty_tier_to_run();
  EXPECT_EQ(scene->selected_difficulty_tier_id, "beginner") << "a tier that may not be started falls back";
  EXPECT_EQ(scene->active_difficulty_tier_id, "beginner");
}

// -- A run started with each kit and tier -----------------------------------------------

// A run started on the program's scene, as the player starts it.
struct StartedRunMeta : game::testing::SceneTest {
  // The cast result is dereferenced directly, so scene->player must hold a PlayerController when
  // this is called. The tests use it only after start_run.
  game::PlayerController& craft() { return *dynamic_cast<game::PlayerController*>(scene->player.get()); }
  // Searches the starting Spark's children for the first circular collision shape. When there is
  // none it returns -1, which no kit's radius can equal, so the comparison fails with a telling
  // number.
  double starting_shard_radius() {
    for (const auto& child : scene->shard->children())
      if (auto* shape = dynamic_cast<plat::CollisionShape2D*>(child.get()); shape && shape->is_circle())
        return shape->circle_radius();
    return -1.0;
  }
};

// Each kit's numbers, the game's own tuning, pinned once and held to what a
// run started with the kit shows: its Run Sparks (they count toward the first
// offer), rounds and ammo cap (3 plus the kit's), shield charges, pickup
// radius (20 plus the kit's, on the starting Spark too), Burst cooldown (3 s
// less the kit's), the run-state line's symbol, the trail's accent and the
// offer bias the draw reads.
TEST_F(StartedRunMeta, EachKitStartsARunWithItsNumbers) {
  // The columns hold the totals a run shows, not the kit's bonuses, and the array below fills them
  // in this order.
  struct Kit {
    const char* id;
    const char* symbol;
    std::int64_t sparks, rounds, ammo_cap, shields;
    double pickup_radius, burst_cooldown;
    const char* bias_category;
    const char* bias_path;
    double bias_weight;
    plat::Color accent;
  };
  // Shard Seeker's radius of 26 is the base 20 plus 6, and Blinkstep's cooldown of 2.55 is the
  // base 3 less 0.45. Gunner begins with 2 rounds while its cap stays at the plain 3.
  const Kit kits[] = {
      {"balanced_runner", "BR", 0, 0, 3, 0, 20.0, 3.0, "", "", 0.0, {0.72f, 0.82f, 0.9f, 1}},
      {"shard_seeker", "SS", 1, 0, 3, 0, 26.0, 3.0, "Collection", "", 1.5, {1.0f, 0.78f, 0.2f, 1}},
      {"bulwark", "BW", 0, 0, 3, 1, 20.0, 3.0, "Defense", "", 1.5, {0.96f, 0.72f, 1.0f, 1}},
      {"gunner", "GN", 0, 2, 3, 0, 20.0, 3.0, "Mobility / Burst", "Ammo / Tactical", 1.8, {0.15f, 0.42f, 1.0f, 1}},
      {"blinkstep", "BS", 0, 0, 3, 0, 20.0, 2.55, "Mobility / Burst", "Burst", 1.5, {0.45f, 0.86f, 1.0f, 1}},
  };
  // A kit added to the registry without a row here fails at once instead of going untested.
  ASSERT_EQ(std::size(kits), game::starter_kit_registry().size());
  // All kits are owned before the first start, otherwise start_run would fall back to Balanced
  // Runner and every other row would stop at the id check.
  for (const Kit& k : kits) scene->kit_progress.owned[k.id] = true;
  for (const Kit& k : kits) {
    SCOPED_TRACE(k.id);
    scene->selected_starter_kit_id = k.id;
    // The same scene is started again for each kit. Sparks, rounds and shields must therefore be
    // set afresh on every start and not carried over or added up.
    scene->start_run();
    ASSERT_EQ(scene->active_starter_kit_id, k.id);
    // The kit's Sparks go into two counters, the run's total and the progress toward the next
    // offer. Shard Seeker's single Spark must appear in both.
    EXPECT_EQ(scene->shard_count, k.sparks);
    EXPECT_EQ(scene->upgrade_cycle_shards, k.sparks);
    EXPECT_EQ(scene->current_ammo, k.rounds);
    EXPECT_EQ(scene->max_ammo, k.ammo_cap);
    EXPECT_EQ(scene->stone_skin_hits_remaining, k.shields);
    EXPECT_DOUBLE_EQ(scene->_current_shard_pickup_radius(), k.pickup_radius);
    EXPECT_DOUBLE_EQ(starting_shard_radius(), k.pickup_radius);
    EXPECT_DOUBLE_EQ(scene->_current_dash_cooldown(), k.burst_cooldown);
    EXPECT_EQ(scene->run_state_label->text().rfind(std::string("[") + k.symbol + "]", 0), 0u)
        << scene->run_state_label->text();
    // The trail uses the kit's accent colour with its alpha set to 0.55, so the expected colour is
    // built the same way from the pinned opaque one.
    EXPECT_EQ(scene->_active_trail_style_color(), k.accent.with_alpha(0.55f));
    EXPECT_EQ(scene->starter_kit_bias_category, k.bias_category);
    EXPECT_EQ(scene->starter_kit_bias_path, k.bias_path);
    EXPECT_DOUBLE_EQ(scene->starter_kit_bias_weight, k.bias_weight);
  }
}

// Each tier's numbers, pinned once and held to what they drive in a run started
// on the tier: the craft's run speed at the start (the base speed times the
// tier's start scale) and from the cap distance on (times its cap), the
// difficulty its pressure scales, the Sparks and gates its bonuses add to the
// first offer (8 Sparks and, on Beginner and Easy, 3 gates, else 4; never
// below 4 and 2), and the density, safe gap, Burden share and certification
// speed the course generator is handed.
TEST_F(StartedRunMeta, EachTierDrivesTheRunsSpeedPressureAndFirstOffer) {
  // The offer columns are the final requirements, with the tier's bonus already added and the
  // minimums applied. The scales and multipliers are the raw table values.
  struct Tier {
    const char* id;
    double start_scale, cap, pressure;
    std::int64_t first_offer_sparks, first_offer_gates;
    double density, safe_gap, burdens;  // what the course generator is handed
  };
  // Beginner's first offer is 8 - 1 = 7 Sparks and 3 - 1 = 2 gates, Impossible's is 8 + 3 = 11
  // Sparks and 4 + 2 = 6 gates, and Normal adds nothing to 8 and 4.
  const Tier tiers[] = {
      {"beginner", 0.78, 1.15, 0.68, 7, 2, 0.72, 1.3, 0.35},  {"easy", 0.88, 1.35, 0.88, 7, 2, 0.92, 1.1, 0.72},
      {"normal", 0.98, 1.55, 1.08, 8, 4, 1.05, 1.0, 1.0},     {"hard", 1.05, 1.75, 1.28, 9, 4, 1.17, 0.96, 1.16},
      {"expert", 1.12, 1.95, 1.5, 9, 5, 1.28, 0.9, 1.36},     {"master", 1.2, 2.1, 1.78, 10, 5, 1.4, 0.84, 1.64},
      {"impossible", 1.28, 2.25, 2.2, 11, 6, 1.52, 0.78, 2.1},
  };
  ASSERT_EQ(std::size(tiers), game::difficulty_tier_registry().size());
  scene->tier_mastery.legacy_rank = 6;
  for (const Tier& t : tiers) {
    SCOPED_TRACE(t.id);
    scene->selected_difficulty_tier_id = t.id;
    scene->start_run();
    ASSERT_EQ(scene->active_difficulty_tier_id, t.id);
    // Speeds below are checked as multiples of the craft's own base speed, so retuning the craft
    // does not break the tier table.
    const double base = craft().base_run_speed;
    // Has to follow start_run, since the drawn modifier would otherwise scale the difficulty by an
    // amount that varies from run to run.
    scene->current_run_modifier_pressure_multiplier = 1.0;  // the drawn modifier aside
    scene->distance = 0;
    scene->_update_difficulty();
    EXPECT_DOUBLE_EQ(craft().run_speed, base * t.start_scale);
    // For Beginner the difficulty here is 0.25 x 0.68 = 0.17. Setting distance alone changes
    // nothing in the craft; _update_difficulty has to run before each reading.
    scene->distance = 30000;  // a quarter of the distance step
    scene->_update_difficulty();
    EXPECT_NEAR(scene->difficulty_value, 0.25 * t.pressure, 1e-12);
    // The scale moves linearly in its square, not in itself. For Beginner half way is sqrt(0.6084
    // + (1.3225 - 0.6084) x 0.5), about 0.983, where a plain average of 0.78 and 1.15 would give
    // 0.965.
    scene->distance = 90000;  // half way to the cap, on the squares
    scene->_update_difficulty();
    EXPECT_DOUBLE_EQ(craft().run_speed,
                     base * std::sqrt(t.start_scale * t.start_scale + (t.cap * t.cap - t.start_scale * t.start_scale) * 0.5));
    for (std::int64_t at : {std::int64_t{180000}, std::int64_t{900000}}) {
      scene->distance = at;
      scene->_update_difficulty();
      EXPECT_DOUBLE_EQ(craft().run_speed, base * t.cap) << at;
    }
    // The argument 0 asks for the first offer of the run.
    EXPECT_EQ(scene->_upgrade_cycle_shard_requirement(0), t.first_offer_sparks);
    EXPECT_EQ(scene->_upgrade_cycle_gate_requirement(0), t.first_offer_gates);
    // The profile is what the course generator receives. The three multipliers must arrive
    // unchanged, hence the exact comparison, while the certification speed is computed as the base
    // speed times the tier's cap.
    const game::BuildProfile profile = scene->_build_profile();
    EXPECT_EQ(profile.difficulty_density_multiplier, t.density);
    EXPECT_EQ(profile.difficulty_safe_gap_multiplier, t.safe_gap);
    EXPECT_EQ(profile.difficulty_negative_artifact_multiplier, t.burdens);
    EXPECT_DOUBLE_EQ(profile.difficulty_certification_forward_speed, base * t.cap);
  }
}

// Each Holvar Board node that changes a run, owned alone, against a plain run
// on Normal: what the node adds is pinned once, next to where the run shows it
// (its Sparks, shield charges and their cap, ammo cap and rounds, pickup radius,
// Burst cooldown and distance, the first offer's Sparks and gates, and the
// difficulty). Nodes that pay at the settlement are not here.
TEST_F(StartedRunMeta, EachBoardNodeChangesTheRunItNames) {
  // The defaults mean "no change", so a row names only what its node adds. The loop still checks
  // every column for every node, so an effect a row does not list also fails.
  struct Effect {
    game::HolvarNodeId node;
    std::int64_t sparks = 0, shields = 0, shield_cap = 0, ammo_cap = 0, rounds = 0;
    double radius = 0.0, burst_cooldown = 0.0, burst_distance = 0.0;
    std::int64_t offer_sparks = 0, offer_gates = 0;
    // The one column that multiplies, so its neutral value is 1 and not 0. The others are added to
    // the plain run's numbers.
    double difficulty_factor = 1.0;
  };
  using enum game::HolvarNodeId;
  // Designated initialisers have to follow the order of the members above. Ammo Cache raises the
  // cap and loads a round, while Tactical Reserve raises the cap alone and must leave the run
  // starting with 0 rounds.
  const Effect effects[] = {
      {.node = ember_node, .sparks = 1},
      {.node = shard_bloom, .sparks = 1},
      {.node = spark_magnet, .radius = 16.0},
      {.node = spark_surge, .sparks = 1, .radius = 8.0},
      {.node = anchor_node, .difficulty_factor = 0.85},
      {.node = reinforced_core, .shields = 1},
      {.node = bulwark_plate, .shields = 1, .shield_cap = 1},
      {.node = wayfinder_node, .offer_sparks = -2},
      {.node = gate_memory, .offer_gates = -1},
      {.node = dash_relay, .burst_cooldown = -0.15, .burst_distance = 8.0},
      {.node = burst_channel, .burst_cooldown = -0.12, .burst_distance = 5.0},
      {.node = ammo_cache, .ammo_cap = 1, .rounds = 1},
      {.node = first_magazine, .ammo_cap = 1, .rounds = 1},
      {.node = tactical_reserve, .ammo_cap = 1},
  };
  // Normal needs rank 2. Its plain first offer of 8 Sparks and 4 gates stays clear of the minimums
  // of 4 and 2 after a node's reduction (6 and 3), whereas Beginner's 2 gates could not show the
  // effect of Gate Memory.
  scene->tier_mastery.legacy_rank = 2;
  scene->selected_difficulty_tier_id = "normal";
  // Starts a run with one node owned, or none. The board is emptied first so effects never stack
  // between rows, and it is set up before start_run because the starting Sparks, shields and
  // rounds are given there. The modifier is neutralised only afterwards, as starting the run draws
  // one.
  const auto run_with = [&](std::optional<game::HolvarNodeId> node) {
    scene->holvar_board_unlocks = game::HolvarBoardUnlocks{};
    game::normalize_holvar_tree_unlocks(scene->holvar_board_unlocks);
    if (node) game::set_holvar_node_unlocked(scene->holvar_board_unlocks, *node, true);
    scene->start_run();
    scene->current_run_modifier_pressure_multiplier = 1.0;
    scene->distance = 30000;
    scene->_update_difficulty();
  };
  run_with(std::nullopt);
  ASSERT_EQ(scene->active_difficulty_tier_id, "normal");
  // Copied out before the loop, because each further run_with replaces the state these two values
  // come from.
  const double plain_burst_distance = scene->_current_dash_distance();
  const double plain_difficulty = scene->difficulty_value;
  for (const Effect& e : effects) {
    SCOPED_TRACE(std::string(game::holvar_node_id_text(e.node)));
    run_with(e.node);
    EXPECT_EQ(scene->shard_count, e.sparks);
    EXPECT_EQ(scene->stone_skin_hits_remaining, e.shields);
    // Bulwark Plate is the one row that lifts this cap, from 2 to 3. Reinforced Core adds a charge
    // but leaves the cap at 2.
    EXPECT_EQ(scene->_stone_skin_max_charges(), 2 + e.shield_cap);
    EXPECT_EQ(scene->max_ammo, 3 + e.ammo_cap);
    EXPECT_EQ(scene->current_ammo, e.rounds);
    EXPECT_DOUBLE_EQ(scene->_current_shard_pickup_radius(), 20.0 + e.radius);
    EXPECT_NEAR(scene->_current_dash_cooldown(), 3.0 + e.burst_cooldown, 1e-12);
    // The bonus is added to a base of 92 before any other scaling, so the check uses a ratio: Dash
    // Relay's 8 makes the distance 100 / 92 of the plain run's, whatever further factor applies to
    // both.
    EXPECT_NEAR(scene->_current_dash_distance(), plain_burst_distance * (92.0 + e.burst_distance) / 92.0, 1e-9);
    EXPECT_EQ(scene->_upgrade_cycle_shard_requirement(0), 8 + e.offer_sparks);
    EXPECT_EQ(scene->_upgrade_cycle_gate_requirement(0), 4 + e.offer_gates);
    // Anchor Node takes the plain 0.25 x 1.08 = 0.27 down to 0.27 x 0.85 = 0.2295. The other nodes
    // must leave it at 0.27.
    EXPECT_NEAR(scene->difficulty_value, plain_difficulty * e.difficulty_factor, 1e-12);
  }
}

// The draw takes one number from the modifier stream and chooses by the
// table's running weights (the roll rule is the registry's own test).
TEST_F(RunSceneMetaTest, TheModifierDrawChoosesByRunningWeightsFromOneDraw) {
  std::map<std::string, int> seen;
  // Fixed seeds make the test repeat exactly, so the later check that every modifier turned up
  // cannot fail by chance.
  for (std::uint64_t seed = 1; seed <= 200; ++seed) {
    // A second generator with the same seed produces the same stream as the scene's. It tells the
    // test which roll the scene is about to make.
    plat::Rng mirror(seed);
    const double roll = mirror.randf_range(0.0, game::run_modifier_total_weight());
    // The number that follows the roll. The scene's generator must return it after choosing; had
    // the draw taken no number or two, the streams would be out of step and the comparison below
    // would fail.
    const double next_after_roll = mirror.randf();
    // Seeded right before the choice, so nothing else can take a number from the stream in
    // between.
    scene->run_modifier_rng.seed(seed);
    scene->_choose_run_modifier_for_run();
    const game::RunModifierData& expected = game::run_modifier_for_roll(roll);
    ASSERT_EQ(scene->current_run_modifier_id, expected.id) << "seed " << seed << " roll " << roll;
    EXPECT_EQ(scene->current_run_modifier_name, expected.name);
    EXPECT_DOUBLE_EQ(scene->current_run_modifier_pressure_multiplier, expected.pressure);
    EXPECT_DOUBLE_EQ(scene->current_run_modifier_reward_multiplier, expected.reward);
    EXPECT_DOUBLE_EQ(scene->run_modifier_rng.randf(), next_after_roll) << "exactly one draw";
    ++seen[scene->current_run_modifier_id];
  }
  // Four distinct ids over the 200 seeds show that no table entry is cut off by the running
  // weights.
  EXPECT_EQ(seen.size(), 4u) << "every modifier can be drawn";
  EXPECT_FALSE(scene->current_run_modifier_summary.empty());
}

// Each modifier's pressure, pinned once, scales the run's difficulty with the
// tier's (Beginner's 0.68 here): a quarter of the distance step reads
// 0.25 x 0.68 x the modifier's pressure.
TEST_F(StartedRunMeta, EachModifierScalesTheRunsDifficulty) {
  // With Beginner at a quarter step the base is 0.25 x 0.68 = 0.17, so Quiet Start should read
  // 0.153 and Ember Pressure 0.187.
  const std::pair<const char*, double> pressures[] = {
      {"quiet_start", 0.9}, {"shard_surge", 1.06}, {"fracture_field", 1.04}, {"ember_pressure", 1.1}};
  ASSERT_EQ(std::size(pressures), game::run_modifier_registry().size());
  // One run serves all rows. The modifier is then put in by hand, which covers each of them
  // without searching for a seed that draws it.
  scene->start_run();
  ASSERT_EQ(scene->active_difficulty_tier_id, "beginner");
  for (const auto& [id, pressure] : pressures) {
    SCOPED_TRACE(id);
    const game::RunModifierData& row = game::run_modifier_data(id);
    // Makes sure the lookup returned the row that was asked for, so a renamed id is caught here
    // and does not test some other modifier's pressure.
    ASSERT_EQ(row.id, id);
    scene->current_run_modifier_id = row.id;
    // The scene gets the table's value while the expected result uses the pinned one, so the check
    // covers both the number in the table and its effect on the difficulty.
    scene->current_run_modifier_pressure_multiplier = row.pressure;
    scene->distance = 30000;
    scene->_update_difficulty();
    EXPECT_NEAR(scene->difficulty_value, 0.25 * 0.68 * pressure, 1e-12);
  }
}

// -- Holvar Board ------------------------------------------------------------------------

TEST_F(RunSceneMetaTest, NodeUnlockedAnswersRootLegacyFlagsAndTheMap) {
  game::HolvarBoardUnlocks& board = scene->holvar_board_unlocks;
  // The map contradicts the right answer on purpose for two nodes: the root is false here but
  // always counts as owned, and Ember Node is true here but its own flag is still off.
  board.holvar_board_unlocked_nodes = {{"holvar_core_root", false},
                                       {"ember_node", true},  // the flag decides, not the map
                                       {"shard_bloom", true},
                                       {"spark_magnet", false}};
  // Anchor Node is the reverse case: the flag is on and the map has no entry for it, and it must
  // still count as unlocked.
  board.anchor_node_unlocked = true;
  struct Case {
    game::HolvarNodeId id;
    bool expected;
  };
  using enum game::HolvarNodeId;
  // Wayfinder Node has neither flag nor entry, while Risk Oath and Gate Ledger are plain map nodes
  // with no entry. A missing entry means locked.
  const Case cases[] = {
      {holvar_core_root, true}, {ember_node, false},   {anchor_node, true},  {wayfinder_node, false},
      {shard_bloom, true},      {spark_magnet, false}, {risk_oath, false},   {gate_ledger, false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(scene->_holvar_node_unlocked(c.id), c.expected) << game::holvar_node_id_text(c.id);
}

TEST_F(RunSceneMetaTest, ALegacyUnlockTheSaveRefusesIsUndone) {
  // Exactly Ember Node's price, so the purchase rules accept it and only the save can stop it.
  scene->total_holvar_fragments = 3;
  scene->save_store.unrecoverable_path = std::string(game::SAVE_PATH);  // saves paused until recovery
  scene->_unlock_ember_node();
  EXPECT_TRUE(traced("_unlock_ember_node"));
  // The save has to be attempted. Together with the unchanged balance this shows a purchase that
  // was made and rolled back, not one refused up front.
  EXPECT_TRUE(traced("_save_progress"));
  EXPECT_EQ(scene->total_holvar_fragments, 3);
  // The unlock lives in a flag and in the map, and the roll-back must clear both. The query after
  // this line reads only one of them for this node, so the map is checked separately.
  EXPECT_FALSE(scene->holvar_board_unlocks.ember_node_unlocked);
  EXPECT_FALSE(scene->_holvar_node_unlocked(game::HolvarNodeId::ember_node));
  const auto& map = scene->holvar_board_unlocks.holvar_board_unlocked_nodes;
  const auto entry = map.find("ember_node");
  // A locked node may be stored as false or not stored at all, and either form is accepted.
  EXPECT_TRUE(entry == map.end() || !entry->second);
  const std::string message = "Unlock not saved. No Fragments were spent; Ember Node remains locked.";
  EXPECT_EQ(status(), message);
  // The same message must appear on the status line and in the board's own feedback label, which
  // also has to be made visible.
  ASSERT_NE(scene->holvar_feedback_label.get(), nullptr);
  EXPECT_EQ(scene->holvar_feedback_label->text(), message);
  EXPECT_TRUE(scene->holvar_feedback_label->is_visible());
}

TEST_F(RunSceneMetaTest, LegacyUnlocksRefusedByThePurchaseRulesChangeNothing) {
  struct Case {
    // A pointer to the scene's unlock method, so one loop can press three different handlers.
    void (RunScene::*press)();
    std::int64_t balance;
    bool anchor_owned;
    const char* message;
  };
  // The first two rows are one Fragment short of the price, 2 of 3 and 6 of 7. The third has
  // plenty, so its refusal can come only from the node already being owned.
  const Case cases[] = {
      {&RunScene::_unlock_ember_node, 2, false, "Need 3 Holvar Fragments to unlock Ember Node."},
      {&RunScene::_unlock_wayfinder_node, 6, false, "Need 7 Holvar Fragments to unlock Wayfinder Node."},
      {&RunScene::_unlock_anchor_node, 50, true, "Anchor Node is already unlocked."},
  };
  for (const Case& c : cases) {
    scene->total_holvar_fragments = c.balance;
    // Written in every row, so ownership never carries over from one case to the next.
    scene->holvar_board_unlocks.anchor_node_unlocked = c.anchor_owned;
    scene->operation_trace.clear();
    (scene->*c.press)();
    EXPECT_EQ(status(), c.message);
    EXPECT_EQ(scene->total_holvar_fragments, c.balance);
    // A refusal by the rules comes before any save, unlike the refused save in the test above,
    // where the attempt does show in the trace.
    EXPECT_FALSE(traced("_save_progress")) << c.message;
  }
}

TEST_F(RunSceneMetaTest, TheBoardOpensOnAFreshSaveWithTheRootSelected) {
  // Everything checked below follows from this one call on an untouched record with 0 Fragments.
  scene->_open_holvar_board();
  EXPECT_TRUE(scene->holvar_board_panel->is_visible());
  EXPECT_EQ(status(), "Holvar Board: choose a category, inspect benefits, then buy a permanent upgrade.");
  EXPECT_EQ(scene->holvar_category, "Collection");
  EXPECT_EQ(scene->selected_holvar_tree_node_id, "holvar_core_root");
  ASSERT_NE(card("holvar_core_root"), nullptr);
  ASSERT_NE(card("ember_node"), nullptr);
  EXPECT_TRUE(card("holvar_core_root")->is_visible());
  EXPECT_TRUE(card("ember_node")->is_visible());
  EXPECT_EQ(card("ember_node")->text(), "Ember Node\nNEED 3F");
  // A node of another category has a card that is merely hidden, while unrevealed and preview
  // nodes have no card at all. The two states are told apart by reading this card directly and
  // comparing the next ones with nullptr.
  EXPECT_FALSE(card("anchor_node")->is_visible()) << "Defense is not the current category";
  EXPECT_EQ(card("shard_bloom"), nullptr) << "not revealed yet";
  EXPECT_EQ(card("storm_step"), nullptr) << "preview nodes get no card";
  // Connectors are stored under the parent's id and the child's id joined by two underscores. at()
  // throws on a missing key, which fails the test.
  auto* connector = dynamic_cast<plat::Line2D*>(
      scene->holvar_tree_connection_lines.at("holvar_core_root__ember_node").get());
  ASSERT_NE(connector, nullptr);
  EXPECT_TRUE(connector->is_visible());
  // The root is owned but not counted here, hence 0 owned. Ember Node counts as locked and not
  // available, because its 3F cannot be paid from a balance of 0.
  EXPECT_EQ(scene->holvar_category_counts_label->text(), "Collection · 0 owned · 0 available · 5 locked");
  EXPECT_EQ(scene->unlock_selected_holvar_node_button->text(), "Selected Unlocked");
  EXPECT_TRUE(scene->unlock_selected_holvar_node_button->is_disabled());
  // The root has no parent, so the parent row is hidden while it is selected.
  EXPECT_FALSE(scene->holvar_parent_label->is_visible());
  EXPECT_EQ(scene->echo_status_label->text().rfind("Holvar Core\nOwned · permanent upgrade", 0), 0u);
  EXPECT_EQ(scene->holvar_board_title_label->text(), "HOLVAR · Permanent Upgrades");
  EXPECT_EQ(scene->holvar_fragments_label->text(), "Holvar Fragments: 0");
  EXPECT_EQ(scene->unlock_ember_button->text(), "Unlock Ember Node");
  EXPECT_TRUE(scene->unlock_ember_button->is_disabled());
}

TEST_F(RunSceneMetaTest, CategorySwitchesPickTheFirstShownNodeAndParentButtonsSelectTheParent) {
  scene->_open_holvar_board();
  // Collection comes last although the board opens on it. Opening selects the root, while
  // switching back must pick the category's first node, and that leaves Ember Node selected for
  // the parent button part below.
  const std::vector<std::pair<std::string, std::string>> first = {{"Movement", "wayfinder_node"},
                                                    {"Banking & Risk", "storm_bargain"},
                                                    {"Weapons", "ammo_cache"},
                                                    {"Defense", "anchor_node"},
                                                    {"Collection", "ember_node"}};
  for (const auto& [category, node] : first) {
    auto* button = dynamic_cast<plat::Button*>(scene->holvar_category_buttons.at(category).get());
    ASSERT_NE(button, nullptr) << category;
    // Emits the button's signal, so the connection between button and handler is tested along with
    // the switch itself.
    button->pressed.emit();
    EXPECT_EQ(scene->holvar_category, category);
    EXPECT_EQ(scene->selected_holvar_tree_node_id, node) << category;
  }
  // Ember Node is selected in Collection; its parent button leads to the root.
  auto* parent = dynamic_cast<plat::Button*>(scene->holvar_parent_buttons.at("holvar_core_root").get());
  ASSERT_NE(parent, nullptr);
  EXPECT_TRUE(parent->is_visible());
  EXPECT_EQ(parent->text(), "Holvar Core · Shared");
  parent->pressed.emit();
  EXPECT_EQ(scene->selected_holvar_tree_node_id, "holvar_core_root");
  // The root is shared between categories, so moving up to it must not change the category being
  // viewed.
  EXPECT_EQ(scene->holvar_category, "Collection");
  EXPECT_FALSE(scene->holvar_parent_label->is_visible());
}

TEST_F(RunSceneMetaTest, ClosingTheBoardReturnsToTheResults) {
  // Marks the run's results as already given out. This is what makes closing the board lead back
  // to the results panel and not to the starter kit panel.
  scene->results_awarded = true;
  scene->_open_holvar_board();
  EXPECT_FALSE(scene->results_panel->is_visible());
  scene->_close_holvar_board();
  EXPECT_FALSE(scene->holvar_board_panel->is_visible());
  EXPECT_TRUE(scene->results_panel->is_visible());
  EXPECT_FALSE(scene->starter_kit_panel->is_visible());
  EXPECT_EQ(status(), "Holvar Board closed. Press R or Restart for the next run.");
}

// -- Save entry points ---------------------------------------------------------------------

TEST_F(RunSceneMetaTest, ASavedLegacyUnlockStaysBoughtAndIsOnDisk) {
  // Two more than Ember Node costs, so 5 - 3 = 2 must remain both in the scene and in the file.
  scene->total_holvar_fragments = 5;
  scene->_unlock_ember_node();
  EXPECT_EQ(scene->total_holvar_fragments, 2);
  EXPECT_TRUE(scene->_holvar_node_unlocked(game::HolvarNodeId::ember_node));
  EXPECT_EQ(status(), "Saved locally. Ember Node unlocked for future runs.");
  const game::ProgressReadState saved = game::read_progress_state(std::string(game::SAVE_PATH));
  ASSERT_TRUE(saved.valid());
  EXPECT_EQ(saved.data["total_holvar_fragments"], 2);
  // Ember Node's flag has its own key in the saved record, next to the map of the other nodes.
  EXPECT_EQ(saved.data["ember_node_unlocked"], true);
}

TEST_F(RunSceneMetaTest, WithoutSaveFilesLoadingKeepsStartValuesAndTheFirstSaveWritesTheFile) {
  // Sets a word that loading without files cannot leave in place. Finding "no_save" afterwards
  // proves that the load wrote its own result.
  scene->save_store.status_word() = "primary_loaded";
  scene->_load_progress();
  EXPECT_EQ(scene->save_store.status_word(), "no_save");
  // Having no save is the normal first start and not a recovery, so the player must not be given a
  // notice.
  EXPECT_TRUE(scene->save_store.notice.empty());
  EXPECT_EQ(scene->total_holvar_fragments, 0);
  EXPECT_EQ(scene->selected_starter_kit_id, "balanced_runner");
  EXPECT_TRUE(scene->_save_progress());
  // The save path is resolved inside this test's folder, and the file can come only from the save
  // just made.
  EXPECT_TRUE(std::filesystem::exists(data.path(game::SAVE_PATH)));
  EXPECT_TRUE(traced("_load_progress"));
  EXPECT_TRUE(traced("_save_progress"));
}

TEST_F(RunSceneMetaTest, ASaveRecoveryNoticeShowsInTheTutorialPanelUntilDismissed) {
  scene->status_label->set_text("before");
  // The first call runs with an empty notice and must leave both the status line and the panel
  // alone.
  scene->_show_save_recovery_notice();
  EXPECT_EQ(status(), "before") << "no notice, nothing shown";
  EXPECT_FALSE(scene->tutorial_panel->is_visible());

  const std::string notice = "Legacy Cindral local progress was migrated to the current Velith Yvark save.";
  scene->save_store.notice = notice;
  // A hint still counting down. The notice must set this to 0, so that the timer does not take the
  // panel away before the player dismisses it.
  scene->tutorial_hint_timer = 4.0;
  scene->_show_save_recovery_notice();
  EXPECT_EQ(status(), notice);
  EXPECT_TRUE(scene->tutorial_panel->is_visible());
  EXPECT_EQ(scene->tutorial_title_label->text(), "Local Save Notice");
  EXPECT_EQ(scene->tutorial_body_label->text(), notice);
  EXPECT_EQ(scene->tutorial_current_topic, "save_recovery_notice");
  EXPECT_EQ(scene->tutorial_hint_timer, 0.0);
  // The notice borrows the tutorial panel and sets itself as the current topic, but merely showing
  // it must not record it among the topics already seen.
  EXPECT_FALSE(scene->tutorial_seen_topics.contains("save_recovery_notice"));
}

}  // namespace

// Buying with Holvar Fragments: a Holvar Board node and a starter kit, on a
// scene started as the program starts it. A purchase holds only when the save
// holds it: a save the store refuses (its fault points, a failing disk, a
// path waiting for recovery) leaves memory as it was and says so; a purchase
// the rules refuse changes nothing and writes nothing; a saved board purchase
// updates the ended run at once and every later run applies it.
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "game/course/procedural_spawner.h"
#include "game/run_scene.h"
#include "game/save/progress_checks.h"
#include "tests/game/meta/kit_fixtures.h"
#include "tests/game/save/save_test.h"
#include "tests/game/scene_test.h"

namespace {

using game::HolvarNodeId;
using game::RunScene;

// Reads the whole file as raw bytes, so two results compare byte for byte. A file that cannot be
// opened gives an empty string rather than an error.
std::string file_text(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}


// Fixture for the tests that share one started scene. The status text reads as empty while the
// scene has no status label, so a comparison fails with a message instead of dereferencing null.
struct PurchaseTest : game::testing::SceneTest {
  std::string status() const { return scene->status_label ? scene->status_label->text() : std::string(); }
  std::string save_path() const { return data.path(game::SAVE_PATH); }
  // Starts a run and ends it as failed, so the results screen is up.
  void end_a_run() {
    // The run ends with no distance and no time, which is why later headlines read D0 and 0.0s. An
    // ASSERT here leaves just this helper, not the test that called it.
    scene->start_run();
    scene->_end_run("Failed");
    ASSERT_FALSE(scene->running);
    ASSERT_TRUE(scene->results_awarded);
  }
};

// -- Refused by the save -------------------------------------------------------------------

// Each way the store refuses a save, set up on a scene that can otherwise buy.
struct SaveRefusal {
  const char* what;
  // Puts the refusal in place on a running scene. The pointer is an out parameter: the disk case
  // sets it to the fault file system it installs, the other two leave it null. It never owns the
  // object.
  std::function<void(RunScene&, game::testing::FileFaults*&)> arrange;
};

// Built once and shared by both refusal tests. The lambdas capture nothing and work on the scene
// they are given, so the same entries can be applied to a fresh program in every pass.
const std::vector<SaveRefusal>& save_refusals() {
  static const std::vector<SaveRefusal> refusals = {
      {"a save stopped after its marker",
       [](RunScene& s, game::testing::FileFaults*&) {
         s.set_tag(game::SAVE_TRANSACTION_FAULT_TAG, std::string("after_marker"));
       }},
      {"a disk that fails every write of the staged save",
       [](RunScene&, game::testing::FileFaults*& faults) {
         // The raw pointer is taken before the move, because install_file_system takes over the
         // owner and leaves `owned` empty. The fault covers writes to the save path with .tmp
         // added, where the staged save goes.
         auto owned = std::make_unique<game::testing::FileFaults>();
         faults = owned.get();
         faults->fail_always(plat::FileOp::Write, std::string(game::SAVE_PATH) + ".tmp");
         plat::install_file_system(std::move(owned));
       }},
      {"a save path waiting for recovery",
       [](RunScene& s, game::testing::FileFaults*&) { s.save_store.unrecoverable_path = std::string(game::SAVE_PATH); }},
  };
  return refusals;
}

// Each case on a program of its own, since a refused save may pause later saves.
TEST(PurchaseRefusedBySave, ABoardPurchaseIsUndoneInMemoryAndSaysSo) {
  // Folder, app and scene are new in every pass. The folder is declared before the app, so the app
  // is destroyed first and the folder it saves into outlives it.
  for (const SaveRefusal& refusal : save_refusals()) {
    SCOPED_TRACE(refusal.what);
    game::testing::DataFolder folder;
    plat::HeadlessApp app;
    RunScene* s = game::start_run_scene(app.tree());
    // Ammo Cache costs 10, so 14 is enough and the rules allow the purchase. What stops it can
    // then be the save alone. A purchase that wrongly stuck would leave 4.
    s->total_holvar_fragments = 14;
    // This save has to succeed before the refusal is arranged. It gives the file a known content
    // to compare with at the end.
    ASSERT_TRUE(s->_save_progress());
    const std::string before = file_text(folder.path(game::SAVE_PATH));
    s->_open_holvar_board();
    s->_select_holvar_category("Weapons");
    // Opening the Weapons category selects Ammo Cache by itself. The unlock button acts on this
    // selection, so the test stops here if another node is selected.
    ASSERT_EQ(s->selected_holvar_tree_node_id, "ammo_cache");
    game::testing::FileFaults* faults = nullptr;
    refusal.arrange(*s, faults);
    const std::int64_t max_ammo = s->max_ammo;

    // Goes through the button's signal instead of calling the unlock method, so the wiring from
    // the board to the purchase is tested as well.
    s->unlock_selected_holvar_node_button->pressed.emit();

    // Balance, unlock flag and derived ammo cap are checked separately. A purchase touches all
    // three, and an undo that missed the cap would leave the player a bonus without the node.
    EXPECT_EQ(s->total_holvar_fragments, 14);
    EXPECT_FALSE(s->_holvar_node_unlocked(HolvarNodeId::ammo_cache));
    EXPECT_EQ(s->max_ammo, max_ammo);
    const std::string message = "Unlock not saved. No Fragments were spent; Ammo Cache remains locked.";
    EXPECT_EQ(s->status_label->text(), message);
    ASSERT_NE(s->holvar_feedback_label.get(), nullptr);
    EXPECT_EQ(s->holvar_feedback_label->text(), message);
    EXPECT_TRUE(s->holvar_feedback_label->is_visible());
    EXPECT_EQ(s->holvar_feedback_label->modulate(), (plat::Color{1.0f, 0.46f, 0.34f, 1.0f}));
    // The button must be drawn from the restored state: the price is shown again, and 14 against a
    // price of 10 keeps it enabled for another try.
    EXPECT_EQ(s->unlock_selected_holvar_node_button->text(), "Unlock Selected (10F)");
    EXPECT_FALSE(s->unlock_selected_holvar_node_button->is_disabled()) << "still for sale";
    EXPECT_EQ(s->holvar_fragments_label->text(), "Holvar Fragments: 14");
    // Takes the fault file system out again before the file is compared and the next pass starts.
    // In the cases that installed none, there is nothing of theirs to remove.
    plat::install_file_system(nullptr);
    EXPECT_EQ(file_text(folder.path(game::SAVE_PATH)), before) << "the file on disk holds no purchase";
    // A refresh alone keeps the error in view.
    s->_update_holvar_board_ui();
    EXPECT_TRUE(s->holvar_feedback_label->is_visible());
  }
}

// Same three refusals, but through the kit dialog. Here the error has to appear in the reopened
// dialog, ahead of its usual text, and the kit must not stay equipped.
TEST(PurchaseRefusedBySave, AKitPurchaseSpendsNothingAndSaysSoInTheDialog) {
  for (const SaveRefusal& refusal : save_refusals()) {
    SCOPED_TRACE(refusal.what);
    game::testing::DataFolder folder;
    plat::HeadlessApp app;
    RunScene* s = game::start_run_scene(app.tree());
    game::testing::meet_shard_seeker_requirements(*s);
    s->total_holvar_fragments = 30;
    game::testing::FileFaults* faults = nullptr;
    refusal.arrange(*s, faults);
    s->_show_kit_purchase("shard_seeker");
    // The OK button is enabled because level, clear and balance all pass. The refusal shows up
    // when the purchase tries to save, after the player confirms.
    ASSERT_FALSE(s->kit_purchase_dialog->ok_button()->is_disabled());
    EXPECT_EQ(s->kit_purchase_dialog->text_label()->theme_font_size(), 18);

    s->kit_purchase_dialog->confirm();

    plat::install_file_system(nullptr);
    EXPECT_FALSE(s->kit_progress.owns("shard_seeker"));
    EXPECT_EQ(s->total_holvar_fragments, 30);
    // A successful purchase also equips the kit, so the selection has to be put back along with
    // the balance and the ownership.
    EXPECT_EQ(s->selected_starter_kit_id, "balanced_runner");
    const std::string notice = "Purchase not saved. No Fragments spent. Retry after save recovery.";
    EXPECT_EQ(s->last_kit_purchase_notice, notice);
    EXPECT_TRUE(s->kit_purchase_dialog->is_visible()) << "reopened for the same kit";
    // rfind with start position 0 can match at the very beginning only, so a result of 0 means the
    // dialog text starts with the notice and a blank line.
    EXPECT_EQ(s->kit_purchase_dialog->text().rfind(notice + "\n\n", 0), 0u);
    EXPECT_EQ(s->kit_purchase_requested, "shard_seeker");
    const game::ProgressReadState saved = game::read_progress_state(folder.path(game::SAVE_PATH));
    // This test makes no save of its own before the purchase, so there may be no valid state to
    // read. If there is one, it must not list the kit as owned; a missing key counts as not owned.
    if (saved.valid()) {
      EXPECT_NE(saved.data["kit_progress"]["owned"].value("shard_seeker", false), true);
    }
  }
}

// -- Refused by the rules -------------------------------------------------------------------

TEST_F(PurchaseTest, BoardPurchasesTheRulesRefuseChangeNothingAndWriteNothing) {
  struct Case {
    const char* node;
    std::int64_t balance;
    const char* message;
  };
  // The first four rows have 99 Fragments, so lack of money cannot be what refuses them. The last
  // row is one short: 11 against a price of 12.
  const Case cases[] = {
      {"no_such_node", 99, "Unknown Holvar Board node."},
      {"storm_step", 99, "Storm Step is a future preview path, not a buyable node in this build."},
      {"holvar_core_root", 99, "Holvar Core is already unlocked."},
      {"gate_ledger", 99, "Gate Ledger requires: Storm Bargain."},
      {"risk_oath", 11, "Need 12 Holvar Fragments to unlock Risk Oath."},
  };
  // The file is written before the loop changes the balance in memory. As the save stores the
  // balance, a stray write during a refused purchase would show up as a changed file.
  ASSERT_TRUE(scene->_save_progress());
  const std::string before = file_text(save_path());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.node);
    scene->total_holvar_fragments = c.balance;
    // A copy of the whole set, not a reference, so the later comparison also catches a change to
    // some node other than the one asked for.
    const game::HolvarBoardUnlocks unlocks = scene->holvar_board_unlocks;
    EXPECT_FALSE(scene->_unlock_holvar_node(c.node));
    EXPECT_EQ(status(), c.message);
    EXPECT_EQ(scene->total_holvar_fragments, c.balance);
    EXPECT_EQ(scene->holvar_board_unlocks, unlocks);
    EXPECT_EQ(file_text(save_path()), before);
  }
}

TEST_F(PurchaseTest, KitPurchasesTheRulesRefuseChangeNothingAndWriteNothing) {
  struct Case {
    const char* what;
    std::function<void(RunScene&)> arrange;
  };
  // Every row breaks one condition of a purchase that would otherwise go through. 12 Fragments is
  // the exact price, so the first row's 11 is the nearest balance that fails.
  const Case cases[] = {
      {"one fragment short", [](RunScene& s) { s.total_holvar_fragments = 11; }},
      {"no banked Beginner clear", [](RunScene& s) { s.tier_mastery.clears.clear(); }},
      {"player level 1", [](RunScene& s) { s.player_level = 1; }},
      {"a mastery result waiting for its save",
       [](RunScene& s) { s.pending_tier_mastery = game::VelithTierMastery::fresh(); }},
      {"an unknown kit", [](RunScene& s) { s.kit_purchase_requested = "no_such_kit"; }},
  };
  ASSERT_TRUE(scene->_save_progress());
  const std::string before = file_text(save_path());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Progress, mastery and the pending result are reset first, then the requirements are met
    // again. Without this, a clear removed or a result left pending by one row would refuse the
    // next row for the wrong reason.
    scene->kit_progress = game::VelithKitProgress::fresh();
    scene->tier_mastery = game::VelithTierMastery::fresh();
    scene->pending_tier_mastery.reset();
    game::testing::meet_shard_seeker_requirements(*scene);
    scene->total_holvar_fragments = 12;
    scene->kit_purchase_requested = "shard_seeker";
    c.arrange(*scene);
    // Read after the row is arranged, because the last row swaps the requested kit for an unknown
    // one. The balance below is taken late for the same reason: the first row lowers it.
    const std::string kit = scene->kit_purchase_requested;
    // The check used for enabling a purchase and the purchase itself are both asked, so they must
    // agree on the refusal.
    EXPECT_FALSE(scene->_kit_can_purchase(kit));
    const std::int64_t balance = scene->total_holvar_fragments;
    EXPECT_FALSE(scene->_purchase_starter_kit(kit));
    EXPECT_EQ(scene->last_kit_purchase_notice,
              "Purchase unavailable: meet level, clear and balance requirements; save pending run results first.");
    EXPECT_EQ(scene->kit_progress, game::VelithKitProgress::fresh());
    EXPECT_EQ(scene->total_holvar_fragments, balance);
    EXPECT_EQ(scene->selected_starter_kit_id, "balanced_runner");
    EXPECT_EQ(file_text(save_path()), before);
  }
  // An owned kit is not bought again.
  EXPECT_TRUE(scene->_purchase_starter_kit("balanced_runner"));
  // Asking for an owned kit returns true, unlike the refusals above, yet it neither spends nor
  // writes. Callers cannot take true to mean that Fragments were spent.
  EXPECT_EQ(scene->last_kit_purchase_notice, "Already owned. No Fragments spent.");
  EXPECT_EQ(file_text(save_path()), before);
}

// -- Saved purchases --------------------------------------------------------------------------

TEST_F(PurchaseTest, ASavedBoardPurchaseUpdatesTheEndedRunAtOnceAndCelebrates) {
  end_a_run();
  // Enough for the six nodes bought in this test, so no later step can fail for lack of Fragments.
  // The first one costs 10, leaving 190.
  scene->total_holvar_fragments = 200;
  // Ammo and its cap are noted separately, since the purchase must raise one and leave the other
  // alone.
  const std::int64_t ammo = scene->current_ammo;
  const std::int64_t max_ammo = scene->max_ammo;
  scene->_open_holvar_board();

  ASSERT_TRUE(scene->_unlock_holvar_node("ammo_cache"));
  EXPECT_EQ(scene->max_ammo, max_ammo + 1) << "the cap rises at once";
  EXPECT_EQ(scene->current_ammo, ammo) << "without a refill";
  EXPECT_EQ(scene->total_holvar_fragments, 190);
  const std::string saved = "Saved locally. Ammo Cache unlocked for future runs.";
  EXPECT_EQ(status(), saved);
  EXPECT_EQ(scene->holvar_feedback_label->text(), saved);
  EXPECT_EQ(scene->holvar_feedback_label->modulate(), (plat::Color{0.7f, 1.0f, 0.64f, 1.0f}));
  EXPECT_EQ(scene->last_feedback_message, "Holvar node unlocked: Ammo Cache");
  EXPECT_GT(scene->feedback_flash_timer, 0.0);

  // Anchor Node softens the difficulty of the ended run's distance at once.
  scene->distance = 40000;
  // Difficulty is worked out once by hand for the new distance. After the purchase the test does
  // not call the update again, so a lower value proves that the purchase recalculated it.
  scene->_update_difficulty();
  const double difficulty = scene->difficulty_value;
  // The node scales difficulty down, and a value of 0 could not get any lower, so the comparison
  // below would mean nothing without this.
  ASSERT_GT(difficulty, 0.0);
  ASSERT_TRUE(scene->_unlock_holvar_node("anchor_node"));
  EXPECT_LT(scene->difficulty_value, difficulty);

  // Spark Magnet widens the pickup radius of the course's new Sparks.
  auto* course = dynamic_cast<game::ProceduralSpawner*>(scene->spawner.get());
  // The pickup radius belongs to the procedural course, not to the type the scene holds, hence the
  // cast. The pointer is used again after the restart at the end of the test.
  ASSERT_NE(course, nullptr);
  const double radius = course->shard_pickup_radius;
  for (const char* node : {"ember_node", "shard_bloom", "spark_magnet"}) ASSERT_TRUE(scene->_unlock_holvar_node(node)) << node;
  // Ember Node and Spark Bloom add starting Sparks, not radius. The whole 16 comes from Spark
  // Magnet, as in the table further down: 20 becomes 36.
  EXPECT_DOUBLE_EQ(course->shard_pickup_radius, radius + 16.0);

  // Dash Relay rewrites the burst line.
  scene->dash_label->set_text("");
  // The label was emptied just before, so text in it now can only have been written by this
  // purchase.
  ASSERT_TRUE(scene->_unlock_holvar_node("dash_relay"));
  EXPECT_FALSE(scene->dash_label->text().empty());

  // The results screen stays what the run settled.
  EXPECT_TRUE(scene->results_awarded);
  // The distance was set to 40000 above, yet the headline still shows D0. Refreshing the screen
  // after a purchase must not settle the ended run a second time.
  EXPECT_EQ(scene->results_headline_label->text(), "FAILED • D0 • 0.0s • STAGE 1");

  // The next run starts with what the board now gives.
  scene->_close_holvar_board();
  scene->restart_run();
  // Of the nodes bought here, Ammo Cache is the one that raises the cap, so the new run gets the
  // default plus 1.
  EXPECT_EQ(scene->max_ammo, game::DEFAULT_MAX_AMMO + 1);
  EXPECT_EQ(scene->shard_count, 2) << "Ember Node and Spark Bloom";
  // The bonus was applied to the course at purchase and again for the new run. It must replace the
  // old value: plus 16, not plus 32.
  EXPECT_DOUBLE_EQ(course->shard_pickup_radius, radius + 16.0);
}

TEST_F(PurchaseTest, ASavedKitPurchaseEquipsTheKitAndRefreshesTheScreens) {
  end_a_run();
  game::testing::meet_shard_seeker_requirements(*scene);
  // The kit costs 12, so 3 Fragments are left; memory, label and file must all show that 3.
  scene->total_holvar_fragments = 15;
  // A marker text that the game would not write. If the headline reads correctly afterwards, the
  // purchase itself refreshed the results.
  scene->results_headline_label->set_text("stale");
  ASSERT_TRUE(scene->_purchase_starter_kit("shard_seeker"));
  EXPECT_TRUE(scene->kit_progress.owns("shard_seeker"));
  EXPECT_EQ(scene->total_holvar_fragments, 3);
  EXPECT_EQ(scene->selected_starter_kit_id, "shard_seeker");
  EXPECT_EQ(scene->last_kit_purchase_notice, "Shard Seeker owned and equipped · 12F spent");
  EXPECT_EQ(scene->starter_kit_option->item_text(1), "Shard Seeker");
  EXPECT_EQ(scene->starter_kit_option->selected(), 1);
  EXPECT_EQ(scene->holvar_fragments_label->text(), "Holvar Fragments: 3");
  EXPECT_EQ(scene->results_headline_label->text(), "FAILED • D0 • 0.0s • STAGE 1") << "the results were refreshed";
  // Reads the save back from disk, so the balance, the ownership and the equipped kit are checked
  // where they must last, not just in memory.
  const game::ProgressReadState saved = game::read_progress_state(std::string(game::SAVE_PATH));
  ASSERT_TRUE(saved.valid());
  EXPECT_EQ(saved.data["total_holvar_fragments"], 3);
  EXPECT_EQ(saved.data["kit_progress"]["owned"]["shard_seeker"], true);
  EXPECT_EQ(saved.data["selected_starter_kit_id"], "shard_seeker");
  scene->restart_run();
  // The selected kit is the choice for the next run; the active kit is what the current run uses.
  // It takes the restart to carry one over to the other.
  EXPECT_EQ(scene->active_starter_kit_id, "shard_seeker");
}

// A save that is on disk but left its clean-up for the next start counts, and
// says to restart: the store refuses the next ordinary save to that path, so
// the next purchase is undone.
TEST_F(PurchaseTest, ABoardPurchaseWhoseSaveLeftItsCleanUpPendingCountsAndAsksForARestart) {
  scene->total_holvar_fragments = 20;
  scene->_open_holvar_board();
  // This fault comes late enough that the new save already counts, unlike the after_marker fault
  // in the refusal cases. The unlock therefore returns true.
  scene->set_tag(game::SAVE_TRANSACTION_FAULT_TAG, std::string("after_verified_primary"));
  ASSERT_TRUE(scene->_unlock_holvar_node("ember_node"));
  const std::string pending =
      "Saved locally. Ember Node unlocked. Save cleanup is pending; restart Velith Yvark before another purchase.";
  EXPECT_EQ(status(), RunScene::_compact_status_text(pending)) << "the status line cuts long lines";
  EXPECT_EQ(scene->holvar_feedback_label->text(), pending) << "the board shows it whole";
  // Ember Node costs 3, so 20 becomes 17. The file read next must agree, or a restart would bring
  // back a different balance.
  EXPECT_EQ(scene->total_holvar_fragments, 17);
  const game::ProgressReadState saved = game::read_progress_state(std::string(game::SAVE_PATH));
  ASSERT_TRUE(saved.valid());
  EXPECT_EQ(saved.data["ember_node_unlocked"], true);
  EXPECT_EQ(saved.data["total_holvar_fragments"], 17);

  // The message is the one for a failed save, not for a broken rule. Undoing this purchase must
  // return to 17 and keep Ember Node, which is already on disk, rather than fall back to the state
  // before both.
  EXPECT_FALSE(scene->_unlock_holvar_node("anchor_node"));
  EXPECT_EQ(status(), "Unlock not saved. No Fragments were spent; Anchor Node remains locked.");
  EXPECT_EQ(scene->total_holvar_fragments, 17);
  EXPECT_FALSE(scene->_holvar_node_unlocked(HolvarNodeId::anchor_node));
  EXPECT_TRUE(scene->_holvar_node_unlocked(HolvarNodeId::ember_node));
}

// -- Every later run ---------------------------------------------------------------------------

// Each node the run applies, measured on a fresh run without it and with it:
// the board's numbers as the game gives them, one row per node.
TEST_F(PurchaseTest, EveryLaterRunAppliesEachOwnedNode) {
  using enum HolvarNodeId;
  using Measure = std::function<double(RunScene&)>;
  const Measure start_sparks = [](RunScene& s) { return static_cast<double>(s.shard_count); };
  const Measure radius = [](RunScene& s) { return s._current_shard_pickup_radius(); };
  const Measure start_shields = [](RunScene& s) { return static_cast<double>(s.stone_skin_hits_remaining); };
  const Measure shield_cap = [](RunScene& s) { return static_cast<double>(s._stone_skin_max_charges()); };
  const Measure max_ammo = [](RunScene& s) { return static_cast<double>(s.max_ammo); };
  const Measure start_ammo = [](RunScene& s) { return static_cast<double>(s.current_ammo); };
  // Speed and burst specialization scale the distance too. Dividing both out leaves the board's
  // own figure, so the rows can state plain numbers such as 92 and 100.
  const Measure dash_distance = [](RunScene& s) {
    return s._current_dash_distance() / (s._current_dash_speed_scale() * s._burst_specialization_scale("distance"));
  };
  const Measure dash_cooldown = [](RunScene& s) { return s._current_dash_cooldown(); };
  const Measure pulse_duration = [](RunScene& s) { return s._current_slow_pulse_duration(); };
  const Measure pulse_cooldown = [](RunScene& s) { return s._current_slow_pulse_cooldown(); };
  const Measure pulse_available = [](RunScene& s) { return s._slow_pulse_available() ? 1.0 : 0.0; };
  const Measure shot_cooldown = [](RunScene& s) { return s._current_shoot_cooldown(); };
  // Index 0 asks for the requirement of the first Artifact in the cycle.
  const Measure first_sparks = [](RunScene& s) { return static_cast<double>(s._upgrade_cycle_shard_requirement(0)); };
  const Measure first_gates = [](RunScene& s) { return static_cast<double>(s._upgrade_cycle_gate_requirement(0)); };
  const Measure target_cap = [](RunScene& s) { return static_cast<double>(s._target_reward_shard_cap()); };
  // This measure changes the scene: it sets the modifier and the distance before it reads. That
  // does no harm to later rows, as every measurement starts from a world reset.
  const Measure difficulty = [](RunScene& s) {
    s.current_run_modifier_pressure_multiplier = 1.0;  // each run draws its modifier
    s.distance = 30000;
    s._update_difficulty();
    return s.difficulty_value;
  };
  struct Case {
    HolvarNodeId node;
    const char* what;
    // Refers to one of the named measures above, which live until the end of the test, so rows
    // that share a measure do not copy it.
    const Measure& measure;
    // Usually the exact values without and with the node. Where the loop compares differences,
    // just the gap between the two counts, so {0, -2} means 2 fewer. The anchor_node row's figures
    // are not used.
    double without_then_with[2];
    const char* kit = "balanced_runner";  // the kit the runs start with
    const char* tier = "beginner";        // and their starting tier
  };
  // A node with several effects has one row for each effect tested. Tactical Reserve, for example,
  // raises the ammo cap from 3 to 4 and cuts the shot cooldown from 0.55 to 0.49.
  const Case cases[] = {
      {ember_node, "starting Run Sparks", start_sparks, {0, 1}},
      {shard_bloom, "starting Run Sparks", start_sparks, {0, 1}},
      {spark_surge, "starting Run Sparks", start_sparks, {0, 1}},
      {spark_magnet, "pickup radius", radius, {20, 36}},
      {spark_surge, "pickup radius", radius, {20, 28}},
      {reinforced_core, "starting shields", start_shields, {0, 1}},
      {bulwark_plate, "starting shields", start_shields, {0, 1}},
      {bulwark_plate, "shield cap", shield_cap, {2, 3}},
      {ammo_cache, "ammo cap", max_ammo, {3, 4}},
      {ammo_cache, "starting ammo", start_ammo, {0, 1}},
      {first_magazine, "ammo cap", max_ammo, {3, 4}},
      {first_magazine, "starting ammo", start_ammo, {0, 1}},
      {tactical_reserve, "ammo cap", max_ammo, {3, 4}},
      {tactical_reserve, "shot cooldown", shot_cooldown, {0.55, 0.49}},
      {dash_relay, "burst distance", dash_distance, {92, 100}},
      {dash_relay, "burst cooldown", dash_cooldown, {3.0, 2.85}},
      {burst_channel, "burst distance", dash_distance, {92, 97}},
      {burst_channel, "burst cooldown", dash_cooldown, {3.0, 2.88}},
      {blinkstep_sync, "burst distance without Blinkstep", dash_distance, {92, 92}},
      {blinkstep_sync, "burst distance with Blinkstep", dash_distance, {0, 8}, "blinkstep"},
      {slow_pulse_core, "slow pulse without an Artifact", pulse_available, {0, 1}},
      {pulse_stabilizer, "slow pulse duration", pulse_duration, {1.75, 1.95}},
      {pulse_stabilizer, "slow pulse cooldown", pulse_cooldown, {6.0, 5.55}},
      {pulse_reserve, "slow pulse duration", pulse_duration, {1.75, 1.9}},
      {pulse_reserve, "slow pulse cooldown", pulse_cooldown, {6.0, 5.65}},
      {wayfinder_node, "first Artifact's Run Sparks", first_sparks, {0, -2}},  // from a base of 6, not 8
      {gate_memory, "first Artifact's gates on Normal", first_gates, {0, -1}, "balanced_runner", "normal"},
      {gate_memory, "first Artifact's gates at the floor", first_gates, {0, 0}},  // Beginner's base is already 2
      {cracked_bounty, "Run Sparks from cracked targets", target_cap, {3, 5}},
      {anchor_node, "difficulty at 30,000", difficulty, {0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(game::holvar_node_id_text(c.node)) + ": " + c.what);
    double seen[2] = {0, 0};
    for (int owned = 0; owned < 2; ++owned) {
      // Starts from an empty board both times, so nodes from earlier rows cannot add to the
      // figure. The node is then set directly, without price, prerequisites or a save.
      scene->holvar_board_unlocks = game::HolvarBoardUnlocks();
      if (owned) scene->_set_holvar_node_unlocked(c.node, true);
      // Kit, mastery rank and tier are all set before the reset, since the reset builds the run
      // from them. Changing them afterwards would measure a run that started with the old choices.
      scene->kit_progress.owned[c.kit] = true;
      scene->selected_starter_kit_id = c.kit;
      scene->tier_mastery.legacy_rank = 6;
      scene->selected_difficulty_tier_id = c.tier;
      scene->_reset_world();
      seen[owned] = c.measure(*scene);
    }
    // These rows give the change instead of absolute figures. With Blinkstep, {0, 8} passes if the
    // burst is 8 longer with the node, whatever the kit's own distance is.
    if (c.node == gate_memory || c.node == wayfinder_node || std::string_view(c.kit) == "blinkstep") {
      EXPECT_NEAR(seen[1] - seen[0], c.without_then_with[1] - c.without_then_with[0], 1e-9);
    } else if (c.node == anchor_node) {
      // Anchor Node is tested as a ratio: 85 percent of the difficulty without it. A difficulty of
      // 0 would satisfy that with or without the node, so it is ruled out first.
      ASSERT_GT(seen[0], 0.0);
      EXPECT_NEAR(seen[1], seen[0] * 0.85, 1e-12);
    } else {
      EXPECT_NEAR(seen[0], c.without_then_with[0], 1e-9);
      EXPECT_NEAR(seen[1], c.without_then_with[1], 1e-9);
    }
  }
}

// -- The board's bottom buttons ------------------------------------------------------------------

TEST_F(PurchaseTest, TheBoardsUnlockAndCloseButtonsAndAccentLineOverlapNothing) {
  scene->total_holvar_fragments = 50;
  scene->_open_holvar_board();
  for (const char* category : {"Collection", "Movement", "Banking & Risk"}) {
    SCOPED_TRACE(category);
    scene->_select_holvar_category(category);
    // A long error line is put on the board before any position is read, so the layout is tested
    // with the feedback label filled.
    scene->_set_holvar_feedback("Unlock not saved. No Fragments were spent; Ember Node remains locked.", true);
    const plat::Rect2 unlock = scene->unlock_selected_holvar_node_button->global_rect();
    const plat::Rect2 close = scene->close_holvar_board_button->global_rect();
    ASSERT_TRUE(scene->unlock_selected_holvar_node_button->is_visible());
    ASSERT_TRUE(scene->close_holvar_board_button->is_visible());
    // A button without width could not overlap anything, and the checks below would pass without
    // testing the layout.
    EXPECT_GT(unlock.size.x, 0.0f);
    EXPECT_GT(close.size.x, 0.0f);
    EXPECT_FALSE(unlock.intersects(close)) << "unlock " << unlock.position.x << "," << unlock.position.y << " " << unlock.size.x << "x" << unlock.size.y << " close " << close.position.x << "," << close.position.y << " " << close.size.x << "x" << close.size.y;
    std::vector<std::pair<const char*, plat::Control*>> above = {
        {"details", scene->echo_status_label.get()}, {"feedback", scene->holvar_feedback_label.get()}};
    // Parent buttons depend on the selected node. Those that are hidden, or are not buttons, are
    // left out, since they cannot cover anything the player sees.
    for (const auto& [id, ref] : scene->holvar_parent_buttons)
      if (auto* b = dynamic_cast<plat::Button*>(ref.get()); b && b->is_visible()) above.emplace_back("parent", b);
    for (const auto& [what, control] : above) {
      ASSERT_NE(control, nullptr) << what;
      EXPECT_FALSE(control->global_rect().intersects(unlock)) << what;
      EXPECT_FALSE(control->global_rect().intersects(close)) << what;
    }
    // The accent line under the header crosses neither the counts line nor the details.
    const std::vector<plat::Vec2>& accent = scene->holvar_board_accent_line->points();
    // Exactly two points are expected, and the test below uses the height of the first one,
    // treating the line as horizontal.
    ASSERT_EQ(accent.size(), 2u);
    // The casts give all three entries the same pointer type, which a braced list in a range loop
    // needs.
    for (plat::Control* text : {static_cast<plat::Control*>(scene->echo_status_label.get()),
                                static_cast<plat::Control*>(scene->holvar_category_counts_label.get()),
                                static_cast<plat::Control*>(scene->holvar_board_title_label.get())}) {
      const plat::Rect2 r = text->rect();
      // Touching an edge counts as crossing. A label at y 40 with height 20 fails for a line at
      // any y from 40 to 60, both included.
      EXPECT_FALSE(accent[0].y >= r.position.y && accent[0].y <= r.position.y + r.size.y) << text->name();
    }
  }
}

}  // namespace

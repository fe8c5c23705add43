// The game's saves from where they happen: settings, tutorial memory, style
// choices, a staged tier clear, and what a lost browser save tells the player.
#include "tests/game/save/save_test.h"

namespace game::testing {
namespace {

using plat::Json;

struct CallerTest : SceneTest {
  Json saved() const { return read_progress_state(P).data; }
  int saves() const {
    return static_cast<int>(std::count(scene->operation_trace.begin(), scene->operation_trace.end(), "_save_progress"));
  }
};

TEST_F(CallerTest, EachFeedbackToggleSavesItsSettingAtTheEndOfItsStep) {
  scene->_toggle_feedback_sound();
  app.step();
  EXPECT_EQ(saved()["feedback_sound_enabled"], false);
  scene->_toggle_flash_feedback();
  app.step();
  EXPECT_EQ(saved()["feedback_flash_mode"], std::string(feedback_flash_mode_text(scene->feedback_flash_mode)));
  scene->_toggle_shake_feedback();
  app.step();
  EXPECT_EQ(saved()["feedback_shake_enabled"], true);
  scene->_toggle_motion_feedback();
  app.step();
  EXPECT_EQ(saved()["feedback_reduced_motion"], false);
}

// Mended: each first sight of a hint and each toggle saved at once, so one
// step could run several transactions. Every request of a step is one save at
// its end, and a live step asks for none.
TEST_F(CallerTest, SavesAskedForWithinOneStepAreOneTransactionAndALiveStepMakesNone) {
  app.step();  // start-up's own first-run hint
  scene->operation_trace.clear();
  scene->_remember_tutorial_topic("difficulty_tiers");
  scene->_remember_tutorial_topic("starter_kits");
  scene->_toggle_feedback_sound();
  EXPECT_EQ(saves(), 0) << "nothing is written before the step ends";
  app.step();
  EXPECT_EQ(saves(), 1);
  const Json record = saved();
  EXPECT_EQ(record["tutorial_seen_topics"]["starter_kits"], true);
  EXPECT_EQ(record["feedback_sound_enabled"], false);

  scene->start_run();
  hold_the_course();
  app.step();  // the run's first hint
  scene->operation_trace.clear();
  for (int i = 0; i < 120; ++i) app.step();
  EXPECT_EQ(saves(), 0) << "two seconds of play ask for no save";
}

// A page reloaded or a window closed right after a key must still find the
// setting the key changed: its save is written before the event returns.
TEST_F(CallerTest, ASaveAskedForByAKeyIsWrittenBeforeTheKeysEventReturns) {
  app.step();
  scene->operation_trace.clear();
  app.tree().dispatch_input(plat::InputEvent::key_event(plat::Key::M, true));
  EXPECT_EQ(saves(), 1) << "the key's save waits for no frame";
  EXPECT_EQ(saved()["feedback_sound_enabled"], false);
  app.tree().dispatch_input(plat::InputEvent::key_event(plat::Key::M, false));
  app.step();
  EXPECT_EQ(saves(), 1) << "nothing else was owed";
}

TEST_F(CallerTest, ASettingChangedWhileTheGameIsPausedIsSavedAtOnce) {
  app.step();
  scene->start_run();
  hold_the_course();
  app.step();
  scene->_toggle_pause();
  ASSERT_TRUE(app.tree().is_paused());
  scene->_toggle_shake_feedback();
  EXPECT_EQ(saved()["feedback_shake_enabled"], true) << "no step of a paused game would write it";
}

// Mended: a setting whose save failed (a full disk, a read-only folder) said
// nothing and was lost at the next start. The failure is shown once.
TEST_F(CallerTest, ASettingWhoseSaveFailsSaysSoOnce) {
  app.step();
  auto owned = std::make_unique<plat::FaultyFileSystem>(plat::real_file_system());
  plat::FaultyFileSystem& faulty = *owned;
  plat::install_file_system(std::move(owned));
  faulty.fail_always(plat::FileOp::Write);
  LogCapture log;
  scene->_toggle_feedback_sound();
  app.step();
  EXPECT_EQ(scene->status_label->text(),
            RunScene::_compact_status_text("Progress could not be saved (the disk refused the write). The change stays "
                                           "for this session only."));
  EXPECT_TRUE(log.has("save not done (disk_failed)"));
  scene->status_label->set_text("");
  app.step();
  EXPECT_EQ(scene->status_label->text(), "") << "shown once, not every step";
  plat::install_file_system(nullptr);
}

TEST_F(CallerTest, UnderTheDeveloperSaveGuardASettingLivesInMemoryOnly) {
  const Json before = saved();  // start-up has saved its first-run topic
  scene->dev_sandbox_enabled = true;
  scene->dev_sandbox_active = false;  // the guard holds with the sandbox off too
  scene->_toggle_feedback_sound();
  EXPECT_FALSE(scene->feedback_sound_enabled);
  scene->_remember_tutorial_topic("starter_kits");
  EXPECT_TRUE(scene->tutorial_seen_topics.contains("starter_kits"));
  EXPECT_EQ(saved(), before);
}

TEST_F(CallerTest, ATutorialTopicIsSavedOnItsFirstSightOnly) {
  scene->operation_trace.clear();
  scene->_remember_tutorial_topic("difficulty_tiers");
  app.step();
  scene->_remember_tutorial_topic("difficulty_tiers");
  app.step();
  EXPECT_EQ(saves(), 1);
  EXPECT_EQ(saved()["tutorial_seen_topics"]["difficulty_tiers"], true);
}

TEST_F(CallerTest, EquippingAStyleWritesTheChoiceFirstAndKeepsTheLookWhenTheWriteFails) {
  scene->player_level = 12;
  EXPECT_TRUE(scene->_equip_style_choice("core", "vanguard"));
  EXPECT_EQ(scene->selected_style_ids["core"], "vanguard");
  EXPECT_EQ(scene->style_choice_notice, "Saved. Your earned styles stay available.");
  EXPECT_EQ(saved()["style_choices"]["selected"]["core"], "vanguard");

  scene->operation_trace.clear();
  EXPECT_TRUE(scene->_equip_style_choice("core", "vanguard")) << "already equipped";
  EXPECT_EQ(std::count(scene->operation_trace.begin(), scene->operation_trace.end(), "_equip_style_choice"), 1);

  EXPECT_FALSE(scene->_equip_style_choice("gate", "gateflare")) << "earned at level 30";
  EXPECT_EQ(scene->style_choice_notice, "Choose an earned style between runs, after results are saved.");

  scene->save_store.unrecoverable_path = P;  // saves paused
  EXPECT_FALSE(scene->_equip_style_choice("theme", "ember"));
  EXPECT_EQ(scene->style_choice_notice, "Style was not saved. Your equipped look is unchanged. Retry after save recovery.");
  EXPECT_EQ(scene->selected_style_ids["theme"], "auto");
  EXPECT_EQ(saved()["style_choices"]["selected"]["theme"], "auto");
}

TEST_F(CallerTest, AStagedTierClearIsAdoptedOnlyOnceASaveHoldsIt) {
  TierMasteryState staged = scene->tier_mastery;
  MasteryProof proof{1, std::string(32, 'b'), "beginner", 50000, "Extracted"};
  staged.next_run = 1;
  staged.settled_run = 1;
  staged.clears["beginner"] = proof;
  staged.last_result = proof;
  scene->pending_tier_mastery = staged;
  scene->last_mastery_notice = std::string(VelithTierMastery::CLEAR_PENDING_NOTICE);

  EXPECT_EQ(scene->field_json("pending_tier_mastery"), staged.to_json()) << "the driver prints the staged record";
  EXPECT_EQ(scene->_progress_save_data()["tier_mastery"], staged.to_json()) << "the save carries the staged record";

  scene->save_store.unrecoverable_path = P;
  EXPECT_FALSE(scene->_save_progress());
  EXPECT_TRUE(scene->tier_mastery.clears.empty()) << "not on disk, not unlocked";
  EXPECT_TRUE(scene->pending_tier_mastery.has_value()) << "still staged for the next save";

  scene->save_store.unrecoverable_path.clear();
  EXPECT_TRUE(scene->_save_progress());
  EXPECT_EQ(scene->tier_mastery, staged);
  EXPECT_FALSE(scene->pending_tier_mastery.has_value());
  EXPECT_EQ(scene->field_json("pending_tier_mastery"), Json::object());
  EXPECT_EQ(scene->last_mastery_notice, "CLEAR SAVED · Easy start unlocked");
  EXPECT_EQ(saved()["tier_mastery"], staged.to_json());
}

TEST_F(CallerTest, AStorageProblemOfTheBrowserIsShownOnceToThePlayer) {
  plat::report_storage_problem("saving to the browser storage failed: QuotaExceededError");
  app.step(1);
  const std::string shown = scene->tutorial_body_label->text();
  EXPECT_NE(shown.find("QuotaExceededError"), std::string::npos) << shown;
  EXPECT_TRUE(scene->tutorial_panel->is_visible());
  EXPECT_EQ(scene->tutorial_title_label->text(), "Local Save Notice");
  scene->_dismiss_tutorial_hint();
  app.step(1);
  EXPECT_FALSE(scene->tutorial_panel->is_visible()) << "each problem shows once";
}

}  // namespace
}  // namespace game::testing

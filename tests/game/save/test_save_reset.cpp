// The reset of local progress: its two phases, what it keeps, and each way
// its clean-up can stop and be resumed.
#include "tests/game/save/save_test.h"

namespace game::testing {
namespace {

using plat::FileOp;
using plat::Json;

struct ResetTest : SceneTest {
  void TearDown() override { plat::install_file_system(nullptr); }
  void write(std::string_view name, std::string_view text) const { std::ofstream(data.path(name), std::ios::binary) << text; }
  std::set<std::string> folder() const {
    std::set<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(data.dir)) names.insert(e.path().filename().string());
    names.erase(std::string(DATA_FOLDER_LOCK_NAME));  // the instance's lock, not progress
    return names;
  }
  std::string status() const { return scene->status_label->text(); }
  FileFaults& faults() {
    auto owned = std::make_unique<FileFaults>();
    FileFaults* raw = owned.get();
    plat::install_file_system(std::move(owned));
    return *raw;
  }
  // A player with progress, odd settings and a key of a later version.
  void write_player_save() const {
    Json data = SaveStoreTest::record(Json{{"total_holvar_fragments", 40}, {"player_level", 9}, {"lifetime_total_runs", 12},
                                           {"feedback_sound_enabled", false}, {"feedback_flash_mode", "off"},
                                           {"feedback_shake_enabled", true}, {"feedback_reduced_motion", false},
                                           {"tutorial_seen_topics", {{"starter_kits", true}}}, {"from_a_later_version", 7}});
    write(P, SaveStoreTest::text_of(data));
  }
};

const std::string RESET_COMPLETE =
    "Reset complete: local progression and records erased. Sound, Flash, Shake, and Motion settings were preserved.";
const std::string RESET_CANCELLED =
    "Reset cancelled: the verified reset could not be committed. In-memory progress was left unchanged, and recovery "
    "sources were not erased.";

TEST_F(ResetTest, AResetErasesProgressKeepsTheSettingsAndLeavesOnlyThePrimary) {
  write_player_save();
  scene->_load_progress();
  ASSERT_EQ(scene->total_holvar_fragments, 40);
  // A save quarantined while playing: the reset is the way out.
  write(P + ".bak", SaveStoreTest::save_text(30));
  write(P + ".quarantine", "pending:an earlier failure");
  scene->save_store.unrecoverable_path = P;
  write(L, R"({"total_holvar_fragments": 11, "player_level": 3})");
  write(L + ".bak", "old");
  ASSERT_FALSE(scene->_save_progress());

  EXPECT_TRUE(scene->_reset_progress());
  EXPECT_EQ(status(), RunScene::_compact_status_text(RESET_COMPLETE));
  EXPECT_EQ(folder(), std::set<std::string>{P});
  const ProgressReadState primary = read_progress_state(P);
  ASSERT_TRUE(primary.valid());
  EXPECT_EQ(primary.data["reset_cleanup_pending"], false);
  EXPECT_EQ(primary.data["total_holvar_fragments"], 0);
  EXPECT_EQ(primary.data["player_level"], 1);
  EXPECT_EQ(scene->save_store.status_word(), "reset_complete");
  EXPECT_TRUE(scene->save_store.unrecoverable_path.empty());
  scene->total_holvar_fragments = 1;
  EXPECT_TRUE(scene->_save_progress()) << "ordinary saves work again";
}

TEST_F(ResetTest, TheFourFeedbackSettingsAndUnknownKeysSurviveEverythingElseIsAFirstStart) {
  write_player_save();
  scene->_load_progress();
  ASSERT_EQ(scene->total_holvar_fragments, 40);
  ASSERT_TRUE(scene->_reset_progress());
  const Json saved = read_progress_state(P).data;
  EXPECT_EQ(saved["from_a_later_version"], 7);
  EXPECT_EQ(saved["feedback_sound_enabled"], false);
  EXPECT_EQ(saved["feedback_flash_mode"], "off");
  EXPECT_EQ(saved["feedback_shake_enabled"], true);
  EXPECT_EQ(saved["feedback_reduced_motion"], false);
  RunScene first_start;
  Json expected = first_start._progress_save_data();
  for (const char* kept : {"feedback_sound_enabled", "feedback_flash_mode", "feedback_shake_enabled",
                           "feedback_reduced_motion"})
    expected[kept] = saved[kept];
  expected["from_a_later_version"] = 7;
  expected["holvar_board_unlocked_nodes"] = saved["holvar_board_unlocked_nodes"];  // normalised: every id, root owned
  EXPECT_EQ(saved, expected);
  EXPECT_FALSE(scene->feedback_sound_enabled);
  EXPECT_EQ(scene->player_level, 1);
  EXPECT_TRUE(scene->tutorial_seen_topics.empty());
}

TEST_F(ResetTest, TheDeveloperSaveGuardRefusesTheResetAndChangesNothing) {
  write_player_save();
  scene->_load_progress();
  scene->dev_sandbox_enabled = true;
  const std::string before = SaveStoreTest::text_of(read_progress_state(P).data);
  EXPECT_FALSE(scene->_reset_progress());
  EXPECT_EQ(status(), RunScene::_compact_status_text(RESET_CANCELLED));
  EXPECT_EQ(scene->total_holvar_fragments, 40);
  EXPECT_EQ(SaveStoreTest::text_of(read_progress_state(P).data), before);
  EXPECT_EQ(folder(), std::set<std::string>{P});
}

TEST_F(ResetTest, ACleanUpThatCannotEraseASourceIsResumedByTheNextStart) {
  write_player_save();
  write(P + ".bak", SaveStoreTest::save_text(30));
  scene->_load_progress();
  FileFaults& f = faults();
  f.fail_always(FileOp::Remove, L + ".rollback");
  write(L + ".rollback", "an old legacy slot");
  EXPECT_FALSE(scene->_reset_progress());
  EXPECT_EQ(scene->save_store.status_word(), "reset_cleanup_pending");
  EXPECT_EQ(status(), RunScene::_compact_status_text(
                          "Reset progress was saved, but an older recovery source could not be erased. Ordinary saves "
                          "are paused; retry Reset Local Progress."));
  EXPECT_EQ(scene->total_holvar_fragments, 0) << "memory holds the reset record";
  EXPECT_FALSE(scene->_save_progress()) << "ordinary saves wait for the clean-up";
  EXPECT_TRUE(std::filesystem::exists(data.path(P + ".reset_cleanup")));

  plat::install_file_system(nullptr);
  scene->save_store.release_data_folder();  // the program ended
  RunScene next_start;
  next_start._load_progress();
  EXPECT_EQ(next_start.save_store.status_word(), "reset_complete");
  EXPECT_EQ(folder(), std::set<std::string>{P});
  EXPECT_TRUE(next_start._save_progress());
}

TEST_F(ResetTest, ALegacyPathEqualToTheSavePathErasesOnlyTheSevenCompanions) {
  write_player_save();
  for (std::string_view suffix : SAVE_RECOVERY_SOURCE_SUFFIXES)
    if (suffix != ".quarantine") write(P + std::string(suffix), "stale");
  EXPECT_TRUE(scene->_reset_progress(P, P));
  EXPECT_EQ(folder(), std::set<std::string>{P});
}

// Mended: two stale reset slots over a valid primary refused every reset, and
// the reset is the player's only way out.
TEST_F(ResetTest, StaleResetSlotsOverAValidPrimaryDoNotBlockTheReset) {
  write_player_save();
  write(P + ".reset.rollback", SaveStoreTest::save_text(1));
  write(P + ".reset.rollback.1", SaveStoreTest::save_text(2));
  scene->_load_progress();
  EXPECT_TRUE(scene->_reset_progress());
  EXPECT_EQ(folder(), std::set<std::string>{P});
}

// Mended: this step said "In-memory progress was left unchanged" as if
// nothing had happened, though the reset record was already committed.
TEST_F(ResetTest, AQuarantineMarkerThatStaysAfterTheCommitIsReportedAsItIsOnDisk) {
  write_player_save();
  scene->_load_progress();
  FileFaults& f = faults();
  f.fail_nth(FileOp::Remove, P + ".quarantine", 1);  // the reset's own commit writes "committed" instead
  f.fail_nth(FileOp::Remove, P + ".quarantine", 2);  // and step 2 cannot remove that either
  EXPECT_FALSE(scene->_reset_progress());
  EXPECT_EQ(scene->save_store.status_word(), "reset_quarantine_clear_failed");
  EXPECT_NE(scene->save_store.notice.find("Verified reset data was committed"), std::string::npos);
  EXPECT_EQ(read_progress_state(P).data["reset_cleanup_pending"], true);
  plat::install_file_system(nullptr);
  scene->save_store.release_data_folder();  // the program ended
  RunScene next_start;
  next_start._load_progress();
  EXPECT_EQ(next_start.save_store.status_word(), "reset_complete") << "the next start finishes it";
  EXPECT_EQ(next_start.total_holvar_fragments, 0);
  EXPECT_FALSE(next_start.feedback_sound_enabled);
}

// Mended: a clean-up interrupted while its record was being rewritten left a
// start that applied nothing, and a retried reset then wrote the default
// feedback settings over the player's.
// Mended: a clean-up stopped inside its own rewrite (the reset record moved
// to its slot, the new text staged, no primary) left every later start at
// "reset_cleanup_primary_invalid" with saves refused until the player reset
// again. The reset record is the reset's outcome: the next start puts it back
// and finishes the clean-up, and saves work again.
TEST_F(ResetTest, ACleanUpStoppedInsideItsRewriteIsFinishedByTheNextStart) {
  write_player_save();
  scene->_load_progress();
  FileFaults& f = faults();
  f.fail_nth(FileOp::Rename, P + ".tmp", 2);  // the reset's own promotion works; the clean-up's does not
  f.fail_always(FileOp::Rename, P + ".rollback");  // nor can the slot be put back
  EXPECT_FALSE(scene->_reset_progress());
  plat::install_file_system(nullptr);
  ASSERT_FALSE(std::filesystem::exists(data.path(P)));

  scene->save_store.release_data_folder();  // the program ended
  RunScene next_start;
  next_start._load_progress();
  EXPECT_EQ(next_start.save_store.status_word(), "reset_complete");
  EXPECT_EQ(next_start.total_holvar_fragments, 0);
  EXPECT_FALSE(next_start.feedback_sound_enabled) << "the reset kept the settings";
  EXPECT_EQ(next_start.feedback_flash_mode, FeedbackFlashMode::Off);
  EXPECT_EQ(folder(), std::set<std::string>{P});
  EXPECT_TRUE(next_start._save_progress()) << "saves work again";
  const Json saved = read_progress_state(P).data;
  EXPECT_EQ(saved["feedback_sound_enabled"], false);
  EXPECT_EQ(saved["feedback_shake_enabled"], true);
  EXPECT_EQ(saved["reset_cleanup_pending"], false);
}

TEST_F(ResetTest, TheConfirmationRunsTheResetWithItsPendingPaths) {
  write_player_save();
  scene->_load_progress();
  scene->_request_progress_reset(P, L);
  ASSERT_TRUE(scene->reset_confirmation_panel->is_visible());
  EXPECT_FALSE(scene->reset_confirm_button->is_disabled());
  scene->reset_confirm_button->pressed.emit();
  EXPECT_FALSE(scene->reset_confirmation_panel->is_visible());
  EXPECT_EQ(status(), RunScene::_compact_status_text(RESET_COMPLETE));
  EXPECT_EQ(scene->total_holvar_fragments, 0);
}

TEST_F(ResetTest, ACompletedResetClosesTheNoticeAboutTheFilesItReplaced) {
  write(P, "{ damaged");
  scene->_load_progress();
  scene->_show_save_recovery_notice();
  ASSERT_TRUE(scene->tutorial_panel->is_visible());
  EXPECT_TRUE(scene->_reset_progress());
  EXPECT_FALSE(scene->tutorial_panel->is_visible());
  EXPECT_EQ(status(), RunScene::_compact_status_text(RESET_COMPLETE));
}

TEST_F(ResetTest, ARequestForAPathOutsideTheDataFolderNeverOpensTheDialog) {
  for (const std::string& bad : std::vector<std::string>{"../" + P, "/etc/passwd", "sub/" + P}) {
    scene->_request_progress_reset(bad, L);
    EXPECT_FALSE(scene->reset_confirmation_panel && scene->reset_confirmation_panel->is_visible()) << bad;
    EXPECT_NE(status().find("Reset not started"), std::string::npos) << bad;
    scene->_request_progress_reset(P, bad);
    EXPECT_FALSE(scene->reset_confirmation_panel && scene->reset_confirmation_panel->is_visible()) << bad;
  }
}

}  // namespace
}  // namespace game::testing

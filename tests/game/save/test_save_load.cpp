// Loading: every outcome of the recovery table, reached by the files a
// damaged or interrupted save would leave, with its status, its notice and
// whether ordinary saves stay paused.
#include "app/game_start.h"
#include "tests/game/save/save_test.h"

namespace game::testing {
namespace {

using plat::FileOp;
using plat::Json;

// Builds the marker text of a save stopped midway: the hash of the new primary's full text and, if
// given, the slot holding the old one. With no slot the "|rollback=" field is left out altogether,
// which stands for a first save. The hash covers the exact bytes, so a row must pass the same text
// it writes to the primary or to ".tmp".
std::string promotion_marker(const std::string& new_text, const std::string& rollback = "") {
  std::string m = "pending:primary promotion|sha256=" + plat::sha256_hex(new_text);
  if (!rollback.empty()) m += "|rollback=" + rollback;
  return m;
}

// One row of the table: the files to lay out and what a load must then report. developer_build
// comes last with a default, so only the rows under the save guard spell it out, as a second
// closing true.
struct Outcome {
  const char* what;
  std::function<void(SaveStoreTest&)> arrange;  // files of the folder; may install faults
  const char* status;
  const char* notice;      // the start of the notice; "" for none
  std::int64_t fragments;  // what memory holds after loading (0: start values)
  bool saves_paused;
  bool developer_build = false;
};

class LoadOutcomes : public SaveStoreTest {
 protected:
  // Runs one row from an empty folder with a new scene, so no row depends on those before it. The
  // guard has to be set before _load_progress, because the load itself behaves differently under
  // it.
  void check(const Outcome& o) {
    SCOPED_TRACE(o.what);
    for (const std::string& f : files()) remove(f);
    plat::install_file_system(nullptr);
    o.arrange(*this);
    RunScene scene;
    scene.dev_sandbox_enabled = o.developer_build;
    scene._load_progress();
    EXPECT_EQ(scene.save_store.status_word(), o.status);
    // rfind with position 0 can match only at the start, so a result of 0 means "begins with". An
    // expected "" matches every notice this way, which is why the empty case gets its own check
    // below.
    EXPECT_EQ(scene.save_store.notice.rfind(o.notice, 0), 0u) << scene.save_store.notice;
    if (std::string_view(o.notice).empty()) {
      EXPECT_TRUE(scene.save_store.notice.empty());
    }
    EXPECT_EQ(scene.total_holvar_fragments, o.fragments);
    // Compares two booleans, so a row expecting false also fails when the load pauses saves on P.
    EXPECT_EQ(scene.save_store.unrecoverable_path == P, o.saves_paused);
    // Ends the row's faults here, so the next row does not clear its folder under them.
    plat::install_file_system(nullptr);
  }
};

TEST_F(LoadOutcomes, EachRowOfTheRecoveryTable) {
  const std::vector<Outcome> outcomes = {
      {"no files at all", [](SaveStoreTest&) {}, "no_save", "", 0, false},
      {"a valid primary", [](SaveStoreTest& t) { t.write(P, save_text(3)); }, "primary_loaded", "", 3, false},
      {"a verified staged first save",
       [](SaveStoreTest& t) {
         // The staged text matches the marker's hash and the marker names no slot, so there is no
         // older progress to prefer and the 4 is promoted.
         t.write(P + ".tmp", save_text(4));
         t.write(P + ".quarantine", promotion_marker(save_text(4)));
       },
       "temp_recovered", "", 4, false},
      {"a commit whose marker cannot be cleared",
       [](SaveStoreTest& t) {
         // The primary matches the marker's hash, so the save did go through: 5 is loaded, not the
         // 4 in the slot. What remains is the marker, and saves stay paused while it does.
         t.write(P, save_text(5));
         t.write(P + ".rollback", save_text(4));
         t.write(P + ".quarantine", promotion_marker(save_text(5), P + ".rollback"));
         FileFaults& f = t.faults();
         // Both faults are needed. When a marker cannot be removed it is overwritten with
         // "committed" by way of ".quarantine.new", so failing the removal alone would still let
         // it be settled.
         f.fail_always(FileOp::Remove, P + ".quarantine");
         f.fail_always(FileOp::Write, P + ".quarantine.new");
       },
       "verified_primary_cleanup_pending", "Local progress was saved and verified, but transaction cleanup is pending.",
       5, true},
      {"a reset clean-up owed over a damaged primary",
       [](SaveStoreTest& t) {
         // The backup is valid, yet the expected count is 0 and not 6: while a reset's clean-up is
         // pending, older progress must not come back through a recovery source.
         t.write(P, "{ damaged");
         t.write(P + ".reset_cleanup", "pending");
         t.write(P + ".bak", save_text(6));
       },
       "reset_cleanup_primary_invalid", "Confirmed reset cleanup is still pending, but the committed reset primary", 0,
       true},
      {"two different slots and nothing to tell them apart",
       [](SaveStoreTest& t) {
         t.write(P + ".rollback", save_text(1));
         t.write(P + ".rollback.1", save_text(2));
       },
       "ambiguous_rollback_recovery", "Multiple divergent protected rollback generations were found", 0, true},
      {"a damaged primary and no copy",
       [](SaveStoreTest& t) { t.write(P, "not json"); }, "defaults_after_corruption",
       "Local progress could not be read and no valid backup was available.", 0, true},
      {"an interrupted save after the rotation",
       [](SaveStoreTest& t) {
         // The old primary has moved to the slot and the new text is only staged. Although ".tmp"
         // matches the hash, the marker names a slot, so the load goes back to 7 and not on to 8.
         t.write(P + ".rollback", save_text(7));
         t.write(P + ".tmp", save_text(8));
         t.write(P + ".quarantine", promotion_marker(save_text(8), P + ".rollback"));
       },
       "rollback_recovered", "Local progress was recovered from the protected rollback because", 7, false},
      {"a damaged primary and a valid backup",
       [](SaveStoreTest& t) {
         // "{}" parses as JSON but is no valid save, so this covers a primary that is readable and
         // still rejected.
         t.write(P, "{}");
         t.write(P + ".bak", save_text(9));
       },
       "backup_recovered", "Local progress was recovered from the protected backup because", 9, false},
      {"a valid backup under the developer save guard",
       [](SaveStoreTest& t) {
         // The same files as the row above. The guard stops the write-back, so the 9 lives in
         // memory only and saves are paused.
         t.write(P, "{}");
         t.write(P + ".bak", save_text(9));
       },
       "backup_loaded_restore_failed", "Local progress loaded for this session, but the developer save guard prevented",
       9, true, true},
      {"a damaged primary that cannot be removed",
       [](SaveStoreTest& t) {
         t.write(P, "{}");
         t.write(P + ".bak", save_text(9));
         t.faults().fail_always(FileOp::Remove, P);
       },
       "backup_loaded_restore_failed", "Local progress loaded from backup, but the unreadable main save could not be replaced.",
       9, true},
      {"a backup whose write-back fails",
       [](SaveStoreTest& t) {
         t.write(P + ".bak", save_text(9));
         t.write(P, "[]");
         // The write-back stages its text in ".tmp" first, so this fault stops it before a new
         // primary can exist.
         t.faults().fail_always(FileOp::Write, P + ".tmp");
       },
       "backup_loaded_restore_failed", "Local progress loaded from backup for this session, but the main save could not",
       9, true},
      {"only the legacy file",
       [](SaveStoreTest& t) { t.write(L, R"({"total_holvar_fragments": 11, "player_level": 3})"); }, "legacy_migrated",
       "Legacy Cindral local progress was migrated to the current Velith Yvark save.", 11, false},
      {"a legacy file whose migration fails",
       [](SaveStoreTest& t) {
         t.write(L, R"({"total_holvar_fragments": 11, "player_level": 3})");
         t.faults().fail_always(FileOp::Write, P + ".tmp");
       },
       "legacy_loaded_migration_failed", "Legacy Cindral progress loaded for this session, but migration", 11, true},
      {"a legacy file under the developer save guard",
       [](SaveStoreTest& t) { t.write(L, R"({"total_holvar_fragments": 11, "player_level": 3})"); },
       "legacy_loaded_migration_failed", "Local progress loaded for this session, but the developer save guard", 11, true,
       true},
      {"a restored slot whose quarantine marker stays",
       [](SaveStoreTest& t) {
         t.write(P + ".rollback", save_text(12));
         // This marker carries neither hash nor slot, so it cannot vouch for any file. The single
         // slot is restored all the same, and only the marker that will not clear keeps saves
         // paused.
         t.write(P + ".quarantine", "pending:an earlier failure");
         FileFaults& f = t.faults();
         f.fail_always(FileOp::Remove, P + ".quarantine");
         f.fail_always(FileOp::Write, P + ".quarantine.new");
       },
       "rollback_recovered_quarantine_pending",
       "Local progress was recovered from the protected rollback because the main save was missing or unreadable. "
       "The durable quarantine marker could not be cleared, so ordinary saves remain paused.",
       12, true},
      {"a legacy migration whose quarantine marker stays",
       [](SaveStoreTest& t) {
         t.write(L, R"({"total_holvar_fragments": 13, "player_level": 3})");
         t.write(P + ".quarantine", "pending:an earlier failure");
         FileFaults& f = t.faults();
         f.fail_always(FileOp::Remove, P + ".quarantine");
         // Counts from 1, and the first write is let through. fail_always, as in the row above,
         // would fail that one too and so reach into the migration itself instead of only the
         // clearing after it.
         f.fail_nth(FileOp::Write, P + ".quarantine.new", 2);  // "committed" after the migration's own commit
         f.fail_nth(FileOp::Write, P + ".quarantine.new", 3);
         f.fail_nth(FileOp::Write, P + ".quarantine.new", 4);
       },
       "legacy_migrated_quarantine_pending", "Legacy Cindral local progress was migrated to the current Velith Yvark save. The durable",
       13, true},
  };
  // A failed EXPECT does not stop the loop, so one run reports every row that is off, each under
  // its own trace.
  for (const Outcome& o : outcomes) check(o);
}

TEST_F(SaveStoreTest, TheAmbiguousCaseTouchesNoFileAndIdenticalSlotsAreRestored) {
  write(P + ".rollback", save_text(1));
  write(P + ".rollback.1", save_text(2));
  // Taken before the load, so a file added, renamed or removed by it shows up as a difference in
  // the set.
  const std::set<std::string> before = files();
  loaded_scene();
  EXPECT_EQ(files(), before);
  // Both slots now hold the same text, so there is nothing left to choose between and the load may
  // restore.
  write(P + ".rollback.1", save_text(1));
  const auto scene = loaded_scene();
  EXPECT_EQ(scene->save_store.status_word(), "rollback_recovered");
  EXPECT_EQ(fragments_of(read(P)), 1);
  EXPECT_FALSE(exists(P + ".rollback.1"));
  EXPECT_EQ(fragments_of(read(P + ".bak")), 1) << "a slot it did not restore from stays, as the backup";
}

TEST_F(SaveStoreTest, MigrationWritesTheCurrentFormatAndKeepsTheLegacyFileAndItsKeys) {
  // "cindral_theme" stands for a key the current format does not use; it has to come through the
  // migration unchanged.
  const std::string legacy = R"({"total_holvar_fragments": 11, "player_level": 5, "cindral_theme": "amber"})";
  write(L, legacy);
  const auto scene = loaded_scene();
  ASSERT_EQ(scene->save_store.status_word(), "legacy_migrated");
  EXPECT_EQ(read(L), legacy);
  const ProgressReadState primary = read_progress_state(P);
  // Must be an ASSERT: the checks below index into data, which means something only after a valid
  // read.
  ASSERT_TRUE(primary.valid());
  EXPECT_EQ(primary.data["save_migration_id"], "cindral-to-velithyvark-v1");
  EXPECT_EQ(primary.data["cindral_theme"], "amber");
  EXPECT_EQ(primary.data["kit_progress"]["owned"].size(), 3u) << "kits up to level 5 become owned";
  // The first scene is still alive and holds the folder's lock, so it has to let go before a
  // second one loads.
  scene->save_store.release_data_folder();  // the program ended
  // Both files exist now. The primary wins over the legacy file, so the migration does not run a
  // second time.
  EXPECT_EQ(loaded_scene()->save_store.status_word(), "primary_loaded");
}

// Mended: the legacy file was the last fallback even beside a damaged
// current-format primary, and its migration wrote old progress over it.
TEST_F(SaveStoreTest, TheLegacyFileNeverReplacesDamagedCurrentProgress) {
  // Each pass damages one current-format file and leaves the other two absent. Any one of them is
  // enough to show that newer progress existed, so the valid legacy file with its 11 is passed
  // over and memory stays at 0.
  for (const std::string& damaged : std::vector<std::string>{P, P + ".bak", P + ".rollback"}) {
    SCOPED_TRACE(damaged);
    for (const std::string& f : files()) remove(f);
    write(damaged, "{ torn");
    write(L, R"({"total_holvar_fragments": 11, "player_level": 3})");
    const auto scene = loaded_scene();
    EXPECT_EQ(scene->save_store.status_word(), "defaults_after_corruption");
    EXPECT_EQ(scene->total_holvar_fragments, 0);
    EXPECT_EQ(read(damaged), "{ torn");
    // When P is the damaged file it exists by arrangement, so the condition bites only in the
    // passes for ".bak" and ".rollback", where a primary could come only from the load.
    EXPECT_FALSE(exists(P) && damaged != P) << "nothing is written";
  }
}

TEST_F(SaveStoreTest, ACommittedMarkerBesideAValidPrimaryIsRemoved) {
  write(P, save_text(2));
  // "committed" says the save was finished and only the marker's removal was left, so the load
  // drops it and saves are not paused.
  write(P + ".quarantine", "committed");
  const auto scene = loaded_scene();
  EXPECT_EQ(scene->save_store.status_word(), "primary_loaded");
  EXPECT_EQ(files(), std::set<std::string>{P});
  EXPECT_TRUE(scene->_save_progress());
}

TEST_F(SaveStoreTest, UnderTheDeveloperGuardLoadingSettlesOnlyTheMarker) {
  // An interrupted save whose primary matches the marker is committed...
  write(P, save_text(5));
  write(P + ".rollback", save_text(4));
  write(P + ".quarantine", promotion_marker(save_text(5), P + ".rollback"));
  // Built by hand because the guard has to be on before the load.
  RunScene guarded;
  guarded.dev_sandbox_enabled = true;
  guarded._load_progress();
  EXPECT_EQ(guarded.save_store.status_word(), "primary_loaded");
  EXPECT_FALSE(exists(P + ".quarantine"));
  EXPECT_TRUE(exists(P + ".rollback")) << "the slot waits for a save";
  // ...but a staged first save is not promoted, and nothing else is written.
  for (const std::string& f : files()) remove(f);
  // The table's staged first save again. Without the guard it ends as "temp_recovered" with a
  // primary; here the text must stay in ".tmp".
  write(P + ".tmp", save_text(4));
  write(P + ".quarantine", promotion_marker(save_text(4)));
  guarded._load_progress();
  EXPECT_FALSE(exists(P));
  EXPECT_TRUE(exists(P + ".tmp"));
}

TEST_F(SaveStoreTest, TheNoticeOfTheLoadShowsAtStartUp) {
  write(P, "not json");
  plat::HeadlessApp app;
  // The test never calls _load_progress itself: starting the scene has to load and raise the
  // notice on its own.
  RunScene* scene = start_run_scene(app.tree());
  const std::string notice(scene->save_store.notice);
  ASSERT_EQ(scene->save_store.status_word(), "defaults_after_corruption");
  // The label carries the shortened form of the notice, while the panel below must show the full
  // text.
  EXPECT_EQ(scene->status_label->text(), RunScene::_compact_status_text(notice));
  EXPECT_TRUE(scene->tutorial_panel->is_visible());
  EXPECT_EQ(scene->tutorial_title_label->text(), "Local Save Notice");
  EXPECT_EQ(scene->tutorial_body_label->text(), notice);
  app.step(60 * 10);
  EXPECT_TRUE(scene->tutorial_panel->is_visible()) << "it stays until dismissed";
}

}  // namespace
}  // namespace game::testing

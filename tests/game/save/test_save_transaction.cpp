// The transactional save: its guards (from the scene's requests), then, on the
// save store alone, its files after each outcome and the failures that put
// the previous primary back or quarantine the path.
#include <unistd.h>

#include "tests/game/save/save_test.h"

namespace game::testing {
namespace {

using plat::FileOp;
using plat::Json;

// The transaction on the save store alone: a store that did not load (as a
// first save finds it), saving records told apart by their fragments.
Json runs_free_record(std::int64_t fragments) { return SaveStoreTest::record(Json{{"total_holvar_fragments", fragments}}); }
// The fallback is 0, so a record without the key counts as zero fragments. An expected 0 therefore
// cannot tell a missing key from a stored zero, while any other number proves the key was read.
std::int64_t fragments_in(const Json& record) { return plat::json_int(record, "total_holvar_fragments", 0); }

// The primary with 4 fragments is written once, before the loop, and every case must leave it
// alone. A case that wrote anything shows in its own file checks, either as an extra file or as a
// count other than 4.
TEST_F(SaveStoreTest, TheGuardsRefuseBeforeAnyFileIsTouched) {
  struct Case {
    const char* what;
    std::function<void(RunScene&)> arrange;
    // Set to true in some cases to show that permission to overwrite a damaged path does not get
    // round the validity check or the developer guard.
    bool allow_recovery_overwrite;
    const char* transaction_kind;
    const char* logged;
  };
  const std::vector<Case> cases = {
      {"invalid data", [](RunScene& s) { s.player_level = 0; }, false, "ordinary",
       "Vuvevuvivod refused to write semantically invalid progress data."},
      {"invalid data, even with recovery overwrite", [](RunScene& s) { s.player_level = 0; }, true, "reset",
       "Vuvevuvivod refused to write semantically invalid progress data."},
      {"a path awaiting recovery", [](RunScene& s) { s.save_store.unrecoverable_path = P; }, false, "ordinary",
       "explicit Reset Local Progress confirmation is required"},
      {"a reset clean-up first",
       [](RunScene& s) {
         s.save_store.reset_cleanup_pending = true;
         s.save_store.reset_cleanup_save_path = P;
       },
       false, "ordinary", "confirmed reset cleanup must finish before another ordinary save"},
      {"the developer save guard", [](RunScene& s) { s.dev_sandbox_enabled = true; }, true, "reset",
       "Vuvevuvivod developer sandbox active: progress save skipped to protect normal local save."},
      {"the developer guard with the sandbox off",
       [](RunScene& s) {
         // The enabled flag alone must keep the guard up. With the active flag false, a guard that
         // looked only at that one would let this save through.
         s.dev_sandbox_enabled = true;
         s.dev_sandbox_active = false;
       },
       false, "ordinary", "Vuvevuvivod developer sandbox active"},
  };
  write(P, save_text(4));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    LogCapture log;
    RunScene scene;
    c.arrange(scene);
    // The cap only lowers high levels: min(0, 40) is still 0, so the two cases that set level 0
    // stay invalid.
    scene.player_level = std::min<std::int64_t>(scene.player_level, 40);
    // The record is taken after the case has arranged the scene, so a level of 0 is already in the
    // data the store is asked to write.
    const Json data = scene._progress_save_data();
    // The store is called directly, so the scene's answer about the developer guard has to travel
    // in the request. Without it the two sandbox cases would reach the store as plain saves.
    const SaveRequest request{P, c.allow_recovery_overwrite,
                              std::string_view(c.transaction_kind) == "reset" ? SaveKind::Reset : SaveKind::Ordinary,
                              scene._dev_sandbox_save_guard_active(), {}};
    EXPECT_FALSE(scene.save_store.write(data, request).saved());
    EXPECT_TRUE(log.has(c.logged));
    EXPECT_EQ(files(), std::set<std::string>{P});
    EXPECT_EQ(fragments_of(read(P)), 4);
  }
}

// Each bad name is tried in every place a caller can pass one: as the save path, as the reset's
// first name and as its second. The folder starts empty and must end empty, so a refusal may not
// leave a staged file or marker either.
TEST_F(SaveStoreTest, OnlyAFileNameInsideTheDataFolderIsEverWritten) {
  const std::filesystem::path outside = std::filesystem::path(data.dir).parent_path() / "velith_outside.json";
  for (const std::string& bad : std::vector<std::string>{"../velith_outside.json", "sub/save.json",
                                                       "/tmp/velith_outside.json", "..", ".", "", "a\\b"}) {
    LogCapture log;
    RunScene scene;
    EXPECT_FALSE(scene._save_progress(bad)) << bad;
    EXPECT_FALSE(scene._reset_progress(bad, L)) << bad;
    // A good first name does not excuse a bad second one. Both must be checked before the reset
    // writes, or P would exist by the time of the final empty-folder check.
    EXPECT_FALSE(scene._reset_progress(P, bad)) << bad;
    EXPECT_TRUE(log.has("refused")) << bad;
  }
  // This is where the first bad name leads: one step up from the data folder, so an unchecked join
  // of folder and name would create exactly this file.
  EXPECT_FALSE(std::filesystem::exists(outside));
  EXPECT_TRUE(files().empty());
}

// The store has not loaded anything, so the marker on disk is all that can stop the ordinary save.
// The counts tell the outcomes apart: 4 stays after the refusal, and 9 appears only after the
// recovery overwrite, which also takes the marker away.
TEST_F(SaveStoreTest, AQuarantinedPathRefusesOrdinarySavesButNotARecoveryOverwrite) {
  write(P, save_text(4));
  write(P + ".quarantine", "pending:an earlier failure");
  Started scene;
  scene.record = runs_free_record(9);
  LogCapture log;
  EXPECT_FALSE(scene.save(scene.current()).saved());
  EXPECT_TRUE(log.has("explicit Reset Local Progress confirmation is required"));
  EXPECT_EQ(marker(), "pending:an earlier failure");
  EXPECT_EQ(fragments_of(read(P)), 4);
  EXPECT_TRUE(scene.save(scene.current(), true).saved());
  EXPECT_EQ(fragments_of(read(P)), 9);
  EXPECT_FALSE(exists(P + ".quarantine"));
}

// An ordinary save must not replace text it cannot validate, because that text may still be worth
// recovering. It leaves the bytes as they are and records the reason in the marker. The recovery
// overwrite then replaces them, and the damaged text is not kept as a backup.
TEST_F(SaveStoreTest, AnInvalidPrimaryIsQuarantinedByAnOrdinarySaveAndReplacedByARecoveryOverwrite) {
  write(P, "{ damaged");
  Started scene;
  EXPECT_FALSE(scene.save(scene.current()).saved());
  EXPECT_EQ(read(P), "{ damaged");
  EXPECT_EQ(marker(), "pending:current primary failed semantic validation before ordinary save");
  EXPECT_EQ(scene.store.unrecoverable_path, P);
  EXPECT_EQ(scene.store.status_word(), "atomic_rollback_pending");
  EXPECT_TRUE(scene.save(scene.current(), true).saved());
  EXPECT_TRUE(read_progress_state(P).valid());
  EXPECT_EQ(files(), std::set<std::string>{P});
}

// Having verified a text once says nothing about the file later. Cutting it to 100 characters
// leaves a primary that no longer validates, and the next save must notice this by comparing with
// the disk rather than relying on its memory.
TEST_F(SaveStoreTest, APrimaryChangedBehindTheGamesBackIsCheckedAgain) {
  Started scene;
  ASSERT_TRUE(scene.save(scene.current()).saved());  // the scene now knows the text it verified
  write(P, read(P).substr(0, 100));      // torn by something else
  EXPECT_FALSE(scene.save(scene.current()).saved());
  EXPECT_EQ(marker(), "pending:current primary failed semantic validation before ordinary save");
}

// The old slot is dealt with first, and only then does the save rotate its own files. With primary
// 1, slot 0 and perhaps backup 7, saving 2 gives primary 2 and backup 1 in every case; neither 0
// nor 7 may survive, and no slot is left.
TEST_F(SaveStoreTest, StaleRollbackSlotsAreFinalisedBeforeTheNextSave) {
  struct Case {
    const char* what;
    const char* backup;  // text of P.bak, or nullptr for none
    std::int64_t backup_after;
  };
  const Case cases[] = {
      {"no backup: the slot becomes the backup, then the save's previous primary replaces it", nullptr, 1},
      {"an invalid backup", "not json", 1},
      {"a valid backup", "", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (const std::string& f : files()) remove(f);
    write(P, save_text(1));
    write(P + ".rollback", save_text(0));
    // A null pointer writes no backup at all, a text with at least one character is written as it
    // stands, and otherwise a valid save with 7 fragments is used.
    if (c.backup) write(P + ".bak", *c.backup ? c.backup : save_text(7));
    Started scene;
    scene.record = runs_free_record(2);
    ASSERT_TRUE(scene.save(scene.current()).saved());
    EXPECT_EQ(files(), (std::set<std::string>{P, P + ".bak"}));
    EXPECT_EQ(fragments_of(read(P)), 2);
    EXPECT_EQ(fragments_of(read(P + ".bak")), c.backup_after);
  }
}

// With no primary, the slot may be the last good copy. Writing a new primary over this state could
// lose it, so the save is refused, the slot keeps its 3 fragments and nothing appears at P.
TEST_F(SaveStoreTest, AStaleRollbackWithoutAPrimaryQuarantinesThePath) {
  write(P + ".rollback", save_text(3));
  Started scene;
  EXPECT_FALSE(scene.save(scene.current()).saved());
  EXPECT_EQ(marker(), "pending:stale rollback exists without a verified primary");
  EXPECT_EQ(fragments_of(read(P + ".rollback")), 3);
  EXPECT_FALSE(exists(P));
}

// Mended: a clean-up failure over a valid, committed primary used to
// quarantine it, and the next load replaced it with the older slot.
TEST_F(SaveStoreTest, AStaleSlotThatCannotBeFinalisedNeverPutsTheNewestPrimaryAtRisk) {
  // The backup decides which operation finalising needs: with a valid backup the slot is erased,
  // and without one it is renamed to become the backup. Each pass arranges the files that lead to
  // the operation it makes fail.
  for (FileOp op : {FileOp::Remove, FileOp::Rename}) {
    for (const std::string& f : files()) remove(f);
    write(P, save_text(5));                  // the newest committed save
    write(P + ".rollback", save_text(1));    // an older copy a crash left behind
    if (op == FileOp::Remove) write(P + ".bak", save_text(2));  // a valid backup: the slot is removed
    FileFaults& f = faults();
    f.fail_always(op, op == FileOp::Remove ? P + ".rollback" : P + ".rollback");
    Started scene;
    scene.record = runs_free_record(6);
    EXPECT_FALSE(scene.save(scene.current()).saved()) << "that one save is refused";
    EXPECT_FALSE(exists(P + ".quarantine")) << "and nothing is quarantined";
    EXPECT_TRUE(scene.store.unrecoverable_path.empty());
    EXPECT_EQ(fragments_of(read(P)), 5);
    // Taking the faulty file system away before the next start models a disk that works again. The
    // start must then pick 5, the primary, and not 1 from the slot or 2 from the backup.
    plat::install_file_system(nullptr);
    const auto next_start = started();
    EXPECT_EQ(next_start->store.status_word(), "primary_loaded");
    EXPECT_EQ(fragments_in(next_start->record), 5) << "the newest save is what the next start loads";
    next_start->record["total_holvar_fragments"] = 6;
    EXPECT_TRUE(next_start->save(next_start->current()).saved()) << "once the slot can go, saves work again";
  }
}

// The new primary is already verified when the marker's removal fails, so the save counts as done.
// Rewriting the marker as committed keeps it from reading as a quarantine, and the following save
// can remove it.
TEST_F(SaveStoreTest, AMarkerThatCannotBeRemovedAfterTheCommitIsRewrittenAsCommitted) {
  write(P, save_text(1));
  FileFaults& f = faults();
  f.fail_nth(FileOp::Remove, P + ".quarantine");
  Started scene;
  scene.record = runs_free_record(2);
  EXPECT_TRUE(scene.save(scene.current()).saved());
  EXPECT_EQ(marker(), "committed");
  EXPECT_TRUE(scene.store.unrecoverable_path.empty());
  EXPECT_EQ(fragments_of(read(P)), 2);
  scene.record = runs_free_record(3);
  EXPECT_TRUE(scene.save(scene.current()).saved()) << "a committed marker does not quarantine";
  EXPECT_FALSE(exists(P + ".quarantine"));
}

// Removing the marker, rewriting it as committed and noting the pending clean-up all fail in turn.
// The save still reports success, because the primary with 2 fragments is in place; only later
// saves on this store are blocked.
TEST_F(SaveStoreTest, AMarkerThatCanNeitherGoNorBeRewrittenLeavesTheSaveDoneAndTheCleanUpPending) {
  write(P, save_text(1));
  FileFaults& f = faults();
  // The removal fault names the marker, but the write faults name its staged copy, because a
  // marker is written under the .new name and then renamed. A write fault on the marker's own name
  // would not fire here.
  f.fail_always(FileOp::Remove, P + ".quarantine");
  f.fail_nth(FileOp::Write, P + ".quarantine.new", 2);  // the promotion marker is written; "committed" is not
  f.fail_nth(FileOp::Write, P + ".quarantine.new", 3);  // nor the note of the pending clean-up
  Started scene;
  scene.record = runs_free_record(2);
  LogCapture log;
  EXPECT_TRUE(scene.save(scene.current()).saved());
  EXPECT_EQ(scene.store.status_word(), "verified_primary_cleanup_pending");
  EXPECT_EQ(scene.store.unrecoverable_path, P);
  EXPECT_TRUE(log.has("transaction-marker cleanup is pending"));
  EXPECT_TRUE(log.has("could not annotate pending cleanup"));
  EXPECT_EQ(fragments_of(read(P)), 2);
  EXPECT_FALSE(scene.save(scene.current()).saved()) << "later saves wait for the next start";
  plat::install_file_system(nullptr);
  const auto next_start = started();
  EXPECT_EQ(next_start->store.status_word(), "primary_loaded");
  EXPECT_EQ(fragments_in(next_start->record), 2);
}

// The save stops between writing the marker and moving any file into place: P still holds 1 and
// the staged file holds 2. The marker carries the staged text's digest, which lets a start see
// that P is not yet the promoted text.
TEST_F(SaveStoreTest, TheAfterMarkerFaultStopsTheSaveWithItsStagedFileAndMarker) {
  write(P, save_text(1));
  Started scene;
  scene.fault = "after_marker";
  scene.record = runs_free_record(2);
  EXPECT_FALSE(scene.save(scene.current()).saved());
  EXPECT_TRUE(scene.fault.empty()) << "a fault point fires once";
  EXPECT_EQ(fragments_of(read(P)), 1);
  EXPECT_EQ(fragments_of(read(P + ".tmp")), 2);
  const std::string m = marker();
  // Searching backwards from position 0 can only match at the very start, so this is a prefix
  // test. The rest of the marker is left open, and the rollback field is looked for separately.
  EXPECT_EQ(m.rfind("pending:primary promotion|sha256=" + plat::sha256_hex(read(P + ".tmp")), 0), 0u) << m;
  EXPECT_NE(m.find("|rollback=" + P + ".rollback"), std::string::npos);
  EXPECT_FALSE(scene.save(scene.current()).saved()) << "quarantined until the next start";
  const auto next_start = started();
  EXPECT_EQ(next_start->store.status_word(), "primary_loaded");
  EXPECT_EQ(fragments_in(next_start->record), 1);
  EXPECT_EQ(files(), std::set<std::string>{P}) << "the next start cancels the promotion that never began";
}

// Here the stop comes after the new primary has been verified, so the result is success with
// unfinished tidying: P holds 2, the slot still holds 1 and the marker stays. Another save at once
// could disturb that slot, so it is refused until a start has settled the marker.
TEST_F(SaveStoreTest, TheAfterVerifiedPrimaryFaultSavesAndLeavesTheCleanUpForTheNextStart) {
  write(P, save_text(1));
  Started scene;
  scene.fault = "after_verified_primary";
  scene.record = runs_free_record(2);
  EXPECT_TRUE(scene.save(scene.current()).saved());
  EXPECT_TRUE(scene.fault.empty()) << "a fault point fires once";
  EXPECT_EQ(fragments_of(read(P)), 2);
  EXPECT_EQ(fragments_of(read(P + ".rollback")), 1);
  EXPECT_NE(marker().find("|detail=verified primary saved; cleanup pending"), std::string::npos) << marker();
  EXPECT_EQ(scene.store.status_word(), "verified_primary_cleanup_pending");
  EXPECT_FALSE(scene.save(scene.current()).saved());
  auto next_start = started();
  EXPECT_EQ(next_start->store.status_word(), "primary_loaded");
  EXPECT_EQ(fragments_in(next_start->record), 2);
  EXPECT_FALSE(exists(P + ".quarantine"));
  EXPECT_TRUE(next_start->save(next_start->current()).saved());
  EXPECT_EQ(files(), (std::set<std::string>{P, P + ".bak"})) << "the next save finalises the slot";
}

// A vertical bar separates marker fields, so one inside a detail would begin a false field. It
// becomes a slash and a line break becomes a space: "no|space\nleft" is stored as "no/space left".
TEST_F(SaveStoreTest, AQuarantineDetailStaysOneMarkerField) {
  Started scene;
  scene.store.quarantine(P, "disk said: no|space\nleft");
  EXPECT_EQ(marker(), "pending:disk said: no/space left");
  write(P + ".quarantine", "pending:primary promotion|sha256=abc|rollback=" + P + ".rollback");
  // Quarantining a path that already has a promotion marker adds a detail to it and does not
  // replace it. Losing the digest or the rollback name would leave the next start unable to tell
  // which file to keep.
  scene.store.quarantine(P, "a|b");
  EXPECT_EQ(marker(), "pending:primary promotion|sha256=abc|rollback=" + P + ".rollback|detail=a/b");
  EXPECT_EQ(_transaction_field(marker(), "sha256"), "abc");
  EXPECT_EQ(_transaction_rollback_path(P), P + ".rollback");
}

// The two faults fall on either side of the moment the new text reaches P. Whether the staged file
// never arrives or arrives and cannot be read back, the save must undo itself completely: 1
// fragment in P, no marker and no blocked path.
TEST_F(SaveStoreTest, AFailedPromotionPutsThePreviousPrimaryBack) {
  struct Case {
    const char* what;
    FileOp op;
    std::string name;
  };
  const Case cases[] = {
      {"the staged file cannot be renamed", FileOp::Rename, P + ".tmp"},
      {"the promoted primary cannot be opened", FileOp::Read, P},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (const std::string& f : files()) remove(f);
    write(P, save_text(1));
    FileFaults& f = faults();
    // The second read of P is the promotion's read-back (the first is the snapshot).
    f.fail_nth(c.op, c.name, c.op == FileOp::Read ? 2 : 1);
    Started scene;
    scene.record = runs_free_record(2);
    EXPECT_FALSE(scene.save(scene.current()).saved());
    EXPECT_EQ(fragments_of(read(P)), 1);
    EXPECT_FALSE(exists(P + ".quarantine"));
    EXPECT_TRUE(scene.store.unrecoverable_path.empty());
    plat::install_file_system(nullptr);
  }
}

// Mended: a restore that failed after an open error left the unsaved new
// primary quarantined under a marker naming its digest, and the next start
// committed the change the player had been told was not saved.
TEST_F(SaveStoreTest, AnUnsavedPrimaryThatCannotBeRemovedIsNeverCommittedByTheNextStart) {
  write(P, save_text(1));
  FileFaults& f = faults();
  f.fail_nth(FileOp::Read, P, 2);  // the promotion's read-back
  // With removal of P failing every time, the restore cannot clear the new text away, so P keeps 2
  // although the save was reported as failed.
  f.fail_always(FileOp::Remove, P);
  Started scene;
  scene.record = runs_free_record(2);
  EXPECT_FALSE(scene.save(scene.current()).saved());
  EXPECT_EQ(fragments_of(read(P)), 2) << "the new text could not be removed";
  // The marker names the digest of the text that ought to be back in place, here the save with 1
  // fragment. P holds different text, so the next start can tell that it is the unsaved change and
  // go back to the slot.
  EXPECT_NE(marker().find("|restored_sha256=" + plat::sha256_hex(save_text(1))), std::string::npos) << marker();
  plat::install_file_system(nullptr);
  const auto next_start = started();
  EXPECT_EQ(next_start->store.status_word(), "rollback_recovered");
  EXPECT_EQ(fragments_in(next_start->record), 1) << "the previous primary, not the unsaved change";
  EXPECT_EQ(fragments_of(read(P)), 1);
}

// There is no earlier primary to name, so the marker's field says none in place of a digest. The
// next start must then treat whatever lies at P as unsaved and begin from a record with 0
// fragments, not 2.
TEST_F(SaveStoreTest, AFirstSaveWhoseUnreadablePrimaryStaysIsNeverCommittedEither) {
  FileFaults& f = faults();
  f.fail_nth(FileOp::Read, P, 1);  // P is missing at the snapshot (no read); the read-back fails
  f.fail_always(FileOp::Remove, P);
  Started scene;
  scene.record = runs_free_record(2);
  EXPECT_FALSE(scene.save(scene.current()).saved());
  EXPECT_NE(marker().find("|restored_sha256=none"), std::string::npos) << marker();
  plat::install_file_system(nullptr);
  const auto next_start = started();
  EXPECT_NE(next_start->store.status_word(), "primary_loaded");
  EXPECT_EQ(fragments_in(next_start->record), 0);
}

// Mended (found by the crash matrix): a primary that could not be read for a
// moment was quarantined as invalid, and the next start replaced it with the
// older backup.
TEST_F(SaveStoreTest, APrimaryThatCannotBeReadForAMomentIsNeverQuarantined) {
  // Three different counts show which copy won: 2 is the primary, 1 the backup and 3 the refused
  // change. Only 2 is right after the next start.
  write(P, save_text(2));
  write(P + ".bak", save_text(1));
  faults().fail_nth(FileOp::Read, P);
  Started scene;
  scene.record = runs_free_record(3);
  LogCapture log;
  EXPECT_FALSE(scene.save(scene.current()).saved());
  EXPECT_TRUE(log.has("could not be read; nothing was changed"));
  EXPECT_FALSE(exists(P + ".quarantine"));
  plat::install_file_system(nullptr);
  EXPECT_EQ(fragments_in(started()->record), 2);
}

// Mended (found by the crash matrix): a marker write that failed part-way left
// a torn marker, which the next start took for a quarantine.
TEST_F(SaveStoreTest, AMarkerWriteThatFailsPartWayLeavesTheMarkerAsItWas) {
  write(P, save_text(2));
  write(P + ".bak", save_text(1));
  // These faults are counted over writes to any file, not by name. A write added before the
  // marker's would shift the failure onto another file, and the test would no longer cover the
  // marker.
  auto steps = std::make_unique<plat::StepFaultFileSystem>();
  steps->fail_nth(plat::FileStep::Write, 2);  // the staged text is write 1, the marker write 2
  plat::install_file_system(std::move(steps));
  Started scene;
  scene.record = runs_free_record(3);
  EXPECT_FALSE(scene.save(scene.current()).saved());
  // Neither the staged text nor a partial marker may remain. A leftover marker would turn a failed
  // save into a blocked path.
  EXPECT_EQ(files(), (std::set<std::string>{P, P + ".bak"}));
  plat::install_file_system(nullptr);
  EXPECT_EQ(fragments_in(started()->record), 2);
}

// The record passes the check in memory and fails only once its serialised text is parsed again.
// The refusal therefore has to come from checking the text that would land on disk, and it must
// leave no staged file or marker.
TEST_F(SaveStoreTest, ARecordWhoseTextWouldReadBackInvalidIsNeverWritten) {
  write(P, save_text(1));
  Started scene;
  // Eight characters for the check; serialising turns the stray byte into a ninth.
  scene.record = record();
  scene.record["arcade_leaderboard"] = Json::array({Json{{"name", "ABCDEFGH\x80"}, {"distance", 10}, {"stage", 1}}});
  EXPECT_FALSE(scene.save(scene.current()).saved());
  EXPECT_EQ(files(), std::set<std::string>{P});
  EXPECT_EQ(fragments_of(read(P)), 1);
}

// Opening the staged name as it stands would follow the link and overwrite the other file. The
// save must put a fresh file there instead.
TEST_F(SaveStoreTest, APlantedLinkAtTheStagedNameIsNeverWrittenThrough) {
  write("outside.txt", "precious");
  ASSERT_EQ(symlink(data.path("outside.txt").c_str(), data.path(P + ".tmp").c_str()), 0);
  Started scene;
  EXPECT_TRUE(scene.save(scene.current()).saved());
  EXPECT_EQ(read("outside.txt"), "precious");
  // The link's own status is read without following it. A rename moves a link as it is, so a
  // staged link left in place would now sit at P, and an ordinary existence check would not show
  // it.
  EXPECT_FALSE(std::filesystem::is_symlink(std::filesystem::symlink_status(data.path(P))));
  EXPECT_TRUE(read_progress_state(P).valid());
}

TEST_F(SaveStoreTest, TheFirstSaveMakesTheDataFolder) {
  const std::string folder = data.dir + "/nested/velith-yvark";
  plat::set_data_dir_override(folder);
  Started scene;
  EXPECT_TRUE(scene.save(scene.current()).saved());
  EXPECT_TRUE(std::filesystem::exists(folder + "/" + P));
  // The override outlives this scene, so it is pointed back at the fixture's folder. The checks
  // above are non-fatal, so this line runs even when one of them fails.
  plat::set_data_dir_override(data.dir);
}

}  // namespace
}  // namespace game::testing

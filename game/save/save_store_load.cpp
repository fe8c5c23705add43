// The save store's loading: bringing the saved progress into the game at
// start-up (and after a confirmed reset), after settling whatever an
// interrupted or failed save left behind.
//
// In order: a verified staged first save is promoted; a promotion that never
// moved a file is cancelled; one whose new primary is on disk and matches the
// marker's digest is committed. Then the best valid copy is chosen: the
// primary, the rollback slots (the marker's own slot first), the backup, and
// the legacy file of the game's former name, which is read only when no file
// of the current format exists at all, so it can never replace damaged
// current progress with old progress. A copy other than the primary is
// applied and written back as the primary (the legacy record migrated to the
// current format). Every outcome leaves a status word and, where the player
// should know, a notice that start-up shows. Outcomes that leave damaged or
// ambiguous files keep ordinary saves to the path refused until the player
// confirms Reset Local Progress or a later start recovers it.
//
// Loading never deletes the legacy file, the backup or a slot it did not
// restore from, and touches nothing in the ambiguous case.
#include <algorithm>
#include <string>
#include <vector>

#include "game/save/save_store.h"

#include "game/save/progress_checks.h"
#include "game/save/save_files.h"
#include "platform/files.h"
#include "platform/log.h"
#include "platform/sha256.h"
#include "platform/strings.h"

namespace game {

namespace {

using plat::Json;

// clang-format off
// == Notices ===========================================================================
constexpr std::string_view NOTICE_RESET_PRIMARY_INVALID = "Confirmed reset cleanup is still pending, but the committed reset primary is missing or invalid. Older recovery files were preserved and cannot be restored as live progress; retry Reset Local Progress.";
constexpr std::string_view NOTICE_AMBIGUOUS = "Multiple divergent protected rollback generations were found without transaction identity. Velith Yvark left every local file untouched; use Reset Local Progress only if you intend to erase the ambiguous recovery data.";
constexpr std::string_view NOTICE_DEFAULTS = "Local progress could not be read and no valid backup was available. Velith Yvark started with safe defaults; damaged files were left untouched. Use Reset Local Progress to explicitly replace them before playing.";
constexpr std::string_view NOTICE_RECOVERED = "Local progress was recovered from the protected %s because the main save was missing or unreadable.";
constexpr std::string_view NOTICE_GUARDED = "Local progress loaded for this session, but the developer save guard prevented restoration to disk. Ordinary saves remain paused.";
constexpr std::string_view NOTICE_PRIMARY_NOT_REPLACED = "Local progress loaded from %s, but the unreadable main save could not be replaced. Ordinary saves remain paused.";
constexpr std::string_view NOTICE_RESTORE_FAILED = "Local progress loaded from %s for this session, but the main save could not be restored. Ordinary saves remain paused.";
constexpr std::string_view NOTICE_MIGRATED = "Legacy Cindral local progress was migrated to the current Velith Yvark save.";
constexpr std::string_view NOTICE_MIGRATION_FAILED = "Legacy Cindral progress loaded for this session, but migration to the current save failed. Ordinary saves remain paused.";
constexpr std::string_view NOTICE_QUARANTINE_PENDING = " The durable quarantine marker could not be cleared, so ordinary saves remain paused.";

constexpr std::string_view NOTICE_PRIMARY_UNREADABLE_COPY = "The main save could not be read just now, so this session plays the newest protected copy in memory; no file was changed. Progress made now is not saved: check the save folder's permissions and restart Velith Yvark.";
constexpr std::string_view NOTICE_PRIMARY_UNREADABLE_DEFAULTS = "The main save could not be read just now and no protected copy was found, so this session plays with safe defaults in memory; no file was changed. Progress made now is not saved: check the save folder's permissions and restart Velith Yvark.";
constexpr std::string_view NOTICE_FOLDER_LOCKED_LOAD = "Another Velith Yvark is already using this save folder. This one plays with your progress for this session only and saves nothing; close the other one and restart to save again.";

constexpr std::string_view LOG_BAD_PATHS = "Vuvevuvivod refused to load from '%s' and '%s': %s.";

// == Quarantine details ==================================================================
constexpr std::string_view DETAIL_TEMP_MISMATCH = "recovered first-save temp did not match its verified transaction";
constexpr std::string_view DETAIL_TEMP_MARKER = "recovered first-save temp could not finalize its transaction marker";
constexpr std::string_view DETAIL_WRITE_BACK = "%s restoration or migration failed";

// clang-format on

enum class Source { None, Primary, Rollback, Backup, Legacy };

std::string_view source_word(Source source) {
  switch (source) {
    case Source::Rollback: return "rollback";
    case Source::Backup: return "backup";
    case Source::Legacy: return "legacy";
    default: return "";
  }
}

bool fs_probe_missing(const std::string& path) {
  return plat::files().probe(save_file_location(path)) == plat::PathState::Missing;
}

bool damaged(ProgressFileStatus status) {
  return status == ProgressFileStatus::Unreadable || status == ProgressFileStatus::Malformed;
}

// Moves `path` to the front of the list (adding it when absent).
void move_to_front(std::vector<std::string>& list, const std::string& path) {
  if (path.empty()) return;
  list.erase(std::remove(list.begin(), list.end(), path), list.end());
  list.insert(list.begin(), path);
}

}  // namespace

// == Helpers of the procedure ================================================================

namespace {
bool rollback_paths_are_divergent_and_unbound(const std::vector<std::string>& paths) {
  std::vector<std::string> digests;
  for (const std::string& path : paths) {
    const ProgressReadState state = read_progress_state(path);
    if (state.valid()) digests.push_back(plat::sha256_hex(state.text));
  }
  if (digests.size() < 2) return false;
  return std::any_of(digests.begin(), digests.end(), [&](const std::string& d) { return d != digests.front(); });
}
}  // namespace

bool SaveStore::recover_verified_first_save_temp(const std::string& save_path, const std::string& marker_text,
                                                 bool guarded) {
  if (!marker_is_promotion(marker_text) || save_file_may_exist(save_path)) return false;
  if (guarded) return false;
  if (!marker_is_reset_promotion(marker_text)) {
    // Not a first save when a previous primary was kept somewhere.
    const std::array<std::string, 2> slots = _save_rollback_paths(save_path);
    if (save_file_may_exist(save_companion_path(save_path, SAVE_BACKUP_SUFFIX)) || save_file_may_exist(slots[0]) ||
        save_file_may_exist(slots[1]))
      return false;
  }
  const std::string digest = _transaction_field(marker_text, MARKER_FIELD_SHA256);
  const std::string temp = save_companion_path(save_path, SAVE_TEMP_SUFFIX);
  const ProgressReadState staged = read_progress_state(temp);
  if (digest.empty() || !staged.valid() || plat::sha256_hex(staged.text) != digest) return false;
  if (!rename_save_file(temp, save_path)) return false;
  if (!read_progress_state(save_path).valid() || !_primary_matches_interrupted_transaction(save_path, marker_text)) {
    quarantine(save_path, DETAIL_TEMP_MISMATCH);
    return false;
  }
  if (!_clear_or_commit_save_transaction(save_path)) {
    quarantine(save_path, DETAIL_TEMP_MARKER);
    return false;
  }
  return true;
}

bool SaveStore::recover_interrupted_reset_primary(const std::string& save_path, const std::string& marker_text) {
  if (!marker_is_promotion(marker_text)) return false;
  // The staged rewrite whose digest the marker names, else the reset record in the marker's slot.
  std::string source;
  const std::string digest = _transaction_field(marker_text, MARKER_FIELD_SHA256);
  const std::string temp = save_companion_path(save_path, SAVE_TEMP_SUFFIX);
  if (const ProgressReadState staged = read_progress_state(temp);
      staged.valid() && !digest.empty() && plat::sha256_hex(staged.text) == digest)
    source = temp;
  const std::string slot = transaction_rollback_path_in(save_path, marker_text);
  if (source.empty() && !slot.empty()) {
    const ProgressReadState kept = read_progress_state(slot);
    if (kept.valid() && plat::json_bool(kept.data, "reset_cleanup_pending", false)) source = slot;
  }
  if (source.empty()) return false;
  if (!_remove_progress_file_if_present(save_path) || !rename_save_file(source, save_path)) return false;
  if (!read_progress_state(save_path).valid()) return false;
  return _clear_or_commit_save_transaction(save_path);
}

void SaveStore::remove_leftover_staging(const std::string& save_path) {
  // Only a start that ended healthy, with no marker standing: then nothing
  // staged or rotated is still part of a transaction.
  using S = SaveRecoveryStatus;
  const bool healthy = status == S::NoSave || status == S::PrimaryLoaded || status == S::TempRecovered ||
                       status == S::RollbackRecovered || status == S::BackupRecovered || status == S::LegacyMigrated ||
                       status == S::ResetComplete;
  if (!healthy || !unrecoverable_path.empty() || reset_cleanup_pending) return;
  if (fs_probe_missing(_save_quarantine_path(save_path)) == false) return;
  for (const std::string& staged :
       {save_companion_path(save_path, SAVE_TEMP_SUFFIX),
        save_companion_path(_save_quarantine_path(save_path), SAVE_MARKER_STAGING_SUFFIX),
        save_companion_path(_save_reset_cleanup_marker_path(save_path), SAVE_MARKER_STAGING_SUFFIX)})
    (void)_remove_progress_file_if_present(staged);
  // Slots of a save that crashed after its commit: the backup or nothing.
  if (status != S::NoSave && read_progress_state(save_path).valid()) (void)finalize_stale_rollbacks(save_path);
}

// == Loading ====================================================================================

LoadOutcome SaveStore::load(const LoadRequest& request) {
  const std::string& save_path = request.save_path;
  const std::string& legacy_path = request.legacy_path;
  // 1. Start clean and read what stands. A folder another instance holds is
  // read only: nothing is settled, restored or erased.
  const bool was_locked_out = locked_by_other_;
  const auto done = [this, was_locked_out, &request](bool applied) {
    if (!was_locked_out && !request.developer_guard) remove_leftover_staging(request.save_path);
    if (was_locked_out) {
      status = SaveRecoveryStatus::DataFolderLocked;
      notice = std::string(NOTICE_FOLDER_LOCKED_LOAD);
    }
    return LoadOutcome{status, notice, applied};
  };
  status = SaveRecoveryStatus::NoSave;
  notice.clear();
  unrecoverable_path.clear();
  reset_cleanup_pending = false;
  reset_cleanup_save_path.clear();
  reset_cleanup_legacy_path.clear();
  const SaveNameCheck save_name = check_save_file_name(save_path);
  const SaveNameCheck legacy_name = check_save_file_name(legacy_path);
  if (!save_name.ok || !legacy_name.ok) {
    plat::log_warning(plat::format(LOG_BAD_PATHS, save_path, legacy_path, save_name.ok ? legacy_name.reason : save_name.reason));
    status = SaveRecoveryStatus::SavePathRefused;
    return done(false);
  }
  const bool guarded = request.developer_guard || was_locked_out;
  ProgressReadState primary = read_progress_state(save_path);
  std::string marker = _read_save_transaction_marker(save_path);
  const bool durable_cleanup = _reset_cleanup_marker_pending(save_path);

  // 1b. A primary that is there but cannot be read just now (an I/O error, a
  // file the player may not read) is not known to be damaged: replacing it
  // with an older copy could lose the newest progress. Nothing on disk is
  // touched; the session plays the newest valid copy in memory and saves
  // nothing until a start reads the primary again.
  if (primary.status == ProgressFileStatus::Unreadable) {
    unrecoverable_path = save_path;
    status = SaveRecoveryStatus::PrimaryUnreadableCopyLoaded;
    std::vector<std::string> copies;
    for (const std::string& slot : _save_rollback_paths(save_path)) copies.push_back(slot);
    copies.push_back(save_companion_path(save_path, SAVE_BACKUP_SUFFIX));
    move_to_front(copies, transaction_rollback_path_in(save_path, marker));
    for (const std::string& copy : copies) {
      ProgressReadState state = read_progress_state(copy);
      if (!state.valid()) continue;
      notice = std::string(NOTICE_PRIMARY_UNREADABLE_COPY);
      adopted_ = request.adopt ? request.adopt(std::move(state.data)) : std::move(state.data);
      return done(true);
    }
    notice = std::string(NOTICE_PRIMARY_UNREADABLE_DEFAULTS);
    return done(false);
  }

  // 2. A first save that stopped after staging and its marker.
  bool staged_recovered = false;
  if (!durable_cleanup && primary.status == ProgressFileStatus::Missing && !marker.empty() &&
      recover_verified_first_save_temp(save_path, marker, guarded)) {
    primary = read_progress_state(save_path);
    marker = _read_save_transaction_marker(save_path);
    staged_recovered = true;
  }

  // 3. A reset's clean-up is owed but its primary is gone or damaged. A
  // clean-up stopped inside its own rewrite left the reset's record in the
  // marker's slot or staged: that record is the reset's outcome (it holds
  // nothing of the erased progress), so it becomes the primary again and the
  // clean-up goes on below. Otherwise nothing is applied, except the four
  // settings a reset keeps, taken from the newest valid copy, so a retried
  // reset does not lose them.
  if (durable_cleanup && !primary.valid() && !guarded && recover_interrupted_reset_primary(save_path, marker)) {
    primary = read_progress_state(save_path);
    marker = _read_save_transaction_marker(save_path);
  }
  if (durable_cleanup && !primary.valid()) {
    reset_cleanup_pending = true;
    reset_cleanup_save_path = save_path;
    reset_cleanup_legacy_path = legacy_path;
    unrecoverable_path = save_path;
    status = SaveRecoveryStatus::ResetCleanupPrimaryInvalid;
    notice = std::string(NOTICE_RESET_PRIMARY_INVALID);
    std::vector<std::string> copies;
    for (const std::string& slot : _save_rollback_paths(save_path)) copies.push_back(slot);
    for (const std::string& slot : _save_reset_rollback_paths(save_path)) copies.push_back(slot);
    copies.push_back(save_companion_path(save_path, SAVE_BACKUP_SUFFIX));
    move_to_front(copies, transaction_rollback_path_in(save_path, marker));
    for (const std::string& copy : copies) {
      if (const ProgressReadState state = read_progress_state(copy); state.valid()) {
        if (request.adopt_settings) request.adopt_settings(state.data);
        break;
      }
    }
    return done(false);
  }

  bool quarantined = marker_quarantines(marker);
  // 4. A promotion that never started: the slot it names was never filled.
  const bool cancellable_kind =
      (marker_is_promotion(marker) && !marker_is_reset_promotion(marker)) ||
      (marker_is_reset_promotion(marker) && _transaction_field(marker, MARKER_FIELD_PRIOR_QUARANTINED) == "0");
  const std::string named_slot = transaction_rollback_path_in(save_path, marker);
  if (quarantined && cancellable_kind && primary.valid() && !_primary_matches_interrupted_transaction(save_path, marker) &&
      !named_slot.empty() && !save_file_may_exist(named_slot) && marker.find("|detail=") == std::string::npos &&
      !guarded && _clear_or_commit_save_transaction(save_path)) {
    quarantined = false;
    marker = _read_save_transaction_marker(save_path);
    _remove_progress_file_if_present(save_companion_path(save_path, SAVE_TEMP_SUFFIX));
  }
  // 5. A promotion that did happen: the new primary is on disk and verified.
  bool cleanup_status_set = false;
  if (quarantined && marker_is_promotion(marker) && primary.valid() &&
      _primary_matches_interrupted_transaction(save_path, marker)) {
    if (!was_locked_out && !_clear_or_commit_save_transaction(save_path)) {
      mark_verified_primary_cleanup_pending(save_path);
      cleanup_status_set = true;
    }
    quarantined = false;
  }
  // 6. A marker that no longer quarantines ("committed", empty, or one step 5 could not clear).
  if (!was_locked_out && !quarantined && save_file_may_exist(_save_quarantine_path(save_path)))
    (void)_clear_or_commit_save_transaction(save_path);

  // 7. The slots to search, the marker's own first.
  std::vector<std::string> candidates;
  for (const std::string& slot : _save_rollback_paths(save_path)) candidates.push_back(slot);
  if (marker_is_reset_promotion(marker))
    for (const std::string& slot : _save_reset_rollback_paths(save_path)) candidates.push_back(slot);
  const std::string disk_marker = _read_save_transaction_marker(save_path);
  const std::string prior_rollback = transaction_prior_rollback_path_in(save_path, disk_marker);
  const std::string transaction_rollback = transaction_rollback_path_in(save_path, disk_marker);
  move_to_front(candidates, prior_rollback);
  move_to_front(candidates, transaction_rollback);

  // 8. Copies that disagree with nothing to say which is newer: touch nothing.
  const bool primary_decides = !quarantined && primary.valid();
  if (!primary_decides && transaction_rollback.empty() && prior_rollback.empty() &&
      rollback_paths_are_divergent_and_unbound(candidates)) {
    unrecoverable_path = save_path;
    status = SaveRecoveryStatus::AmbiguousRollbackRecovery;
    notice = std::string(NOTICE_AMBIGUOUS);
    return done(false);
  }

  // 9. The source.
  Source source = Source::None;
  Json record;
  std::string rollback_source;
  bool any_damage = quarantined || damaged(primary.status);
  bool current_format_file = primary.status != ProgressFileStatus::Missing;
  if (primary_decides) {
    source = Source::Primary;
    record = std::move(primary.data);
    if (!cleanup_status_set) status = staged_recovered ? SaveRecoveryStatus::TempRecovered : SaveRecoveryStatus::PrimaryLoaded;
  } else {
    for (const std::string& slot : candidates) {
      ProgressReadState state = read_progress_state(slot);
      if (state.valid()) {
        source = Source::Rollback;
        rollback_source = slot;
        record = std::move(state.data);
        break;
      }
      any_damage = any_damage || damaged(state.status);
      current_format_file = current_format_file || state.status != ProgressFileStatus::Missing;
    }
  }
  if (source == Source::None) {
    ProgressReadState backup = read_progress_state(save_companion_path(save_path, SAVE_BACKUP_SUFFIX));
    if (backup.valid()) {
      source = Source::Backup;
      record = std::move(backup.data);
    } else {
      any_damage = any_damage || damaged(backup.status);
      current_format_file = current_format_file || backup.status != ProgressFileStatus::Missing;
    }
  }
  if (source == Source::None && !current_format_file) {
    ProgressReadState legacy = read_progress_state(legacy_path, true);
    if (legacy.valid()) {
      source = Source::Legacy;
      record = std::move(legacy.data);
    } else {
      any_damage = any_damage || damaged(legacy.status);
    }
  }
  if (source == Source::None) {
    if (any_damage || current_format_file) {
      unrecoverable_path = save_path;
      status = SaveRecoveryStatus::DefaultsAfterCorruption;
      notice = std::string(NOTICE_DEFAULTS);
    } else {
      status = SaveRecoveryStatus::NoSave;
    }
    return done(false);
  }

  // 10. Apply: the game takes the record and answers its current form.
  reset_cleanup_pending = plat::json_bool(record, "reset_cleanup_pending", false);
  adopted_ = request.adopt ? request.adopt(std::move(record)) : std::move(record);

  // 11. Write a copy back as the primary (restoration) or migrate the legacy record.
  if (source != Source::Primary) {
    const std::string word(source_word(source));
    const bool restoration = source != Source::Legacy;
    using S = SaveRecoveryStatus;
    const S failed = source == Source::Rollback ? S::RollbackLoadedRestoreFailed
                     : source == Source::Backup ? S::BackupLoadedRestoreFailed
                                                : S::LegacyLoadedMigrationFailed;
    const S recovered = source == Source::Rollback ? S::RollbackRecovered
                        : source == Source::Backup ? S::BackupRecovered
                                                   : S::LegacyMigrated;
    const S recovered_marker_kept = source == Source::Rollback ? S::RollbackRecoveredQuarantinePending
                                    : source == Source::Backup ? S::BackupRecoveredQuarantinePending
                                                               : S::LegacyMigratedQuarantinePending;
    if (guarded) {
      unrecoverable_path = save_path;
      status = failed;
      notice = std::string(NOTICE_GUARDED);
      return done(true);
    }
    if (restoration && save_file_may_exist(save_path) && !_remove_progress_file_if_present(save_path)) {
      unrecoverable_path = save_path;
      status = failed;
      notice = plat::format(NOTICE_PRIMARY_NOT_REPLACED, word);
      return done(true);
    }
    bool written = false;
    if (source == Source::Rollback)
      written = rename_save_file(rollback_source, save_path) && read_progress_state(save_path).valid();
    else
      written = write(adopted_, SaveRequest{save_path, true, SaveKind::Ordinary, false, {}}).saved();
    bool marker_stays = false;
    if (written && quarantined && !_clear_or_commit_save_transaction(save_path)) {
      unrecoverable_path = save_path;
      marker_stays = true;
    }
    if (!written) quarantine(save_path, plat::format(DETAIL_WRITE_BACK, word));
    if (restoration) {
      status = written ? recovered : failed;
      notice =
          written ? plat::format(NOTICE_RECOVERED, word) : plat::format(NOTICE_RESTORE_FAILED, word);
    } else {
      status = written ? recovered : failed;
      notice = std::string(written ? NOTICE_MIGRATED : NOTICE_MIGRATION_FAILED);
    }
    if (marker_stays) {
      status = recovered_marker_kept;
      notice += std::string(NOTICE_QUARANTINE_PENDING);
    }
  }

  // 12. A reset's clean-up the record or the durable marker still owes.
  if (reset_cleanup_pending || durable_cleanup) {
    reset_cleanup_pending = true;
    reset_cleanup_save_path = save_path;
    reset_cleanup_legacy_path = legacy_path;
    resume_reset_cleanup(request);
  }
  return done(true);
}

}  // namespace game

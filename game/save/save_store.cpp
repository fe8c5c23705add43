// The save store's transactional save: how one progress record reaches the disk so
// that a crash or a failing disk at any moment leaves the old record or the
// new one, never a third thing.
//
// One save, in order (the numbers are the steps below):
//   guards    refuse invalid data, a path awaiting recovery or a reset's
//             clean-up, every write under the developer save guard, and
//             every write while another instance holds the data folder;
//   snapshot  read the marker and the primary P; quarantine an invalid P;
//             finalise stale rollback slots; pick a free slot;
//   staging   write P.tmp as a new file and read it back byte for byte;
//   marker    P.quarantine = "pending:... promotion|sha256=<new>|rollback=<slot>";
//   rotation  move the valid P into the slot;
//   promotion rename P.tmp to P and read it back again;
//   commit    remove the marker; the slot becomes P.bak.
// From the marker on, the disk always names what a restart needs: the slot
// holding the previous primary and the digest of the new text. Loading
// (save_store_load.cpp) finishes or undoes whatever a crash interrupted.
//
// A failure either puts the previous primary back or quarantines the path: a
// marker with the detail stays on disk, and ordinary saves to that path are
// refused until a later start recovers it or the player confirms Reset Local
// Progress. Two failures never quarantine: a clean-up that cannot finish while
// the primary is valid and is the one the marker stands for (that one save is
// refused, nothing is at risk), and a commit whose marker cannot be cleared
// (the new primary is verified: the save counts, the clean-up waits for the
// next start).
#include <string>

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
// == Log lines ======================================================================
constexpr std::string_view LOG_INVALID_DATA = "Vuvevuvivod refused to write semantically invalid progress data.";
constexpr std::string_view LOG_UNRECOVERABLE = "Vuvevuvivod save skipped: explicit Reset Local Progress confirmation is required before replacing an unrecoverable save.";
constexpr std::string_view LOG_RESET_CLEANUP = "Vuvevuvivod save skipped: confirmed reset cleanup must finish before another ordinary save.";
constexpr std::string_view LOG_DEVELOPER_GUARD = "Vuvevuvivod developer sandbox active: progress save skipped to protect normal local save.";
constexpr std::string_view LOG_BAD_PATH = "Vuvevuvivod refused to save to '%s': %s.";
constexpr std::string_view LOG_STALE_ROLLBACK_KEPT = "Vuvevuvivod save skipped: a stale rollback could not be finalized (%s); the verified primary %s stays as it is.";
constexpr std::string_view LOG_MARKER_NOT_PERSISTED = "Vuvevuvivod could not persist the save-quarantine marker for %s.";
constexpr std::string_view LOG_QUARANTINED = "Vuvevuvivod save quarantined (%s): %s";
constexpr std::string_view LOG_CLEANUP_NOT_ANNOTATED = "Vuvevuvivod could not annotate pending cleanup for verified primary %s.";
constexpr std::string_view LOG_CLEANUP_PENDING = "Vuvevuvivod verified and committed %s, but transaction-marker cleanup is pending.";
constexpr std::string_view LOG_NO_DATA_FOLDER = "Vuvevuvivod cannot make the save folder: %s";
constexpr std::string_view LOG_FOLDER_LOCKED = "Vuvevuvivod save skipped: another Velith Yvark holds the data folder.";
constexpr std::string_view LOG_PRIMARY_UNREADABLE = "Vuvevuvivod save skipped: the current primary %s could not be read; nothing was changed.";

// == Notices =========================================================================
constexpr std::string_view NOTICE_QUARANTINED = "A local save could not be committed, and the previous primary remains in a protected rollback or backup file. Ordinary saves are paused; use Reset Local Progress only if you intend to replace recovery data.";
constexpr std::string_view NOTICE_CLEANUP_PENDING = "Local progress was saved and verified, but transaction cleanup is pending. This committed progress remains active; restart Velith Yvark before another save so cleanup can finish.";

constexpr std::string_view NOTICE_NOT_SAVED = "Progress could not be saved (%s). The change stays for this session only.";

// == Quarantine details ================================================================
constexpr std::string_view DETAIL_INVALID_PRIMARY = "current primary failed semantic validation before ordinary save";
constexpr std::string_view DETAIL_STALE_WITHOUT_PRIMARY = "stale rollback exists without a verified primary";
constexpr std::string_view DETAIL_INVALID_BACKUP = "failed to remove invalid backup while finalizing rollback";
constexpr std::string_view DETAIL_PROMOTE_ROLLBACK = "failed to promote protected rollback to backup";
constexpr std::string_view DETAIL_REDUNDANT_ROLLBACK = "failed to remove redundant protected rollback";
constexpr std::string_view DETAIL_REMOVE_INVALID_PRIMARY = "failed to remove invalid primary for verified recovery overwrite";
constexpr std::string_view DETAIL_UNREADABLE_PROMOTED = "failed to remove unreadable promoted primary";
constexpr std::string_view DETAIL_MISMATCHED_PROMOTED = "failed to remove byte-mismatched or invalid promoted primary";
constexpr std::string_view DETAIL_UNVERIFIED_PROMOTED = "failed to remove unverified promoted primary";
constexpr std::string_view DETAIL_ROLLBACK_MISSING = "rollback source is missing";
constexpr std::string_view DETAIL_RESTORE_FAILED = "failed to restore previous primary from rollback";
constexpr std::string_view DETAIL_RESTORED_INVALID = "restored primary did not pass semantic verification";
constexpr std::string_view DETAIL_RESTORED_MARKER = "restored primary is valid but transaction marker could not be finalized";
constexpr std::string_view DETAIL_CLEANUP_PENDING = "verified primary saved; cleanup pending";

// clang-format on

// == Fault injection (tests set the tag from outside; the game never does) ==============
constexpr std::string_view FAULT_AFTER_MARKER = "after_marker";
constexpr std::string_view FAULT_AFTER_VERIFIED_PRIMARY = "after_verified_primary";

plat::FileSystem& fs() { return plat::files(); }

// What the player reads of a refused save, by reason.
std::string_view save_refusal_text(SaveReason reason) {
  switch (reason) {
    case SaveReason::BadPath: return "the save path is refused";
    case SaveReason::InvalidRecord: return "the record failed its check";
    case SaveReason::AwaitingRecovery: return "saves are paused until the save is recovered or reset";
    case SaveReason::ResetCleanupFirst: return "a reset must finish first";
    case SaveReason::DeveloperGuard: return "the developer save guard is on";
    case SaveReason::FolderLocked: return "another Velith Yvark holds the save folder";
    case SaveReason::PrimaryUnreadable: return "the save file cannot be read now";
    case SaveReason::PrimaryInvalid: return "the save file is damaged";
    case SaveReason::StaleSlots:
    case SaveReason::NoFreeSlot: return "an earlier save is not cleaned up";
    case SaveReason::DiskFailed: return "the disk refused the write";
    case SaveReason::FaultInjected: return "a test stopped it";
    case SaveReason::Saved:
    case SaveReason::SavedCleanupPending: break;
  }
  return "unknown";
}

std::string temp_path(const std::string& save_path) { return save_companion_path(save_path, SAVE_TEMP_SUFFIX); }
std::string backup_path(const std::string& save_path) { return save_companion_path(save_path, SAVE_BACKUP_SUFFIX); }

// Whether the request asks for this fault point; the outcome says it fired.
bool fault_fires(const SaveRequest& request, SaveOutcome& outcome, std::string_view point) {
  if (request.fault_point != point) return false;
  outcome.fault_fired = true;
  return true;
}

// The valid primary is the one the standing marker stands for (or no
// promotion stands): nothing of a transaction in flight needs the slots.
bool primary_is_trusted(const std::string& save_path, const ProgressReadState& primary) {
  if (!primary.valid()) return false;
  const std::string marker = _read_save_transaction_marker(save_path);
  return !marker_is_promotion(marker) || _primary_matches_interrupted_transaction(save_path, marker);
}

// A primary left on disk that is an unsaved new text must never count as the
// transaction's outcome: the marker names the digest the primary must have to
// be taken (the previous primary's, or one no file has).
void disown_unverified_primary(const std::string& save_path, const std::string& rollback_path) {
  const std::string marker = _read_save_transaction_marker(save_path);
  if (!marker_is_promotion(marker) || !_transaction_field(marker, MARKER_FIELD_RESTORED_SHA256).empty()) return;
  std::string previous = rollback_path.empty() ? std::string() : _progress_file_sha256(rollback_path);
  if (previous.empty()) previous = std::string(MARKER_NO_RESTORED_PRIMARY);
  (void)_write_save_transaction_marker(save_path, marker + "|restored_sha256=" + previous);
}

// The primary's state, without parsing it again when its bytes are the text
// this program last verified there (the same bytes read the same).
}  // namespace

ProgressReadState SaveStore::primary_state(const std::string& save_path) const {
  if (verified_primary.save_path != save_path || verified_primary.text.empty())
    return read_progress_state(save_path);
  ProgressReadState state;
  const std::string location = save_file_location(save_path);
  if (fs().probe(location) == plat::PathState::Missing) return state;
  plat::ReadResult read = fs().read_file(location);
  if (read.status == plat::ReadStatus::Missing) return state;
  if (!read.ok()) {
    state.status = ProgressFileStatus::Unreadable;
    return state;
  }
  if (read.data != verified_primary.text) return read_progress_state(save_path);
  state.status = ProgressFileStatus::Valid;
  state.text = std::move(read.data);
  return state;
}

// == Quarantine and the pending clean-up ===================================================

void SaveStore::quarantine(const std::string& save_path, std::string_view detail) {
  unrecoverable_path = save_path;
  status = SaveRecoveryStatus::AtomicRollbackPending;
  notice = std::string(NOTICE_QUARANTINED);
  const std::string current = _read_save_transaction_marker(save_path);
  const std::string text = marker_is_promotion(current)
                               ? current + "|detail=" + marker_detail_text(detail)
                               : std::string(MARKER_PENDING_PREFIX) + marker_detail_text(detail);
  if (!_write_save_transaction_marker(save_path, text)) plat::log_warning(plat::format(LOG_MARKER_NOT_PERSISTED, save_path));
  plat::log_warning(plat::format(LOG_QUARANTINED, save_path, std::string(detail)));
}

void SaveStore::mark_verified_primary_cleanup_pending(const std::string& save_path) {
  unrecoverable_path = save_path;
  status = SaveRecoveryStatus::VerifiedPrimaryCleanupPending;
  notice = std::string(NOTICE_CLEANUP_PENDING);
  const std::string marker = _read_save_transaction_marker(save_path);
  if (marker_is_promotion(marker) && marker.find("|detail=") == std::string::npos) {
    const std::string text = marker + "|detail=" + std::string(DETAIL_CLEANUP_PENDING);
    if (!_write_save_transaction_marker(save_path, text))
      plat::log_warning(plat::format(LOG_CLEANUP_NOT_ANNOTATED, save_path));
  }
  plat::log_warning(plat::format(LOG_CLEANUP_PENDING, save_path));
}

bool SaveStore::remove_unverified_primary_or_quarantine(const std::string& save_path, std::string_view detail) {
  if (_remove_progress_file_if_present(save_path)) return true;
  quarantine(save_path, detail);
  return false;
}

// == Stale slots and restoration ============================================================

bool SaveStore::finalize_stale_rollbacks(const std::string& save_path) {
  const std::array<std::string, 2> slots = _save_rollback_paths(save_path);
  // A slot that cannot be examined now is not known to be stale: this one
  // save is refused and nothing is touched (quarantining for it would refuse
  // every later save).
  bool any = false;
  for (const std::string& slot : slots) {
    const plat::PathState state = fs().probe(save_file_location(slot));
    if (state == plat::PathState::Unknown) return false;
    any = any || state == plat::PathState::Present;
  }
  if (!any) return true;
  const ProgressReadState primary = read_progress_state(save_path);
  if (!primary.valid()) {
    quarantine(save_path, DETAIL_STALE_WITHOUT_PRIMARY);
    return false;
  }
  // A verified primary that the marker stands for is never quarantined for a
  // clean-up failure: a later load would replace it with an older copy. That
  // one save is refused instead, and the next one tries again.
  const bool trusted = primary_is_trusted(save_path, primary);
  const auto give_up = [&](std::string_view detail) {
    if (trusted)
      plat::log_warning(plat::format(LOG_STALE_ROLLBACK_KEPT, std::string(detail), save_path));
    else
      quarantine(save_path, detail);
    return false;
  };
  const std::string backup = backup_path(save_path);
  for (const std::string& slot : slots) {
    if (!save_file_may_exist(slot)) continue;
    if (read_progress_state(slot).valid() && !read_progress_state(backup).valid()) {
      if (!_remove_progress_file_if_present(backup)) return give_up(DETAIL_INVALID_BACKUP);
      if (!rename_save_file(slot, backup)) return give_up(DETAIL_PROMOTE_ROLLBACK);
    } else if (!_remove_progress_file_if_present(slot)) {
      return give_up(DETAIL_REDUNDANT_ROLLBACK);
    }
  }
  return true;
}

bool SaveStore::restore_primary_from_rollback(const std::string& save_path, const std::string& rollback_path) {
  // The new text stays on disk if it cannot be removed: the marker then says
  // it is not the transaction's outcome, so no start commits an unsaved change.
  disown_unverified_primary(save_path, rollback_path);
  if (!remove_unverified_primary_or_quarantine(save_path, DETAIL_UNVERIFIED_PROMOTED)) return false;
  if (!save_file_may_exist(rollback_path)) {
    quarantine(save_path, DETAIL_ROLLBACK_MISSING);
    return false;
  }
  if (!rename_save_file(rollback_path, save_path)) {
    quarantine(save_path, DETAIL_RESTORE_FAILED);
    return false;
  }
  if (!read_progress_state(save_path).valid()) {
    quarantine(save_path, DETAIL_RESTORED_INVALID);
    return false;
  }
  if (!_clear_or_commit_save_transaction(save_path)) {
    const std::string digest = _progress_file_sha256(save_path);
    const std::string marker = _read_save_transaction_marker(save_path);
    if (!digest.empty() && marker_is_promotion(marker) &&
        _transaction_field(marker, MARKER_FIELD_RESTORED_SHA256).empty())
      (void)_write_save_transaction_marker(save_path, marker + "|restored_sha256=" + digest);
    quarantine(save_path, DETAIL_RESTORED_MARKER);
    return false;
  }
  return true;
}

// == The transaction ===========================================================================

SaveOutcome SaveStore::write(const ProgressData& data, const SaveRequest& request) {
  const std::string& save_path = request.save_path;
  const bool allow_recovery_overwrite = request.allow_recovery_overwrite;
  const bool reset = request.kind == SaveKind::Reset;
  SaveOutcome outcome;
  const auto fail = [this, &outcome, &save_path](SaveReason reason) {
    outcome.reason = reason;
    if (reason == SaveReason::Saved || reason == SaveReason::SavedCleanupPending) return outcome;
    // A quarantine has its own notice; every other refusal says why in a word.
    const bool quarantined_now = status == SaveRecoveryStatus::AtomicRollbackPending && unrecoverable_path == save_path;
    outcome.notice = quarantined_now ? notice : plat::format(NOTICE_NOT_SAVED, std::string(save_refusal_text(reason)));
    return outcome;
  };
  if (const SaveNameCheck name = check_save_file_name(save_path); !name.ok) {
    plat::log_warning(plat::format(LOG_BAD_PATH, save_path, name.reason));
    return fail(SaveReason::BadPath);
  }

  // Guards: nothing on disk is touched.
  // 1. Only a record the next start would accept.
  if (!progress_dictionary_is_semantically_valid(data, false)) {
    plat::log_warning(LOG_INVALID_DATA);
    return fail(SaveReason::InvalidRecord);
  }
  // 2. A path awaiting recovery.
  if (!allow_recovery_overwrite && ((!unrecoverable_path.empty() && unrecoverable_path == save_path) ||
                                    _save_path_is_quarantined(save_path))) {
    plat::log_line(LOG_UNRECOVERABLE);
    return fail(SaveReason::AwaitingRecovery);
  }
  // 3. A reset's clean-up comes first.
  if (!allow_recovery_overwrite && reset_cleanup_pending && save_path == reset_cleanup_save_path) {
    plat::log_line(LOG_RESET_CLEANUP);
    return fail(SaveReason::ResetCleanupFirst);
  }
  // 4. The developer save guard, whatever the flags and kind; and a data
  // folder another instance holds, whose saves would overwrite each other.
  if (request.developer_guard) {
    plat::log_line(LOG_DEVELOPER_GUARD);
    return fail(SaveReason::DeveloperGuard);
  }
  if (locked_by_other_) {
    plat::log_line(LOG_FOLDER_LOCKED);
    return fail(SaveReason::FolderLocked);
  }

  // Snapshot.
  // 5. The marker that stands now and the primary.
  const std::string prior_marker = _read_save_transaction_marker(save_path);
  const std::string prior_rollback = transaction_rollback_path_in(save_path, prior_marker);
  const ProgressReadState primary = primary_state(save_path);
  const bool primary_exists = primary.status != ProgressFileStatus::Missing;
  const bool primary_valid = primary.valid();
  // 6. An invalid primary is never replaced by an ordinary save. One that
  // could not be read just now is not known to be invalid: quarantining it
  // would make the next start prefer an older copy, so only this save is
  // refused and nothing is touched.
  if (primary.status == ProgressFileStatus::Unreadable && !allow_recovery_overwrite) {
    plat::log_warning(plat::format(LOG_PRIMARY_UNREADABLE, save_path));
    return fail(SaveReason::PrimaryUnreadable);
  }
  if (primary_exists && !primary_valid && !allow_recovery_overwrite) {
    quarantine(save_path, DETAIL_INVALID_PRIMARY);
    return fail(SaveReason::PrimaryInvalid);
  }
  // 7. Slots a crashed save left behind.
  if (!reset && (primary_valid || !allow_recovery_overwrite) && !finalize_stale_rollbacks(save_path))
    return fail(SaveReason::StaleSlots);
  // 8. The slot for the primary that stands now.
  std::string rollback;
  if (primary_valid) {
    rollback = reset ? _available_reset_rollback_path(save_path) : _available_save_rollback_path(save_path);
    // Reset slots of earlier resets are stale once the primary is the one the
    // marker stands for: the reset erases them anyway, and keeping them would
    // refuse every later reset.
    if (rollback.empty() && reset && primary_is_trusted(save_path, primary)) {
      for (const std::string& slot : _save_reset_rollback_paths(save_path))
        if (!_remove_progress_file_if_present(slot)) return fail(SaveReason::NoFreeSlot);
      rollback = _available_reset_rollback_path(save_path);
    }
    if (rollback.empty()) return fail(SaveReason::NoFreeSlot);
  }

  // Staging.
  const std::string temp = temp_path(save_path);
  // 9. No stale staged file.
  if (!_remove_progress_file_if_present(temp)) return fail(SaveReason::DiskFailed);
  // 10. The text, serialised once, into a new file (never through whatever was there).
  if (fs().probe(plat::data_dir()) == plat::PathState::Missing) {
    if (const plat::FileResult made = fs().make_dirs(plat::data_dir()); !made.ok) {
      plat::log_warning(plat::format(LOG_NO_DATA_FOLDER, made.error));
      return fail(SaveReason::DiskFailed);
    }
  }
  const std::string text = plat::dump_json(data) + "\n";
  if (!fs().create_file(save_file_location(temp), text).ok) {
    _remove_progress_file_if_present(temp);
    return fail(SaveReason::DiskFailed);
  }
  // 11. Read back byte for byte. The text itself must read as a valid record
  // (serialising can change a value, such as malformed UTF-8 in a name):
  // checked once here, so the primary's read-back below need only match it.
  if (const plat::ReadResult staged = fs().read_file(save_file_location(temp)); !staged.ok() || staged.data != text) {
    _remove_progress_file_if_present(temp);
    return fail(SaveReason::DiskFailed);
  }
  // Well-formed UTF-8 throughout means the text reads back as `data` itself,
  // which passed the check at guard 1; only otherwise is it parsed again.
  if (!plat::json_text_is_valid_utf8(data)) {
    const plat::JsonParseResult parsed = plat::parse_json_object(text);
    if (!parsed.ok || !progress_dictionary_is_semantically_valid(parsed.value, false)) {
      _remove_progress_file_if_present(temp);
      return fail(SaveReason::DiskFailed);
    }
  }

  // Marker.
  // 12. The digest of the new text and the slot of the previous primary.
  std::string marker(reset ? MARKER_RESET_PROMOTION : MARKER_PRIMARY_PROMOTION);
  marker += "|sha256=" + plat::sha256_hex(text);
  if (primary_valid) marker += "|rollback=" + rollback;
  if (reset) {
    marker += std::string("|prior_quarantined=") + (marker_quarantines(prior_marker) ? "1" : "0");
    if (!prior_rollback.empty()) marker += "|prior_rollback=" + prior_rollback;
  }
  if (!_write_save_transaction_marker(save_path, marker)) {
    // A write that failed part-way must not leave a torn marker: the next
    // start would take it for a quarantine and pass over the valid primary.
    if (prior_marker.empty())
      _remove_progress_file_if_present(_save_quarantine_path(save_path));
    else if (prior_marker != MARKER_UNREADABLE)
      (void)_write_save_transaction_marker(save_path, prior_marker);
    _remove_progress_file_if_present(temp);
    return fail(SaveReason::DiskFailed);
  }
  // 13. Fault point: stop with the staged file and the marker on disk.
  if (fault_fires(request, outcome, FAULT_AFTER_MARKER)) return fail(SaveReason::FaultInjected);

  // Rotation.
  // 14. The valid primary moves into its slot; an invalid one (recovery
  // overwrite only) is removed.
  const bool rotated = primary_valid;
  if (primary_valid) {
    if (!rename_save_file(save_path, rollback)) {
      _clear_or_commit_save_transaction(save_path);
      _remove_progress_file_if_present(temp);
      return fail(SaveReason::DiskFailed);
    }
  } else if (primary_exists && !remove_unverified_primary_or_quarantine(save_path, DETAIL_REMOVE_INVALID_PRIMARY)) {
    _remove_progress_file_if_present(temp);
    return fail(SaveReason::DiskFailed);
  }

  // Promotion and verification.
  // 15. The staged file becomes the primary.
  if (!rename_save_file(temp, save_path)) {
    if (rotated)
      restore_primary_from_rollback(save_path, rollback);
    else
      _clear_or_commit_save_transaction(save_path);
    _remove_progress_file_if_present(temp);
    return fail(SaveReason::DiskFailed);
  }
  // 16 and 17. It must read back as the same text and pass the check.
  const auto undo_promotion = [&](std::string_view detail) {
    if (rotated) {
      restore_primary_from_rollback(save_path, rollback);
      return fail(SaveReason::DiskFailed);
    }
    disown_unverified_primary(save_path, {});
    if (remove_unverified_primary_or_quarantine(save_path, detail)) _clear_or_commit_save_transaction(save_path);
    return fail(SaveReason::DiskFailed);
  };
  // The bytes are the text checked at step 11, so they read as a valid record.
  const plat::ReadResult promoted = fs().read_file(save_file_location(save_path));
  if (promoted.status == plat::ReadStatus::Missing || promoted.status == plat::ReadStatus::CannotOpen)
    return undo_promotion(DETAIL_UNREADABLE_PROMOTED);
  if (!promoted.ok() || promoted.data != text) return undo_promotion(DETAIL_MISMATCHED_PROMOTED);
  verified_primary = {save_path, text};

  // Commit.
  // 18. Fault point: the marker's clean-up counts as failed.
  const bool cleared = !fault_fires(request, outcome, FAULT_AFTER_VERIFIED_PRIMARY) && _clear_or_commit_save_transaction(save_path);
  // 19. A marker that stays after a verified promotion: the save counts.
  if (!cleared) {
    mark_verified_primary_cleanup_pending(save_path);
    outcome.notice = notice;
    return fail(SaveReason::SavedCleanupPending);
  }
  // 20. The previous primary becomes the backup; when that cannot happen the
  // slot stays and the next save finalises it.
  if (rotated) {
    const std::string backup = backup_path(save_path);
    if (_remove_progress_file_if_present(backup)) rename_save_file(rollback, backup);
  }
  return fail(SaveReason::Saved);
}

// == Words, health fields and the lock =========================================================

namespace {
// clang-format off
constexpr std::array<std::string_view, SAVE_REASON_COUNT> SAVE_REASON_WORDS = {
    "saved", "saved_cleanup_pending", "bad_path", "invalid_record", "awaiting_recovery", "reset_cleanup_first",
    "developer_guard", "folder_locked", "primary_unreadable", "primary_invalid", "stale_slots", "no_free_slot",
    "disk_failed", "fault_injected"};
// clang-format on
static_assert(static_cast<std::size_t>(SaveReason::FaultInjected) + 1 == SAVE_REASON_COUNT, "one word per reason");
static_assert(static_cast<std::size_t>(SaveRecoveryStatus::DataFolderLocked) + 1 == SAVE_RECOVERY_STATUS_COUNT,
              "one word per status");

constexpr std::string_view NOTICE_FOLDER_LOCKED = "Another Velith Yvark is already using this save folder. This one plays with your progress for this session only and saves nothing; close the other one and restart to save again.";
constexpr std::string_view LOG_LOCK_UNAVAILABLE = "Vuvevuvivod could not lock the data folder (%s); saving as usual.";

const std::array<std::string_view, 6> HEALTH_FIELD_NAMES = {
    "last_save_recovery_status", "last_save_recovery_notice", "last_unrecoverable_save_path",
    "reset_cleanup_pending",     "reset_cleanup_save_path",   "reset_cleanup_legacy_path"};
}  // namespace

std::string_view save_recovery_status_word(SaveRecoveryStatus status) {
  return SAVE_RECOVERY_STATUS_WORDS[static_cast<std::size_t>(status)];
}

std::string_view save_reason_word(SaveReason reason) { return SAVE_REASON_WORDS[static_cast<std::size_t>(reason)]; }

const std::array<std::string_view, 6>& SaveStore::field_names() { return HEALTH_FIELD_NAMES; }

std::optional<plat::Json> SaveStore::field_json(std::string_view name) const {
  if (name == HEALTH_FIELD_NAMES[0]) return plat::Json(std::string(status_word()));
  if (name == HEALTH_FIELD_NAMES[1]) return plat::Json(notice);
  if (name == HEALTH_FIELD_NAMES[2]) return plat::Json(unrecoverable_path);
  if (name == HEALTH_FIELD_NAMES[3]) return plat::Json(reset_cleanup_pending);
  if (name == HEALTH_FIELD_NAMES[4]) return plat::Json(reset_cleanup_save_path);
  if (name == HEALTH_FIELD_NAMES[5]) return plat::Json(reset_cleanup_legacy_path);
  return std::nullopt;
}

bool SaveStore::lock_data_folder() {
  if (lock_) return true;
  if (fs().probe(plat::data_dir()) == plat::PathState::Missing) (void)fs().make_dirs(plat::data_dir());
  plat::FolderLockResult r = fs().lock_folder(save_file_location(DATA_FOLDER_LOCK_NAME));
  if (r.lock) {
    lock_ = std::move(r.lock);
    locked_by_other_ = false;
    return true;
  }
  if (!r.held_elsewhere) {
    // A folder the game cannot even open a lock file in will refuse the saves
    // themselves, each with its own reason: nothing is gained by refusing here.
    plat::log_warning(plat::format(LOG_LOCK_UNAVAILABLE, r.error));
    return true;
  }
  locked_by_other_ = true;
  status = SaveRecoveryStatus::DataFolderLocked;
  notice = std::string(NOTICE_FOLDER_LOCKED);
  return false;
}

}  // namespace game

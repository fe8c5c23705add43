// The save store's reset of local progress: the player's way out of a quarantined,
// ambiguous or damaged save, and a fresh start on request.
//
// Two phases, so that no crash can leave old progress restorable behind a
// reset the player confirmed. First a reset transaction writes the reset
// record (everything back to a first start except the four feedback settings
// and keys this version does not set) carrying "reset_cleanup_pending" true;
// it writes with recovery overwrite, so only the developer save guard stops
// it. Then loading applies that record and resumes the clean-up: a durable
// marker file, erasing every recovery source of the save and legacy paths,
// writing the record again with the flag cleared, erasing once more, and
// removing the marker. A clean-up that cannot finish is resumed by the next
// load (at the next start or the next reset); ordinary saves wait for it.
#include <string>

#include "game/save/save_store.h"

#include "game/save/save_files.h"
#include "platform/log.h"
#include "platform/strings.h"

namespace game {

namespace {

// clang-format off
// == Status lines and notices ========================================================
// The reset record is already on disk when this happens: the next load (a
// retried reset or the next start) applies it and finishes the reset.
constexpr std::string_view NOTICE_QUARANTINE_CLEAR_FAILED = "Verified reset data was committed, but the durable quarantine marker could not be cleared. The reset finishes when you retry Reset Local Progress or restart Velith Yvark; ordinary saves are paused until then.";
constexpr std::string_view NOTICE_RESET_NOT_LOADED = "Reset data was saved, but it could not be loaded back. Restart Velith Yvark to finish the reset.";
constexpr std::string_view NOTICE_CLEANUP_GUARDED = "Confirmed reset cleanup is pending, but the developer save guard left all local files untouched.";
constexpr std::string_view NOTICE_CLEANUP_NO_MARKER = "Reset cleanup could not persist its durable retry marker. No recovery sources were erased; retry Reset Local Progress.";
constexpr std::string_view NOTICE_CLEANUP_SOURCE_KEPT = "Reset progress was saved, but an older recovery source could not be erased. Ordinary saves are paused; retry Reset Local Progress.";
constexpr std::string_view NOTICE_CLEANUP_NOT_FINALIZED = "Old progression was erased, but reset cleanup could not be finalized. The durable retry marker remains; retry Reset Local Progress.";
constexpr std::string_view NOTICE_CLEANUP_ARTIFACT_KEPT = "Reset was finalized, but a reset-only recovery artifact could not be removed. The durable retry marker remains; retry Reset Local Progress.";
constexpr std::string_view NOTICE_CLEANUP_MARKER_KEPT = "Reset artifacts were erased, but the durable cleanup marker could not be cleared. Retry Reset Local Progress.";

constexpr std::string_view LOG_BAD_PATHS = "Vuvevuvivod refused to reset '%s' and '%s': %s.";

// clang-format on

}  // namespace

ResetOutcome SaveStore::reset(const ProgressData& reset_record, const LoadRequest& request) {
  ResetOutcome outcome;
  const auto finish = [this, &outcome] {
    outcome.status = status;
    outcome.notice = notice;
    return outcome;
  };
  const SaveNameCheck save_name = check_save_file_name(request.save_path);
  const SaveNameCheck legacy_name = check_save_file_name(request.legacy_path);
  if (!save_name.ok || !legacy_name.ok) {
    plat::log_warning(plat::format(LOG_BAD_PATHS, request.save_path, request.legacy_path,
                                   save_name.ok ? legacy_name.reason : save_name.reason));
    return finish();
  }
  // 1. The reset record, committed as a reset transaction.
  if (!write(reset_record, SaveRequest{request.save_path, true, SaveKind::Reset, request.developer_guard, {}}).saved())
    return finish();
  // 2. A marker left as "committed" (or by a commit whose clean-up is pending).
  if (!_remove_progress_file_if_present(_save_quarantine_path(request.save_path))) {
    unrecoverable_path = request.save_path;
    status = SaveRecoveryStatus::ResetQuarantineClearFailed;
    notice = std::string(NOTICE_QUARANTINE_CLEAR_FAILED);
    return finish();
  }
  // 3 and 4. Loading takes the reset record into the game and resumes the clean-up.
  outcome.committed = true;
  (void)load(request);
  outcome.complete = !reset_cleanup_pending && status == SaveRecoveryStatus::ResetComplete;
  if (!outcome.complete && notice.empty()) notice = std::string(NOTICE_RESET_NOT_LOADED);
  return finish();
}

bool SaveStore::resume_reset_cleanup(const LoadRequest& request) {
  const std::string& save_path = request.save_path;
  const std::string& legacy_path = request.legacy_path;
  // 1. Nothing owed.
  if (!reset_cleanup_pending && !_reset_cleanup_marker_pending(save_path)) return true;
  // 2. Owed for these paths.
  reset_cleanup_pending = true;
  reset_cleanup_save_path = save_path;
  reset_cleanup_legacy_path = legacy_path;
  const auto stop = [this](SaveRecoveryStatus why, std::string_view text) {
    status = why;
    notice = std::string(text);
    return false;
  };
  // 3. The developer save guard touches no file.
  if (request.developer_guard || locked_by_other_) return stop(SaveRecoveryStatus::ResetCleanupGuarded, NOTICE_CLEANUP_GUARDED);
  // 4. The durable marker, so a crash from here on resumes the clean-up.
  if (!_write_reset_cleanup_marker(save_path)) return stop(SaveRecoveryStatus::ResetCleanupPending, NOTICE_CLEANUP_NO_MARKER);
  // 5. Every older copy goes.
  if (!_erase_reset_recovery_sources(save_path, legacy_path))
    return stop(SaveRecoveryStatus::ResetCleanupPending, NOTICE_CLEANUP_SOURCE_KEPT);
  // 6. The record again, owing nothing.
  reset_cleanup_pending = false;
  ProgressData settled = adopted_;
  settled["reset_cleanup_pending"] = false;
  if (!write(settled, SaveRequest{save_path, true, SaveKind::Ordinary, false, {}}).saved()) {
    reset_cleanup_pending = true;
    return stop(SaveRecoveryStatus::ResetCleanupPending, NOTICE_CLEANUP_NOT_FINALIZED);
  }
  // 7. That write left the reset record as the backup.
  if (!_erase_reset_recovery_sources(save_path, legacy_path)) {
    reset_cleanup_pending = true;
    return stop(SaveRecoveryStatus::ResetCleanupPending, NOTICE_CLEANUP_ARTIFACT_KEPT);
  }
  // 8. The marker last.
  if (!_clear_reset_cleanup_marker(save_path)) {
    reset_cleanup_pending = true;
    return stop(SaveRecoveryStatus::ResetCleanupPending, NOTICE_CLEANUP_MARKER_KEPT);
  }
  // 9. Done: saves are open again.
  reset_cleanup_save_path.clear();
  reset_cleanup_legacy_path.clear();
  unrecoverable_path.clear();
  status = SaveRecoveryStatus::ResetComplete;
  notice.clear();
  return true;
}

}  // namespace game

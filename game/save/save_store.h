// The save store: the one unit that writes, loads and resets the saved
// progress, and remembers how healthy the save is. It knows nothing of the
// run scene: a request carries what the caller decides (the path, recovery
// overwrite, the developer save guard), an outcome record says what happened
// (a reason code and the notice for the player), and loading hands the record
// it chose to the caller's `adopt` function, which takes it into the game and
// answers the record the game would save now.
//
// What one save does on disk is save_store.cpp's essay; loading with its
// fallbacks is save_store_load.cpp's; the two-phase reset save_store_reset.cpp's.
//
// The store also holds the data folder's lock: one instance at a time may
// save into a folder. An instance that finds the folder locked by another
// loads the progress for this session, says so, and never writes a file.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "game/save/progress_keys.h"
#include "game/save/save_limits.h"
#include "platform/files.h"
#include "platform/json.h"

namespace game {

// == Recovery status ================================================================
// The save's health after the last load, save or reset, as its word
// (`last_save_recovery_status`, printed by the driver and shown in logs).
enum class SaveRecoveryStatus : std::uint8_t {
  NoSave,
  SavePathRefused,
  PrimaryLoaded,
  TempRecovered,
  RollbackRecovered,
  BackupRecovered,
  LegacyMigrated,
  RollbackRecoveredQuarantinePending,
  BackupRecoveredQuarantinePending,
  LegacyMigratedQuarantinePending,
  RollbackLoadedRestoreFailed,
  BackupLoadedRestoreFailed,
  LegacyLoadedMigrationFailed,
  PrimaryUnreadableCopyLoaded,
  AtomicRollbackPending,
  VerifiedPrimaryCleanupPending,
  AmbiguousRollbackRecovery,
  DefaultsAfterCorruption,
  ResetCleanupPrimaryInvalid,
  ResetQuarantineClearFailed,
  ResetCleanupGuarded,
  ResetCleanupPending,
  ResetComplete,
  DataFolderLocked,
};
inline constexpr std::size_t SAVE_RECOVERY_STATUS_COUNT = 24;
// clang-format off
inline constexpr std::array<std::string_view, SAVE_RECOVERY_STATUS_COUNT> SAVE_RECOVERY_STATUS_WORDS = {
    "no_save",                               // NoSave
    "save_path_refused",                     // SavePathRefused
    "primary_loaded",                        // PrimaryLoaded
    "temp_recovered",                        // TempRecovered
    "rollback_recovered",                    // RollbackRecovered
    "backup_recovered",                      // BackupRecovered
    "legacy_migrated",                       // LegacyMigrated
    "rollback_recovered_quarantine_pending", // RollbackRecoveredQuarantinePending
    "backup_recovered_quarantine_pending",   // BackupRecoveredQuarantinePending
    "legacy_migrated_quarantine_pending",    // LegacyMigratedQuarantinePending
    "rollback_loaded_restore_failed",        // RollbackLoadedRestoreFailed
    "backup_loaded_restore_failed",          // BackupLoadedRestoreFailed
    "legacy_loaded_migration_failed",        // LegacyLoadedMigrationFailed
    "primary_unreadable_copy_loaded",        // PrimaryUnreadableCopyLoaded
    "atomic_rollback_pending",               // AtomicRollbackPending
    "verified_primary_cleanup_pending",      // VerifiedPrimaryCleanupPending
    "ambiguous_rollback_recovery",           // AmbiguousRollbackRecovery
    "defaults_after_corruption",             // DefaultsAfterCorruption
    "reset_cleanup_primary_invalid",         // ResetCleanupPrimaryInvalid
    "reset_quarantine_clear_failed",         // ResetQuarantineClearFailed
    "reset_cleanup_guarded",                 // ResetCleanupGuarded
    "reset_cleanup_pending",                 // ResetCleanupPending
    "reset_complete",                        // ResetComplete
    "data_folder_locked",                    // DataFolderLocked
};
// clang-format on
std::string_view save_recovery_status_word(SaveRecoveryStatus status);

// == Requests and outcomes ============================================================

enum class SaveKind : std::uint8_t { Ordinary, Reset };

struct SaveRequest {
  std::string save_path = std::string(SAVE_PATH);
  bool allow_recovery_overwrite = false;  // a restoration, migration or reset may replace a damaged primary
  SaveKind kind = SaveKind::Ordinary;
  bool developer_guard = false;           // a developer build: nothing is written
  std::string fault_point;                // a test's fault point ("after_marker", "after_verified_primary"), or ""
};

// Why a save ended as it did. One word each, for logs and tests.
enum class SaveReason : std::uint8_t {
  Saved,
  SavedCleanupPending,  // on disk and verified; its marker waits for the next start
  BadPath,
  InvalidRecord,
  AwaitingRecovery,     // the path is quarantined or unrecoverable
  ResetCleanupFirst,
  DeveloperGuard,
  FolderLocked,         // another instance holds the data folder
  PrimaryUnreadable,    // the primary exists but cannot be read now
  PrimaryInvalid,       // an ordinary save found a damaged primary: quarantined
  StaleSlots,           // a crashed save's slots could not be finalised
  NoFreeSlot,
  DiskFailed,           // staging, the marker, the rotation or the promotion failed
  FaultInjected,
};
inline constexpr std::size_t SAVE_REASON_COUNT = 14;
std::string_view save_reason_word(SaveReason reason);

struct SaveOutcome {
  SaveReason reason = SaveReason::DiskFailed;
  // For the player: why the change is in memory only (a failed save), or
  // that the clean-up is pending; "" after a plain success.
  std::string notice;
  bool fault_fired = false;  // the request's fault point fired (the caller clears its tag)
  bool saved() const { return reason == SaveReason::Saved || reason == SaveReason::SavedCleanupPending; }
};

// Takes a loaded record into the game and answers the record the game would
// save now (its current form: a legacy record migrated, limits applied).
// The record is handed over (moved), so a large record is never copied.
using AdoptRecord = std::function<ProgressData(ProgressData&&)>;
// Takes only the four feedback settings of a record (a reset keeps them).
using AdoptSettings = std::function<void(const ProgressData&)>;

struct LoadRequest {
  std::string save_path = std::string(SAVE_PATH);
  std::string legacy_path = std::string(LEGACY_SAVE_PATH);
  bool developer_guard = false;
  AdoptRecord adopt;
  AdoptSettings adopt_settings;
};

struct LoadOutcome {
  SaveRecoveryStatus status = SaveRecoveryStatus::NoSave;
  std::string notice;    // the Local Save Notice, "" when the player need not know
  bool applied = false;  // a record was adopted
};

struct ResetOutcome {
  bool committed = false;  // the reset record is on disk and was loaded back
  bool complete = false;   // and every older copy is gone
  SaveRecoveryStatus status = SaveRecoveryStatus::NoSave;
  std::string notice;
};

// == The store ===========================================================================

class SaveStore {
 public:
  // -- Health (the scene's save health fields, by their names) ------------------------
  SaveRecoveryStatus status = SaveRecoveryStatus::NoSave;
  std::string notice;                 // last_save_recovery_notice
  std::string unrecoverable_path;     // last_unrecoverable_save_path: ordinary saves to it are refused
  bool reset_cleanup_pending = false;
  std::string reset_cleanup_save_path;
  std::string reset_cleanup_legacy_path;

  std::string_view status_word() const { return save_recovery_status_word(status); }
  // The health fields by their names ("last_save_recovery_status", ...), for the driver.
  std::optional<plat::Json> field_json(std::string_view name) const;
  static const std::array<std::string_view, 6>& field_names();

  // -- The data folder's lock ------------------------------------------------------------
  // Takes the lock when this store does not hold it yet. False only when
  // another instance holds it; then every later write is refused.
  bool lock_data_folder();
  bool folder_locked_by_other() const { return locked_by_other_; }
  // Gives the lock up (the program ends; a test's "next start" follows).
  void release_data_folder() { lock_.reset(); }

  // -- Operations ------------------------------------------------------------------------
  // One transactional save of `record` (the whole record, unknown keys included).
  SaveOutcome write(const ProgressData& record, const SaveRequest& request);
  // Settles what an interrupted save left, chooses the best copy, adopts it
  // and writes it back where needed; resumes a reset's clean-up.
  LoadOutcome load(const LoadRequest& request);
  // The two-phase reset: `reset_record` (with "reset_cleanup_pending" true)
  // as a reset transaction, then loading it back and the clean-up.
  ResetOutcome reset(const ProgressData& reset_record, const LoadRequest& request);
  // Refuses ordinary saves to the path until a start recovers it or a reset:
  // the marker keeps the detail (a promotion marker gains it as a field).
  void quarantine(const std::string& save_path, std::string_view detail);

  // The text of the primary this store last wrote and verified, by save path:
  // a primary whose bytes are exactly these is valid without being parsed again.
  struct VerifiedPrimary {
    std::string save_path;
    std::string text;
  };
  VerifiedPrimary verified_primary;

 private:
  // save_store.cpp: the transaction and quarantine
  void mark_verified_primary_cleanup_pending(const std::string& save_path);
  bool finalize_stale_rollbacks(const std::string& save_path);
  bool restore_primary_from_rollback(const std::string& save_path, const std::string& rollback_path);
  bool remove_unverified_primary_or_quarantine(const std::string& save_path, std::string_view detail);
  ProgressReadState primary_state(const std::string& save_path) const;
  // save_store_load.cpp
  bool recover_verified_first_save_temp(const std::string& save_path, const std::string& marker_text, bool guarded);
  bool recover_interrupted_reset_primary(const std::string& save_path, const std::string& marker_text);
  void remove_leftover_staging(const std::string& save_path);
  // save_store_reset.cpp
  bool resume_reset_cleanup(const LoadRequest& request);

  // The record the last load adopted, in the game's current form (the reset's
  // clean-up writes it again, owing nothing).
  ProgressData adopted_;
  std::shared_ptr<plat::FolderLock> lock_;
  bool locked_by_other_ = false;
};

}  // namespace game

// The save store's files: their names, the transaction marker's text, the
// reset clean-up marker, digests and the small file steps the transaction is
// made of. Nothing here knows the run scene; the transaction, loading and the
// reset (run_scene_save_*.cpp) put these steps together.
//
// Every save path is the name of one file in the per-user data folder, and
// the companions are that name plus a suffix. The marker stores paths in the
// same form (a bare name), so moving the data folder never breaks a marker.
// A name with a folder part or ".." is refused before any file is touched:
// nothing outside the data folder can be written or erased.
//
// Every file name and marker text below is part of the stored format: files
// written by earlier versions rely on them, so none of them ever changes.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "platform/json.h"

namespace game {

// == Companion files =============================================================
inline constexpr std::string_view SAVE_TEMP_SUFFIX = ".tmp";                      // the staged text
inline constexpr std::string_view SAVE_ROLLBACK_SUFFIX = ".rollback";             // ordinary rollback slots
inline constexpr std::string_view SAVE_ROLLBACK_SECOND_SUFFIX = ".rollback.1";
inline constexpr std::string_view SAVE_RESET_ROLLBACK_SUFFIX = ".reset.rollback";  // rollback slots of a reset
inline constexpr std::string_view SAVE_RESET_ROLLBACK_SECOND_SUFFIX = ".reset.rollback.1";
inline constexpr std::string_view SAVE_BACKUP_SUFFIX = ".bak";                    // the primary before the last save
inline constexpr std::string_view SAVE_QUARANTINE_SUFFIX = ".quarantine";         // the transaction marker
inline constexpr std::string_view SAVE_RESET_CLEANUP_SUFFIX = ".reset_cleanup";   // the durable reset clean-up marker
inline constexpr std::string_view SAVE_MARKER_STAGING_SUFFIX = ".new";            // a marker's text before its rename

// The recovery sources of a save path, in the order the reset erases them.
inline constexpr std::array<std::string_view, 7> SAVE_RECOVERY_SOURCE_SUFFIXES = {
    SAVE_TEMP_SUFFIX,           SAVE_BACKUP_SUFFIX,         SAVE_QUARANTINE_SUFFIX,
    SAVE_ROLLBACK_SUFFIX,       SAVE_ROLLBACK_SECOND_SUFFIX, SAVE_RESET_ROLLBACK_SUFFIX,
    SAVE_RESET_ROLLBACK_SECOND_SUFFIX};
static_assert(SAVE_RECOVERY_SOURCE_SUFFIXES.size() == 7, "a save path has seven recovery sources");

// == Marker texts ==================================================================
inline constexpr std::string_view MARKER_COMMITTED = "committed";
inline constexpr std::string_view MARKER_PENDING_PREFIX = "pending:";
inline constexpr std::string_view MARKER_PRIMARY_PROMOTION = "pending:primary promotion";
inline constexpr std::string_view MARKER_RESET_PROMOTION = "pending:reset promotion";
inline constexpr std::string_view MARKER_UNREADABLE = "pending:unreadable";  // read, never written
inline constexpr std::string_view MARKER_FIELD_SHA256 = "sha256";
inline constexpr std::string_view MARKER_FIELD_ROLLBACK = "rollback";
inline constexpr std::string_view MARKER_FIELD_PRIOR_QUARANTINED = "prior_quarantined";
inline constexpr std::string_view MARKER_FIELD_PRIOR_ROLLBACK = "prior_rollback";
inline constexpr std::string_view MARKER_FIELD_RESTORED_SHA256 = "restored_sha256";
inline constexpr std::string_view MARKER_FIELD_DETAIL = "detail";
inline constexpr std::string_view RESET_CLEANUP_MARKER_TEXT = "pending";
// Stands in a marker's "restored_sha256" when the primary left on disk is an
// unsaved new text and no previous primary exists: no digest equals it, so
// loading never takes that primary as the transaction's outcome.
inline constexpr std::string_view MARKER_NO_RESTORED_PRIMARY = "none";

// == Save names ====================================================================

// Whether a save or legacy path is a plain file name for the data folder: not
// empty, no "/" or "\", not "." or "..", no NUL, short enough for every suffix.
struct SaveNameCheck {
  bool ok = false;
  std::string reason;  // why not, for the log
};
SaveNameCheck check_save_file_name(std::string_view name);
// Where a save name lives: the data folder + "/" + name.
std::string save_file_location(std::string_view name);

std::string save_companion_path(std::string_view save_path, std::string_view suffix);
std::array<std::string, 2> _save_rollback_paths(std::string_view save_path);
std::array<std::string, 2> _save_reset_rollback_paths(std::string_view save_path);
std::string _save_quarantine_path(std::string_view save_path);
std::string _save_reset_cleanup_marker_path(std::string_view save_path);

// == The transaction marker's text =================================================

// The whole text of P.quarantine, one line: "" (no transaction), "committed",
// a promotion marker with its fields, or "pending:" and a quarantine detail.
using SaveTransactionMarker = std::string;

// The value of the first "|"-separated piece that begins with name + "=", or "".
std::string _transaction_field(std::string_view marker_text, std::string_view name);
bool marker_is_promotion(std::string_view marker_text);        // either promotion state, with its fields
bool marker_is_reset_promotion(std::string_view marker_text);
// A marker that quarantines its path: not empty and not exactly "committed".
bool marker_quarantines(std::string_view marker_text);
// A detail as one marker field's value: "|" becomes "/", line breaks spaces.
std::string marker_detail_text(std::string_view detail);
// The marker's transaction rollback path, when it names one of the four slots
// of the save path; "" otherwise. The prior rollback: "prior_rollback" when it
// names one of the two ordinary slots.
std::string transaction_rollback_path_in(std::string_view save_path, std::string_view marker_text);
std::string transaction_prior_rollback_path_in(std::string_view save_path, std::string_view marker_text);

// == File steps (every path a save name) ============================================

// "" without a marker file; MARKER_UNREADABLE when one exists but cannot be read.
SaveTransactionMarker _read_save_transaction_marker(std::string_view save_path);
// Writes a marker as every save file is written: staged as marker + ".new",
// flushed, renamed over the marker's name; true when it stands.
bool write_save_marker_file(std::string_view marker_path, std::string_view text);
bool _write_save_transaction_marker(std::string_view save_path, std::string_view text);
bool _save_path_is_quarantined(std::string_view save_path);
std::string _transaction_rollback_path(std::string_view save_path);        // read from disk
std::string _transaction_prior_rollback_path(std::string_view save_path);  // read from disk
// True when no marker file exists or it was removed; else whether "committed" could be written into it.
bool _clear_or_commit_save_transaction(std::string_view save_path);
// 64 lower-case hex digits of the file's bytes; "" when it cannot be read.
std::string _progress_file_sha256(std::string_view path);
// The first slot of the pair that does not exist, or "" (a slot that cannot be examined is not free).
std::string _available_save_rollback_path(std::string_view save_path);
std::string _available_reset_rollback_path(std::string_view save_path);
// True when the path is empty, nothing is there, or it was removed.
bool _remove_progress_file_if_present(std::string_view path);
// Whether something is at the path, or it cannot be told (then it counts as there).
bool save_file_may_exist(std::string_view path);
// A rename inside the data folder; a rename that could not be synced still counts (it is on disk).
bool rename_save_file(std::string_view from, std::string_view to);

bool _write_reset_cleanup_marker(std::string_view save_path);
bool _reset_cleanup_marker_pending(std::string_view save_path);  // a file that reads "pending"
bool _clear_reset_cleanup_marker(std::string_view save_path);
// Removes every recovery source of the save path and, when the legacy path
// differs, the legacy file and its seven companions; tries all even after a
// failure. True when none remains.
bool _erase_reset_recovery_sources(std::string_view save_path, std::string_view legacy_path);

// Whether P's digest is the outcome the marker's transaction stands for.
bool _primary_matches_interrupted_transaction(std::string_view save_path, std::string_view marker_text);

}  // namespace game

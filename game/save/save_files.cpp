/*
 * Turns a save name into its companion names, reads and writes the marker text that records a
 * transaction, and performs the file steps built on both. Names stay bare until a step passes them
 * through save_file_location. The functions after check_save_file_name don't repeat its checks, so
 * a name has to pass it first. No state is kept in memory between calls: what a transaction has
 * reached is read back from its marker on disk. Markers are replaced by rename, and removals count
 * an absent file as success, so a step can be repeated.
 */
#include "game/save/save_files.h"

#include "platform/files.h"
#include "platform/log.h"
#include "platform/sha256.h"

namespace game {

namespace {

// The longest suffix is ".reset.rollback.1"; file names stop at 255 bytes.
constexpr std::size_t SAVE_NAME_MAX_BYTES = 200;

plat::FileSystem& fs() { return plat::files(); }

}  // namespace

// == Save names ====================================================================

SaveNameCheck check_save_file_name(std::string_view name) {
  const auto refuse = [](std::string why) { return SaveNameCheck{false, std::move(why)}; };
  if (name.empty()) return refuse("the save path is empty");
  // A name of exactly 200 bytes passes, 201 is refused. The staged clean-up marker adds
  // ".reset_cleanup" and ".new", 18 bytes, which makes 218 and stays under 255.
  if (name.size() > SAVE_NAME_MAX_BYTES)
    return refuse("the save path is longer than " + std::to_string(SAVE_NAME_MAX_BYTES) + " bytes");
  // These two hold no separator, so the loop below would let them through.
  if (name == "." || name == "..") return refuse("the save path names a folder, not a file");
  for (char c : name) {
    if (c == '/' || c == '\\') return refuse("the save path has a folder part; only a file name in the data folder is taken");
    // A string_view can carry a NUL, but a C-style file call would stop there and reach a shorter
    // name than the one checked.
    if (c == '\0') return refuse("the save path holds a NUL byte");
  }
  return {true, {}};
}

std::string save_file_location(std::string_view name) { return plat::data_path(name); }

std::string save_companion_path(std::string_view save_path, std::string_view suffix) {
  return std::string(save_path) + std::string(suffix);
}

std::array<std::string, 2> _save_rollback_paths(std::string_view save_path) {
  return {save_companion_path(save_path, SAVE_ROLLBACK_SUFFIX), save_companion_path(save_path, SAVE_ROLLBACK_SECOND_SUFFIX)};
}

std::array<std::string, 2> _save_reset_rollback_paths(std::string_view save_path) {
  return {save_companion_path(save_path, SAVE_RESET_ROLLBACK_SUFFIX),
          save_companion_path(save_path, SAVE_RESET_ROLLBACK_SECOND_SUFFIX)};
}

std::string _save_quarantine_path(std::string_view save_path) {
  return save_companion_path(save_path, SAVE_QUARANTINE_SUFFIX);
}

std::string _save_reset_cleanup_marker_path(std::string_view save_path) {
  return save_companion_path(save_path, SAVE_RESET_CLEANUP_SUFFIX);
}

// == The transaction marker's text =================================================

std::string _transaction_field(std::string_view marker_text, std::string_view name) {
  // Walks the "|"-separated pieces. For "sha256" in "pending:primary promotion|sha256=ab", the
  // first piece ends at 25 and doesn't match; the next starts at 26 and yields "ab". Matching from
  // the piece's start, with "=" right after the name, keeps "restored_sha256=" from answering for
  // "sha256". An empty value looks the same as an absent field.
  std::size_t start = 0;
  // "<=" lets start equal the size, which gives one last empty piece after a trailing "|". The
  // step past the end then stops the loop before substr could throw.
  while (start <= marker_text.size()) {
    std::size_t end = marker_text.find('|', start);
    if (end == std::string_view::npos) end = marker_text.size();
    const std::string_view piece = marker_text.substr(start, end - start);
    if (piece.size() > name.size() && piece.substr(0, name.size()) == name && piece[name.size()] == '=')
      return std::string(piece.substr(name.size() + 1));
    start = end + 1;
  }
  return {};
}

namespace {
// The state must be the whole text or end at a "|", so "pending:primary promotions" is not a
// promotion. The equality also proves the text is long enough for the index that follows it.
bool begins_as_state(std::string_view text, std::string_view state) {
  return text.substr(0, state.size()) == state && (text.size() == state.size() || text[state.size()] == '|');
}
}  // namespace

bool marker_is_promotion(std::string_view marker_text) {
  return begins_as_state(marker_text, MARKER_PRIMARY_PROMOTION) || begins_as_state(marker_text, MARKER_RESET_PROMOTION);
}

bool marker_is_reset_promotion(std::string_view marker_text) {
  return begins_as_state(marker_text, MARKER_RESET_PROMOTION);
}

// The comparison is exact: "committed" with a trailing newline still quarantines, as does
// MARKER_UNREADABLE. An empty marker file counts as no transaction.
bool marker_quarantines(std::string_view marker_text) {
  return !marker_text.empty() && marker_text != MARKER_COMMITTED;
}

// Keeps a detail inside its own piece: "x|rollback=y" becomes "x/rollback=y", which the field
// search can't mistake for a rollback field.
std::string marker_detail_text(std::string_view detail) {
  std::string out(detail);
  for (char& c : out) {
    if (c == '|') c = '/';
    if (c == '\n' || c == '\r') c = ' ';
  }
  return out;
}

std::string transaction_rollback_path_in(std::string_view save_path, std::string_view marker_text) {
  // The first "rollback=" piece whose value is one of the four slots.
  std::size_t start = 0;
  const std::string_view key = "rollback=";
  const std::array<std::string, 2> ordinary = _save_rollback_paths(save_path);
  const std::array<std::string, 2> reset = _save_reset_rollback_paths(save_path);
  while (start <= marker_text.size()) {
    std::size_t end = marker_text.find('|', start);
    if (end == std::string_view::npos) end = marker_text.size();
    const std::string_view piece = marker_text.substr(start, end - start);
    if (piece.substr(0, key.size()) == key) {
      const std::string_view value = piece.substr(key.size());
      // The marker's value only selects a slot; the path returned is built from save_path. A value
      // that matches none doesn't end the search, and later "rollback=" pieces are still tried.
      for (const std::string& slot : {ordinary[0], ordinary[1], reset[0], reset[1]})
        if (value == slot) return slot;
    }
    start = end + 1;
  }
  return {};
}

std::string transaction_prior_rollback_path_in(std::string_view save_path, std::string_view marker_text) {
  // Unlike the rollback search above, only the first "prior_rollback" field is looked at, and a
  // reset slot there gives "".
  const std::string value = _transaction_field(marker_text, MARKER_FIELD_PRIOR_ROLLBACK);
  for (const std::string& slot : _save_rollback_paths(save_path))
    if (value == slot) return slot;
  return {};
}

// == File steps =====================================================================

bool save_file_may_exist(std::string_view path) {
  return !path.empty() && fs().probe(save_file_location(path)) != plat::PathState::Missing;
}

bool rename_save_file(std::string_view from, std::string_view to) {
  const plat::FileResult r = fs().rename(save_file_location(from), save_file_location(to));
  // Returning false here would make write_save_marker_file report a failure although the new
  // marker already stands.
  if (r.ok && !r.durable) plat::log_warning("Vuvevuvivod save folder not flushed: " + r.error);
  return r.ok;
}

SaveTransactionMarker _read_save_transaction_marker(std::string_view save_path) {
  const std::string location = save_file_location(_save_quarantine_path(save_path));
  if (fs().probe(location) == plat::PathState::Missing) return {};
  const plat::ReadResult r = fs().read_file(location);
  // Only a file is a marker: a folder, link, FIFO or socket at its name is not
  // one (no marker is ever written as such), and never quarantines the save.
  if (r.status == plat::ReadStatus::Missing || r.status == plat::ReadStatus::NotAFile) return {};
  // Any other read failure quarantines the save, because a transaction may be recorded there that
  // can't be seen.
  if (!r.ok()) return std::string(MARKER_UNREADABLE);
  return r.data;
}

bool write_save_marker_file(std::string_view marker_path, std::string_view text) {
  // Staged under its own name and renamed into place, as every save file is:
  // whatever stands at the marker's name (a hard link to a file elsewhere, a
  // symbolic link) is replaced, never written through.
  const std::string staged = save_companion_path(marker_path, SAVE_MARKER_STAGING_SUFFIX);
  // Clears a staged file left by an interrupted write. Until the rename below, a failure leaves
  // the marker already in place untouched.
  if (!_remove_progress_file_if_present(staged)) return false;
  if (!fs().create_file(save_file_location(staged), text).ok) {
    (void)_remove_progress_file_if_present(staged);
    return false;
  }
  if (!rename_save_file(staged, marker_path)) {
    (void)_remove_progress_file_if_present(staged);
    return false;
  }
  return true;
}

bool _write_save_transaction_marker(std::string_view save_path, std::string_view text) {
  return write_save_marker_file(_save_quarantine_path(save_path), text);
}

bool _save_path_is_quarantined(std::string_view save_path) {
  return marker_quarantines(_read_save_transaction_marker(save_path));
}

// Each call reads the marker again. To judge several fields of one marker, read it once and use
// the functions that take its text.
std::string _transaction_rollback_path(std::string_view save_path) {
  return transaction_rollback_path_in(save_path, _read_save_transaction_marker(save_path));
}

std::string _transaction_prior_rollback_path(std::string_view save_path) {
  return transaction_prior_rollback_path_in(save_path, _read_save_transaction_marker(save_path));
}

bool _clear_or_commit_save_transaction(std::string_view save_path) {
  const std::string marker = _save_quarantine_path(save_path);
  // Either outcome lifts the quarantine, as marker_quarantines is false for both an absent marker
  // and "committed". On false the old marker may still stand.
  if (_remove_progress_file_if_present(marker)) return true;
  return _write_save_transaction_marker(save_path, MARKER_COMMITTED);
}

std::string _progress_file_sha256(std::string_view path) {
  if (path.empty()) return {};
  const plat::ReadResult r = fs().read_file(save_file_location(path));
  if (!r.ok()) return {};
  return plat::sha256_hex(r.data);
}

namespace {
// Only looks and reserves nothing, so the slot is free just at the time of the probe. With
// ".rollback" present and ".rollback.1" absent it gives the second; with both taken it gives "",
// which callers must check.
std::string first_free(const std::array<std::string, 2>& slots) {
  for (const std::string& slot : slots)
    if (fs().probe(save_file_location(slot)) == plat::PathState::Missing) return slot;
  return {};
}
}  // namespace

std::string _available_save_rollback_path(std::string_view save_path) { return first_free(_save_rollback_paths(save_path)); }

std::string _available_reset_rollback_path(std::string_view save_path) {
  return first_free(_save_reset_rollback_paths(save_path));
}

bool _remove_progress_file_if_present(std::string_view path) {
  if (path.empty()) return true;
  const std::string location = save_file_location(path);
  if (fs().probe(location) == plat::PathState::Missing) return true;
  const plat::FileResult r = fs().remove(location);
  // The file may vanish between the probe and the removal; that still counts as gone.
  return r.ok || r.missing;
}

bool _write_reset_cleanup_marker(std::string_view save_path) {
  return write_save_marker_file(_save_reset_cleanup_marker_path(save_path), RESET_CLEANUP_MARKER_TEXT);
}

bool _reset_cleanup_marker_pending(std::string_view save_path) {
  // Only a marker that reads as one starts a clean-up: a failed look at an
  // absent marker, or any other file planted at its name, erases nothing.
  const plat::ReadResult r = fs().read_file(save_file_location(_save_reset_cleanup_marker_path(save_path)));
  // An unreadable marker means no here, the opposite of the transaction marker, since a yes leads
  // to erasing files.
  return r.ok() && r.data == RESET_CLEANUP_MARKER_TEXT;
}

bool _clear_reset_cleanup_marker(std::string_view save_path) {
  return _remove_progress_file_if_present(_save_reset_cleanup_marker_path(save_path));
}

// The save file itself and its ".reset_cleanup" marker are not among the sources, so the marker
// outlasts a partial erasure and the clean-up can be tried again. With a distinct legacy path
// there are 7 + 1 + 7 = 15 sources.
bool _erase_reset_recovery_sources(std::string_view save_path, std::string_view legacy_path) {
  std::vector<std::string> sources;
  for (std::string_view suffix : SAVE_RECOVERY_SOURCE_SUFFIXES) sources.push_back(save_companion_path(save_path, suffix));
  // Without the inequality test, a legacy path equal to the save path would put the save file
  // itself on the list.
  if (!legacy_path.empty() && legacy_path != save_path) {
    sources.emplace_back(legacy_path);
    for (std::string_view suffix : SAVE_RECOVERY_SOURCE_SUFFIXES)
      sources.push_back(save_companion_path(legacy_path, suffix));
  }
  bool all_gone = true;
  for (const std::string& source : sources)
    if (!_remove_progress_file_if_present(source)) all_gone = false;
  return all_gone;
}

bool _primary_matches_interrupted_transaction(std::string_view save_path, std::string_view marker_text) {
  const std::string restored = _transaction_field(marker_text, MARKER_FIELD_RESTORED_SHA256);
  // A restored digest takes precedence over "sha256": with "sha256=aa|restored_sha256=bb" the
  // primary must hash to bb. An unreadable primary hashes to "", which can't equal the non-empty
  // value expected here or below.
  if (!restored.empty()) return _progress_file_sha256(save_path) == restored;
  const std::string digest = _transaction_field(marker_text, MARKER_FIELD_SHA256);
  // With neither digest the file isn't read and the text alone decides: "pending:primary
  // promotion|rollback=s.rollback" gives true, and the same text with "|detail=x" added gives
  // false.
  if (digest.empty()) return marker_text.find("|detail=") == std::string_view::npos;
  return _progress_file_sha256(save_path) == digest;
}

}  // namespace game

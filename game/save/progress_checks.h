// Reading one progress file and the strict check of a progress record: what
// makes a file "missing", "unreadable", "malformed" or "valid", and the
// fitting of the game's own record to the limits the check holds it to.
// Nothing here knows the run scene.
#pragma once

#include <cstddef>
#include <string>

#include "game/save/progress_keys.h"
#include "game/save/save_limits.h"
#include "platform/json.h"

namespace game {

// Reads and checks one file of the data folder (a save name). A file past
// PROGRESS_FILE_MAX_BYTES, or one that is not JSON, is malformed.
ProgressReadState read_progress_state(const std::string& load_path, bool allow_legacy_schema = false);
// The whole record: every key of PROGRESS_KEYS that is present holds a value
// of its kind, and the keys its format needs are there.
bool progress_dictionary_is_semantically_valid(const plat::Json& data, bool allow_legacy_schema = false);
// One value against its key's kind.
bool progress_value_fits_kind(ProgressKeyKind kind, const plat::Json& value);
bool progress_record_buckets_are_valid(const plat::Json& value);
bool progress_arcade_leaderboard_is_valid(const plat::Json& value);
bool progress_run_history_is_valid(const plat::Json& value);
bool progress_boolean_map_is_valid(const plat::Json& value,
                                   std::size_t maximum_entries = PROGRESS_BOOLEAN_MAP_MAX_ENTRIES);
plat::Json loaded_dictionary_copy(const plat::Json& value);
// Trims a record's lists and maps to the limits the check holds them to.
void fit_progress_collections_to_limits(plat::Json& data);

}  // namespace game

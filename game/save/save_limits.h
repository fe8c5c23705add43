// The save store's names and limits: the files it writes in the data folder
// and the bounds the strict check holds a progress record to. They are part
// of the stored format (files of earlier versions rely on them), so none of
// them ever changes; the run scene's constants include this header.
#pragma once

#include <cstddef>
#include <string_view>

#include "game/meta/player_levels.h"  // PLAYER_LEVEL_MAX bounds the saved level

namespace game {

// == Files =======================================================================
inline constexpr std::string_view SAVE_PATH = "vuvevuvivod_save.json";   // in the per-user data folder
inline constexpr std::string_view LEGACY_SAVE_PATH = "cindral_save.json"; // in the same folder; read and erased only
inline constexpr std::string_view SAVE_MIGRATION_ID = "cindral-to-velithyvark-v1";
inline constexpr std::string_view SAVE_TRANSACTION_FAULT_TAG = "zq_t02_save_transaction_fault";  // set by tests only
// The data folder's lock, held by the one instance that may save there.
inline constexpr std::string_view DATA_FOLDER_LOCK_NAME = "velith.lock";

// == The record's bounds ============================================================
inline constexpr int LOCAL_STATS_SCHEMA_VERSION = 2;                     // version of run history entries and Burden counters
inline constexpr int ARCADE_LEADERBOARD_LIMIT_PER_DIFFICULTY = 10;       // entries kept per tier
inline constexpr int ARCADE_LEADERBOARD_MAX_STORED = 80;                 // entries kept in all
inline constexpr int ARCADE_NAME_MAX_LENGTH = 8;                         // characters of an arcade name
inline constexpr int RUN_HISTORY_LIMIT = 100;                            // run history entries kept
inline constexpr int RUN_HISTORY_ARTIFACT_SELECTION_LIMIT = 4096;        // artifact lines a saved entry may hold
inline constexpr int PROGRESS_BOOLEAN_MAP_MAX_ENTRIES = 256;             // entries of a saved id -> bool map
inline constexpr int PROGRESS_BOOLEAN_MAP_KEY_MAX_CHARS = 128;
inline constexpr int PROGRESS_RECORD_BUCKET_MAX_ENTRIES = 64;            // buckets of a saved records map
inline constexpr int PROGRESS_RECORD_BUCKET_KEY_MAX_CHARS = 64;
// Whole numbers read from the save are held to 0..2^53: every such count is
// exact in a double, and the game's own additions can never overflow.
inline constexpr double PROGRESS_WHOLE_NUMBER_MAX = 9007199254740992.0;
// The largest progress file read. A seasoned save (a full history, boards and
// records) is about 137 KB; anything past this is damage, refused unread.
inline constexpr std::size_t PROGRESS_FILE_MAX_BYTES = 1024u * 1024u;

}  // namespace game

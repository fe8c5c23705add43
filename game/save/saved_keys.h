// The table of saved keys: for each key of the progress record, the run
// scene's field it reads and writes, how it goes into the record and back,
// and what a reset of local progress writes for it. One table drives saving
// (_progress_save_data), loading (_apply_loaded_progress), the reset record
// (_reset_progress_data) and, through PROGRESS_KEYS, whose order and names it
// repeats row for row, the strict check. The rows are defined in
// run_scene_saved_keys.cpp, which knows the scene.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "platform/json.h"

namespace game {

class RunScene;

enum class SavedKeyReset : std::uint8_t {
  FieldStart,  // the reset writes the field table's start value of its field
  Kept,        // the reset keeps the live value (the four feedback settings)
  Fixed,       // a value of the format itself (the migration id, the counters' version, the reset's own flag)
};

struct SavedKey {
  std::string_view key;
  std::string_view member;  // the field of RunScene it reads and writes ("" for a value of the format)
  SavedKeyReset reset;
  plat::Json (*save)(const RunScene&);
  // Reads the key from a checked record (the whole record: a few keys read others).
  void (*load)(RunScene&, const plat::Json& record);
  // What a reset writes; for Kept rows the live value is taken instead.
  plat::Json (*reset_value)();
};

// In the record's order, one row per key of PROGRESS_KEYS.
std::span<const SavedKey> saved_keys();

}  // namespace game

// RunScene: the root object of the program and the whole state of the game.
//
// Every field of game/run_scene_fields.h is a public member here under its own
// name: the scene's operations, the portal stage, view and corridor and the
// interface theme read and write them directly, so there is no accessor layer.
// This unit holds the state only; the operations live in companion units
// (run_scene_*.cpp), one subsystem each.
//
// Construction puts every field at its start value, before start-up runs.
// Three starts are computed then: the developer flags follow the build's
// developer feature, and the kit and tier mastery records start fresh.
#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include "game/run_scene_fields.h"
#include "platform/canvas.h"
#include "platform/json.h"

namespace game {

struct FieldInfo {
  std::string_view name;
  std::string_view section;
  FieldKind kind;
  FieldLife life;
};

std::string_view field_kind_name(FieldKind kind);  // "bool", "int", "real", ...
std::string_view field_life_name(FieldLife life);  // "program", "run", "countdown", "boss_start"

class RunScene : public plat::Node2D {
 public:
  RunScene();
  const char* type_name() const override { return "RunScene"; }

  // Puts every Run and Countdown field back at its start value. Program fields
  // and boss_ammo_timer (set by every boss start) keep theirs. The run reset
  // calls this first and then writes the values that depend on the chosen kit,
  // tier and board.
  void reset_run_fields();

  // A field's value as JSON, for the script driver and tests; nullopt for an
  // unknown name. Records are objects, 2D points [x, y], colours
  // [r, g, b, a], node references their path or null, node maps objects of
  // paths, generators null (a generator does not keep its seed), handles
  // their id or null when empty.
  std::optional<plat::Json> field_json(std::string_view name) const;

  // Every field in table order.
  static const std::vector<FieldInfo>& field_table();

  // The fields, in the table's order and sections.
#define VELITH_DECLARE_FIELD(section, kind, type, name, start, life) type name = start;
  VELITH_RUN_SCENE_FIELDS(VELITH_DECLARE_FIELD)
#undef VELITH_DECLARE_FIELD
};

}  // namespace game

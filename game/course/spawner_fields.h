// The spawner's fields by name, as JSON, for the script driver's `node`
// command and for tests: every setting and state field under its own name,
// "live_entities", the live children (kind, name, position) in tree order,
// and "live_entity_kinds", their kinds each once (a mover with its motion, a
// rotor with its variant, a Burden with its kind: "moving_hazard:diagonal").
// Nothing in the game reads its own state through this.
#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include "game/course/procedural_spawner.h"
#include "platform/json.h"

namespace game {

// nullopt for a name the spawner does not have. Patterns are their display
// names, roles their role names, an absent pattern "", the laid-entity hash
// 16 hex digits (so a page's script reads it exactly).
std::optional<plat::Json> spawner_field_json(const ProceduralSpawner& spawner, std::string_view name);

// Every name spawner_field_json answers, in the order of the spawner's fields.
const std::vector<std::string_view>& spawner_field_names();

}  // namespace game

// The game behaviours' fields for the script driver's `node` command.
#include "app/node_properties.h"
#include "game/craft/player_controller.h"
#include "game/course/procedural_spawner.h"
#include "game/course/spawner_fields.h"

namespace game {

namespace {

std::optional<plat::Json> craft_property(const PlayerController& c, std::string_view name) {
  if (name == "velocity") return plat::Json::array({c.velocity.x, c.velocity.y});
  if (name == "vertical_speed") return c.vertical_speed;
  if (name == "vertical_acceleration") return c.vertical_acceleration;
  if (name == "vertical_deceleration") return c.vertical_deceleration;
  if (name == "run_speed") return c.run_speed;
  if (name == "min_y") return c.min_y;
  if (name == "max_y") return c.max_y;
  if (name == "base_vertical_speed") return c.base_vertical_speed;
  if (name == "base_vertical_acceleration") return c.base_vertical_acceleration;
  if (name == "base_vertical_deceleration") return c.base_vertical_deceleration;
  if (name == "base_run_speed") return c.base_run_speed;
  if (name == "corridor_collision_enabled") return c.corridor_collision_enabled;
  if (name == "corridor_contact") return c.corridor_contact;
  return std::nullopt;
}

std::optional<plat::Json> spawner_property(const ProceduralSpawner& s, std::string_view name) {
  return spawner_field_json(s, name);
}

}  // namespace

void register_game_node_properties() {
  static bool registered = false;
  if (registered) return;
  registered = true;
  register_node_property_reader([](plat::Node* node, std::string_view name) -> std::optional<plat::Json> {
    if (auto* craft = dynamic_cast<PlayerController*>(node)) return craft_property(*craft, name);
    if (auto* course = dynamic_cast<ProceduralSpawner*>(node)) return spawner_property(*course, name);
    return std::nullopt;
  });
}

}  // namespace game

// The game behaviours' fields for the script driver's `node` command.
#include "app/node_properties.h"
#include "game/craft/player_controller.h"
#include "game/course/procedural_spawner.h"
#include "game/course/spawner_fields.h"
#include "game/interface/velith_corridor.h"
#include "game/interface/velith_portal_stage.h"
#include "game/interface/velith_portal_view.h"

namespace game {

namespace {

// An empty result means the name is not one of these, which is different from a field whose value
// is false or 0.
std::optional<plat::Json> craft_property(const PlayerController& c, std::string_view name) {
  // A two-number array, x first.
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

std::optional<plat::Json> portal_property(const VelithPortalStage& p, std::string_view name) {
  if (name == "enabled") return p.enabled;
  if (name == "active") return p.active;
  if (name == "release_guard") return p.release_guard;
  if (name == "entries") return p.entries;
  if (name == "exits") return p.exits;
  if (name == "transition_seconds") return p.transition_seconds;
  if (name == "notice_seconds") return p.notice_seconds;
  if (name == "touch_anchor_valid") return p.touch_anchor_valid;
  // Asked through a method, while "active" above reads the stage's own field; the two are separate
  // answers.
  if (name == "corridor_active") return p.corridor_active();
  if (name == "last_corridor_admission") return p.last_corridor_admission.to_json();
  return std::nullopt;
}

std::optional<plat::Json> corridor_property(const VelithCorridor& c, std::string_view name) {
  if (name == "active") return c.active;
  if (name == "exit_x") return c.exit_x;
  if (name == "admission") return c.admission.to_json();
  // Each wall becomes [x, y, width, height]: a rectangle at (10, 20) sized 30 by 40 gives [10, 20,
  // 30, 40]. With no walls the answer is an empty array, not an empty result.
  if (name == "geometry") {
    plat::Json walls = plat::Json::array();
    for (const plat::Rect2& r : c.geometry) walls.push_back({r.position.x, r.position.y, r.size.x, r.size.y});
    return walls;
  }
  return std::nullopt;
}

// Leaves the names to the spawner's own field lookup, so there is no second list to keep in step
// here.
std::optional<plat::Json> spawner_property(const ProceduralSpawner& s, std::string_view name) {
  return spawner_field_json(s, name);
}

}  // namespace

// May be called at the start of every script run: the flag lets only the first call add the
// reader, so the reader list does not grow. The handle is dropped, so nothing here can take the
// reader out again.
void register_game_node_properties() {
  static bool registered = false;
  if (registered) return;
  registered = true;
  // The first class that matches gives the final answer, even an empty one. node_property calls
  // this only after its own built-in names failed, and with a node that is not null, so a name
  // used here is hidden wherever the built-in lookup answers it for the same node.
  register_node_property_reader([](plat::Node* node, std::string_view name) -> std::optional<plat::Json> {
    if (auto* craft = dynamic_cast<PlayerController*>(node)) return craft_property(*craft, name);
    if (auto* course = dynamic_cast<ProceduralSpawner*>(node)) return spawner_property(*course, name);
    if (auto* portal = dynamic_cast<VelithPortalStage*>(node)) return portal_property(*portal, name);
    if (auto* corridor = dynamic_cast<VelithCorridor*>(node)) return corridor_property(*corridor, name);
    if (auto* view = dynamic_cast<VelithPortalView*>(node)) {
      if (name == "active") return view->is_active();
      if (name == "render_stats") return view->get_render_stats().to_json();
      // Converted to a signed 64-bit integer so that the JSON value gets a definite number type.
      if (name == "registered_sources") return static_cast<std::int64_t>(view->registered_count());
    }
    return std::nullopt;
  });
}

}  // namespace game

// A node's properties by name, as JSON, for the script driver's `node` command.
//
// The engine's own kinds answer here (text, visibility, placement, button and
// option state, ...). Game behaviours add their fields through readers: a
// reader answers the names it knows for the nodes it knows and nullopt for
// everything else. Engine kinds are asked first, then the readers in the order
// they were registered.
//
// Values follow the field dump's forms: 2D points [x, y], colours
// [r, g, b, a], node references their path or null.
#pragma once

#include <functional>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/json.h"
#include "platform/node.h"

namespace game {

using NodePropertyReader = std::function<std::optional<plat::Json>(plat::Node*, std::string_view)>;

// Adds a reader; the returned handle removes it again.
int register_node_property_reader(NodePropertyReader reader);
void unregister_node_property_reader(int handle);

// The property's value; nullopt when this node has no such property (or is null).
std::optional<plat::Json> node_property(plat::Node* node, std::string_view name);

// What `node PATH` shows without a property list: path and type, then those of
// visible, position, size, text and disabled that this node's kind has.
std::vector<std::string_view> default_node_properties(plat::Node* node);

}  // namespace game

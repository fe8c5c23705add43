// Node identity: every node gets an id that is never reused, and the registry
// answers whether the node with an id is still alive. Weak references and
// signal connections hold ids, never raw pointers.
#pragma once

#include <cstdint>

namespace plat {

class Node;

using NodeId = std::uint64_t;

// nullptr once the node has been destroyed (or for an id never handed out).
Node* node_from_id(NodeId id);
inline bool node_alive(NodeId id) { return node_from_id(id) != nullptr; }

}  // namespace plat

// The scene tree's group index and its clock.
//
// Each group keeps the ids of its members inside the tree. A node is indexed
// when it enters the tree with the group or joins it while inside, and leaves
// the index when it exits the tree or leaves the group; a node freed while it
// was leaving (so its exit never finished) answers "gone" by its id and is
// dropped at the next lookup. The members stay in tree order: a join marks the
// group for sorting (done once, at the next lookup), a leave keeps the order,
// and only a child moved among its siblings can reorder what is already there.
#include <algorithm>
#include <cmath>

#include "platform/scene_tree.h"

namespace plat {

namespace {

// Child indices from the root down: tree order is the order of these paths
// (a parent's path is a prefix of its children's, so it sorts first).
std::vector<std::uint32_t> tree_path(const Node* node) {
  std::vector<std::uint32_t> path;
  for (const Node* n = node; n->parent(); n = n->parent()) path.push_back(static_cast<std::uint32_t>(n->index_in_parent()));
  std::reverse(path.begin(), path.end());
  return path;
}

}  // namespace

// --- Clock ---------------------------------------------------------------------

void SceneTree::advance_clock(double delta) {
  if (!(delta > 0.0)) return;  // monotonic: a zero, negative or NaN frame adds nothing
  clock_sixtieths_usec_ += std::llround(delta * 60'000'000.0);
}

// --- Groups --------------------------------------------------------------------

void SceneTree::group_joined(Node* node, std::string_view group) {
  auto it = groups_.find(group);
  if (it == groups_.end()) it = groups_.emplace(std::string(group), GroupIndex{}).first;
  GroupIndex& g = it->second;
  if (std::find(g.members.begin(), g.members.end(), node->id()) != g.members.end()) return;
  g.members.push_back(node->id());
  ++g.joins;
  if (g.members.size() > 1) g.sorted = false;
}

void SceneTree::group_left(Node* node, std::string_view group) {
  auto it = groups_.find(group);
  if (it == groups_.end()) return;
  std::erase(it->second.members, node->id());
}

void SceneTree::tree_order_changed() {
  ++shape_;
  for (auto& [name, g] : groups_)
    if (g.members.size() > 1) g.sorted = false;
}

const SceneTree::GroupIndex* SceneTree::find_group(std::string_view group) const {
  auto it = groups_.find(group);
  if (it == groups_.end()) return nullptr;
  GroupIndex& g = it->second;
  std::erase_if(g.members, [&](NodeId id) {
    const Node* n = node_from_id(id);
    return !n || n->tree_ != this || !n->is_in_group(group);
  });
  if (!g.sorted) {
    std::vector<std::pair<std::vector<std::uint32_t>, NodeId>> keyed;
    keyed.reserve(g.members.size());
    for (NodeId id : g.members) keyed.emplace_back(tree_path(node_from_id(id)), id);
    std::sort(keyed.begin(), keyed.end());
    for (std::size_t i = 0; i < keyed.size(); ++i) g.members[i] = keyed[i].second;
    g.sorted = true;
  }
  return &g;
}

std::vector<Node*> SceneTree::group_members(std::string_view group) const {
  std::vector<Node*> out;
  const GroupIndex* g = find_group(group);
  if (!g) return out;
  out.reserve(g->members.size());
  for (NodeId id : g->members) {
    Node* n = node_from_id(id);
    if (!n->is_queued_for_deletion()) out.push_back(n);
  }
  return out;
}

Node* SceneTree::first_in_group(std::string_view group) const {
  const GroupIndex* g = find_group(group);
  if (!g) return nullptr;
  for (NodeId id : g->members) {
    Node* n = node_from_id(id);
    if (!n->is_queued_for_deletion()) return n;
  }
  return nullptr;
}

std::uint64_t SceneTree::group_join_count(std::string_view group) const {
  auto it = groups_.find(group);
  return it == groups_.end() ? 0 : it->second.joins;
}

}  // namespace plat

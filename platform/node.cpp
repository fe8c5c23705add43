#include "platform/node.h"

#include <algorithm>
#include <array>
#include <cassert>
#include <cstdio>
#include <memory>

#include "platform/scene_tree.h"

namespace plat {

// --- Identity registry ---------------------------------------------------------

namespace {

// Ids are handed out in order and never reused, so the registry is a table
// indexed by id, in pages of 4096 slots: a page is made when a node of its
// ids is made and dropped when its last node is gone, so a long session keeps
// only the pages its live nodes sit in. A lookup is two indexings (handles
// and signal connections look nodes up all the time).
struct Registry {
  static constexpr unsigned kPageBits = 12;
  static constexpr NodeId kPageSize = NodeId{1} << kPageBits;
  struct Page {
    std::array<Node*, kPageSize> slots{};
    std::size_t live = 0;
  };
  std::vector<std::unique_ptr<Page>> pages;  // by id >> kPageBits
  NodeId next_id = 1;

  Node* find(NodeId id) const {
    const std::size_t page = static_cast<std::size_t>(id >> kPageBits);
    if (page >= pages.size() || !pages[page]) return nullptr;
    return pages[page]->slots[id & (kPageSize - 1)];
  }
  void insert(NodeId id, Node* node) {
    const std::size_t page = static_cast<std::size_t>(id >> kPageBits);
    if (page >= pages.size()) pages.resize(page + 1);
    if (!pages[page]) pages[page] = std::make_unique<Page>();
    pages[page]->slots[id & (kPageSize - 1)] = node;
    ++pages[page]->live;
  }
  void erase(NodeId id) {
    const std::size_t page = static_cast<std::size_t>(id >> kPageBits);
    if (page >= pages.size() || !pages[page]) return;
    Node*& slot = pages[page]->slots[id & (kPageSize - 1)];
    if (!slot) return;
    slot = nullptr;
    // An empty page goes; an id of it handed out later makes it afresh.
    if (--pages[page]->live == 0) pages[page].reset();
  }
};

Registry& registry() {
  static Registry r;
  return r;
}

// Exit notifications run while the leaving subtree still hangs together, and a
// handler may ask to free anything, the leaving node included. Freeing a busy
// node (one whose exit is running, or an ancestor of one) would pull the
// subtree out from under that walk, so such frees wait until the outermost
// exit in progress has finished; handing a busy node out of remove_child (to a
// caller who may drop it) is refused.
struct ExitState {
  std::vector<NodeId> leaving;  // nodes whose exit is running, outermost first
  std::vector<NodeId> frees;    // busy nodes destroy() was asked for meanwhile
};

ExitState& exit_state() {
  static ExitState s;
  return s;
}

std::size_t queued_count = 0;  // live nodes with queued_for_deletion_ set

bool is_busy(const Node* node) {
  for (NodeId id : exit_state().leaving)
    if (const Node* n = node_from_id(id); n == node || node->is_ancestor_of(n)) return true;
  return false;
}

}  // namespace

Node* node_from_id(NodeId id) { return id == 0 ? nullptr : registry().find(id); }

namespace detail {
ConnectionId next_connection_id() {
  static ConnectionId next = 1;
  return next++;
}
NodeId node_id_of(const Node* node) { return node ? node->id() : 0; }
}  // namespace detail

Node::Node(std::string name) : id_(registry().next_id++), name_(name.empty() ? "Node" : std::move(name)) {
  registry().insert(id_, this);
}

Node::~Node() {
  // The registry entry goes first, so handles and connections to this node
  // answer "gone" while the children are torn down.
  registry().erase(id_);
  if (queued_for_deletion_) --queued_count;
  while (!children_.empty()) {
    std::unique_ptr<Node> last = std::move(children_.back());
    children_.pop_back();
    last->parent_ = nullptr;
    last.reset();
  }
}

// --- Hierarchy ------------------------------------------------------------------

int Node::index_in_parent() const {
  if (!parent_) return -1;
  const auto& sib = parent_->children_;
  for (std::size_t i = 0; i < sib.size(); ++i)
    if (sib[i].get() == this) return static_cast<int>(i);
  return -1;
}

std::string Node::unique_child_name(const std::string& wanted, const Node* ignore) const {
  auto taken = [&](const std::string& n) {
    for (const auto& c : children_)
      if (c.get() != ignore && c->name_ == n) return true;
    return false;
  };
  if (!taken(wanted)) return wanted;
  for (int i = 2;; ++i) {
    std::string candidate = wanted + std::to_string(i);
    if (!taken(candidate)) return candidate;
  }
}

void Node::set_physics_process(bool on) {
  if (physics_process_ == on) return;
  physics_process_ = on;
  if (tree_) tree_->processing_changed();
}

void Node::set_process(bool on) {
  if (process_ == on) return;
  process_ = on;
  if (tree_) tree_->processing_changed();
}

void Node::set_name(std::string name) {
  if (name.empty()) name = "Node";
  name_ = parent_ ? parent_->unique_child_name(name, this) : std::move(name);
}

Node* Node::insert_child(std::unique_ptr<Node> child, std::size_t index) {
  assert(child && "add_child: null child");
  assert(!child->parent_ && "add_child: node already has a parent; use reparent()");
  Node* raw = child.get();
  raw->name_ = unique_child_name(raw->name_, nullptr);
  raw->parent_ = this;
  index = std::min(index, children_.size());
  children_.insert(children_.begin() + static_cast<std::ptrdiff_t>(index), std::move(child));
  if (tree_) {
    raw->propagate_enter(tree_);
    if (node_alive(raw->id())) raw->propagate_ready();
  }
  platform_children_changed();
  on_children_changed();
  if (node_alive(raw->id())) child_added.emit(raw);
  return raw;
}

Node* Node::add_child(std::unique_ptr<Node> child) { return insert_child(std::move(child), children_.size()); }

Node* Node::add_child_after(Node* sibling, std::unique_ptr<Node> child) {
  const int at = sibling && sibling->parent_ == this ? sibling->index_in_parent() + 1 : static_cast<int>(children_.size());
  return insert_child(std::move(child), static_cast<std::size_t>(at));
}

void Node::move_child(Node* child, int index) {
  if (!child || child->parent_ != this) return;
  const int from = child->index_in_parent();
  const int last = static_cast<int>(children_.size()) - 1;
  const int to = std::clamp(index, 0, last);
  if (from == to) return;
  std::unique_ptr<Node> owned = std::move(children_[static_cast<std::size_t>(from)]);
  children_.erase(children_.begin() + from);
  children_.insert(children_.begin() + to, std::move(owned));
  if (tree_) tree_->tree_order_changed();
  platform_children_changed();
  on_children_changed();
}

std::unique_ptr<Node> Node::remove_child(Node* child) {
  if (!child || child->parent_ != this || child->free_pending_ || is_busy(child)) return nullptr;
  if (child->tree_) {
    const NodeId self = id_, kid = child->id_;
    child->leave_tree();
    // The frees its handlers asked for have run: they may have taken either end.
    if (!node_alive(kid) || !node_alive(self) || child->parent_ != this) return nullptr;
  }
  const int at = child->index_in_parent();
  if (at < 0) return nullptr;
  std::unique_ptr<Node> owned = std::move(children_[static_cast<std::size_t>(at)]);
  children_.erase(children_.begin() + at);
  owned->parent_ = nullptr;
  platform_children_changed();
  on_children_changed();
  return owned;
}

void Node::reparent(Node* new_parent) {
  if (!new_parent || new_parent == parent_ || new_parent == this || is_ancestor_of(new_parent)) return;
  std::unique_ptr<Node> owned = parent_ ? parent_->remove_child(this) : nullptr;
  if (!owned) return;
  new_parent->add_child(std::move(owned));
}

Node* Node::find_child(std::string_view name) const {
  for (const auto& c : children_)
    if (c->name_ == name) return c.get();
  return nullptr;
}

Node* Node::get_node(std::string_view path) const {
  const Node* at = this;
  if (!path.empty() && path.front() == '/') {
    while (at->parent_) at = at->parent_;
    path.remove_prefix(1);
  }
  while (!path.empty() && at) {
    const std::size_t slash = path.find('/');
    const std::string_view part = path.substr(0, slash);
    if (part == "..") at = at->parent_;
    else if (!part.empty() && part != ".") at = at->find_child(part);
    if (slash == std::string_view::npos) break;
    path.remove_prefix(slash + 1);
  }
  return const_cast<Node*>(at);
}

Node* Node::find_descendant(std::string_view name) const {
  for (const auto& c : children_) {
    if (c->name_ == name) return c.get();
    if (Node* d = c->find_descendant(name)) return d;
  }
  return nullptr;
}

std::string Node::path() const {
  // The root's own name is not part of paths: "HUD/Panel" is the HUD's child.
  if (!parent_) return "";
  std::string up = parent_->path();
  return up.empty() ? name_ : up + "/" + name_;
}

bool Node::is_ancestor_of(const Node* node) const {
  for (const Node* p = node ? node->parent_ : nullptr; p; p = p->parent_)
    if (p == this) return true;
  return false;
}

// --- Groups and tags ------------------------------------------------------------

void Node::add_to_group(std::string_view group) {
  if (is_in_group(group)) return;
  groups_.emplace_back(group);
  if (tree_) tree_->group_joined(this, group);
}
void Node::remove_from_group(std::string_view group) {
  if (!is_in_group(group)) return;
  if (tree_) tree_->group_left(this, group);
  std::erase_if(groups_, [&](const std::string& g) { return g == group; });
}
bool Node::is_in_group(std::string_view group) const {
  return std::find(groups_.begin(), groups_.end(), group) != groups_.end();
}

void Node::set_tag(std::string_view key, TagValue value) {
  for (auto& [k, v] : tags_)
    if (k == key) {
      v = std::move(value);
      return;
    }
  tags_.emplace_back(std::string(key), std::move(value));
}
bool Node::has_tag(std::string_view key) const { return tag(key) != nullptr; }
const TagValue* Node::tag(std::string_view key) const {
  for (const auto& [k, v] : tags_)
    if (k == key) return &v;
  return nullptr;
}
bool Node::tag_bool(std::string_view key, bool fallback) const {
  const TagValue* v = tag(key);
  return v && std::holds_alternative<bool>(*v) ? std::get<bool>(*v) : fallback;
}
double Node::tag_number(std::string_view key, double fallback) const {
  const TagValue* v = tag(key);
  return v && std::holds_alternative<double>(*v) ? std::get<double>(*v) : fallback;
}
std::string Node::tag_string(std::string_view key, std::string_view fallback) const {
  const TagValue* v = tag(key);
  return v && std::holds_alternative<std::string>(*v) ? std::get<std::string>(*v) : std::string(fallback);
}
Color Node::tag_color(std::string_view key, Color fallback) const {
  const TagValue* v = tag(key);
  return v && std::holds_alternative<Color>(*v) ? std::get<Color>(*v) : fallback;
}
void Node::remove_tag(std::string_view key) {
  std::erase_if(tags_, [&](const auto& kv) { return kv.first == key; });
}

// --- Lifetime ---------------------------------------------------------------------

void Node::queue_free() {
  if (queued_for_deletion_) return;
  queued_for_deletion_ = true;
  ++queued_count;
  if (tree_) tree_->queue_delete(this);
  else destroy(this);
}

void Node::destroy(Node* node) {
  if (!node || node->free_pending_) return;
  if (!node->parent_ && node->tree_) {
    assert(false && "destroy: the root belongs to its SceneTree");
    return;
  }
  if (is_busy(node)) {
    node->free_pending_ = true;
    if (!node->queued_for_deletion_) ++queued_count;
    node->queued_for_deletion_ = true;
    exit_state().frees.push_back(node->id_);
    return;
  }
  if (node->parent_) {
    std::unique_ptr<Node> owned = node->parent_->remove_child(node);
    owned.reset();
  } else {
    delete node;
  }
}

bool Node::any_queued_for_deletion() { return queued_count > 0; }

// --- Processing -------------------------------------------------------------------

bool Node::can_process() const {
  ProcessMode mode = ProcessMode::Pausable;
  for (const Node* n = this; n; n = n->parent_)
    if (n->process_mode_ != ProcessMode::Inherit) {
      mode = n->process_mode_;
      break;
    }
  const bool paused = tree_ && tree_->is_paused();
  switch (mode) {
    case ProcessMode::Always: return true;
    case ProcessMode::Disabled: return false;
    case ProcessMode::WhenPaused: return paused;
    case ProcessMode::Pausable:
    case ProcessMode::Inherit: return !paused;
  }
  return !paused;
}

// --- Tree membership -----------------------------------------------------------------

void Node::propagate_enter(SceneTree* tree) {
  const NodeId self = id_;
  tree_ = tree;
  platform_enter_tree();
  tree->node_entered(this);
  if (!node_alive(self)) return;
  on_enter_tree();
  if (!node_alive(self)) return;
  tree_entered.emit();
  // Children added by a handler above already entered through add_child.
  for (std::size_t i = 0; i < children_.size(); ++i) {
    Node* c = children_[i].get();
    if (c->tree_ != tree) c->propagate_enter(tree);
    if (!node_alive(self)) return;
  }
}

void Node::propagate_ready() {
  const NodeId self = id_;
  for (std::size_t i = 0; i < children_.size(); ++i) {
    children_[i]->propagate_ready();
    if (!node_alive(self)) return;
  }
  if (!ready_) {
    ready_ = true;
    on_ready();
  }
}

void Node::leave_tree() {
  ExitState& state = exit_state();
  propagate_exit();
  if (!state.leaving.empty()) return;  // inside another exit: the outermost one frees
  while (!state.frees.empty()) {
    const std::vector<NodeId> batch = std::move(state.frees);
    state.frees.clear();
    for (NodeId id : batch)
      if (Node* n = node_from_id(id)) {
        n->free_pending_ = false;
        destroy(n);
      }
  }
}

void Node::propagate_exit() {
  if (!tree_ || exiting_) return;  // already out, or already on its way
  exiting_ = true;
  exit_state().leaving.push_back(id_);
  // Children leave last first. Nothing here can be freed meanwhile (see
  // destroy), but a handler may take out or move a sibling: the bounds are
  // checked again, and a second pass catches a child the first one skipped.
  for (std::size_t i = children_.size(); i-- > 0;)
    if (i < children_.size()) children_[i]->propagate_exit();
  for (std::size_t i = 0; i < children_.size(); ++i) children_[i]->propagate_exit();
  tree_exiting.emit();
  on_exit_tree();
  platform_exit_tree();
  tree_->node_exiting(this);
  tree_ = nullptr;
  exit_state().leaving.pop_back();
  exiting_ = false;
}

void Node::propagate_notification(Notification what) {
  const NodeId self = id_;
  on_notification(what);
  for (std::size_t i = 0; i < children_.size() && node_alive(self); ++i) children_[i]->propagate_notification(what);
}

}  // namespace plat

// The scene tree's node: a named object with ordered children that it owns.
//
// Index
//   [Identity]     ids that are never reused, NodeRef weak handles
//   [Hierarchy]    add, move, reparent, find by name or path, unique names
//   [Groups/Tags]  named groups, per-node tags of bool, number, text or colour
//   [Lifetime]     queue_free at end of frame, destroy now
//   [Processing]   step and frame callbacks, process modes under pause
//   [Input]        early and unhandled input phases
//   [Notify]       enter/exit tree, child added, platform notifications
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "platform/math.h"
#include "platform/node_id.h"
#include "platform/signal.h"

namespace plat {

class SceneTree;
struct InputEvent;

// [Identity] -----------------------------------------------------------------

// A weak handle: get() answers nullptr once the node is freed. Never dangles.
template <class T = Node>
class NodeRef {
 public:
  NodeRef() = default;
  NodeRef(std::nullptr_t) {}
  NodeRef(const T* node) : id_(node ? detail::node_id_of(node) : 0) {}

  T* get() const { return id_ ? static_cast<T*>(node_from_id(id_)) : nullptr; }
  T* operator->() const { return get(); }
  explicit operator bool() const { return get() != nullptr; }
  NodeId id() const { return id_; }
  void reset() { id_ = 0; }
  bool operator==(const NodeRef& o) const { return id_ == o.id_; }

 private:
  NodeId id_ = 0;
};

// [Groups/Tags] ----------------------------------------------------------------

using TagValue = std::variant<bool, double, std::string, Color>;

// [Processing] -----------------------------------------------------------------

enum class ProcessMode : std::uint8_t {
  Inherit,     // as the parent (the root counts as Pausable)
  Pausable,    // runs only while the tree is not paused
  WhenPaused,  // runs only while the tree is paused
  Always,      // runs paused or not
  Disabled,    // never runs
};

// [Notify] -----------------------------------------------------------------------

enum class Notification : std::uint8_t {
  FocusLost,      // the window or page lost input focus
  FocusGained,
  AppPaused,      // the operating system suspended the application (mobile)
  AppResumed,
  SizeChanged,    // the window or view changed size
  PageHidden,     // web: the page became hidden
  PageVisible,
};

class Node {
 public:
  explicit Node(std::string name = "Node");
  virtual ~Node();
  Node(const Node&) = delete;
  Node& operator=(const Node&) = delete;

  // [Identity]
  NodeId id() const { return id_; }
  const std::string& name() const { return name_; }
  // Renames; a clash with a sibling gets the same unique suffix as add_child.
  void set_name(std::string name);
  // A short type name for debugging and the script driver ("Node", "Area2D", ...).
  virtual const char* type_name() const { return "Node"; }
  // Cheap kind tests for the per-frame tree walks (no dynamic_cast there).
  virtual class CanvasItem* as_canvas_item() { return nullptr; }
  virtual class CanvasLayer* as_canvas_layer() { return nullptr; }
  virtual class CollisionShape2D* as_collision_shape() { return nullptr; }
  virtual class CollisionObject2D* as_collision_object() { return nullptr; }
  // A kind number the game gives its own node types, for the same walks
  // (0: none; the game keeps its table of kinds).
  virtual std::uint8_t game_kind() const { return 0; }

  // [Hierarchy]
  Node* parent() const { return parent_; }
  const std::vector<std::unique_ptr<Node>>& children() const { return children_; }
  std::size_t child_count() const { return children_.size(); }
  Node* child(std::size_t index) const { return index < children_.size() ? children_[index].get() : nullptr; }
  int index_in_parent() const;

  // Takes ownership and returns the child. A name already used by a sibling
  // becomes "Name2", "Name3", ... (the first free number from 2).
  Node* add_child(std::unique_ptr<Node> child);
  template <class T>
  T* add(std::unique_ptr<T> child) {
    return static_cast<T*>(add_child(std::move(child)));
  }
  template <class T, class... A>
  T* make_child(A&&... args) {
    return add(std::make_unique<T>(std::forward<A>(args)...));
  }
  // Inserts as the sibling right after `sibling` (which must be a child of this node).
  Node* add_child_after(Node* sibling, std::unique_ptr<Node> child);
  // Moves a child to `index` among its siblings (clamped).
  void move_child(Node* child, int index);
  // Releases a child without freeing it (it leaves the tree). Answers nullptr
  // when there is nothing to hand back: not a child, freed by a handler of its
  // exit, or refused because the child is busy (it or a node below it is in the
  // middle of leaving the tree, or it is waiting to be freed; see [Lifetime]).
  std::unique_ptr<Node> remove_child(Node* child);
  // Moves this node under `new_parent`, keeping it alive; exit and enter run.
  void reparent(Node* new_parent);

  Node* find_child(std::string_view name) const;
  // Path of names separated by '/', relative to this node; ".." goes up.
  // Paths starting with '/' start at the tree's root.
  Node* get_node(std::string_view path) const;
  template <class T>
  T* get_node_as(std::string_view path) const {
    return dynamic_cast<T*>(get_node(path));
  }
  // Depth-first search of the subtree by name (this node excluded).
  Node* find_descendant(std::string_view name) const;
  // Names from the root's child down to this node: "HUD/UpgradePanel/UpgradeTitle".
  std::string path() const;
  bool is_ancestor_of(const Node* node) const;

  bool is_inside_tree() const { return tree_ != nullptr; }
  SceneTree* tree() const { return tree_; }

  // [Groups/Tags]
  void add_to_group(std::string_view group);
  void remove_from_group(std::string_view group);
  bool is_in_group(std::string_view group) const;
  const std::vector<std::string>& groups() const { return groups_; }

  void set_tag(std::string_view key, TagValue value);
  bool has_tag(std::string_view key) const;
  const TagValue* tag(std::string_view key) const;
  bool tag_bool(std::string_view key, bool fallback = false) const;
  double tag_number(std::string_view key, double fallback = 0.0) const;
  std::string tag_string(std::string_view key, std::string_view fallback = {}) const;
  Color tag_color(std::string_view key, Color fallback = {}) const;
  void remove_tag(std::string_view key);

  // [Lifetime]
  // Frees at the end of the current frame (immediately when not in a tree).
  void queue_free();
  bool is_queued_for_deletion() const { return queued_for_deletion_; }
  // Whether any live node at all is waiting to be freed: when none is, no walk
  // up for one is needed.
  static bool any_queued_for_deletion();
  // Frees now: detaches from the parent and deletes the subtree. A busy node
  // (one in the middle of leaving the tree, or above such a node) is freed as
  // soon as the removal in progress has finished instead, so exit handlers may
  // free the leaving node, its parent or its siblings. A tree's root is freed
  // only by its SceneTree.
  static void destroy(Node* node);

  // [Processing]
  void set_process_mode(ProcessMode mode);
  ProcessMode process_mode() const { return process_mode_; }
  // Whether step, frame and input callbacks run now, under the tree's pause.
  bool can_process() const;
  void set_physics_process(bool on);
  void set_process(bool on);
  bool is_physics_processing() const { return physics_process_; }
  bool is_processing() const { return process_; }
  virtual void physics_process(double /*delta*/) {}
  virtual void process(double /*delta*/) {}

  // [Input]
  void set_process_input(bool on) { process_input_ = on; }
  void set_process_unhandled_input(bool on) { process_unhandled_input_ = on; }
  bool is_processing_input() const { return process_input_; }
  bool is_processing_unhandled_input() const { return process_unhandled_input_; }
  // Early phase: before the interface controls. Set event.handled to consume.
  virtual void input(InputEvent& /*event*/) {}
  // Last phase: only what neither early handlers nor controls consumed.
  virtual void unhandled_input(InputEvent& /*event*/) {}

  // [Notify]
  Signal<Node*> child_added;  // after a child entered (or, outside a tree, was added)
  Signal<> tree_entered;
  Signal<> tree_exiting;

 protected:
  virtual void on_enter_tree() {}
  virtual void on_ready() {}  // once, after the first enter of this node and its children
  virtual void on_exit_tree() {}
  virtual void on_notification(Notification /*what*/) {}
  // Called on a node when a child was added, moved or removed.
  virtual void on_children_changed() {}

 private:
  friend class SceneTree;

  // The platform's own bookkeeping on every enter and exit (physics
  // registration, the current camera, the interface service): right after the
  // tree is set and before on_enter_tree, and right after on_exit_tree. A
  // platform class that needs one seals it with `final`, so no subclass can skip
  // it the way it could skip a base class's on_enter_tree.
  virtual void platform_enter_tree() {}
  virtual void platform_exit_tree() {}
  // Right before on_children_changed: a child was added, moved or removed.
  virtual void platform_children_changed() {}

  std::string unique_child_name(const std::string& wanted, const Node* ignore) const;
  Node* insert_child(std::unique_ptr<Node> child, std::size_t index);
  void propagate_enter(SceneTree* tree);
  void propagate_ready();
  // Runs the exit of this subtree, then the frees its handlers asked for.
  void leave_tree();
  void propagate_exit();
  void propagate_notification(Notification what);

  NodeId id_;
  std::string name_;
  Node* parent_ = nullptr;
  SceneTree* tree_ = nullptr;
  std::vector<std::unique_ptr<Node>> children_;
  std::vector<std::string> groups_;
  std::vector<std::pair<std::string, TagValue>> tags_;
  ProcessMode process_mode_ = ProcessMode::Inherit;
  // The mode it inherits, as found at mode_epoch_ (every process mode or
  // parent change anywhere starts a new epoch): can_process runs for every
  // processing node every step, and the walk up is done once per epoch.
  mutable ProcessMode resolved_mode_ = ProcessMode::Pausable;
  mutable std::uint64_t mode_epoch_ = 0;
  bool physics_process_ = false;
  bool process_ = false;
  bool process_input_ = false;
  bool process_unhandled_input_ = false;
  bool queued_for_deletion_ = false;
  bool free_pending_ = false;  // destroy() asked while busy: freed when the exit in progress ends
  bool exiting_ = false;       // its exit notifications are running
  bool ready_ = false;
};

}  // namespace plat

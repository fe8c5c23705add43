// The scene tree: owns the root node and runs the game's clock.
//
// A frame of the program, whichever backend drives it, is:
//   dispatch_input(event)...   routed early input -> controls -> unhandled
//   physics_step()             0..n times, each exactly 1/60 s:
//                                nodes' physics_process in tree order,
//                                then services (overlap detection and delivery),
//                                then deferred calls and sets
//   process_frame(delta)       nodes' process, tweens, deferred calls, frees
//   build_draw_list(list)      what the renderer draws
//
// Overlap events are found after every node's step has run and are delivered
// in a fixed order before the next step, so a handler never lands in the middle
// of another node's work. Deferred calls queued during a step run at the end of
// that step; those queued during a frame run at the end of the frame.
//
// Index
//   [Loop]      physics_step, process_frame, pause
//   [Clock]     the tree's own time: every frame's delta, paused or not
//   [Deferred]  call_deferred, set_deferred
//   [Groups]    members in tree order, from an index kept as nodes come and go
//   [Input]     dispatch_input, held keys, control router hook
//   [Services]  physics, interface, tweens register here
//   [Drawing]   build_draw_list, the current camera
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/draw.h"
#include "platform/input.h"
#include "platform/node.h"

namespace plat {

class Camera2D;

inline constexpr double kPhysicsDelta = 1.0 / 60.0;

// A subsystem that runs as part of the tree's step or frame (physics overlap,
// the interface's router, tweens). Lower order runs first.
class TreeService {
 public:
  virtual ~TreeService() = default;
  virtual int order() const { return 0; }
  virtual void after_physics_step(SceneTree& /*tree*/) {}
  virtual void after_process(SceneTree& /*tree*/, double /*delta*/) {}
  // Interface phase of input routing; return true when consumed.
  virtual bool route_input(SceneTree& /*tree*/, InputEvent& /*event*/) { return false; }
  virtual void node_exiting(Node* /*node*/) {}
  // Drawing hook for services that draw above everything (popups, tooltips).
  virtual void draw_overlay(SceneTree& /*tree*/, DrawList& /*list*/) {}
};

// Real time into fixed steps: the backends' loop feeds it each frame's time.
// It runs as many 1/60 s steps as the time asks for (at most five, so a stall
// never snowballs; a longer gap counts as a quarter second and what is still
// behind is dropped), then the frame itself.
struct FrameStepper {
  static constexpr int kMaxStepsPerFrame = 5;
  static constexpr double kMaxFrameDelta = 0.25;  // seconds
  double backlog = 0.0;                           // real time not yet stepped
  // Returns the number of steps run.
  int advance(SceneTree& tree, double frame_delta);
};

class SceneTree {
 public:
  SceneTree();
  ~SceneTree();
  SceneTree(const SceneTree&) = delete;
  SceneTree& operator=(const SceneTree&) = delete;

  Node* root() const { return root_.get(); }

  // [Loop]
  void physics_step();
  void process_frame(double delta);
  std::uint64_t physics_frames() const { return physics_frames_; }
  std::uint64_t process_frames() const { return process_frames_; }
  bool in_physics_step() const { return in_physics_; }

  void set_paused(bool paused) { paused_ = paused; }
  bool is_paused() const { return paused_; }

  // [Clock] Time since the tree started: the sum of every frame's delta,
  // paused frames included, counted at the end of each frame (so a frame's
  // input, steps and update all see the time the frame began). Whole
  // microseconds with the fraction carried, so 60 frames of 1/60 s are
  // exactly one second. The game's rules that need a clock read this one,
  // never the wall clock: it runs with real time on the desktop and moves
  // only with the steps in headless runs.
  std::int64_t clock_usec() const { return clock_sixtieths_usec_ / 60; }
  std::int64_t clock_msec() const { return clock_usec() / 1000; }

  // [Deferred] Runs at the end of the current step (or frame); the node
  // variant is skipped when its node has been freed meanwhile.
  void call_deferred(std::function<void()> fn);
  void call_deferred(Node* node, std::function<void()> fn);
  void flush_deferred();

  // [Groups] Live members (not queued for deletion) in tree order. The tree
  // keeps an index of each group's members in the tree (updated as nodes join
  // and leave groups and enter and exit the tree), so no lookup walks the tree.
  std::vector<Node*> group_members(std::string_view group) const;
  Node* first_in_group(std::string_view group) const;
  bool has_group(std::string_view group) const { return !group_members(group).empty(); }
  template <class Fn>
  void for_each_in_group(std::string_view group, Fn&& fn) const {
    for (Node* n : group_members(group))
      if (node_alive(n->id()) && !n->is_queued_for_deletion()) fn(n);
  }
  // How many times a node has joined the group in this tree (by add_to_group
  // while inside, or by entering with the group): a caller that pushes a
  // value to every member can tell whether anyone new arrived since.
  std::uint64_t group_join_count(std::string_view group) const;

  // [Input]
  void dispatch_input(InputEvent event);
  // After every routed event, handled or not: what the event asked for that
  // waits for the end of the frame (a save) can be done before it returns.
  Signal<> input_dispatched;
  bool is_key_pressed(Key key) const { return keys_.is_pressed(key); }
  const KeyState& keys() const { return keys_; }
  void clear_held_keys() { keys_.clear(); }

  // Platform notifications go to every node, root first. FocusLost and
  // PageHidden also clear the held keys.
  void notify(Notification what);
  Signal<bool> page_visibility_changed;  // hidden
  Signal<Notification> notified;

  // [Services]
  template <class T>
  T& service() {
    for (auto& s : services_)
      if (auto* t = dynamic_cast<T*>(s.get())) return *t;
    auto owned = std::make_unique<T>();
    T& ref = *owned;
    add_service(std::move(owned));
    return ref;
  }
  template <class T>
  T* find_service() const {
    for (auto& s : services_)
      if (auto* t = dynamic_cast<T*>(s.get())) return t;
    return nullptr;
  }
  void add_service(std::unique_ptr<TreeService> service);

  // [Drawing]
  void build_draw_list(DrawList& list);
  // The camera the world is seen through, or nullptr (see Camera2D in canvas.h).
  Camera2D* current_camera() const;
  Color clear_color{0.05f, 0.05f, 0.08f, 1.0f};

  // Signals of the tree.
  Signal<Node*> node_added;     // any node entering the tree
  Signal<Node*> node_removed;   // any node exiting the tree

  // Internal, for Node.
  void node_entered(Node* node);
  void node_exiting(Node* node);
  void queue_delete(Node* node);
  void group_joined(Node* node, std::string_view group);
  void group_left(Node* node, std::string_view group);
  void tree_order_changed();  // a child moved among its siblings
  void processing_changed();  // a node in the tree turned its process or physics process on or off

 private:
  friend class Camera2D;

  void flush_free_queue();
  // Both lists in one walk: whatever makes one stale makes both stale.
  void collect_processing(Node* node, std::vector<NodeId>& physics, std::vector<NodeId>& process) const;
  // The nodes that process (physics or frame), in tree order, as of the
  // tree's current shape: rebuilt only after a node entered, left, moved or
  // switched its processing, so a step does not walk the whole tree.
  const std::vector<NodeId>& processing_list(bool physics);
  void route_phase(Node* node, InputEvent& event, bool unhandled);
  void advance_clock(double delta);

  // One group's members in this tree, by id (a freed node simply no longer
  // answers), kept in tree order whenever `sorted` holds.
  struct GroupIndex {
    std::vector<NodeId> members;
    std::uint64_t joins = 0;
    bool sorted = true;
  };
  const GroupIndex* find_group(std::string_view group) const;

  std::unique_ptr<Node> root_;
  std::vector<std::unique_ptr<TreeService>> services_;
  std::vector<std::pair<NodeId, std::function<void()>>> deferred_;
  std::vector<NodeId> free_queue_;
  NodeId current_camera_ = 0;
  KeyState keys_;
  std::uint64_t physics_frames_ = 0;
  std::uint64_t process_frames_ = 0;
  std::int64_t clock_sixtieths_usec_ = 0;  // sixtieths of a microsecond
  mutable std::map<std::string, GroupIndex, std::less<>> groups_;
  struct ProcessingList {
    std::vector<NodeId> ids;
    std::uint64_t shape = ~std::uint64_t{0};  // the tree shape it was collected at
  };
  ProcessingList physics_list_, process_list_;
  std::uint64_t shape_ = 0;  // bumped by every change a processing list depends on
  bool paused_ = false;
  bool in_physics_ = false;
};

}  // namespace plat

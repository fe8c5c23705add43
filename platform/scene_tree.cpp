/*
 * Drives the nodes through physics steps, frames, input and notifications. The loops hold node
 * ids, not pointers, and look each one up just before its call, so a handler can free, move or
 * switch off nodes that are still to come. Services run after the nodes in both kinds of step,
 * followed by deferred calls. Queued nodes are destroyed near the end of process_frame, not in
 * physics_step, so they can outlive several steps and the loops have to skip them.
 */
#include "platform/scene_tree.h"

#include <algorithm>

namespace plat {

SceneTree::SceneTree() : root_(std::make_unique<Node>("root")) {
  root_->propagate_enter(this);
  root_->propagate_ready();
}

SceneTree::~SceneTree() {
  // Nodes leave the tree before services go, so exit handlers still see them.
  root_->leave_tree();
  root_.reset();
  services_.clear();
}

// --- Loop ----------------------------------------------------------------------

void SceneTree::collect_processing(Node* node, std::vector<NodeId>& physics, std::vector<NodeId>& process) const {
  if (node->physics_process_) physics.push_back(node->id());
  if (node->process_) process.push_back(node->id());
  for (const auto& c : node->children_) collect_processing(c.get(), physics, process);
}

const std::vector<NodeId>& SceneTree::processing_list(bool physics) {
  ProcessingList& list = physics ? physics_list_ : process_list_;
  // One walk fills both lists, so both take the same stamp. A change to a node's processing flags
  // must bump shape_ through processing_changed, or the old lists stay in use.
  if (list.shape != shape_) {
    physics_list_.ids.clear();
    process_list_.ids.clear();
    collect_processing(root_.get(), physics_list_.ids, process_list_.ids);
    physics_list_.shape = process_list_.shape = shape_;
  }
  return list.ids;
}

void SceneTree::processing_changed() { ++shape_; }

void SceneTree::physics_step() {
  in_physics_ = true;
  // A copy: nodes that enter or switch on during the step wait for the next one.
  const std::vector<NodeId> ids = processing_list(true);
  for (NodeId id : ids) {
    Node* n = node_from_id(id);
    if (!n || n->tree_ != this || n->queued_for_deletion_ || !n->physics_process_ || !n->can_process()) continue;
    n->physics_process(kPhysicsDelta);
  }
  // PhysicsWorld delivers overlap events from this hook, so calls deferred by their handlers still
  // run in this step.
  for (std::size_t i = 0; i < services_.size(); ++i) services_[i]->after_physics_step(*this);
  flush_deferred();
  in_physics_ = false;
  ++physics_frames_;
}

void SceneTree::process_frame(double delta) {
  const std::vector<NodeId> ids = processing_list(false);
  for (NodeId id : ids) {
    Node* n = node_from_id(id);
    if (!n || n->tree_ != this || n->queued_for_deletion_ || !n->process_ || !n->can_process()) continue;
    n->process(delta);
  }
  for (std::size_t i = 0; i < services_.size(); ++i) services_[i]->after_process(*this, delta);
  flush_deferred();
  // Freed after the deferred calls, so a node that one of them queues for deletion goes in this
  // same frame.
  flush_free_queue();
  ++process_frames_;
  advance_clock(delta);
}

// Whole steps are taken from the backlog and the fraction carries over: a backlog of 2.5 steps
// runs two, if the cap allows, and keeps half a step. The frame itself is processed once per call,
// even when no step was due.
int FrameStepper::advance(SceneTree& tree, double frame_delta) {
  frame_delta = std::clamp(frame_delta, 0.0, kMaxFrameDelta);
  backlog += frame_delta;
  int steps = 0;
  while (backlog >= kPhysicsDelta && steps < kMaxStepsPerFrame) {
    tree.physics_step();
    backlog -= kPhysicsDelta;
    ++steps;
  }
  if (backlog >= kPhysicsDelta) backlog = 0.0;  // too far behind: let the rest go
  tree.process_frame(frame_delta);
  return steps;
}

// --- Deferred ------------------------------------------------------------------

void SceneTree::call_deferred(std::function<void()> fn) {
  if (fn) deferred_.emplace_back(0, std::move(fn));
}

void SceneTree::call_deferred(Node* node, std::function<void()> fn) {
  if (node && fn) deferred_.emplace_back(node->id(), std::move(fn));
}

void SceneTree::flush_deferred() {
  // Calls queued by deferred calls run in the same flush; the bound keeps a
  // call that always re-queues itself from hanging the frame.
  for (int round = 0; round < 64 && !deferred_.empty(); ++round) {
    // The queue is moved out first because fn may append to deferred_ while the batch is being
    // walked. Whatever is left after the last round stays queued for the next flush.
    auto batch = std::move(deferred_);
    deferred_.clear();
    for (auto& [id, fn] : batch) {
      // Id 0 marks a call without an owner, which runs regardless; an owned call is dropped once
      // its node is gone.
      if (id != 0 && !node_alive(id)) continue;
      fn();
    }
  }
}

void SceneTree::queue_delete(Node* node) { free_queue_.push_back(node->id()); }

void SceneTree::flush_free_queue() {
  // Deletions queued while nodes are being destroyed land in the fresh list and wait for the next
  // flush. A node queued twice, or already destroyed along with its parent, is no longer found by
  // id and is skipped.
  auto queue = std::move(free_queue_);
  free_queue_.clear();
  for (NodeId id : queue)
    if (Node* n = node_from_id(id)) Node::destroy(n);
}

// --- Input ---------------------------------------------------------------------

namespace {
void collect_input(Node* node, bool unhandled, std::vector<NodeId>& out) {
  if (unhandled ? node->is_processing_unhandled_input() : node->is_processing_input()) out.push_back(node->id());
  for (const auto& c : node->children()) collect_input(c.get(), unhandled, out);
}
}  // namespace

void SceneTree::route_phase(Node* node, InputEvent& event, bool unhandled) {
  // Later nodes in tree order (drawn on top) hear an event first.
  std::vector<NodeId> ids;
  collect_input(node, unhandled, ids);
  for (auto it = ids.rbegin(); it != ids.rend() && !event.handled; ++it) {
    Node* n = node_from_id(*it);
    if (!n || n->tree_ != this || n->queued_for_deletion_ || !n->can_process()) continue;
    if (unhandled) {
      if (n->is_processing_unhandled_input()) n->unhandled_input(event);
    } else if (n->is_processing_input()) {
      n->input(event);
    }
  }
}

// The event passes through input handlers, then services, then unhandled_input, and stops at the
// first that handles it. Key state is updated beforehand, so it is current in every handler and
// does not depend on who handles the event.
void SceneTree::dispatch_input(InputEvent event) {
  keys_.apply(event);
  event.handled = false;
  route_phase(root_.get(), event, false);
  for (std::size_t i = 0; i < services_.size() && !event.handled; ++i)
    if (services_[i]->route_input(*this, event)) event.handled = true;
  if (!event.handled) route_phase(root_.get(), event, true);
  input_dispatched.emit();
}

void SceneTree::notify(Notification what) {
  // Releases may not arrive while the window is unfocused or hidden, so a held key would otherwise
  // stay down.
  if (what == Notification::FocusLost || what == Notification::PageHidden) keys_.clear();
  root_->propagate_notification(what);
  notified.emit(what);
  if (what == Notification::PageHidden) page_visibility_changed.emit(true);
  if (what == Notification::PageVisible) page_visibility_changed.emit(false);
}

// --- Services ------------------------------------------------------------------

void SceneTree::add_service(std::unique_ptr<TreeService> service) {
  services_.push_back(std::move(service));
  // Stability keeps services of equal order in the sequence they were added: with orders 0 and 10
  // present, another 0 goes between them.
  std::stable_sort(services_.begin(), services_.end(),
                   [](const auto& a, const auto& b) { return a->order() < b->order(); });
}

void SceneTree::node_entered(Node* node) {
  ++shape_;
  // Groups are joined before node_added fires, and node_exiting leaves them after node_removed, so
  // listeners of both signals find the node still grouped.
  for (const std::string& group : node->groups_) group_joined(node, group);
  node_added.emit(node);
}

void SceneTree::node_exiting(Node* node) {
  ++shape_;
  for (std::size_t i = 0; i < services_.size(); ++i) services_[i]->node_exiting(node);
  node_removed.emit(node);
  if (node_alive(node->id()))
    for (const std::string& group : node->groups_) group_left(node, group);
}

}  // namespace plat

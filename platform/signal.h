// Typed signals with zero to three arguments.
//
// A connection names a target node: it disconnects itself when that node is
// freed, and is skipped from that moment on, also in the middle of an
// emission (connect_untargeted is the exception, and reads as one). The signal
// itself is a member of the emitting object, so freeing the emitter ends all
// its connections. Emission is synchronous and re-entrant: handlers may
// connect, disconnect, emit again or free either end; connections added during
// an emission are not called by that emission.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/node_id.h"

namespace plat {

class Node;

using ConnectionId = std::uint64_t;

namespace detail {
ConnectionId next_connection_id();
NodeId node_id_of(const Node* node);
}  // namespace detail

template <class... Args>
class Signal {
 public:
  using Handler = std::function<void(Args...)>;

  Signal() = default;
  Signal(const Signal&) = delete;
  Signal& operator=(const Signal&) = delete;
  ~Signal() {
    for (Slot& s : *slots_) s.active = false;
  }

  // A connection that ends when `target` is freed. `key` names the handler so
  // that idempotent set-up code can ask is_connected(target, key) first. This
  // is the form to use: a handler that captures a node belongs to that node.
  ConnectionId connect(const Node* target, std::string key, Handler handler) {
    return add(detail::node_id_of(target), std::move(key), std::move(handler));
  }

  // Dangerous: a connection with no target lives as long as the signal, so the
  // handler runs even after everything it captured is gone. Only for handlers
  // whose captures outlive the emitter for certain (a test's locals, the
  // signal's own owner).
  ConnectionId connect_untargeted(Handler handler) { return add(kNoNode, {}, std::move(handler)); }

  // As connect, with extra arguments bound now and passed after the signal's own.
  template <class... Bound, class Fn>
  ConnectionId connect_bound(const Node* target, std::string key, Fn fn, Bound... bound) {
    return connect(target, std::move(key),
                   [fn = std::move(fn), ... bound = std::move(bound)](Args... args) { fn(args..., bound...); });
  }

  bool is_connected(ConnectionId id) const {
    for (const Slot& s : *slots_)
      if (s.id == id && live(s)) return true;
    return false;
  }
  bool is_connected(const Node* target, std::string_view key) const {
    const NodeId tid = detail::node_id_of(target);
    for (const Slot& s : *slots_)
      if (s.target == tid && s.key == key && live(s)) return true;
    return false;
  }

  void disconnect(ConnectionId id) {
    for (Slot& s : *slots_)
      if (s.id == id) s.active = false;
    compact();
  }
  void disconnect(const Node* target, std::string_view key) {
    const NodeId tid = detail::node_id_of(target);
    for (Slot& s : *slots_)
      if (s.target == tid && s.key == key) s.active = false;
    compact();
  }
  void disconnect_all() {
    for (Slot& s : *slots_) s.active = false;
    compact();
  }

  std::size_t connection_count() const {
    std::size_t n = 0;
    for (const Slot& s : *slots_)
      if (live(s)) ++n;
    return n;
  }

  void emit(Args... args) {
    // Hold the list alive: a handler may free the object that owns this signal.
    std::shared_ptr<SlotList> slots = slots_;
    const std::size_t count = slots->size();
    ++slots->depth;
    for (std::size_t i = 0; i < count && i < slots->size(); ++i) {
      if (!live((*slots)[i])) continue;
      Handler h = (*slots)[i].handler;  // the slot vector may grow during the call
      h(args...);
    }
    --slots->depth;
    // use_count() == 1 means the signal was destroyed by a handler.
    if (slots->depth == 0 && slots.use_count() > 1) compact();
  }

 private:
  static constexpr NodeId kNoNode = 0;

  struct Slot {
    ConnectionId id = 0;
    NodeId target = kNoNode;
    std::string key;
    Handler handler;
    bool active = true;
  };

  // The slot list plus the depth of emissions in progress, so that removal
  // waits until no emission is walking the list.
  struct SlotList : std::vector<Slot> {
    int depth = 0;
  };

  static bool live(const Slot& s) { return s.active && (s.target == kNoNode || node_alive(s.target)); }

  ConnectionId add(NodeId target, std::string key, Handler handler) {
    const ConnectionId id = detail::next_connection_id();
    slots_->push_back(Slot{id, target, std::move(key), std::move(handler), true});
    return id;
  }

  void compact() {
    if (slots_->depth > 0) return;
    std::erase_if(*slots_, [](const Slot& s) { return !live(s); });
  }

  std::shared_ptr<SlotList> slots_ = std::make_shared<SlotList>();
};

}  // namespace plat

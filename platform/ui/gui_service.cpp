/*
 * Turns input events into calls on controls, and tracks which control holds focus, hover, a mouse
 * press, the popup or a modal. Draw order is worked out by a fresh tree walk whenever it is
 * needed; hit tests and shortcuts read it backwards, topmost first. route_input() and
 * after_process() both store the tree and run validate() before they use any held reference.
 * can_receive() is the shared gate for focus, hits and delivery, and it is where an open modal
 * shuts out the rest. Handlers may free controls or move focus, so the code clears or swaps its
 * own state before calling out and reads references again afterwards.
 */
#include "platform/ui/gui_service.h"

#include <algorithm>
#include <cmath>

#include "platform/display.h"
#include "platform/text.h"
#include "platform/ui/containers.h"
#include "platform/ui/controls.h"
#include "platform/ui/theme.h"

namespace plat {

namespace {

// A visible control with its sort key: layer, then resolved z, then the order of the walk. At
// equal layer and z a child lands above its parent and a later sibling above an earlier one.
struct Ordered {
  Control* control;
  int layer;
  int z;
  std::uint32_t order;
};

// Mirrors the draw-list builder: hidden items and layers hide their subtrees.
void walk_controls(Node* node, int layer, int z, std::vector<Ordered>& out, std::uint32_t& order) {
  // The cheap kind tests: this walks the whole tree for every key.
  if (auto* cl = node->as_canvas_layer()) {
    if (!cl->is_visible()) return;
    // The layer's number replaces the outer one and z restarts at 0, so no z inside a layer can
    // lift a control out of it.
    for (const auto& c : node->children()) walk_controls(c.get(), cl->layer(), 0, out, order);
    return;
  }
  int inner_z = z;
  if (auto* item = node->as_canvas_item()) {
    if (!item->is_visible()) return;
    // With an inherited z of 2 and an own index of 3, a relative item gets 5 and an absolute one
    // 3. Its children inherit the result.
    inner_z = item->z_as_relative() ? z + item->z_index() : item->z_index();
    // The number is taken before the children are walked, which puts a parent below them.
    if (auto* c = item->as_control()) out.push_back({c, layer, inner_z, order++});
  }
  for (const auto& c : node->children()) walk_controls(c.get(), layer, inner_z, out, order);
}

bool is_nav_key(Key k) {
  return k == Key::Up || k == Key::Down || k == Key::Left || k == Key::Right || k == Key::Tab;
}

bool is_mouse(const InputEvent& e) {
  return e.type == InputEvent::Type::MouseButton || e.type == InputEvent::Type::MouseMotion ||
         e.type == InputEvent::Type::MouseWheel;
}

// Undoes the control's screen transform; gui_input() and begin_drag() take points in the control's
// own space.
Vec2 local_point(const Control* c, Vec2 view_point) { return c->screen_transform().affine_inverse().xform(view_point); }

// Starts at the parent, so a scroll container never finds itself, and gives up at the first
// ancestor that is not a control.
ScrollContainer* scroll_ancestor(const Control* c) {
  for (Node* n = c ? c->parent() : nullptr; n; n = n->parent()) {
    if (auto* s = dynamic_cast<ScrollContainer*>(n)) return s;
    if (!dynamic_cast<Control*>(n)) break;
  }
  return nullptr;
}

}  // namespace

// --- Bookkeeping ------------------------------------------------------------------

std::vector<Control*> GuiService::controls_in_draw_order() const {
  std::vector<Ordered> list;
  std::uint32_t order = 0;
  // Without a tree the list stays empty, and hit tests and focus searches then find nothing.
  if (tree_) walk_controls(tree_->root(), 0, 0, list, order);
  std::stable_sort(list.begin(), list.end(), [](const Ordered& a, const Ordered& b) {
    if (a.layer != b.layer) return a.layer < b.layer;
    if (a.z != b.z) return a.z < b.z;
    return a.order < b.order;
  });
  std::vector<Control*> out;
  out.reserve(list.size());
  for (const Ordered& o : list) out.push_back(o.control);
  return out;
}

// Searches from the newest entry down. A hidden modal is skipped but keeps its place in the stack,
// so it blocks input again once shown.
Control* GuiService::modal() const {
  for (auto it = modals_.rbegin(); it != modals_.rend(); ++it)
    if (Control* c = it->get(); c && c->is_inside_tree() && c->is_visible_in_tree()) return c;
  return nullptr;
}

// The tests on the control itself come first; the modal rule then admits only the modal and its
// descendants.
bool GuiService::can_receive(const Control* c) const {
  if (!c || !c->is_inside_tree() || c->is_queued_for_deletion() || !c->is_visible_in_tree() || !c->can_process())
    return false;
  const Control* m = modal();
  return !m || m == c || m->is_ancestor_of(c);
}

bool GuiService::focusable(const Control* c) const { return can_receive(c) && c->accepts_keyboard_focus(); }

// A freed node reads as null and falls through the first three tests; these catch live controls
// that were hidden or removed, and go through the normal paths so that the controls are told.
void GuiService::validate() {
  if (Control* f = focus_.get(); f && (!f->is_inside_tree() || !f->is_visible_in_tree())) clear_focus();
  if (Control* h = hover_.get(); h && (!h->is_inside_tree() || !h->is_visible_in_tree())) update_hover(nullptr);
  if (Control* p = popup_.get(); p && (!p->is_visible_in_tree() || !p->can_process())) close_popup();
  // A freed popup owner leaves a nonzero id behind a null reference; this brings it back to plain
  // empty.
  if (popup_.id() != 0 && !popup_) popup_.reset();
  // Only freed modals go; hidden ones stay.
  std::erase_if(modals_, [](const NodeRef<Control>& r) { return !r; });
}

// Compares ids and clears each role the leaving node holds. The popup is dropped here without a
// popup_closed() call.
void GuiService::node_exiting(Node* node) {
  if (focus_.id() == node->id()) {
    // Reset before the callbacks, so a handler that asks for the focus no longer gets the leaving
    // control.
    focus_.reset();
    if (auto* c = dynamic_cast<Control*>(node)) {
      c->on_focus_changed(false);
      c->focus_exited.emit();
    }
  }
  if (hover_.id() == node->id()) {
    hover_.reset();
    tooltip_shown_ = false;
  }
  if (captured_.id() == node->id()) captured_.reset();
  if (popup_.id() == node->id()) {
    popup_.reset();
    overlay_.clear();
  }
  std::erase_if(modals_, [node](const NodeRef<Control>& r) { return r.id() == node->id(); });
}

// --- Focus --------------------------------------------------------------------------

void GuiService::set_focus(Control* control) {
  if (control == focus_.get()) return;
  Control* old = focus_.get();
  // Switched before the old control hears of it, so its handlers already see the new focus.
  focus_ = NodeRef<Control>(control);
  if (old) {
    old->on_focus_changed(false);
    old->focus_exited.emit();
  }
  // Read again because the handlers above may have freed the control or moved the focus.
  if (Control* now = focus_.get()) {
    // Scrolled into view before focus_entered, so its handlers run after the scroll request.
    if (ScrollContainer* s = scroll_ancestor(now)) s->ensure_control_visible(now);
    now->on_focus_changed(true);
    now->focus_entered.emit();
  }
}

void GuiService::clear_focus() { set_focus(nullptr); }

Control* GuiService::find_focus_target(const Control* from, FocusDir dir) const {
  if (from) {
    // An explicit neighbour wins when it can take focus now.
    if (Control* n = from->focus_neighbor(dir); n && n != from && focusable(n)) return n;
  }
  std::vector<Control*> candidates;
  for (Control* c : controls_in_draw_order())
    if (focusable(c)) candidates.push_back(c);
  if (candidates.empty()) return nullptr;

  if (dir == FocusDir::Next || dir == FocusDir::Previous) {
    // Tab order is tree order, wrapping around.
    std::vector<Control*> tree_order;
    // Depth-first walk with its own stack. Children are pushed last to first, so the first child
    // is popped first and parents precede children.
    std::vector<Node*> stack{tree_->root()};
    while (!stack.empty()) {
      Node* n = stack.back();
      stack.pop_back();
      if (auto* c = dynamic_cast<Control*>(n); c && std::find(candidates.begin(), candidates.end(), c) != candidates.end())
        tree_order.push_back(c);
      for (auto it = n->children().rbegin(); it != n->children().rend(); ++it) stack.push_back(it->get());
    }
    if (tree_order.empty()) return nullptr;
    auto at = std::find(tree_order.begin(), tree_order.end(), from);
    // Reached when there is no start or it cannot take focus itself: Next enters at the front,
    // Previous at the back.
    if (at == tree_order.end()) return dir == FocusDir::Next ? tree_order.front() : tree_order.back();
    const std::size_t count = tree_order.size();
    std::size_t i = static_cast<std::size_t>(at - tree_order.begin());
    // Adding count first keeps the unsigned index from wrapping below zero: from 0 of 3, Previous
    // gives (0 + 3 - 1) % 3 = 2.
    i = dir == FocusDir::Next ? (i + 1) % count : (i + count - 1) % count;
    // A lone candidate wraps onto itself, which counts as no move.
    return tree_order[i] == from ? nullptr : tree_order[i];
  }

  if (!from) return nullptr;
  // Arrows: the nearest control whose centre lies that way, preferring ones in
  // line (sideways distance counts double).
  const Vec2 dirs[4] = {{-1.0f, 0.0f}, {0.0f, -1.0f}, {1.0f, 0.0f}, {0.0f, 1.0f}};
  // Indexed by the enum's value, so the rows above must keep FocusDir's order. Next and Previous
  // have returned by now.
  const Vec2 d = dirs[static_cast<int>(dir)];
  const Rect2 fr = from->global_rect();
  const Vec2 origin = fr.center();
  Control* best = nullptr;
  float best_score = 0.0f;
  for (Control* c : candidates) {
    if (c == from) continue;
    const Rect2 cr = c->global_rect();
    const Vec2 delta = cr.center() - origin;
    const float along = delta.dot(d);
    // Drops what lies behind or level; a centre must be more than half a pixel ahead.
    if (along <= 0.5f) continue;
    const float across = std::abs(delta.x * d.y - delta.y * d.x);
    // A control 100 ahead and 40 aside scores 180 and loses to one 150 straight ahead. On a tie
    // the strict comparison keeps the one drawn first.
    const float score = along + 2.0f * across;
    if (!best || score < best_score) {
      best = c;
      best_score = score;
    }
  }
  return best;
}

bool GuiService::move_focus(FocusDir dir) {
  Control* from = focus_.get();
  // Focus held outside an open modal is no starting point: Tab then enters the modal's own
  // controls, and arrows find nothing.
  if (from && !can_receive(from)) from = nullptr;
  Control* to = find_focus_target(from, dir);
  if (!to || to == from) return false;
  set_focus(to);
  return true;
}

// --- Hover ------------------------------------------------------------------------------

void GuiService::update_hover(Control* target) {
  // Staying on the same control leaves the tooltip timer running.
  if (target == hover_.get()) return;
  Control* old = hover_.get();
  hover_ = NodeRef<Control>(target);
  hover_time_ = 0.0;
  tooltip_shown_ = false;
  if (old) old->set_hovered(false);
  if (Control* now = hover_.get()) now->set_hovered(true);
}

Control* GuiService::control_at(Vec2 p) const {
  const std::vector<Control*> list = controls_in_draw_order();
  for (auto it = list.rbegin(); it != list.rend(); ++it) {
    Control* c = *it;
    // An ignoring control is skipped rather than ending the search, so what lies beneath it can
    // still be hit.
    if (c->mouse_filter() == MouseFilter::Ignore || !can_receive(c)) continue;
    if (c->has_view_point(p)) return c;
  }
  return nullptr;
}

// --- Popups and modals -------------------------------------------------------------------

void GuiService::open_popup(Control* owner) {
  if (popup_.get() == owner) return;
  // The previous owner gets its popup_closed() before the new one is stored.
  close_popup();
  popup_ = NodeRef<Control>(owner);
}

void GuiService::close_popup() {
  Control* p = popup_.get();
  // Cleared before the callback, so a nested close_popup() finds nothing left to close.
  popup_.reset();
  overlay_.clear();
  if (p) p->popup_closed();
}

void GuiService::push_modal(Control* control) {
  // Removing it first means a second push moves the control to the top instead of listing it
  // twice.
  pop_modal(control);
  modals_.emplace_back(control);
  // A popup owned by the modal or by something inside it stays open; any other would keep hearing
  // input ahead of the modal.
  if (popup_ && !(control == popup_.get() || control->is_ancestor_of(popup_.get()))) close_popup();
}

void GuiService::pop_modal(Control* control) {
  std::erase_if(modals_, [control](const NodeRef<Control>& r) { return r.get() == control || !r; });
}

// --- Routing ---------------------------------------------------------------------------

bool GuiService::route_input(SceneTree& tree, InputEvent& event) {
  tree_ = &tree;
  // Hit tests and arrow focus below depend on control rects, so layouts are marked stale first.
  Control::invalidate_all_layouts();
  validate();
  if (event.type == InputEvent::Type::Key || event.type == InputEvent::Type::Text) return route_key(event);
  if (is_mouse(event)) return route_mouse(event);
  return false;
}

bool GuiService::fire_shortcut(const InputEvent& event) {
  // Topmost first: draw order reversed (hidden buttons are not in it).
  std::vector<Control*> order = controls_in_draw_order();
  for (auto it = order.rbegin(); it != order.rend(); ++it) {
    auto* b = dynamic_cast<Button*>(*it);
    // A disabled or blocked button does not use up the key; the search goes on to the next one
    // that has the shortcut.
    if (!b || !b->has_shortcut(event.key) || b->is_disabled() || !can_receive(b)) continue;
    b->activate();
    return true;
  }
  return false;
}

bool GuiService::route_key(InputEvent& event) {
  if (Control* p = popup_.get(); p && p->popup_input(event)) return true;

  Control* f = focus_.get();
  if (f && can_receive(f)) {
    // The id is kept because key_handler may free the control; f is touched again only if the id
    // is still alive.
    const NodeId focused = f->id();
    if (f->key_handler && f->key_handler(event)) return true;
    if (node_alive(focused) && f->gui_key(event)) return true;
  }

  // Text and key releases matter only to the popup and the focused control; the rest acts on
  // presses.
  if (event.type != InputEvent::Type::Key || !event.pressed) return false;

  if (is_nav_key(event.key)) {
    FocusDir dir = FocusDir::Next;
    switch (event.key) {
      case Key::Up: dir = FocusDir::Top; break;
      case Key::Down: dir = FocusDir::Bottom; break;
      case Key::Left: dir = FocusDir::Left; break;
      case Key::Right: dir = FocusDir::Right; break;
      default: dir = tree_->is_key_pressed(Key::Shift) ? FocusDir::Previous : FocusDir::Next; break;
    }
    // Arrows move focus only from a focused control, so they stay the game's
    // when no menu is in use; Tab also picks a first control.
    const bool from_focus = f && can_receive(f);
    // A move that finds no target falls through, so the same key may still fire a shortcut.
    if ((from_focus || event.key == Key::Tab) && move_focus(dir)) return true;
  }

  // Repeats from a held key are left out, so holding it activates a button once.
  if (!event.echo && fire_shortcut(event)) return true;

  if (event.key == Key::Escape) {
    // Reached only if nothing above took Escape. ConfirmationDialog answers modal_cancel() with
    // cancel().
    if (Control* m = modal()) {
      m->modal_cancel();
      return true;
    }
  }
  return false;
}

// Offers the event to the target, then to its ancestors, until one handles it or stops it. Returns
// whether the event is used up.
bool GuiService::deliver_mouse(Control* target, InputEvent& event, bool capture) {
  bool any_stop = false;
  for (Control* c = target; c; c = c->parent_control()) {
    if (c->mouse_filter() == MouseFilter::Ignore || !can_receive(c)) continue;
    const NodeRef<Control> ref(c);
    const bool handled = c->gui_input(event, local_point(c, event.position));
    if (!ref) return true;  // the handler freed it: it had the event
    if (handled || c->mouse_filter() == MouseFilter::Stop) {
      // Whoever consumes the press becomes the holder, which may be an ancestor of the control
      // that was hit.
      if (capture) {
        captured_ = ref;
        captured_button_ = event.button;
        press_position_ = event.position;
      }
      // The wheel climbs on past a Stop control until someone scrolls.
      if (!handled && event.type == InputEvent::Type::MouseWheel) {
        // Remembered so that a wheel turn over a Stop control is still consumed when no ancestor
        // scrolls.
        any_stop = true;
        continue;
      }
      return true;
    }
  }
  return any_stop;
}

bool GuiService::route_mouse(InputEvent& event) {
  const Vec2 p = event.position;
  // Stored before any early return, since the tooltip is placed and the popup's tip looked up from
  // it.
  mouse_position_ = p;
  const bool press = event.type == InputEvent::Type::MouseButton && event.pressed;
  if (event.type == InputEvent::Type::MouseButton) {
    tooltip_shown_ = false;
    hover_time_ = 0.0;
  }

  if (Control* popup = popup_.get()) {
    if (popup->popup_input(event)) return true;
    if (press) {
      close_popup();
      return true;
    }
  }

  if (Control* cap = captured_.get()) {
    // The holder was hidden, paused or shut out by a modal in mid-press: its press is cancelled
    // and the event goes on as if nothing were held.
    if (!can_receive(cap)) {
      cap->gui_cancel_press();
      captured_.reset();
    } else if (event.type == InputEvent::Type::MouseMotion) {
      // A press that starts moving along a scroll list becomes a scroll drag.
      if (!dynamic_cast<ScrollContainer*>(cap)) {
        ScrollContainer* s = scroll_ancestor(cap);
        // Only vertical travel counts, and it must exceed the threshold: from a press at y 200,
        // 210 still belongs to the button and 211 hands over to the list.
        if (s && s->max_scroll() > 0.0f && std::abs(p.y - press_position_.y) > kDragThreshold && can_receive(s)) {
          cap->gui_cancel_press();
          captured_ = NodeRef<Control>(s);
          // The drag begins at the press point, and the current motion then goes to the list
          // below, so the pixels spent on the threshold are not skipped.
          s->begin_drag(local_point(s, press_position_));
          cap = s;
        }
      }
      cap->gui_input(event, local_point(cap, p));
      // While a press is held only the holder can be hovered, so other controls do not light up as
      // the pointer crosses them.
      update_hover(cap->has_view_point(p) ? cap : nullptr);
      return true;
    } else if (event.type == InputEvent::Type::MouseButton && !event.pressed && event.button == captured_button_) {
      // Ended before the release is delivered, so the handler runs with no holder set.
      captured_.reset();
      cap->gui_input(event, local_point(cap, p));
      // Looked up afresh, because the pointer may have left the holder and the handler may have
      // changed the tree.
      update_hover(control_at(p));
      return true;
    } else if (event.type == InputEvent::Type::MouseButton) {
      return true;  // other buttons while one is held stay with the holder
    }
  }

  Control* target = control_at(p);
  if (event.type != InputEvent::Type::MouseWheel) update_hover(target);

  if (press) {
    Control* to_focus = nullptr;
    // Climbs from the hit control to the nearest one that takes focus, but not past a Stop
    // control: a press on a Stop panel with no focus mode clears the focus.
    for (Control* c = target; c; c = c->parent_control()) {
      if (c->mouse_filter() == MouseFilter::Ignore) continue;
      if (c->focus_mode() != FocusMode::None && can_receive(c)) {
        to_focus = c;
        break;
      }
      if (c->mouse_filter() == MouseFilter::Stop) break;
    }
    // Focus moves before the press is delivered, so gui_input() already sees the new state.
    if (to_focus)
      set_focus(to_focus);
    else if (focus_)
      clear_focus();
  }

  // With a modal open, buttons and wheel are eaten even over empty space; motion still goes on.
  if (!target) return modal() != nullptr && event.type != InputEvent::Type::MouseMotion;
  const bool consumed = deliver_mouse(target, event, press);
  if (!consumed && modal() && event.type != InputEvent::Type::MouseMotion) return true;
  return consumed;
}

// --- Frame ---------------------------------------------------------------------------------

void GuiService::after_process(SceneTree& tree, double delta) {
  tree_ = &tree;
  Control::invalidate_all_layouts();
  validate();
  Control* h = hover_.get();
  std::string text;
  if (Control* p = popup_.get()) text = p->popup_tooltip(mouse_position_);
  // While a popup is open only its own tip counts, even when that is empty.
  if (text.empty() && h && !popup_) text = h->tooltip_text();
  if (text.empty()) {
    tooltip_shown_ = false;
    hover_time_ = 0.0;
    return;
  }
  if (text != tooltip_text_) {
    tooltip_text_ = text;
    // Once a tip is showing, new text replaces it at once; before that, a change of text restarts
    // the wait.
    if (!tooltip_shown_) hover_time_ = 0.0;
  }
  hover_time_ += delta;
  // At 0.25 s a frame the tip appears on the third frame, at 0.75 s.
  if (hover_time_ >= kTooltipDelay) tooltip_shown_ = true;
}

void GuiService::draw_overlay(SceneTree& tree, DrawList& list) {
  tree_ = &tree;
  overlay_.clear();
  // Drawn first, which puts the tooltip above the popup.
  if (Control* p = popup_.get()) p->draw_popup(overlay_);
  if (tooltip_shown_ && !tooltip_text_.empty()) {
    const Theme& theme = default_theme();
    const int* size = theme.font_size("Tooltip", "font_size");
    const Font& font = Font::get(size ? *size : 14);
    const StyleBoxFlat* box = theme.stylebox("Tooltip", "panel");
    const float max_width = 360.0f;  // px: longer tips wrap
    const Vec2 text_size = measure_block(tooltip_text_, font, max_width);
    const float ml = box ? box->margin_left : 0.0f, mr = box ? box->margin_right : 0.0f;
    const float mt = box ? box->margin_top : 0.0f, mb = box ? box->margin_bottom : 0.0f;
    const Vec2 view = display().view_size;
    Rect2 r{mouse_position_ + Vec2{12.0f, 18.0f}, {text_size.x + ml + mr, text_size.y + mt + mb}};
    // In a view 800 wide, a 200 wide tip at pointer x 700 would end at 912, so it moves to x 600.
    // One wider than the view starts at 0.
    if (r.end().x > view.x) r.position.x = std::max(0.0f, view.x - r.size.x);
    // Flips above the pointer instead of sliding under it: pointer y 590 and height 30 in a 600
    // high view give 590 - 30 - 4 = 556.
    if (r.end().y > view.y) r.position.y = std::max(0.0f, mouse_position_.y - r.size.y - 4.0f);
    if (box) add_style_box(overlay_, r, *box);
    const Color* col = theme.color("Tooltip", "font_color");
    float y = r.position.y + mt;
    // Wrapped at the width used for measuring, so the lines fit the box drawn above.
    for (const std::string& line : wrap_text(tooltip_text_, font, max_width)) {
      font.draw(overlay_, {r.position.x + ml, y}, line, col ? *col : Color{1, 1, 1, 1});
      y += font.line_height();
    }
  }
  if (!overlay_.empty()) list.append(overlay_, Transform2D{}, Color{1, 1, 1, 1});
}

}  // namespace plat

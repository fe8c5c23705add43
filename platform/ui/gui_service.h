// GuiService: the controls' phase of input routing, focus, hover, tooltips,
// popups and modal dialogs. The first control entering a tree creates it.
//
// An event the early `input` phase left unconsumed comes here:
//   keys and text  an open popup first (up/down/enter/escape), then the
//                  focused control (a LineEdit's typing, Space/Enter on a
//                  button, up/down on a spin box), then focus navigation
//                  (arrows, Tab, Shift+Tab), then button shortcuts over all
//                  buttons, topmost first; Escape cancels an open modal.
//   mouse          an open popup first (a press outside closes it and is
//                  consumed); a control holding a press gets the motion and
//                  the release; otherwise the topmost control under the
//                  pointer in draw order that does not Ignore the mouse, and
//                  up its parents while they Pass. A Stop control consumes;
//                  if only Pass controls heard it, the event goes on to the
//                  `unhandled_input` phase. A press on nothing clears focus.
//   touch          the backends turn touches into mouse events (from_touch),
//                  which route as above; raw touch events are not consumed.
// A control only hears events while visible in the tree and allowed to
// process (its process mode under the tree's pause). While a modal dialog is
// shown only its controls hear anything; mouse presses elsewhere are eaten.
#pragma once

#include <string>
#include <vector>

#include "platform/scene_tree.h"
#include "platform/ui/control.h"

namespace plat {

class Button;

class GuiService : public TreeService {
 public:
  static constexpr double kTooltipDelay = 0.6;   // s of hovering before a tooltip shows
  static constexpr float kDragThreshold = 10.0f;  // px a press moves before a scroll list takes it

  int order() const override { return 10; }
  bool route_input(SceneTree& tree, InputEvent& event) override;
  void after_process(SceneTree& tree, double delta) override;
  void node_exiting(Node* node) override;
  void draw_overlay(SceneTree& tree, DrawList& list) override;

  void attach(SceneTree* tree) { tree_ = tree; }

  // Focus
  Control* focused() const { return focus_.get(); }
  void set_focus(Control* control);
  void clear_focus();
  // The control that focus would move to (nullptr when none qualifies).
  Control* find_focus_target(const Control* from, FocusDir dir) const;
  bool move_focus(FocusDir dir);

  // Hover and tooltip
  Control* hovered() const { return hover_.get(); }
  bool tooltip_visible() const { return tooltip_shown_; }
  const std::string& tooltip_text() const { return tooltip_text_; }

  // The topmost control that would take a mouse event at this view point.
  Control* control_at(Vec2 view_point) const;

  // A popup drawn above everything by its owner (draw_popup), hearing input
  // first (popup_input). One at a time: opening another closes the first.
  void open_popup(Control* owner);
  void close_popup();
  Control* popup_owner() const { return popup_.get(); }

  // A modal control: while it is visible in the tree, only it and its
  // descendants hear input. Modals stack; the last pushed is active.
  void push_modal(Control* control);
  void pop_modal(Control* control);
  Control* modal() const;

  // Controls in draw order, bottom first (visible ones only).
  std::vector<Control*> controls_in_draw_order() const;

 private:
  bool route_key(InputEvent& event);
  bool route_mouse(InputEvent& event);
  bool deliver_mouse(Control* target, InputEvent& event, bool capture);
  bool can_receive(const Control* c) const;
  bool focusable(const Control* c) const;
  void update_hover(Control* target);
  void validate();
  bool fire_shortcut(const InputEvent& event);

  SceneTree* tree_ = nullptr;
  NodeRef<Control> focus_;
  NodeRef<Control> hover_;
  NodeRef<Control> captured_;  // holds the mouse between press and release
  MouseButton captured_button_ = MouseButton::None;
  Vec2 press_position_;
  NodeRef<Control> popup_;
  std::vector<NodeRef<Control>> modals_;
  Vec2 mouse_position_;
  double hover_time_ = 0.0;  // s the pointer rested on hover_
  bool tooltip_shown_ = false;
  std::string tooltip_text_;
  Mesh overlay_;
};

}  // namespace plat

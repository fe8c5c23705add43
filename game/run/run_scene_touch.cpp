// Touch: one finger drags anywhere on the playfield to steer the craft's
// height; the action buttons fire at touch-down. The router sees every event
// before the interface controls and consumes what it serves, so a finger on
// SHOOT never steers and a steering finger never presses a button.
#include <iterator>
#include <memory>

#include "game/run_scene.h"
#include "game/interface/velith_portal_stage.h"
#include "platform/ui/ui.h"

namespace game {

namespace {

bool shown(const plat::Control* c) { return c && c->is_visible_in_tree(); }

// The kinds of control a finger must be able to use without steering.
bool interactive(const plat::Control* c) {
  return dynamic_cast<const plat::Button*>(c) || dynamic_cast<const plat::ScrollContainer*>(c) ||
         dynamic_cast<const plat::LineEdit*>(c) || dynamic_cast<const plat::SpinBox*>(c) ||
         dynamic_cast<const plat::ProgressBar*>(c);
}

bool any_interactive_at(const plat::Node* node, const plat::Node* skip, plat::Vec2 p) {
  if (node == skip) return false;
  if (const auto* c = dynamic_cast<const plat::Control*>(node)) {
    if (!c->is_visible()) return false;
    if (interactive(c) && c->mouse_filter() != plat::MouseFilter::Ignore && c->global_rect().has_point(p)) return true;
  }
  for (const auto& child : node->children())
    if (any_interactive_at(child.get(), skip, p)) return true;
  return false;
}

// The action buttons in the order a touch looks for them (the first hit wins).
struct ActionButtonRow {
  MobileButton button;
  plat::NodeRef<plat::Button> RunScene::*field;
};
constexpr ActionButtonRow ACTION_BUTTONS_BY_LOOKUP[] = {
    {MobileButton::Burst, &RunScene::mobile_burst_button}, {MobileButton::SlowPulse, &RunScene::mobile_slow_button},
    {MobileButton::Shoot, &RunScene::mobile_shoot_button}, {MobileButton::Bank, &RunScene::mobile_bank_button},
    {MobileButton::Pause, &RunScene::mobile_pause_button},
};
static_assert(std::size(ACTION_BUTTONS_BY_LOOKUP) == MOBILE_BUTTON_COUNT, "every action button is looked up");

// The visible action button under a point, and which one it is.
const ActionButtonRow* action_button_at(const RunScene& s, plat::Vec2 position) {
  for (const ActionButtonRow& row : ACTION_BUTTONS_BY_LOOKUP)
    if (const plat::Button* b = (s.*row.field).get(); shown(b) && b->global_rect().has_point(position)) return &row;
  return nullptr;
}

}  // namespace

void RunScene::_clear_mobile_touch_ownership() {
  touch_active = false;
  mobile_movement_touch_index = -1;
  mobile_action_touch_owners.clear();
}

bool RunScene::_release_mobile_touch_ownership(std::int64_t touch_index) {
  bool owned = mobile_action_touch_owners.release(touch_index);
  if (touch_index == mobile_movement_touch_index) {
    mobile_movement_touch_index = -1;
    touch_active = false;
    owned = true;
  }
  return owned;
}

bool RunScene::_mobile_touch_over_interactive_control(plat::Vec2 position) const {
  if (_blocking_non_gameplay_surface_open()) return true;
  const plat::Node* hud = find_child("HUD");
  return hud && any_interactive_at(hud, mobile_controls_root.get(), position);
}

bool RunScene::_mobile_movement_touch_available(plat::Vec2 position) const {
  return running && !failed && !paused && !upgrade_choice_active && mobile_movement_touch_index < 0 &&
         !_mobile_touch_over_interactive_control(position);
}

double RunScene::_movement_touch_y(plat::Vec2 position, bool begin) const {
  // In the portal view a horizontal drag becomes a lateral target, anchored
  // where the drag began; the side view takes the world height under the
  // finger, seen through the camera (which zooms out at high speed and under
  // reduced motion), so the craft goes where the player touched.
  if (auto* stage = portal_stage.get(); stage && stage->active)
    return stage->touch_world_y(position, begin);
  const plat::Camera2D* cam = camera.get();
  if (!cam || !cam->is_current()) return position.y;
  return cam->view_transform().affine_inverse().xform(position).y;
}

plat::Button* RunScene::_mobile_action_button_at(plat::Vec2 position) const {
  const ActionButtonRow* row = action_button_at(*this, position);
  return row ? (this->*row->field).get() : nullptr;
}

void RunScene::input(plat::InputEvent& event) { _route_touch_events(event); }

namespace {

// While the scene is paused as a whole it hears no events, yet PAUSE must
// resume, and the mouse press a page makes of the finger that paused must not
// reach the button a second time (the button keeps working while paused and
// would toggle straight back). This node runs always and hands the router the
// events the paused scene would not hear.
class PausedTouchRouter : public plat::Node {
 public:
  explicit PausedTouchRouter(RunScene* scene) : plat::Node("MobilePausedTouchRouter"), scene_(scene) {
    set_process_mode(plat::ProcessMode::Always);
    set_process_input(true);
  }
  void input(plat::InputEvent& event) override {
    if (RunScene* s = scene_.get(); s && !s->can_process()) s->_route_touch_events(event);
  }

 private:
  plat::NodeRef<RunScene> scene_;
};

}  // namespace

void RunScene::_ensure_paused_touch_router() {
  if (!mobile_controls_root || find_child("MobilePausedTouchRouter")) return;
  add_child(std::make_unique<PausedTouchRouter>(this));
}

void RunScene::_route_touch_events(plat::InputEvent& event) {
  using Type = plat::InputEvent::Type;
  if (!shown(mobile_controls_root.get())) return;

  if (event.from_touch && (event.type == Type::MouseButton || event.type == Type::MouseMotion)) {
    if (_mobile_action_button_at(event.position)) event.handled = true;  // the touch itself served it
    return;
  }
  switch (event.type) {
    case Type::TouchCancel: {
      const bool owned = mobile_action_touch_owners.owns(event.index) || event.index == mobile_movement_touch_index;
      if (owned) {
        _clear_mobile_touch_ownership();
        event.handled = true;
      }
      return;
    }
    case Type::TouchPress: {
      if (const ActionButtonRow* row = action_button_at(*this, event.position)) {
        mobile_action_touch_owners.own(event.index, row->button);
        // A disabled button fires nothing but still owns its touch.
        if (plat::Button* b = (this->*row->field).get(); !b->is_disabled()) b->pressed.emit();
        event.handled = true;
        return;
      }
      if (_mobile_movement_touch_available(event.position)) {
        mobile_movement_touch_index = event.index;
        touch_active = true;
        touch_target_y = _movement_touch_y(event.position, true);
        event.handled = true;
      }
      return;
    }
    case Type::TouchRelease:
      if (_release_mobile_touch_ownership(event.index)) event.handled = true;
      return;
    case Type::TouchDrag:
      if (event.index == mobile_movement_touch_index) {
        if (!paused) {
          touch_active = true;
          touch_target_y = _movement_touch_y(event.position, false);
        }
        event.handled = true;
      } else if (mobile_action_touch_owners.owns(event.index)) {
        event.handled = true;
      }
      return;
    default: return;
  }
}

void RunScene::_handle_mouse_steering(const plat::InputEvent& event) {
  using Type = plat::InputEvent::Type;
  if (!_mobile_controls_enabled() || event.from_touch) return;
  if (event.type == Type::MouseButton && event.button == plat::MouseButton::Left) {
    touch_active = event.pressed;
    if (event.pressed) touch_target_y = _movement_touch_y(event.position, true);
  } else if (event.type == Type::MouseMotion && (event.button_mask & plat::kMouseMaskLeft)) {
    touch_active = true;
    touch_target_y = _movement_touch_y(event.position, false);
  }
}

}  // namespace game

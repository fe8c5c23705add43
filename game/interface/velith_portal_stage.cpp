/*
 * Switches the boss stage into its chase view and back, and turns keys and touches into sideways
 * steering while that view is on. on_boss_enter and on_boss_exit go through set_active, which
 * informs the view, drops touch ownership and starts the ring and notice timers. A corridor may
 * stand before the boss, which stays hidden until advance_corridor or clear_corridor takes it
 * away. While release_guard is set, movement_axis reads zero and consume_key swallows direction
 * keys, until process sees them all let go. configure comes first, since it supplies the run scene
 * that the rest works on.
 */
#include "game/interface/velith_portal_stage.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "game/craft/player_controller.h"
#include "game/run_scene.h"
#include "platform/display.h"
#include "platform/scene_tree.h"
#include "platform/ui/ui.h"

namespace game {

namespace {

// The portal picture covers the scrolling world, which shares its layer
// index: an absolute z above anything the world uses.
constexpr int PORTAL_VIEW_Z = 4000;
constexpr float RING_WIDTH = 3.0f;
constexpr int RING_SEGMENTS = 64;
constexpr int NOTICE_FONT_SIZE = 17;

const char* const KEYBOARD_PORTAL_KEYS = "  ·  A/D steer  ·  W burst  ·  S slow  ·  F shoot";
const char* const TOUCH_PORTAL_TEXT = "PORTAL  ·  Drag left / right to steer  ·  Tap SHOOT / BURST / PULSE";

// Accepts a null node, or one that is no canvas item, and then does nothing, so callers can pass a
// reference's get() without testing it.
void show_item(plat::Node* node, bool visible) {
  if (auto* item = node ? node->as_canvas_item() : nullptr) item->set_visible(visible);
}

}  // namespace

// == Set-up ===================================================================================

void VelithPortalStage::configure(RunScene* run_scene) {
  // Each node is looked up by name before it is made, so a second call reuses the layer, view,
  // ring and notice and resets their settings instead of stacking copies. A null scene leaves run
  // empty, and process then returns at once.
  run = run_scene;
  if (!run_scene) return;
  auto* layer = dynamic_cast<plat::CanvasLayer*>(run_scene->find_child("PortalWorldLayer"));
  if (!layer) layer = run_scene->make_child<plat::CanvasLayer>("PortalWorldLayer", 0);
  canvas = layer;
  auto* portal_view = dynamic_cast<VelithPortalView*>(layer->find_child("PortalWorldView"));
  if (!portal_view) portal_view = layer->make_child<VelithPortalView>("PortalWorldView");
  portal_view->set_z_as_relative(false);
  portal_view->set_z_index(PORTAL_VIEW_Z);
  portal_view->configure(run_scene);
  portal_view->set_active(false);
  view = portal_view;
  auto* switch_ring = dynamic_cast<plat::Line2D*>(layer->find_child("PortalRing"));
  if (!switch_ring) switch_ring = layer->make_child<plat::Line2D>("PortalRing");
  switch_ring->set_z_as_relative(false);
  // One step above the view, whose opaque backdrop fills the screen, so the ring shows whatever
  // the child order is.
  switch_ring->set_z_index(PORTAL_VIEW_Z + 1);
  switch_ring->set_width(RING_WIDTH);
  switch_ring->set_antialiased(true);
  switch_ring->hide();
  ring = switch_ring;
  if (plat::Node* hud = run_scene->find_child("HUD")) {
    auto* label = dynamic_cast<plat::Label*>(hud->find_child("PortalControlNotice"));
    if (!label) label = hud->make_child<plat::Label>("PortalControlNotice");
    label->set_mouse_filter(plat::MouseFilter::Ignore);
    label->set_horizontal_alignment(plat::HAlign::Center);
    label->set_vertical_alignment(plat::VAlign::Center);
    label->set_font_size(NOTICE_FONT_SIZE);
    label->set_font_color(NOTICE_COLOR);
    label->set_shadow(NOTICE_SHADOW, {2, 2});
    label->hide();
    notice = label;
  }
  set_process(true);
}

void VelithPortalStage::reset_run() {
  clear_corridor();
  set_active(false, false);
  // Zeroed after set_active, not before: switching off an active portal adds to exits and raises
  // release_guard if a direction key is held.
  entries = 0;
  exits = 0;
  release_guard = false;
  transition_seconds = 0.0;
  notice_seconds = 0.0;
  touch_anchor_x = 0.0;
  touch_anchor_y = 0.0;
  touch_anchor_valid = false;
  if (plat::Label* label = notice.get()) label->hide();
  show_item(ring.get(), false);
}

// == Texts ======================================================================================

std::string VelithPortalStage::notice_text(NoticeText which, bool touch_controls) {
  switch (which) {
    case NoticeText::SwitchOn:
      return touch_controls ? TOUCH_PORTAL_TEXT : std::string("PORTAL OPEN") + KEYBOARD_PORTAL_KEYS;
    case NoticeText::Steady:
      return touch_controls ? TOUCH_PORTAL_TEXT : std::string("PORTAL") + KEYBOARD_PORTAL_KEYS;
    case NoticeText::SwitchOff:
      return touch_controls ? "RETURN PORTAL  ·  Drag vertically to move  ·  Action buttons stay the same"
                            : "RETURN PORTAL  ·  W/S steer  ·  D burst  ·  A slow  ·  F shoot";
  }
  // Reached for a value outside the enumerators; without it such a call would run off the end of a
  // function that returns a string.
  return {};
}

// Ends in two newlines, so text appended to it starts below a blank line.
std::string VelithPortalStage::help_text() const {
  // clang-format off
  if (touch_controls())
    return std::string("Portal controls: drag left/right to steer. Tap BURST to accelerate, PULSE to slow, and SHOOT to fire. Lift your finger at the portal. Side-view controls return afterward.") + "\n\n";
  return std::string("Portal controls: A/D or Left/Right steer; W/Up/Shift bursts; S/Down slows; F shoots. Drag horizontally on phones. Release held movement at the portal. Side-view controls return afterward.") + "\n\n";
  // clang-format on
}

bool VelithPortalStage::touch_controls() const {
  const RunScene* scene = run.get();
  return scene && scene->_mobile_controls_enabled();
}

bool VelithPortalStage::any_direction_key_held() const {
  const plat::SceneTree* t = tree();
  if (!t) return false;
  return std::any_of(DIRECTION_KEYS.begin(), DIRECTION_KEYS.end(), [t](plat::Key k) { return t->is_key_pressed(k); });
}

// == Switching ==================================================================================

void VelithPortalStage::set_active(bool value, bool announce) {
  VelithPortalView* portal_view = view.get();
  // Setting the state it already has counts nothing and starts no timer. The value still goes to
  // the view, where a repeated true walks the run again for new sources.
  if (active == value) {
    if (portal_view) portal_view->set_active(value);
    return;
  }
  active = value;
  ++(value ? entries : exits);
  if (portal_view) portal_view->set_active(value);
  RunScene* scene = run.get();
  if (scene) scene->_clear_mobile_touch_ownership();
  // The anchor pairs a finger position with the craft's place before the switch, so the next touch
  // has to take a fresh one.
  touch_anchor_valid = false;
  // Keys change meaning at the switch: W steers in the side view but bursts in the portal. A key
  // held across it must therefore be let go before it counts again.
  if (any_direction_key_held()) release_guard = true;
  const bool reduced_motion = scene && scene->feedback_reduced_motion;
  // The ring needs both an announcement and normal motion; the notice below appears under reduced
  // motion too.
  transition_seconds = announce && !reduced_motion ? TRANSITION_SECONDS : 0.0;
  notice_seconds = announce ? NOTICE_SECONDS : 0.0;
  if (announce)
    if (plat::Label* label = notice.get())
      label->set_text(notice_text(value ? NoticeText::SwitchOn : NoticeText::SwitchOff, touch_controls()));
  if (scene)
    if (plat::Label* hint = scene->mobile_move_hint_label.get())
      hint->set_text(value ? "DRAG LEFT / RIGHT\nSTEER" : "DRAG PLAYFIELD\nMOVE");
}

// The first attempt has no bend. After that the lowest bit of the mixed seed picks the side, so
// the same seed and attempt give the same bend. With attempt 2 the product is even and the seed's
// own parity decides: seed 6 gives 1, seed 7 gives -1.
int VelithPortalStage::bend_direction(std::int64_t run_boss_attempts, std::int64_t run_seed) {
  if (run_boss_attempts < 2) return 0;
  return ((run_seed ^ (run_boss_attempts * BEND_SEED_FACTOR)) & 1) == 0 ? 1 : -1;
}

void VelithPortalStage::on_boss_enter() {
  RunScene* scene = run.get();
  // The caller must have set boss_stage_active before this call, or the portal stays shut.
  if (!enabled || !scene || !scene->running || scene->failed || !scene->boss_stage_active) return;
  set_active(true, true);
  clear_corridor();
  auto* fresh = scene->make_child<VelithCorridor>("PortalCorridor");
  corridor = fresh;
  const int bend = bend_direction(scene->run_boss_attempts, scene->current_run_seed);
  const bool admitted = fresh->configure(scene, bend);
  // Copied before the corridor may be cleared on the next line. A refused corridor goes at once
  // and the boss stays visible, but the portal view remains on.
  last_corridor_admission = fresh->admission;
  if (!admitted) clear_corridor();
  else show_item(scene->boss_node.get(), false);
  scene->_hide_tutorial_hint();
  // Raises a short warning to the minimum and leaves a longer one as it is.
  scene->boss_stage_warning_timer = std::max(scene->boss_stage_warning_timer, MIN_BOSS_WARNING_SECONDS);
}

void VelithPortalStage::on_boss_exit() {
  clear_corridor();
  // If process has already switched the portal off, active is false here and no return notice
  // appears.
  if (active) set_active(false, true);
}

bool VelithPortalStage::corridor_active() const {
  const VelithCorridor* c = corridor.get();
  return c && c->active;
}

bool VelithPortalStage::advance_corridor() {
  if (!corridor_active()) return false;
  if (corridor->advance()) return true;
  // The step in which the corridor ends returns false, with the boss already shown again.
  clear_corridor();
  return false;
}

void VelithPortalStage::clear_corridor() {
  VelithCorridor* c = corridor.get();
  // With no corridor the boss node's visibility is left alone.
  if (!c) return;
  c->clear();
  c->queue_free();
  // The node can outlive queue_free for a while; emptying the reference makes corridor_active
  // false at once.
  corridor.reset();
  if (RunScene* scene = run.get()) show_item(scene->boss_node.get(), true);
}

// == Controls ====================================================================================

double VelithPortalStage::movement_axis() const {
  if (release_guard) return 0.0;
  const plat::SceneTree* t = tree();
  if (!t) return 0.0;
  double axis = 0.0;
  // A and Left together still count once, and opposite directions cancel: A with Right gives 0.
  if (t->is_key_pressed(plat::Key::A) || t->is_key_pressed(plat::Key::Left)) axis -= 1.0;
  if (t->is_key_pressed(plat::Key::D) || t->is_key_pressed(plat::Key::Right)) axis += 1.0;
  return axis;
}

bool VelithPortalStage::consume_key(const plat::InputEvent& event) {
  using plat::Key;
  if (!event.is_key() || !event.pressed || event.echo) return false;
  const bool direction = std::find(DIRECTION_KEYS.begin(), DIRECTION_KEYS.end(), event.key) != DIRECTION_KEYS.end();
  // Tested before active, so a guarded direction key is swallowed after the return to the side
  // view as well.
  if (release_guard && direction) return true;
  if (!active) return false;
  RunScene* scene = run.get();
  switch (event.key) {
    case Key::A:
    case Key::D:
    case Key::Left:
    case Key::Right: return true;  // steering is polled
    case Key::W:
    case Key::Up:
    case Key::Shift:
      if (scene) scene->_try_burst_step();
      return true;
    case Key::S:
    case Key::Down:
      if (scene) scene->_try_slow_pulse();
      return true;
    // Other keys, such as F, are reported as not consumed, so the caller can still act on them.
    default: return false;
  }
}

double VelithPortalStage::touch_world_y(plat::Vec2 position, bool begin) {
  RunScene* scene = run.get();
  const plat::Node2D* craft = scene ? scene->player.get() : nullptr;
  if (!craft) return position.y;
  // The anchor pairs the finger's x with the craft's world y, so the craft follows the drag and
  // does not jump to the finger. On the first touch the result is the craft's own y, held within
  // the limits.
  if (begin || !touch_anchor_valid) {
    touch_anchor_x = position.x;
    touch_anchor_y = craft->position().y;
    touch_anchor_valid = true;
  }
  double per_screen_unit = 0.0;
  if (VelithPortalView* portal_view = view.get()) {
    const double centre = plat::display().view_size.x / 2.0;
    // World units per screen unit, measured at the centre, away from the view's clamp at the arena
    // edges. At 0.5, a drag of 40 to the right asks for the anchor plus 20 times TOUCH_STEER_GAIN.
    // Without a view the factor stays 0 and the drag has no effect.
    per_screen_unit = portal_view->screen_x_to_world_y(centre + 1.0) - portal_view->screen_x_to_world_y(centre);
  }
  double lo = scene->current_arena_min_y;
  double hi = scene->current_arena_max_y;
  // The craft's own limits take precedence over the arena's.
  if (const auto* pc = dynamic_cast<const PlayerController*>(craft)) {
    lo = pc->min_y;
    hi = pc->max_y;
  }
  return std::clamp(touch_anchor_y + (position.x - touch_anchor_x) * per_screen_unit * TOUCH_STEER_GAIN, lo, hi);
}

// == Per frame =====================================================================================

void VelithPortalStage::process(double delta) {
  RunScene* scene = run.get();
  if (!scene) return;
  // A boss stage that ended by another path than on_boss_exit.
  if (active && (!scene->running || scene->failed || !scene->boss_stage_active)) {
    clear_corridor();
    set_active(false, false);
  }
  if (release_guard && !any_direction_key_held()) release_guard = false;
  // The ring and notice timers stand still during a pause or an upgrade choice, so neither runs
  // out unseen.
  const bool may_tick = scene->running && !scene->paused && !scene->upgrade_choice_active;
  if (may_tick) {
    transition_seconds = std::max(0.0, transition_seconds - delta);
    notice_seconds = std::max(0.0, notice_seconds - delta);
  }
  const plat::Vec2 size = plat::display().view_size;
  if (plat::Label* label = notice.get()) {
    label->set_rect({{0.12f * size.x, 0.86f * size.y}, {0.76f * size.x, 42.0f}});
    // The guard keeps the notice up only inside the portal: after the return
    // its text would speak of controls no longer in force.
    const bool show = scene->running && !scene->failed && !scene->upgrade_choice_active && !scene->paused &&
                      (notice_seconds > 0.0 || (release_guard && active));
    // Once the announcement has run out, a notice that the guard still holds up changes to the
    // steady text.
    if (active && notice_seconds <= 0.0) label->set_text(notice_text(NoticeText::Steady, touch_controls()));
    if (label->is_visible() != show) label->set_visible(show);
  }
  if (plat::Line2D* line = ring.get()) {
    const bool visible = transition_seconds > 0.0 && !scene->feedback_reduced_motion && may_tick;
    if (line->is_visible() != visible) line->set_visible(visible);
    if (visible) {
      // p runs from 0 to 1 while the ring grows and fades. At a width of 1280 the radius goes from
      // 120 to 1024; halfway it is 572 with alpha 0.2.
      const double p = 1.0 - transition_seconds / TRANSITION_SECONDS;
      const double r = 120.0 + (0.8 * size.x - 120.0) * p;
      std::vector<plat::Vec2> points;
      points.reserve(RING_SEGMENTS + 1);
      // The inclusive end repeats the first point, which closes the ring.
      for (int i = 0; i <= RING_SEGMENTS; ++i) {
        const double a = 2.0 * std::numbers::pi * i / RING_SEGMENTS;
        points.push_back({static_cast<float>(0.5 * size.x + std::cos(a) * r),
                          static_cast<float>(0.48 * size.y + std::sin(a) * r * 0.62)});
      }
      line->set_points(std::move(points));
      line->set_default_color(RING_COLOR.with_alpha(static_cast<float>(0.4 * (1.0 - p))));
    }
  }
}

}  // namespace game

/*
 * Runs a hazard that moves one way through waiting, tracking, locked, sweeping and spent. Each
 * frame process either wakes it or moves it along with the craft, then hands the scaled time to
 * _advance_state, which owns the timed changes. _update_visuals derives the warning line, beam,
 * collision and glow from the state, so whatever changes the state calls it afterwards. Those
 * nodes are built on entering the tree; before that the same state machine runs without them,
 * which lets a check drive it by hand.
 */
#include "game/course/lock_on_sweeper.h"

#include <algorithm>
#include <cmath>

#include "game/course/course_entities.h"
#include "platform/scene_tree.h"

namespace game {

namespace {

constexpr double MIN_CHARGE = 0.35;          // s
constexpr double MIN_LOCK = 0.18;            // s
constexpr double MIN_SWEEP = 0.35;           // s
constexpr double BEAM_BEHIND_CRAFT = 80.0;   // units the beam reaches behind the craft's x
constexpr double MIN_BEAM_LENGTH = 320.0;    // units
constexpr double MIN_HALF_HEIGHT = 14.0;     // units
constexpr double MAX_HALF_HEIGHT = 30.0;     // units
constexpr double MIN_ACTIVATION = 420.0;     // units
constexpr double EYE_GLOW_MARGIN = 13.0;     // units beyond the eye
constexpr double PUPIL_SHARE = 0.42;         // of the eye's radius
constexpr double DIAMOND_HEIGHT = 0.78;      // a diamond's half height over its half width
constexpr double TRACKING_PULSE_RATE = 12.0;  // rad/s of the glow's pulse while tracking
constexpr double TRACKING_PULSE_SCALE = 0.14;
constexpr double LOCKED_GLOW_SCALE = 1.22;

constexpr plat::Color TRACKING_GLOW{1.0f, 0.38f, 0.08f, 0.26f};
constexpr plat::Color COMMITTED_GLOW{1.0f, 0.82f, 0.22f, 0.48f};
constexpr plat::Color EYE_SHELL{0.95f, 0.24f, 0.08f, 1.0f};
constexpr plat::Color PUPIL_IDLE{1.0f, 0.36f, 0.1f, 1.0f};
constexpr plat::Color PUPIL_LOCKED{1.0f, 0.94f, 0.54f, 1.0f};
constexpr plat::Color WARNING_TRACKING{1.0f, 0.64f, 0.16f, 0.42f};
constexpr plat::Color WARNING_LOCKED{1.0f, 0.94f, 0.48f, 0.96f};
constexpr float WARNING_TRACKING_WIDTH = 2.0f;  // px
constexpr float WARNING_LOCKED_WIDTH = 5.0f;    // px
constexpr plat::Color BEAM_FILL{1.0f, 0.2f, 0.08f, 0.82f};

}  // namespace

CindralLockOnSweeper::CindralLockOnSweeper(std::string name) : plat::Node2D(std::move(name)) { set_process(true); }

// std::clamp needs its low bound no higher than its high one; configure keeps that true by sorting
// the two limits it is given.
double CindralLockOnSweeper::clamp_to_arena(double y) const { return std::clamp(y, arena_min_y, arena_max_y); }

void CindralLockOnSweeper::configure(PlayerController* player_node, double minimum_y, double maximum_y,
                                     double charge_seconds, double lock_seconds, double sweep_seconds, double length,
                                     double half_height, double activation) {
  player = player_node;
  arena_min_y = std::min(minimum_y, maximum_y);
  arena_max_y = std::max(minimum_y, maximum_y);
  charge_duration = std::max(MIN_CHARGE, charge_seconds);
  lock_hold_duration = std::max(MIN_LOCK, lock_seconds);
  sweep_duration = std::max(MIN_SWEEP, sweep_seconds);
  // With the default offset the floor is 1040 + 80 = 1120, so a requested length of 720 becomes
  // 1120.
  beam_length = std::max(screen_right_offset + BEAM_BEHIND_CRAFT, std::max(MIN_BEAM_LENGTH, length));
  beam_half_height = std::clamp(half_height, MIN_HALF_HEIGHT, MAX_HALF_HEIGHT);
  // The eye is moved to the screen offset as soon as it wakes. With a shorter distance it could
  // wake nearer than that and jump to the right; the default request of 700 therefore becomes
  // 1040.
  activation_distance = std::max(screen_right_offset, std::max(MIN_ACTIVATION, activation));
  // Zero or less counts as no lock yet and takes the middle of the arena, 360 for limits of 170
  // and 550. The eye's own y is kept below if it is positive, and this value stands in if it is
  // not.
  if (locked_y <= 0.0) locked_y = (arena_min_y + arena_max_y) * 0.5;
  const double y = position().y > 0.0f ? static_cast<double>(position().y) : locked_y;
  set_position({position().x, static_cast<float>(clamp_to_arena(y))});
  if (is_inside_tree()) _update_visuals();
}

// _begin_tracking clamps the height, moves the eye and resets the beam, and then the state is
// overwritten. The second redraw is needed because the first one drew the tracking look.
void CindralLockOnSweeper::begin_stationary_warning(double target_y) {
  _begin_tracking(target_y);
  state = STATE_LOCKED;
  state_elapsed = 0.0;
  _update_visuals();
}

SweeperStateSnapshot CindralLockOnSweeper::state_snapshot() const {
  SweeperStateSnapshot s;
  s.state = state;
  s.state_elapsed = state_elapsed;
  s.locked_y = locked_y;
  s.beam_progress = beam_progress;
  s.tracking = state == STATE_TRACKING;
  s.committed = state == STATE_LOCKED || state == STATE_SWEEPING || state == STATE_SPENT;
  s.screen_anchored = state != STATE_WAITING && player.get() != nullptr;
  s.screen_right_offset = screen_right_offset;
  return s;
}

std::vector<CertificationSpec> CindralLockOnSweeper::certification_specs(plat::Vec2 world_origin) const {
  CertificationSpec eye;
  eye.kind = HazardShape::circle;
  eye.origin = world_origin;
  eye.radius = eye_radius;
  eye.motion_mode = HazardMotion::still;
  CertificationSpec beam;
  beam.kind = HazardShape::rect;
  // A rectangle's origin is its centre, so it sits half a beam left of the eye: an eye at x 1500
  // with a beam of 1120 gives a centre of 940 and covers 380 to 1500.
  beam.origin = world_origin + plat::Vec2{static_cast<float>(-beam_length / 2.0), 0.0f};
  beam.half_extents = {static_cast<float>(beam_length / 2.0), static_cast<float>(beam_half_height)};
  beam.motion_mode = HazardMotion::still;
  return {eye, beam};
}

void CindralLockOnSweeper::set_world_speed_multiplier(double value) {
  // The lower limit keeps the timers moving, so a slowed sweeper still reaches its end.
  world_speed_multiplier = std::clamp(value, 0.12, 1.0);
}

void CindralLockOnSweeper::on_enter_tree() {
  add_to_group("world_speed_scaled");
  // The nodes must exist before the redraw, which returns early without them. Taking locked_y from
  // the position keeps a lock set before entry, because _begin_tracking had already moved the eye
  // to that height.
  _build_visuals();
  locked_y = clamp_to_arena(position().y);
  _update_visuals();
}

void CindralLockOnSweeper::process(double delta) {
  PlayerController* craft = player.get();
  if (state == STATE_WAITING) {
    // The difference is signed, so a craft already past the eye wakes it too. The charge timer
    // first advances on the next frame.
    if (craft && static_cast<double>(position().x) - craft->position().x <= activation_distance) {
      _anchor_to_screen_right();
      _begin_tracking(craft->position().y);
    }
    return;
  }
  _anchor_to_screen_right();
  if (state == STATE_SPENT) {
    state_elapsed += delta;
    if (state_elapsed >= SPENT_CLEANUP_DURATION) queue_free();
    return;
  }
  // If the craft is gone, the eye follows its own height and the cycle still runs to its end.
  _advance_state(delta * world_speed_multiplier, craft ? craft->position().y : position().y);
}

void CindralLockOnSweeper::_anchor_to_screen_right() {
  if (PlayerController* craft = player.get())
    set_position({static_cast<float>(craft->position().x + screen_right_offset), position().y});
}

void CindralLockOnSweeper::_begin_tracking(double target_y) {
  state = STATE_TRACKING;
  state_elapsed = 0.0;
  beam_progress = 0.0;
  const double y = clamp_to_arena(target_y);
  set_position({position().x, static_cast<float>(y)});
  locked_y = y;
  _update_visuals();
}

// A call makes at most one state change and drops the time left over. With a charge of 1.0, an
// elapsed 0.99 and a step of 0.1, the lock starts at 0 and not at 0.09. One long step therefore
// can't skip a state.
void CindralLockOnSweeper::_advance_state(double delta, double target_y) {
  if (state == STATE_WAITING || state == STATE_SPENT) return;
  state_elapsed += delta;
  const auto hold = [this](double y) { set_position({position().x, static_cast<float>(y)}); };
  if (state == STATE_TRACKING) {
    const double y = clamp_to_arena(target_y);
    hold(y);
    locked_y = y;
    if (state_elapsed >= charge_duration) {
      state = STATE_LOCKED;
      state_elapsed = 0.0;
      hold(locked_y);
    }
  } else if (state == STATE_LOCKED) {
    hold(locked_y);
    if (state_elapsed >= lock_hold_duration) {
      state = STATE_SWEEPING;
      state_elapsed = 0.0;
      // The beam has no growth phase; it reaches full length in the step that ends the lock.
      beam_progress = 1.0;
    }
  } else if (state == STATE_SWEEPING) {
    hold(locked_y);
    beam_progress = 1.0;
    if (state_elapsed >= sweep_duration) {
      state = STATE_SPENT;
      state_elapsed = 0.0;
    }
  }
  _update_visuals();
}

std::vector<plat::Vec2> CindralLockOnSweeper::_diamond(double radius) {
  const float r = static_cast<float>(radius);
  // A radius of 26 gives corners at 26 to either side and about 20.28 above and below.
  const float h = static_cast<float>(radius * DIAMOND_HEIGHT);
  return {{0.0f, -h}, {r, 0.0f}, {0.0f, h}, {-r, 0.0f}};
}

void CindralLockOnSweeper::_build_visuals() {
  // Entering the tree again must not build a second set. The eye is made last of the three parts,
  // so finding it means that the line and the beam exist as well.
  if (find_child("LockOnSweeperEye")) return;
  auto* line = make_child<plat::Line2D>("LockWarningLine");
  line->set_width(WARNING_LOCKED_WIDTH);
  line->set_antialiased(true);
  line->set_points({{static_cast<float>(-beam_length), 0.0f}, {0.0f, 0.0f}});
  warning_line = line;

  auto* beam = make_child<plat::Area2D>("SweepBeam");
  beam->set_monitoring(false);
  auto* fill = beam->make_child<plat::Polygon2D>("SweepBeamFill");
  fill->set_color(BEAM_FILL);
  // The width of 1 is only a start; _update_visuals sizes the shape from the current beam length.
  auto* shape = beam->make_child<plat::CollisionShape2D>(
      "SweepCollision", plat::RectangleShape{{1.0f, static_cast<float>(2.0 * beam_half_height)}});
  shape->set_disabled(true);
  beam->body_entered.connect(this, "_on_harmful_body_entered", [this](plat::Node* b) { _on_harmful_body_entered(b); });
  sweep_beam = beam;
  sweep_polygon = fill;
  sweep_shape = shape;

  auto* eye = make_child<plat::Area2D>("LockOnSweeperEye");
  auto* glow = eye->make_child<plat::Polygon2D>("EyeGlow");
  glow->set_polygon(_diamond(eye_radius + EYE_GLOW_MARGIN));
  glow->set_color(TRACKING_GLOW);
  auto* shell = eye->make_child<plat::Polygon2D>("EyeShell");
  shell->set_polygon(_diamond(eye_radius));
  shell->set_color(EYE_SHELL);
  auto* pupil = eye->make_child<plat::Polygon2D>("EyePupil");
  pupil->set_polygon(_diamond(PUPIL_SHARE * eye_radius));
  pupil->set_color(PUPIL_IDLE);
  eye->make_child<plat::CollisionShape2D>("EyeCollision", plat::CircleShape{static_cast<float>(eye_radius)});
  eye->body_entered.connect(this, "_on_harmful_body_entered", [this](plat::Node* b) { _on_harmful_body_entered(b); });
  eye_area = eye;
  eye_glow = glow;
  eye_pupil = pupil;
}

void CindralLockOnSweeper::_update_visuals() {
  plat::Line2D* line = warning_line.get();
  plat::Area2D* beam = sweep_beam.get();
  plat::CollisionShape2D* shape = sweep_shape.get();
  plat::Polygon2D* fill = sweep_polygon.get();
  // Outside the tree these references are empty, and only the drawing is skipped.
  if (!line || !beam || !shape || !fill) return;
  const bool tracking = state == STATE_TRACKING;
  const bool sweeping = state == STATE_SWEEPING;
  line->set_points({{static_cast<float>(-beam_length), 0.0f}, {0.0f, 0.0f}});
  line->set_visible(tracking || state == STATE_LOCKED);
  line->set_width(tracking ? WARNING_TRACKING_WIDTH : WARNING_LOCKED_WIDTH);
  line->set_default_color(tracking ? WARNING_TRACKING : WARNING_LOCKED);

  const double length = (sweeping || state == STATE_SPENT) ? beam_length * beam_progress : 0.0;
  beam->set_visible(sweeping);
  // The rectangle is centred on its node, so moving it left by half its length keeps its right
  // edge on the eye.
  beam->set_position({static_cast<float>(-length / 2.0), 0.0f});
  // With no beam the length is 0, and the shape still gets a width of 1 so that it never
  // collapses.
  const float w = static_cast<float>(std::max(1.0, length));
  const float h = static_cast<float>(2.0 * beam_half_height);
  shape->set_rect_size({w, h});
  fill->set_polygon({{-w / 2, -h / 2}, {w / 2, -h / 2}, {w / 2, h / 2}, {-w / 2, h / 2}});
  const bool burning = sweeping && length > 2.0;
  // Inside the tree the collision switch is queued, with burning decided now. The queued call
  // looks the nodes up again through their references, since they may be gone by the time it runs.
  if (plat::SceneTree* t = tree()) {
    t->call_deferred(this, [shape_ref = sweep_shape, beam_ref = sweep_beam, burning] {
      if (plat::CollisionShape2D* s = shape_ref.get()) s->set_disabled(!burning);
      if (plat::Area2D* b = beam_ref.get()) b->set_monitoring(burning);
    });
  } else {
    shape->set_disabled(!burning);
    beam->set_monitoring(burning);
  }

  if (plat::Polygon2D* glow = eye_glow.get()) {
    // The scale swings between 0.86 and 1.14 about every 0.52 s. It reads state_elapsed, so the
    // pulse slows down with the world.
    const double scale = tracking ? 1.0 + TRACKING_PULSE_SCALE * std::sin(TRACKING_PULSE_RATE * state_elapsed)
                         : state == STATE_LOCKED ? LOCKED_GLOW_SCALE
                                                 : 1.0;
    glow->set_scale({static_cast<float>(scale), static_cast<float>(scale)});
    glow->set_color(tracking ? TRACKING_GLOW : COMMITTED_GLOW);
  }
  if (plat::Polygon2D* pupil = eye_pupil.get()) pupil->set_color(state == STATE_LOCKED ? PUPIL_LOCKED : PUPIL_IDLE);
}

void CindralLockOnSweeper::_on_harmful_body_entered(plat::Node* body) {
  // Eye and beam share this handler. It only reports the hit; what a hit costs is up to whoever
  // listens.
  if (is_player_body(body)) player_hit.emit();
}

}  // namespace game

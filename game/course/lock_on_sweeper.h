// The reactive hazard of the "Lock-on Sweeper" pattern, and the lane laser
// that punishes a craft that stays on one line too long.
//
// An eye waits where the spawner placed it until the craft comes within its
// activation distance; then it holds a fixed distance to the right of the
// craft (anchored to the screen, not the world), follows the craft's y for the
// charge time, locks that y, holds the lock, fires a beam to the left along
// the locked y for the sweep time, and removes itself a quarter of a second
// later. A craft clear of the beam's band when it fires is safe. The charge,
// lock and sweep timers run on the world-speed-scaled clock; the waking
// distance and the spent pause do not.
//
// The lane laser is the same object started already locked on the craft's y
// (begin_stationary_warning).
#pragma once

#include <algorithm>
#include <string>
#include <string_view>

#include "game/course/course_kind.h"
#include "game/course/route_certifier.h"
#include "game/craft/player_controller.h"
#include "game/craft/world_speed.h"
#include "platform/physics.h"

namespace game {

struct SweeperStateSnapshot {
  std::string_view state;
  double state_elapsed = 0.0;
  double locked_y = 0.0;
  double beam_progress = 0.0;
  bool tracking = false;
  bool committed = false;       // locked, sweeping or spent
  bool screen_anchored = false;  // awake, with the craft still there
  double screen_right_offset = 0.0;
};

// A lone sweeper's timing in a candidate check, built outside the world.
struct SweeperCheckTiming {
  double charge;       // s
  double lock_hold;    // s
  double sweep;        // s
  double half_height;  // units, the beam's
};

class CindralLockOnSweeper : public plat::Node2D, public WorldSpeedScaled {
 public:
  explicit CindralLockOnSweeper(std::string name = "CindralLockOnSweeper");
  const char* type_name() const override { return "CindralLockOnSweeper"; }
  std::uint8_t game_kind() const override { return course_kind_tag(CourseKind::sweeper); }

  static constexpr std::string_view STATE_WAITING = "waiting";
  static constexpr std::string_view STATE_TRACKING = "tracking";
  static constexpr std::string_view STATE_LOCKED = "locked";
  static constexpr std::string_view STATE_SWEEPING = "sweeping";
  static constexpr std::string_view STATE_SPENT = "spent";
  static constexpr double SPENT_CLEANUP_DURATION = 0.25;  // s, unscaled

  // A lone sweeper checked outside the world (the spawner's candidate check
  // and the offline harness): its timing from the calmest (difficulty 0) to
  // the hardest (difficulty 1, between them interpolated), its beam, how
  // early it wakes, how long past the charge it counts as locked, and the
  // window around the eye it is certified in.
  static constexpr SweeperCheckTiming CHECK_TIMING_CALMEST = {1.1, 0.42, 1.0, 20.0};
  static constexpr SweeperCheckTiming CHECK_TIMING_HARDEST = {0.8, 0.34, 0.82, 24.0};
  static constexpr double CHECK_BEAM_LENGTH = 1120.0;                            // units
  static constexpr double CHECK_MIN_ACTIVATION = 1200.0;                         // units
  static constexpr double CHECK_ACTIVATION_MARGIN = 0.55;                        // s of travel beyond charge and hold
  static constexpr double CHECK_LOCK_MARGIN = 0.01;                              // s past the charge
  static constexpr double CHECK_WINDOW_BEFORE = CHECK_BEAM_LENGTH + 220.0;       // the beam and a margin
  static constexpr double CHECK_WINDOW_AFTER = 180.0;                            // units past the eye

  // Bounds are raised or clamped: charge at least 0.35 s, lock 0.18 s, sweep
  // 0.35 s; the beam reaches at least 80 behind the craft; half height 14..30;
  // activation at least the screen offset.
  void configure(PlayerController* player_node, double minimum_y, double maximum_y, double charge_seconds = 1.0,
                 double lock_seconds = 0.35, double sweep_seconds = 0.9, double length = 720.0,
                 double half_height = 22.0, double activation = 700.0);
  // Locked at target_y at once, skipping the wait and the charge.
  void begin_stationary_warning(double target_y);
  SweeperStateSnapshot state_snapshot() const;
  // The eye (a static circle) and the beam burning at full length along the
  // eye's y (a static rectangle), for an eye at `world_origin`, whatever the state.
  std::vector<CertificationSpec> certification_specs(plat::Vec2 world_origin) const;

  void set_world_speed_multiplier(double value) override;
  void process(double delta) override;

  // For a sweeper outside the world (candidate checks).
  void debug_force_tracking(double target_y) { _begin_tracking(target_y); }
  void debug_advance(double delta, double target_y) { _advance_state(std::max(0.0, delta), target_y); }

  // Settings (s and world units).
  double arena_min_y = 170.0;
  double arena_max_y = 550.0;
  double charge_duration = 1.0;
  double lock_hold_duration = 0.35;
  double sweep_duration = 0.9;
  double beam_length = 720.0;
  double beam_half_height = 22.0;
  double activation_distance = 1200.0;
  double screen_right_offset = 1040.0;
  double eye_radius = 26.0;
  double world_speed_multiplier = 1.0;

  // State.
  plat::NodeRef<PlayerController> player;
  std::string_view state = STATE_WAITING;
  double state_elapsed = 0.0;
  double locked_y = 0.0;
  double beam_progress = 0.0;
  plat::NodeRef<plat::Area2D> eye_area;
  plat::NodeRef<plat::Polygon2D> eye_glow;
  plat::NodeRef<plat::Polygon2D> eye_pupil;
  plat::NodeRef<plat::Line2D> warning_line;
  plat::NodeRef<plat::Area2D> sweep_beam;
  plat::NodeRef<plat::CollisionShape2D> sweep_shape;
  plat::NodeRef<plat::Polygon2D> sweep_polygon;

  plat::Signal<> player_hit;

 protected:
  void on_enter_tree() override;

 private:
  void _anchor_to_screen_right();
  void _begin_tracking(double target_y);
  void _advance_state(double delta, double target_y);
  void _build_visuals();
  static std::vector<plat::Vec2> _diamond(double radius);
  void _update_visuals();
  void _on_harmful_body_entered(plat::Node* body);
  double clamp_to_arena(double y) const;
};

}  // namespace game

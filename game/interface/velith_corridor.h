// The portal corridor: a short stretch of solid walls that the portal stage
// lays ahead of the craft when a boss stage begins in the portal view. The
// craft must pass it before the fight starts; the walls block and never
// damage, so the craft slides along them.
//
// No wall stands unproved. Before it builds anything the corridor asks the
// stateful route certifier whether a keyboard route exists from the craft's
// state at that moment through its gaps. The first boss of a run asks for a
// straight corridor, later ones for one bent to a side; a bend that cannot be
// proved falls back to a straight one with what is left of the one budget of
// 30,000 microseconds both attempts share, and a corridor that cannot be
// proved at all is not built (the boss stage goes ahead without one).
//
// The geometry, the certification and the whole admission are pure functions
// of plain records (`rectangles`, `bend_rectangles`, `certify`, `admit`);
// `configure` reads the craft and builds the walls from them.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "game/course/route_certifier.h"
#include "platform/canvas.h"
#include "platform/json.h"

namespace game {

class RunScene;

// Reason codes of the corridor's own refusals (the certifier's come as they are).
namespace corridor_reason {
inline constexpr const char* nonfinite_movement_profile = "nonfinite_movement_profile";
inline constexpr const char* unsupported_bend_or_wall_count = "unsupported_bend_or_wall_count";
inline constexpr const char* invalid_wall_geometry = "invalid_wall_geometry";
inline constexpr const char* insufficient_clear_corridor = "insufficient_clear_corridor";
inline constexpr const char* discontinuous_corridor = "discontinuous_corridor";
inline constexpr const char* insufficient_seam_overlap = "insufficient_seam_overlap";
inline constexpr const char* unreadable_entry_lead = "unreadable_entry_lead";
inline constexpr const char* corridor_budget_exhausted = "corridor_budget_exhausted";
inline constexpr const char* external_route_hazard = "external_route_hazard";
}  // namespace corridor_reason

// What the certification is told of the craft's movement.
struct CorridorProfile {
  double start_x = 0.0;                // the craft's x
  double forward_speed = 0.0;          // units/s, the craft's run speed
  double vertical_speed = 0.0;         // units/s, the effective vertical limit
  double vertical_acceleration = 0.0;  // units/s^2
  double vertical_deceleration = 0.0;  // units/s^2
  double arena_min_y = 0.0;
  double arena_max_y = 0.0;
  std::vector<PlanPoint> entry_states;              // (y, vertical velocity)
  std::optional<std::int64_t> corridor_budget_usec;  // only for a straight fallback
};

// The admission record: the certifier's answer, or one of the corridor's own
// refusals, with the corridor's keys.
struct CorridorAdmission {
  CertificationResult result;                        // "certified", "reason" and the certifier's keys
  std::optional<EncounterPlan> plan;                 // when the certifier was called
  std::optional<std::int64_t> corridor_budget_usec;  // the plan's key, in a fallback (the certifier ignores it)
  std::optional<double> visibility_lead_seconds;     // when the certifier was called
  std::string variant;                               // "straight" or "bend"; empty when not called
  std::optional<std::string> bend_fallback_reason;   // after a failed bend
  std::optional<std::int64_t> total_admission_usec;  // both attempts; absent after "external_route_hazard"

  bool certified() const { return result.certified; }
  const std::string& reason() const { return result.reason; }
  bool empty() const { return result.reason.empty() && !result.certified; }
  plat::Json to_json() const;
};

// The craft as the corridor reads it, and the hazards outside the course.
struct CorridorCraft {
  plat::Vec2 position;
  double vertical_velocity = 0.0;
  double min_y = 225.0;
  double max_y = 500.0;
  double run_speed = 220.0;
  double vertical_speed = 325.0;  // the effective limit now
  double vertical_acceleration = 2400.0;
  double vertical_deceleration = 5200.0;
  std::vector<HazardEnvelope> outside_hazards;  // at most the scene's starting hazard
};

// What `admit` decided: the admission, and the walls to build when admitted.
struct CorridorPlacement {
  CorridorAdmission admission;
  std::vector<plat::Rect2> geometry;  // (upper, lower) pairs, first section first
  double exit_x = 0.0;
};

class VelithCorridor : public plat::Node2D {
 public:
  // -- Constants ----------------------------------------------------------------
  static constexpr double ENTRY_LEAD = 1100.0;        // least distance from the craft to the first wall
  static constexpr double LENGTH = 800.0;             // walled stretch along x
  static constexpr double MIN_LEAD_SECONDS = 2.5;     // least time from placement to the first wall
  static constexpr plat::Vec2 HALF_PLAYER{16.0f, 16.0f};  // the craft's half extents as assumed here
  static constexpr double WALL_OVERHANG = 100.0;      // walls reach this far beyond the arena
  static constexpr double MAX_STRAIGHT_WIDTH = 200.0; // clear width of a straight corridor, at most
  static constexpr double STRAIGHT_WIDTH_SHARE = 0.74;  // of the arena
  static constexpr double BEND_GAP = 128.0;           // every bent gap
  static constexpr double BEND_STEP = 49.0;           // a bent gap's shift from one section to the next
  static constexpr int BEND_SECTIONS = 3;
  static constexpr double MIN_GAP = 2.0 * HALF_PLAYER.y + 80.0;  // 112
  static constexpr double MIN_SEAM_OVERLAP = 68.0;
  static constexpr double MAX_FIRST_WALL_AHEAD = 1600.0;
  static constexpr double EXIT_MARGIN = 120.0;        // past the last wall and the craft's half width
  static constexpr double CLEARANCE = 6.0;
  static constexpr std::int64_t BUDGET_USEC = 30000;  // both attempts together
  static constexpr std::int64_t MIN_ATTEMPT_USEC = 1000;
  static constexpr double BEND_REACTION_SECONDS = 0.65;
  static constexpr plat::Color WALL_COLOR{0.17f, 0.39f, 0.45f, 1.0f};
  static constexpr plat::Color WALL_EDGE_COLOR{0.56f, 0.87f, 0.89f, 1.0f};
  static constexpr float WALL_EDGE_WIDTH = 2.0f;

  explicit VelithCorridor(std::string name = "PortalCorridor") : plat::Node2D(std::move(name)) {}
  const char* type_name() const override { return "VelithCorridor"; }

  // -- Pure parts (no state) ------------------------------------------------------
  static std::vector<plat::Rect2> rectangles(double start_x, double lo, double hi, double clear_width);
  static std::vector<plat::Rect2> bend_rectangles(double start_x, double lo, double hi, int bend);
  static CorridorAdmission certify(const std::vector<plat::Rect2>& rects, const CorridorProfile& profile);
  // The whole admission for a craft: lead, geometry, the outside-hazard guard,
  // the first attempt, the straight fallback, the timings. Reads the
  // microsecond clock.
  static CorridorPlacement admit(const CorridorCraft& craft, int bend);

  // -- The node ---------------------------------------------------------------------
  // Admits and builds; true when the walls stand.
  bool configure(RunScene* run_scene, int bend = 0);
  // Clears the corridor once the craft's centre reached the exit; answers `active`.
  bool advance();
  // Takes the walls out of the world at once and frees them at the end of the frame.
  void clear();

  bool active = false;
  std::vector<plat::Rect2> geometry;
  CorridorAdmission admission;
  double exit_x = 0.0;
  plat::NodeRef<RunScene> run;

 private:
  void build_walls();
};

}  // namespace game

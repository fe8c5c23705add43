// The stateful model: is there a keyboard input that takes the craft, with its
// real acceleration and braking, from one of its entry states to the end of
// the window without touching a hazard envelope? If so, which one?
//
// Every hazard is a static rectangle covering its whole motion (a
// `HazardEnvelope`), grown by the craft's half size and the clearance, so the
// craft touches a hazard exactly when its centre touches the grown box, and a
// proof holds at every phase of the hazards' motion. One frame is one call of
// the craft's own `keyboard_step` with the key held (-1, 0 or 1); the frame is
// allowed when the straight segment of the craft's centre between the frames
// touches no box. So the witness found here plays back, frame by frame, in the
// craft itself.
//
// Searches run cheapest first, each a constructive walk that yields the
// witness as it goes:
//   1. column search: obstacles that overlap along x form columns; steer
//      toward a gap of each column in turn (nearest, topmost, bottommost);
//   2. target steering: steer toward each fixed height;
//   3. beam search: a bounded breadth-first search over held actions, states
//      merged by height and velocity buckets.
// A plan with route targets (the bent portal corridor) runs only the
// piecewise search instead: steer along the polyline with a reaction delay
// and a lookahead. The first three share one count of transition checks
// against one budget; all of them test the wall-clock budget, read from the
// platform's microsecond clock, so a slow machine refuses more rather than
// stalling the fixed step.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <limits>
#include <utility>

#include "game/course/route_certifier.h"
#include "game/craft/player_controller.h"
#include "platform/clock.h"

namespace game {

namespace {

// -- Tuning of the searches ------------------------------------------------------
constexpr double kFramesPerSecond = 60.0;                  // frames/s, 1 / DEFAULT_TIME_STEP
constexpr double kDefaultClearance = 6.0;                  // units around every envelope
constexpr std::int64_t kMinWallUsec = 1000;                // µs, the least wall-clock budget
constexpr std::int64_t kMinTransitionChecks = 1;           // checks
constexpr std::int64_t kMaxTransitionChecks = 1000000;     // checks
constexpr std::int64_t kMinBeamStates = 8;                 // states per layer
constexpr std::int64_t kMaxBeamStates = 512;               // states per layer
constexpr std::int64_t kMinActionFrames = 1;               // frames per beam action
constexpr std::int64_t kMaxActionFrames = 12;              // frames per beam action
constexpr double kSteeringDeadband = 1.0;                  // units: closer than this to the target, no key
constexpr double kSlabEpsilon = 0.000001;                  // units: a smaller travel along an axis is none
constexpr double kBucketHeight = 6.0;                      // units per beam bucket of height
constexpr double kBucketVelocity = 45.0;                   // units/s per beam bucket of velocity
constexpr std::size_t kMinRouteTargets = 2;                // points
constexpr std::size_t kMaxRouteTargets = 16;               // points
constexpr double kMaxReactionSeconds = 2.0;                // s
constexpr double kLookaheads[] = {0.0, 0.2, 0.4};          // s, tried in this order
constexpr int kBeamControls[] = {0, -1, 1};                // tried in this order
constexpr int kColumnPreferences[] = {0, -1, 1};           // nearest, topmost, bottommost
constexpr std::size_t kMaxFrameBoxes = 1u << 20;          // boxes in the per-frame table (16 bytes each)
// Work is counted in box tests: a check's keyboard step and bookkeeping cost
// about as much as kWorkPerCheck of them.
constexpr std::int64_t kWorkPerCheck = 8;                  // work units of one check's step and bookkeeping
constexpr std::int64_t kWorkPerClockRead = 4096;           // work units between two reads of the wall clock
constexpr std::int64_t kMostBatchWork = 32768;             // work units of beam states stepped side by side
constexpr std::size_t kBeamBatchStates = 32;               // beam states whose actions are stepped side by side

using Motion = PlayerController::MotionState;
using Box = CindralRouteCertifier::PaddedBox;
namespace reason = certification_reason;

int sign_of(double v) { return v > 0.0 ? 1 : (v < 0.0 ? -1 : 0); }
bool finite(double v) { return std::isfinite(v); }
bool finite(plat::Vec2 v) { return std::isfinite(v.x) && std::isfinite(v.y); }

Motion to_motion(plat::Vec2 state) { return {state.x, state.y}; }
plat::Vec2 to_point(Motion state) { return {state.y, state.vertical_velocity}; }

// The slab test over the segment's parameter from 0 to 1 (`_segment_hits_box`).
inline bool slab_hits(plat::Vec2 start, plat::Vec2 finish, const Box& box) {
  double lower = 0.0;
  double upper = 1.0;
  const double from[2] = {start.x, start.y};
  const double to[2] = {finish.x, finish.y};
  const double low_edge[2] = {box.min.x, box.min.y};
  const double high_edge[2] = {box.max.x, box.max.y};
  for (int axis = 0; axis < 2; ++axis) {
    const double travel = to[axis] - from[axis];
    if (std::fabs(travel) < kSlabEpsilon) {
      if (from[axis] < low_edge[axis] || from[axis] > high_edge[axis]) return false;
      continue;
    }
    const double a = (low_edge[axis] - from[axis]) / travel;
    const double b = (high_edge[axis] - from[axis]) / travel;
    lower = std::max(lower, std::min(a, b));
    upper = std::min(upper, std::max(a, b));
    if (lower > upper) return false;
  }
  return true;  // touching an edge is a hit
}

// The window and its budgets, as every search reads them. The craft's x in
// a frame does not depend on its state, so each frame's times, its x span
// and the boxes that span meets are worked out once for all the searches:
// a frame then tests only the boxes it can reach, exactly those that
// `_clear_segment` would not skip.
struct Window {
  const EncounterPlan& plan;
  const std::vector<Box>& boxes;
  double start_x;
  double end_x;
  double duration;            // s
  std::int64_t steps;         // frames
  std::int64_t started;       // µs on the platform's clock
  std::int64_t wall_budget;   // µs
  std::int64_t check_budget;  // transition checks
  std::int64_t checks = 0;    // transition checks made so far
  std::int64_t work = 0;      // work units done so far: per check, kWorkPerCheck and the boxes its frame scans
  std::int64_t next_clock_read = kWorkPerClockRead;  // work at which a budget test reads the clock again
  // The craft's motion limits, read once.
  double speed_limit, acceleration, deceleration, minimum_y, maximum_y;

  struct Frame {
    double t0;           // s
    double delta;        // s, t1 - t0
    float x0, x1;        // the craft's x at t0 and t1
    std::uint32_t first; // its boxes in `frame_boxes`: [first, the next frame's first)
  };
  std::vector<Frame> frames;     // steps + 1 rows, the last one only closing the ranges
  std::vector<Box> frame_boxes;  // each frame's boxes, frame after frame
  bool by_frame = true;          // false: too many for the table, every frame scans every box
  // The work of frames [0, f): prefix sums of one check's work in each frame.
  std::vector<std::int64_t> work_before;

  Window(const EncounterPlan& p, const std::vector<Box>& b, std::int64_t n, std::int64_t solver_started,
         std::int64_t time_budget_usec)
      : plan(p),
        boxes(b),
        start_x(p.start_x),
        end_x(p.end_x_or_start()),
        duration((end_x - start_x) / p.forward_speed),
        steps(n),
        started(solver_started),
        wall_budget(time_budget_usec),
        check_budget(std::clamp(p.max_transition_checks, kMinTransitionChecks, kMaxTransitionChecks)),
        speed_limit(p.vertical_speed),
        acceleration(p.vertical_acceleration),
        deceleration(p.vertical_deceleration),
        minimum_y(p.arena_min_y),
        maximum_y(p.arena_max_y) {
    frames.reserve(static_cast<std::size_t>(n) + 1);
    for (std::int64_t f = 0; f < n; ++f) {
      const double t0 = frame_start(f);
      const double t1 = frame_start(f + 1);
      frames.push_back({t0, t1 - t0, static_cast<float>(x_at(t0)), static_cast<float>(x_at(t1)), 0});
    }
    // The frames' x only grow, so the frames a box's span meets run from the
    // first whose end reaches its left edge to the last whose start has not
    // passed its right edge: the table's size is counted before it is built,
    // and a table too big is never begun.
    const auto first_frame = frames.begin();
    const auto last_frame = frames.end();
    std::size_t pairs = 0;
    for (const Box& box : boxes) {
      const auto from = std::partition_point(first_frame, last_frame, [&](const Frame& fr) { return fr.x1 < box.min.x; });
      const auto to = std::partition_point(first_frame, last_frame, [&](const Frame& fr) { return !(fr.x0 > box.max.x); });
      if (to > from) pairs += static_cast<std::size_t>(to - from);
    }
    by_frame = pairs <= kMaxFrameBoxes;
    if (by_frame) {
      // Boxes by left edge; a sweep keeps those whose span the frames have
      // reached and not yet passed.
      std::vector<const Box*> by_left;
      by_left.reserve(boxes.size());
      for (const Box& box : boxes) by_left.push_back(&box);
      std::stable_sort(by_left.begin(), by_left.end(), [](const Box* l, const Box* r) { return l->min.x < r->min.x; });
      frame_boxes.reserve(pairs);
      std::vector<const Box*> live;
      std::size_t next = 0;
      for (Frame& fr : frames) {
        fr.first = static_cast<std::uint32_t>(frame_boxes.size());
        while (next < by_left.size() && !(by_left[next]->min.x > fr.x1)) live.push_back(by_left[next++]);
        const float x0 = fr.x0;
        live.erase(std::remove_if(live.begin(), live.end(), [x0](const Box* box) { return box->max.x < x0; }),
                   live.end());
        for (const Box* box : live) frame_boxes.push_back(*box);
      }
    }
    frames.push_back({duration, 0.0, 0.0f, 0.0f, static_cast<std::uint32_t>(frame_boxes.size())});
    work_before.assign(static_cast<std::size_t>(n) + 1, 0);
    for (std::int64_t f = 0; f < n; ++f) {
      const std::int64_t scanned = by_frame ? static_cast<std::int64_t>(frames[static_cast<std::size_t>(f) + 1].first -
                                                                        frames[static_cast<std::size_t>(f)].first)
                                            : static_cast<std::int64_t>(boxes.size());
      work_before[static_cast<std::size_t>(f) + 1] = work_before[static_cast<std::size_t>(f)] + kWorkPerCheck + scanned;
    }
  }

  // A test of the wall budget, where the searches make one (before each
  // frame of a steered attempt or a beam action, and each fixed target). The
  // clock costs as much to read as a few frames do to simulate, and far more
  // in a browser, so a test reads it only once kWorkPerClockRead units of
  // work have been done since the last read (the call's start is the first).
  // A check's work is kWorkPerCheck for its step and the boxes its frame
  // scans, so what runs between two reads is bounded by time, not by checks:
  // at most kWorkPerClockRead units and one frame's, or in the beam those
  // and one batch of states stepped side by side (kMostBatchWork units), a
  // few tens of microseconds, however many boxes the plan holds; with none,
  // a read every 512 checks. On a clock that moves only when read, the
  // budget trips at the first test that reads it after it has moved past
  // the budget.
  bool over_time() {
    if (work < next_clock_read) return false;
    next_clock_read = work + kWorkPerClockRead;
    return over_time_now();
  }
  // One check's work in frame f, and that of frames [first, first + count).
  std::int64_t frame_work(std::int64_t f) const { return frames_work(f, 1); }
  std::int64_t frames_work(std::int64_t first, std::int64_t count) const {
    return work_before[static_cast<std::size_t>(first + count)] - work_before[static_cast<std::size_t>(first)];
  }
  // A test that always reads the clock (the piecewise search's last one).
  bool over_time_now() const { return plat::ticks_usec() - started > wall_budget; }
  // Counts one transition check; true when that one is over the budget.
  bool count_check() { return ++checks > check_budget; }

  double frame_start(std::int64_t f) const { return std::min(duration, static_cast<double>(f) / kFramesPerSecond); }
  double x_at(double t) const { return start_x + plan.forward_speed * t; }

  // The boxes frame f can reach: [begin, end) of `frame_boxes`.
  const Box* boxes_begin(std::int64_t f) const { return frame_boxes.data() + frames[static_cast<std::size_t>(f)].first; }
  const Box* boxes_end(std::int64_t f) const { return frame_boxes.data() + frames[static_cast<std::size_t>(f) + 1].first; }

  // Whether the craft's path in a frame, from height y0 to y1, is clear of
  // the boxes that frame can reach. A box wholly above or below the path
  // misses it, as one wholly beside it does; only the others take the slab
  // test.
  bool path_clear(const Frame& fr, const Box* begin, const Box* end, float y0, float y1) const {
    const plat::Vec2 from(fr.x0, y0);
    const plat::Vec2 to(fr.x1, y1);
    if (!by_frame) return CindralRouteCertifier::_clear_segment(from, to, boxes);
    const float top = std::min(y0, y1);
    const float bottom = std::max(y0, y1);
    for (const Box* box = begin; box != end; ++box) {
      if (box->max.y < top || box->min.y > bottom) continue;
      if (slab_hits(from, to, *box)) return false;
    }
    return true;
  }

  // A state that the keyboard step with no key held returns as it is: a
  // velocity of exactly +0 and a height inside the band (not -0, which the
  // step's arithmetic would turn into +0).
  bool at_rest_in_band(Motion state) const {
    std::uint32_t y_bits = 0, v_bits = 0;  // (the web build's library has no std::bit_cast)
    std::memcpy(&y_bits, &state.y, sizeof y_bits);
    std::memcpy(&v_bits, &state.vertical_velocity, sizeof v_bits);
    return v_bits == 0u && state.y >= minimum_y && state.y <= maximum_y && y_bits != 0x80000000u;
  }

  // One frame from `state` holding `control`: the craft's own keyboard step.
  Motion step(const Frame& fr, Motion state, double control) const {
    return PlayerController::keyboard_step(state, fr.delta, control, speed_limit, acceleration, deceleration,
                                           minimum_y, maximum_y);
  }

  // One frame from `state` holding `control`; false in `clear` when the
  // craft's path in it touches a box.
  Motion frame(Motion state, std::int64_t f, int control, bool& clear) const {
    const Frame& fr = frames[static_cast<std::size_t>(f)];
    const Motion next = step(fr, state, static_cast<double>(control));
    clear = path_clear(fr, boxes_begin(f), boxes_end(f), state.y, next.y);
    return next;
  }

  // The steering rule shared by the column, steering and piecewise searches:
  // press toward the target unless close, or moving toward it fast enough
  // that braking now stops about there.
  int steer(double target, Motion state) const {
    const double r = target - state.y;
    const double v = state.vertical_velocity;
    const double stopping =
        v * v / (2.0 * deceleration) + std::fabs(v) * CindralRouteCertifier::DEFAULT_TIME_STEP;
    if (std::fabs(r) > kSteeringDeadband && (sign_of(r) != sign_of(v) || std::fabs(r) > stopping))
      return sign_of(r);
    return 0;
  }
};

// std::round (halves away from zero) without the library call: a real of 2^52
// or more is whole already; below that the truncation through a 64-bit whole
// number is exact, and so is the remainder.
double round_half_away(double v) {
  if (!(std::fabs(v) < 4503599627370496.0)) return v;  // 2^52; NaN too
  const double whole = static_cast<double>(static_cast<std::int64_t>(v));
  if (std::fabs(v - whole) >= 0.5) return whole + (v < 0.0 ? -1.0 : 1.0);
  return whole;
}

void record_control(std::vector<WitnessRun>& witness, int control) {
  if (!witness.empty() && witness.back().axis == control) {
    ++witness.back().frames;
    return;
  }
  witness.push_back({control, 1});
}

enum class AttemptEnd { completed, blocked, over_time, over_checks };

struct Attempt {
  AttemptEnd end = AttemptEnd::blocked;
  Motion final_state;
  std::vector<WitnessRun> witness;
};

// One steered walk through every frame: before each frame the wall budget and
// the check count, then the target for the craft's x at the frame's start.
template <class TargetAt>
Attempt steered_attempt(Window& w, Motion state, double reaction_seconds, TargetAt&& target_at) {
  Attempt a;
  for (std::int64_t f = 0; f < w.steps; ++f) {
    if (w.over_time()) {
      a.end = AttemptEnd::over_time;
      return a;
    }
    if (w.count_check()) {
      a.end = AttemptEnd::over_checks;
      return a;
    }
    const double t0 = w.frames[static_cast<std::size_t>(f)].t0;
    const double target = target_at(w.x_at(t0), state);
    const int control = t0 < reaction_seconds ? 0 : w.steer(target, state);
    bool clear = false;
    const Motion next = w.frame(state, f, control, clear);
    w.work += w.frame_work(f);
    if (!clear) {
      a.end = AttemptEnd::blocked;
      return a;
    }
    record_control(a.witness, control);
    state = next;
  }
  a.end = AttemptEnd::completed;
  a.final_state = state;
  return a;
}

CertificationResult stateful_success(const Window& w, plat::Vec2 initial_state, std::vector<plat::Vec2> exits,
                                     std::vector<WitnessRun> witness, bool pruned) {
  CertificationResult r;
  r.certified = true;
  r.reason = reason::exact_keyboard_witness;
  r.model = CindralRouteCertifier::STATEFUL_MODEL;
  r.scope = CERTIFICATION_SCOPE;
  r.initial_state = initial_state;
  r.reachable_exit_states = std::move(exits);
  r.witness = std::move(witness);
  r.steps = w.steps;
  r.step_seconds = CindralRouteCertifier::DEFAULT_TIME_STEP;
  r.reached_x = w.end_x;
  r.transition_checks = w.checks;
  r.search_pruned = pruned;
  r.phase_independent = true;
  return r;
}

CertificationResult attempt_success(const Window& w, plat::Vec2 initial_state, Attempt&& a, const char* kind) {
  CertificationResult r =
      stateful_success(w, initial_state, {to_point(a.final_state)}, std::move(a.witness), false);
  r.search_kind = kind;
  return r;
}

// A budget failure of an attempt, or nothing when it was only blocked.
std::optional<CertificationResult> budget_failure(const Window& w, AttemptEnd end) {
  if (end == AttemptEnd::over_time) return CindralRouteCertifier::_stateful_failure(reason::time_budget_exceeded, w.checks);
  if (end == AttemptEnd::over_checks)
    return CindralRouteCertifier::_stateful_failure(reason::search_budget_exceeded, w.checks);
  return std::nullopt;
}

// The column search: toward a gap of each obstacle column in turn.
CindralRouteCertifier::SearchOutcome column_search(Window& w, const std::vector<plat::Vec2>& states) {
  using Column = CindralRouteCertifier::ObstacleColumn;
  const std::vector<Column> columns = CindralRouteCertifier::_column_waypoints(
      w.boxes, w.plan.arena_min_y, w.plan.arena_max_y, w.start_x, w.end_x);
  if (columns.size() < 2) return {std::nullopt, w.checks};
  for (plat::Vec2 start : states) {
    for (int preference : kColumnPreferences) {
      std::size_t current = 0;
      double target = 0.0;
      bool chosen = false;
      const auto choose = [&](const Column& column, double y) {
        const std::vector<double>& t = column.targets;
        if (preference < 0) return t.front();
        if (preference > 0) return t.back();
        double best = t.front();
        for (double candidate : t)
          if (std::fabs(candidate - y) < std::fabs(best - y)) best = candidate;
        return best;
      };
      Attempt a = steered_attempt(w, to_motion(start), 0.0, [&](double x, Motion state) {
        if (!chosen) {
          target = choose(columns[current], state.y);
          chosen = true;
        }
        while (current + 1 < columns.size() && x > columns[current].end_x) {
          ++current;
          target = choose(columns[current], state.y);
        }
        return target;
      });
      if (a.end == AttemptEnd::completed)
        return {attempt_success(w, start, std::move(a), certification_search_kind::column_waypoints), w.checks};
      if (std::optional<CertificationResult> failure = budget_failure(w, a.end)) return {std::move(failure), w.checks};
    }
  }
  return {std::nullopt, w.checks};
}

// Target steering: each starting state toward each fixed height in turn.
std::optional<CertificationResult> try_target_steering(Window& w, const std::vector<plat::Vec2>& states) {
  std::vector<double> targets = w.plan.target_y_values;
  if (targets.empty()) targets = {w.plan.arena_min_y, w.plan.arena_max_y, (w.plan.arena_min_y + w.plan.arena_max_y) / 2.0};
  for (double& t : targets) t = std::clamp(t, w.plan.arena_min_y, w.plan.arena_max_y);
  for (plat::Vec2 start : states) {
    for (double target : targets) {
      if (w.over_time()) return CindralRouteCertifier::_stateful_failure(reason::time_budget_exceeded, w.checks);
      Attempt a = steered_attempt(w, to_motion(start), 0.0, [target](double, Motion) { return target; });
      if (a.end == AttemptEnd::completed)
        return attempt_success(w, start, std::move(a), certification_search_kind::target_steering);
      if (std::optional<CertificationResult> failure = budget_failure(w, a.end)) return failure;
    }
  }
  return std::nullopt;
}

// The bucket keys of one beam layer: a small open-addressed set, emptied in
// one step for the next layer. Keys are kept as reals (a whole-number cast of
// an absurd height would be undefined); -0 is taken as 0, as == takes it.
class BucketSet {
 public:
  BucketSet() : slots_(kSlots) {}
  void clear() {
    if (++stamp_ == 0) {  // the stamps wrapped: start them over
      for (Slot& slot : slots_) slot.stamp = 0;
      stamp_ = 1;
    }
  }
  bool contains(double y, double v) const { return find(y + 0.0, v + 0.0) != nullptr; }
  // Only ever called with room: a layer holds at most kMaxBeamStates keys.
  void insert(double y, double v) {
    y += 0.0;
    v += 0.0;
    for (std::size_t i = slot_of(y, v);; i = (i + 1) & (kSlots - 1)) {
      if (slots_[i].stamp != stamp_) {
        slots_[i] = {y, v, stamp_};
        return;
      }
    }
  }

 private:
  static constexpr std::size_t kSlots = 4 * 512;  // a power of two, four times the widest layer
  static_assert(kSlots >= 4 * kMaxBeamStates && (kSlots & (kSlots - 1)) == 0);
  struct Slot {
    double y = 0.0;
    double v = 0.0;
    std::uint32_t stamp = 0;
  };
  static std::size_t slot_of(double y, double v) {
    std::uint64_t a = 0, b = 0;
    std::memcpy(&a, &y, sizeof a);
    std::memcpy(&b, &v, sizeof b);
    // Both halves mixed through every bit (the finaliser of MurmurHash3):
    // the keys are whole numbers, whose low mantissa bits are all 0.
    std::uint64_t h = a ^ (b * 0x9E3779B97F4A7C15ull);
    h ^= h >> 33;
    h *= 0xFF51AFD7ED558CCDull;
    h ^= h >> 33;
    h *= 0xC4CEB9FE1A85EC53ull;
    h ^= h >> 33;
    return static_cast<std::size_t>(h) & (kSlots - 1);
  }
  const Slot* find(double y, double v) const {
    for (std::size_t i = slot_of(y, v);; i = (i + 1) & (kSlots - 1)) {
      const Slot& slot = slots_[i];
      if (slot.stamp != stamp_) return nullptr;
      if (slot.y == y && slot.v == v) return &slot;
    }
  }
  std::vector<Slot> slots_;
  std::uint32_t stamp_ = 1;
};

// One held action from each of `count` states, stepped frame by frame side
// by side: the states are independent of each other, so the processor
// overlaps their chains of arithmetic, and with the key a constant of the
// loop the craft's keyboard step, inlined, keeps only what that key needs.
// Each action stops at its first blocked frame. With no key held, a craft
// at rest stays where it is: the keyboard step brakes a velocity of 0 to 0
// and moves the craft by none, inside the band (`at_rest_in_band`), so such
// a frame's step is not worked out again. `tried[i]` gets the frames
// state i tried, the blocked one included, as a negative number when it
// was blocked; `ends[i]` its end state.
template <int kControl>
void hold_action(const Window& w, std::int64_t first_frame, std::int64_t frames, std::size_t count, Motion* ends,
                 std::int64_t* tried) {
  std::uint16_t live[kBeamBatchStates];
  std::size_t live_count = count;
  for (std::size_t i = 0; i < count; ++i) {
    live[i] = static_cast<std::uint16_t>(i);
    tried[i] = frames;
  }
  for (std::int64_t k = 0; k < frames && live_count > 0; ++k) {
    const std::int64_t f = first_frame + k;
    const Window::Frame& fr = w.frames[static_cast<std::size_t>(f)];
    const Box* begin = w.boxes_begin(f);
    const Box* end = w.boxes_end(f);
    std::size_t kept = 0;
    for (std::size_t q = 0; q < live_count; ++q) {
      const std::uint16_t i = live[q];
      const Motion from = ends[i];
      Motion to = from;
      if (kControl != 0 || !w.at_rest_in_band(from)) to = w.step(fr, from, static_cast<double>(kControl));
      ends[i] = to;
      if (w.path_clear(fr, begin, end, from.y, to.y)) {
        live[kept++] = i;
      } else {
        tried[i] = -(k + 1);
      }
    }
    live_count = kept;
  }
}

// The beam search: layer after layer of held actions, one state per bucket
// of height and velocity, at most the width per layer.
CertificationResult try_beam(Window& w, const std::vector<plat::Vec2>& states) {
  const auto width = static_cast<std::size_t>(std::clamp(w.plan.max_states, kMinBeamStates, kMaxBeamStates));
  const std::int64_t action = std::clamp(w.plan.action_frames, kMinActionFrames, kMaxActionFrames);
  struct Node {
    Motion state;
    std::int32_t parent;
    int control;
  };
  struct Layer {
    std::vector<Node> nodes;
    std::int64_t frames = 0;
  };
  std::vector<Layer> layers(1);
  for (plat::Vec2 s : states) layers[0].nodes.push_back({to_motion(s), -1, 0});
  BucketSet keys;
  bool pruned = false;
  std::int64_t covered = 0;
  while (covered < w.steps) {
    const std::int64_t frames = std::min(action, w.steps - covered);
    Layer next;
    next.frames = frames;
    next.nodes.reserve(width);
    keys.clear();
    const std::vector<Node>& current = layers.back().nodes;
    // A state's three held actions, in their order, each frame after a test
    // of the wall budget and one check counted; then the buckets. A batch of
    // states whose actions are cheap enough is stepped side by side before
    // any of them is counted (`hold_action`); then its states are taken in
    // their order, with the tests, the count and the buckets exactly as one
    // state after the other would meet them: a test that would have read the
    // clock reads it then, a count over the budget fails with one check over
    // it, and what a later state of the batch stepped in vain is never
    // counted. A state whose actions alone outweigh a batch is stepped one
    // action and one frame after another, each frame after its test.
    static_assert(kBeamControls[0] == 0 && kBeamControls[1] == -1 && kBeamControls[2] == 1);
    constexpr std::size_t kControls = std::size(kBeamControls);
    const auto offer = [&](Motion s, std::size_t parent, int control) {
      const double key_y = round_half_away(static_cast<double>(s.y) / kBucketHeight);
      const double key_v = round_half_away(static_cast<double>(s.vertical_velocity) / kBucketVelocity);
      if (keys.contains(key_y, key_v)) return;
      if (next.nodes.size() >= width) {
        pruned = true;
        return;
      }
      keys.insert(key_y, key_v);
      next.nodes.push_back({s, static_cast<std::int32_t>(parent), control});
    };
    const std::int64_t state_work = static_cast<std::int64_t>(kControls) * w.frames_work(covered, frames);  // at most
    if (state_work > kMostBatchWork) {
      for (std::size_t i = 0; i < current.size(); ++i) {
        for (int control : kBeamControls) {
          Motion s = current[i].state;
          bool clear = true;
          for (std::int64_t k = 0; k < frames && clear; ++k) {
            if (w.over_time()) return CindralRouteCertifier::_stateful_failure(reason::time_budget_exceeded, w.checks);
            if (w.count_check()) return CindralRouteCertifier::_stateful_failure(reason::search_budget_exceeded, w.checks);
            s = w.frame(s, covered + k, control, clear);
            w.work += w.frame_work(covered + k);
          }
          if (clear) offer(s, i, control);
        }
      }
    } else {
      const std::size_t batch =
          std::min(kBeamBatchStates, static_cast<std::size_t>(kMostBatchWork / std::max<std::int64_t>(1, state_work)));
      Motion ends[kControls][kBeamBatchStates];
      std::int64_t tried[kControls][kBeamBatchStates];
      for (std::size_t first = 0; first < current.size(); first += batch) {
        const std::size_t count = std::min(batch, current.size() - first);
        for (std::size_t c = 0; c < kControls; ++c)
          for (std::size_t b = 0; b < count; ++b) ends[c][b] = current[first + b].state;
        hold_action<0>(w, covered, frames, count, ends[0], tried[0]);
        hold_action<-1>(w, covered, frames, count, ends[1], tried[1]);
        hold_action<1>(w, covered, frames, count, ends[2], tried[2]);
        for (std::size_t b = 0; b < count; ++b) {
          std::int64_t made = 0, work = 0;
          for (std::size_t c = 0; c < kControls; ++c) {
            made += std::abs(tried[c][b]);
            work += w.frames_work(covered, std::abs(tried[c][b]));
          }
          if (w.work + work < w.next_clock_read && w.checks + made <= w.check_budget) {
            w.checks += made;  // no test among them reads the clock, none is over the count
            w.work += work;
          } else {
            for (std::size_t c = 0; c < kControls; ++c)
              for (std::int64_t k = 0; k < std::abs(tried[c][b]); ++k) {
                if (w.over_time()) return CindralRouteCertifier::_stateful_failure(reason::time_budget_exceeded, w.checks);
                if (w.count_check())
                  return CindralRouteCertifier::_stateful_failure(reason::search_budget_exceeded, w.checks);
                w.work += w.frame_work(covered + k);
              }
          }
          for (std::size_t c = 0; c < kControls; ++c)
            if (tried[c][b] >= 0) offer(ends[c][b], first + b, kBeamControls[c]);
        }
      }
    }
    if (next.nodes.empty()) return CindralRouteCertifier::_stateful_failure(reason::no_witness_in_bounded_search, w.checks);
    covered += frames;
    layers.push_back(std::move(next));
  }
  // Back from the first state of the last layer to its entry state.
  std::vector<WitnessRun> witness(layers.size() - 1);
  std::int32_t index = 0;
  for (std::size_t l = layers.size() - 1; l > 0; --l) {
    const Node& node = layers[l].nodes[static_cast<std::size_t>(index)];
    witness[l - 1] = {node.control, layers[l].frames};
    index = node.parent;
  }
  std::vector<plat::Vec2> exits;
  exits.reserve(layers.back().nodes.size());
  for (const Node& node : layers.back().nodes) exits.push_back(to_point(node.state));
  return stateful_success(w, to_point(layers[0].nodes[static_cast<std::size_t>(index)].state), std::move(exits),
                          std::move(witness), pruned);
}

// Every number the stateful model reads, apart from the route targets and the
// reaction delay, which the piecewise search checks itself.
bool stateful_plan_finite(const EncounterPlan& plan) {
  const double numbers[] = {plan.start_x,          plan.end_x_or_start(),      plan.forward_speed,
                            plan.vertical_speed,   plan.vertical_acceleration, plan.vertical_deceleration,
                            plan.arena_min_y,      plan.arena_max_y,           plan.clearance.value_or(0.0)};
  for (double v : numbers)
    if (!finite(v)) return false;
  if (!finite(plan.player_half_extents)) return false;
  for (const CertificationSpec& h : plan.hazards)
    if (h.is_record && (!finite(h.origin) || !finite(h.half_extents))) return false;
  for (const PlanPoint& e : plan.entry_states)
    if (e.is_point && !finite(e.value)) return false;
  if (!plan.route_targets)
    for (double y : plan.target_y_values)
      if (!finite(y)) return false;
  return true;
}

bool piecewise_movement_finite(const EncounterPlan& plan) {
  const double numbers[] = {plan.start_x,        plan.end_x_or_start(),      plan.forward_speed,
                            plan.vertical_speed, plan.vertical_acceleration, plan.vertical_deceleration,
                            plan.arena_min_y,    plan.arena_max_y};
  for (double v : numbers)
    if (!finite(v)) return false;
  for (const PlanPoint& e : plan.entry_states)
    if (e.is_point && !finite(e.value)) return false;
  return true;
}

}  // namespace

CertificationResult CindralRouteCertifier::_stateful_failure(const char* reason_code, std::int64_t checks) {
  CertificationResult r;
  r.certified = false;
  r.reason = reason_code;
  r.model = STATEFUL_MODEL;
  r.transition_checks = checks;
  return r;
}

bool CindralRouteCertifier::_segment_hits_box(plat::Vec2 start, plat::Vec2 finish, const PaddedBox& box) {
  return slab_hits(start, finish, box);
}

bool CindralRouteCertifier::_clear_segment(plat::Vec2 start, plat::Vec2 finish, const std::vector<PaddedBox>& boxes) {
  for (const PaddedBox& box : boxes) {
    if (box.max.x < start.x || box.min.x > finish.x) continue;
    if (_segment_hits_box(start, finish, box)) return false;
  }
  return true;
}

std::vector<CindralRouteCertifier::PaddedBox> CindralRouteCertifier::_padded_boxes(const EncounterPlan& plan) {
  const auto c = static_cast<float>(std::max(0.0, plan.clearance.value_or(kDefaultClearance)));
  const plat::Vec2 margin = plan.player_half_extents + plat::Vec2(c, c);
  std::vector<PaddedBox> boxes;
  boxes.reserve(plan.hazards.size());
  for (const CertificationSpec& h : plan.hazards)
    boxes.push_back({h.origin - h.half_extents - margin, h.origin + h.half_extents + margin});
  return boxes;
}

std::vector<CindralRouteCertifier::ObstacleColumn> CindralRouteCertifier::_column_waypoints(
    const std::vector<PaddedBox>& boxes, double minimum_y, double maximum_y, double start_x, double end_x) {
  std::vector<const PaddedBox*> inside;
  for (const PaddedBox& b : boxes)
    if (b.max.x >= start_x && b.min.x <= end_x && b.max.y >= minimum_y && b.min.y <= maximum_y) inside.push_back(&b);
  std::stable_sort(inside.begin(), inside.end(), [](const PaddedBox* a, const PaddedBox* b) { return a->min.x < b->min.x; });
  std::vector<ObstacleColumn> columns;
  for (const PaddedBox* b : inside) {
    if (columns.empty() || b->min.x > columns.back().end_x) {
      columns.push_back({b->max.x, {}, {}});
    } else {
      columns.back().end_x = std::max(columns.back().end_x, static_cast<double>(b->max.x));
    }
    columns.back().blocked.emplace_back(std::max(minimum_y, static_cast<double>(b->min.y)),
                                        std::min(maximum_y, static_cast<double>(b->max.y)));
  }
  for (ObstacleColumn& column : columns) {
    std::stable_sort(column.blocked.begin(), column.blocked.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    double cursor = minimum_y;
    for (const auto& [top, bottom] : column.blocked) {
      if (top > cursor) column.targets.push_back((cursor + top) / 2.0);
      cursor = std::max(cursor, bottom);
    }
    if (cursor < maximum_y) column.targets.push_back((cursor + maximum_y) / 2.0);
    if (column.targets.empty()) return {};
  }
  return columns;
}

CindralRouteCertifier::SearchOutcome CindralRouteCertifier::_try_column_witness(
    const EncounterPlan& plan, const std::vector<PaddedBox>& boxes, const std::vector<plat::Vec2>& states,
    std::int64_t steps, std::int64_t solver_started, std::int64_t time_budget_usec) {
  Window w(plan, boxes, steps, solver_started, time_budget_usec);
  return column_search(w, states);
}

double CindralRouteCertifier::_piecewise_target(const std::vector<PlanPoint>& points, double x) {
  if (points.empty()) return 0.0;
  if (x <= points.front().value.x) return points.front().value.y;
  for (std::size_t i = 1; i < points.size(); ++i) {
    const plat::Vec2 a = points[i - 1].value;
    const plat::Vec2 b = points[i].value;
    if (x <= b.x) {
      const double share = (x - a.x) / (static_cast<double>(b.x) - a.x);
      return a.y + (static_cast<double>(b.y) - a.y) * share;
    }
  }
  return points.back().value.y;
}

CertificationResult CindralRouteCertifier::_try_piecewise_witness(const EncounterPlan& plan,
                                                                  const std::vector<PaddedBox>& boxes,
                                                                  const std::vector<plat::Vec2>& states,
                                                                  std::int64_t steps, std::int64_t solver_started,
                                                                  std::int64_t time_budget_usec) {
  static const std::vector<PlanPoint> kNoRoute;
  const std::vector<PlanPoint>& points = plan.route_targets ? *plan.route_targets : kNoRoute;
  const double reaction = plan.reaction_seconds;
  bool valid = points.size() >= kMinRouteTargets && points.size() <= kMaxRouteTargets && finite(reaction) &&
               reaction >= 0.0 && reaction <= kMaxReactionSeconds;
  for (std::size_t i = 0; valid && i < points.size(); ++i) {
    const PlanPoint& p = points[i];
    valid = p.is_point && finite(p.value) && p.value.y >= plan.arena_min_y && p.value.y <= plan.arena_max_y &&
            (i == 0 || p.value.x > points[i - 1].value.x);
  }
  if (!valid) return _stateful_failure(reason::invalid_piecewise_route);

  Window w(plan, boxes, steps, solver_started, time_budget_usec);
  for (plat::Vec2 start : states) {
    for (double lookahead : kLookaheads) {
      const double ahead = plan.forward_speed * lookahead;
      Attempt a = steered_attempt(w, to_motion(start), reaction,
                                  [&](double x, Motion) { return _piecewise_target(points, x + ahead); });
      if (a.end == AttemptEnd::completed) {
        if (w.over_time_now()) return _stateful_failure(reason::time_budget_exceeded, w.checks);
        CertificationResult r = attempt_success(w, start, std::move(a), certification_search_kind::piecewise_target);
        r.reaction_seconds = reaction;
        r.lookahead_seconds = lookahead;
        return r;
      }
      if (std::optional<CertificationResult> failure = budget_failure(w, a.end)) return *failure;
    }
  }
  return _stateful_failure(reason::no_piecewise_witness, w.checks);
}

CertificationResult CindralRouteCertifier::certify_stateful(const EncounterPlan& plan) const {
  // 1. A piecewise plan must hold finite movement numbers and entry states.
  if (plan.route_targets && !piecewise_movement_finite(plan)) return _stateful_failure(reason::nonfinite_piecewise_plan);

  // 2. The call's start on the microsecond clock, and the wall budget.
  const std::int64_t started = plat::ticks_usec();
  const std::int64_t wall_budget = std::max(kMinWallUsec, plan.max_wall_usec);

  // 3. The plan itself; a non-finite number anywhere the model reads is
  // refused here too, before any frame is counted.
  const double start_x = plan.start_x;
  const double end_x = plan.end_x_or_start();
  if (!stateful_plan_finite(plan) || end_x <= start_x || plan.forward_speed <= 0.0 || plan.vertical_speed <= 0.0 ||
      plan.vertical_acceleration <= 0.0 || plan.vertical_deceleration <= 0.0 || plan.arena_max_y <= plan.arena_min_y ||
      plan.entry_states.empty())
    return _stateful_failure(reason::invalid_stateful_plan);

  // 4. Frames, compared before they are made a whole number.
  const double frames = std::ceil((end_x - start_x) / plan.forward_speed * kFramesPerSecond);
  if (frames > static_cast<double>(std::min(MAX_SIMULATION_STEPS, plan.max_steps)))
    return _stateful_failure(reason::simulation_budget_exceeded);
  const auto steps = static_cast<std::int64_t>(frames);

  // 5. Envelopes only: static rectangles of no negative size.
  for (const CertificationSpec& h : plan.hazards) {
    if (!h.is_record || h.motion_mode != HazardMotion::still || h.kind != HazardShape::rect)
      return _stateful_failure(reason::unsupported_stateful_hazard);
    if (h.half_extents.x < 0.0f || h.half_extents.y < 0.0f) return _stateful_failure(reason::invalid_hazard_envelope);
  }
  const std::vector<PaddedBox> boxes = _padded_boxes(plan);

  // 6. The starting states: inside the arena, not already touching a box.
  std::vector<plat::Vec2> states;
  states.reserve(plan.entry_states.size());
  for (const PlanPoint& entry : plan.entry_states) {
    if (!entry.is_point || entry.value.x < plan.arena_min_y || entry.value.x > plan.arena_max_y)
      return _stateful_failure(reason::invalid_entry_state);
    const plat::Vec2 at(static_cast<float>(start_x), entry.value.x);
    if (_clear_segment(at, at, boxes)) states.push_back(entry.value);
  }
  if (states.empty()) return _stateful_failure(reason::unreachable_entry);

  // 7. A route to follow: the piecewise search alone.
  if (plan.route_targets) return _try_piecewise_witness(plan, boxes, states, steps, started, wall_budget);

  // 8. to 10. Columns, then steering, then the beam, on one count of checks.
  Window w(plan, boxes, steps, started, wall_budget);
  SearchOutcome columns = column_search(w, states);
  if (columns.answer) return std::move(*columns.answer);
  if (std::optional<CertificationResult> steered = try_target_steering(w, states)) return std::move(*steered);
  return try_beam(w, states);
}

}  // namespace game

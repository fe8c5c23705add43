// The JSON forms of the certifier's records, for the command-line certifier
// and the script driver: 2D points and (y, vertical velocity) states are
// two-element arrays. Reading a plan checks every key's type before it reads
// it (the web build has no exceptions) and names the first wrong one.
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <utility>

#include "game/course/route_certifier.h"

namespace game {

namespace {

// Turns plans, hazard records and results into JSON and reads plans back. Writing goes through
// small helpers, and an entry marked as not a point or not a record becomes null, which reads back
// as the same mark. Reading passes a KeyReader over the plan object, with a nested one for each
// hazard object. A reader that holds an error ignores later keys, so a caller runs its reads in a
// row and tests once at the end. A missing key is no error and leaves the plan's default in place.
plat::Json point_json(plat::Vec2 p) { return plat::Json::array({p.x, p.y}); }

plat::Json plan_point_json(const PlanPoint& p) { return p.is_point ? point_json(p.value) : plat::Json(nullptr); }

template <class T, class F>
plat::Json list_json(const std::vector<T>& items, F&& each) {
  // Made an array at once, so a list with no items is written as [] and not as null, which the
  // list readers would refuse.
  plat::Json list = plat::Json::array();
  for (const T& item : items) list.push_back(each(item));
  return list;
}

// A two-element array of numbers.
bool read_point(const plat::Json& value, plat::Vec2& out) {
  // The order matters: the elements are indexed only once the value is known to be an array of
  // exactly two. Whole numbers pass too, so [3, 4.5] is a point, while [3] and [3, 4, 5] are not.
  if (!value.is_array() || value.size() != 2 || !value[0].is_number() || !value[1].is_number()) return false;
  out = {static_cast<float>(value[0].get<double>()), static_cast<float>(value[1].get<double>())};
  return true;
}

// The keys of one JSON object, read with their types checked; the first
// wrong one is kept in `error`.
class KeyReader {
 public:
  // Keeps a reference to the object, not a copy, so the JSON must outlive the reader. `where` is
  // put in front of each message.
  KeyReader(const plat::Json& object, std::string where) : object_(object), where_(std::move(where)) {}

  const std::string& error() const { return error_; }
  // The empty message is the success flag, so a failure must always leave some text in `error_`.
  bool ok() const { return error_.empty(); }

  void number(const char* key, double& out) {
    if (const plat::Json* v = find(key)) {
      if (v->is_number())
        out = v->get<double>();
      else
        fail(key, "a number");
    }
  }
  // Sets the optional only when the key is there and holds a number. A null is refused like any
  // other wrong type, so "not set" is said by leaving the key out.
  void number(const char* key, std::optional<double>& out) {
    double value = 0.0;
    // Without this test a missing key would pass the read below with no error, and the optional
    // would be set to 0.
    if (find(key) == nullptr) return;
    number(key, value);
    if (ok()) out = value;
  }
  // Takes any number with a whole value that an int64 can hold, however it was written: 12 and
  // 12.0 both give 12, while 12.5 fails. An unsigned value above the int64 maximum leaves the
  // first branch, is no float either, and so reaches the failure at the end.
  void whole(const char* key, std::int64_t& out) {
    const plat::Json* v = find(key);
    if (v == nullptr) return;
    if (v->is_number_unsigned()) {
      if (v->get<std::uint64_t>() <= static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) {
        out = static_cast<std::int64_t>(v->get<std::uint64_t>());
        return;
      }
    } else if (v->is_number_integer()) {
      out = v->get<std::int64_t>();
      return;
    }
    // The range is tested before the cast, because casting a real outside the int64 range is
    // undefined. The lower bound is included, since -2^63 itself fits.
    if (v->is_number_float()) {
      const double d = v->get<double>();
      // 2^63 is the first real above the whole numbers an int64 holds.
      if (std::isfinite(d) && std::floor(d) == d && d >= -9223372036854775808.0 && d < 9223372036854775808.0) {
        out = static_cast<std::int64_t>(d);
        return;
      }
    }
    fail(key, "a whole number");
  }
  void text(const char* key, std::string& out) {
    if (const plat::Json* v = find(key)) {
      if (v->is_string())
        out = v->get<std::string>();
      else
        fail(key, "a text");
    }
  }
  void point(const char* key, plat::Vec2& out) {
    if (const plat::Json* v = find(key))
      if (!read_point(*v, out)) fail(key, "a 2D point (an array of two numbers)");
  }
  void number_list(const char* key, std::vector<double>& out) {
    const plat::Json* v = find(key);
    if (v == nullptr) return;
    if (!v->is_array()) return fail(key, "a list of numbers");
    // A list that is present replaces the default entries, even when it is empty. On a bad item
    // the entries before it stay in `out`, so the result counts only while ok() holds.
    out.clear();
    for (const plat::Json& item : *v) {
      if (!item.is_number()) return fail(key, "a list of numbers");
      out.push_back(item.get<double>());
    }
  }
  // Entries that are not two numbers stay in the list as not a point.
  void point_list(const char* key, std::vector<PlanPoint>& out) {
    const plat::Json* v = find(key);
    if (v == nullptr) return;
    if (!v->is_array()) return fail(key, "a list of 2D points");
    out.clear();
    for (const plat::Json& item : *v) {
      plat::Vec2 p;
      // A bad entry does not fail the read: [[10, 0], "x"] gives the point (10, 0) and then a
      // not-a-point. Keeping it lets certify_stateful answer with its own reason, such as
      // invalid_entry_state, instead of searching with one entry fewer.
      out.push_back(read_point(item, p) ? PlanPoint(p) : PlanPoint::not_a_point());
    }
  }
  void point_list(const char* key, std::optional<std::vector<PlanPoint>>& out) {
    // Absent and empty differ here: a present but empty route_targets still selects the piecewise
    // search, which refuses it as too short, while an absent one leaves the other searches to run.
    if (find(key) == nullptr) return;
    std::vector<PlanPoint> points;
    point_list(key, points);
    if (ok()) out = std::move(points);
  }
  // Entries that are not objects stay in the list as not a record.
  void spec_list(const char* key, std::vector<CertificationSpec>& out) {
    const plat::Json* v = find(key);
    if (v == nullptr) return;
    if (!v->is_array()) return fail(key, "a list of hazard records");
    out.clear();
    for (std::size_t i = 0; i < v->size(); ++i) {
      const plat::Json& item = (*v)[i];
      CertificationSpec shape;
      if (!item.is_object()) {
        // certify_stateful refuses a plan holding such a record as unsupported_stateful_hazard, so
        // the mark must not be dropped on the way.
        shape.is_record = false;
        out.push_back(std::move(shape));
        continue;
      }
      // The prefix builds up the path to the key: a wrong radius in the third hazard reads
      // "hazards"[2] "radius" must be a number.
      KeyReader r(item, where_ + "\"" + key + "\"[" + std::to_string(i) + "] ");
      // Starting from the words of the default shape sends a missing key through the same
      // conversion as a present one.
      std::string kind = hazard_shape_word(shape.kind);
      std::string motion = hazard_motion_word(shape.motion_mode);
      r.text("kind", kind);
      r.text("motion_mode", motion);
      shape.kind = hazard_shape_of(kind);
      // The word itself is kept beside `other`, which alone could not tell which word was given.
      if (shape.kind == HazardShape::other) shape.other_kind = kind;
      shape.motion_mode = hazard_motion_of(motion);
      if (shape.motion_mode == HazardMotion::other) shape.other_motion_mode = motion;
      r.point("origin", shape.origin);
      r.point("half_extents", shape.half_extents);
      r.number("radius", shape.radius);
      r.number("amplitude", shape.amplitude);
      r.number("horizontal_amplitude", shape.horizontal_amplitude);
      r.number("speed", shape.speed);
      r.number("phase", shape.phase);
      r.number("base_angle", shape.base_angle);
      r.number("swing_amplitude", shape.swing_amplitude);
      r.number("orbit_radius", shape.orbit_radius);
      if (!r.ok()) {
        // Copied as it is, not passed through fail(), because the nested message already holds the
        // full path. Setting it also stops this reader's later keys.
        error_ = r.error();
        return;
      }
      out.push_back(std::move(shape));
    }
  }

 private:
  // The one gate to the object: it gives null both for a missing key and after an error, which is
  // what makes the first error last. The pointer refers into the JSON object.
  const plat::Json* find(const char* key) {
    if (!ok()) return nullptr;
    const auto it = object_.find(key);
    return it == object_.end() ? nullptr : &*it;
  }
  void fail(const char* key, const char* wanted) {
    if (ok()) error_ = where_ + "\"" + key + "\" must be " + wanted;
  }

  const plat::Json& object_;
  std::string where_;
  std::string error_;
};

}  // namespace

plat::Json WitnessRun::to_json() const { return {{"axis", axis}, {"frames", frames}}; }

plat::Json CertificationSpec::to_json() const {
  // Null is not an object, so spec_list reads it back as a record with is_record false.
  if (!is_record) return nullptr;
  plat::Json j = {{"kind", kind_word()}, {"motion_mode", motion_word()}, {"origin", point_json(origin)},
                  {"half_extents", point_json(half_extents)}};
  const std::pair<const char*, double> motion[] = {
      {"radius", radius}, {"amplitude", amplitude},   {"horizontal_amplitude", horizontal_amplitude},
      {"speed", speed},   {"phase", phase},           {"base_angle", base_angle},
      {"swing_amplitude", swing_amplitude},           {"orbit_radius", orbit_radius}};
  for (const auto& [key, value] : motion)
    if (value != 0.0) j[key] = value;
  return j;
}

plat::Json EncounterPlan::to_json() const {
  plat::Json j = plat::Json::object();
  j["arena_min_y"] = arena_min_y;
  j["arena_max_y"] = arena_max_y;
  j["start_x"] = start_x;
  if (end_x) j["end_x"] = *end_x;
  j["forward_speed"] = forward_speed;
  j["vertical_speed"] = vertical_speed;
  j["vertical_acceleration"] = vertical_acceleration;
  j["vertical_deceleration"] = vertical_deceleration;
  j["player_half_extents"] = point_json(player_half_extents);
  if (clearance) j["clearance"] = *clearance;
  j["hazards"] = list_json(hazards, [](const CertificationSpec& h) { return h.to_json(); });
  j["step_seconds"] = step_seconds;
  j["y_step"] = y_step;
  j["entry_y_values"] = entry_y_values;
  j["entry_states"] = list_json(entry_states, plan_point_json);
  j["target_y_values"] = target_y_values;
  if (route_targets) j["route_targets"] = list_json(*route_targets, plan_point_json);
  j["reaction_seconds"] = reaction_seconds;
  j["max_steps"] = max_steps;
  j["max_wall_usec"] = max_wall_usec;
  j["max_transition_checks"] = max_transition_checks;
  j["max_states"] = max_states;
  j["action_frames"] = action_frames;
  return j;
}

plat::Json CertificationResult::to_json() const {
  plat::Json j = plat::Json::object();
  j["certified"] = certified;
  j["reason"] = reason;
  // Tests whether a value is held, not what it is, so a search_pruned of false is still written.
  const auto put = [&j](const char* key, const auto& value) {
    if (value) j[key] = *value;
  };
  // The two models write different keys, and the plain one ends here. `model` appears only in the
  // stateful form.
  if (!is_stateful()) {
    j["reachable_exit_y"] = reachable_exit_y;
    put("step_seconds", step_seconds);
    put("steps", steps);
    put("minimum_reachable_states", minimum_reachable_states);
    put("failure_step", failure_step);
    put("failure_time", failure_time);
    put("failure_x", failure_x);
    return j;
  }
  j["model"] = model;
  j["transition_checks"] = transition_checks;
  j["witness"] = list_json(witness, [](const WitnessRun& run) { return run.to_json(); });
  j["reachable_exit_states"] = list_json(reachable_exit_states, point_json);
  put("scope", scope);
  if (initial_state) j["initial_state"] = point_json(*initial_state);
  put("steps", steps);
  put("step_seconds", step_seconds);
  put("reached_x", reached_x);
  put("search_pruned", search_pruned);
  put("phase_independent", phase_independent);
  put("search_kind", search_kind);
  put("reaction_seconds", reaction_seconds);
  put("lookahead_seconds", lookahead_seconds);
  return j;
}

EncounterPlanRead encounter_plan_from_json(const plat::Json& value) {
  EncounterPlanRead read;
  if (!value.is_object()) {
    read.error = "the plan must be a JSON object";
    return read;
  }
  EncounterPlan& p = read.plan;
  KeyReader r(value, "");
  // With several wrong keys, the one reported is the first in the order of these calls, not in the
  // order of the JSON text.
  r.number("arena_min_y", p.arena_min_y);
  r.number("arena_max_y", p.arena_max_y);
  r.number("start_x", p.start_x);
  r.number("end_x", p.end_x);
  r.number("forward_speed", p.forward_speed);
  r.number("vertical_speed", p.vertical_speed);
  r.number("vertical_acceleration", p.vertical_acceleration);
  r.number("vertical_deceleration", p.vertical_deceleration);
  r.point("player_half_extents", p.player_half_extents);
  r.number("clearance", p.clearance);
  r.spec_list("hazards", p.hazards);
  r.number("step_seconds", p.step_seconds);
  r.number("y_step", p.y_step);
  r.number_list("entry_y_values", p.entry_y_values);
  r.point_list("entry_states", p.entry_states);
  r.number_list("target_y_values", p.target_y_values);
  r.point_list("route_targets", p.route_targets);
  r.number("reaction_seconds", p.reaction_seconds);
  r.whole("max_steps", p.max_steps);
  r.whole("max_wall_usec", p.max_wall_usec);
  r.whole("max_transition_checks", p.max_transition_checks);
  r.whole("max_states", p.max_states);
  r.whole("action_frames", p.action_frames);
  if (!r.ok()) {
    read.error = r.error();
    // The plan may be partly filled at this point, so callers must look at `ok` before using it.
    return read;
  }
  read.ok = true;
  return read;
}

}  // namespace game

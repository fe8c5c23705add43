// The harness records' JSON forms, and the two inputs read from JSON with
// their types checked (the web build has no exceptions).
#include "game/course/certification_harness.h"

#include <cstdint>

namespace game {

namespace {

plat::Json point_json(plat::Vec2 p) { return plat::Json::array({p.x, p.y}); }

// A refusal answers only its verdict and reason.
plat::Json refusal_json(const CertificationResult& r) {
  // Built by hand and not through CertificationResult::to_json, so that a refusal carries no model
  // details. Callers add their own keys to the returned object.
  plat::Json j = plat::Json::object();
  j["certified"] = r.certified;
  j["reason"] = r.reason;
  return j;
}

// The keys of one JSON object read into typed members; the first key of the
// wrong type is kept in `error`.
class InputReader {
 public:
  // Keeps a reference only, so the JSON object must outlive the reader.
  explicit InputReader(const plat::Json& object) : object_(object) {}
  const std::string& error() const { return error_; }

  // An absent key leaves `out` at the default it came with, and so does a value of the wrong type,
  // which also records the error. The void casts give both arms of the conditional the same type.
  void text(const char* key, std::string& out) {
    if (const plat::Json* v = find(key)) v->is_string() ? void(out = v->get<std::string>()) : fail(key, "a text");
  }
  void number(const char* key, double& out) {
    if (const plat::Json* v = find(key)) v->is_number() ? void(out = v->get<double>()) : fail(key, "a number");
  }
  void flag(const char* key, bool& out) {
    if (const plat::Json* v = find(key)) v->is_boolean() ? void(out = v->get<bool>()) : fail(key, "true or false");
  }
  void whole(const char* key, std::int64_t& out) {
    if (const plat::Json* v = find(key)) {
      // An unsigned value above INT64_MAX would not survive the conversion to a signed one, so it
      // is refused as if it had the wrong type: 9223372036854775807 is read, 9223372036854775808
      // is an error.
      if (v->is_number_integer() && (!v->is_number_unsigned() || v->get<std::uint64_t>() <= INT64_MAX))
        out = v->get<std::int64_t>();
      else
        fail(key, "a whole number");
    }
  }

 private:
  const plat::Json* find(const char* key) {
    // After the first error every lookup answers null, so the remaining reads do nothing and fail
    // cannot overwrite the message.
    if (!error_.empty()) return nullptr;
    const auto it = object_.find(key);
    return it == object_.end() ? nullptr : &*it;
  }
  // A wrong "ammo" gives the message: "ammo" must be a whole number.
  void fail(const char* key, const char* what) { error_ = std::string("\"") + key + "\" must be " + what; }

  const plat::Json& object_;
  std::string error_;
};

}  // namespace

plat::Json certification_budgets_json(const CertificationBudgets& b) {
  plat::Json j = plat::Json::object();
  j["anchor_interval_seconds"] = b.anchor_interval_seconds;
  j["lookahead_seconds"] = b.lookahead_seconds;
  j["recognition_seconds"] = b.recognition_seconds;
  j["telegraph_seconds"] = b.telegraph_seconds;
  return j;
}

bool certification_budgets_pass(const CertificationBudgets& measured, const CertificationBudgets& required) {
  constexpr double kTolerance = 0.0001;  // s
  // All four must hold; a surplus in one does not make up for a shortfall in another. With 0.5 s
  // required, 0.49995 passes and 0.4998 fails.
  return measured.anchor_interval_seconds + kTolerance >= required.anchor_interval_seconds &&
         measured.lookahead_seconds + kTolerance >= required.lookahead_seconds &&
         measured.recognition_seconds + kTolerance >= required.recognition_seconds &&
         measured.telegraph_seconds + kTolerance >= required.telegraph_seconds;
}

// Only types are checked, not ranges, and keys not asked for are ignored. On an error the profile
// may be partly filled: if "density_multiplier" is a text, the id and the speed scale have already
// been read and the rest keep their defaults. Look at `ok` before using it.
HarnessTierProfileRead harness_tier_profile_from_json(const plat::Json& value) {
  HarnessTierProfileRead read;
  if (!value.is_object()) {
    read.error = "the tier profile must be a JSON object";
    return read;
  }
  InputReader r(value);
  HarnessTierProfile& p = read.profile;
  r.text("id", p.id);
  r.number("forward_speed_scale", p.forward_speed_scale);
  r.number("density_multiplier", p.density_multiplier);
  r.number("effective_vertical_speed", p.effective_vertical_speed);
  r.number("safe_gap_multiplier", p.safe_gap_multiplier);
  read.error = r.error();
  read.ok = read.error.empty();
  return read;
}

// The order of the reads decides which error is reported: with both "slow_pulse_active" and "ammo"
// of the wrong type, only the first is named, wherever they stand in the JSON.
HarnessPlayerStateRead harness_player_state_from_json(const plat::Json& value) {
  HarnessPlayerStateRead read;
  if (!value.is_object()) {
    read.error = "the player state must be a JSON object";
    return read;
  }
  InputReader r(value);
  HarnessPlayerState& s = read.state;
  r.text("id", s.id);
  r.flag("slow_pulse_active", s.slow_pulse_active);
  r.number("vertical_speed_scale", s.vertical_speed_scale);
  r.whole("control_level", s.control_level);
  r.whole("mobility_level", s.mobility_level);
  r.whole("health", s.health);
  r.whole("maximum_health", s.maximum_health);
  r.whole("ammo", s.ammo);
  read.error = r.error();
  read.ok = read.error.empty();
  return read;
}

plat::Json PatternWindowReport::to_json() const {
  // The base is named explicitly because this method hides the base's to_json; an unqualified call
  // would recurse without end.
  plat::Json j = refused ? refusal_json(*this) : CertificationResult::to_json();
  j["pattern"] = pattern;
  if (refused) return j;
  j["laid_pattern"] = laid_pattern;
  j["spawn_index"] = spawn_index;
  // Written only when the window fell back, so the key's presence tells a reader that another
  // pattern was laid.
  if (!failed_pattern.empty()) j["failed_pattern"] = failed_pattern;
  return j;
}

plat::Json RotorCheckReport::to_json() const {
  // Direction, phase and anchor are left out of a refusal, so a reader must check "certified" or
  // the key's presence first.
  if (refused) return refusal_json(*this);
  plat::Json j = CertificationResult::to_json();
  j["direction"] = direction;
  j["phase"] = phase;
  j["anchor"] = point_json(anchor);
  return j;
}

plat::Json SweeperCheckReport::to_json() const {
  if (refused) return refusal_json(*this);
  plat::Json j = CertificationResult::to_json();
  j["locked_y"] = locked_y;
  j["anchor"] = point_json(anchor);
  j["activation_distance"] = activation_distance;
  return j;
}

plat::Json SevereSequenceReport::to_json() const {
  // The evidence label is written even for a refusal; the failed pattern appears only when one is
  // set, which tells a pattern that fell back from a guard's refusal.
  if (refused) {
    plat::Json j = refusal_json(*this);
    if (!failed_pattern.empty()) j["failed_pattern"] = failed_pattern;
    j["evidence_label"] = evidence_label;
    return j;
  }
  plat::Json j = CertificationResult::to_json();
  if (scope) j["scope"] = *scope;
  j["evidence_label"] = evidence_label;
  // Same value as "matrix_schema" below, given under two keys.
  j["evidence_id"] = matrix_schema;
  j["matrix_schema"] = matrix_schema;
  j["source_base_commit"] = source_base_commit;
  j["player_version_label"] = player_version_label;
  j["tier_id"] = tier_id;
  j["player_state_id"] = player_state_id;
  j["seed"] = seed;
  j["spawn_index"] = spawn_index;
  j["sequence"] = sequence;
  // Both sets of seconds are written side by side, without a verdict of their own;
  // certification_budgets_pass makes that comparison.
  j["required_budgets"] = certification_budgets_json(required_budgets);
  j["measured_budgets"] = certification_budgets_json(measured_budgets);
  // This and the next two keys are constants, not measurements: the report states that the route
  // counts on no ability, ammo or slow pulse. The ammo the craft was given is reported separately
  // as "input_ammo".
  j["ability_assumptions"] = plat::Json::array();
  j["ammo_required"] = false;
  j["slow_pulse_active"] = false;
  j["input_ammo"] = input_ammo;
  j["input_health"] = input_health;
  j["recovery_pickups"] = recovery_pickups;
  j["hazard_count"] = hazard_count;
  j["hazard_layout_signature"] = hazard_layout_signature;
  j["anchor_positions"] = anchor_positions;
  j["maximum_mover_frequency"] = maximum_mover_frequency;
  j["dynamic_motion_intensity"] = dynamic_motion_intensity;
  return j;
}

}  // namespace game

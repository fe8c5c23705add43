// The JSON forms of the certifier's records: a plan reads back as written,
// a wrong-typed key is named, odd list entries are kept for the certifier to
// refuse, and each result form prints exactly its keys.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/course/route_certifier.h"
#include "platform/clock.h"
#include "platform/json.h"

using game::CertificationResult;
using game::CertificationSpec;
using game::HazardMotion;
using game::HazardShape;
using game::CindralRouteCertifier;
using game::EncounterPlan;
using game::PlanPoint;

namespace {

// A text that does not parse is recorded with EXPECT, not ASSERT, since ASSERT cannot return from
// a function with a result. The test then goes on with whatever value the parser left, so the
// first failure to look at is the one that prints the text.
plat::Json parse(const std::string& text) {
  const plat::JsonParseResult r = plat::parse_json(text);
  EXPECT_TRUE(r.ok) << text;
  return r.value;
}

// The keys come in the order the object iterates them, so comparing the list checks order as well
// as presence. The lists expected below are not alphabetical, so sorted keys would fail them.
std::vector<std::string> keys_of(const plat::Json& j) {
  std::vector<std::string> keys;
  for (auto it = j.begin(); it != j.end(); ++it) keys.push_back(it.key());
  return keys;
}

}  // namespace

TEST(CertificationJson, APlanReadsBackAsItWasWritten) {
  EncounterPlan p;
  p.arena_min_y = 245.0;
  p.arena_max_y = 475.0;
  p.start_x = 120.0;
  p.end_x = 2450.5;
  p.forward_speed = 231.0;
  p.vertical_speed = 325.0;
  p.vertical_acceleration = 2400.0;
  p.vertical_deceleration = 5200.0;
  p.player_half_extents = {16.0f, 16.0f};
  p.clearance = 6.0;
  CertificationSpec mover;
  mover.origin = {900.0f, 360.0f};
  mover.half_extents = {25.0f, 25.0f};
  mover.motion_mode = HazardMotion::diagonal;
  mover.amplitude = 64.0;
  mover.horizontal_amplitude = 70.0;
  mover.speed = 2.5;
  mover.phase = 1.25;
  CertificationSpec odd;
  // Such an entry is written as null and must come back as a non-record in the same place, or the
  // plans differ.
  odd.is_record = false;
  p.hazards = {mover, odd};
  p.entry_states = {{300.0f, -40.0f}, PlanPoint::not_a_point()};
  p.target_y_values = {245.0, 475.0, 360.0, 270.0};
  p.route_targets = std::vector<PlanPoint>{{120.0f, 300.0f}, {900.0f, 450.0f}};
  p.reaction_seconds = 0.4;
  p.max_steps = 12000;
  p.max_wall_usec = 8000;
  p.max_transition_checks = 90000;
  p.max_states = 64;
  p.action_frames = 10;
  // The plan passes through text, not only through a Json tree, so the printing of numbers is
  // under test too: 0.4 has no exact binary form and needs enough digits to read back.
  const game::EncounterPlanRead read = game::encounter_plan_from_json(parse(plat::dump_json(p.to_json())));
  ASSERT_TRUE(read.ok) << read.error;
  EXPECT_EQ(read.plan, p);

  // Absent keys keep their defaults; the two that depend on the model stay unset.
  const game::EncounterPlanRead empty = game::encounter_plan_from_json(parse("{}"));
  ASSERT_TRUE(empty.ok);
  // Comparing with a default-built plan ties the reader to the struct's own defaults; a default
  // changed in only one of the two fails here.
  EXPECT_EQ(empty.plan, EncounterPlan{});
  EXPECT_FALSE(empty.plan.end_x.has_value());
  EXPECT_FALSE(empty.plan.clearance.has_value());
  EXPECT_FALSE(empty.plan.route_targets.has_value());
}

// An entry of the wrong form is kept and marked, and the read still succeeds. A hazard that is an
// object but holds a wrong-typed field is different: it fails the whole read, as the table in
// AWrongTypedKeyIsNamed shows.
TEST(CertificationJson, OddListEntriesAreKeptForTheCertifier) {
  const game::EncounterPlanRead read = game::encounter_plan_from_json(parse(R"({
      "hazards": [5, {"origin": [1, 2]}, "rect"],
      "entry_states": [[300, 0], [1, 2, 3], ["a", 0], null],
      "route_targets": [],
      "ignored_key": {"anything": true}})"));
  ASSERT_TRUE(read.ok) << read.error;
  // Nothing is dropped, so each entry keeps the index it had in the text.
  ASSERT_EQ(read.plan.hazards.size(), 3u);
  EXPECT_FALSE(read.plan.hazards[0].is_record);
  EXPECT_TRUE(read.plan.hazards[1].is_record);
  EXPECT_EQ(read.plan.hazards[1].kind, HazardShape::rect);  // absent: a static rect
  EXPECT_EQ(read.plan.hazards[1].motion_mode, HazardMotion::still);
  EXPECT_FALSE(read.plan.hazards[2].is_record);
  ASSERT_EQ(read.plan.entry_states.size(), 4u);
  EXPECT_TRUE(read.plan.entry_states[0].is_point);
  // Three numbers, a text among the numbers and null are each not a point; only [300, 0] is.
  for (std::size_t i = 1; i < 4; ++i) EXPECT_FALSE(read.plan.entry_states[i].is_point) << i;
  ASSERT_TRUE(read.plan.route_targets.has_value());  // present, though empty: the piecewise search
  EXPECT_TRUE(read.plan.route_targets->empty());

  // Whole reals count as whole numbers.
  EXPECT_EQ(game::encounter_plan_from_json(parse(R"({"max_steps": 1800.0})")).plan.max_steps, 1800);
}

// Each shape and motion reads as its word names it and writes its word back;
// a word the game does not know is kept as read and written back, and the
// grid model holds such a hazard still.
TEST(CertificationJson, ShapeAndMotionWordsReadAndWriteBack) {
  // The loops run over the game's own word tables, so a word added there is tested with every word
  // of the other table.
  for (const auto& [shape, word] : game::HAZARD_SHAPE_WORDS)
    for (const auto& [motion, motion_word] : game::HAZARD_MOTION_WORDS) {
      // Only four keys are given, in the order to_json writes them. A number left at its default,
      // such as a circle's radius here, must not appear in the output.
      const std::string text = std::string(R"({"kind":")") + word + R"(","motion_mode":")" + motion_word +
                               R"(","origin":[1.0,2.0],"half_extents":[3.0,4.0]})";
      const game::EncounterPlanRead read = game::encounter_plan_from_json(parse("{\"hazards\":[" + text + "]}"));
      ASSERT_TRUE(read.ok) << read.error;
      ASSERT_EQ(read.plan.hazards.size(), 1u);
      EXPECT_EQ(read.plan.hazards[0].kind, shape) << word;
      EXPECT_EQ(read.plan.hazards[0].motion_mode, motion) << motion_word;
      // Both sides are dumped to text, so key order counts; parsing the expected text first makes
      // its spacing irrelevant.
      EXPECT_EQ(plat::dump_json(read.plan.hazards[0].to_json()), plat::dump_json(parse(text)));
    }

  const std::string odd = R"({"kind":"triangle","motion_mode":"spinning","origin":[1.0,2.0],"half_extents":[3.0,4.0]})";
  const game::EncounterPlanRead read = game::encounter_plan_from_json(parse("{\"hazards\":[" + odd + "]}"));
  ASSERT_TRUE(read.ok) << read.error;
  const CertificationSpec& h = read.plan.hazards[0];
  EXPECT_EQ(h.kind, HazardShape::other);
  EXPECT_EQ(h.motion_mode, HazardMotion::other);
  EXPECT_EQ(plat::dump_json(h.to_json()), plat::dump_json(parse(odd)));
  EXPECT_EQ(CindralRouteCertifier::hazard_center_at(h, 1.5).x, 1.0f);  // held still
}

TEST(CertificationJson, AWrongTypedKeyIsNamed) {
  struct Case {
    const char* text;
    const char* error;
  };
  // Errors are compared word for word, and list indexes count from 0. Null is not the same as an
  // absent key: "end_x" may be left out but not be null. The large whole numbers fail on range:
  // 18446744073709551615 is 2^64 - 1, beyond a signed 64-bit integer, and so is 1e300.
  const Case cases[] = {
      {R"({"start_x": "0"})", R"("start_x" must be a number)"},
      {R"({"end_x": null})", R"("end_x" must be a number)"},
      {R"({"clearance": true})", R"("clearance" must be a number)"},
      {R"({"player_half_extents": [16]})", R"("player_half_extents" must be a 2D point (an array of two numbers))"},
      {R"({"hazards": {}})", R"("hazards" must be a list of hazard records)"},
      {R"({"hazards": [{}, {"origin": [1, "2"]}]})",
       R"("hazards"[1] "origin" must be a 2D point (an array of two numbers))"},
      {R"({"hazards": [{"kind": 3}]})", R"("hazards"[0] "kind" must be a text)"},
      {R"({"hazards": [{"speed": "fast"}]})", R"("hazards"[0] "speed" must be a number)"},
      {R"({"entry_states": 5})", R"("entry_states" must be a list of 2D points)"},
      {R"({"route_targets": {"x": 1}})", R"("route_targets" must be a list of 2D points)"},
      {R"({"entry_y_values": [1, "2"]})", R"("entry_y_values" must be a list of numbers)"},
      {R"({"target_y_values": 360})", R"("target_y_values" must be a list of numbers)"},
      {R"({"max_steps": 1.5})", R"("max_steps" must be a whole number)"},
      {R"({"max_wall_usec": 18446744073709551615})", R"("max_wall_usec" must be a whole number)"},
      {R"({"max_states": 1e300})", R"("max_states" must be a whole number)"},
      {R"({"action_frames": "6"})", R"("action_frames" must be a whole number)"},
      {R"({"start_x": "a", "end_x": "b"})", R"("start_x" must be a number)"},  // the first one
  };
  for (const Case& c : cases) {
    const game::EncounterPlanRead read = game::encounter_plan_from_json(parse(c.text));
    EXPECT_FALSE(read.ok) << c.text;
    EXPECT_EQ(read.error, c.error) << c.text;
  }
  EXPECT_EQ(game::encounter_plan_from_json(parse("[1, 2]")).error, "the plan must be a JSON object");
}

TEST(CertificationJson, EachResultFormPrintsItsKeys) {
  plat::FakeClock still;
  // On a clock that stands still the stateful search cannot run out of wall time, so the form
  // printed depends on the plan alone. The lease is declared after the clock and so ends before
  // it.
  plat::ClockLease lease(still);
  const CindralRouteCertifier certifier;
  EncounterPlan plan;
  plan.arena_min_y = 225.0;
  plan.arena_max_y = 500.0;
  plan.end_x = 220.0;
  plan.forward_speed = 220.0;
  plan.vertical_speed = 325.0;
  plan.vertical_acceleration = 2400.0;
  plan.vertical_deceleration = 5200.0;
  plan.entry_states = {{300.0f, 0.0f}};

  using Keys = std::vector<std::string>;
  EXPECT_EQ(keys_of(certifier.certify(plan).to_json()),
            (Keys{"certified", "reason", "reachable_exit_y", "step_seconds", "steps", "minimum_reachable_states"}));
  // The wall spans y 162.5 to 562.5, more than the band of 225 to 500, so no row leads round it.
  CertificationSpec wall;
  wall.origin = {110.0f, 362.5f};
  wall.half_extents = {5.0f, 200.0f};
  EncounterPlan blocked = plan;
  blocked.hazards = {wall};
  EXPECT_EQ(keys_of(certifier.certify(blocked).to_json()),
            (Keys{"certified", "reason", "reachable_exit_y", "step_seconds", "steps", "failure_step", "failure_time",
                  "failure_x"}));
  EncounterPlan long_window = plan;
  // 300 seconds at 60 steps a second make 18000 steps, over the grid's cap of 12000. This form has
  // no step_seconds.
  long_window.end_x = 220.0 * 300.0;
  EXPECT_EQ(keys_of(certifier.certify(long_window).to_json()), (Keys{"certified", "reason", "reachable_exit_y", "steps"}));

  // A stateful failure still prints its witness and exit states, but none of the keys from scope
  // on.
  EXPECT_EQ(keys_of(certifier.certify_stateful(blocked).to_json()),
            (Keys{"certified", "reason", "model", "transition_checks", "witness", "reachable_exit_states"}));
  const plat::Json success = certifier.certify_stateful(plan).to_json();
  EXPECT_EQ(keys_of(success),
            (Keys{"certified", "reason", "model", "transition_checks", "witness", "reachable_exit_states", "scope",
                  "initial_state", "steps", "step_seconds", "reached_x", "search_pruned", "phase_independent",
                  "search_kind"}));
  // The pair is height and vertical velocity, not x and y.
  EXPECT_EQ(success["initial_state"], parse("[300.0, 0.0]"));
  EXPECT_EQ(keys_of(success["witness"][0]), (Keys{"axis", "frames"}));
  // Without hazards or target heights the search steers for arena_min_y first. From 300 to 225 is
  // toward smaller y, so the first run holds -1.
  EXPECT_EQ(success["witness"][0]["axis"], -1);
  EXPECT_TRUE(success["reachable_exit_states"][0].is_array());

  EncounterPlan route = plan;
  // The route is level at the entry's height, so the craft needs no key and the first lookahead
  // tried, 0.0, already succeeds. The plan sets no reaction time, so 0.65 is the default.
  route.route_targets = std::vector<PlanPoint>{{0.0f, 300.0f}, {220.0f, 300.0f}};
  const plat::Json piecewise = certifier.certify_stateful(route).to_json();
  EXPECT_EQ(piecewise["search_kind"], "piecewise_target");
  EXPECT_EQ(piecewise["reaction_seconds"], 0.65);
  EXPECT_EQ(piecewise["lookahead_seconds"], 0.0);
}

TEST(CertificationJson, ASpecPrintsItsShapeAndWhatItsMotionSets) {
  CertificationSpec spike;
  spike.origin = {1600.0f, 260.0f};
  spike.half_extents = {20.0f, 27.0f};
  EXPECT_EQ(spike.to_json(), parse(R"({"kind": "rect", "motion_mode": "static", "origin": [1600.0, 260.0],
                                       "half_extents": [20.0, 27.0]})"));
  // The half extents are printed even for a circle. Phase and base angle also place a rotor, but
  // they keep their defaults here and are left out.
  CertificationSpec arm;
  arm.kind = HazardShape::circle;
  arm.motion_mode = HazardMotion::rotor_segment;
  arm.origin = {1500.0f, 360.0f};
  arm.radius = 13.0;
  arm.speed = -2.2;
  arm.swing_amplitude = 0.907571;
  arm.orbit_radius = 102.0;
  EXPECT_EQ(arm.to_json(), parse(R"({"kind": "circle", "motion_mode": "rotor_segment", "origin": [1500.0, 360.0],
                                     "half_extents": [0.0, 0.0], "radius": 13.0, "speed": -2.2,
                                     "swing_amplitude": 0.907571, "orbit_radius": 102.0})"));
  CertificationSpec odd;
  odd.is_record = false;
  EXPECT_TRUE(odd.to_json().is_null());
}

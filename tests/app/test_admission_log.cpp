// The headless driver's admission log (`--admission-log FILE`): one JSON line
// per admission proof of a run, with the plan as the certifier got it. A
// captured plan certifies again to the very answer logged, and every witness
// of an admitted cluster, played back with the craft's own keyboard_step,
// passes every live hazard of its plan: admission in play delivers no cluster
// without a route. The touch test here is our own (separating axes).
#include <gtest/gtest.h>

#include <stdlib.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/script_driver.h"
#include "game/course/route_certifier.h"
#include "game/craft/player_controller.h"
#include "platform/clock.h"
#include "platform/json.h"

namespace {

using game::EncounterPlan;
using plat::Json;

// A closed box against a segment: the bounding boxes meet and the box's
// corners do not all lie strictly on one side of the segment's line.
bool segment_touches(double ax, double ay, double bx, double by, const double box[4]) {
  if (std::max(ax, bx) < box[0] || std::min(ax, bx) > box[2]) return false;
  if (std::max(ay, by) < box[1] || std::min(ay, by) > box[3]) return false;
  const double dx = bx - ax, dy = by - ay;
  if (dx == 0.0 && dy == 0.0) return true;
  int above = 0, below = 0;
  for (double cx : {box[0], box[2]})
    for (double cy : {box[1], box[3]}) {
      const double side = dx * (cy - ay) - dy * (cx - ax);
      above += side > 0.0;
      below += side < 0.0;
    }
  return above < 4 && below < 4;
}

// Plays the logged witness back frame by frame; "" when it passes, else why not.
std::string replay(const EncounterPlan& plan, const Json& admission) {
  const double c = std::max(0.0, plan.clearance.value_or(6.0));
  std::vector<std::array<double, 4>> boxes;
  for (const game::CertificationSpec& h : plan.hazards) {
    const double gx = static_cast<double>(h.half_extents.x) + plan.player_half_extents.x + c;
    const double gy = static_cast<double>(h.half_extents.y) + plan.player_half_extents.y + c;
    boxes.push_back({h.origin.x - gx, h.origin.y - gy, h.origin.x + gx, h.origin.y + gy});
  }
  const double end_x = plan.end_x_or_start();
  const double T = (end_x - plan.start_x) / plan.forward_speed;
  const auto N = static_cast<std::int64_t>(std::ceil(T * 60.0));
  game::PlayerController::MotionState s{admission["initial_state"][0].get<float>(),
                                        admission["initial_state"][1].get<float>()};
  std::int64_t f = 0;
  for (const Json& run : admission["witness"]) {
    const double axis = run["axis"].get<double>();
    for (std::int64_t k = 0; k < run["frames"].get<std::int64_t>(); ++k, ++f) {
      const double t0 = std::min(T, static_cast<double>(f) / 60.0), t1 = std::min(T, static_cast<double>(f + 1) / 60.0);
      const auto next = game::PlayerController::keyboard_step(s, t1 - t0, axis, plan.vertical_speed,
                                                              plan.vertical_acceleration, plan.vertical_deceleration,
                                                              plan.arena_min_y, plan.arena_max_y);
      const double x0 = plan.start_x + plan.forward_speed * t0, x1 = plan.start_x + plan.forward_speed * t1;
      for (const auto& b : boxes)
        if (segment_touches(x0, s.y, x1, next.y, b.data())) return "frame " + std::to_string(f) + " touches a hazard";
      s = next;
    }
  }
  return f == N ? "" : "the witness covers " + std::to_string(f) + " of " + std::to_string(N) + " frames";
}

class AdmissionLogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (std::filesystem::temp_directory_path() / "velith-admission-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    folder = pattern;
    options.data_dir = folder + "/data";
    std::filesystem::create_directory(options.data_dir);
    options.features = {"vuvevuvivod_developer"};
    options.seed = 7;
  }
  void TearDown() override { std::filesystem::remove_all(folder); }

  int run(const std::string& text) {
    std::istringstream in(text);
    out.str("");
    err.str("");
    return game::run_script_driver(options, in, out, err);
  }
  std::vector<Json> log_lines() const {
    std::vector<Json> lines;
    std::ifstream in(options.admission_log);
    for (std::string line; std::getline(in, line);) {
      plat::JsonParseResult parsed = plat::parse_json_object(line);
      EXPECT_TRUE(parsed.ok) << line;
      if (parsed.ok) lines.push_back(std::move(parsed.value));
    }
    return lines;
  }

  // Three minutes of an invincible craft weaving up and down.
  static std::string weave(int blocks) {
    std::string s = "call _dev_sandbox_toggle_invincible\ncall start_run\n";
    for (int i = 0; i < blocks; ++i)
      s += "key W down\nstep 45\nkey W up\nkey 1 tap\nstep 55\nkey S down\nstep 80\nkey S up\nstep 40\n"
           "key W down\nstep 30\nkey W up\nkey 1 tap\nstep 90\nkey S down\nstep 35\nkey S up\nstep 65\n"
           "key W down\nstep 60\nkey W up\nkey 1 tap\nstep 30\nkey S down\nstep 50\nkey S up\nstep 20\n";
    return s + "node ProceduralSpawner runtime_admission_counts\n";
  }

  std::string folder;
  game::DriverOptions options;
  std::ostringstream out;
  std::ostringstream err;
};

}  // namespace

TEST_F(AdmissionLogTest, EveryProofIsLoggedAndEveryAdmittedWitnessPassesItsPlan) {
  options.admission_log = folder + "/plans.jsonl";
  ASSERT_EQ(run(weave(18)), game::kScriptOk) << err.str();
  const plat::JsonParseResult counts = plat::parse_json_object(out.str());
  ASSERT_TRUE(counts.ok) << out.str();
  const Json& c = counts.value["runtime_admission_counts"];

  const std::vector<Json> lines = log_lines();
  std::int64_t admitted = 0, refused = 0, last_step = 0;
  plat::FakeClock still;  // no budget runs out in the check's own certification
  plat::ClockLease lease(still);
  for (const Json& line : lines) {
    ASSERT_TRUE(line.contains("step") && line.contains("plan") && line.contains("admission")) << plat::dump_json(line);
    EXPECT_GE(line["step"].get<std::int64_t>(), last_step) << "in the order of play";
    last_step = line["step"].get<std::int64_t>();
    const game::EncounterPlanRead read = game::encounter_plan_from_json(line["plan"]);
    ASSERT_TRUE(read.ok) << read.error;
    const Json& a = line["admission"];
    Json again = game::CindralRouteCertifier{}.certify_stateful(read.plan).to_json();
    for (const char* key : {"elapsed_usec", "pattern", "fallback"})
      if (a.contains(key)) again[key] = a[key];
    EXPECT_EQ(again, a) << "the logged plan is the one certified";
    if (a["certified"].get<bool>()) {
      ++admitted;
      EXPECT_FALSE(a.contains("fallback"));
      EXPECT_EQ(replay(read.plan, a), "") << plat::dump_json(line);
    } else {
      ++refused;
      EXPECT_EQ(a["fallback"], "Recovery Lane") << "an unproved cluster is never delivered";
    }
  }
  EXPECT_GT(admitted, 20);
  EXPECT_EQ(admitted, c["accepted"].get<std::int64_t>());
  EXPECT_EQ(refused, c["recovery"].get<std::int64_t>());
}

TEST_F(AdmissionLogTest, ALogThatCannotBeWrittenStopsTheDriver) {
  options.admission_log = folder + "/no such folder/plans.jsonl";
  EXPECT_EQ(run("call start_run\nstep 10\nprint running\n"), game::kScriptError);
  EXPECT_EQ(out.str(), "") << "nothing ran";
  EXPECT_NE(err.str().find("cannot write the admission log"), std::string::npos) << err.str();
}

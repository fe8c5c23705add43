#include "bench/certifier_plans.h"

#include <algorithm>
#include <fstream>

#include "platform/json.h"
#include "platform/random.h"

namespace bench_plans {

namespace {

// Envelope half sizes of the course's entities (runtime admission's table).
constexpr plat::Vec2 kSpike{20.0f, 27.0f};
constexpr plat::Vec2 kCrackedTarget{31.0f, 31.0f};
constexpr plat::Vec2 kBurden{23.0f, 23.0f};
constexpr plat::Vec2 kVerticalMover{25.0f, 89.0f};    // amplitude 64
constexpr plat::Vec2 kDiagonalMover{95.0f, 89.0f};    // amplitudes 70 and 64
constexpr plat::Vec2 kTimingRotor{115.0f, 93.38f};
constexpr plat::Vec2 kPhaseRotor{115.0f, 86.37f};

constexpr double kClusterGap = 440.0;     // units between anchors
constexpr double kLayAhead = 1900.0;      // units from the craft to the new anchor
constexpr double kBeyondAnchor = 430.0;   // units the proof runs past it

struct Stage {
  double min_y, max_y;
  std::vector<double> lanes;
  double forward_speed;
};

const Stage kStages[] = {
    {270, 450, {270, 360, 450}, 220},
    {220, 505, {220, 315, 410, 505}, 250},
    {170, 550, {170, 265, 360, 455, 550}, 290},
    {145, 575, {145, 252, 360, 468, 575}, 330},
};

game::HazardEnvelope envelope(double x, double y, plat::Vec2 half) {
  game::HazardEnvelope e;
  e.origin = {static_cast<float>(x), static_cast<float>(y)};
  e.half_extents = half;
  return e;
}

// One cluster at an anchor, in the manner of the course's patterns.
void lay_cluster(std::vector<game::HazardEnvelope>& out, plat::Rng& rng, const Stage& stage, int stage_number,
                 double anchor) {
  const auto& lanes = stage.lanes;
  const auto n = static_cast<std::int64_t>(lanes.size());
  const std::int64_t open = rng.randi_range(0, n - 1);
  const std::int64_t kinds = stage_number >= 2 ? 6 : 4;
  switch (rng.randi_range(0, kinds - 1)) {
    case 0:  // a spike gate: every lane but one, staggered
      for (std::int64_t i = 0, j = 0; i < n; ++i)
        if (i != open) out.push_back(envelope(anchor + 58.0 * static_cast<double>(j++), lanes[i], kSpike));
      break;
    case 1:  // a moving wall: movers on two lanes
      out.push_back(envelope(anchor, lanes[open], kVerticalMover));
      out.push_back(envelope(anchor + 180.0, lanes[(open + 2) % n], kVerticalMover));
      break;
    case 2:  // targets and a Burden off the open lane
      out.push_back(envelope(anchor, lanes[(open + 1) % n], kCrackedTarget));
      out.push_back(envelope(anchor + 140.0, lanes[open], kBurden));
      break;
    case 3:  // a diagonal drifter and a spike
      out.push_back(envelope(anchor, (stage.min_y + stage.max_y) / 2.0, kDiagonalMover));
      out.push_back(envelope(anchor + 260.0, lanes[open], kSpike));
      break;
    case 4:  // a timing rotor in the middle of the band
      out.push_back(envelope(anchor, (stage.min_y + stage.max_y) / 2.0, kTimingRotor));
      break;
    default:  // a phase rotor on a lane and a follow-up spike
      out.push_back(envelope(anchor, lanes[std::clamp<std::int64_t>(open, 1, n - 2)], kPhaseRotor));
      out.push_back(envelope(anchor - 340.0, lanes[(open + 2) % n], kSpike));
      break;
  }
}

}  // namespace

std::vector<game::EncounterPlan> admission_plans() {
  plat::Rng rng(303);
  const game::CindralRouteCertifier certifier;
  std::vector<game::EncounterPlan> plans;
  constexpr int kPerStage = 16;
  for (int s = 0; s < 4; ++s) {
    const Stage& stage = kStages[s];
    for (int k = 0; k < kPerStage; ++k) {
      game::EncounterPlan p;
      const double craft_x = 120.0 + 2600.0 * static_cast<double>(k + 1);
      const double anchor = craft_x + kLayAhead;
      p.start_x = craft_x;
      p.end_x = anchor + kBeyondAnchor;
      p.forward_speed = stage.forward_speed;
      p.vertical_speed = 325.0;
      p.vertical_acceleration = 2400.0;
      p.vertical_deceleration = 5200.0;
      p.arena_min_y = stage.min_y;
      p.arena_max_y = stage.max_y;
      // The craft on a lane or between two, at rest or on its way.
      const double y = stage.lanes[static_cast<std::size_t>(rng.randi_range(0, static_cast<std::int64_t>(stage.lanes.size()) - 1))];
      const double v = rng.randf_range(-325.0, 325.0) * static_cast<double>(rng.randi_range(0, 1));
      p.entry_states = {{static_cast<float>(y), static_cast<float>(v)}};
      p.target_y_values = {stage.min_y, stage.max_y, (stage.min_y + stage.max_y) / 2.0};
      p.target_y_values.insert(p.target_y_values.end(), stage.lanes.begin(), stage.lanes.end());
      p.player_half_extents = {16.0f, 16.0f};
      p.clearance = 6.0;
      p.max_states = 64;
      p.max_transition_checks = 90000;
      p.action_frames = 10;
      // The live clusters from just ahead of the craft up to the one before
      // the new anchor, each kept only when a route to 430 beyond it was
      // proven (else admission would have laid a Recovery Lane, which holds
      // no hazard); then the new cluster, the one under proof.
      std::vector<double> anchors;
      for (double a = anchor - kClusterGap; a > craft_x + 150.0; a -= kClusterGap) anchors.push_back(a);
      std::reverse(anchors.begin(), anchors.end());
      p.max_wall_usec = 2000000;  // the making of the set must not depend on the machine's speed
      for (double a : anchors) {
        const std::size_t before = p.hazards.size();
        lay_cluster(p.hazards, rng, stage, s + 1, a);
        p.end_x = a + kBeyondAnchor;
        if (!certifier.certify_stateful(p).certified) p.hazards.resize(before);
      }
      lay_cluster(p.hazards, rng, stage, s + 1, anchor);
      p.end_x = anchor + kBeyondAnchor;
      p.max_wall_usec = 8000;
      plans.push_back(std::move(p));
    }
  }
  return plans;
}

CapturedPlansRead captured_admission_plans(const std::string& path) {
  CapturedPlansRead read;
  std::ifstream in(path);
  if (!in) {
    read.error = "cannot read " + path;
    return read;
  }
  int number = 0;
  for (std::string line; std::getline(in, line);) {
    ++number;
    const std::string where = path + ":" + std::to_string(number) + ": ";
    const plat::JsonParseResult parsed = plat::parse_json_object(line);
    if (!parsed.ok || !parsed.value.contains("plan") || !parsed.value.contains("reason") ||
        !parsed.value["reason"].is_string() || !parsed.value.contains("transition_checks") ||
        !parsed.value["transition_checks"].is_number_integer()) {
      read.error = where + "not a captured admission plan";
      return read;
    }
    const game::EncounterPlanRead plan = game::encounter_plan_from_json(parsed.value["plan"]);
    if (!plan.ok) {
      read.error = where + plan.error;
      return read;
    }
    read.plans.push_back({plan.plan, parsed.value["reason"].get<std::string>(),
                          parsed.value["transition_checks"].get<std::int64_t>()});
  }
  if (read.plans.empty()) {
    read.error = path + " holds no plan";
    return read;
  }
  read.ok = true;
  return read;
}

}  // namespace bench_plans

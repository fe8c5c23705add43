// A set of plausible runtime admission plans for timing the stateful route
// certifier: what the spawner's admission will hand it once the course is
// laid. The stretch runs from the craft to 430 beyond a new cluster laid
// about 1900 ahead, through every live hazard's envelope on the way; the
// arena is the stage's lane range; the budgets are admission's own (a beam of
// 64, 90000 checks, actions of 10 frames, 8000 µs).
//
// The plans that runtime admission built in ten minutes of headless play
// (bench/admission_plans_seed7.jsonl, written by
// scripts/capture-admission-plans.sh), each with the answer it got there.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "game/course/route_certifier.h"

namespace bench_plans {

// Sixteen plans for each of stages 1 to 4, in that order. The same plans on
// every machine and in the web build: a fixed seed, and the older clusters
// kept or dropped by proofs whose wall budget no machine reaches.
std::vector<game::EncounterPlan> admission_plans();

// One captured admission: the plan and the answer of the run.
struct CapturedPlan {
  game::EncounterPlan plan;
  std::string reason;
  std::int64_t transition_checks = 0;
};
struct CapturedPlansRead {
  bool ok = false;
  std::vector<CapturedPlan> plans;
  std::string error;  // which line is wrong, and why; empty when ok
};
// Reads a fixture of captured plans, one JSON line each:
// {"plan": EncounterPlan, "reason": text, "transition_checks": whole number}.
CapturedPlansRead captured_admission_plans(const std::string& path);

}  // namespace bench_plans

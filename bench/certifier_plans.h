// A set of plausible runtime admission plans for timing the stateful route
// certifier: what the spawner's admission will hand it once the course is
// laid. The stretch runs from the craft to 430 beyond a new cluster laid
// about 1900 ahead, through every live hazard's envelope on the way; the
// arena is the stage's lane range; the budgets are admission's own (a beam of
// 64, 90000 checks, actions of 10 frames, 8000 µs).
#pragma once

#include <vector>

#include "game/course/route_certifier.h"

namespace bench_plans {

// Sixteen plans for each of stages 1 to 4, in that order. The same plans on
// every machine and in the web build: a fixed seed, and the older clusters
// kept or dropped by proofs whose wall budget no machine reaches.
std::vector<game::EncounterPlan> admission_plans();

}  // namespace bench_plans

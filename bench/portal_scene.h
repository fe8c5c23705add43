// A live run in the portal view with a busy boss wave in front of the craft,
// shared by the benchmarks (bench_portal.cpp) and the timing program
// (portal_timing_main.cpp, built for the desktop and for node).
#pragma once

#include <memory>

#include "game/interface/velith_corridor.h"
#include "game/interface/velith_portal_view.h"
#include "game/run_scene.h"
#include "platform/backend/headless/headless_app.h"

namespace bench {

struct BusyPortal {
  BusyPortal();
  plat::HeadlessApp app;
  game::RunScene* scene = nullptr;
  game::VelithPortalView* view = nullptr;
};

// A craft in the boss arena (162..590) far along a run; with a slow vertical
// speed a bend cannot be followed and the admission falls back to straight.
game::CorridorCraft boss_arena_craft(bool slow_sideways = false);

}  // namespace bench

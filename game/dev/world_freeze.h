// The developer world freeze: while it holds, nothing of the course moves and
// nothing hits. Every world body of the run scene (the course the spawner
// lays, the starting Run Spark and hazard, the craft's shots, the boss stage's
// spawns) stops processing, so movers, rotors, sweepers and shots stand still
// and no area reports an overlap; on release each runs again in the mode it
// had.
#pragma once

#include <cstddef>
#include <vector>

#include "platform/node.h"

namespace game {

class WorldFreeze {
 public:
  // Holds every world body among the scene's children that is not held yet,
  // so a body laid since the last call is caught too. Idempotent.
  void hold(plat::Node& scene);
  // Gives every held body that still exists its own process mode back.
  void release();
  bool holding() const { return !held_.empty(); }
  std::size_t held_count() const { return held_.size(); }

  // Whether a child of the run scene belongs to the world the freeze holds.
  static bool is_world_body(const plat::Node& child);

 private:
  struct Held {
    plat::NodeRef<plat::Node> node;
    plat::ProcessMode mode;
  };
  std::vector<Held> held_;
};

}  // namespace game

// Save-free set-ups the kit tests share.
#pragma once

#include <string>

#include "game/meta/velith_tier_mastery.h"
#include "game/run_scene.h"

namespace game::testing {

// Shard Seeker's level and its Beginner clear are met, so only the balance
// decides whether it can be bought.
inline void meet_shard_seeker_requirements(RunScene& s) {
  s.player_level = 2;
  MasteryProof proof;
  proof.serial = 1;
  proof.run_id = std::string(32, 'a');
  proof.tier = "beginner";
  proof.distance = 50000;
  proof.reason = "Extracted";
  s.tier_mastery.settled_run = 1;
  s.tier_mastery.next_run = 1;
  s.tier_mastery.clears["beginner"] = proof;
  s.tier_mastery.last_result = proof;
}

}  // namespace game::testing

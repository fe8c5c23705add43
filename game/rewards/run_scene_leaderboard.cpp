// RunScene local arcade leaderboard: the ranking and the trim that keeps the
// board to ten entries a tier and 80 in all (the rules are the records'
// own, game/rewards/run_records.h). Loading trims what it reads, and every
// insertion trims again.
#include "game/run_scene.h"

namespace game {

bool RunScene::_arcade_entry_better(const ArcadeEntry& candidate, const ArcadeEntry& incumbent) {
  return arcade_entry_better(candidate, incumbent);
}

void RunScene::_trim_arcade_leaderboard() {
  trim_arcade_leaderboard(arcade_leaderboard, ARCADE_LEADERBOARD_LIMIT_PER_DIFFICULTY, ARCADE_LEADERBOARD_MAX_STORED);
}

}  // namespace game

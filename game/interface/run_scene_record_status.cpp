// The starting tier's best scored distance before this run, and the short
// record status the encounter line shows from it.
#include "game/meta/difficulty_tiers.h"
#include "game/run_scene.h"
#include "platform/strings.h"

namespace game {

// The longest distance the tier has seen (the history's and the tier record's),
// not the record run's: a banked shorter run that takes the record does not
// move the marker back.
std::int64_t RunScene::_current_difficulty_best_distance() const {
  return _tier_longest_distance(active_difficulty_tier_id);
}

std::string RunScene::_difficulty_record_status_text() const {
  const std::string tier = plat::to_upper_ascii(difficulty_tier_data(active_difficulty_tier_id).name);
  const std::int64_t best = _current_difficulty_best_distance();
  if (best <= 0) return plat::format("%s • FIRST RECORDED RUN", tier);
  if (distance > best) return plat::format("NEW %s BEST • +%d", tier, distance - best);
  return plat::format("%s BEST %d • %d TO GO", tier, best, best - distance);
}

}  // namespace game

// The starting tier's best scored distance before this run, the short
// record status the encounter line shows from it, and the gold marker that
// stands at that best in the world with its two announcements.
#include "game/interface/record_marker.h"
#include "game/meta/difficulty_tiers.h"
#include "game/meta/palette.h"
#include "game/run_scene.h"
#include "game/run_scene_constants.h"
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

// Scored distance d lies at world x PLAYER_START.x + d, plus what the run
// travelled in boss stages (left out of the score).
void RunScene::_create_difficulty_record_marker() {
  _clear_difficulty_record_marker();
  const std::int64_t best = _current_difficulty_best_distance();
  if (best <= 0) return;
  const std::string tier = plat::to_upper_ascii(difficulty_tier_data(active_difficulty_tier_id).name);
  difficulty_record_marker = build_record_marker(*this, 0.0f, tier, best);
  difficulty_record_marker_best = best;
  _place_difficulty_record_marker();
}

void RunScene::_place_difficulty_record_marker() {
  auto* marker = dynamic_cast<plat::Node2D*>(difficulty_record_marker.get());
  if (!marker) return;
  const double x = PLAYER_START.x + static_cast<double>(difficulty_record_marker_best) + unscored_boss_route_distance;
  marker->set_position({static_cast<float>(x), 0.0f});
}

void RunScene::_mark_difficulty_record_marker_passed() {
  auto* marker = dynamic_cast<plat::Node2D*>(difficulty_record_marker.get());
  if (!marker) return;
  mark_record_marker_passed(*marker, plat::to_upper_ascii(difficulty_tier_data(active_difficulty_tier_id).name));
}

void RunScene::_check_best_distance_marker() {
  // The best the run started with: it changes only when the run is settled.
  const std::int64_t best = difficulty_record_marker_best;
  const BestDistanceAnnouncements now =
      best_distance_announcements(best, distance, difficulty_best_distance_approach_announced,
                                  difficulty_best_distance_marker_announced, BEST_DISTANCE_APPROACH_WINDOW);
  const std::string_view name = difficulty_tier_data(active_difficulty_tier_id).name;
  if (now.approach) {
    difficulty_best_distance_approach_announced = true;
    _show_feedback(plat::format("%s best ahead: %d", name, best), VISUAL_REWARD_COLOR, 0.75);
  }
  if (!now.pass) return;
  difficulty_best_distance_marker_announced = true;
  _mark_difficulty_record_marker_passed();
  const std::string tier = plat::to_upper_ascii(name);
  _show_juice_feedback("record", plat::format("PASSED %s BEST %d", tier, best), VISUAL_REWARD_COLOR, 1.3, 0.14, 0.1);
  _update_hud(plat::format("Passed your %s best distance. Keep going or bank at the next Holvar Gate.", name));
}

}  // namespace game

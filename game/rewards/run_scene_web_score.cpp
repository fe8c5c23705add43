// The scene's side of the web score hand-off (game/rewards/web_score.h).
#include "game/rewards/web_score.h"
#include "game/run_scene.h"
#include "game/run_scene_constants.h"
#include "platform/flags.h"

namespace game {

std::string RunScene::_submit_global_web_score(const plat::Json& entry) {
  const WebScoreOutcome outcome = submit_web_score(web_score_payload(entry, GAME_VERSION), plat::has_feature("web"));
  last_web_score_outcome = std::string(web_score_outcome_word(outcome));
  return last_web_score_outcome;
}

}  // namespace game

// The one-time hints of the course's patterns: the first time a pattern that
// brings something new is current, its topic's hint is offered (once per
// topic, while hints are on). Called every fixed step of a live run.
#include <array>
#include <string>
#include <string_view>

#include "game/run_scene.h"
#include "game/run_scene_constants.h"

namespace game {

namespace {

struct PatternHint {
  std::string_view pattern;
  std::string_view topic;
  std::string_view title;
  std::string_view body;
};

// Movers are drawn teal whatever their motion, so the bodies name them by shape and motion.
constexpr std::array<PatternHint, 9> kPatternHints = {{
    {"Spike Gate", "hazard_red", "Red Triangles", "Red triangles are static danger. Pass through the safe gap."},
    {"Moving Wall", "hazard_purple", "Purple Diamonds", "Diamond movers swing up and down. Watch their path."},
    {"Diagonal Drift", "hazard_orange", "Diagonal Danger", "Diagonal movers drift across lanes. Time your move."},
    {"Cracked Blocker Choice", "shootable_teal", "Teal Blockers",
     "Teal cracked blockers can be shot. Press F to shoot them when you hold ammo."},
    {"Tactical Split", "shootable_teal", "Teal Blockers",
     "Teal cracked blockers can be shot. Press F to shoot them when you hold ammo."},
    {"Hazard Passage", "hazard_passage", "Hazard Passage", "Red spikes leave one open lane. Ammo is never required."},
    {"Ammo Line", "ammo_blue", "Blue Ammo", "Blue capsules refill ammo. Shoot teal blockers and cracked movers."},
    {"Recovery Lane", "health_green", "Health Pack", "Green packs restore HP. Collect them when hurt."},
    {"Breather Gap", "health_green", "Health Pack", "Green packs restore HP. Collect them when hurt."},
}};
static_assert(kPatternHints.size() == 9);

}  // namespace

void RunScene::_maybe_show_pattern_hint(std::string_view pattern_name) {
  for (const PatternHint& hint : kPatternHints) {
    if (hint.pattern != pattern_name) continue;
    const std::string topic(hint.topic);
    // Every step asks: a topic already seen costs nothing more.
    if (tutorial_seen_topics.is_object() && tutorial_seen_topics.contains(topic)) return;
    _show_tutorial_hint(topic, std::string(hint.title), std::string(hint.body), TUTORIAL_HINT_DEFAULT_DURATION, false);
    return;
  }
}

}  // namespace game

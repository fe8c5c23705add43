// The gold marker that stands in the world at the starting tier's best scored
// distance, and the two announcements it makes during a run: once when the
// craft comes within reach of the best, once when it passes it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/canvas.h"
#include "platform/node.h"

namespace game {

inline constexpr int RECORD_MARKER_Z = 28;

// What this step announces; each at most once a run.
struct BestDistanceAnnouncements {
  bool approach = false;
  bool pass = false;
};
// With the tier best `best` (none at 0 or below), the scored distance and
// what the run has announced already. A distance past the best skips the
// approach and announces the pass at once. The approach window is
// `approach_window` scored units below the best.
BestDistanceAnnouncements best_distance_announcements(std::int64_t best, std::int64_t distance,
                                                      bool approach_announced, bool pass_announced,
                                                      std::int64_t approach_window);

// Builds "DifficultyPersonalBestMarker" under `parent` at world x `x`, with
// its line, glow, label and diamonds, for the tier `tier_caps` (upper-cased)
// and its best.
plat::Node2D* build_record_marker(plat::Node& parent, float x, std::string_view tier_caps, std::int64_t best);
// The marker once the run has gone past the best: green line and label.
void mark_record_marker_passed(plat::Node2D& marker, std::string_view tier_caps);

}  // namespace game

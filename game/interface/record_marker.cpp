/*
 * Decides when a run's best distance is announced and builds the marker that stands there. The
 * decision is a pure function: the caller passes in what was already announced and must remember
 * what comes back, or the same announcement repeats. The marker is a small node tree built once,
 * and passing the best recolours parts of it by looking its children up by name, so the names in
 * both functions must agree.
 */
#include "game/interface/record_marker.h"

#include <algorithm>
#include <vector>

#include "platform/strings.h"

namespace game {

namespace {

constexpr float LINE_TOP = 174.0f, LINE_BOTTOM = 612.0f;
constexpr plat::Color LINE_COLOR{1.0f, 0.76f, 0.18f, 0.94f};
constexpr plat::Color GLOW_COLOR{1.0f, 0.52f, 0.1f, 0.2f};
constexpr plat::Color LABEL_TINT{1.0f, 0.88f, 0.42f, 1.0f};
constexpr plat::Color DIAMOND_COLOR{1.0f, 0.66f, 0.12f, 0.96f};
constexpr plat::Color PASSED_LINE_COLOR{0.38f, 1.0f, 0.64f, 1.0f};
constexpr plat::Color PASSED_LABEL_TINT{0.46f, 1.0f, 0.68f, 1.0f};
// The label's box: 380 by 34 from y 136, its text centred in it.
constexpr float LABEL_TOP = 136.0f, LABEL_HEIGHT = 34.0f;
constexpr int LABEL_FONT_SIZE = 18;

plat::Line2D* vertical_line(plat::Node2D& marker, const char* name, float width, plat::Color color) {
  auto* line = marker.make_child<plat::Line2D>(name);
  line->set_points({{0.0f, LINE_TOP}, {0.0f, LINE_BOTTOM}});
  line->set_width(width);
  line->set_default_color(color);
  line->set_antialiased(true);
  return line;
}

// The shape reaches 18 units each way from its centre. Centred at 190 and 596, the two diamonds
// cover y 172 to 208 and 578 to 614, so their tips stand 2 units past the line's ends.
void diamond(plat::Node2D& marker, const char* name, float y) {
  auto* shape = marker.make_child<plat::Polygon2D>(name);
  shape->set_polygon({{0.0f, -18.0f}, {18.0f, 0.0f}, {0.0f, 18.0f}, {-18.0f, 0.0f}});
  shape->set_position({0.0f, y});
  shape->set_color(DIAMOND_COLOR);
}

}  // namespace

BestDistanceAnnouncements best_distance_announcements(std::int64_t best, std::int64_t distance,
                                                      bool approach_announced, bool pass_announced,
                                                      std::int64_t approach_window) {
  BestDistanceAnnouncements out;
  if (best <= 0) return out;
  // With best 500 and window 100 this holds from 400 to 500, and 501 is a pass, so one step never
  // gives both. For a best of 50 the lower bound stops at 0.
  out.approach = !approach_announced && std::max<std::int64_t>(0, best - approach_window) <= distance &&
                 distance <= best;
  out.pass = !pass_announced && distance > best;
  return out;
}

plat::Node2D* build_record_marker(plat::Node& parent, float x, std::string_view tier_caps, std::int64_t best) {
  auto* marker = parent.make_child<plat::Node2D>("DifficultyPersonalBestMarker");
  marker->set_position({x, 0.0f});
  marker->set_z_index(RECORD_MARKER_Z);
  marker->add_to_group("difficulty_record_marker");
  vertical_line(*marker, "RecordGlow", 18.0f, GLOW_COLOR);  // first, so it lies behind the line
  vertical_line(*marker, "RecordLine", 8.0f, LINE_COLOR);
  auto* label = marker->make_child<plat::Label2D>("RecordLabel", plat::format("%s PERSONAL BEST • %d", tier_caps, best));
  label->set_centered(true);
  // A centred label is placed by its middle: 136 + 17 puts it at y 153.
  label->set_position({0.0f, LABEL_TOP + LABEL_HEIGHT * 0.5f});
  label->set_font_size(LABEL_FONT_SIZE);
  label->set_color(LABEL_TINT);
  diamond(*marker, "RecordDiamondTop", 190.0f);
  diamond(*marker, "RecordDiamondBottom", 596.0f);
  return marker;
}

void mark_record_marker_passed(plat::Node2D& marker, std::string_view tier_caps) {
  // A child that is missing or of another type is skipped. The glow and the diamonds keep their
  // gold.
  if (auto* line = dynamic_cast<plat::Line2D*>(marker.get_node("RecordLine"))) line->set_default_color(PASSED_LINE_COLOR);
  if (auto* label = dynamic_cast<plat::Label2D*>(marker.get_node("RecordLabel"))) {
    label->set_text(plat::format("NEW %s PERSONAL BEST", tier_caps));
    label->set_color(PASSED_LABEL_TINT);
  }
}

}  // namespace game

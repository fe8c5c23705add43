// The small builders every course and boss entity draws its body with: a
// filled polygon, a stroked line and a colour at another opacity, each a
// named child of the entity, so the facet pass and the portal view find the
// shapes by name.
#pragma once

#include <utility>
#include <vector>

#include "platform/canvas.h"

namespace game::entity_shapes {

inline plat::Color with_alpha(plat::Color c, float a) { return {c.r, c.g, c.b, a}; }

inline plat::Polygon2D* fill(plat::Node* parent, const char* name, plat::Color color,
                             std::vector<plat::Vec2> points) {
  auto* p = parent->make_child<plat::Polygon2D>(name);
  p->set_polygon(std::move(points));
  p->set_color(color);
  return p;
}

inline plat::Line2D* stroke(plat::Node* parent, const char* name, float width, plat::Color color,
                            std::vector<plat::Vec2> points) {
  auto* l = parent->make_child<plat::Line2D>(name);
  l->set_points(std::move(points));
  l->set_width(width);
  l->set_default_color(color);
  return l;
}

}  // namespace game::entity_shapes

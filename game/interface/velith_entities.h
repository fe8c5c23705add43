// The facet finish: a cut-crystal shading for the game's solid bodies, picked
// by the names of their polygons. Every branch visited is watched, so bodies
// that the spawner or the boss stage add later are finished at the end of the
// frame they arrive in, once their creator has given them their shape. Only
// the look changes: one shared shading program, a material per body.
#pragma once

#include <string_view>

#include "platform/canvas.h"
#include "platform/draw.h"

namespace game {

struct VelithEntities {
  // Set (true) on every polygon that carries the finish.
  static constexpr std::string_view FACET_TAG = "velith_entity_facets_v1";

  static bool is_solid_body_name(std::string_view polygon_name);
  // The craft's own "Body" polygon: named "Body" under the craft's character body.
  static bool is_craft_body(const plat::Node* polygon);

  // Finishes every eligible polygon under the run scene and watches the branches.
  static void decorate_existing(plat::Node* run);
  // The watcher: decorates the new child's branch at the end of the frame, if
  // the child still exists then.
  static void _on_child_entered(plat::Node* child);
  static void _decorate_branch(plat::Node* node);
  // Gives one polygon the finish; false when it is skipped (marked already,
  // a material or texture of its own, under 3 points or a flat box).
  static bool _apply_facets(plat::Polygon2D* polygon);

  // The shared shading program, registered on first use.
  static plat::ShaderId facet_shader();
  // The finish for one pixel: the base colour at the point p of the body's
  // box, normalised so that (0, 0) is its top-left and (1, 1) its bottom-right.
  // The shading program computes the same.
  static plat::Color shade(plat::Color base, plat::Vec2 p);
};

}  // namespace game

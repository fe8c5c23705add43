// The facet pass: gives solid bodies their facet finish, found by the names
// of their polygons, and watches every branch so that later bodies get it too.
#pragma once

#include <string_view>

#include "platform/node.h"

namespace game {

struct VelithEntities {
  static constexpr std::string_view FACET_TAG = "velith_facet";
  static bool is_solid_body_name(std::string_view polygon_name);
  // Marks every eligible polygon below `root` and keeps watching the branches.
  static void decorate_existing(plat::Node* root);
  static void decorate(plat::Node* node);
};

}  // namespace game

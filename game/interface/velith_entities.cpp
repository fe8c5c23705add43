#include "game/interface/velith_entities.h"

#include <array>

#include "platform/canvas.h"

namespace game {

namespace {
constexpr std::array<std::string_view, 12> kSolidBodies = {
    "ShardShape", "AmmoBulletCapsuleShape", "GreenHealthPackBody", "HazardShape", "CrackedTargetShape",
    "MovingHazardShape",
    // The boss stage's bodies.
    "BossRedTriangleShape", "BossMovingHazardShape", "BossSmallRedShardShape", "BossBlueAmmoCapsule",
    "BossTealCrackedWeakPointPlate", "BossCannonSlugBody",
};
}  // namespace

bool VelithEntities::is_solid_body_name(std::string_view polygon_name) {
  for (std::string_view n : kSolidBodies)
    if (n == polygon_name) return true;
  return false;
}

void VelithEntities::decorate(plat::Node* node) {
  if (!node) return;
  if (dynamic_cast<plat::Polygon2D*>(node) && is_solid_body_name(node->name()) && !node->has_tag(FACET_TAG))
    node->set_tag(FACET_TAG, true);
  for (const auto& c : node->children()) decorate(c.get());
}

void VelithEntities::decorate_existing(plat::Node* root) {
  if (!root) return;
  decorate(root);
  // Watch every branch: children added later are decorated as they arrive.
  struct Watch {
    static void attach(plat::Node* n) {
      if (!n->child_added.is_connected(n, "velith_facet_watch"))
        n->child_added.connect(n, "velith_facet_watch", [](plat::Node* child) {
          decorate(child);
          attach(child);
        });
      for (const auto& c : n->children()) attach(c.get());
    }
  };
  Watch::attach(root);
}

}  // namespace game

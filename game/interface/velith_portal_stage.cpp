#include "game/interface/velith_portal_stage.h"

#include "game/run_scene.h"
#include "platform/ui/ui.h"

namespace game {

void VelithPortalStage::configure(RunScene* run_scene) {
  scene = run_scene;
  if (!view_layer) {
    // Above the scrolling world, below the HUD.
    auto* layer = make_child<plat::CanvasLayer>("PortalViewLayer", 0);
    layer->set_visible(false);
    view_layer = layer;
  }
  if (run_scene && !run_scene->get_node("HUD/PortalNotice")) {
    if (plat::Node* hud = run_scene->find_child("HUD")) {
      auto* notice = hud->make_child<plat::Label>("PortalNotice");
      notice->set_rect({{340, 150}, {600, 40}});
      notice->set_horizontal_alignment(plat::HAlign::Center);
      notice->hide();
    }
  }
}

}  // namespace game

// The portal stage: the boss stage's pseudo-3D chase view of the same world.
// Start-up creates it last and hands it the run scene; it builds its view
// layer and hidden notice there.
#pragma once

#include "platform/canvas.h"

namespace game {

class RunScene;

class VelithPortalStage : public plat::Node {
 public:
  explicit VelithPortalStage(std::string name = "PortalStage") : plat::Node(std::move(name)) {}
  const char* type_name() const override { return "VelithPortalStage"; }

  void configure(RunScene* scene);
  void reset_run() { active = false; }

  // True while the corridor before the boss stands; run time holds still then.
  bool corridor_active() const { return corridor_standing; }

  // The boss stage's calls. Without the portal mode: entering and leaving the
  // boss change nothing, and no corridor ever stands.
  void on_boss_enter() {}
  bool advance_corridor() { return false; }  // true while the corridor took this step
  void on_boss_exit() {}
  void clear_corridor() { corridor_standing = false; }

  bool enabled = false;
  bool corridor_standing = false;
  bool active = false;
  plat::NodeRef<plat::Node> scene;
  plat::NodeRef<plat::CanvasLayer> view_layer;
};

}  // namespace game

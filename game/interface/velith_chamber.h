// The chamber backdrop: a drawn layer just above the stage background. The
// camera update hands it plain values every time it runs.
#pragma once

#include "platform/canvas.h"

namespace game {

class VelithChamber : public plat::Node2D {
 public:
  explicit VelithChamber(std::string name = "VelithChamber") : plat::Node2D(std::move(name)) {}
  const char* type_name() const override { return "VelithChamber"; }

  // The stage palette's background colour, the view size, the camera centre,
  // the arena band and whether the main menu shows.
  void configure(plat::Color background, plat::Vec2 view_size, plat::Vec2 camera_center, double arena_min_y,
                 double arena_max_y, bool menu_visible);

  plat::Color background_color{0.03f, 0.04f, 0.07f, 1.0f};
  plat::Vec2 view_size{1280.0f, 720.0f};
  plat::Vec2 camera_center{640.0f, 360.0f};
  double arena_min_y = 225.0;
  double arena_max_y = 500.0;
  bool menu_visible = true;
};

}  // namespace game

#include "game/interface/velith_chamber.h"

namespace game {

void VelithChamber::configure(plat::Color background, plat::Vec2 size, plat::Vec2 center, double min_y, double max_y,
                              bool menu) {
  background_color = background;
  view_size = size;
  camera_center = center;
  arena_min_y = min_y;
  arena_max_y = max_y;
  menu_visible = menu;
  queue_redraw();
}

}  // namespace game

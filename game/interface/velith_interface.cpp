#include "game/interface/velith_interface.h"

#include "game/run_scene.h"
#include "platform/ui/controls.h"

namespace game::velith_interface {

plat::StyleBoxFlat box(plat::Color fill, plat::Color border, float radius) {
  plat::StyleBoxFlat style;
  style.bg = fill;
  style.border_color = border;
  style.set_border_width_all(1.0f);
  style.set_corner_radius_all(radius);
  style.margin_left = style.margin_right = 14.0f;
  style.margin_top = style.margin_bottom = 7.0f;
  return style;
}

// The looks and the pass are being built; until then the surfaces keep the
// platform's default look.
void style_button(plat::Button* /*button*/, bool /*primary*/, bool /*destructive*/) {}
void style_mobile_button(plat::Button* /*button*/, plat::Color /*accent*/) {}
void apply(RunScene& /*run*/) {}
void sync_visibility(RunScene& /*run*/) {}

}  // namespace game::velith_interface

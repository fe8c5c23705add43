#include "app/demo_scene.h"

#include "platform/canvas.h"

namespace demo {

bool build_demo_scene(plat::SceneTree& tree) {
  auto* box = tree.root()->make_child<plat::Node2D>("Box");
  box->set_position({640, 360});
  box->set_draw_callback([](plat::Mesh& m) {
    m.begin(plat::kWhiteTexture);
    const plat::Color c{0.9f, 0.4f, 0.2f, 1.0f};
    auto a = m.add_vertex({-60, -40}, c), b = m.add_vertex({60, -40}, c), d = m.add_vertex({60, 40}, c),
         e = m.add_vertex({-60, 40}, c);
    m.add_triangle(a, b, d);
    m.add_triangle(a, d, e);
  });
  return true;
}

}  // namespace demo

// The platform layer's example scene: moving polygons, a label, focusable
// buttons, an option list, an overlap area that reports a steerable box, and a
// tone on a key press.
#pragma once

#include "platform/scene_tree.h"

namespace demo {

bool build_demo_scene(plat::SceneTree& tree);

}  // namespace demo

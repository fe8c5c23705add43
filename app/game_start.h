// The game's start-up, shared by the desktop, web and headless programs: the
// run scene "RunScene" under the tree's root, its node tree, then start_up.
#pragma once

#include "game/run_scene.h"
#include "platform/scene_tree.h"

namespace game {

inline constexpr const char* kRunSceneName = "RunScene";

// Builds and starts the run scene; returns it (owned by the tree).
RunScene* start_run_scene(plat::SceneTree& tree);

// start_run_scene as a plat::StartFn for plat::run_native.
bool game_start(plat::SceneTree& tree);

// The scene game_start started (the program's own, not a script driver's),
// or nullptr before start-up and once it is gone.
RunScene* program_run_scene();

}  // namespace game

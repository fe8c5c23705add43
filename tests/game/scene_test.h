// The run scene started on a headless app, as the program starts it (no
// runtime features), for tests of the scene's own rules. `LiveRunTest` also
// starts a run.
#pragma once

#include <gtest/gtest.h>

#include "app/game_start.h"
#include "game/run_scene.h"
#include "platform/backend/headless/headless_app.h"
#include "platform/flags.h"

namespace game::testing {

struct SceneTest : ::testing::Test {
  void SetUp() override {
    plat::clear_runtime_features();
    scene = start_run_scene(app.tree());
  }
  plat::HeadlessApp app;
  RunScene* scene = nullptr;
};

struct LiveRunTest : SceneTest {
  void SetUp() override {
    SceneTest::SetUp();
    scene->start_run();
  }
};

}  // namespace game::testing

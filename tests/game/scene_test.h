// The run scene started on a headless app, as the program starts it (no
// runtime features), for tests of the scene's own rules. `LiveRunTest` also
// starts a run.
#pragma once

#include <gtest/gtest.h>

#include <stdlib.h>

#include <filesystem>
#include <string>
#include <string_view>

#include "app/game_start.h"
#include "game/course/procedural_spawner.h"
#include "game/craft/player_controller.h"
#include "game/run_scene.h"
#include "platform/backend/headless/headless_app.h"
#include "platform/files.h"
#include "platform/flags.h"

namespace game::testing {

// A fresh, empty per-user data folder for one test, removed afterwards.
struct DataFolder {
  DataFolder() {
    char pattern[] = "/tmp/velith_data_XXXXXX";
    if (mkdtemp(pattern) != nullptr) dir = pattern;
    plat::set_data_dir_override(dir);
  }
  ~DataFolder() {
    plat::set_data_dir_override("");
    std::error_code ec;
    if (!dir.empty()) std::filesystem::remove_all(dir, ec);
  }
  DataFolder(const DataFolder&) = delete;
  DataFolder& operator=(const DataFolder&) = delete;
  std::string path(std::string_view name) const { return dir + "/" + std::string(name); }

  std::string dir;
};

struct SceneTest : ::testing::Test {
  void SetUp() override {
    plat::clear_runtime_features();
    scene = start_run_scene(app.tree());
  }
  DataFolder data;  // before the app: the scene loads from it at start-up
  // Holds the course, as a boss stage does: for rules that need a long
  // stretch of play on an empty road (a still craft meets the course).
  void hold_the_course() {
    auto* course = scene->spawner.get();
    const plat::Node2D* craft = scene->player.get();
    if (course && craft) course->prepare_exclusive_encounter(craft->position().x, 0.0);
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

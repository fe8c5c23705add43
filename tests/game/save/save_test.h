// Fixtures of the save store's tests: a data folder of the test's own, files
// written into it as a damaged or interrupted save would leave them, and a
// scene that loads and saves there.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "game/run_scene.h"
#include "game/run_scene_constants.h"
#include "game/save/save_files.h"
#include "platform/files.h"
#include "platform/json.h"
#include "platform/log.h"
#include "platform/sha256.h"
#include "tests/game/scene_test.h"

namespace game::testing {

inline const std::string P(SAVE_PATH);
inline const std::string L(LEGACY_SAVE_PATH);

// Warnings and lines of the log, captured for one test.
struct LogCapture {
  LogCapture() {
    plat::set_log_sink([this](plat::LogLevel level, std::string_view text) {
      (level == plat::LogLevel::Warning ? warnings : lines).emplace_back(text);
    });
  }
  ~LogCapture() { plat::set_log_sink({}); }
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;
  bool has(std::string_view text) const {
    for (const auto* list : {&warnings, &lines})
      for (const std::string& l : *list)
        if (l.find(text) != std::string::npos) return true;
    return false;
  }
  std::vector<std::string> warnings, lines;
};

struct SaveStoreTest : ::testing::Test {
  void TearDown() override { plat::install_file_system(nullptr); }

  // -- Files of the data folder ------------------------------------------------------
  void write(std::string_view name, std::string_view text) const {
    std::ofstream out(data.path(name), std::ios::binary | std::ios::trunc);
    out << text;
  }
  std::string read(std::string_view name) const {
    std::ifstream in(data.path(name), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  bool exists(std::string_view name) const {
    std::error_code ec;
    return std::filesystem::exists(std::filesystem::symlink_status(data.path(name), ec));
  }
  void remove(std::string_view name) const {
    std::error_code ec;
    std::filesystem::remove(data.path(name), ec);
  }
  // Every file of the folder by name, sorted.
  std::set<std::string> files() const {
    std::set<std::string> names;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(data.dir, ec)) names.insert(entry.path().filename().string());
    return names;
  }
  std::string marker() const { return exists(P + ".quarantine") ? read(P + ".quarantine") : std::string(); }

  // -- Records -------------------------------------------------------------------------
  // A record as this version saves it, from a fresh scene, with `changes` set over it.
  static plat::Json record(const plat::Json& changes = plat::Json::object()) {
    RunScene fresh;
    plat::Json data = fresh._progress_save_data();
    for (auto it = changes.begin(); it != changes.end(); ++it) data[it.key()] = *it;
    return data;
  }
  static std::string text_of(const plat::Json& data) { return plat::dump_json(data, 2) + "\n"; }
  // A record told apart from others by its fragment balance.
  static std::string save_text(std::int64_t fragments) {
    return text_of(record(plat::Json{{"total_holvar_fragments", fragments}}));
  }
  static std::int64_t fragments_of(const std::string& text) {
    const plat::JsonParseResult parsed = plat::parse_json_object(text);
    return parsed.ok ? plat::json_int(parsed.value, "total_holvar_fragments", -1) : -1;
  }

  // A scene as start-up leaves it after loading this folder (no tree: the
  // store's rules need none).
  std::unique_ptr<RunScene> loaded_scene() const {
    auto scene = std::make_unique<RunScene>();
    scene->_load_progress();
    return scene;
  }

  DataFolder data;
};

}  // namespace game::testing

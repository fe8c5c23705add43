// The developer control functions for the sandbox's switches, screenshots and
// the state snapshot, and the world freeze the run loop asks about. Switches
// refuse outside developer builds and while the sandbox is inactive; a
// screenshot works while it is inactive; the snapshot answers everywhere.
#include <filesystem>
#include <string>

#include "game/course/procedural_spawner.h"
#include "game/dev/dev_capture.h"
#include "game/dev/dev_state_snapshot.h"
#include "game/dev/developer_tools.h"
#include "game/rewards/upgrade_registry.h"
#include "game/run_scene.h"
#include "game/run_scene_constants.h"
#include "platform/capture.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "platform/log.h"
#include "platform/strings.h"

namespace game {

namespace {

// Compared exactly, case included, unlike the resource names of dev_spawn(). The ids also appear
// in the status text, as in "freeze_world ON".
constexpr std::string_view FEATURE_INVINCIBLE = "invincible";
constexpr std::string_view FEATURE_FREEZE_WORLD = "freeze_world";

}  // namespace

plat::Json DevStateSnapshot::to_json() const {
  // Started as an object so that an empty upgrade list still gives an object. Should an id come
  // twice, the later level replaces the earlier one.
  plat::Json levels = plat::Json::object();
  for (const auto& [id, level] : upgrades) levels[id] = level;
  return plat::Json{{"developer_mode", developer_mode}, {"save_guard", save_guard},
                    {"running", running},               {"paused", paused},
                    {"stage", stage},                   {"part", part},
                    {"part_count", part_count},         {"distance", distance},
                    {"health", health},                 {"ammo", ammo},
                    {"max_ammo", max_ammo},             {"pattern", pattern},
                    {"boss", boss},                     {"holvar_gate", holvar_gate},
                    {"invincible", invincible},         {"freeze_world", freeze_world},
                    {"seed", seed},                     {"upgrade_total", upgrade_total},
                    {"upgrades", std::move(levels)}};
}

bool RunScene::developer_mode_enabled() const { return developer_tools_available(); }

// False means that no switch was changed: no developer build, an inactive sandbox or an unknown
// id. The status text is then left alone as well.
bool RunScene::dev_set_feature(std::string_view feature_id, bool enabled) {
  note_operation("dev_set_feature");
  if (!developer_tools_available() || !dev_sandbox_active) return false;
  if (feature_id == FEATURE_INVINCIBLE) {
    dev_sandbox_invincible = enabled;
  } else if (feature_id == FEATURE_FREEZE_WORLD) {
    // The flag has to be set before the question below, since _dev_sandbox_world_frozen() reads it
    // to choose between holding and releasing.
    dev_sandbox_freeze_world = enabled;
    // The world stops (or runs again) at once, not only from the next step.
    if (_dev_sandbox_world_frozen()) _dev_sandbox_hold_world();
    else _dev_sandbox_release_world();
  } else {
    return false;
  }
  dev_sandbox_status = plat::format("%s %s", feature_id, enabled ? "ON" : "OFF");
  _update_dev_sandbox_overlay();
  return true;
}

// All three conditions must hold, so a freeze flag alone stops nothing once the sandbox is
// inactive.
bool RunScene::_dev_sandbox_world_frozen() const {
  return developer_tools_available() && dev_sandbox_active && dev_sandbox_freeze_world;
}

// May be called again while the freeze lasts: bodies already held are passed over, and those laid
// since the last call are added.
void RunScene::_dev_sandbox_hold_world() { dev_world_freeze.hold(*this); }

void RunScene::_dev_sandbox_release_world() { dev_world_freeze.release(); }

// An empty string is the answer to every failure, which also leaves the sandbox status as it was.
// On success the answer is the full path of the picture.
std::string RunScene::dev_capture_screenshot(std::string_view tag) {
  note_operation("dev_capture_screenshot");
  if (!developer_tools_available()) return {};
  std::filesystem::path folder = std::filesystem::path(plat::data_dir()) / std::string(DEV_CAPTURE_FOLDER);
  std::error_code ec;
  // The error_code form reports a failed lookup through ec instead of throwing. A folder that is
  // absolute already skips the call, so ec stays clear and the check below passes.
  if (!folder.is_absolute()) folder = std::filesystem::absolute(folder, ec);
  if (ec) return {};
  if (!plat::files().make_dirs(folder.string()).ok) {
    plat::log_warning("Vuvevuvivod developer capture: cannot make " + folder.string());
    return {};
  }
  const std::string name =
      dev_capture_file_name(dev_capture_clean_tag(tag), dev_capture_time_stamp(plat::local_datetime_text()));
  const std::string path = (folder / name).string();
  const plat::CaptureResult result = plat::capture_frame_png(path);
  if (!result.ok) {
    plat::log_warning("Vuvevuvivod developer capture failed: " + result.reason);
    return {};
  }
  // The overlay looks for exactly this "Capture saved: " prefix to cut the path down to the file's
  // name; with other wording it would show the whole path.
  dev_sandbox_status = plat::format("Capture saved: %s", path);
  _update_dev_sandbox_overlay();
  return path;
}

DevStateSnapshot RunScene::dev_state_snapshot() const {
  DevStateSnapshot s;
  s.developer_mode = developer_tools_available();
  s.save_guard = _dev_sandbox_save_guard_active();
  s.running = running;
  s.paused = paused;
  s.stage = current_stage;
  s.part = current_stage_part;
  s.part_count = current_stage_part_count;
  s.distance = distance;
  s.health = player_health;
  s.ammo = current_ammo;
  s.max_ammo = max_ammo;
  // Without a spawner the pattern keeps its initial value; the other fields do not depend on one.
  if (const ProceduralSpawner* course = spawner.get()) s.pattern = std::string(course->current_pattern_name());
  s.boss = boss_stage_active;
  s.holvar_gate = extraction_gate_available;
  s.invincible = dev_sandbox_invincible;
  // This is the bare switch, not the answer of _dev_sandbox_world_frozen(), which also asks for
  // the build and an active sandbox.
  s.freeze_world = dev_sandbox_freeze_world;
  s.seed = current_run_seed;
  // Upgrades at level 0 are listed too, so the list has a row for each registry entry. Levels 2, 0
  // and 3 give three rows and a total of 5.
  for (const UpgradeData& row : _upgrade_registry()) {
    const std::int64_t level = _upgrade_level(row.id);
    s.upgrades.emplace_back(std::string(row.id_text()), level);
    s.upgrade_total += level;
  }
  return s;
}

}  // namespace game

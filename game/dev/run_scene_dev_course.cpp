// The developer control functions that reach the course: jumping to any stage
// and part with a fresh course there, and spawning resources, a Holvar Gate,
// an Artifact offer or any encounter pattern ahead of the craft. Only
// developer builds with the sandbox active accept them; nothing they change
// is saved.
#include <algorithm>
#include <cctype>

#include "game/course/procedural_spawner.h"
#include "game/craft/player_controller.h"
#include "game/dev/developer_panel.h"
#include "game/dev/developer_tools.h"
#include "game/run_scene.h"
#include "game/run_scene_constants.h"
#include "platform/strings.h"

namespace game {

namespace {

constexpr std::int64_t DEV_STAGE_MAX = 50;
constexpr double DEV_PATTERN_SPAWN_AHEAD = 900.0;  // units ahead of the craft

bool sandbox_accepts(const RunScene& s) { return developer_tools_available() && s.dev_sandbox_active; }

bool live_run(const RunScene& s) { return s.running && !s.failed; }

void report(RunScene& s, const std::string& status) {
  s.dev_sandbox_status = status;
  s._update_dev_sandbox_overlay();
}

std::string trimmed(std::string_view text) {
  std::size_t first = 0, last = text.size();
  while (first < last && std::isspace(static_cast<unsigned char>(text[first]))) ++first;
  while (last > first && std::isspace(static_cast<unsigned char>(text[last - 1]))) --last;
  return std::string(text.substr(first, last - first));
}

std::string lower(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

}  // namespace

bool RunScene::dev_set_location(std::int64_t stage, std::int64_t part) {
  note_operation("dev_set_location");
  if (!sandbox_accepts(*this)) return false;
  // 1-2. A live run, with no boss stage.
  if (!live_run(*this)) start_run();
  _clear_boss_stage_entities();
  boss_stage_active = false;
  boss_stage_pending = false;
  unscored_boss_route_distance = 0;
  _place_difficulty_record_marker();  // boss routes no longer push it ahead
  _update_boss_stage_ui();
  // 3-5. The middle of the part, in run time and in scored distance.
  const std::int64_t s = std::clamp<std::int64_t>(stage, 1, DEV_STAGE_MAX);
  const std::int64_t n = _stage_part_count_for(s);
  const std::int64_t p = std::clamp<std::int64_t>(part, 1, n);
  const double share = (static_cast<double>(p) - 0.5) / static_cast<double>(n);
  run_elapsed_seconds = static_cast<double>(s - 1) * STAGE_TIME_BAND_SECONDS + share * STAGE_TIME_BAND_SECONDS;
  distance = static_cast<std::int64_t>(static_cast<double>(s - 1) * STAGE_DISTANCE_STEP + share * STAGE_DISTANCE_STEP);
  // 6. The stage, its part and the climb.
  _enter_stage(s);
  current_stage_part = p;
  // 7. The craft at the distance.
  auto* craft = player.get();
  if (craft) {
    craft->set_position({static_cast<float>(PLAYER_START.x + static_cast<double>(distance)), static_cast<float>(CAMERA_BASE_Y)});
    craft->velocity = {};
  }
  // 8. A fresh course there.
  if (auto* course = spawner.get()) {
    course->reset_spawner();
    course->set_run_seed(current_run_seed + 303);
    _sync_spawner_build_profile();
    course->set_stage(s);
  }
  // 9. Band, difficulty, camera.
  _apply_stage_band();
  _update_difficulty();
  if (craft) camera_base_position = {craft->position().x + 520.0f, static_cast<float>(CAMERA_BASE_Y)};
  _apply_camera_position();
  // 10. Report.
  dev_sandbox_stage_target = s;
  report(*this, plat::format("Jumped S%d P%d", s, p));
  _update_stage_hud();
  _update_distance_hud();
  return true;
}

bool RunScene::dev_spawn(std::string_view spawn_id) {
  note_operation("dev_spawn");
  if (!sandbox_accepts(*this)) return false;
  const std::string id = trimmed(spawn_id);
  // Resources work without a run.
  const std::string resource = lower(id);
  if (resource == "run_sparks") {
    _dev_sandbox_grant_run_sparks();
    return true;
  }
  if (resource == "holvar_fragments") {
    _dev_sandbox_grant_holvar_fragments();
    return true;
  }
  if (resource == "full_ammo") {
    _dev_sandbox_refill_ammo();
    return true;
  }
  if (resource == "full_health") {
    player_health = PLAYER_MAX_HEALTH;
    if (auto* course = spawner.get())
      course->set_player_health_state(player_health, PLAYER_MAX_HEALTH);
    _update_health_shield_hud();
    return true;
  }
  if (!live_run(*this)) start_run();
  if (id == DeveloperPanel::SPAWN_BOSS) {
    _clear_boss_stage_entities();
    boss_stage_active = false;
    boss_stage_pending = false;
    _start_boss_stage();
    report(*this, "Boss spawned");
    return true;
  }
  if (id == DeveloperPanel::SPAWN_HOLVAR_GATE) {
    _dev_sandbox_force_holvar_gate();
    return extraction_gate_available;
  }
  if (id == DeveloperPanel::SPAWN_UPGRADE_CHOICE) {
    if (!upgrade_choice_active) _show_upgrade_choice();
    report(*this, "Upgrade choice forced");
    return true;
  }
  auto* course = spawner.get();
  const plat::Node2D* craft = player.get();
  if (!course || !craft) return false;
  const bool laid = course->debug_spawn_pattern(id, static_cast<double>(craft->position().x) + DEV_PATTERN_SPAWN_AHEAD);
  if (!laid) return false;
  last_encounter_pattern = id;
  report(*this, plat::format("Spawned %s", id));
  _update_encounter_hud();
  return true;
}

}  // namespace game

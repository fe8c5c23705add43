// The developer commands that set Artifact levels: one upgrade to a level, or
// every upgrade to its maximum (at most 5) or to 0. Levels set here skip the
// offer, so the effects are refreshed from the levels afterwards, the way a
// fresh run would compute them. Only developer builds with the sandbox active
// accept them; nothing they change is saved.
#include <algorithm>

#include "game/dev/developer_tools.h"
#include "game/rewards/upgrade_registry.h"
#include "game/run_scene.h"
#include "game/run_scene_constants.h"
#include "platform/strings.h"

namespace game {

namespace {

constexpr std::int64_t ALL_UPGRADES_LEVEL_CAP = 5;  // "max all" stops the endless overclocks here

bool sandbox_accepts(const RunScene& s) { return developer_tools_available() && s.dev_sandbox_active; }

void report(RunScene& s, const std::string& status) {
  s.dev_sandbox_status = status;
  s._update_dev_sandbox_overlay();
}

}  // namespace

bool RunScene::dev_set_upgrade(std::string_view upgrade_id, std::int64_t level) {
  note_operation("dev_set_upgrade");
  if (!sandbox_accepts(*this)) return false;
  const UpgradeData* row = _upgrade_data(upgrade_id);
  if (!row) return false;
  const std::int64_t clamped = std::clamp<std::int64_t>(level, 0, row->max_level);
  // The one-of rule of the burst specialisations may leave the level as it
  // was: then the request did not take effect, and the answer says so.
  _set_upgrade_level(row->id, clamped);
  if (_upgrade_level(row->id) != clamped) return false;
  _dev_refresh_upgrade_effects(clamped > 0);
  report(*this, plat::format("%s L%d", row->name, clamped));
  return true;
}

bool RunScene::dev_set_all_upgrades(bool enabled) {
  note_operation("dev_set_all_upgrades");
  if (!sandbox_accepts(*this)) return false;
  for (const UpgradeData& row : _upgrade_registry())
    _set_upgrade_level(row.id, enabled ? std::min(row.max_level, ALL_UPGRADES_LEVEL_CAP) : 0);
  _dev_refresh_upgrade_effects(enabled);
  report(*this, enabled ? "All artifacts MAX" : "All artifacts cleared");
  return true;
}

void RunScene::_dev_refresh_upgrade_effects(bool refill) {
  _apply_player_control_tuning();
  _recalculate_pickup_radius();
  _recalculate_ammo_capacity(refill);
  if (refill) stone_skin_hits_remaining = _stone_skin_max_charges();
  else if (_total_run_upgrade_levels() == 0) stone_skin_hits_remaining = 0;
  else stone_skin_hits_remaining = std::min(stone_skin_hits_remaining, _stone_skin_max_charges());
  _sync_spawner_build_profile();
  _update_difficulty();
  _update_upgrade_hud();
  _update_health_shield_hud();
  _update_dash_hud();
  _update_ammo_hud();
}

}  // namespace game

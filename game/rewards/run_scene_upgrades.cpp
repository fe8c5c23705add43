// The run's upgrade levels, the upgrade offer and the results screen, run side.
//
// A run's levels live in upgrade_levels, indexed by the upgrade; thirteen of
// the upgrades also have a level field of their own (swift_step_level, ...)
// that the run's formulas read, and _set_upgrade_level keeps each equal to
// its level.
#include <array>
#include <utility>

#include "game/run_scene.h"

namespace game {

namespace {

// The upgrades with a level field of their own.
constexpr std::array<std::pair<UpgradeId, std::int64_t RunScene::*>, 13> kLevelMirrors = {{
    {UpgradeId::swift_step, &RunScene::swift_step_level},
    {UpgradeId::magnet_shard, &RunScene::magnet_shard_level},
    {UpgradeId::stone_skin, &RunScene::stone_skin_level},
    {UpgradeId::steady_step, &RunScene::steady_step_level},
    {UpgradeId::shard_sense, &RunScene::shard_sense_level},
    {UpgradeId::guarded_core, &RunScene::guarded_core_level},
    {UpgradeId::focus_drift, &RunScene::focus_drift_level},
    {UpgradeId::relic_hunger, &RunScene::relic_hunger_level},
    {UpgradeId::burst_capacitor, &RunScene::burst_capacitor_level},
    {UpgradeId::gate_runner, &RunScene::gate_runner_level},
    {UpgradeId::iron_nerve, &RunScene::iron_nerve_level},
    {UpgradeId::deep_pockets, &RunScene::deep_pockets_level},
    {UpgradeId::quick_draw, &RunScene::quick_draw_level},
}};

}  // namespace

std::int64_t RunScene::_upgrade_level(UpgradeId upgrade) const { return upgrade_levels[upgrade]; }

void RunScene::_set_upgrade_level(UpgradeId upgrade, std::int64_t level) {
  // At most one burst specialisation is ever held.
  if (upgrade == UpgradeId::long_burst || upgrade == UpgradeId::quick_burst) {
    if (level != 0 && level != 1) return;
    const UpgradeId other = upgrade == UpgradeId::long_burst ? UpgradeId::quick_burst : UpgradeId::long_burst;
    if (level == 1 && upgrade_levels[other] > 0) return;
  }
  upgrade_levels[upgrade] = level;
  for (const auto& [id, mirror] : kLevelMirrors)
    if (id == upgrade) this->*mirror = level;
}

std::int64_t RunScene::_category_level(UpgradeCategory category) const {
  std::int64_t sum = 0;
  for (const UpgradeIdRow& row : UPGRADE_ID_ROWS)
    if (row.category == category) sum += upgrade_levels[row.id];
  return sum;
}

void RunScene::_select_upgrade_from_slot(std::int64_t slot) {
  note_operation("_select_upgrade_from_slot");
  if (!upgrade_choice_active || slot < 0 || slot >= static_cast<std::int64_t>(current_upgrade_offer.size())) return;
}

void RunScene::_continue_without_upgrade() {
  note_operation("_continue_without_upgrade");
  if (!upgrade_choice_active) return;
}

void RunScene::_toggle_results_details() {
  note_operation("_toggle_results_details");
  results_details_expanded = !results_details_expanded;
}

bool RunScene::_on_upgrade_panel_gui_input(plat::InputEvent& event) {
  if (!upgrade_choice_active || !event.is_key() || !event.pressed || event.echo) return false;
  switch (event.key) {
    case plat::Key::Num1: _select_upgrade_from_slot(0); return true;
    case plat::Key::Num2: _select_upgrade_from_slot(1); return true;
    case plat::Key::Num3: _select_upgrade_from_slot(2); return true;
    case plat::Key::Num0:
    case plat::Key::Escape: _continue_without_upgrade(); return true;
    default: return false;
  }
}

// The run pause's twin (OwnedPause): each keeps its own pair of flags.
void RunScene::_acquire_upgrade_pause() {
  OwnedPause{*this, upgrade_pause_owned, upgrade_pause_previous_state}.acquire();
}

void RunScene::_release_upgrade_pause() {
  OwnedPause{*this, upgrade_pause_owned, upgrade_pause_previous_state}.release();
}

}  // namespace game

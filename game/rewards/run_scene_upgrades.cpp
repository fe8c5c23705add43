// The upgrade registry seen from the run: lookups, the run's levels, which
// rows may be offered now, and the offer panel's keys and owned pause.
//
// A run's levels live in upgrade_levels, indexed by the upgrade; thirteen of
// the upgrades also have a level field of their own (swift_step_level, ...)
// that the run's formulas read, and _set_upgrade_level keeps each equal to
// its level. Nothing here is saved: every run reset empties the levels.
#include <array>
#include <utility>

#include "game/rewards/upgrade_registry.h"
#include "game/run_scene.h"

namespace game {

namespace {

// Holvar Blessing waits for a run that has travelled and built a while.
constexpr double BLESSING_MIN_TRAVERSAL_SECONDS = 180.0;  // s of active traversal
constexpr std::size_t BLESSING_MIN_ARTIFACTS = 3;         // Artifacts taken before it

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

bool is_burst_specialization(UpgradeId id) { return id == UpgradeId::long_burst || id == UpgradeId::quick_burst; }

}  // namespace

std::span<const UpgradeData> RunScene::_upgrade_registry() { return UPGRADE_REGISTRY; }

std::span<const UpgradeData> RunScene::_upgrade_pool() { return _upgrade_registry(); }

const UpgradeData* RunScene::_upgrade_data(std::string_view key) { return find_upgrade_data(key); }

std::string RunScene::_upgrade_id_from_key(std::string_view key) {
  const UpgradeData* row = find_upgrade_data(key);
  return std::string(row ? row->id_text() : key);
}

UpgradeRarity RunScene::_upgrade_rarity_for_tier(std::int64_t tier) { return upgrade_rarity_for_tier(tier); }

UpgradeRarity RunScene::_upgrade_rarity_for_data(const UpgradeData& row) { return row.effective_rarity(); }

std::int64_t RunScene::_upgrade_level(UpgradeId upgrade) const { return upgrade_levels[upgrade]; }

void RunScene::_set_upgrade_level(UpgradeId upgrade, std::int64_t level) {
  // At most one burst specialisation is ever held.
  if (is_burst_specialization(upgrade)) {
    if (level != 0 && level != 1) return;
    const UpgradeId other = upgrade == UpgradeId::long_burst ? UpgradeId::quick_burst : UpgradeId::long_burst;
    if (level == 1 && upgrade_levels[other] > 0) return;
  }
  upgrade_levels[upgrade] = level;
  for (const auto& [id, mirror] : kLevelMirrors)
    if (id == upgrade) this->*mirror = level;
}

bool RunScene::_is_upgrade_valid(const UpgradeData& row) const {
  // The tests run in this order; the first that fails makes the row invalid.
  if (row.id_text().empty()) return false;
  if (is_burst_specialization(row.id) &&
      (next_upgrade_index != 1 || upgrade_levels[UpgradeId::long_burst] > 0 || upgrade_levels[UpgradeId::quick_burst] > 0))
    return false;  // only at the second offer of a run, while neither is held
  if (row.id == UpgradeId::holvar_blessing &&
      (artifact_traversal_seconds < BLESSING_MIN_TRAVERSAL_SECONDS || run_upgrade_history.size() < BLESSING_MIN_ARTIFACTS))
    return false;
  if (upgrade_levels[row.id] >= row.max_level) return false;
  if (current_stage < row.min_stage) return false;
  if (_effective_upgrade_gate_count() < row.min_gates) return false;
  if (row.requires_id && upgrade_levels[*row.requires_id] == 0) return false;
  return true;
}

namespace {

// The registry's ids by category, in registry order: the build profile sums a
// category's levels several times a step.
struct CategoryIds {
  std::array<UpgradeId, UPGRADE_COUNT> ids{};
  std::size_t count = 0;
};
constexpr std::size_t kCategoryCount = UPGRADE_CATEGORY_NAMES.size();
constexpr std::array<CategoryIds, kCategoryCount> IDS_BY_CATEGORY = [] {
  std::array<CategoryIds, kCategoryCount> out{};
  for (const UpgradeIdRow& row : UPGRADE_ID_ROWS) {
    CategoryIds& c = out[static_cast<std::size_t>(row.category)];
    c.ids[c.count++] = row.id;
  }
  return out;
}();

}  // namespace

std::int64_t RunScene::_category_level(UpgradeCategory category) const {
  const CategoryIds& c = IDS_BY_CATEGORY[static_cast<std::size_t>(category)];
  std::int64_t sum = 0;
  for (std::size_t i = 0; i < c.count; ++i) sum += upgrade_levels[c.ids[i]];
  return sum;
}

std::int64_t RunScene::_total_run_upgrade_levels() const {
  std::int64_t sum = 0;
  for (const UpgradeIdRow& row : UPGRADE_ID_ROWS) sum += upgrade_levels[row.id];
  return sum;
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

// A pick from the open offer, and what the upgrades change.
//
// A pick raises one upgrade by a level and applies only its one-off part at
// once (a shield charge, a round of ammo, a full restore, a re-tuned steering
// or pickup radius). Every lasting effect is a formula that reads the levels
// each time it computes (burst, shots, radius, shield cap, ammo capacity,
// difficulty, fragments), so nothing needs undoing within a run. The derived
// numbers that upgrades and Holvar Board nodes feed live here too: the shield
// charge cap, the ammo capacity, the starting bonuses of a run, the steering
// tuning and the two burst specialisations' scales.
#include <algorithm>
#include <cmath>

#include "game/craft/player_controller.h"
#include "game/rewards/upgrade_registry.h"
#include "game/run_scene.h"
#include "game/run_scene_constants.h"
#include "platform/strings.h"
#include "platform/ui/ui.h"

namespace game {

namespace {

constexpr std::int64_t BASE_SHIELD_CHARGE_CAP = 2;          // charges upgrades may fill up to, before bonuses
constexpr std::int64_t HOLVAR_BLESSING_SHIELD_CHARGES = 2;  // charges the blessing adds
constexpr double CONTROL_OVERCLOCK_STEERING = 0.04;         // steering factor per square root of the level
constexpr double LONG_BURST_DISTANCE_SCALE = 1.25;
constexpr double LONG_BURST_COOLDOWN_SCALE = 1.35;
constexpr double QUICK_BURST_DISTANCE_SCALE = 0.8;
constexpr double QUICK_BURST_COOLDOWN_SCALE = 0.7;
constexpr std::size_t BUILD_LINE_PARTS_SHOWN = 3;
constexpr std::size_t BUILD_LINE_MAX_CHARS = 46;
constexpr std::size_t BUILD_LINE_CUT_CHARS = 43;  // then "..."

// One charge, never above the cap; charges already above it (a kit's or the
// board's starting charges) are kept.
void add_shield_charge(RunScene& s) {
  if (s.stone_skin_hits_remaining < s._stone_skin_max_charges()) ++s.stone_skin_hits_remaining;
}

// The build line's parts, in this order, each while its upgrade is held.
struct BuildLinePart {
  UpgradeId id;
  std::string_view format;  // %d: the level
};
constexpr std::array<BuildLinePart, 12> BUILD_LINE_PARTS = {{
    {UpgradeId::swift_step, "Move L%d"},
    {UpgradeId::magnet_shard, "Magnet L%d"},
    // Shield (with the charges held) comes here; it has two numbers.
    {UpgradeId::steady_step, "Control L%d"},
    {UpgradeId::shard_sense, "Spark L%d"},
    {UpgradeId::guarded_core, "Big Shield L%d"},
    {UpgradeId::focus_drift, "Slow L%d"},
    {UpgradeId::relic_hunger, "Bank L%d"},
    {UpgradeId::burst_capacitor, "Burst L%d"},
    {UpgradeId::deep_pockets, "Ammo L%d"},
    {UpgradeId::quick_draw, "Shot L%d"},
    {UpgradeId::gate_runner, "Gate L%d"},
    {UpgradeId::iron_nerve, "Shield Burst L%d"},
}};

}  // namespace

// == Derived numbers =================================================================

std::int64_t RunScene::_stone_skin_max_charges() const {
  return BASE_SHIELD_CHARGE_CAP + guarded_core_level + iron_nerve_level +
         (_holvar_node_unlocked(HolvarNodeId::bulwark_plate) ? 1 : 0);
}

std::int64_t RunScene::_starting_shard_bonus() const {
  using enum HolvarNodeId;
  std::int64_t bonus = 0;
  for (HolvarNodeId node : {ember_node, shard_bloom, spark_surge}) bonus += _holvar_node_unlocked(node) ? 1 : 0;
  return bonus;
}

std::int64_t RunScene::_reinforced_core_starting_shields() const {
  using enum HolvarNodeId;
  std::int64_t bonus = 0;
  for (HolvarNodeId node : {reinforced_core, bulwark_plate}) bonus += _holvar_node_unlocked(node) ? 1 : 0;
  return bonus;
}

std::int64_t RunScene::_ammo_cache_capacity_bonus() const {
  using enum HolvarNodeId;
  std::int64_t bonus = 0;
  for (HolvarNodeId node : {ammo_cache, first_magazine, tactical_reserve}) bonus += _holvar_node_unlocked(node) ? 1 : 0;
  return bonus;
}

std::int64_t RunScene::_ammo_cache_starting_ammo_bonus() const {
  using enum HolvarNodeId;
  std::int64_t bonus = 0;
  for (HolvarNodeId node : {ammo_cache, first_magazine}) bonus += _holvar_node_unlocked(node) ? 1 : 0;
  return bonus;
}

void RunScene::_recalculate_ammo_capacity(bool grant_refill) {
  const std::int64_t old_capacity = max_ammo;
  max_ammo = DEFAULT_MAX_AMMO + starter_kit_max_ammo_bonus + deep_pockets_level + _ammo_cache_capacity_bonus();
  if (grant_refill && max_ammo > old_capacity) current_ammo = std::min(max_ammo, current_ammo + 1);
  else current_ammo = std::min(current_ammo, max_ammo);
  _update_ammo_hud();
}

void RunScene::_apply_player_control_tuning() {
  auto* craft = player.get();
  if (!craft) return;
  craft->apply_swift_step(swift_step_level, steady_step_level);
  craft->vertical_speed *=
      1.0 + CONTROL_OVERCLOCK_STEERING * std::sqrt(static_cast<double>(_upgrade_level(UpgradeId::overclock_control)));
  craft->vertical_speed = std::min(craft->vertical_speed, craft->base_vertical_speed * STEERING_UPGRADE_SCALE_CAP);
}

std::optional<UpgradeId> RunScene::_burst_specialization_id() const {
  const bool long_held = _upgrade_level(UpgradeId::long_burst) == 1;
  const bool quick_held = _upgrade_level(UpgradeId::quick_burst) == 1;
  if (long_held && !quick_held) return UpgradeId::long_burst;
  if (quick_held && !long_held) return UpgradeId::quick_burst;
  return std::nullopt;
}

double RunScene::_burst_specialization_scale(std::string_view kind) const {
  const std::optional<UpgradeId> held = _burst_specialization_id();
  if (!held) return 1.0;
  const bool distance = kind == "distance";
  if (*held == UpgradeId::long_burst) return distance ? LONG_BURST_DISTANCE_SCALE : LONG_BURST_COOLDOWN_SCALE;
  return distance ? QUICK_BURST_DISTANCE_SCALE : QUICK_BURST_COOLDOWN_SCALE;
}

// == The build line ===================================================================

void RunScene::_update_upgrade_hud() {
  plat::Label* label = upgrade_label.get();
  if (!label) return;
  std::vector<std::string> parts;
  for (const BuildLinePart& part : BUILD_LINE_PARTS) {
    if (const std::int64_t level = _upgrade_level(part.id); level > 0)
      parts.push_back(plat::format(part.format, level));
    if (part.id == UpgradeId::magnet_shard && stone_skin_level > 0)
      parts.push_back(plat::format("Shield L%d (%d)", stone_skin_level, stone_skin_hits_remaining));
  }
  const std::int64_t overclock = _upgrade_level(UpgradeId::overclock_control) + _upgrade_level(UpgradeId::overclock_magnet) +
                                 _upgrade_level(UpgradeId::overclock_burst);
  if (overclock > 0) parts.push_back(plat::format("Overclock %d", overclock));
  if (stone_skin_hits_remaining > 0 && stone_skin_level == 0)
    parts.push_back(plat::format("Kit Shield %d", stone_skin_hits_remaining));

  std::string line;
  if (parts.empty()) {
    line = "Build: none";
  } else {
    const std::size_t shown = std::min(parts.size(), BUILD_LINE_PARTS_SHOWN);
    std::string text = _join_strings(std::vector<std::string>(parts.begin(), parts.begin() + static_cast<std::ptrdiff_t>(shown)), " | ");
    if (parts.size() > shown) text += plat::format(" | +%d", parts.size() - shown);
    line = plat::format("Build: %s | %s", _run_build_summary(true), text);
  }
  if (line.size() > BUILD_LINE_MAX_CHARS) line = line.substr(0, BUILD_LINE_CUT_CHARS) + "...";
  label->set_text(line);
}

// == A pick ===========================================================================

void RunScene::_apply_upgrade_effect(UpgradeId upgrade) {
  using enum UpgradeId;
  switch (upgrade) {
    case swift_step:
    case steady_step:
    case overclock_control: _apply_player_control_tuning(); break;
    case magnet_shard:
    case shard_sense:
    case overclock_magnet: _recalculate_pickup_radius(); break;
    case stone_skin:
    case guarded_core:  // the cap rose first, so this charge fits
    case iron_nerve:
      add_shield_charge(*this);
      _update_health_shield_hud();
      break;
    case burst_capacitor:
    case long_burst:
    case quick_burst:
    case overclock_burst: _update_dash_hud(); break;
    case deep_pockets: _recalculate_ammo_capacity(true); break;
    case quick_draw: _update_ammo_hud(); break;
    case gate_runner: break;  // it counts through _effective_upgrade_*gate_count
    case focus_drift: _update_difficulty(); break;
    case relic_hunger: break;  // it pays at the settlement
    case holvar_blessing:
      player_health = PLAYER_MAX_HEALTH;
      current_ammo = max_ammo;
      for (std::int64_t i = 0; i < HOLVAR_BLESSING_SHIELD_CHARGES; ++i) add_shield_charge(*this);
      _update_health_shield_hud();
      break;
  }
}

// The pick's part of ending the offer, after it closed and before the run
// resumes: the level, its one-off effect, what the course generator hears, and
// the history line.
void RunScene::_store_upgrade_pick(const UpgradeData& row) {
  const std::int64_t next_level = std::min(_upgrade_level(row.id) + 1, row.max_level);
  _set_upgrade_level(row.id, next_level);
  _apply_upgrade_effect(row.id);
  _sync_spawner_build_profile();
  run_upgrade_history.push_back(plat::format("[%s] %s %s (%s)", _upgrade_rarity_tag(row.effective_rarity()), row.name,
                                             _level_roman(next_level), row.category_name()));
}

void RunScene::_select_upgrade(std::string_view key) {
  note_operation("_select_upgrade");
  // 1. Only from an open offer, only a row of the table.
  if (!upgrade_choice_active) return;
  const UpgradeData* row = _upgrade_data(key);
  if (!row) return;
  const auto in_offer = std::find(current_upgrade_offer.begin(), current_upgrade_offer.end(), row->id_text()) !=
                        current_upgrade_offer.end();
  if (row->specialization && (!in_offer || !_is_upgrade_valid(*row))) return;
  // An upgrade at its maximum has nothing left to give: no effect, no history line.
  const std::int64_t level = _upgrade_level(row->id);
  if (level >= row->max_level) return;
  // 2-6. The offer ends, the level is stored, the run resumes.
  const std::int64_t next_level = level + 1;
  const UpgradeRarity rarity = row->effective_rarity();
  _end_upgrade_offer(row);
  // 7-9. What happened.
  const plat::Color category_color = _upgrade_category_color(row->category_name());
  if (upgrade_rarity_is_rare_or_better(rarity)) {
    _play_feedback_cue("rare");
    _flash_feedback(VISUAL_HOLVAR_COLOR, 0.12, 0.09);
  } else {
    _play_feedback_cue("upgrade");
    _flash_feedback(category_color, 0.08, 0.06);
  }
  _update_hud(plat::format("RE-ENTERING: speed ramps back up over %.1fs. [%s] %s L%d selected; %s path active.",
                           POST_UPGRADE_SPEED_RAMP_DURATION, _upgrade_rarity_tag(rarity), row->name, next_level,
                           row->category_name()));
  _show_feedback("RE-ENTERING | SPEEDING UP", category_color, 0.8);
  _show_tutorial_hint("upgrade_selected", "Artifact", "Speed returns gradually; keep steering. It is not a long shield.",
                      TUTORIAL_HINT_DEFAULT_DURATION, false);
}

}  // namespace game

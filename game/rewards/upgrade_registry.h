// The run upgrades ("Artifacts"): one row per upgrade, in registry order.
//
// An upgrade costs nothing: the run offers it when its upgrade cycle
// completes, and it lasts until the run ends. A row says what the offer
// shows (name, effect line, rarity), how often it is drawn (weight, and the
// stage, gate and upgrade it waits for) and how far it can rise (max_level).
// What each upgrade does lives with the run's formulas; the row only names it.
//
// Rarity follows the row's tier (tier 5 or more Legendary, 4 Epic, 3 Rare,
// 2 Uncommon, else Common). No row has tier 4, so no upgrade is Epic, though
// the offer's rarity shares keep an Epic share.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "game/rewards/upgrade_ids.h"
#include "platform/math.h"

namespace game {

enum class UpgradeRarity : std::uint8_t { common, uncommon, rare, epic, legendary };
inline constexpr std::size_t UPGRADE_RARITY_COUNT = 5;

// In the order of the offer's rarity roll.
inline constexpr std::array<std::string_view, UPGRADE_RARITY_COUNT> UPGRADE_RARITY_NAMES = {
    "Common", "Uncommon", "Rare", "Epic", "Legendary"};

constexpr std::string_view upgrade_rarity_name(UpgradeRarity rarity) {
  return UPGRADE_RARITY_NAMES[static_cast<std::size_t>(rarity)];
}
constexpr std::size_t upgrade_rarity_index(UpgradeRarity rarity) { return static_cast<std::size_t>(rarity); }

constexpr UpgradeRarity upgrade_rarity_for_tier(std::int64_t tier) {
  if (tier >= 5) return UpgradeRarity::legendary;
  if (tier == 4) return UpgradeRarity::epic;
  if (tier == 3) return UpgradeRarity::rare;
  if (tier == 2) return UpgradeRarity::uncommon;
  return UpgradeRarity::common;
}

// Rare, Epic and Legendary offers and picks get the brighter cue and flash.
constexpr bool upgrade_rarity_is_rare_or_better(UpgradeRarity rarity) { return rarity >= UpgradeRarity::rare; }

struct UpgradeData {
  UpgradeId id;
  std::string_view name;          // shown on the offer buttons, in history entries and the developer panel
  std::string_view path;          // finer grouping; matched against a starter kit's bias path
  std::int64_t tier;              // 1 to 5; decides the effective rarity
  UpgradeRarity rarity;           // as written in the row; read only by the rarity roll's fallback
  bool positive;                  // only the Legendary row; no rule reads it
  std::int64_t max_level;         // highest level in a run (999: the endless overclocks)
  double weight;                  // base offer weight
  std::int64_t min_stage;         // lowest current stage at which it may be offered
  std::int64_t min_gates;         // lowest effective gate count at which it may be offered
  std::optional<UpgradeId> requires_id;  // "requires": must be at level 1 or more first
  std::string_view effect_plain;  // the effect line on the offer button
  std::string_view benefit;       // one-word theme; no rule reads it
  bool specialization;            // the two burst specialisations: never in the ordinary draw

  constexpr std::string_view id_text() const { return upgrade_id_text(id); }
  constexpr UpgradeCategory category() const { return upgrade_category(id); }
  constexpr std::string_view category_name() const { return upgrade_category_name(category()); }
  constexpr UpgradeRarity effective_rarity() const { return upgrade_rarity_for_tier(tier); }
};

namespace upgrade_rows {
using enum UpgradeId;
using enum UpgradeRarity;
inline constexpr std::optional<UpgradeId> none = std::nullopt;
constexpr bool POSITIVE = true;
constexpr bool SPECIALIZATION = true;
}  // namespace upgrade_rows

// clang-format off
inline constexpr std::array<UpgradeData, UPGRADE_COUNT> UPGRADE_REGISTRY = [] {
  using namespace upgrade_rows;
  return std::array<UpgradeData, UPGRADE_COUNT>{{
  // id               name                 path                  tier rarity     positive  max  weight stage gates requires         effect_plain                                              benefit      specialization
  {swift_step,        "Fast Move",         "Movement / Control", 1, common,    false,    3,   10.0,  1,    0,    none,            "Move up and down faster.",                               "Dodge",     false},
  {magnet_shard,      "Spark Magnet",      "Magnet / Shard",     1, common,    false,    3,   10.0,  1,    0,    none,            "Pull nearby yellow Run Sparks toward you.",              "Collect",   false},
  {stone_skin,        "Shield",            "Shield",             1, common,    false,    3,   9.0,   1,    0,    none,            "Take one extra hit before failing.",                     "Survive",   false},
  {burst_capacitor,   "Better Burst",      "Burst",              1, common,    false,    3,   8.0,   1,    0,    none,            "Dash/Burst comes back sooner.",                          "Burst",     false},
  {long_burst,        "Long Burst",        "Burst",              1, common,    false,    1,   0.0,   1,    0,    none,            "+25% Burst distance; +35% recharge time.",               "Burst",     SPECIALIZATION},
  {quick_burst,       "Quick Burst",       "Burst",              1, common,    false,    1,   0.0,   1,    0,    none,            "-30% recharge time; -20% Burst distance.",               "Burst",     SPECIALIZATION},
  {deep_pockets,      "Ammo Bag",          "Ammo / Tactical",    2, uncommon,  false,    2,   4.5,   2,    5,    none,            "Carry more Blue Ammo and refill 1 shot.",                "Shoot",     false},
  {quick_draw,        "Fast Shot",         "Ammo / Tactical",    2, uncommon,  false,    3,   3.5,   2,    5,    deep_pockets,    "Shoot faster when you have Blue Ammo.",                  "Shoot",     false},
  {gate_runner,       "Gate Runner",       "Risk / Reward",      1, common,    false,    3,   7.0,   1,    2,    none,            "Gate passes count more toward Artifacts and rewards.",   "Bank",      false},
  {steady_step,       "Steady Control",    "Movement / Control", 2, uncommon,  false,    2,   7.0,   1,    0,    swift_step,      "Movement feels smoother at higher speed.",               "Dodge",     false},
  {shard_sense,       "Spark Sense",       "Magnet / Shard",     1, common,    false,    2,   8.0,   1,    0,    none,            "Yellow Run Sparks are easier to collect.",               "Collect",   false},
  {guarded_core,      "Bigger Shield",     "Shield",             2, uncommon,  false,    2,   6.0,   1,    0,    stone_skin,      "Hold more shield hits.",                                 "Survive",   false},
  {iron_nerve,        "Shield Burst",      "Shield",             2, uncommon,  false,    2,   5.0,   1,    2,    stone_skin,      "A shield hit helps Burst recharge.",                     "Survive",   false},
  {focus_drift,       "Slow Pulse",        "Movement / Control", 2, uncommon,  false,    2,   5.0,   2,    5,    none,            "Briefly slows danger pressure.",                         "Dodge",     false},
  {relic_hunger,      "Deep Bank",         "Relic / Reward",     2, uncommon,  false,    2,   5.0,   2,    5,    none,            "Deeper Holvar Gate banks pay more.",                     "Bank",      false},
  {holvar_blessing,   "Holvar Blessing",   "Legendary",          5, legendary, POSITIVE, 1,   1.0,   4,    8,    none,            "Full HP + full Ammo + two Barrier charges.",             "Restore",   false},
  {overclock_control, "Control Overclock", "Endless Overclock",  3, rare,      false,    999, 2.5,   12,   20,   steady_step,     "Control +diminishing endless rank.",                     "Overclock", false},
  {overclock_magnet,  "Magnet Overclock",  "Endless Overclock",  3, rare,      false,    999, 2.5,   12,   20,   shard_sense,     "Pickup range +diminishing endless rank.",                "Overclock", false},
  {overclock_burst,   "Burst Overclock",   "Endless Overclock",  3, rare,      false,    999, 2.5,   12,   20,   burst_capacitor, "Burst recovery +diminishing endless rank.",              "Overclock", false},
  }};
}();
// clang-format on
static_assert(UPGRADE_REGISTRY.size() == 19, "the upgrade registry has 19 rows");

namespace upgrade_rows {
constexpr bool rows_follow_the_ids_and_their_rarity() {
  for (std::size_t i = 0; i < UPGRADE_REGISTRY.size(); ++i) {
    const UpgradeData& row = UPGRADE_REGISTRY[i];
    if (upgrade_index(row.id) != i || row.rarity != row.effective_rarity() || row.name.empty()) return false;
  }
  return true;
}
static_assert(rows_follow_the_ids_and_their_rarity(),
              "UPGRADE_REGISTRY rows follow UPGRADE_ID_ROWS, and each written rarity is its tier's");
}  // namespace upgrade_rows

constexpr const UpgradeData& upgrade_data(UpgradeId id) { return UPGRADE_REGISTRY[upgrade_index(id)]; }

// The first row whose id or display name is exactly `key`, or nullptr.
const UpgradeData* find_upgrade_data(std::string_view key);

// == Presentation: tags, colours and numerals of the offer and the history ==

// "L", "E", "R", "U", else "C".
std::string_view upgrade_rarity_tag(UpgradeRarity rarity);
// The rarity in capitals for the offer button: "COMMON" ... "LEGENDARY".
std::string_view upgrade_rarity_caps(UpgradeRarity rarity);
// "Movement", "Magnet", "Shield", "Gun", "Banking", "Restore"; "RUN" for a
// category name no row has.
std::string_view upgrade_category_tag(std::string_view category);
plat::Color upgrade_category_color(std::string_view category);
// The tint of a filled offer slot.
plat::Color upgrade_rarity_color(UpgradeRarity rarity);
inline constexpr plat::Color UPGRADE_EMPTY_SLOT_COLOR{0.7f, 0.7f, 0.7f, 1.0f};
// "I" to "IV" for 1 to 4, else "L" and the number (L5, L0).
std::string upgrade_level_roman(std::int64_t level);

}  // namespace game

// The nineteen run upgrades ("Artifacts") by id, in registry order, with the
// category each one counts toward. Every walk over the upgrades (candidate
// lists, sums, summaries) goes in this order.
//
// Code names an upgrade by UpgradeId, so a misspelt id does not compile; the
// text form is for the offer lists, the history and the script driver.
// A run's levels are an array indexed by the id (UpgradeLevels).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "platform/json.h"

namespace game {

enum class UpgradeCategory : std::uint8_t { control, collection, defense, mobility_burst, risk_reward, legendary };

inline constexpr std::array<std::string_view, 6> UPGRADE_CATEGORY_NAMES = {
    "Control", "Collection", "Defense", "Mobility / Burst", "Risk / Reward", "Legendary"};

constexpr std::string_view upgrade_category_name(UpgradeCategory category) {
  return UPGRADE_CATEGORY_NAMES[static_cast<std::size_t>(category)];
}

// The category with that exact name, or nullopt.
constexpr std::optional<UpgradeCategory> upgrade_category_from_name(std::string_view name) {
  for (std::size_t i = 0; i < UPGRADE_CATEGORY_NAMES.size(); ++i)
    if (UPGRADE_CATEGORY_NAMES[i] == name) return static_cast<UpgradeCategory>(i);
  return std::nullopt;
}

// clang-format off
// X(id, category), one row per upgrade in registry order.
#define VELITH_UPGRADE_IDS(X)                 \
  X(swift_step,        control)        /*  1 Fast Move */         \
  X(magnet_shard,      collection)     /*  2 Spark Magnet */      \
  X(stone_skin,        defense)        /*  3 Shield */            \
  X(burst_capacitor,   mobility_burst) /*  4 Better Burst */      \
  X(long_burst,        mobility_burst) /*  5 Long Burst */        \
  X(quick_burst,       mobility_burst) /*  6 Quick Burst */       \
  X(deep_pockets,      mobility_burst) /*  7 Ammo Bag */          \
  X(quick_draw,        mobility_burst) /*  8 Fast Shot */         \
  X(gate_runner,       risk_reward)    /*  9 Gate Runner */       \
  X(steady_step,       control)        /* 10 Steady Control */    \
  X(shard_sense,       collection)     /* 11 Spark Sense */       \
  X(guarded_core,      defense)        /* 12 Bigger Shield */     \
  X(iron_nerve,        defense)        /* 13 Shield Burst */      \
  X(focus_drift,       control)        /* 14 Slow Pulse */        \
  X(relic_hunger,      risk_reward)    /* 15 Deep Bank */         \
  X(holvar_blessing,   legendary)      /* 16 Holvar Blessing */   \
  X(overclock_control, control)        /* 17 Control Overclock */ \
  X(overclock_magnet,  collection)     /* 18 Magnet Overclock */  \
  X(overclock_burst,   mobility_burst) /* 19 Burst Overclock */
// clang-format on

enum class UpgradeId : std::uint8_t {
#define VELITH_UPGRADE_ENUM(id, category) id,
  VELITH_UPGRADE_IDS(VELITH_UPGRADE_ENUM)
#undef VELITH_UPGRADE_ENUM
};

struct UpgradeIdRow {
  UpgradeId id;
  std::string_view text;
  UpgradeCategory category;
};

inline constexpr std::array UPGRADE_ID_ROWS = {
#define VELITH_UPGRADE_ROW(id, category) UpgradeIdRow{UpgradeId::id, #id, UpgradeCategory::category},
    VELITH_UPGRADE_IDS(VELITH_UPGRADE_ROW)
#undef VELITH_UPGRADE_ROW
};
inline constexpr std::size_t UPGRADE_COUNT = UPGRADE_ID_ROWS.size();
static_assert(UPGRADE_COUNT == 19, "the upgrade registry has 19 rows");

constexpr std::size_t upgrade_index(UpgradeId id) { return static_cast<std::size_t>(id); }
constexpr std::string_view upgrade_id_text(UpgradeId id) { return UPGRADE_ID_ROWS[upgrade_index(id)].text; }
constexpr UpgradeCategory upgrade_category(UpgradeId id) { return UPGRADE_ID_ROWS[upgrade_index(id)].category; }

// The upgrade with that exact id, or nullopt.
constexpr std::optional<UpgradeId> upgrade_id_from_text(std::string_view text) {
  for (const UpgradeIdRow& row : UPGRADE_ID_ROWS)
    if (row.text == text) return row.id;
  return std::nullopt;
}

// The run's level of every upgrade, 0 for one not taken.
struct UpgradeLevels {
  std::array<std::int64_t, UPGRADE_COUNT> levels{};

  constexpr std::int64_t operator[](UpgradeId id) const { return levels[upgrade_index(id)]; }
  constexpr std::int64_t& operator[](UpgradeId id) { return levels[upgrade_index(id)]; }
  bool operator==(const UpgradeLevels&) const = default;

  // id -> level of every upgrade whose level is not 0, in registry order.
  plat::Json to_json() const;
};

}  // namespace game

// The five starter kits: what each changes at the start of a run, how it
// nudges the artifact offers, and the texts the kit panel and purchase
// dialog show for it.
//
// The table is fixed; ownership lives in KitProgressState (velith_kit_progress.h).
// Lookups by an unknown id answer the first kit, Balanced Runner.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "game/meta/palette.h"
#include "game/meta/velith_kit_progress.h"
#include "platform/math.h"

namespace game {

// Kit accents of their own (the others are named colours of game/meta/palette.h).
inline constexpr plat::Color BULWARK_ACCENT_COLOR{0.96f, 0.72f, 1.0f, 1.0f};
inline constexpr plat::Color BLINKSTEP_ACCENT_COLOR{0.45f, 0.86f, 1.0f, 1.0f};

inline constexpr std::string_view DEFAULT_STARTER_KIT_ID = "balanced_runner";

struct StarterKitData {
  // Identity and texts.
  std::string_view id;
  std::string_view name;
  std::string_view symbol;     // prefixes the run-state line
  int unlock_level;            // same numbers as VelithKitProgress::LEVELS
  std::string_view playstyle;
  std::string_view summary;
  plat::Color accent_color;
  // Effects copied into the run.
  int starting_shards;               // added to the starting Run Sparks
  int starting_ammo_bonus;           // added to the starting ammo, never above the cap
  int max_ammo_bonus;                // added to the ammo cap of 3
  int shield_charges;                // added to the starting shield charges
  double pickup_radius_bonus;        // units, added to the Run Spark pickup radius
  double dash_cooldown_reduction;    // seconds off the Burst cooldown
  double reward_multiplier;          // one factor of the reward multiplier
  std::string_view bias_category;    // artifact offers of this category gain bias_weight
  std::string_view bias_path;        // checked before the category
  double bias_weight;
};

// clang-format off
inline constexpr std::array<StarterKitData, VelithKitProgress::KIT_COUNT> STARTER_KITS = {{
  // id                 name               sym   lvl playstyle            summary                                                              accent                  shards ammo max shield pickup cooldown reward bias_category       bias_path          weight
  {"balanced_runner", "Balanced Runner", "BR", 1, "Baseline",          "Default run. No starter advantage.",                                VISUAL_BALANCED_COLOR,  0, 0, 0, 0, 0.0, 0.0,  1.0,  "",                 "",                0.0},
  {"shard_seeker",    "Shard Seeker",    "SS", 2, "Collection",        "+1 Run Spark, wider pickup, Collection offer nudge.",               VISUAL_REWARD_COLOR,    1, 0, 0, 0, 6.0, 0.0,  1.0,  "Collection",       "",                1.5},
  {"bulwark",         "Bulwark",         "BW", 4, "Defense",           "Starts with 1 kit shield, but earns 12% fewer Holvar Fragments.",   BULWARK_ACCENT_COLOR,   0, 0, 0, 1, 0.0, 0.0,  0.88, "Defense",          "",                1.5},
  // Gunner's path lies inside the Mobility / Burst category of the artifact table.
  {"gunner",          "Gunner",          "GN", 6, "Ammo / Tactical",   "Starts with 2 ammo, Ammo/Tactical offer nudge.",                    VISUAL_AMMO_COLOR,      0, 2, 0, 0, 0.0, 0.0,  1.0,  "Mobility / Burst", "Ammo / Tactical", 1.8},
  {"blinkstep",       "Blinkstep",       "BS", 8, "Mobility / Burst",  "Shorter Burst cooldown, Mobility/Burst offer nudge.",               BLINKSTEP_ACCENT_COLOR, 0, 0, 0, 0, 0.0, 0.45, 1.0,  "Mobility / Burst", "Burst",           1.5},
}};
// clang-format on
static_assert(STARTER_KITS.size() == 5, "the kit table has five rows");

// --- Lookups -------------------------------------------------------------------

std::span<const StarterKitData> starter_kit_registry();
// The row with that id, else the first row.
const StarterKitData& starter_kit_data(std::string_view kit_id);
// The row's index, else 0.
int starter_kit_index(std::string_view kit_id);
// A known kit that the record owns.
bool starter_kit_is_unlocked(const KitProgressState& state, std::string_view kit_id);
// The selection kept when it names an owned kit, else the default kit.
std::string_view normalized_starter_kit_id(const KitProgressState& state, std::string_view selected);
bool all_starter_kits_owned(const KitProgressState& state);

// --- Texts of the kit panel and the purchase dialog ------------------------------

inline constexpr std::string_view KIT_PURCHASE_TITLE = "Earn a Starter Kit";
inline constexpr std::string_view KIT_PURCHASE_CONFIRM = "Buy & Equip";
inline constexpr std::string_view KIT_ALREADY_OWNED_NOTICE = "Already owned. No Fragments spent.";
inline constexpr std::string_view KIT_PURCHASE_UNAVAILABLE_NOTICE =
    "Purchase unavailable: meet level, clear and balance requirements; save pending run results first.";
inline constexpr std::string_view KIT_PURCHASE_NOT_SAVED_NOTICE =
    "Purchase not saved. No Fragments spent. Retry after save recovery.";

// "Shard Seeker (Buy · 12F)" for a kit not owned, else the name.
std::string starter_kit_selector_entry(const StarterKitData& kit, bool owned);
// "[SS] COLLECTION • ...\n" and the ownership line.
std::string starter_kit_summary_text(const StarterKitData& kit, bool all_owned);
// The purchase dialog text; `clear_met` tells whether the live mastery
// record holds the kit's required clear.
std::string kit_purchase_description(std::string_view kit_id, bool owned, std::int64_t player_level,
                                     std::int64_t balance, bool clear_met);
// "Shard Seeker owned and equipped · 12F spent"
std::string kit_purchase_success_notice(const StarterKitData& kit);

}  // namespace game

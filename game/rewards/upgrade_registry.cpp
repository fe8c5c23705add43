/*
 * Looks up upgrade rows by text and supplies the tags, colours and numerals they are shown with.
 * Rarity looks are indexed directly by the enum's value, while category looks are searched by name
 * and have a fallback. All tables are constant, so lookups change nothing and can be called in any
 * order.
 */
#include "game/rewards/upgrade_registry.h"

#include <string>

#include "game/meta/starter_kits.h"
#include "platform/strings.h"

namespace game {

namespace {

// The category text is the search key and must match UPGRADE_CATEGORY_NAMES exactly. The assert
// below the table compares only the counts, so a misspelt name would compile and quietly get the
// fallback tag and colour.
struct CategoryLook {
  std::string_view category;
  std::string_view tag;
  plat::Color color;
};

// clang-format off
constexpr std::array<CategoryLook, 6> CATEGORY_LOOKS = {{
  {"Control",          "Movement", {0.54f, 1.0f, 0.82f, 1.0f}},
  {"Collection",       "Magnet",   VISUAL_REWARD_COLOR},
  {"Defense",          "Shield",   {0.96f, 0.72f, 1.0f, 1.0f}},
  {"Mobility / Burst", "Gun",      {0.46f, 0.86f, 1.0f, 1.0f}},
  {"Risk / Reward",    "Banking",  {1.0f, 0.58f, 0.24f, 1.0f}},  // the Holvar orange
  {"Legendary",        "Restore",  {1.0f, 0.58f, 0.12f, 1.0f}},
}};
// clang-format on
static_assert(CATEGORY_LOOKS.size() == UPGRADE_CATEGORY_NAMES.size(), "one look per upgrade category");

// By rarity, in rarity order.
constexpr std::array<std::string_view, UPGRADE_RARITY_COUNT> RARITY_TAGS = {"C", "U", "R", "E", "L"};
constexpr std::array<std::string_view, UPGRADE_RARITY_COUNT> RARITY_CAPS = {"COMMON", "UNCOMMON", "RARE", "EPIC",
                                                                            "LEGENDARY"};
// Entries must stay in the order of UpgradeRarity, since its value is the index.
constexpr std::array<plat::Color, UPGRADE_RARITY_COUNT> RARITY_COLORS = {{
    {0.88f, 0.9f, 0.92f, 1.0f},   // Common
    {0.36f, 0.92f, 0.58f, 1.0f},  // Uncommon
    {0.26f, 0.64f, 1.0f, 1.0f},   // Rare
    {0.78f, 0.42f, 1.0f, 1.0f},   // Epic
    {1.0f, 0.58f, 0.12f, 1.0f},   // Legendary
}};

constexpr std::array<std::string_view, 4> ROMAN = {"I", "II", "III", "IV"};

const CategoryLook* category_look(std::string_view category) {
  for (const CategoryLook& look : CATEGORY_LOOKS)
    if (look.category == category) return &look;
  return nullptr;
}

}  // namespace

// Id and name are tested together row by row, so "swift_step" and "Fast Move" give the same row.
// The pointer leads into the constant registry and stays valid.
const UpgradeData* find_upgrade_data(std::string_view key) {
  for (const UpgradeData& row : UPGRADE_REGISTRY)
    if (row.id_text() == key || row.name == key) return &row;
  return nullptr;
}

std::string_view upgrade_rarity_tag(UpgradeRarity rarity) { return RARITY_TAGS[upgrade_rarity_index(rarity)]; }

std::string_view upgrade_rarity_caps(UpgradeRarity rarity) { return RARITY_CAPS[upgrade_rarity_index(rarity)]; }

std::string_view upgrade_category_tag(std::string_view category) {
  const CategoryLook* look = category_look(category);
  return look ? look->tag : "RUN";
}

plat::Color upgrade_category_color(std::string_view category) {
  const CategoryLook* look = category_look(category);
  return look ? look->color : VISUAL_BALANCED_COLOR;
}

plat::Color upgrade_rarity_color(UpgradeRarity rarity) { return RARITY_COLORS[upgrade_rarity_index(rarity)]; }

std::string upgrade_level_roman(std::int64_t level) {
  // The range check keeps the index within 0 to 3: level 3 reads ROMAN[2], "III". Overclocks can
  // climb to 999, so higher levels are written as numbers.
  if (level >= 1 && level <= 4) return std::string(ROMAN[static_cast<std::size_t>(level - 1)]);
  return plat::format("L%d", level);
}

}  // namespace game

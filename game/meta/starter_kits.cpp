/*
 * Finds kits in the fixed table, answers ownership questions from the progress record, and builds
 * the texts of the kit panel and purchase dialog. It keeps no state and spends nothing: level,
 * balance and ownership are handed in. Two lookups differ on an unknown id: starter_kit_index
 * answers 0, while VelithKitProgress::index answers a negative number, so ownership and prices go
 * by the latter. Prices and clears sit in columns beside the table, and the compile-time check
 * keeps both in the same order.
 */
#include "game/meta/starter_kits.h"

#include "platform/strings.h"

namespace game {

namespace {

// The kit table and the ownership columns must describe the same kits.
constexpr bool kit_columns_agree() {
  // Row i must match column i, because kit_purchase_description uses one index for both. Row 0
  // must be the default kit, since starter_kit_index falls back to it.
  for (std::size_t i = 0; i < STARTER_KITS.size(); ++i) {
    if (STARTER_KITS[i].id != VelithKitProgress::IDS[i]) return false;
    if (STARTER_KITS[i].unlock_level != VelithKitProgress::LEVELS[i]) return false;
  }
  return STARTER_KITS[0].id == DEFAULT_STARTER_KIT_ID;
}
static_assert(kit_columns_agree(), "STARTER_KITS rows follow VelithKitProgress::IDS and LEVELS");

// Changes only a to z and leaves other bytes as they are, so "Ammo / Tactical" becomes "AMMO /
// TACTICAL".
std::string upper_ascii(std::string_view text) {
  std::string out(text);
  for (char& c : out)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return out;
}

const char* met_word(bool met) { return met ? "MET" : "NEEDED"; }

}  // namespace

std::span<const StarterKitData> starter_kit_registry() { return STARTER_KITS; }

const StarterKitData& starter_kit_data(std::string_view kit_id) {
  return STARTER_KITS[static_cast<std::size_t>(starter_kit_index(kit_id))];
}

int starter_kit_index(std::string_view kit_id) {
  for (std::size_t i = 0; i < STARTER_KITS.size(); ++i)
    if (STARTER_KITS[i].id == kit_id) return static_cast<int>(i);
  return 0;
}

bool starter_kit_is_unlocked(const KitProgressState& state, std::string_view kit_id) {
  // The id is checked first, so the record is never asked about an unknown kit.
  return VelithKitProgress::index(kit_id) >= 0 && state.owns(kit_id);
}

std::string_view normalized_starter_kit_id(const KitProgressState& state, std::string_view selected) {
  // Answer the table's own text, never the caller's view.
  if (starter_kit_is_unlocked(state, selected)) return starter_kit_data(selected).id;
  // Given without an ownership test, so the caller gets a real kit even if the record owns none.
  return DEFAULT_STARTER_KIT_ID;
}

bool all_starter_kits_owned(const KitProgressState& state) {
  for (const StarterKitData& kit : STARTER_KITS)
    if (!state.owns(kit.id)) return false;
  return true;
}

std::string starter_kit_selector_entry(const StarterKitData& kit, bool owned) {
  if (owned) return std::string(kit.name);
  const int i = VelithKitProgress::index(kit.id);
  const std::int64_t price = i >= 0 ? VelithKitProgress::COSTS[static_cast<std::size_t>(i)] : 0;
  return plat::format("%s (Buy · %dF)", kit.name, price);
}

std::string starter_kit_summary_text(const StarterKitData& kit, bool all_owned) {
  return plat::format("[%s] %s • %s\n%s", kit.symbol, upper_ascii(kit.playstyle), kit.summary,
                      all_owned ? "ALL KITS OWNED" : "Select an unowned kit to see purchase requirements");
}

std::string kit_purchase_description(std::string_view kit_id, bool owned, std::int64_t player_level,
                                     std::int64_t balance, bool clear_met) {
  const int i = VelithKitProgress::index(kit_id);
  // Must come before the index is used, as a negative one would become a huge size_t.
  if (i < 0) return "Unknown kit";
  const auto k = static_cast<std::size_t>(i);
  const StarterKitData& kit = STARTER_KITS[k];
  // An owned kit needs no requirements, so its text ends here.
  if (owned) return plat::format("%s · OWNED\n%s", kit.name, kit.summary);
  const int level_needed = VelithKitProgress::LEVELS[k];
  std::string text = plat::format("%s\n%s\n\n", kit.name, kit.summary);
  // Reaching the level exactly is enough: Gunner needs 6, so level 5 reads NEEDED and level 6
  // reads MET.
  text += plat::format("Level %d: %s (you: %d)\n", level_needed, met_word(player_level >= level_needed),
                       player_level);
  text += plat::format("%s banked clear: %s\n", VelithTierMastery::capitalized(VelithKitProgress::CLEARS[k]),
                       met_word(clear_met));
  // The balance is only printed beside the price, with no MET or NEEDED.
  text += plat::format("Price: %d Holvar Fragments · Balance: %d\n", VelithKitProgress::COSTS[k], balance);
  text += "One purchase. Equip freely afterward.";
  return text;
}

std::string kit_purchase_success_notice(const StarterKitData& kit) {
  const int i = VelithKitProgress::index(kit.id);
  const std::int64_t price = i >= 0 ? VelithKitProgress::COSTS[static_cast<std::size_t>(i)] : 0;
  return plat::format("%s owned and equipped · %dF spent", kit.name, price);
}

}  // namespace game

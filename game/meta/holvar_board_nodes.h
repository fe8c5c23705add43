// The Holvar Board: 32 permanent upgrade nodes bought with Holvar Fragments.
//
// Every branch is one chain hanging off the root: each node's one parent is
// the node before it in the same branch. Ownership is a map from node id to
// bool, except for the three oldest nodes (Ember, Anchor, Wayfinder), whose
// own saved flags decide and which the map mirrors after normalisation. The
// root is owned always. Benefits are never copied: every rule that applies
// one asks holvar_node_unlocked at the moment it computes. Code names nodes by
// HolvarNodeId; node ids as text appear only at the save record, the
// board's controls and the script driver.
//
// Everything here is a pure function of the node table, the unlock state and
// the balance; the scene does the saving, the screens and the messages.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "platform/json.h"

namespace game {

// Named prices, read by the legacy controls and the next-action suggestion.
inline constexpr int EMBER_NODE_COST = 3;
inline constexpr int ANCHOR_NODE_COST = 6;
inline constexpr int WAYFINDER_NODE_COST = 7;
inline constexpr int SHARD_BLOOM_NODE_COST = 9;
inline constexpr int REINFORCED_CORE_NODE_COST = 10;
inline constexpr int AMMO_CACHE_NODE_COST = 10;
inline constexpr int GATE_MEMORY_NODE_COST = 11;
inline constexpr int STORM_BARGAIN_NODE_COST = 15;

struct HolvarBoardNodeData {
  std::string_view id;
  std::string_view name;
  std::string_view branch;  // "Root", "Collection", "Defense", "Time / Slow Pulse", "Burst", "Weapon", "Holvar Gate", "Risk / Reward"
  int cost;                 // Holvar Fragments; 0 for the root and preview nodes
  std::string_view parent;  // empty only for the root
  std::string_view effect;       // the "Benefit:" line
  std::string_view description;  // the "About:" line
  bool preview_only;        // shown nowhere, never bought

  // The nodes that must be owned first: none for the root, else one.
  constexpr std::span<const std::string_view> parents() const {
    return {&parent, parent.empty() ? 0u : 1u};
  }
};

// clang-format off
inline constexpr std::array<HolvarBoardNodeData, 32> HOLVAR_BOARD_NODES = {{
  // id                      name                  branch               cost                       parent                 effect                                                   description
  {"holvar_core_root",      "Holvar Core",        "Root",              0,                         "",                    "Tree root; no direct stat change",                      "Start here. Every branch head grows from this permanent root.", false},
  {"ember_node",            "Ember Node",         "Collection",        EMBER_NODE_COST,           "holvar_core_root",    "+1 starting Run Spark",                                 "Start future runs with +1 Run Spark.", false},
  {"shard_bloom",           "Spark Bloom",        "Collection",        SHARD_BLOOM_NODE_COST,     "ember_node",          "+1 extra starting Run Spark",                           "Start with one more Run Spark.", false},
  {"spark_magnet",          "Spark Magnet",       "Collection",        12,                        "shard_bloom",         "+16 Run Spark pickup range",                            "Yellow Run Sparks are easier to grab.", false},
  {"spark_refinery",        "Spark Refinery",     "Collection",        18,                        "spark_magnet",        "+1 potential fragment per 18 Run Sparks",               "Spark-heavy runs can add a fragment bonus.", false},
  {"spark_surge",           "Spark Surge",        "Collection",        28,                        "spark_refinery",      "+1 start Spark, +8 pickup range",                       "Start with another Spark and wider pickup.", false},
  {"anchor_node",           "Anchor Node",        "Defense",           ANCHOR_NODE_COST,          "holvar_core_root",    "Softer pressure curve",                                 "Future runs soften difficulty pressure by 15%.", false},
  {"reinforced_core",       "Reinforced Core",    "Defense",           REINFORCED_CORE_NODE_COST, "anchor_node",         "+1 starting shield",                                    "Future runs start with one shield charge.", false},
  {"bulwark_plate",         "Bulwark Plate",      "Defense",           16,                        "reinforced_core",     "+1 shield cap and start shield",                        "You can hold one more shield hit.", false},
  {"burden_yvark",          "Burden Yvark",       "Defense",           24,                        "bulwark_plate",       "-18% Heavy Core duration",                              "Heavy Core lasts less time.", false},
  {"heavy_core_lens",       "Heavy Core Lens",    "Defense",           34,                        "burden_yvark",        "additional Heavy Core duration reduction",              "Heavy Core becomes easier to survive.", false},
  {"wayfinder_node",        "Wayfinder Node",     "Time / Slow Pulse", WAYFINDER_NODE_COST,       "holvar_core_root",    "First Artifact pacing improved",                        "First Artifact comes sooner through lower Spark/gate pressure.", false},
  {"gate_memory",           "Gate Memory",        "Time / Slow Pulse", GATE_MEMORY_NODE_COST,     "wayfinder_node",      "First Artifact gate target reduced",                    "The first Artifact asks for fewer gate passes.", false},
  {"slow_pulse_core",       "Slow Pulse Core",    "Time / Slow Pulse", 14,                        "gate_memory",         "Slow Pulse unlocked",                                   "Unlock A / Left Arrow Slow Pulse at run start.", false},
  {"pulse_stabilizer",      "Pulse Stabilizer",   "Time / Slow Pulse", 24,                        "slow_pulse_core",     "+0.2s duration, shorter cooldown",                      "Slow Pulse lasts longer and recharges faster.", false},
  {"pulse_reserve",         "Pulse Reserve",      "Time / Slow Pulse", 36,                        "pulse_stabilizer",    "+0.15s duration, shorter cooldown",                     "Slow Pulse gets one more small boost.", false},
  {"dash_relay",            "Dash Relay",         "Burst",             11,                        "holvar_core_root",    "+8 Dash distance, small cooldown cut",                  "Dash/Burst goes a little farther.", false},
  {"blinkstep_sync",        "Blinkstep Sync",     "Burst",             18,                        "dash_relay",          "Blinkstep-only Burst distance bonus",                   "Blinkstep gets a little more Burst distance.", false},
  {"burst_channel",         "Burst Channel",      "Burst",             28,                        "blinkstep_sync",      "+5 Dash distance, small cooldown cut",                  "Dash/Burst gets one more small boost.", false},
  {"storm_step",            "Storm Step",         "Burst",             0,                         "burst_channel",       "Future Burst Guard path only",                          "Future Burst Guard idea. Not active yet.", true},
  {"ammo_cache",            "Ammo Cache",         "Weapon",            AMMO_CACHE_NODE_COST,      "holvar_core_root",    "+1 max Ammo and start Ammo",                            "Future runs gain +1 max Ammo and +1 starting Ammo for teal blockers, cracked movers and boss weak points.", false},
  {"first_magazine",        "First Magazine",     "Weapon",            16,                        "ammo_cache",          "+1 max Ammo and +1 start Ammo",                         "Start with another Ammo and carry one more.", false},
  {"tactical_reserve",      "Tactical Reserve",   "Weapon",            26,                        "first_magazine",      "+1 max Ammo, tiny shot cooldown cut",                   "Carry one more Ammo and shoot slightly faster.", false},
  {"cracked_bounty",        "Cracked Bounty",     "Weapon",            34,                        "tactical_reserve",    "first five cracked blockers reward; +2 per-run cap",    "The first five cracked blockers can grant Run Sparks, adding up to 2 extra Run Sparks per run.", false},
  {"piercing_shot_proto",   "Piercing Shot Path", "Weapon",            0,                         "cracked_bounty",      "Future weapon path visible only",                       "Future shot path. Not active yet.", true},
  {"overcharge_path_proto", "Overcharge Path",    "Weapon",            0,                         "piercing_shot_proto", "Future Overcharge path only",                           "Future rare weapon boost. Not active yet.", true},
  {"storm_bargain",         "Storm Bargain",      "Holvar Gate",       STORM_BARGAIN_NODE_COST,   "holvar_core_root",    "Stage 2+ bank +1 fragment",                             "Banking at a Stage 2+ Holvar Gate grants +1 full-bank fragment.", false},
  {"gate_ledger",           "Gate Ledger",        "Holvar Gate",       20,                        "storm_bargain",       "+1 potential fragment per 8 hazard gates",              "Every 8 hazard gates passed adds +1 potential fragment.", false},
  {"banked_heat",           "Banked Heat",        "Holvar Gate",       32,                        "gate_ledger",         "Stage 3+ bank +1 fragment",                             "Stage 3+ banks gain another fragment.", false},
  {"risk_oath",             "Risk Oath",          "Risk / Reward",     12,                        "holvar_core_root",    "Risk branch access; no direct stat change",             "Opens the risk/reward branch.", false},
  {"salvage_contract",      "Salvage Contract",   "Risk / Reward",     28,                        "risk_oath",           "+4% failure salvage multiplier",                        "Failure salvage is slightly less punishing.", false},
  {"risk_insight",          "Risk Insight",       "Risk / Reward",     38,                        "salvage_contract",    "+1 potential fragment on Hard+",                        "Harder tiers can add one small fragment.", false},
}};
// clang-format on
static_assert(HOLVAR_BOARD_NODES.size() == 32, "the Holvar Board has 32 nodes");

// --- Node ids ------------------------------------------------------------------------

// The node ids, one per row of the table and in its order. Code names a node
// by HolvarNodeId, so a misspelt id does not compile; the text form lives in
// the save record, the board's controls and the script driver.
// clang-format off
#define VELITH_HOLVAR_NODE_IDS(X) \
  X(holvar_core_root)      /*  1 */ \
  X(ember_node)            /*  2 */ \
  X(shard_bloom)           /*  3 */ \
  X(spark_magnet)          /*  4 */ \
  X(spark_refinery)        /*  5 */ \
  X(spark_surge)           /*  6 */ \
  X(anchor_node)           /*  7 */ \
  X(reinforced_core)       /*  8 */ \
  X(bulwark_plate)         /*  9 */ \
  X(burden_yvark)          /* 10 */ \
  X(heavy_core_lens)       /* 11 */ \
  X(wayfinder_node)        /* 12 */ \
  X(gate_memory)           /* 13 */ \
  X(slow_pulse_core)       /* 14 */ \
  X(pulse_stabilizer)      /* 15 */ \
  X(pulse_reserve)         /* 16 */ \
  X(dash_relay)            /* 17 */ \
  X(blinkstep_sync)        /* 18 */ \
  X(burst_channel)         /* 19 */ \
  X(storm_step)            /* 20 */ \
  X(ammo_cache)            /* 21 */ \
  X(first_magazine)        /* 22 */ \
  X(tactical_reserve)      /* 23 */ \
  X(cracked_bounty)        /* 24 */ \
  X(piercing_shot_proto)   /* 25 */ \
  X(overcharge_path_proto) /* 26 */ \
  X(storm_bargain)         /* 27 */ \
  X(gate_ledger)           /* 28 */ \
  X(banked_heat)           /* 29 */ \
  X(risk_oath)             /* 30 */ \
  X(salvage_contract)      /* 31 */ \
  X(risk_insight)          /* 32 */
// clang-format on

enum class HolvarNodeId : std::uint8_t {
#define VELITH_HOLVAR_NODE_ENUM(id) id,
  VELITH_HOLVAR_NODE_IDS(VELITH_HOLVAR_NODE_ENUM)
#undef VELITH_HOLVAR_NODE_ENUM
};

inline constexpr std::array<std::string_view, HOLVAR_BOARD_NODES.size()> HOLVAR_NODE_ID_TEXTS = {
#define VELITH_HOLVAR_NODE_TEXT(id) #id,
    VELITH_HOLVAR_NODE_IDS(VELITH_HOLVAR_NODE_TEXT)
#undef VELITH_HOLVAR_NODE_TEXT
};

constexpr bool node_ids_match_table() {
  for (std::size_t i = 0; i < HOLVAR_BOARD_NODES.size(); ++i)
    if (HOLVAR_BOARD_NODES[i].id != HOLVAR_NODE_ID_TEXTS[i]) return false;
  return true;
}
static_assert(node_ids_match_table(), "VELITH_HOLVAR_NODE_IDS lists the table's ids in the table's order");

constexpr std::size_t holvar_node_index(HolvarNodeId node) { return static_cast<std::size_t>(node); }
constexpr std::string_view holvar_node_id_text(HolvarNodeId node) {
  return HOLVAR_NODE_ID_TEXTS[holvar_node_index(node)];
}
constexpr const HolvarBoardNodeData& holvar_node_data(HolvarNodeId node) {
  return HOLVAR_BOARD_NODES[holvar_node_index(node)];
}
// The node of that id, or nullopt for text the table does not know.
constexpr std::optional<HolvarNodeId> holvar_node_id_from_text(std::string_view text) {
  for (std::size_t i = 0; i < HOLVAR_NODE_ID_TEXTS.size(); ++i)
    if (HOLVAR_NODE_ID_TEXTS[i] == text) return static_cast<HolvarNodeId>(i);
  return std::nullopt;
}
// The id of a row of HOLVAR_BOARD_NODES (only rows of the table have one).
constexpr HolvarNodeId holvar_node_id_of(const HolvarBoardNodeData& node) {
  return static_cast<HolvarNodeId>(&node - HOLVAR_BOARD_NODES.data());
}

inline constexpr std::string_view HOLVAR_ROOT_NODE_ID = holvar_node_id_text(HolvarNodeId::holvar_core_root);

// The three nodes whose saved flags, not the map, say whether they are owned.
inline constexpr std::array<HolvarNodeId, 3> HOLVAR_LEGACY_NODE_IDS = {
    HolvarNodeId::ember_node, HolvarNodeId::anchor_node, HolvarNodeId::wayfinder_node};

std::span<const HolvarBoardNodeData> holvar_board_node_registry();
// The node with that id, or nullptr (the empty record) for an unknown id.
const HolvarBoardNodeData* holvar_board_node_data(std::string_view node_id);

// --- Unlock state ------------------------------------------------------------------

// The board's part of the progress record, under the same key names.
struct HolvarBoardUnlocks {
  std::map<std::string, bool, std::less<>> holvar_board_unlocked_nodes;  // unknown ids kept
  bool ember_node_unlocked = false;
  bool anchor_node_unlocked = false;
  bool wayfinder_node_unlocked = false;

  bool operator==(const HolvarBoardUnlocks&) const = default;

  // Reads the four keys of a progress record; values that are not bools are skipped.
  static HolvarBoardUnlocks from_progress(const plat::Json& progress);
  // Sets the four keys on a progress record, leaving every other key alone.
  void write_to(plat::Json& progress) const;
};

// Whether the player owns a node: true for the root; the legacy flag for the
// three oldest nodes; otherwise the map entry, false when absent. The one
// ownership rule: every benefit, the screen and the purchase ask it.
bool holvar_node_unlocked(const HolvarBoardUnlocks& unlocks, HolvarNodeId node);
inline bool holvar_node_unlocked(const HolvarBoardUnlocks& unlocks, const HolvarBoardNodeData& node) {
  return holvar_node_unlocked(unlocks, holvar_node_id_of(node));
}
// Root true; a true in a legacy flag or its map entry wins for both; every
// table id present in the map.
void normalize_holvar_tree_unlocks(HolvarBoardUnlocks& unlocks);
void set_holvar_node_unlocked(HolvarBoardUnlocks& unlocks, HolvarNodeId node, bool unlocked);
// Not preview-only, not owned, every parent owned. The price plays no part.
bool holvar_node_available(const HolvarBoardUnlocks& unlocks, const HolvarBoardNodeData& node);
// "FUTURE", "UNLOCKED", "LOCKED", "READY" or "NEED %dF".
std::string holvar_node_state(const HolvarBoardUnlocks& unlocks, const HolvarBoardNodeData& node,
                              std::int64_t balance);
// "None", or the parents' names joined by ", ".
std::string holvar_node_parent_summary(const HolvarBoardNodeData& node);
// The multi-line tooltip of a node card.
std::string holvar_node_status_text(const HolvarBoardUnlocks& unlocks, std::string_view node_id,
                                    std::int64_t balance);
// Short phrases of the owned benefits, or "None yet".
std::string holvar_board_benefit_summary(const HolvarBoardUnlocks& unlocks);

// --- Purchase rules ----------------------------------------------------------------

// Whether a node may be bought now; when not, a reason code and the status line.
struct HolvarPurchaseCheck {
  bool accepted = false;
  std::string reason;   // "unknown_node", "preview_only", "already_unlocked", "missing_parent", "insufficient_fragments"
  std::string message;  // empty when accepted
};
HolvarPurchaseCheck holvar_purchase_check(const HolvarBoardUnlocks& unlocks, std::string_view node_id,
                                          std::int64_t balance);
// Shown when the purchase's save failed and the purchase was rolled back.
std::string holvar_unlock_not_saved_message(std::string_view node_name);
// Shown after a saved purchase; the longer form when the save left its clean-up pending.
std::string holvar_unlock_saved_message(std::string_view node_name, bool cleanup_pending);
// The juice message that goes with a saved purchase.
std::string holvar_unlock_juice_message(std::string_view node_name);

// --- Categories of the board screen --------------------------------------------------

struct HolvarCategory {
  std::string_view name;
  std::array<std::string_view, 2> branches;  // columns left to right; an empty second column for one branch

  constexpr std::size_t branch_count() const { return branches[1].empty() ? 1 : 2; }
};

// The categories in their order, each with its branches.
inline constexpr std::array<HolvarCategory, 5> HOLVAR_CATEGORY_BRANCHES = {{
    {"Weapons", {"Weapon", ""}},
    {"Movement", {"Burst", "Time / Slow Pulse"}},
    {"Collection", {"Collection", ""}},
    {"Defense", {"Defense", ""}},
    {"Banking & Risk", {"Holvar Gate", "Risk / Reward"}},
}};
static_assert(HOLVAR_CATEGORY_BRANCHES.size() == 5, "the board has five categories");
// The category names alone, in the same order.
inline constexpr std::array<std::string_view, HOLVAR_CATEGORY_BRANCHES.size()> HOLVAR_CATEGORIES = {
    HOLVAR_CATEGORY_BRANCHES[0].name, HOLVAR_CATEGORY_BRANCHES[1].name, HOLVAR_CATEGORY_BRANCHES[2].name,
    HOLVAR_CATEGORY_BRANCHES[3].name, HOLVAR_CATEGORY_BRANCHES[4].name};
inline constexpr std::string_view HOLVAR_SHARED_CATEGORY = "Shared";
inline constexpr std::string_view HOLVAR_DEFAULT_CATEGORY = "Collection";

bool is_holvar_category(std::string_view category);
// The first category whose branches hold the node's branch, else "Shared" (the root).
std::string_view holvar_category_for_node(const HolvarBoardNodeData& node);
// Branch captions: the branch's own name, "Burst" shown as "Dash / Burst".
std::string_view holvar_branch_display_name(std::string_view branch);
// Owned, available, without parents, or with an owned parent.
bool holvar_node_revealed(const HolvarBoardUnlocks& unlocks, const HolvarBoardNodeData& node);
// Not preview-only and revealed: the nodes that get cards.
bool holvar_node_is_player_visible(const HolvarBoardUnlocks& unlocks, const HolvarBoardNodeData& node);

struct HolvarCategoryCounts {
  int owned = 0;
  int available = 0;  // available and affordable
  int locked = 0;     // everything else, affordable or not
  bool operator==(const HolvarCategoryCounts&) const = default;
};
// Over every node of the category that is not preview-only, revealed or not;
// all zero for a name that is not one of the five categories.
HolvarCategoryCounts holvar_category_counts(const HolvarBoardUnlocks& unlocks, std::string_view category,
                                            std::int64_t balance);

}  // namespace game

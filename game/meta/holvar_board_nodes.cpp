/*
 * Works out which board nodes a player owns, can buy and gets to see, and words the texts about
 * them, from the fixed node table, a HolvarBoardUnlocks and a balance. A save record comes in
 * through from_progress, normalize_holvar_tree_unlocks brings its flags and map into agreement,
 * and write_to puts them back. Ownership is decided in holvar_node_unlocked; availability builds
 * on it, and the state text, purchase check, reveal rule and category counts build on both. The
 * purchase check changes nothing and set_holvar_node_unlocked checks nothing, so a purchase has to
 * call them in that order.
 */
#include "game/meta/holvar_board_nodes.h"

#include <algorithm>
#include <vector>

#include "platform/strings.h"

namespace game {

namespace {

using Json = plat::Json;

// Every branch is one chain: a branch's first node hangs off the root, every
// other node off the node before it in the same branch.
constexpr bool board_is_chains() {
  if (HOLVAR_BOARD_NODES[0].id != HOLVAR_ROOT_NODE_ID || !HOLVAR_BOARD_NODES[0].parent.empty()) return false;
  for (std::size_t i = 1; i < HOLVAR_BOARD_NODES.size(); ++i) {
    std::string_view expected = HOLVAR_ROOT_NODE_ID;
    // The test runs before the decrement, so j visits i-1 down to 1 and never row 0; for i = 1 the
    // body does not run and the root stays expected. For gate_memory, row 12, the first match is
    // wayfinder_node in row 11.
    for (std::size_t j = i; j-- > 1;)
      if (HOLVAR_BOARD_NODES[j].branch == HOLVAR_BOARD_NODES[i].branch) {
        expected = HOLVAR_BOARD_NODES[j].id;
        break;
      }
    if (HOLVAR_BOARD_NODES[i].parent != expected) return false;
  }
  return true;
}
// Evaluated at compile time, so moving a row ahead of its parent stops the build. It also means a
// parent always sits in an earlier row, which rules out cycles.
static_assert(board_is_chains(), "each Holvar Board node's parent is the node before it in its branch");

// Benefit phrases of the results details line, in their fixed order.
struct BenefitPhrase {
  HolvarNodeId node;
  std::string_view phrase;
};
// Keep the size equal to the number of rows: an unfilled row would be zeroed to holvar_core_root,
// which is always owned, and would add an empty phrase to every summary. Nodes without a row, such
// as spark_magnet, add nothing.
constexpr std::array<BenefitPhrase, 11> kBenefitPhrases = {{
    {HolvarNodeId::ember_node, "+1 start Spark"},
    {HolvarNodeId::anchor_node, "softer difficulty"},
    {HolvarNodeId::wayfinder_node, "first Artifact sooner"},
    {HolvarNodeId::shard_bloom, "Shard Bloom +1 Spark"},
    {HolvarNodeId::gate_memory, "Gate Memory first gate waived"},
    {HolvarNodeId::reinforced_core, "Reinforced Core +1 shield"},
    {HolvarNodeId::ammo_cache, "Ammo Cache +1 ammo"},
    {HolvarNodeId::storm_bargain, "Storm Bargain Stage 2+ extract +1"},
    {HolvarNodeId::slow_pulse_core, "Slow Pulse unlocked"},
    {HolvarNodeId::cracked_bounty, "Cracked Bounty up to +2 Run Sparks"},
    {HolvarNodeId::salvage_contract, "failure salvage slightly improved"},
}};

// Used by holvar_node_status_text for a row whose effect or description is empty.
constexpr std::string_view kFallbackEffect = "Permanent local benefit";
constexpr std::string_view kFallbackDescription = "Permanent local progression node.";

// The legacy flag of one of the three oldest nodes, or nullptr.
bool* legacy_flag(HolvarBoardUnlocks& u, HolvarNodeId node) {
  // The pointer leads into u itself, so callers can write the flag through it; it is valid only
  // while u lives.
  switch (node) {
    case HolvarNodeId::ember_node: return &u.ember_node_unlocked;
    case HolvarNodeId::anchor_node: return &u.anchor_node_unlocked;
    case HolvarNodeId::wayfinder_node: return &u.wayfinder_node_unlocked;
    default: return nullptr;
  }
}
// Read-only twin for holvar_node_unlocked. Both switches and HOLVAR_LEGACY_NODE_IDS must name the
// same nodes, since normalisation dereferences the result without a null check.
const bool* legacy_flag(const HolvarBoardUnlocks& u, HolvarNodeId node) {
  switch (node) {
    case HolvarNodeId::ember_node: return &u.ember_node_unlocked;
    case HolvarNodeId::anchor_node: return &u.anchor_node_unlocked;
    case HolvarNodeId::wayfinder_node: return &u.wayfinder_node_unlocked;
    default: return nullptr;
  }
}

// A parent named in the table: every parent id is a table id (the chain
// check above holds the table to that).
bool parent_unlocked(const HolvarBoardUnlocks& u, std::string_view parent) {
  // Going through the id lets the root and the legacy flags count as they do everywhere else; text
  // outside the table counts as not owned.
  const std::optional<HolvarNodeId> node = holvar_node_id_from_text(parent);
  return node && holvar_node_unlocked(u, *node);
}

// Nothing is converted: a missing key or a value of another type, such as the number 1, reads as
// false.
bool bool_key(const Json& object, std::string_view key) {
  if (!object.is_object()) return false;
  const auto it = object.find(key);
  return it != object.end() && it->is_boolean() && it->get<bool>();
}

}  // namespace

std::span<const HolvarBoardNodeData> holvar_board_node_registry() { return HOLVAR_BOARD_NODES; }

// The result points into the table, which matters to callers: holvar_node_id_of finds a node's id
// from its row's address, so a copied row must not be passed to the functions that take a row.
const HolvarBoardNodeData* holvar_board_node_data(std::string_view node_id) {
  for (const HolvarBoardNodeData& node : HOLVAR_BOARD_NODES)
    if (node.id == node_id) return &node;
  return nullptr;
}

// --- Unlock state ------------------------------------------------------------------

HolvarBoardUnlocks HolvarBoardUnlocks::from_progress(const Json& progress) {
  // The record is taken as it stands, so a flag and its map entry may still disagree until
  // normalize_holvar_tree_unlocks runs.
  HolvarBoardUnlocks u;
  u.ember_node_unlocked = bool_key(progress, "ember_node_unlocked");
  u.anchor_node_unlocked = bool_key(progress, "anchor_node_unlocked");
  u.wayfinder_node_unlocked = bool_key(progress, "wayfinder_node_unlocked");
  if (!progress.is_object()) return u;
  const auto map = progress.find("holvar_board_unlocked_nodes");
  if (map == progress.end() || !map->is_object()) return u;
  for (auto it = map->begin(); it != map->end(); ++it)
    if (it.value().is_boolean()) u.holvar_board_unlocked_nodes[it.key()] = it.value().get<bool>();
  return u;
}

void HolvarBoardUnlocks::write_to(Json& progress) const {
  // A value that is not an object is replaced, and whatever it held is lost.
  if (!progress.is_object()) progress = Json::object();
  progress["ember_node_unlocked"] = ember_node_unlocked;
  progress["anchor_node_unlocked"] = anchor_node_unlocked;
  progress["wayfinder_node_unlocked"] = wayfinder_node_unlocked;
  // Built afresh rather than merged, so entries of the old saved map that are not in this state
  // disappear.
  Json map = Json::object();
  for (const auto& [id, unlocked] : holvar_board_unlocked_nodes) map[id] = unlocked;
  progress["holvar_board_unlocked_nodes"] = std::move(map);
}

bool holvar_node_unlocked(const HolvarBoardUnlocks& unlocks, HolvarNodeId node) {
  if (node == HolvarNodeId::holvar_core_root) return true;
  // For the three legacy nodes the map is not consulted: a true map entry beside a false flag
  // still reads as not owned.
  if (const bool* flag = legacy_flag(unlocks, node)) return *flag;
  const auto it = unlocks.holvar_board_unlocked_nodes.find(holvar_node_id_text(node));
  return it != unlocks.holvar_board_unlocked_nodes.end() && it->second;
}

void normalize_holvar_tree_unlocks(HolvarBoardUnlocks& unlocks) {
  auto& map = unlocks.holvar_board_unlocked_nodes;
  map[std::string(HOLVAR_ROOT_NODE_ID)] = true;
  // Has to run before the flags are copied back into the map below. With a false flag and a true
  // map entry for ember_node, this raises the flag; copying first would overwrite the true entry
  // and lose the node.
  for (HolvarNodeId node : HOLVAR_LEGACY_NODE_IDS)
    if (const auto it = map.find(holvar_node_id_text(node)); it != map.end() && it->second)
      *legacy_flag(unlocks, node) = true;
  for (const HolvarBoardNodeData& node : HOLVAR_BOARD_NODES)
    if (map.find(node.id) == map.end()) map[std::string(node.id)] = false;
  for (HolvarNodeId node : HOLVAR_LEGACY_NODE_IDS)
    map[std::string(holvar_node_id_text(node))] = *legacy_flag(unlocks, node);
  map[std::string(HOLVAR_ROOT_NODE_ID)] = true;
}

void set_holvar_node_unlocked(HolvarBoardUnlocks& unlocks, HolvarNodeId node, bool unlocked) {
  // Writes map and flag together so the two stay in agreement. Clearing a node leaves the nodes
  // after it in the chain owned.
  unlocks.holvar_board_unlocked_nodes[std::string(holvar_node_id_text(node))] = unlocked;
  if (bool* flag = legacy_flag(unlocks, node)) *flag = unlocked;
}

bool holvar_node_available(const HolvarBoardUnlocks& unlocks, const HolvarBoardNodeData& node) {
  // The root is always owned, so it is never available.
  if (node.preview_only || holvar_node_unlocked(unlocks, node)) return false;
  for (std::string_view parent : node.parents())
    if (!parent_unlocked(unlocks, parent)) return false;
  return true;
}

std::string holvar_node_state(const HolvarBoardUnlocks& unlocks, const HolvarBoardNodeData& node,
                              std::int64_t balance) {
  if (node.preview_only) return "FUTURE";
  if (holvar_node_unlocked(unlocks, node)) return "UNLOCKED";
  if (!holvar_node_available(unlocks, node)) return "LOCKED";
  // A balance equal to the cost is enough. Below it the text gives the full price, not the
  // shortfall: shard_bloom costs 9, so a balance of 8 shows NEED 9F.
  if (balance >= node.cost) return "READY";
  return plat::format("NEED %dF", node.cost);
}

std::string holvar_node_parent_summary(const HolvarBoardNodeData& node) {
  std::vector<std::string> names;
  for (std::string_view parent : node.parents()) {
    const HolvarBoardNodeData* p = holvar_board_node_data(parent);
    names.emplace_back(p ? p->name : parent);
  }
  return names.empty() ? std::string("None") : plat::join(names, ", ");
}

std::string holvar_node_status_text(const HolvarBoardUnlocks& unlocks, std::string_view node_id,
                                    std::int64_t balance) {
  const HolvarBoardNodeData* node = holvar_board_node_data(node_id);
  if (!node) return "Unknown node";
  if (node->preview_only) return "This node is not available in the current build.";
  const std::string state = holvar_node_state(unlocks, *node, balance);
  const std::string parents = holvar_node_parent_summary(*node);
  std::string text = plat::format("%s - %s\n", state, node->name);
  text += plat::format("Cost: %dF | Needs: %s", node->cost, parents);
  // Each node has at most one parent, so a LOCKED node is missing exactly the parent listed under
  // Needs.
  if (state == "LOCKED") text += plat::format(" | Missing: %s", parents);
  text += plat::format("\nBenefit: %s", node->effect.empty() ? kFallbackEffect : node->effect);
  text += plat::format("\nAbout: %s", node->description.empty() ? kFallbackDescription : node->description);
  return text;
}

std::string holvar_board_benefit_summary(const HolvarBoardUnlocks& unlocks) {
  std::vector<std::string> phrases;
  // The root has no phrase, so a board with nothing bought gives None yet.
  for (const BenefitPhrase& b : kBenefitPhrases)
    if (holvar_node_unlocked(unlocks, b.node)) phrases.emplace_back(b.phrase);
  return phrases.empty() ? std::string("None yet") : plat::join(phrases, ", ");
}

// --- Purchase rules ----------------------------------------------------------------

HolvarPurchaseCheck holvar_purchase_check(const HolvarBoardUnlocks& unlocks, std::string_view node_id,
                                          std::int64_t balance) {
  // The first failing test sets the reason, so the order decides what the player reads:
  // gate_memory without Wayfinder Node and with a balance of 5 reports missing_parent, not the
  // missing Fragments.
  HolvarPurchaseCheck check;
  const HolvarBoardNodeData* node = holvar_board_node_data(node_id);
  if (!node) {
    check.reason = "unknown_node";
    check.message = "Unknown Holvar Board node.";
  } else if (node->preview_only) {
    check.reason = "preview_only";
    check.message = plat::format("%s is a future preview path, not a buyable node in this build.", node->name);
  } else if (holvar_node_unlocked(unlocks, *node)) {
    check.reason = "already_unlocked";
    check.message = plat::format("%s is already unlocked.", node->name);
  } else if (!holvar_node_available(unlocks, *node)) {
    check.reason = "missing_parent";
    check.message = plat::format("%s requires: %s.", node->name, holvar_node_parent_summary(*node));
  } else if (balance < node->cost) {
    check.reason = "insufficient_fragments";
    check.message = plat::format("Need %d Holvar Fragments to unlock %s.", node->cost, node->name);
  } else {
    // Reached also when the balance equals the cost, matching the READY state.
    check.accepted = true;
  }
  return check;
}

std::string holvar_unlock_not_saved_message(std::string_view node_name) {
  return plat::format("Unlock not saved. No Fragments were spent; %s remains locked.", node_name);
}

std::string holvar_unlock_saved_message(std::string_view node_name, bool cleanup_pending) {
  if (cleanup_pending)
    return plat::format(
        "Saved locally. %s unlocked. Save cleanup is pending; restart Velith Yvark before another purchase.",
        node_name);
  return plat::format("Saved locally. %s unlocked for future runs.", node_name);
}

std::string holvar_unlock_juice_message(std::string_view node_name) {
  return plat::format("Holvar node unlocked: %s", node_name);
}

// --- Categories of the board screen --------------------------------------------------

bool is_holvar_category(std::string_view category) {
  return std::find(HOLVAR_CATEGORIES.begin(), HOLVAR_CATEGORIES.end(), category) != HOLVAR_CATEGORIES.end();
}

// Only the first branch_count() columns are compared, so the empty second column of a one-branch
// category is skipped. Time / Slow Pulse is found in the second column of Movement.
std::string_view holvar_category_for_node(const HolvarBoardNodeData& node) {
  for (const HolvarCategory& c : HOLVAR_CATEGORY_BRANCHES)
    for (std::size_t i = 0; i < c.branch_count(); ++i)
      if (c.branches[i] == node.branch) return c.name;
  return HOLVAR_SHARED_CATEGORY;
}

// Any name but Burst comes back as the same view, so the caller's text must outlive the result.
std::string_view holvar_branch_display_name(std::string_view branch) {
  return branch == "Burst" ? std::string_view("Dash / Burst") : branch;
}

bool holvar_node_revealed(const HolvarBoardUnlocks& unlocks, const HolvarBoardNodeData& node) {
  if (holvar_node_unlocked(unlocks, node) || holvar_node_available(unlocks, node) || node.parents().empty())
    return true;
  // Matters for preview nodes, which are never available: storm_step is revealed once
  // burst_channel is owned. holvar_node_is_player_visible then still keeps it off the screen.
  for (std::string_view parent : node.parents())
    if (parent_unlocked(unlocks, parent)) return true;
  return false;
}

bool holvar_node_is_player_visible(const HolvarBoardUnlocks& unlocks, const HolvarBoardNodeData& node) {
  return !node.preview_only && holvar_node_revealed(unlocks, node);
}

HolvarCategoryCounts holvar_category_counts(const HolvarBoardUnlocks& unlocks, std::string_view category,
                                            std::int64_t balance) {
  HolvarCategoryCounts counts;
  // Without this, the name Shared would match the root and count it as owned.
  if (!is_holvar_category(category)) return counts;
  for (const HolvarBoardNodeData& node : HOLVAR_BOARD_NODES) {
    if (node.preview_only || holvar_category_for_node(node) != category) continue;
    // Each node lands in exactly one count. Weapons has four nodes that are not previews: with
    // none owned, a balance of 10 gives one available (ammo_cache) and three locked, while 9 gives
    // four locked.
    if (holvar_node_unlocked(unlocks, node))
      ++counts.owned;
    else if (holvar_node_available(unlocks, node) && balance >= node.cost)
      ++counts.available;
    else
      ++counts.locked;
  }
  return counts;
}

}  // namespace game

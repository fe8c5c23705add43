// The Holvar Board screen: the permanent upgrades bought with Holvar
// Fragments, the board's unlock state as the scene holds it, its purchase, its
// open and close transitions and the screen itself (creation, refresh, layout,
// focus). The node table and the one ownership rule are holvar_board_nodes.h.
//
// A board purchase changes memory first and puts everything back when the save
// refuses it, so it never outruns the save. A saved purchase brings the ended
// run's derived numbers (difficulty, ammo cap, pickup radius, the burst line)
// up to date at once; every later run reads the node through
// _holvar_node_unlocked when it computes, so nothing is copied.
//
// Order of the unit: the screen's texts, layout and small helpers; the unlock
// state and its rules as the scene asks them; the purchase; the open and close
// transitions; the screen's builder, refresh, layout and focus.
#include <algorithm>
#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "game/run_scene.h"
#include "game/run_scene_wiring.h"
#include "platform/strings.h"

namespace game {

namespace {

// == Texts and looks =============================================================

constexpr std::string_view HOLVAR_BOARD_OPEN_STATUS =
    "Holvar Board: choose a category, inspect benefits, then buy a permanent upgrade.";
constexpr std::string_view HOLVAR_BOARD_CLOSED_STATUS = "Holvar Board closed. Press R or Restart for the next run.";
constexpr std::string_view HOLVAR_HINT_TOPIC = "holvar_board";
constexpr std::string_view HOLVAR_HINT_TITLE = "Holvar Board";
// clang-format off
constexpr std::string_view HOLVAR_HINT_BODY = "Choose a category. Inspect requirements and benefits before spending Fragments. Parent buttons show the original upgrade.";
// clang-format on
constexpr std::string_view HOLVAR_BOARD_TITLE = "HOLVAR · Permanent Upgrades";
// Shown above the parent button, and only while the selected node has a parent.
constexpr std::string_view HOLVAR_PARENT_CAPTION = "Requires · select to inspect";
constexpr std::string_view HOLVAR_ROOT_CARD_CAPTION = "Holvar Core · shared foundation · owned";
constexpr plat::Color HOLVAR_FEEDBACK_ERROR_COLOR{1.0f, 0.46f, 0.34f, 1.0f};
constexpr plat::Color HOLVAR_FEEDBACK_OK_COLOR{0.7f, 1.0f, 0.64f, 1.0f};
constexpr plat::Color HOLVAR_CONNECTOR_COLOR{0.45f, 0.86f, 1.0f, 0.55f};

// Node names of the controls the board screen builds.
constexpr std::string_view HOLVAR_CARD_PREFIX = "HolvarTreeNodeButton_";
constexpr std::string_view HOLVAR_BRANCH_LABEL_PREFIX = "HolvarBranchLabel_";
constexpr std::string_view HOLVAR_PARENT_BUTTON_PREFIX = "HolvarParent_";
constexpr std::string_view HOLVAR_CATEGORY_BUTTON_PREFIX = "HolvarCategory";

// == Board layout (reference view pixels, inside the board panel) ==================
constexpr float BOARD_MARGIN = 24.0f;
constexpr float BOARD_HEADER_TOP = 16.0f;
constexpr float BOARD_HEADER_HEIGHT = 44.0f;
constexpr float CATEGORY_COLUMN_WIDTH = 200.0f;
constexpr float CATEGORY_BUTTON_HEIGHT = 56.0f;
constexpr float CATEGORY_BUTTON_GAP = 8.0f;
// 24 + 200 + 16 = 240, so the tree area runs from x 240 to x 800.
constexpr float TREE_LEFT = BOARD_MARGIN + CATEGORY_COLUMN_WIDTH + 16.0f;
constexpr float TREE_WIDTH = 560.0f;
// The category buttons, the counts line and the details pane all start at this height.
constexpr float TREE_TOP = 80.0f;
constexpr float COUNTS_HEIGHT = 28.0f;
constexpr float ROOT_CARD_HEIGHT = 44.0f;
constexpr float BRANCH_LABEL_HEIGHT = 24.0f;
constexpr float BRANCH_CARD_HEIGHT = 64.0f;  // branch cards are taller than the root card
constexpr float CARD_ROW_GAP = 14.0f;
constexpr float COLUMN_GAP = 16.0f;
// 240 + 560 + 20 = 820. On a panel 1280 wide this leaves the right column 1280 - 820 - 24 = 436.
constexpr float DETAILS_LEFT = TREE_LEFT + TREE_WIDTH + 20.0f;
constexpr float DETAILS_HEIGHT = 290.0f;
constexpr float BOTTOM_BUTTON_HEIGHT = 52.0f;
constexpr float BOTTOM_BUTTON_GAP = 12.0f;      // between the unlock and close buttons
constexpr float UNLOCK_BUTTON_SHARE = 0.62f;   // of the pair's width, when the captions leave room
constexpr float CONNECTOR_WIDTH = 2.0f;

// == Small helpers ================================================================

// Places a control by its four offsets from the top-left corner of its parent.
void set_control_rect(plat::Control* control, float x, float y, float w, float h) {
  // Null is accepted, so callers can pass the result of a lookup or a ref straight in.
  if (!control) return;
  // With all four anchors at 0 the offsets are plain pixels from the parent's corner, and a
  // resized parent does not stretch the control.
  control->set_anchors(0.0f, 0.0f, 0.0f, 0.0f);
  control->set_offsets(x, y, x + w, y + h);
}

// `drop` is a set of single characters, not a substring: each character of the text found in it is
// left out.
std::string strip_chars(std::string_view text, std::string_view drop) {
  std::string out;
  for (char c : text)
    if (drop.find(c) == std::string_view::npos) out.push_back(c);
  return out;
}

// Spaces and ampersands are left out, so a category called "A & B" gets the button name
// "HolvarCategoryAB". Two categories that differ only in those characters would end up with the
// same name.
std::string category_button_name(std::string_view category) {
  return std::string(HOLVAR_CATEGORY_BUTTON_PREFIX) + strip_chars(category, " &");
}

// Answers nullptr for a missing key, for a ref that yields null and for a control of another type.
// Callers treat the three alike, as a control that is not there.
template <class T>
T* node_map_get(const NodeMap& map, std::string_view key) {
  const auto it = map.find(key);
  if (it == map.end()) return nullptr;
  return dynamic_cast<T*>(it->second.get());
}

// Shows the surface the state implies once a secondary panel has closed.
void restore_surface_from_state(RunScene& s) {
  // The ref is tested before the visibility is asked for, so a panel that is not set counts as
  // hidden.
  auto shown = [](const auto& ref) { return ref.get() && ref.get()->is_visible(); };
  // The tests below run by priority: an open secondary panel wins over pause, pause over the
  // results, the results over a running run. The main menu is what remains. If both `paused` and
  // `running` are set, the owner is therefore "pause".
  const char* owner = "main_menu";
  if (shown(s.arcade_name_panel) || shown(s.reset_confirmation_panel) || shown(s.controls_panel) ||
      shown(s.holvar_board_panel) || shown(s.style_index_panel) || shown(s.local_stats_panel) ||
      shown(s.main_menu_leaderboard_panel))
    owner = "secondary";
  else if (s.paused)
    owner = "pause";
  else if (shown(s.results_panel))
    owner = "results";
  else if (s.running)
    owner = "active_run";
  s._apply_surface_ownership(owner);
}

// The text stays in the hidden label; _set_holvar_feedback writes a new one before it shows the
// label again.
void hide_holvar_feedback(RunScene& s) {
  if (plat::Label* label = s.holvar_feedback_label.get()) label->hide();
}

// An id without a node answers the shared category, so callers need no null test of their own.
std::string_view node_category(std::string_view id) {
  const HolvarBoardNodeData* node = holvar_board_node_data(id);
  return node ? holvar_category_for_node(*node) : HOLVAR_SHARED_CATEGORY;
}

// Answers nullptr for a name without a row. The card placement then uses a single column, and the
// branch labels are all hidden.
const HolvarCategory* category_row(std::string_view name) {
  for (const HolvarCategory& c : HOLVAR_CATEGORY_BRANCHES)
    if (c.name == name) return &c;
  return nullptr;
}

plat::Vec2 rect_center(const plat::Rect2& r) { return {r.position.x + r.size.x * 0.5f, r.position.y + r.size.y * 0.5f}; }

// The selected card (or category) takes the theme's primary look, every other
// the plain one; the look sets the caption's type, so a card's own type comes
// after it.
void style_card(plat::Button* card, bool selected) {
  RunScene::_style_theme_button(card, selected);
  card->set_tag("holvar_selected", selected);
}

// The derived numbers of the ended run that a node changes at once.
enum class RunRefresh { None, Difficulty, AmmoCapacity, PickupRadius, BurstLine };

// A new node that changes a number of the ended run needs a case here. Without one it falls to
// None, and a purchase leaves the number as it was until something else computes it again.
RunRefresh run_refresh_for(HolvarNodeId node) {
  using enum HolvarNodeId;
  switch (node) {
    case anchor_node: return RunRefresh::Difficulty;
    case ammo_cache:
    case first_magazine:
    case tactical_reserve: return RunRefresh::AmmoCapacity;
    case spark_magnet:
    case spark_surge: return RunRefresh::PickupRadius;
    case dash_relay:
    case blinkstep_sync:
    case burst_channel:
    case slow_pulse_core:
    case pulse_stabilizer:
    case pulse_reserve: return RunRefresh::BurstLine;
    default: return RunRefresh::None;
  }
}


// The three oldest nodes keep their own status labels and buttons (kept
// hidden by the board's layout; the card screen is how a player buys).
void update_holvar_legacy_controls(RunScene& s) {
  // One row per old node, built afresh on each call. Its label and button may each be null and are
  // tested separately below.
  struct Legacy {
    HolvarNodeId id;
    plat::Label* label;
    plat::Button* button;
    int cost;
    std::string_view locked_caption;
    std::string_view owned_caption;
  };
  const std::array<Legacy, 3> rows = {{
      {HolvarNodeId::ember_node, s.ember_status_label.get(), s.unlock_ember_button.get(), EMBER_NODE_COST,
       "Unlock Ember Node", "Ember Node Unlocked"},
      {HolvarNodeId::anchor_node, s.anchor_status_label.get(), s.unlock_anchor_button.get(), ANCHOR_NODE_COST,
       "Unlock Anchor Node", "Anchor Node Unlocked"},
      {HolvarNodeId::wayfinder_node, s.wayfinder_status_label.get(), s.unlock_wayfinder_button.get(),
       WAYFINDER_NODE_COST, "Unlock Wayfinder Node", "Wayfinder Node Unlocked"},
  }};
  for (const Legacy& row : rows) {
    const HolvarBoardNodeData& node = holvar_node_data(row.id);
    const bool owned = s._holvar_node_unlocked(row.id);
    if (row.label) row.label->set_text(s._holvar_node_status_text(node.id));
    if (row.button) {
      // The row's cost serves this test only; the purchase charges the node's own cost, so the two
      // have to agree.
      row.button->set_disabled(owned || !s._holvar_node_available(node) || s.total_holvar_fragments < row.cost);
      row.button->set_text(std::string(owned ? row.owned_caption : row.locked_caption));
    }
  }
}

// A connector joins the centres of two shown cards.
void update_holvar_connectors(RunScene& s) {
  for (const HolvarBoardNodeData& node : HOLVAR_BOARD_NODES) {
    // A node without a parent is the root, and no line leads to it.
    if (node.parent.empty()) continue;
    auto* line = node_map_get<plat::Line2D>(s.holvar_tree_connection_lines,
                                            std::string(node.parent) + "__" + std::string(node.id));
    if (!line) continue;
    auto* parent_card = node_map_get<plat::Button>(s.holvar_tree_node_buttons, node.parent);
    auto* child_card = node_map_get<plat::Button>(s.holvar_tree_node_buttons, node.id);
    const bool shown = parent_card && child_card && parent_card->is_visible() && child_card->is_visible();
    line->set_visible(shown);
    // A hidden line keeps its old points; they are set anew once both of its cards show.
    if (!shown) continue;
    // The centres come from the placement rules, not from the cards' present rectangles. The
    // parent lookup can be dereferenced because a card was found under the same id, and cards are
    // stored under ids of the node table.
    line->set_points({s._holvar_tree_node_center(*holvar_board_node_data(node.parent)), s._holvar_tree_node_center(node)});
  }
}

void update_holvar_unlock_button(RunScene& s) {
  plat::Button* button = s.unlock_selected_holvar_node_button.get();
  if (!button) return;
  const HolvarBoardNodeData* node = holvar_board_node_data(s.selected_holvar_tree_node_id);
  // `owned` stays false when the selection names no node.
  const bool owned = node && s._holvar_node_unlocked(holvar_node_id_of(*node));
  // The null test has to come first, since the later terms read the node.
  const bool disabled = !node || node->preview_only || owned || !s._holvar_node_available(*node) ||
                        node->cost > s.total_holvar_fragments;
  // This state only guides the player: _unlock_holvar_node makes its own check before it takes any
  // Fragments. In the captions below, a preview node is named as such before ownership is looked
  // at, and a selection without a node shows a price of 0.
  button->set_disabled(disabled);
  if (node && node->preview_only)
    button->set_text("Future Node");
  else if (owned)
    button->set_text("Selected Unlocked");
  else
    button->set_text(plat::format("Unlock Selected (%dF)", node ? node->cost : 0));
}

}  // namespace

// == Unlock state and its rules ======================================================

std::span<const HolvarBoardNodeData> RunScene::_holvar_board_node_registry() { return holvar_board_node_registry(); }

// Answers nullptr for an unknown id, so an id that comes from a selection or a button has to be
// tested before use.
const HolvarBoardNodeData* RunScene::_holvar_board_node_data(std::string_view node_id) {
  return holvar_board_node_data(node_id);
}

bool RunScene::_holvar_node_unlocked(HolvarNodeId node) const {
  return holvar_node_unlocked(holvar_board_unlocks, node);
}

// _update_holvar_board_ui calls this first, so that the rest of its refresh reads unlocks that are
// already put in order.
void RunScene::_normalize_holvar_tree_unlocks() { normalize_holvar_tree_unlocks(holvar_board_unlocks); }

// Sets the state in memory; saving is a separate step, which _unlock_holvar_node takes right after
// this call.
void RunScene::_set_holvar_node_unlocked(HolvarNodeId node, bool unlocked) {
  set_holvar_node_unlocked(holvar_board_unlocks, node, unlocked);
}

// Looks at the unlocks alone. Whether the wallet covers the cost is a second question, which the
// buttons and the details pane ask separately.
bool RunScene::_holvar_node_available(const HolvarBoardNodeData& node) const {
  return holvar_node_available(holvar_board_unlocks, node);
}

// The wallet is passed in too, so a node's state can change with the balance and has to be asked
// for again after a purchase.
std::string RunScene::_holvar_node_state(const HolvarBoardNodeData& node) const {
  return holvar_node_state(holvar_board_unlocks, node, total_holvar_fragments);
}

std::string RunScene::_holvar_node_parent_summary(const HolvarBoardNodeData& node) {
  return holvar_node_parent_summary(node);
}

std::string RunScene::_holvar_node_status_text(std::string_view node_id) const {
  return holvar_node_status_text(holvar_board_unlocks, node_id, total_holvar_fragments);
}

std::string RunScene::_holvar_board_benefit_summary() const {
  return holvar_board_benefit_summary(holvar_board_unlocks);
}

// == Purchase ========================================================================

bool RunScene::_unlock_holvar_node(std::string_view node_id, const std::string& save_path) {
  note_operation("_unlock_holvar_node");
  // The whole decision falls before anything is changed, so a refusal has nothing to put back.
  const HolvarPurchaseCheck check = holvar_purchase_check(holvar_board_unlocks, node_id, total_holvar_fragments);
  if (!check.accepted) {
    _update_hud(check.message);
    return false;
  }
  // The dereference relies on the check having refused an id without a node.
  const HolvarBoardNodeData& node = *holvar_board_node_data(node_id);
  const HolvarNodeId id = holvar_node_id_of(node);
  // Both copies have to be taken before the first change. The unlock state is copied whole rather
  // than as one flag, so putting it back also undoes anything else that setting the node may have
  // touched.
  const std::int64_t balance_before = total_holvar_fragments;
  const HolvarBoardUnlocks unlocks_before = holvar_board_unlocks;

  // _save_progress is given only a path, so the new balance and the new unlock have to stand in
  // the scene's fields before it runs. With 5 Fragments and a cost of 3, the wallet holds 2 during
  // the save and returns to 5 if the save fails.
  total_holvar_fragments -= node.cost;
  _set_holvar_node_unlocked(id, true);

  if (!_save_progress(save_path)) {
    // Both values go back before the two screens are refreshed; otherwise the refresh would draw
    // the upgrade as owned and the Fragments as spent.
    total_holvar_fragments = balance_before;
    holvar_board_unlocks = unlocks_before;
    _update_holvar_board_ui();
    _update_results_ui();
    const std::string message = holvar_unlock_not_saved_message(node.name);
    _set_holvar_feedback(message, true);
    _update_hud(message);
    return false;
  }

  // Reached only after the save went through, so a refused purchase never leaves a derived number
  // that was computed with the node in it.
  switch (run_refresh_for(id)) {
    case RunRefresh::Difficulty: _update_difficulty(); break;
    case RunRefresh::AmmoCapacity: _recalculate_ammo_capacity(false); break;
    case RunRefresh::PickupRadius: _recalculate_pickup_radius(); break;
    case RunRefresh::BurstLine: _update_dash_hud(); break;
    case RunRefresh::None: break;
  }
  _update_holvar_board_ui();
  _update_results_ui();
  // This outcome is still a success: the upgrade stays bought and only the wording of the message
  // changes.
  const bool cleanup_pending = last_save_outcome.reason == SaveReason::SavedCleanupPending;
  const std::string message = holvar_unlock_saved_message(node.name, cleanup_pending);
  _set_holvar_feedback(message, false);
  _show_juice_feedback("holvar", holvar_unlock_juice_message(node.name), VISUAL_HOLVAR_COLOR, 1.4, 0.16, 0.11);
  _update_hud(message);
  return true;
}

// The result is dropped because _unlock_holvar_node has already told the player how the purchase
// ended, whichever way it went.
void RunScene::_unlock_selected_holvar_tree_node() {
  note_operation("_unlock_selected_holvar_tree_node");
  (void)_unlock_holvar_node(selected_holvar_tree_node_id);
}

// == Open, close and the legacy buttons ===================================================

void RunScene::_open_holvar_board() {
  note_operation("_open_holvar_board");
  // A waiting optional score rename closes first; the arcade name panel is
  // the visible part of it.
  if (plat::Panel* name_panel = arcade_name_panel.get(); name_panel && name_panel->is_visible())
    _dismiss_optional_arcade_name();
  // The results and the kit panel are hidden before the board appears, so it does not share the
  // view with them.
  if (plat::Panel* results = results_panel.get()) results->hide();
  if (plat::Panel* kits = starter_kit_panel.get()) kits->hide();
  if (plat::Panel* board = holvar_board_panel.get()) board->show();
  // "secondary" is the same owner that restore_surface_from_state picks while the board is
  // visible, so both ways agree.
  _apply_surface_ownership("secondary");
  // The first opening builds the controls. Later ones find them in the maps and add just what has
  // become visible to the player since.
  _ensure_holvar_tree_extra_ui();
  // Without this the message of an earlier purchase would still stand on the reopened board.
  hide_holvar_feedback(*this);
  // The panel has to be shown before this call, because the refresh gives focus to the selected
  // card only while the board is visible.
  _update_holvar_board_ui();
  _update_hud(std::string(HOLVAR_BOARD_OPEN_STATUS));
  _show_tutorial_hint(std::string(HOLVAR_HINT_TOPIC), std::string(HOLVAR_HINT_TITLE), std::string(HOLVAR_HINT_BODY),
                      0.0, true);
}

void RunScene::_close_holvar_board() {
  note_operation("_close_holvar_board");
  // The board has to be hidden before restore_surface_from_state looks at the panels; while it is
  // still visible the owner would come out as "secondary".
  if (plat::Panel* board = holvar_board_panel.get()) board->hide();
  hide_holvar_feedback(*this);
  // After an awarded run the results panel comes back. This too has to happen before the surface
  // is restored, since the owner "results" is found by that panel's visibility.
  if (results_awarded) {
    if (plat::Panel* results = results_panel.get()) results->show();
    if (plat::Panel* kits = starter_kit_panel.get()) kits->hide();
  }
  restore_surface_from_state(*this);
  _update_hud(std::string(HOLVAR_BOARD_CLOSED_STATUS));
  _hide_tutorial_hint();
}

// The three old buttons use the same purchase as the cards, so the check, the rollback and the
// messages are the same for them.
void RunScene::_unlock_ember_node() {
  note_operation("_unlock_ember_node");
  (void)_unlock_holvar_node(holvar_node_id_text(HolvarNodeId::ember_node));
}

void RunScene::_unlock_anchor_node() {
  note_operation("_unlock_anchor_node");
  (void)_unlock_holvar_node(holvar_node_id_text(HolvarNodeId::anchor_node));
}

void RunScene::_unlock_wayfinder_node() {
  note_operation("_unlock_wayfinder_node");
  (void)_unlock_holvar_node(holvar_node_id_text(HolvarNodeId::wayfinder_node));
}

// == Categories and visibility ===============================================================

std::string_view RunScene::_holvar_category_for_node(const HolvarBoardNodeData& node) {
  return holvar_category_for_node(node);
}

std::string_view RunScene::_holvar_branch_display_name(std::string_view branch) {
  return holvar_branch_display_name(branch);
}

std::string RunScene::_holvar_branch_node_name(std::string_view branch) {
  std::string name(branch);
  // The longest pattern goes first, so a spaced slash becomes one underscore: "A / B" gives "A_B".
  // With the bare slash first it would give "A___B".
  for (std::string_view from : {std::string_view(" / "), std::string_view("/"), std::string_view(" ")}) {
    std::size_t pos = 0;
    while ((pos = name.find(from, pos)) != std::string::npos) {
      name.replace(pos, from.size(), "_");
      // The search goes on behind the underscore just written, which is one character long
      // whatever it replaced.
      pos += 1;
    }
  }
  return std::string(HOLVAR_BRANCH_LABEL_PREFIX) + name;
}

bool RunScene::_holvar_node_revealed(const HolvarBoardNodeData& node) const {
  return holvar_node_revealed(holvar_board_unlocks, node);
}

bool RunScene::_holvar_node_is_player_visible(const HolvarBoardNodeData& node) const {
  return holvar_node_is_player_visible(holvar_board_unlocks, node);
}

HolvarCategoryCounts RunScene::_holvar_category_counts(std::string_view category) const {
  return holvar_category_counts(holvar_board_unlocks, category, total_holvar_fragments);
}

// == Screen: selection, feedback and placement =================================================

void RunScene::_set_holvar_feedback(const std::string& message, bool error) {
  // The label lives inside the board panel, so without a panel the message is dropped.
  if (!holvar_board_panel) return;
  // Builds the label if it is not there yet, so a purchase can report before the board was first
  // opened.
  _ensure_holvar_tree_extra_ui();
  plat::Label* label = holvar_feedback_label.get();
  if (!label) return;
  label->set_text(message);
  label->set_modulate(error ? HOLVAR_FEEDBACK_ERROR_COLOR : HOLVAR_FEEDBACK_OK_COLOR);
  // An empty message hides the line instead of leaving an empty label on show.
  label->set_visible(!message.empty());
}

void RunScene::_on_holvar_tree_node_button_pressed(const std::string& node_id) {
  note_operation("_on_holvar_tree_node_button_pressed");
  const HolvarBoardNodeData* node = holvar_board_node_data(node_id);
  // The id can come from a card or from a parent button, and the node's visibility may have
  // changed since that button was built, so both are tested at the press.
  if (!node || !_holvar_node_is_player_visible(*node)) return;
  selected_holvar_tree_node_id = node_id;
  const std::string_view category = holvar_category_for_node(*node);
  // A node of the shared category leaves the open category as it is. A parent that belongs to
  // another category switches the board over to that one.
  if (category != HOLVAR_SHARED_CATEGORY) holvar_category = std::string(category);
  // Stored under the category that is now open, after any switch above, so that returning to it
  // finds this node again.
  holvar_category_selection[holvar_category] = node_id;
  hide_holvar_feedback(*this);
  _update_holvar_board_ui();
}

void RunScene::_select_holvar_category(const std::string& category) {
  note_operation("_select_holvar_category");
  // An unknown name is turned away before any state changes.
  if (!is_holvar_category(category)) return;
  // The old category's selection is put away while holvar_category still names the old one; after
  // the next line it would land under the new name.
  holvar_category_selection[holvar_category] = selected_holvar_tree_node_id;
  holvar_category = category;
  // The category has to match as well. A shared node can have been remembered under an ordinary
  // category, and it is passed over here so that one of the category's own nodes is chosen.
  auto shown_here = [&](std::string_view id) {
    const HolvarBoardNodeData* node = holvar_board_node_data(id);
    return node && _holvar_node_is_player_visible(*node) && holvar_category_for_node(*node) == category;
  };
  std::string chosen;
  // The remembered value is used only if it is a string and names a node that shows in this
  // category; in any other case the search below chooses.
  const auto remembered = holvar_category_selection.find(category);
  if (remembered != holvar_category_selection.end() && remembered->is_string() &&
      shown_here(remembered->get<std::string>()))
    chosen = remembered->get<std::string>();
  if (chosen.empty())
    for (const HolvarBoardNodeData& node : HOLVAR_BOARD_NODES)
      if (shown_here(node.id)) {
        // The node table's order decides: the first visible node of the category is taken.
        chosen = std::string(node.id);
        break;
      }
  // A category in which nothing is visible yet selects the root.
  if (chosen.empty()) chosen = std::string(HOLVAR_ROOT_NODE_ID);
  selected_holvar_tree_node_id = chosen;
  hide_holvar_feedback(*this);
  _update_holvar_board_ui();
  // The refresh asks for focus before it shows the cards of the new category, when this card may
  // still be hidden. Focus is therefore asked for once more, now that the card is placed and
  // visible.
  if (auto* card = node_map_get<plat::Button>(holvar_tree_node_buttons, chosen)) card->grab_focus();
}

// The root spans the tree area; a branch's cards stack in its column by their
// place in the branch (preview nodes do not count), below the branch label.
plat::Vec2 RunScene::_holvar_tree_node_position(const HolvarBoardNodeData& node) const {
  // 80 + 28 + 8 = 116: the root card starts just below the counts line.
  const float tree_top = TREE_TOP + COUNTS_HEIGHT + 8.0f;
  if (node.parent.empty()) return {TREE_LEFT, tree_top};
  const HolvarCategory* category = category_row(holvar_category_for_node(node));
  std::size_t column = 0;
  std::size_t columns = 1;
  if (category) {
    columns = category->branch_count();
    // Only the second branch of a category with two goes to column 1; every other case stays in
    // column 0.
    column = (columns == 2 && category->branches[1] == node.branch) ? 1 : 0;
  }
  int row = 0;
  // The row is the number of earlier table nodes in the same branch, so the table's order sets the
  // stack. Nodes the player cannot see yet are counted too, which leaves their places open: a card
  // does not move when an earlier one appears.
  for (const HolvarBoardNodeData& other : HOLVAR_BOARD_NODES) {
    if (other.id == node.id) break;
    if (other.branch == node.branch && !other.preview_only) ++row;
  }
  const float column_width = _holvar_category_card_size(node).x;
  // In a category of two branches each column is 272 wide, so the second starts at 240 + 272 + 16
  // = 528. The first row starts at 116 + 44 + 14 + 24 = 198 and the second at 198 + 78 = 276.
  return {TREE_LEFT + static_cast<float>(column) * (column_width + COLUMN_GAP),
          tree_top + ROOT_CARD_HEIGHT + CARD_ROW_GAP + BRANCH_LABEL_HEIGHT +
              static_cast<float>(row) * (BRANCH_CARD_HEIGHT + CARD_ROW_GAP)};
}

plat::Vec2 RunScene::_holvar_category_card_size(const HolvarBoardNodeData& node) const {
  if (node.parent.empty()) return {TREE_WIDTH, ROOT_CARD_HEIGHT};
  const HolvarCategory* category = category_row(holvar_category_for_node(node));
  // The width is divided by this count, so a category needs at least one branch.
  const std::size_t columns = category ? category->branch_count() : 1;
  // One branch gets the full 560; two get (560 - 16) / 2 = 272 each.
  // _update_holvar_branch_label_layout repeats this formula, and the two have to change together
  // or the labels leave their columns.
  return {(TREE_WIDTH - COLUMN_GAP * static_cast<float>(columns - 1)) / static_cast<float>(columns),
          BRANCH_CARD_HEIGHT};
}

// Uses the same position and size as the card itself, so a connector's ends follow any change to
// the placement rules.
plat::Vec2 RunScene::_holvar_tree_node_center(const HolvarBoardNodeData& node) const {
  return rect_center({_holvar_tree_node_position(node), _holvar_category_card_size(node)});
}

// == Screen: builders ===========================================================================

void RunScene::_ensure_holvar_tree_extra_ui() {
  plat::Panel* panel = holvar_board_panel.get();
  if (!panel) return;

  // Cards, one per node the player can see; never destroyed, only hidden.
  for (const HolvarBoardNodeData& node : HOLVAR_BOARD_NODES) {
    // A node that is still hidden gets its card on a later call, since each board refresh runs
    // this method again.
    if (!_holvar_node_is_player_visible(node)) continue;
    // This test makes the method repeatable: a card that is already in the map is neither built
    // nor connected a second time.
    if (node_map_get<plat::Button>(holvar_tree_node_buttons, node.id)) continue;
    plat::Button* card = find_or_make_child<plat::Button>(panel, std::string(HOLVAR_CARD_PREFIX) + std::string(node.id));
    card->set_focus_mode(plat::FocusMode::All);
    // The press handler outlives this loop, so it carries its own copy of the id.
    const std::string id(node.id);
    card->pressed.connect(this, "holvar_card_" + id, [this, id] { _on_holvar_tree_node_button_pressed(id); });
    holvar_tree_node_buttons[id] = card;
  }
  // Branch labels of the branches that have a card.
  for (const HolvarBoardNodeData& node : HOLVAR_BOARD_NODES) {
    if (!_holvar_node_is_player_visible(node)) continue;
    // Several nodes share a branch; the first visible one brings the label and the others find it
    // here.
    if (node_map_get<plat::Label>(holvar_tree_branch_labels, node.branch)) continue;
    plat::Label* label = find_or_make_child<plat::Label>(panel, _holvar_branch_node_name(node.branch));
    label->set_text(std::string(holvar_branch_display_name(node.branch)));
    holvar_tree_branch_labels[std::string(node.branch)] = label;
  }
  // Connectors, drawn beneath every other control of the panel.
  for (const HolvarBoardNodeData& node : HOLVAR_BOARD_NODES) {
    if (node.parent.empty() || !_holvar_node_is_player_visible(node)) continue;
    // update_holvar_connectors builds the same "parent__child" key to find the line, so the two
    // have to stay alike.
    const std::string key = std::string(node.parent) + "__" + std::string(node.id);
    if (node_map_get<plat::Line2D>(holvar_tree_connection_lines, key)) continue;
    plat::Line2D* line =
        find_or_make_child<plat::Line2D>(panel, plat::format("HolvarTreeConnector_%s_to_%s", node.parent, node.id));
    line->set_width(CONNECTOR_WIDTH);
    line->set_default_color(HOLVAR_CONNECTOR_COLOR);
    panel->move_child(line, 0);
    holvar_tree_connection_lines[key] = line;
  }
  // The list stays hidden: _populate_holvar_tree_option keeps its items up to date, and
  // _layout_holvar_categories hides it again on each pass.
  if (!holvar_tree_option) {
    plat::OptionButton* option = find_or_make_child<plat::OptionButton>(panel, "HolvarTreeOption");
    option->hide();
    holvar_tree_option = option;
  }
  // A button the scene already holds is kept as it is, and in that case no handler is connected
  // here.
  if (!unlock_selected_holvar_node_button) {
    plat::Button* button = find_or_make_child<plat::Button>(panel, "UnlockSelectedHolvarNodeButton");
    button->set_focus_mode(plat::FocusMode::All);
    button->pressed.connect(this, "holvar_unlock_selected", [this] { _unlock_selected_holvar_tree_node(); });
    unlock_selected_holvar_node_button = button;
  }
  if (!holvar_feedback_label) {
    plat::Label* label = find_or_make_child<plat::Label>(panel, "HolvarFeedbackLabel");
    label->set_autowrap(true);
    label->hide();
    label->set_z_index(1);  // above the cards
    holvar_feedback_label = label;
  }
  _ensure_holvar_categories();
}

void RunScene::_ensure_holvar_categories() {
  plat::Panel* panel = holvar_board_panel.get();
  if (!panel) return;
  for (const HolvarCategory& category : HOLVAR_CATEGORY_BRANCHES) {
    if (node_map_get<plat::Button>(holvar_category_buttons, category.name)) continue;
    plat::Button* button = find_or_make_child<plat::Button>(panel, category_button_name(category.name));
    button->set_focus_mode(plat::FocusMode::All);
    const std::string name(category.name);
    button->pressed.connect(this, "holvar_category_" + name, [this, name] { _select_holvar_category(name); });
    holvar_category_buttons[name] = button;
  }
  if (!holvar_category_counts_label)
    holvar_category_counts_label = find_or_make_child<plat::Label>(panel, "HolvarCategoryCounts");
  if (!holvar_parent_label) {
    plat::Label* caption = find_or_make_child<plat::Label>(panel, "HolvarParentLabel");
    caption->set_text(std::string(HOLVAR_PARENT_CAPTION));
    caption->hide();
    holvar_parent_label = caption;
  }
  // The parent buttons are made per parent, not per child: siblings share one, and it is built as
  // soon as one of the children is visible.
  for (const HolvarBoardNodeData& node : HOLVAR_BOARD_NODES) {
    if (node.parent.empty() || !_holvar_node_is_player_visible(node)) continue;
    const std::string parent(node.parent);
    if (node_map_get<plat::Button>(holvar_parent_buttons, parent)) continue;
    plat::Button* button =
        find_or_make_child<plat::Button>(panel, std::string(HOLVAR_PARENT_BUTTON_PREFIX) + parent);
    button->set_focus_mode(plat::FocusMode::All);
    // It stays hidden until _update_holvar_category_details finds that the selected node has this
    // parent.
    button->hide();
    button->pressed.connect(this, "holvar_parent_" + parent,
                            [this, parent] { _on_holvar_tree_node_button_pressed(parent); });
    holvar_parent_buttons[parent] = button;
  }
}

// == Screen: refresh ==============================================================================

void RunScene::_update_holvar_board_ui() {
  _normalize_holvar_tree_unlocks();
  // Comes before the selection is used, because a purchase may just have revealed nodes that have
  // no card yet.
  _ensure_holvar_tree_extra_ui();
  update_holvar_legacy_controls(*this);
  const HolvarBoardNodeData* selected = holvar_board_node_data(selected_holvar_tree_node_id);
  // A selection that names no node, or one the player cannot see, goes back to the root before the
  // steps below use it.
  if (!selected || !_holvar_node_is_player_visible(*selected))
    selected_holvar_tree_node_id = std::string(HOLVAR_ROOT_NODE_ID);
  // Focus moves only while the board is up, so a refresh behind another screen does not pull the
  // focus away from it.
  if (holvar_board_panel.get() && holvar_board_panel.get()->is_visible())
    if (auto* card = node_map_get<plat::Button>(holvar_tree_node_buttons, selected_holvar_tree_node_id))
      card->grab_focus();
  // The selected node decides which category is open. If its category is not one of the board's
  // own, the open one stays, and the default steps in when that name is not valid either.
  const std::string_view category = node_category(selected_holvar_tree_node_id);
  if (is_holvar_category(category)) holvar_category = std::string(category);
  if (!is_holvar_category(holvar_category)) holvar_category = std::string(HOLVAR_DEFAULT_CATEGORY);
  _populate_holvar_tree_option();
  _update_holvar_tree_screen_ui();
  update_holvar_unlock_button(*this);
  // Laid out again with the unlock button's final caption and state, so its
  // width and the focus loop follow them (the pass ends with that layout).
  _apply_ui_visual_hierarchy();
}

void RunScene::_update_holvar_tree_screen_ui() {
  // The cards come first because the connectors read their visibility. The layout comes last
  // because it ends with the focus loop, which takes in only what is shown by then.
  _style_holvar_category_nodes();
  _update_holvar_branch_label_layout();
  update_holvar_connectors(*this);
  _update_holvar_category_details();
  _layout_holvar_categories();
}

void RunScene::_populate_holvar_tree_option() {
  plat::OptionButton* option = holvar_tree_option.get();
  if (!option) return;
  option->clear_items();
  // -1 stands until the selected node is met in the list, and remains if it is not listed.
  int selected_index = -1;
  for (const HolvarBoardNodeData& node : HOLVAR_BOARD_NODES) {
    if (!_holvar_node_is_player_visible(node)) continue;
    option->add_item(plat::format("%s · %s", node.name, _holvar_node_state(node)));
    // The index counts the items added, not the table's rows, because hidden nodes are skipped. If
    // the table's third node is the second visible one, its index is 1.
    if (node.id == selected_holvar_tree_node_id) selected_index = option->item_count() - 1;
  }
  option->select(selected_index);
}

// Cards of the root and the current category; every other card hidden.
void RunScene::_style_holvar_category_nodes() {
  for (const HolvarBoardNodeData& node : HOLVAR_BOARD_NODES) {
    auto* card = node_map_get<plat::Button>(holvar_tree_node_buttons, node.id);
    if (!card) continue;
    const bool is_root = node.parent.empty();
    // The root shows in every category, since the cards of each branch hang below it.
    const bool shown = _holvar_node_is_player_visible(node) && (is_root || holvar_category_for_node(node) == holvar_category);
    card->set_visible(shown);
    if (!shown) continue;
    // Cards stay enabled even for nodes that cannot be bought, so that a player can select and
    // read them; the unlock button is what holds the purchase back.
    card->set_disabled(false);
    style_card(card, node.id == selected_holvar_tree_node_id);
    if (is_root) {
      card->set_text(std::string(HOLVAR_ROOT_CARD_CAPTION));
      card->add_theme_font_size_override("font_size", 15);
    } else {
      card->set_text(plat::format("%s\n%s", node.name, _holvar_node_state(node)));
      card->add_theme_font_size_override("font_size", 17);
    }
    card->set_tooltip_text(_holvar_node_status_text(node.id));
    const plat::Vec2 at = _holvar_tree_node_position(node);
    const plat::Vec2 size = _holvar_category_card_size(node);
    set_control_rect(card, at.x, at.y, size.x, size.y);
  }
}

void RunScene::_update_holvar_branch_label_layout() {
  // Null when the open category has no row; then the loop below hides every label.
  const HolvarCategory* current = category_row(holvar_category);
  for (const auto& [branch, ref] : holvar_tree_branch_labels) {
    auto* label = dynamic_cast<plat::Label*>(ref.get());
    if (!label) continue;
    std::size_t column = 0;
    bool shown = false;
    if (current)
      for (std::size_t i = 0; i < current->branch_count(); ++i)
        if (current->branches[i] == branch) {
          shown = true;
          // The branch's place in its category is its column, the same rule by which
          // _holvar_tree_node_position places the cards.
          column = i;
        }
    label->set_visible(shown);
    if (!shown) continue;
    const std::size_t columns = current->branch_count();
    const float column_width =
        (TREE_WIDTH - COLUMN_GAP * static_cast<float>(columns - 1)) / static_cast<float>(columns);
    // The root card ends at 116 + 44 = 160, so the label runs from 167 to 191 and the cards begin
    // at 198: 7 pixels free above it and 7 below.
    const float y = TREE_TOP + COUNTS_HEIGHT + 8.0f + ROOT_CARD_HEIGHT + CARD_ROW_GAP * 0.5f;
    set_control_rect(label, TREE_LEFT + static_cast<float>(column) * (column_width + COLUMN_GAP), y, column_width,
                     BRANCH_LABEL_HEIGHT);
    label->set_text(std::string(holvar_branch_display_name(branch)));
  }
}

void RunScene::_update_holvar_category_details() {
  const std::int64_t balance = total_holvar_fragments;
  if (plat::Label* counts = holvar_category_counts_label.get()) {
    const HolvarCategoryCounts c = _holvar_category_counts(holvar_category);
    counts->set_text(
        plat::format("%s · %d owned · %d available · %d locked", holvar_category, c.owned, c.available, c.locked));
  }
  for (const HolvarCategory& category : HOLVAR_CATEGORY_BRANCHES) {
    auto* button = node_map_get<plat::Button>(holvar_category_buttons, category.name);
    if (!button) continue;
    // Counted for each category, not just the open one, so every button shows what waits behind
    // it.
    const HolvarCategoryCounts c = _holvar_category_counts(category.name);
    button->set_text(plat::format("%s\n%d owned · %d ready", category.name, c.owned, c.available));
    style_card(button, category.name == holvar_category);
  }
  const HolvarBoardNodeData* selected = holvar_board_node_data(selected_holvar_tree_node_id);
  // This label serves as the details pane, and it keeps its old text if the selection names no
  // node.
  if (plat::Label* details = echo_status_label.get(); details && selected) {
    // The tests are ordered so that a node lacking both its parent and the Fragments names the
    // parent. Only when the price alone is missing is the gap shown: a cost of 5 with a balance of
    // 3 gives "Need 2 more Fragments".
    std::string reason;
    if (_holvar_node_unlocked(holvar_node_id_of(*selected)))
      reason = "Owned · permanent upgrade";
    else if (_holvar_node_available(*selected) && balance >= selected->cost)
      reason = "Ready to buy";
    else if (!_holvar_node_available(*selected))
      reason = "Needs parent upgrade";
    else
      reason = plat::format("Need %d more Fragments", std::max<std::int64_t>(0, selected->cost - balance));
    details->set_text(plat::format("%s\n%s\n\n%s\n\n%s\n\nPrice %dF · Balance %dF", selected->name, reason,
                                   selected->effect, selected->description, selected->cost, balance));
  }
  // False for the root, which hides the caption and each of the parent buttons.
  const bool has_parent = selected && !selected->parent.empty();
  if (plat::Label* caption = holvar_parent_label.get()) caption->set_visible(has_parent);
  for (const auto& [parent_id, ref] : holvar_parent_buttons) {
    auto* button = dynamic_cast<plat::Button*>(ref.get());
    if (!button) continue;
    // The map has one button per parent id, so at most one can match. That matters because the
    // layout puts them all in the same place.
    const bool shown = has_parent && selected->parent == parent_id;
    button->set_visible(shown);
    if (!shown) continue;
    const HolvarBoardNodeData* parent = holvar_board_node_data(parent_id);
    // If the parent has no node, the button shows the bare id instead of a name.
    button->set_text(plat::format("%s · %s", parent ? parent->name : std::string_view(parent_id),
                                  node_category(parent_id)));
    button->set_tooltip_text(_holvar_node_status_text(parent_id));
    style_card(button, false);
  }
}

// The final placement and captions of the board. The details pane, the parent
// button, the feedback line and the two bottom buttons share the right column
// and stack without overlapping.
void RunScene::_layout_holvar_categories() {
  // Nothing is placed until _ensure_holvar_categories has built the category buttons and the
  // counts line.
  if (holvar_category_buttons.empty() || !holvar_category_counts_label) return;
  plat::Panel* panel = holvar_board_panel.get();
  if (!panel) return;
  // Cards and texts are brought up to date here as well, so a layout pass that was not started by
  // a board refresh still ends with the current state.
  _style_holvar_category_nodes();
  _update_holvar_category_details();
  if (plat::Line2D* rail = holvar_node_rail.get()) rail->hide();
  // The legacy status labels and buttons would sit over the categories and cards.
  const std::initializer_list<plat::Control*> legacy_controls = {
      ember_status_label.get(),  anchor_status_label.get(),  wayfinder_status_label.get(),
      unlock_ember_button.get(), unlock_anchor_button.get(), unlock_wayfinder_button.get()};
  for (plat::Control* legacy : legacy_controls)
    if (legacy) legacy->hide();
  plat::Vec2 size = panel->size();
  // A panel without a usable size yet is laid out as if it were 1280 by 720, which keeps the
  // widths and positions below from turning negative.
  if (size.x < 1.0f || size.y < 1.0f) size = {1280.0f, 720.0f};
  if (plat::Label* title = holvar_board_title_label.get()) {
    title->set_text(std::string(HOLVAR_BOARD_TITLE));
    set_control_rect(title, BOARD_MARGIN, BOARD_HEADER_TOP, 520.0f, BOARD_HEADER_HEIGHT);
  }
  if (plat::Label* fragments = holvar_fragments_label.get()) {
    fragments->set_text(plat::format("Holvar Fragments: %d", total_holvar_fragments));
    set_control_rect(fragments, size.x - BOARD_MARGIN - 320.0f, BOARD_HEADER_TOP, 320.0f, BOARD_HEADER_HEIGHT);
  }
  // The accent line parts the header from the board, clear of the counts
  // line and the details pane below it.
  if (plat::Line2D* accent = holvar_board_accent_line.get()) {
    // Halfway between the header's lower edge at 60 and the tree's top at 80, so at 70.
    const float accent_y = (BOARD_HEADER_TOP + BOARD_HEADER_HEIGHT + TREE_TOP) * 0.5f;
    accent->set_points({{BOARD_MARGIN, accent_y}, {size.x - BOARD_MARGIN, accent_y}});
  }
  float y = TREE_TOP;
  for (const HolvarCategory& category : HOLVAR_CATEGORY_BRANCHES) {
    set_control_rect(node_map_get<plat::Button>(holvar_category_buttons, category.name), BOARD_MARGIN, y,
                     CATEGORY_COLUMN_WIDTH, CATEGORY_BUTTON_HEIGHT);
    // Each button takes 56 + 8 = 64, so they start at 80, 144, 208 and so on.
    y += CATEGORY_BUTTON_HEIGHT + CATEGORY_BUTTON_GAP;
  }
  // `y` already lies one gap of 8 below the last category button, so the reset button stands 24
  // below it.
  set_control_rect(reset_progress_button.get(), BOARD_MARGIN, y + 16.0f, CATEGORY_COLUMN_WIDTH, 44.0f);
  set_control_rect(holvar_category_counts_label.get(), TREE_LEFT, TREE_TOP, TREE_WIDTH, COUNTS_HEIGHT);
  // On a narrow panel the column keeps a width of 200 and may then reach past the right margin.
  const float details_width = std::max(200.0f, size.x - DETAILS_LEFT - BOARD_MARGIN);
  set_control_rect(echo_status_label.get(), DETAILS_LEFT, TREE_TOP, details_width, DETAILS_HEIGHT);
  // The right column is stacked by this running height: the caption at 378, the parent button at
  // 406 and the feedback line at 458.
  float dy = TREE_TOP + DETAILS_HEIGHT + 8.0f;
  set_control_rect(holvar_parent_label.get(), DETAILS_LEFT, dy, details_width, 24.0f);
  dy += 28.0f;
  for (const auto& [id, ref] : holvar_parent_buttons)
    set_control_rect(dynamic_cast<plat::Control*>(ref.get()), DETAILS_LEFT, dy, details_width, 44.0f);
  dy += 52.0f;
  const float bottom = size.y - BOARD_MARGIN - BOTTOM_BUTTON_HEIGHT;
  // The feedback line takes the space left above the bottom buttons. On a panel 720 high, `bottom`
  // is 644, so the line is 644 - 458 - 8 = 178 high; it never gets less than 24.
  set_control_rect(holvar_feedback_label.get(), DETAILS_LEFT, dy, details_width, std::max(24.0f, bottom - dy - 8.0f));
  // A button never draws narrower than its caption, so the two widths follow
  // the captions: the unlock button takes the larger share, the close button
  // the rest, and a pair wider than the column reaches left under the tree.
  plat::Button* unlock = unlock_selected_holvar_node_button.get();
  plat::Button* close = close_holvar_board_button.get();
  const float unlock_min = unlock ? unlock->minimum_size().x : 0.0f;
  const float close_min = close ? close->minimum_size().x : 0.0f;
  // With a column of 436 and captions that need 300 and 200, the pair is 300 + 12 + 200 = 512 wide
  // and starts at 820 + 436 - 512 = 744.
  const float pair_width = std::max(details_width, unlock_min + BOTTOM_BUTTON_GAP + close_min);
  const float pair_left = DETAILS_LEFT + details_width - pair_width;
  // The share applies as long as the close button keeps its minimum. With a pair of 436 it gives
  // 424 x 0.62, about 263; if the close button needs 200, the unlock button gets 424 - 200 = 224
  // instead.
  const float unlock_width =
      std::max(unlock_min, std::min((pair_width - BOTTOM_BUTTON_GAP) * UNLOCK_BUTTON_SHARE,
                                    pair_width - BOTTOM_BUTTON_GAP - close_min));
  // Never below the close button's minimum, because the pair is at least as wide as both minimums
  // and the gap together.
  const float close_width = pair_width - BOTTOM_BUTTON_GAP - unlock_width;
  set_control_rect(unlock, pair_left, bottom, unlock_width, BOTTOM_BUTTON_HEIGHT);
  set_control_rect(close, pair_left + unlock_width + BOTTOM_BUTTON_GAP, bottom, close_width, BOTTOM_BUTTON_HEIGHT);
  if (plat::OptionButton* option = holvar_tree_option.get()) option->hide();
  // Has to follow every show, hide and disable above, since the loop is built from the controls'
  // present state.
  _configure_holvar_category_focus();
}

// The loop: category buttons, the reset button under them, shown cards (root
// first), the shown parent button, the unlock button while enabled, the close
// button; wrapping. A keyboard-only player reaches every button of the board.
void RunScene::_configure_holvar_category_focus() {
  std::vector<plat::Control*> loop;
  for (const HolvarCategory& c : HOLVAR_CATEGORY_BRANCHES)
    if (auto* b = node_map_get<plat::Button>(holvar_category_buttons, c.name); b && b->is_visible()) loop.push_back(b);
  // Skipped while hidden or disabled, so the focus does not stop at a button that cannot be
  // pressed.
  if (auto* b = reset_progress_button.get(); b && b->is_visible() && !b->is_disabled()) loop.push_back(b);
  for (const HolvarBoardNodeData& node : HOLVAR_BOARD_NODES)
    if (auto* b = node_map_get<plat::Button>(holvar_tree_node_buttons, node.id); b && b->is_visible())
      loop.push_back(b);
  // At most one of these is visible, the parent of the selected node.
  for (const auto& [id, ref] : holvar_parent_buttons)
    if (auto* b = dynamic_cast<plat::Button*>(ref.get()); b && b->is_visible()) loop.push_back(b);
  if (auto* b = unlock_selected_holvar_node_button.get(); b && b->is_visible() && !b->is_disabled()) loop.push_back(b);
  if (auto* b = close_holvar_board_button.get(); b && b->is_visible()) loop.push_back(b);
  const std::size_t n = loop.size();
  for (std::size_t i = 0; i < n; ++i) {
    // `n` is added before 1 is taken off, because the index is unsigned and would wrap at 0: with
    // five controls the first one's predecessor is (0 + 5 - 1) % 5 = 4. An empty loop never gets
    // here, so there is no division by zero.
    plat::Control* prev = loop[(i + n - 1) % n];
    plat::Control* next = loop[(i + 1) % n];
    // Up and left lead to the same control as the step back, and down and right to the same as the
    // step forward, so the arrow keys follow the loop's order and not the controls' places on the
    // screen.
    for (plat::FocusDir d : {plat::FocusDir::Previous, plat::FocusDir::Top, plat::FocusDir::Left})
      loop[i]->set_focus_neighbor(d, prev);
    for (plat::FocusDir d : {plat::FocusDir::Next, plat::FocusDir::Bottom, plat::FocusDir::Right})
      loop[i]->set_focus_neighbor(d, next);
  }
}

}  // namespace game

// The Holvar Board screen: the permanent upgrades bought with Holvar
// Fragments, the board's unlock state as the scene holds it, its purchase, its
// open and close transitions and the screen itself (creation, refresh, layout,
// focus). The node table and the one ownership rule are holvar_board_nodes.h.
//
// A board purchase changes memory first and puts everything back when the save
// refuses it, so it never outruns the save.
//
// Order of the unit: the board's unlock state and purchase, the screen's
// helpers, the open and close transitions, the screen's builder and refresh.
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
constexpr std::string_view HOLVAR_PARENT_CAPTION = "Requires · select to inspect";
constexpr std::string_view HOLVAR_ROOT_CARD_CAPTION = "Holvar Core · shared foundation · owned";
constexpr plat::Color HOLVAR_FEEDBACK_ERROR_COLOR{1.0f, 0.46f, 0.34f, 1.0f};
constexpr plat::Color HOLVAR_FEEDBACK_OK_COLOR{0.7f, 1.0f, 0.64f, 1.0f};
constexpr plat::Color HOLVAR_SELECTED_TINT{1.0f, 0.84f, 0.42f, 1.0f};
constexpr plat::Color HOLVAR_CONNECTOR_COLOR{0.45f, 0.86f, 1.0f, 0.55f};
constexpr plat::Color WHITE{1.0f, 1.0f, 1.0f, 1.0f};

// Node names of the controls the board screen builds.
constexpr std::string_view HOLVAR_CARD_PREFIX = "HolvarTreeNodeButton_";
constexpr std::string_view HOLVAR_BRANCH_LABEL_PREFIX = "HolvarBranchLabel_";
constexpr std::string_view HOLVAR_PARENT_BUTTON_PREFIX = "HolvarParent_";
constexpr std::string_view HOLVAR_CATEGORY_BUTTON_PREFIX = "HolvarCategory";

// == Board layout (reference view pixels, inside the board panel) ==================
constexpr float BOARD_MARGIN = 24.0f;
constexpr float BOARD_HEADER_HEIGHT = 44.0f;
constexpr float CATEGORY_COLUMN_WIDTH = 200.0f;
constexpr float CATEGORY_BUTTON_HEIGHT = 56.0f;
constexpr float CATEGORY_BUTTON_GAP = 8.0f;
constexpr float TREE_LEFT = BOARD_MARGIN + CATEGORY_COLUMN_WIDTH + 16.0f;
constexpr float TREE_WIDTH = 600.0f;
constexpr float TREE_TOP = 80.0f;
constexpr float COUNTS_HEIGHT = 28.0f;
constexpr float ROOT_CARD_HEIGHT = 44.0f;
constexpr float BRANCH_LABEL_HEIGHT = 24.0f;
constexpr float BRANCH_CARD_HEIGHT = 64.0f;  // branch cards are taller than the root card
constexpr float CARD_ROW_GAP = 14.0f;
constexpr float COLUMN_GAP = 16.0f;
constexpr float DETAILS_LEFT = TREE_LEFT + TREE_WIDTH + 20.0f;
constexpr float DETAILS_HEIGHT = 290.0f;
constexpr float BOTTOM_BUTTON_HEIGHT = 52.0f;
constexpr float CONNECTOR_WIDTH = 2.0f;

// == Small helpers ================================================================

// Places a control by its four offsets from the top-left corner of its parent.
void set_control_rect(plat::Control* control, float x, float y, float w, float h) {
  if (!control) return;
  control->set_anchors(0.0f, 0.0f, 0.0f, 0.0f);
  control->set_offsets(x, y, x + w, y + h);
}

std::string strip_chars(std::string_view text, std::string_view drop) {
  std::string out;
  for (char c : text)
    if (drop.find(c) == std::string_view::npos) out.push_back(c);
  return out;
}

std::string branch_label_name(std::string_view branch) {
  std::string name(branch);
  for (std::string_view from : {std::string_view(" / "), std::string_view("/"), std::string_view(" ")}) {
    std::size_t pos = 0;
    while ((pos = name.find(from, pos)) != std::string::npos) {
      name.replace(pos, from.size(), "_");
      pos += 1;
    }
  }
  return std::string(HOLVAR_BRANCH_LABEL_PREFIX) + name;
}

std::string category_button_name(std::string_view category) {
  return std::string(HOLVAR_CATEGORY_BUTTON_PREFIX) + strip_chars(category, " &");
}

template <class T>
T* node_map_get(const NodeMap& map, std::string_view key) {
  const auto it = map.find(key);
  if (it == map.end()) return nullptr;
  return dynamic_cast<T*>(it->second.get());
}

// == Holvar Board unlock state ======================================================

void normalize_board(RunScene& s) { normalize_holvar_tree_unlocks(s.holvar_board_unlocks); }

// The board's feedback line: green for a success, red for an error, hidden
// while empty.
void set_holvar_feedback(RunScene& s, const std::string& message, bool error) {
  if (!s.holvar_board_panel) return;
  s._ensure_holvar_tree_extra_ui();
  plat::Label* label = s.holvar_feedback_label.get();
  if (!label) return;
  label->set_text(message);
  label->set_font_color(error ? HOLVAR_FEEDBACK_ERROR_COLOR : HOLVAR_FEEDBACK_OK_COLOR);
  label->set_visible(!message.empty());
}

void hide_holvar_feedback(RunScene& s) {
  if (plat::Label* label = s.holvar_feedback_label.get()) label->hide();
}

// The purchase of one node. Memory changes first and is put back as it was
// when the save refuses, so no fragment is spent unless the save holds it.
bool unlock_holvar_node(RunScene& s, std::string_view node_id) {
  const HolvarPurchaseCheck check = holvar_purchase_check(s.holvar_board_unlocks, node_id, s.total_holvar_fragments);
  if (!check.accepted) {
    s._update_hud(check.message);
    return false;
  }
  const HolvarBoardNodeData& node = *holvar_board_node_data(node_id);
  const std::int64_t balance_before = s.total_holvar_fragments;
  const HolvarBoardUnlocks unlocks_before = s.holvar_board_unlocks;

  s.total_holvar_fragments -= node.cost;
  set_holvar_node_unlocked(s.holvar_board_unlocks, holvar_node_id_of(node), true);

  if (!s._save_progress()) {
    s.total_holvar_fragments = balance_before;
    s.holvar_board_unlocks = unlocks_before;
    s._update_holvar_board_ui();
    const std::string message = holvar_unlock_not_saved_message(node.name);
    set_holvar_feedback(s, message, true);
    s._update_hud(message);
    return false;
  }

  s._update_holvar_board_ui();
  const bool cleanup_pending = s.last_save_outcome.reason == SaveReason::SavedCleanupPending;
  const std::string message = holvar_unlock_saved_message(node.name, cleanup_pending);
  set_holvar_feedback(s, message, false);
  s._update_hud(message);
  return true;
}

// Shows the surface the state implies once a secondary panel has closed.
void restore_surface_from_state(RunScene& s) {
  auto shown = [](const auto& ref) { return ref.get() && ref.get()->is_visible(); };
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

// == Holvar Board screen ==============================================================

bool node_visible(const HolvarBoardUnlocks& u, std::string_view id) {
  const HolvarBoardNodeData* node = holvar_board_node_data(id);
  return node && holvar_node_is_player_visible(u, *node);
}

std::string_view node_category(std::string_view id) {
  const HolvarBoardNodeData* node = holvar_board_node_data(id);
  return node ? holvar_category_for_node(*node) : HOLVAR_SHARED_CATEGORY;
}

const HolvarCategory* category_row(std::string_view name) {
  for (const HolvarCategory& c : HOLVAR_CATEGORIES)
    if (c.name == name) return &c;
  return nullptr;
}

void on_holvar_tree_node_button_pressed(RunScene& s, const std::string& node_id) {
  s.note_operation("_on_holvar_tree_node_button_pressed");
  const HolvarBoardUnlocks& u = s.holvar_board_unlocks;
  if (!node_visible(u, node_id)) return;
  s.selected_holvar_tree_node_id = node_id;
  const std::string_view category = node_category(node_id);
  if (category != HOLVAR_SHARED_CATEGORY) s.holvar_category = std::string(category);
  s.holvar_category_selection[s.holvar_category] = node_id;
  hide_holvar_feedback(s);
  s._update_holvar_board_ui();
}

void select_holvar_category(RunScene& s, const std::string& category) {
  s.note_operation("_select_holvar_category");
  if (!is_holvar_category(category)) return;
  s.holvar_category_selection[s.holvar_category] = s.selected_holvar_tree_node_id;
  s.holvar_category = category;
  const HolvarBoardUnlocks& u = s.holvar_board_unlocks;
  std::string chosen;
  const auto remembered = s.holvar_category_selection.find(category);
  if (remembered != s.holvar_category_selection.end() && remembered->is_string()) {
    const std::string id = remembered->get<std::string>();
    if (node_visible(u, id) && node_category(id) == category) chosen = id;
  }
  if (chosen.empty())
    for (const HolvarBoardNodeData& node : HOLVAR_BOARD_NODES)
      if (holvar_node_is_player_visible(u, node) && holvar_category_for_node(node) == category) {
        chosen = std::string(node.id);
        break;
      }
  if (chosen.empty()) chosen = std::string(HOLVAR_ROOT_NODE_ID);
  s.selected_holvar_tree_node_id = chosen;
  hide_holvar_feedback(s);
  s._update_holvar_board_ui();
  if (auto* card = node_map_get<plat::Button>(s.holvar_tree_node_buttons, chosen)) card->grab_focus();
}

void unlock_selected_holvar_tree_node(RunScene& s) {
  s.note_operation("_unlock_selected_holvar_tree_node");
  unlock_holvar_node(s, s.selected_holvar_tree_node_id);
}

// Card placement: the root spans the tree area; a branch's cards stack in its
// column by their place in the branch (preview nodes do not count).
plat::Rect2 holvar_card_rect(const HolvarBoardNodeData& node, std::string_view current_category) {
  const float tree_top = TREE_TOP + COUNTS_HEIGHT + 8.0f;
  if (node.parent.empty()) return {{TREE_LEFT, tree_top}, {TREE_WIDTH, ROOT_CARD_HEIGHT}};
  const HolvarCategory* category = category_row(holvar_category_for_node(node));
  if (!category) category = category_row(current_category);
  std::size_t column = 0;
  std::size_t columns = 1;
  if (category) {
    columns = category->branch_count();
    column = (columns == 2 && category->branches[1] == node.branch) ? 1 : 0;
  }
  int row = 0;
  for (const HolvarBoardNodeData& other : HOLVAR_BOARD_NODES) {
    if (other.id == node.id) break;
    if (other.branch == node.branch && !other.preview_only) ++row;
  }
  const float column_width = (TREE_WIDTH - COLUMN_GAP * static_cast<float>(columns - 1)) / static_cast<float>(columns);
  const float x = TREE_LEFT + static_cast<float>(column) * (column_width + COLUMN_GAP);
  const float y = tree_top + ROOT_CARD_HEIGHT + CARD_ROW_GAP + BRANCH_LABEL_HEIGHT +
                  static_cast<float>(row) * (BRANCH_CARD_HEIGHT + CARD_ROW_GAP);
  return {{x, y}, {column_width, BRANCH_CARD_HEIGHT}};
}

plat::Vec2 rect_center(const plat::Rect2& r) { return {r.position.x + r.size.x * 0.5f, r.position.y + r.size.y * 0.5f}; }

void style_card(plat::Button* card, bool selected) {
  card->set_self_modulate(selected ? HOLVAR_SELECTED_TINT : WHITE);
  card->set_tag("holvar_selected", selected);
}

// The controls that ask the player to move through the board, in loop order.
void configure_holvar_focus(RunScene& s, const HolvarBoardUnlocks&) {
  std::vector<plat::Control*> loop;
  for (const HolvarCategory& c : HOLVAR_CATEGORIES)
    if (auto* b = node_map_get<plat::Button>(s.holvar_category_buttons, c.name); b && b->is_visible())
      loop.push_back(b);
  for (const HolvarBoardNodeData& node : HOLVAR_BOARD_NODES)
    if (auto* b = node_map_get<plat::Button>(s.holvar_tree_node_buttons, node.id); b && b->is_visible())
      loop.push_back(b);
  for (const auto& [id, ref] : s.holvar_parent_buttons)
    if (auto* b = dynamic_cast<plat::Button*>(ref.get()); b && b->is_visible()) loop.push_back(b);
  if (auto* b = s.unlock_selected_holvar_node_button.get(); b && b->is_visible() && !b->is_disabled())
    loop.push_back(b);
  if (auto* b = s.close_holvar_board_button.get(); b && b->is_visible()) loop.push_back(b);
  const std::size_t n = loop.size();
  for (std::size_t i = 0; i < n; ++i) {
    plat::Control* prev = loop[(i + n - 1) % n];
    plat::Control* next = loop[(i + 1) % n];
    for (plat::FocusDir d : {plat::FocusDir::Previous, plat::FocusDir::Top, plat::FocusDir::Left})
      loop[i]->set_focus_neighbor(d, prev);
    for (plat::FocusDir d : {plat::FocusDir::Next, plat::FocusDir::Bottom, plat::FocusDir::Right})
      loop[i]->set_focus_neighbor(d, next);
  }
}

// Cards, branch labels and connectors of the current category.
void style_holvar_category_nodes(RunScene& s, const HolvarBoardUnlocks& u) {
  for (const HolvarBoardNodeData& node : HOLVAR_BOARD_NODES) {
    auto* card = node_map_get<plat::Button>(s.holvar_tree_node_buttons, node.id);
    if (!card) continue;
    const bool is_root = node.parent.empty();
    const bool shown =
        holvar_node_is_player_visible(u, node) && (is_root || holvar_category_for_node(node) == s.holvar_category);
    card->set_visible(shown);
    if (!shown) continue;
    card->set_disabled(false);
    if (is_root) {
      card->set_text(std::string(HOLVAR_ROOT_CARD_CAPTION));
      card->add_theme_font_size_override("font_size", 15);
    } else {
      card->set_text(plat::format("%s\n%s", node.name, holvar_node_state(u, node, s.total_holvar_fragments)));
      card->add_theme_font_size_override("font_size", 17);
    }
    card->set_tooltip_text(holvar_node_status_text(u, node.id, s.total_holvar_fragments));
    style_card(card, node.id == s.selected_holvar_tree_node_id);
    const plat::Rect2 r = holvar_card_rect(node, s.holvar_category);
    set_control_rect(card, r.position.x, r.position.y, r.size.x, r.size.y);
  }
}

void update_holvar_branch_labels(RunScene& s) {
  const HolvarCategory* current = category_row(s.holvar_category);
  for (const auto& [branch, ref] : s.holvar_tree_branch_labels) {
    auto* label = dynamic_cast<plat::Label*>(ref.get());
    if (!label) continue;
    std::size_t column = 0;
    bool shown = false;
    if (current)
      for (std::size_t i = 0; i < current->branch_count(); ++i)
        if (current->branches[i] == branch) {
          shown = true;
          column = i;
        }
    label->set_visible(shown);
    if (!shown) continue;
    const std::size_t columns = current->branch_count();
    const float column_width =
        (TREE_WIDTH - COLUMN_GAP * static_cast<float>(columns - 1)) / static_cast<float>(columns);
    const float y = TREE_TOP + COUNTS_HEIGHT + 8.0f + ROOT_CARD_HEIGHT + CARD_ROW_GAP * 0.5f;
    set_control_rect(label, TREE_LEFT + static_cast<float>(column) * (column_width + COLUMN_GAP), y, column_width,
                     BRANCH_LABEL_HEIGHT);
    label->set_text(std::string(holvar_branch_display_name(branch)));
  }
}

void update_holvar_connectors(RunScene& s) {
  for (const HolvarBoardNodeData& node : HOLVAR_BOARD_NODES) {
    if (node.parent.empty()) continue;
    auto* line = node_map_get<plat::Line2D>(s.holvar_tree_connection_lines,
                                            std::string(node.parent) + "__" + std::string(node.id));
    if (!line) continue;
    auto* parent_card = node_map_get<plat::Button>(s.holvar_tree_node_buttons, node.parent);
    auto* child_card = node_map_get<plat::Button>(s.holvar_tree_node_buttons, node.id);
    const bool shown = parent_card && child_card && parent_card->is_visible() && child_card->is_visible();
    line->set_visible(shown);
    if (!shown) continue;
    const HolvarBoardNodeData& parent = *holvar_board_node_data(node.parent);
    line->set_points({rect_center(holvar_card_rect(parent, s.holvar_category)),
                      rect_center(holvar_card_rect(node, s.holvar_category))});
  }
}

void update_holvar_category_details(RunScene& s, const HolvarBoardUnlocks& u) {
  const std::int64_t balance = s.total_holvar_fragments;
  if (plat::Label* counts = s.holvar_category_counts_label.get()) {
    const HolvarCategoryCounts c = holvar_category_counts(u, s.holvar_category, balance);
    counts->set_text(
        plat::format("%s · %d owned · %d available · %d locked", s.holvar_category, c.owned, c.available, c.locked));
  }
  for (const HolvarCategory& category : HOLVAR_CATEGORIES) {
    auto* button = node_map_get<plat::Button>(s.holvar_category_buttons, category.name);
    if (!button) continue;
    const HolvarCategoryCounts c = holvar_category_counts(u, category.name, balance);
    button->set_text(plat::format("%s\n%d owned · %d ready", category.name, c.owned, c.available));
    style_card(button, category.name == s.holvar_category);
  }
  const HolvarBoardNodeData* selected = holvar_board_node_data(s.selected_holvar_tree_node_id);
  if (plat::Label* details = s.echo_status_label.get(); details && selected) {
    std::string reason;
    if (holvar_node_unlocked(u, *selected))
      reason = "Owned · permanent upgrade";
    else if (holvar_node_available(u, *selected) && balance >= selected->cost)
      reason = "Ready to buy";
    else if (!holvar_node_available(u, *selected))
      reason = "Needs parent upgrade";
    else
      reason = plat::format("Need %d more Fragments", std::max<std::int64_t>(0, selected->cost - balance));
    details->set_text(plat::format("%s\n%s\n\n%s\n\n%s\n\nPrice %dF · Balance %dF", selected->name, reason,
                                   selected->effect, selected->description, selected->cost, balance));
  }
  const bool has_parent = selected && !selected->parent.empty();
  if (plat::Label* caption = s.holvar_parent_label.get()) caption->set_visible(has_parent);
  for (const auto& [parent_id, ref] : s.holvar_parent_buttons) {
    auto* button = dynamic_cast<plat::Button*>(ref.get());
    if (!button) continue;
    const bool shown = has_parent && selected->parent == parent_id;
    button->set_visible(shown);
    if (!shown) continue;
    const HolvarBoardNodeData* parent = holvar_board_node_data(parent_id);
    button->set_text(plat::format("%s · %s", parent ? parent->name : std::string_view(parent_id),
                                  node_category(parent_id)));
    button->set_tooltip_text(holvar_node_status_text(u, parent_id, balance));
    style_card(button, false);
  }
}

// The final placement and captions of the board.
void layout_holvar_categories(RunScene& s, const HolvarBoardUnlocks& u) {
  if (s.holvar_category_buttons.empty() || !s.holvar_category_counts_label) return;
  plat::Panel* panel = s.holvar_board_panel.get();
  if (!panel) return;
  style_holvar_category_nodes(s, u);
  update_holvar_category_details(s, u);
  if (plat::Line2D* rail = s.holvar_node_rail.get()) rail->hide();
  // The legacy status labels and buttons would sit over the categories and cards.
  const std::initializer_list<plat::Control*> legacy_controls = {
      s.ember_status_label.get(),  s.anchor_status_label.get(),  s.wayfinder_status_label.get(),
      s.unlock_ember_button.get(), s.unlock_anchor_button.get(), s.unlock_wayfinder_button.get()};
  for (plat::Control* legacy : legacy_controls)
    if (legacy) legacy->hide();
  plat::Vec2 size = panel->size();
  if (size.x < 1.0f || size.y < 1.0f) size = {1280.0f, 720.0f};
  if (plat::Label* title = s.holvar_board_title_label.get()) {
    title->set_text(std::string(HOLVAR_BOARD_TITLE));
    set_control_rect(title, BOARD_MARGIN, 16.0f, 520.0f, BOARD_HEADER_HEIGHT);
  }
  if (plat::Label* fragments = s.holvar_fragments_label.get()) {
    fragments->set_text(plat::format("Holvar Fragments: %d", s.total_holvar_fragments));
    set_control_rect(fragments, size.x - BOARD_MARGIN - 320.0f, 16.0f, 320.0f, BOARD_HEADER_HEIGHT);
  }
  float y = TREE_TOP;
  for (const HolvarCategory& category : HOLVAR_CATEGORIES) {
    set_control_rect(node_map_get<plat::Button>(s.holvar_category_buttons, category.name), BOARD_MARGIN, y,
                     CATEGORY_COLUMN_WIDTH, CATEGORY_BUTTON_HEIGHT);
    y += CATEGORY_BUTTON_HEIGHT + CATEGORY_BUTTON_GAP;
  }
  set_control_rect(s.reset_progress_button.get(), BOARD_MARGIN, y + 16.0f, CATEGORY_COLUMN_WIDTH, 44.0f);
  set_control_rect(s.holvar_category_counts_label.get(), TREE_LEFT, TREE_TOP, TREE_WIDTH, COUNTS_HEIGHT);
  const float details_width = std::max(200.0f, size.x - DETAILS_LEFT - BOARD_MARGIN);
  set_control_rect(s.echo_status_label.get(), DETAILS_LEFT, TREE_TOP, details_width, DETAILS_HEIGHT);
  float dy = TREE_TOP + DETAILS_HEIGHT + 8.0f;
  set_control_rect(s.holvar_parent_label.get(), DETAILS_LEFT, dy, details_width, 24.0f);
  dy += 28.0f;
  for (const auto& [id, ref] : s.holvar_parent_buttons)
    set_control_rect(dynamic_cast<plat::Control*>(ref.get()), DETAILS_LEFT, dy, details_width, 44.0f);
  dy += 52.0f;
  const float bottom = size.y - BOARD_MARGIN - BOTTOM_BUTTON_HEIGHT;
  set_control_rect(s.holvar_feedback_label.get(), DETAILS_LEFT, dy, details_width, std::max(24.0f, bottom - dy - 8.0f));
  const float half = (details_width - 12.0f) * 0.5f;
  set_control_rect(s.unlock_selected_holvar_node_button.get(), DETAILS_LEFT, bottom, half, BOTTOM_BUTTON_HEIGHT);
  set_control_rect(s.close_holvar_board_button.get(), DETAILS_LEFT + half + 12.0f, bottom, half,
                   BOTTOM_BUTTON_HEIGHT);
  if (plat::OptionButton* option = s.holvar_tree_option.get()) option->hide();
  configure_holvar_focus(s, u);
}

void populate_holvar_tree_option(RunScene& s, const HolvarBoardUnlocks& u) {
  plat::OptionButton* option = s.holvar_tree_option.get();
  if (!option) return;
  option->clear_items();
  int selected_index = -1;
  for (const HolvarBoardNodeData& node : HOLVAR_BOARD_NODES) {
    if (!holvar_node_is_player_visible(u, node)) continue;
    option->add_item(plat::format("%s · %s", node.name, holvar_node_state(u, node, s.total_holvar_fragments)));
    if (node.id == s.selected_holvar_tree_node_id) selected_index = option->item_count() - 1;
  }
  option->select(selected_index);
}

// The three oldest nodes keep their own status labels and buttons (kept
// hidden by the board's layout; the card screen is how a player buys).
void update_holvar_legacy_controls(RunScene& s, const HolvarBoardUnlocks& u) {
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
    const bool owned = holvar_node_unlocked(u, row.id);
    if (row.label) row.label->set_text(holvar_node_status_text(u, node.id, s.total_holvar_fragments));
    if (row.button) {
      row.button->set_disabled(owned || !holvar_node_available(u, node) || s.total_holvar_fragments < row.cost);
      row.button->set_text(std::string(owned ? row.owned_caption : row.locked_caption));
    }
  }
}

void update_holvar_unlock_button(RunScene& s, const HolvarBoardUnlocks& u) {
  plat::Button* button = s.unlock_selected_holvar_node_button.get();
  if (!button) return;
  const HolvarBoardNodeData* node = holvar_board_node_data(s.selected_holvar_tree_node_id);
  const bool owned = node && holvar_node_unlocked(u, *node);
  const bool disabled = !node || node->preview_only || owned || !holvar_node_available(u, *node) ||
                        node->cost > s.total_holvar_fragments;
  button->set_disabled(disabled);
  if (node && node->preview_only)
    button->set_text("Future Node");
  else if (owned)
    button->set_text("Selected Unlocked");
  else
    button->set_text(plat::format("Unlock Selected (%dF)", node ? node->cost : 0));
}

}  // namespace

// == Ownership, transitions and legacy buttons =======================================

bool RunScene::_holvar_node_unlocked(HolvarNodeId node) const {
  return holvar_node_unlocked(holvar_board_unlocks, node);
}

void RunScene::_open_holvar_board() {
  note_operation("_open_holvar_board");
  // A waiting optional score rename closes first; the arcade name panel is
  // the visible part of it.
  if (plat::Panel* name_panel = arcade_name_panel.get()) name_panel->hide();
  if (plat::Panel* results = results_panel.get()) results->hide();
  if (plat::Panel* kits = starter_kit_panel.get()) kits->hide();
  if (plat::Panel* board = holvar_board_panel.get()) board->show();
  _apply_surface_ownership("secondary");
  _ensure_holvar_tree_extra_ui();
  hide_holvar_feedback(*this);
  _update_holvar_board_ui();
  _update_hud(std::string(HOLVAR_BOARD_OPEN_STATUS));
  _show_tutorial_hint(std::string(HOLVAR_HINT_TOPIC), std::string(HOLVAR_HINT_TITLE), std::string(HOLVAR_HINT_BODY),
                      0.0, true);
}

void RunScene::_close_holvar_board() {
  note_operation("_close_holvar_board");
  if (plat::Panel* board = holvar_board_panel.get()) board->hide();
  hide_holvar_feedback(*this);
  if (results_awarded) {
    if (plat::Panel* results = results_panel.get()) results->show();
    if (plat::Panel* kits = starter_kit_panel.get()) kits->hide();
  }
  restore_surface_from_state(*this);
  _update_hud(std::string(HOLVAR_BOARD_CLOSED_STATUS));
  _hide_tutorial_hint();
}

void RunScene::_unlock_ember_node() {
  note_operation("_unlock_ember_node");
  unlock_holvar_node(*this, holvar_node_id_text(HolvarNodeId::ember_node));
}

void RunScene::_unlock_anchor_node() {
  note_operation("_unlock_anchor_node");
  unlock_holvar_node(*this, holvar_node_id_text(HolvarNodeId::anchor_node));
}

void RunScene::_unlock_wayfinder_node() {
  note_operation("_unlock_wayfinder_node");
  unlock_holvar_node(*this, holvar_node_id_text(HolvarNodeId::wayfinder_node));
}

// == Holvar Board screen ==========================================================================

void RunScene::_ensure_holvar_tree_extra_ui() {
  plat::Panel* panel = holvar_board_panel.get();
  if (!panel) return;
  const HolvarBoardUnlocks& u = holvar_board_unlocks;

  // Cards, one per node the player can see; never destroyed, only hidden.
  for (const HolvarBoardNodeData& node : HOLVAR_BOARD_NODES) {
    if (!holvar_node_is_player_visible(u, node)) continue;
    if (node_map_get<plat::Button>(holvar_tree_node_buttons, node.id)) continue;
    plat::Button* card = find_or_make_child<plat::Button>(panel, std::string(HOLVAR_CARD_PREFIX) + std::string(node.id));
    card->set_focus_mode(plat::FocusMode::All);
    const std::string id(node.id);
    card->pressed.connect(this, "holvar_card_" + id, [this, id] { on_holvar_tree_node_button_pressed(*this, id); });
    holvar_tree_node_buttons[id] = card;
  }
  // Branch labels of the branches that have a card.
  for (const HolvarBoardNodeData& node : HOLVAR_BOARD_NODES) {
    if (!holvar_node_is_player_visible(u, node)) continue;
    if (node_map_get<plat::Label>(holvar_tree_branch_labels, node.branch)) continue;
    plat::Label* label = find_or_make_child<plat::Label>(panel, branch_label_name(node.branch));
    label->set_text(std::string(holvar_branch_display_name(node.branch)));
    holvar_tree_branch_labels[std::string(node.branch)] = label;
  }
  // Connectors, drawn beneath every other control of the panel.
  for (const HolvarBoardNodeData& node : HOLVAR_BOARD_NODES) {
    if (node.parent.empty() || !holvar_node_is_player_visible(u, node)) continue;
    const std::string key = std::string(node.parent) + "__" + std::string(node.id);
    if (node_map_get<plat::Line2D>(holvar_tree_connection_lines, key)) continue;
    plat::Line2D* line =
        find_or_make_child<plat::Line2D>(panel, plat::format("HolvarTreeConnector_%s_to_%s", node.parent, node.id));
    line->set_width(CONNECTOR_WIDTH);
    line->set_default_color(HOLVAR_CONNECTOR_COLOR);
    panel->move_child(line, 0);
    holvar_tree_connection_lines[key] = line;
  }
  if (!holvar_tree_option) {
    plat::OptionButton* option = find_or_make_child<plat::OptionButton>(panel, "HolvarTreeOption");
    option->hide();
    holvar_tree_option = option;
  }
  if (!unlock_selected_holvar_node_button) {
    plat::Button* button = find_or_make_child<plat::Button>(panel, "UnlockSelectedHolvarNodeButton");
    button->set_focus_mode(plat::FocusMode::All);
    button->pressed.connect(this, "holvar_unlock_selected", [this] { unlock_selected_holvar_tree_node(*this); });
    unlock_selected_holvar_node_button = button;
  }
  if (!holvar_feedback_label) {
    plat::Label* label = find_or_make_child<plat::Label>(panel, "HolvarFeedbackLabel");
    label->set_autowrap(true);
    label->hide();
    label->set_z_index(1);  // above the cards
    holvar_feedback_label = label;
  }
  // The category controls.
  for (const HolvarCategory& category : HOLVAR_CATEGORIES) {
    if (node_map_get<plat::Button>(holvar_category_buttons, category.name)) continue;
    plat::Button* button = find_or_make_child<plat::Button>(panel, category_button_name(category.name));
    button->set_focus_mode(plat::FocusMode::All);
    const std::string name(category.name);
    button->pressed.connect(this, "holvar_category_" + name, [this, name] { select_holvar_category(*this, name); });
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
  for (const HolvarBoardNodeData& node : HOLVAR_BOARD_NODES) {
    if (node.parent.empty() || !holvar_node_is_player_visible(u, node)) continue;
    const std::string parent(node.parent);
    if (node_map_get<plat::Button>(holvar_parent_buttons, parent)) continue;
    plat::Button* button =
        find_or_make_child<plat::Button>(panel, std::string(HOLVAR_PARENT_BUTTON_PREFIX) + parent);
    button->set_focus_mode(plat::FocusMode::All);
    button->hide();
    button->pressed.connect(this, "holvar_parent_" + parent,
                            [this, parent] { on_holvar_tree_node_button_pressed(*this, parent); });
    holvar_parent_buttons[parent] = button;
  }
}

void RunScene::_update_holvar_board_ui() {
  normalize_board(*this);
  _ensure_holvar_tree_extra_ui();
  const HolvarBoardUnlocks& u = holvar_board_unlocks;
  update_holvar_legacy_controls(*this, u);
  if (!node_visible(u, selected_holvar_tree_node_id)) selected_holvar_tree_node_id = std::string(HOLVAR_ROOT_NODE_ID);
  const std::string_view category = node_category(selected_holvar_tree_node_id);
  if (is_holvar_category(category)) holvar_category = std::string(category);
  if (!is_holvar_category(holvar_category)) holvar_category = std::string(HOLVAR_DEFAULT_CATEGORY);
  populate_holvar_tree_option(*this, u);
  style_holvar_category_nodes(*this, u);
  update_holvar_branch_labels(*this);
  update_holvar_connectors(*this);
  update_holvar_category_details(*this, u);
  update_holvar_unlock_button(*this, u);
  layout_holvar_categories(*this, u);
  if (holvar_board_panel.get() && holvar_board_panel.get()->is_visible())
    if (auto* card = node_map_get<plat::Button>(holvar_tree_node_buttons, selected_holvar_tree_node_id))
      card->grab_focus();
}

}  // namespace game

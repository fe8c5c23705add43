// RunScene cosmetic styles: what each category shows, the Style Index's
// text and choice lists, and equipping an earned look.
//
// Every name and colour follows from the category's effective style level
// (the player level on Automatic, else the pinned look's level) through the
// look tables of VelithStyleChoices. A choice changes only through a saved
// write: the proposed record is the whole record that would be saved now with
// the new choice in its copy, and the scene takes the choice once that write
// holds; a refused write leaves memory as it was.
#include <string>
#include <vector>

#include "game/run_scene.h"
#include "game/run_scene_wiring.h"
#include "game/meta/velith_style_choices.h"
#include "platform/strings.h"

namespace game {

namespace {

// One of the three notices that _equip_style_choice puts in style_choice_notice, which
// _style_index_body_text prints as its last line.
constexpr std::string_view STYLE_REFUSED_NOTICE = "Choose an earned style between runs, after results are saved.";
constexpr std::string_view STYLE_NOT_SAVED_NOTICE = "Style was not saved. Your equipped look is unchanged. Retry after save recovery.";
constexpr std::string_view STYLE_SAVED_NOTICE = "Saved. Your earned styles stay available.";
// The category key is appended to form the control's name, so core gives StyleChoice_core.
// _ensure_style_choices_ui looks the child up by that name before making one.
constexpr std::string_view STYLE_CHOICE_PREFIX = "StyleChoice_";
constexpr std::string_view STYLE_CHOICE_LABEL_PREFIX = "StyleChoiceLabel_";
constexpr int STYLE_CHOICE_FONT_SIZE = 18;
// The choice column of the Style Index, right of its text column (panel coordinates).
constexpr float CHOICE_LEFT = 424.0f;  // right of the text column (40 to 400)
constexpr float CHOICE_RIGHT = 816.0f;  // the panel's inner margin (24) short of its right edge
constexpr float CHOICE_TOP = 64.0f;
constexpr float CHOICE_LABEL_HEIGHT = 26.0f;
constexpr float CHOICE_LIST_HEIGHT = 40.0f;
// A label, the 4 unit space and its list take 26 + 4 + 40 = 70, so 30 units stay free before the
// next label. A taller label or list has to fit within this gap.
constexpr float CHOICE_PAIR_GAP = 100.0f;  // from one label's top to the next

// The looks of one category, in catalogue order.
std::vector<const StyleLook*> category_looks(std::string_view category) {
  // The pointers refer to CATALOG's own rows, which is why the loop binds by reference; pointers
  // to a copied row would dangle. The order matters too: _refresh_style_choices_ui numbers its
  // items by it and _on_style_choice_selected turns those numbers back into looks.
  std::vector<const StyleLook*> looks;
  for (const StyleLook& row : VelithStyleChoices::CATALOG)
    if (row.category == category) looks.push_back(&row);
  return looks;
}

// The choice standing for a category: its id, or "auto".
std::string standing_choice(const plat::Json& selected, std::string_view category) {
  // Anything but an object holding a string for this category counts as Automatic, so a damaged or
  // empty record still gives the list an entry to show.
  if (selected.is_object())
    if (const auto it = selected.find(category); it != selected.end() && it->is_string())
      return it->get<std::string>();
  return std::string(VelithStyleChoices::AUTOMATIC);
}

}  // namespace

// Works in four steps: refuse, answer at once when the choice already stands, write the proposed
// record, then take the choice into memory. True means the choice stands afterwards, whether or
// not a write was needed.
bool RunScene::_equip_style_choice(const std::string& category, const std::string& style_id,
                                   const std::string& save_path) {
  note_operation("_equip_style_choice");
  // The lists are rebuilt from the standing choice whatever happens.
  const auto refresh = [this](std::string_view notice) {
    // An empty notice keeps the one already shown.
    if (!notice.empty()) style_choice_notice = std::string(notice);
    // A refused pick changes neither the level nor the standing choice, so the old fingerprint
    // would still match and the list would go on showing the refused item.
    style_ui_fingerprint.clear();
    _update_style_index_ui();
  };
  // The write below stores the whole progress record, so no style is saved while awarded results
  // have not reached the disk or a tier mastery is still pending.
  const bool results_unsaved = results_awarded && !last_arcade_result_save_succeeded;
  const bool mastery_pending = pending_tier_mastery.has_value();
  // This test comes before the comparison with the standing choice, so during a run even picking
  // the look already equipped is refused.
  if (running || results_unsaved || mastery_pending || !VelithStyleChoices::allowed(category, style_id, player_level)) {
    refresh(STYLE_REFUSED_NOTICE);
    return false;
  }
  const plat::Json standing = VelithStyleChoices::normalize(VelithStyleChoices::data(selected_style_ids, player_level),
                                                            player_level);
  // A category missing from the record counts as Automatic. Picking what already stands succeeds
  // without a write and leaves the notice alone.
  if (standing.value(category, std::string(VelithStyleChoices::AUTOMATIC)) == style_id) {
    refresh({});
    return true;
  }
  plat::Json proposed = _progress_save_data();
  const auto saved = proposed.find("style_choices");
  // The choices start from the record about to be saved, not from selected_style_ids. A record
  // without them passes a null value to normalize.
  plat::Json choices = VelithStyleChoices::normalize(saved != proposed.end() ? *saved : plat::Json(), player_level);
  choices[category] = style_id;
  proposed["style_choices"] = VelithStyleChoices::data(choices, player_level);
  // Nothing in memory has changed up to here, so a failed write needs no undoing.
  if (!_write_progress_data(proposed, save_path)) {
    refresh(STYLE_NOT_SAVED_NOTICE);
    return false;
  }
  // Has to come before the refresh calls below, since the look names and colours read
  // selected_style_ids through _style_level.
  selected_style_ids = choices;
  style_choice_notice = std::string(STYLE_SAVED_NOTICE);
  style_ui_fingerprint.clear();
  _apply_player_visual_identity();
  _apply_stage_visual_identity();
  _update_lane_guides();
  _update_style_index_ui();
  _update_build_identity_labels();
  return true;
}

// == Looks ===========================================================================

std::int64_t RunScene::_style_level(std::string_view category) const {
  // The name and colour getters below all ask here, so a category's name and colour come from the
  // same level.
  return VelithStyleChoices::effective_level(selected_style_ids, category, player_level);
}

std::string RunScene::_active_core_style_name() const {
  return std::string(VelithStyleChoices::core_look(_style_level("core")).name);
}

std::string RunScene::_active_trail_style_name() const {
  // The trail look depends on the starter kit's accent as well as on the level.
  // _active_trail_style_color passes the same pair, which keeps the name and the colour on one
  // look.
  return std::string(VelithStyleChoices::trail_look(_style_level("trail"), active_starter_kit_accent_color).name);
}

std::string RunScene::_current_style_theme_name() const {
  return std::string(VelithStyleChoices::theme_look(_style_level("theme")).name);
}

std::string RunScene::_active_gate_effect_name() const {
  return std::string(VelithStyleChoices::gate_look(_style_level("gate")).name);
}

plat::Color RunScene::_active_core_style_color() const {
  return VelithStyleChoices::core_look(_style_level("core")).color;
}

plat::Color RunScene::_active_trail_style_color() const {
  return VelithStyleChoices::trail_look(_style_level("trail"), active_starter_kit_accent_color).color;
}

plat::Color RunScene::_active_gate_effect_color() const {
  return VelithStyleChoices::gate_look(_style_level("gate")).color;
}

plat::Color RunScene::_style_theme_accent_color() const {
  return VelithStyleChoices::theme_look(_style_level("theme")).color;
}

std::string RunScene::_basic_style_unlock_summary() const { return VelithStyleChoices::unlock_summary(player_level); }

// The empty strings become blank lines between the paragraphs. Without a notice the text simply
// ends in an empty line.
std::string RunScene::_style_index_body_text() const {
  return plat::join({plat::format("PLAYER LEVEL %d", player_level), "", "EQUIPPED",
                     plat::format("Core: %s", _active_core_style_name()),
                     plat::format("Trail: %s", _active_trail_style_name()),
                     plat::format("Theme: %s", _current_style_theme_name()),
                     plat::format("Gate: %s", _active_gate_effect_name()), "", "Automatic follows your level.",
                     "Choose an earned look here.", "", "Visual only: no power, hitbox or",
                     "reward changes. No purchase.", "", style_choice_notice},
                    "\n");
}

// == The Style Index's choice lists ======================================================

void RunScene::_ensure_style_choices_ui() {
  // Can be called repeatedly: living controls are kept, lost ones are found or made again, and the
  // layout is set each time. Without a panel nothing happens.
  plat::Panel* panel = style_index_panel.get();
  if (!panel) return;
  // A control kept by the maps counts only while it lives.
  const auto bound = [](const NodeMap& controls, const std::string& key) {
    const auto it = controls.find(key);
    return it != controls.end() && it->second.get() != nullptr;
  };
  for (std::string_view category : VelithStyleChoices::CATEGORIES) {
    const std::string key(category);
    if (!bound(style_choice_labels, key)) {
      auto* label = find_or_make_child<plat::Label>(panel, std::string(STYLE_CHOICE_LABEL_PREFIX) + key);
      if (label) {
        label->set_text(std::string(VelithStyleChoices::label(category)));
        label->set_font_size(STYLE_CHOICE_FONT_SIZE);
        style_choice_labels[key] = label;
      }
    }
    // Label and list are bound separately, so losing one does not replace the other.
    if (!bound(style_choice_controls, key)) {
      auto* option = find_or_make_child<plat::OptionButton>(panel, std::string(STYLE_CHOICE_PREFIX) + key);
      if (option) {
        option->add_theme_font_size_override("font_size", STYLE_CHOICE_FONT_SIZE);
        style_choice_controls[key] = option;
      }
    }
    // Looked up afresh because the list may have been bound just now or by an earlier call; either
    // way its signal is checked below.
    const auto kept = style_choice_controls.find(key);
    auto* option = kept != style_choice_controls.end() ? dynamic_cast<plat::OptionButton*>(kept->second.get()) : nullptr;
    // The key makes the handler name distinct for each category, and the connection test keeps a
    // repeated call from handling one pick twice. The lambda copies the key because it outlives
    // this pass of the loop.
    const std::string handler = "_on_style_choice_selected_" + key;
    if (option && !option->item_selected.is_connected(this, handler))
      option->item_selected.connect(this, handler, [this, key](int index) { _on_style_choice_selected(index, key); });
  }
  _layout_style_choices_ui();
}

void RunScene::_layout_style_choices_ui() {
  float top = CHOICE_TOP;
  for (std::string_view category : VelithStyleChoices::CATEGORIES) {
    const auto label = style_choice_labels.find(category);
    const auto option = style_choice_controls.find(category);
    if (label != style_choice_labels.end())
      if (auto* c = dynamic_cast<plat::Control*>(label->second.get()))
        c->set_rect({{CHOICE_LEFT, top}, {CHOICE_RIGHT - CHOICE_LEFT, CHOICE_LABEL_HEIGHT}});
    if (option != style_choice_controls.end())
      if (auto* c = dynamic_cast<plat::Control*>(option->second.get()))
        c->set_rect({{CHOICE_LEFT, top + CHOICE_LABEL_HEIGHT + 4.0f}, {CHOICE_RIGHT - CHOICE_LEFT, CHOICE_LIST_HEIGHT}});
    // Advances even when a control is missing, so the other pairs keep their places. The first
    // label sits at 64 with its list at 94, the second at 164 and 194.
    top += CHOICE_PAIR_GAP;
  }
}

void RunScene::_refresh_style_choices_ui() {
  // Leaves before the fingerprint is stored, so the first call with controls still fills them.
  if (style_choice_controls.empty()) return;
  // The entries depend on just these two values besides the fixed catalogue; while both are
  // unchanged the lists are not rebuilt.
  const std::string fingerprint = std::to_string(player_level) + " " + selected_style_ids.dump();
  if (fingerprint == style_ui_fingerprint) return;
  style_ui_fingerprint = fingerprint;
  for (std::string_view category : VelithStyleChoices::CATEGORIES) {
    const auto it = style_choice_controls.find(category);
    auto* option = it != style_choice_controls.end() ? dynamic_cast<plat::OptionButton*>(it->second.get()) : nullptr;
    if (!option) continue;
    option->clear_items();
    option->add_item("Automatic", 0);
    const std::string standing = standing_choice(selected_style_ids, category);
    // Stays on Automatic when the standing id is auto, is not in the catalogue or belongs to a
    // look not yet earned.
    int shown = 0;
    int index = 1;
    for (const StyleLook* look : category_looks(category)) {
      // A look of level 5 is earned at player level 5; at level 4 it is listed with its level and
      // disabled.
      const bool earned = player_level >= look->level;
      option->add_item(earned ? std::string(look->name) : plat::format("%s · Level %d", look->name, look->level), index);
      option->set_item_disabled(index, !earned);
      option->set_item_tooltip(index, earned ? std::string("Earned cosmetic")
                                             : plat::format("Unlocks at player level %d", look->level));
      if (earned && look->id == standing) shown = index;
      // Unearned looks are counted too, so an item's id stays its place in category_looks plus
      // one.
      ++index;
    }
    option->select(shown);
  }
}

// Turns the picked item into a style id and hands it to _equip_style_choice, whose result is
// dropped because it sets the notice and refreshes the lists itself.
void RunScene::_on_style_choice_selected(std::int64_t index, const std::string& category) {
  note_operation("_on_style_choice_selected");
  const auto it = style_choice_controls.find(category);
  auto* option = it != style_choice_controls.end() ? dynamic_cast<plat::OptionButton*>(it->second.get()) : nullptr;
  if (!option || index < 0 || index >= option->item_count()) return;
  // Entry 0 is Automatic; entry i the category's i-th look.
  const std::vector<const StyleLook*> looks = category_looks(category);
  const std::int64_t look = option->item_id(static_cast<int>(index));
  // Id 2 gives looks[1]; id 0 or one past the last look gives Automatic.
  const std::string id = look <= 0 || look > static_cast<std::int64_t>(looks.size())
                             ? std::string(VelithStyleChoices::AUTOMATIC)
                             : std::string(looks[static_cast<std::size_t>(look - 1)]->id);
  (void)_equip_style_choice(category, id);
}

}  // namespace game


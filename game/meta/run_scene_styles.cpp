// RunScene cosmetic style choices: equipping an earned look.
//
// A choice changes only through a saved write: the proposed record is the
// whole record that would be saved now with the new choice in its copy, and
// the scene takes the choice once that write holds. The look names, colours
// and the Style Index's option lists are the interface's.
#include <string>

#include "game/run_scene.h"
#include "game/meta/velith_style_choices.h"

namespace game {

namespace {

constexpr std::string_view STYLE_REFUSED_NOTICE = "Choose an earned style between runs, after results are saved.";
constexpr std::string_view STYLE_NOT_SAVED_NOTICE = "Style was not saved. Your equipped look is unchanged. Retry after save recovery.";
constexpr std::string_view STYLE_SAVED_NOTICE = "Saved. Your earned styles stay available.";

}  // namespace

bool RunScene::_equip_style_choice(const std::string& category, const std::string& style_id,
                                   const std::string& save_path) {
  note_operation("_equip_style_choice");
  // The lists are rebuilt from the standing choice whatever happens.
  const auto refresh = [this](std::string_view notice) {
    if (!notice.empty()) style_choice_notice = std::string(notice);
    style_ui_fingerprint.clear();
    _update_style_index_ui();
  };
  const bool results_unsaved = results_awarded && !last_arcade_result_save_succeeded;
  const bool mastery_pending = pending_tier_mastery.has_value();
  if (running || results_unsaved || mastery_pending || !VelithStyleChoices::allowed(category, style_id, player_level)) {
    refresh(STYLE_REFUSED_NOTICE);
    return false;
  }
  const plat::Json standing = VelithStyleChoices::normalize(VelithStyleChoices::data(selected_style_ids, player_level),
                                                            player_level);
  if (standing.value(category, std::string(VelithStyleChoices::AUTOMATIC)) == style_id) {
    refresh({});
    return true;
  }
  plat::Json proposed = _progress_save_data();
  const auto saved = proposed.find("style_choices");
  plat::Json choices = VelithStyleChoices::normalize(saved != proposed.end() ? *saved : plat::Json(), player_level);
  choices[category] = style_id;
  proposed["style_choices"] = VelithStyleChoices::data(choices, player_level);
  if (!_write_progress_data(proposed, save_path)) {
    refresh(STYLE_NOT_SAVED_NOTICE);
    return false;
  }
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

}  // namespace game

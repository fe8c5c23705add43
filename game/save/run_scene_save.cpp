// RunScene progress load and save.
//
// The game keeps one local save file, written as a transaction so that an
// interrupted write can always be finished or undone at the next start. Until
// that store is in place the scene runs on its start values: loading applies
// nothing and leaves no file behind, and every save answers that nothing
// reached the disk. Callers already treat a refused save as the normal case
// it will be under damage or the developer save guard: a board purchase rolls
// back, a kit purchase spends nothing, a settings change stays in memory.
#include <string>

#include "game/run_scene.h"

namespace game {

namespace {

constexpr std::string_view SAVE_RECOVERY_TOPIC = "save_recovery_notice";
constexpr std::string_view SAVE_RECOVERY_TITLE = "Local Save Notice";

}  // namespace

void RunScene::_load_progress() {
  note_operation("_load_progress");
  // Nothing on disk is read yet: every field keeps its start value.
  last_save_recovery_status = "no_save";
  last_save_recovery_notice.clear();
  last_unrecoverable_save_path.clear();
  reset_cleanup_pending = false;
  reset_cleanup_save_path.clear();
  reset_cleanup_legacy_path.clear();
  _update_feedback_controls_ui();
}

bool RunScene::_save_progress() {
  note_operation("_save_progress");
  return false;
}

void RunScene::_show_save_recovery_notice() {
  note_operation("_show_save_recovery_notice");
  if (last_save_recovery_notice.empty()) return;
  _update_hud(last_save_recovery_notice);
  plat::Panel* panel = tutorial_panel.get();
  plat::Label* title = tutorial_title_label.get();
  plat::Label* body = tutorial_body_label.get();
  if (!panel || !title || !body) return;
  // The notice stays until dismissed and is never remembered as seen, so it
  // returns at every start whose load sets one.
  tutorial_current_topic = std::string(SAVE_RECOVERY_TOPIC);
  tutorial_hint_timer = 0.0;
  title->set_text(std::string(SAVE_RECOVERY_TITLE));
  body->set_text(last_save_recovery_notice);
  panel->show();
}

}  // namespace game

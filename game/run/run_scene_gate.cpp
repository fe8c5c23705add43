// The Holvar Gate bank window: seven seconds after every stage change (and
// once per run when a tier clear is ready) in which the player may bank.
// Letting it run out pushes on.
#include <algorithm>

#include "game/run_scene.h"
#include "game/run_scene_constants.h"
#include "platform/strings.h"
#include "platform/ui/ui.h"

namespace game {

// Opens the window, and a call while one is already open restarts it with the full time. The
// predicted payout is read once here, so the feedback and the hint name the same amount, while the
// button recomputes it at every refresh.
void RunScene::_activate_extraction_gate(std::int64_t completed_stage) {
  extraction_gate_available = true;
  // Never below 1, so after any gate last_extraction_gate_reached is above 0, which is what
  // _failure_tip tests.
  extraction_gate_stage = std::max<std::int64_t>(1, completed_stage);
  extraction_gate_timer = EXTRACTION_GATE_VISIBLE_SECONDS;
  last_extraction_gate_reached = std::max(last_extraction_gate_reached, extraction_gate_stage);
  const std::int64_t banked = _predicted_extract_fragments();
  ++holvar_gate_seen_count;
  const bool touch = _mobile_controls_enabled();
  _show_juice_feedback("holvar",
                       plat::format(touch ? "HOLVAR GATE: TAP BANK +%dF • WAIT = PUSH" : "HOLVAR GATE: E BANKS +%dF • WAIT = PUSH",
                                    banked),
                       VISUAL_HOLVAR_COLOR, 2.8, 0.18, 0.14);
  // The count was raised above, so the first, second and third counted gates still qualify; a
  // first banking ends this hint sooner.
  if (!has_banked_once && holvar_gate_seen_count <= 3)
    _show_tutorial_hint("holvar_gate_banking", "Bank or Push",
                        touch ? "Tap BANK here; wait to push deeper. Banking keeps the shown Holvar Fragments; pushing risks them for a larger later payout."
                              : "E banks here; wait to push deeper. Banking keeps the shown Holvar Fragments; pushing risks them for a larger later payout.",
                        TUTORIAL_HINT_DEFAULT_DURATION, false);
  _show_tutorial_hint("holvar_gate", "Holvar Gate",
                      plat::format(touch ? "Tap BANK for +%dF; wait to push deeper." : "E banks +%dF; wait to push deeper.", banked),
                      TUTORIAL_HINT_LONG_DURATION, false);
  _refresh_extraction_gate_ui();
}

void RunScene::_update_extraction_gate_window(double delta) {
  if (!extraction_gate_available) {
    _update_bank_window_banner();
    return;
  }
  // With 0.05 s left and a delta of 0.1 the timer stops at 0, and the window closes in this same
  // step.
  extraction_gate_timer = std::max(0.0, extraction_gate_timer - delta);
  if (extraction_gate_timer > 0.0) {
    _refresh_extraction_gate_ui();
    return;
  }
  _expire_extraction_gate_if_needed();
}

void RunScene::_expire_extraction_gate_if_needed() {
  if (!extraction_gate_available || extraction_gate_timer > 0.0) return;
  // Cleared before the refresh, because _can_extract reads this flag and the button would
  // otherwise stay up. The pending boss stage is tried last, once the window is shut.
  extraction_gate_available = false;
  extraction_gate_timer = 0.0;
  _show_feedback("Holvar Gate window closed", VISUAL_HOLVAR_COLOR, 0.4);
  _refresh_extraction_gate_ui();
  _start_pending_boss_stage_if_ready();
}

void RunScene::_refresh_extraction_gate_ui() {
  plat::Button* bank = extract_button.get();
  if (!bank) return;
  if (_mobile_controls_enabled()) {
    bank->hide();
  } else if (_can_extract()) {
    // The button follows _can_extract, not the timer alone: a pause, an upgrade choice or a boss
    // stage hides it even with seconds left.
    bank->show();
    bank->set_text(plat::format("BANK +%dF • %.1fs", _predicted_extract_fragments(), extraction_gate_timer));
    bank->set_self_modulate(_active_gate_effect_color());
  } else {
    bank->hide();
    bank->set_text("Holvar Gate Needed");
    bank->set_self_modulate({0.55f, 0.62f, 0.62f, 1.0f});
  }
  _update_bank_window_banner();
}

void RunScene::_update_bank_window_banner() {
  // The window speaks through the bank button, feedback and hints; the banner stays hidden.
  if (bank_window_banner) bank_window_banner->hide();
}

}  // namespace game

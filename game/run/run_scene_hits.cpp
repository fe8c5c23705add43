// Hits and the run's end. A hit passes four gates in a fixed order: the
// developer sandbox's invincibility, the hit recovery window, the shield
// charges, and only then health (softened in the re-entry window after an
// upgrade choice). At 0 health the run ends as "Failed"; banking ends it as
// "Extracted". Both go through _end_run.
#include <algorithm>
#include <cmath>

#include "game/course/procedural_spawner.h"
#include "game/run_scene.h"
#include "game/run_scene_constants.h"
#include "game/interface/velith_portal_stage.h"
#include "platform/flags.h"
#include "platform/strings.h"
#include "platform/ui/ui.h"

namespace game {

namespace {

constexpr plat::Color kHitRed{1.0f, 0.24f, 0.2f, 1.0f};
constexpr plat::Color kShieldGold{1.0f, 0.82f, 0.22f, 1.0f};
constexpr plat::Color kRecoveringTint{0.92f, 0.96f, 1.0f, 1.0f};
constexpr plat::Color kExtractGreen{0.55f, 1.0f, 0.64f, 1.0f};
constexpr plat::Color kTipColour{0.9f, 0.82f, 0.72f, 1.0f};
constexpr plat::Color kHazardFlash{1.0f, 0.55f, 0.42f, 1.0f};
constexpr double kFlashSeconds = 0.22;

}  // namespace

// Sets the tint and starts the timer, but does not restore the base colour. A second flash
// replaces the colour and starts the full time again.
void RunScene::_flash_player(plat::Color color) {
  if (player_body) player_body->set_color(color);
  player_flash_timer = kFlashSeconds;
}

void RunScene::_flash_hazard() {
  if (hazard_shape) hazard_shape->set_color(kHazardFlash);
  hazard_flash_timer = kFlashSeconds;
}

// Expects the charge to be spent already, so the number shown is what is left: "Iron Nerve absorb:
// Burst cooled. HP 80/100. 2 shields remain."
std::string RunScene::_shield_absorb_status_text(const std::string& absorb_text) const {
  const std::int64_t left = std::max<std::int64_t>(0, stone_skin_hits_remaining);
  const std::string shields = left == 0   ? "No shields remain."
                              : left == 1 ? "1 shield remains."
                                          : plat::format("%d shields remain.", left);
  return plat::format("%s. HP %d/%d. %s", absorb_text, player_health, PLAYER_MAX_HEALTH, shields);
}

// Each gate that stops the hit returns at once, so one hit is never charged twice. Recovery comes
// before the shield, which means a hit during recovery costs no charge.
void RunScene::_apply_player_hazard_hit(std::int64_t damage, const std::string& source_label) {
  // A frozen world hits nothing.
  if (!running || paused || _dev_sandbox_world_frozen()) return;

  if (plat::has_feature(DEV_SANDBOX_FEATURE) && dev_sandbox_active && dev_sandbox_invincible) {
    _show_juice_feedback("shield", "Dev sandbox absorbed hit", VISUAL_HOLVAR_COLOR, 0.4, 0.08, 0.055);
    dev_sandbox_status = "Hit absorbed";
    _update_dev_sandbox_overlay();
    return;
  }

  // The timer is not restarted here, so staying in contact with a hazard cannot stretch the
  // recovery window.
  if (hit_recovery_timer > 0.0) {
    _flash_player(kRecoveringTint);
    _show_feedback(plat::format("Recovering %.1fs", hit_recovery_timer), VISUAL_BALANCED_COLOR, 0.5);
    _update_run_state();
    return;
  }

  // An absorbed hit costs one charge and no health. It starts no recovery window either, so the
  // next hit can take the next charge.
  if (stone_skin_hits_remaining > 0) {
    --stone_skin_hits_remaining;
    // Each level takes the same amount off the Burst cooldown, stopping at 0. If the constant were
    // 0.5, level 2 would turn a cooldown of 1.2 into 0.2 and one of 0.8 into 0.
    if (iron_nerve_level > 0)
      dash_cooldown_timer = std::max(0.0, dash_cooldown_timer - IRON_NERVE_BURST_RECOVERY * static_cast<double>(iron_nerve_level));
    _flash_player(kShieldGold);
    // Later assignments win: Iron Nerve hides the other two texts, and Bulwark is named only when
    // no Stone Skin level is held.
    std::string absorb = "Stone Skin absorbed hit";
    if (stone_skin_level <= 0 && starter_kit_shield_charges > 0) absorb = "Bulwark shield absorbed hit";
    if (iron_nerve_level > 0) absorb = "Iron Nerve absorb: Burst cooled";
    _show_juice_feedback("shield", absorb, kShieldGold, 2.5, 0.13, 0.11);
    const std::string status = _shield_absorb_status_text(absorb);
    _update_health_shield_hud();
    _update_upgrade_hud();  // the build line counts the charges held
    _update_hud(status);
    _show_tutorial_hint("defense_absorb", "Shield Absorb", status, TUTORIAL_HINT_DEFAULT_DURATION, false);
    return;
  }

  _flash_player(kHitRed);
  _flash_hazard();
  // Kept in a local so that the damage and both messages below agree on whether this hit was
  // softened.
  const bool softened = post_upgrade_anti_spawn_death_timer > 0.0;
  // A hit that gets this far costs at least 1 HP, even when the damage passed in is zero or
  // negative.
  std::int64_t applied = std::max<std::int64_t>(1, damage);
  if (softened) {
    // llround rounds halves away from zero: a multiplier of 0.5 would turn 25 into 13. The minimum
    // then applies if it is higher.
    applied = std::max<std::int64_t>(POST_UPGRADE_REENTRY_MIN_DAMAGE,
                                     std::llround(static_cast<double>(applied) * POST_UPGRADE_REENTRY_DAMAGE_MULTIPLIER));
    // A softened hit leaves 1 HP when it would have killed: at 10 HP, 13 becomes 9. At exactly 1
    // HP the floor of 1 still applies, so that hit ends the run.
    if (applied >= player_health) applied = std::max<std::int64_t>(1, player_health - 1);
  }
  player_health = std::max<std::int64_t>(0, player_health - applied);
  if (auto* course = spawner.get())
    course->set_player_health_state(player_health, PLAYER_MAX_HEALTH);
  // Adds the full applied damage, even the part beyond the health that was left.
  run_damage_taken += applied;
  hit_recovery_timer = HIT_RECOVERY_DURATION;
  _show_juice_feedback("hit",
                       softened ? plat::format("RE-ENTRY SOFTENED | -%d HP | HP %d/%d", applied, player_health, PLAYER_MAX_HEALTH)
                                : plat::format("%s -%d HP | HP %d/%d", plat::to_upper_ascii(source_label), applied, player_health,
                                               PLAYER_MAX_HEALTH),
                       kHitRed, 1.2, 0.16, 0.12);
  _update_health_shield_hud();
  _update_run_state();
  if (player_health > 0) {
    _update_hud(softened ? "Re-entry safety softened one hit while speed was ramping. Keep moving."
                         : plat::format("%s hit taken. HP %d/%d. Short recovery active.", source_label, player_health,
                                        PLAYER_MAX_HEALTH));
    _show_tutorial_hint("health_damage", "Health",
                        plat::format("Hazards damage HP. Shields block first. Green packs restore HP. One hazard hit takes %d HP.",
                                     PLAYER_HIT_DAMAGE),
                        TUTORIAL_HINT_DEFAULT_DURATION, false);
    return;
  }
  // Must come before the status line, which reports how the settlement made in _end_run went.
  _end_run("Failed");
  _update_hud(_run_end_status_line("Run failed at 0 HP. Unbanked Holvar Fragments were lost; only capped salvage was kept."));
  _show_tutorial_hint("results_failed", "Failed Run",
                      "Failure loses unbanked Holvar Fragments. Holvar Gates are how you secure the full payout.",
                      TUTORIAL_HINT_LONG_DURATION, false);
}

// The first matching rule wins, so the order is the priority: a run that reached stage 5 without
// passing a gate gets the stage 4 tip, not the one about gates.
std::string RunScene::_failure_tip() const {
  if (highest_stage_reached >= 4) return "Stage 4+ demands tighter reads. Bank early when ahead.";
  if (hazard_gates_passed < 2) return "Focus on clean gate passes; gates unlock artifacts.";
  // Needs ammo left over, so a player who ran dry is not told to shoot.
  if (targets_destroyed == 0 && current_ammo > 0) return "Use Blue Ammo on teal blockers and cracked movers.";
  if (heavy_core_timer > 0.0 || slow_step_timer > 0.0 || magnet_jam_timer > 0.0)
    return "Burdens fade; play safer until control returns.";
  if (last_extraction_gate_reached > 0)
    return "You passed a Holvar Gate. Banking there would have secured the full payout.";
  if (highest_stage_reached >= 2) return "Good climb. Next time, consider banking at the Holvar Gate.";
  return "Dodge red/purple, collect yellow, bank at Holvar Gates.";
}

// Any reason other than "Failed" is shown as an extraction and leaves failed false, so the text
// must match exactly.
void RunScene::_end_run(const std::string& end_reason) {
  if (auto* stage = portal_stage.get()) {
    stage->clear_corridor();
    stage->set_active(false, false);
  }
  // Gives back the pause of the whole scene before the flag is cleared; otherwise the tree could
  // stay paused behind the results.
  _release_run_pause();
  paused = false;
  _configure_controls_panel(false);
  if (controls_panel) controls_panel->hide();
  if (end_reason == "Failed") {
    const std::string tip = _failure_tip();
    _show_juice_feedback("result_fail", "FAILED | salvage only", kHitRed, 3.0, 0.16, 0.12);
    _show_feedback(plat::format("Tip: %s", tip), kTipColour, 0.0);
  } else {
    _show_juice_feedback("result_success", "EXTRACTED | full bank", kExtractGreen, 2.2, 0.18, 0.12);
  }
  // An unfinished boss stage counts neither as a defeat nor as an escape.
  boss_stage_active = false;
  _clear_boss_stage_entities();
  _update_boss_stage_ui();
  // From here on the hit and pickup handlers refuse every report, so a late hit cannot end the run
  // twice.
  running = false;
  failed = end_reason == "Failed";
  touch_active = false;
  // Closed directly, not through _expire_extraction_gate_if_needed, which would announce the
  // closing and could start a pending boss stage.
  extraction_gate_available = false;
  extraction_gate_timer = 0.0;
  _clear_projectiles();
  if (extract_button) {
    extract_button->hide();
    // Removes the gate tint that _refresh_extraction_gate_ui put on the button.
    extract_button->set_self_modulate({1, 1, 1, 1});
  }
  if (pause_button) {
    pause_button->hide();
    pause_button->set_text("Pause (P)");
  }
  if (extract_hint_label) extract_hint_label->hide();
  _update_bank_window_banner();
  // Runs once running and failed hold their final values, and before the results panel is shown.
  _award_run_rewards(end_reason);
  _set_runtime_hud_visible(false);
  if (results_panel) results_panel->show();
  _apply_surface_ownership("results");
  if (starter_kit_panel) starter_kit_panel->hide();
  _update_run_state();
}

}  // namespace game

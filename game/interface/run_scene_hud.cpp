// The run's HUD lines: distance, health and barrier, difficulty and speed,
// stage and part, burst and slow, ammo, and the run-state line. Every writer
// does nothing when its label is missing.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

#include "game/meta/difficulty_tiers.h"
#include "game/run_scene.h"
#include "game/run_scene_constants.h"
#include "platform/strings.h"
#include "platform/ui/ui.h"

namespace game {

namespace {

// The bank-or-push hint waits until the run is worth something.
constexpr std::int64_t EXTRACT_CHOICE_HINT_DISTANCE = 900;
constexpr std::int64_t EXTRACT_CHOICE_HINT_SPARKS = 3;

void write(plat::Label* label, const std::string& text) {
  if (label) label->set_text(text);
}

double round_up(double seconds) { return std::ceil(seconds); }

std::uint64_t bits(double v) {
  std::uint64_t b = 0;
  std::memcpy(&b, &v, sizeof b);
  return b;
}

using HudInputs = std::array<std::uint64_t, 5>;

}  // namespace

bool RunScene::HudLineMemo::unchanged(const plat::Label& label, const HudInputs& now, std::string_view now_name) {
  if (this->label == label.id() && inputs == now && name == now_name && label.text() == text) return true;
  this->label = label.id();
  inputs = now;
  name = now_name;
  return false;
}

void RunScene::HudLineMemo::write(plat::Label& label, std::string line) {
  label.set_text(line);
  text = std::move(line);
}

void RunScene::_update_distance_hud() {
  const double to_next = std::max(0.0, static_cast<double>(current_stage) * STAGE_TIME_BAND_SECONDS - run_elapsed_seconds);
  write(distance_label.get(), plat::format("DIST %d • NEXT STAGE %.1fs", distance, to_next));
}

std::string RunScene::_health_shield_line() const {
  return plat::format("HP %d/%d • BARRIER %d", player_health, PLAYER_MAX_HEALTH, stone_skin_hits_remaining);
}

void RunScene::_update_health_shield_hud() {
  _apply_player_visual_identity();  // writes the HP and barrier marker
  _update_ammo_hud();
}

std::string RunScene::_difficulty_speed_line() const {
  std::string line = plat::format("%s • SPEED x%.2f", plat::to_upper_ascii(active_difficulty_tier_name), _current_distance_speed_scale());
  const double world = _current_world_speed_multiplier();
  if (world < 0.995) line += plat::format(" • SLOW %d%%", static_cast<std::int64_t>(std::lround(world * 100.0)));
  return line;
}

void RunScene::_update_difficulty_hud() { write(difficulty_label.get(), _difficulty_speed_line()); }

void RunScene::_update_stage_hud() {
  plat::Label* label = stage_label.get();
  if (!label) return;
  const HudInputs inputs = {static_cast<std::uint64_t>(current_stage), static_cast<std::uint64_t>(current_stage_part),
                            static_cast<std::uint64_t>(current_stage_part_count)};
  if (hud_memos.stage.unchanged(*label, inputs, current_stage_name)) return;
  hud_memos.stage.write(*label, plat::format("STAGE %d • PART %d/%d • %s", current_stage, current_stage_part,
                                current_stage_part_count, plat::to_upper_ascii(current_stage_name)));
}

std::int64_t RunScene::_stage_part_for_run_time(std::int64_t stage, double elapsed_seconds) {
  const std::int64_t count = _stage_part_count_for(stage);
  const double start = static_cast<double>(std::max<std::int64_t>(0, stage - 1)) * STAGE_TIME_BAND_SECONDS;
  const double in_stage = std::max(0.0, elapsed_seconds - start);
  const double part_length = std::max(0.01, STAGE_TIME_BAND_SECONDS / static_cast<double>(count));
  const auto part = static_cast<std::int64_t>(std::floor(in_stage / part_length)) + 1;
  return std::clamp<std::int64_t>(part, 1, count);
}

void RunScene::_update_stage_part_state() {
  current_stage_part_count = _stage_part_count_for(current_stage);
  const std::int64_t part = _stage_part_for_run_time(current_stage, run_elapsed_seconds);
  if (part == current_stage_part) return;
  current_stage_part = part;
  if (running && !failed && !upgrade_choice_active)
    _show_feedback(plat::format("Stage %d Part %d/%d", current_stage, part, current_stage_part_count),
                   _stage_visual_data(current_stage).stage, 0.6);
}

bool RunScene::_slow_pulse_available() const {
  return steady_step_level > 0 || focus_drift_level > 0 || _holvar_node_unlocked(HolvarNodeId::slow_pulse_core);
}

void RunScene::_update_dash_hud() {
  plat::Label* label = dash_label.get();
  if (!label) return;
  const std::optional<UpgradeId> specialization = _burst_specialization_id();
  const HudInputs inputs = {bits(dash_cooldown_timer), bits(slow_pulse_timer), bits(brake_cooldown_timer),
                            specialization ? upgrade_index(*specialization) + 1 : 0,
                            _slow_pulse_available() ? 1u : 0u};
  if (hud_memos.dash.unchanged(*label, inputs)) return;
  std::string burst = dash_cooldown_timer <= 0.0 ? "READY" : plat::format("%.1fs", dash_cooldown_timer);
  if (const std::optional<UpgradeId> kind = specialization)
    burst += std::string(" · ") + (*kind == UpgradeId::long_burst ? "LONG" : "QUICK");
  std::string slow;
  if (!_slow_pulse_available()) slow = "LOCKED";
  else if (slow_pulse_timer > 0.0) slow = plat::format("ACTIVE %.1fs", slow_pulse_timer);
  else if (brake_cooldown_timer <= 0.0) slow = "READY";
  else slow = plat::format("%.1fs", brake_cooldown_timer);
  hud_memos.dash.write(*label, plat::format("BURST %s • SLOW %s", burst, slow));
}

void RunScene::_update_ammo_hud() {
  plat::Label* label = ammo_label.get();
  if (!label) return;
  const bool mobile = _mobile_controls_enabled();
  const HudInputs inputs = {bits(shoot_cooldown_timer), static_cast<std::uint64_t>(current_ammo),
                            static_cast<std::uint64_t>(max_ammo), mobile ? 1u : 0u};
  if (hud_memos.ammo.unchanged(*label, inputs)) return;
  std::string state;
  if (shoot_cooldown_timer > 0.0) state = plat::format("%.1fs", shoot_cooldown_timer);
  else if (current_ammo <= 0) state = "EMPTY";
  else state = mobile ? "SHOOT READY" : "F READY";
  hud_memos.ammo.write(*label, plat::format("AMMO %d/%d • %s", current_ammo, max_ammo, state));
}

void RunScene::_update_extract_hint() {
  plat::Label* label = extract_hint_label.get();
  if (!label) return;
  if (!running || failed || paused || upgrade_choice_active) {
    label->hide();
    return;
  }
  // An open Holvar Gate speaks through its own controls.
  label->set_visible(!extraction_gate_available);
  if (!extraction_gate_available)
    label->set_text(plat::format("HOLVAR • POTENTIAL %dF • FAIL %dF • NEXT GATE: STAGE %d",
                                 _calculate_potential_fragments(), _predicted_failed_fragments(), current_stage));
  if (distance >= EXTRACT_CHOICE_HINT_DISTANCE || shard_count >= EXTRACT_CHOICE_HINT_SPARKS ||
      highest_stage_reached >= 2)
    _show_tutorial_hint("extract_choice", "Bank or Push",
                        _mobile_controls_enabled() ? "Tap BANK; wait to push deeper. Failure keeps only capped salvage."
                                                   : "E banks; wait to push deeper. Failure keeps only capped salvage.",
                        TUTORIAL_HINT_DEFAULT_DURATION, false);
}

void RunScene::_update_run_state() {
  plat::Label* label = run_state_label.get();
  if (!label) return;
  std::string text;
  if (upgrade_choice_active) text = "Upgrade choice";
  else if (paused) text = "Paused";
  else if (post_upgrade_ramp_timer > 0.0) text = plat::format("Speeding up %.1fs", post_upgrade_ramp_timer);
  else if (boss_exit_recovery_timer > 0.0) text = plat::format("Route stabilizing %.1fs", boss_exit_recovery_timer);
  else if (slow_pulse_timer > 0.0) text = plat::format("Slow Pulse %.1fs", slow_pulse_timer);
  else if (hit_recovery_timer > 0.0) text = plat::format("Recovering %.1fs", hit_recovery_timer);
  else if (boss_stage_active)
    text = plat::format("Boss Stage %.0fs | HP %d/%d", round_up(boss_stage_timer), boss_health,
                        _boss_max_health_for_difficulty(active_difficulty_tier_id));
  else if (heavy_core_timer > 0.0 || slow_step_timer > 0.0 || magnet_jam_timer > 0.0) {
    std::vector<std::string> burdens;
    if (heavy_core_timer > 0.0) burdens.push_back(plat::format("Heavy Core %.0fs", round_up(heavy_core_timer)));
    if (slow_step_timer > 0.0) burdens.push_back(plat::format("Slow Step %.0fs", round_up(slow_step_timer)));
    if (magnet_jam_timer > 0.0) burdens.push_back(plat::format("Magnet Jam %.0fs", round_up(magnet_jam_timer)));
    text = "Burden: " + plat::join(burdens, " | ");
  } else if (running && player_health <= 50) text = "Low HP";
  else if (running) text = "Active";
  else if (results_awarded) text = last_run_end_reason;
  else text = "Ready";
  label->set_text("[" + active_starter_kit_symbol + "] " + text);  // as "[%s] %s" gives it
}

void RunScene::_refresh_run_hud() {
  _update_distance_hud();
  _update_health_shield_hud();
  _update_difficulty_hud();
  _update_stage_hud();
  _update_dash_hud();
  _update_run_state();
}

}  // namespace game

namespace game {

// The narration line under the HUD: the route just met, shown between runs;
// during live play it holds the tier's record status but stays hidden.
void RunScene::_update_encounter_hud() {
  plat::Label* label = encounter_label.get();
  if (!label) return;
  const bool live = running && !paused && !upgrade_choice_active;
  write(label, live ? _difficulty_record_status_text() : plat::format("Route: %s", last_encounter_pattern));
  label->set_visible(!running && !upgrade_choice_active);
}

}  // namespace game

// The run's HUD lines: distance, health and barrier, difficulty and speed,
// stage and part, burst and slow, ammo, and the run-state line. Every writer
// does nothing when its label is missing.
#include <algorithm>
#include <array>
#include <cmath>
#include <utility>
#include <vector>

#include "game/interface/hud_line.h"
#include "game/interface/run_hud_lines.h"
#include "game/meta/difficulty_tiers.h"
#include "game/rewards/fragment_rewards.h"
#include "game/run_scene.h"
#include "game/run_scene_constants.h"
#include "platform/strings.h"
#include "platform/ui/ui.h"

namespace game {

namespace {

// The bank-or-push hint waits until the run is worth something.
constexpr std::int64_t EXTRACT_CHOICE_HINT_DISTANCE = 900;
// Either threshold is enough by itself, and so is having reached stage 2: _update_extract_hint
// joins the three with "or".
constexpr std::int64_t EXTRACT_CHOICE_HINT_SPARKS = 3;

// Rounding up keeps a countdown at 1 until it is really over: 0.2 shows as 1 and 3.0 as 3.
// _update_run_state applies it to the key and to the text alike, so both change at the same
// moment.
double round_up(double seconds) { return std::ceil(seconds); }

}  // namespace

void RunScene::_update_distance_hud() {
  // Stage N ends at N time bands, so this is the time left in the present one. It stops at 0 when
  // the elapsed time has passed the band but current_stage has not moved on yet.
  const double to_next = std::max(0.0, static_cast<double>(current_stage) * STAGE_TIME_BAND_SECONDS - run_elapsed_seconds);
  plat::Label* label = distance_label.get();
  if (!label) return;
  HudLineKey key;
  // The key holds what the text shows, with the countdown at the same one decimal, so the line is
  // formatted again only when the player would see a difference. A value added to the text must be
  // added here too, or the label goes stale.
  key.number(distance).shown(to_next, 1);
  if (hud_memos.distance.unchanged(*label, std::move(key))) return;
  hud_memos.distance.write(*label, plat::format("DIST %d • NEXT STAGE %.1fs", distance, to_next));
}

std::string RunScene::_health_shield_line() const {
  return plat::format("HP %d/%d • BARRIER %d", player_health, PLAYER_MAX_HEALTH, stone_skin_hits_remaining);
}

// Ammo is refreshed here as well, which is why _refresh_run_hud has no ammo call of its own.
void RunScene::_update_health_shield_hud() {
  _apply_player_visual_identity();  // writes the HP and barrier marker
  _update_ammo_hud();
}

std::string RunScene::_difficulty_speed_line() const {
  std::string line = plat::format("%s • SPEED x%.2f", plat::to_upper_ascii(active_difficulty_tier_name), _current_distance_speed_scale());
  const double world = _current_world_speed_multiplier();
  // The limit matches the rounding: 0.994 gives "SLOW 99%", while 0.995 and above print nothing,
  // so the line never claims a slowdown of 100%.
  if (world < 0.995) line += plat::format(" • SLOW %d%%", static_cast<std::int64_t>(std::lround(world * 100.0)));
  return line;
}

void RunScene::_update_difficulty_hud() {
  _write_encounter_layer_line();
  plat::Label* label = difficulty_label.get();
  if (!label) return;
  // The shown values of _difficulty_speed_line.
  const double world = _current_world_speed_multiplier();
  HudLineKey key;
  key.text(active_difficulty_tier_name).shown(_current_distance_speed_scale(), 2).flag(world < 0.995);
  // The percentage enters the key only when the text shows it, under the same 0.995 test as
  // _difficulty_speed_line. The two tests must stay equal.
  if (world < 0.995) key.number(std::lround(world * 100.0));
  if (hud_memos.difficulty.unchanged(*label, std::move(key))) return;
  hud_memos.difficulty.write(*label, _difficulty_speed_line());
}

void RunScene::_update_stage_hud() {
  plat::Label* label = stage_label.get();
  if (!label) return;
  HudLineKey key;
  // The name is keyed as stored; the upper-case form in the text follows from it alone.
  key.number(current_stage).number(current_stage_part).number(current_stage_part_count).text(current_stage_name);
  if (hud_memos.stage.unchanged(*label, std::move(key))) return;
  hud_memos.stage.write(*label, plat::format("STAGE %d • PART %d/%d • %s", current_stage, current_stage_part,
                                current_stage_part_count, plat::to_upper_ascii(current_stage_name)));
}

// Splits the stage's time band into equal parts and returns the part, counted from 1, that the
// elapsed time falls in. With 4 parts, stage 3 at 2.6 bands is 0.6 into its band: 0.6 / 0.25 =
// 2.4, floored to 2, plus 1 gives part 3. The part count must be at least 1, since it divides the
// band and is the upper bound of the clamp.
std::int64_t RunScene::_stage_part_for_run_time(std::int64_t stage, double elapsed_seconds) {
  const std::int64_t count = _stage_part_count_for(stage);
  const double start = static_cast<double>(std::max<std::int64_t>(0, stage - 1)) * STAGE_TIME_BAND_SECONDS;
  // A time before the stage's start counts as its very beginning, which gives part 1.
  const double in_stage = std::max(0.0, elapsed_seconds - start);
  const double part_length = std::max(0.01, STAGE_TIME_BAND_SECONDS / static_cast<double>(count));
  const auto part = static_cast<std::int64_t>(std::floor(in_stage / part_length)) + 1;
  // Time beyond the band's end stays in the last part instead of counting on.
  return std::clamp<std::int64_t>(part, 1, count);
}

void RunScene::_update_stage_part_state() {
  // The count is renewed before the early return below, because a new stage may have another count
  // while the part number stays the same.
  current_stage_part_count = _stage_part_count_for(current_stage);
  const std::int64_t part = _stage_part_for_run_time(current_stage, run_elapsed_seconds);
  if (part == current_stage_part) return;
  // The new part is recorded even when it is not announced, so a change made during an upgrade
  // choice is not reported late.
  current_stage_part = part;
  if (running && !failed && !upgrade_choice_active)
    _show_feedback(plat::format("Stage %d Part %d/%d", current_stage, part, current_stage_part_count),
                   _stage_visual_data(current_stage).stage, 0.6);
}

// Any one of the three sources unlocks the pulse; _update_dash_hud shows LOCKED while none
// applies.
bool RunScene::_slow_pulse_available() const {
  return steady_step_level > 0 || focus_drift_level > 0 || _holvar_node_unlocked(HolvarNodeId::slow_pulse_core);
}

void RunScene::_update_dash_hud() {
  plat::Label* label = dash_label.get();
  if (!label) return;
  const std::optional<UpgradeId> specialization = _burst_specialization_id();
  const bool slow_available = _slow_pulse_available();
  HudLineKey key;
  // The flag is needed next to the rounded time: a cooldown of 0.04 reads 0.0 at one decimal, just
  // like a finished one, yet the first prints "0.0s" and the second "READY".
  key.flag(dash_cooldown_timer <= 0.0).shown(dash_cooldown_timer, 1);
  // Indices are moved up by one so that 0 can stand for no specialization without clashing with
  // the first upgrade.
  key.number(specialization ? static_cast<std::int64_t>(upgrade_index(*specialization)) + 1 : 0);
  key.flag(slow_available).flag(slow_pulse_timer > 0.0).shown(slow_pulse_timer, 1);
  key.flag(brake_cooldown_timer <= 0.0).shown(brake_cooldown_timer, 1);
  if (hud_memos.dash.unchanged(*label, std::move(key))) return;
  std::string burst = dash_cooldown_timer <= 0.0 ? "READY" : plat::format("%.1fs", dash_cooldown_timer);
  if (const std::optional<UpgradeId> kind = specialization)
    burst += std::string(" · ") + (*kind == UpgradeId::long_burst ? "LONG" : "QUICK");
  std::string slow;
  // The tests go from strongest to weakest: a locked pulse hides its timers, and a running pulse
  // shows its remaining time even if the cooldown is counting as well.
  if (!slow_available) slow = "LOCKED";
  else if (slow_pulse_timer > 0.0) slow = plat::format("ACTIVE %.1fs", slow_pulse_timer);
  else if (brake_cooldown_timer <= 0.0) slow = "READY";
  else slow = plat::format("%.1fs", brake_cooldown_timer);
  hud_memos.dash.write(*label, plat::format("BURST %s • SLOW %s", burst, slow));
}

void RunScene::_update_ammo_hud() {
  plat::Label* label = ammo_label.get();
  if (!label) return;
  const bool mobile = _mobile_controls_enabled();
  HudLineKey key;
  // The touch setting is part of the key because it changes the ready wording although no number
  // moves.
  key.flag(shoot_cooldown_timer > 0.0).shown(shoot_cooldown_timer, 1).number(current_ammo).number(max_ammo).flag(mobile);
  if (hud_memos.ammo.unchanged(*label, std::move(key))) return;
  std::string state;
  // The cooldown is named before an empty magazine. With no ammo and 0.3 s left the line shows
  // "0.3s" first and "EMPTY" afterwards; the count stands beside it either way.
  if (shoot_cooldown_timer > 0.0) state = plat::format("%.1fs", shoot_cooldown_timer);
  else if (current_ammo <= 0) state = "EMPTY";
  else state = mobile ? "SHOOT READY" : "F READY";
  hud_memos.ammo.write(*label, plat::format("AMMO %d/%d • %s", current_ammo, max_ammo, state));
}

void RunScene::_update_extract_hint() {
  plat::Label* label = extract_hint_label.get();
  if (!label) return;
  // Outside live play the label is hidden and the function ends here, so the tutorial hint further
  // down cannot be triggered from a pause, an offer or a finished run.
  if (!running || failed || paused || upgrade_choice_active) {
    label->hide();
    return;
  }
  label->show();
  if (extraction_gate_available) {
    // The gate's announcement gives way to the next message within a moment;
    // this line keeps saying, for as long as the window stays, that it is
    // open and what banking pays.
    const std::int64_t bank = _predicted_extract_fragments();
    const bool touch = _mobile_controls_enabled();
    HudLineKey key;
    // The leading flag tells the open-gate line from the potential line, so equal numbers in the
    // two layouts cannot pass for the same text.
    key.flag(true).number(bank).shown(extraction_gate_timer, 1).flag(touch);
    if (!hud_memos.extract_hint.unchanged(*label, std::move(key)))
      hud_memos.extract_hint.write(*label, open_gate_bank_text(bank, extraction_gate_timer, touch));
  } else {
    // One snapshot of the run for both figures.
    const FragmentRunState run = _fragment_run_state();
    // Inside this block failed is a fragment count and hides the member flag of that name, which
    // was tested above.
    const std::int64_t potential = potential_fragments(run), failed = predicted_failed_fragments(run);
    HudLineKey key;
    key.flag(false).number(potential).number(failed).number(current_stage);
    if (!hud_memos.extract_hint.unchanged(*label, std::move(key)))
      hud_memos.extract_hint.write(*label, plat::format("HOLVAR • POTENTIAL %dF • FAIL %dF • NEXT GATE: STAGE %d",
                                                        potential, failed, current_stage));
  }
  // Once seen the hint never shows again: its texts are not built each step.
  if (tutorial_seen_topics.is_object() && tutorial_seen_topics.contains("extract_choice")) return;
  // The last argument leaves the hint unforced, so _show_tutorial_hint may still refuse it or hold
  // it back. Until its topic is remembered, it is offered again on each call.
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
  // The branch the line takes and the values it shows there.
  enum class Shows { upgrade, paused, ramp, recovery, slow_pulse, hit, boss, burden, low_hp, active, ended, ready };
  // The branch is chosen once and then drives both the key and the text, so the two cannot
  // disagree. Ready is what remains when no run is going and no results were awarded.
  Shows shows = Shows::ready;
  // The first match wins, so the order is the priority. A slow pulse during a boss stage shows the
  // pulse's time, and the boss line returns when the pulse ends; burdens and low HP show only when
  // nothing above them applies.
  if (upgrade_choice_active) shows = Shows::upgrade;
  else if (paused) shows = Shows::paused;
  else if (post_upgrade_ramp_timer > 0.0) shows = Shows::ramp;
  else if (boss_exit_recovery_timer > 0.0) shows = Shows::recovery;
  else if (slow_pulse_timer > 0.0) shows = Shows::slow_pulse;
  else if (hit_recovery_timer > 0.0) shows = Shows::hit;
  else if (boss_stage_active) shows = Shows::boss;
  else if (heavy_core_timer > 0.0 || slow_step_timer > 0.0 || magnet_jam_timer > 0.0) shows = Shows::burden;
  else if (running && player_health <= 50) shows = Shows::low_hp;
  else if (running) shows = Shows::active;
  else if (results_awarded) shows = Shows::ended;
  HudLineKey key;
  // The branch number keeps apart states that show no value, such as "Paused" and "Active". The
  // kit symbol is keyed because it opens every line.
  key.number(static_cast<std::int64_t>(shows)).text(active_starter_kit_symbol);
  switch (shows) {
    case Shows::ramp: key.shown(post_upgrade_ramp_timer, 1); break;
    case Shows::recovery: key.shown(boss_exit_recovery_timer, 1); break;
    case Shows::slow_pulse: key.shown(slow_pulse_timer, 1); break;
    case Shows::hit: key.shown(hit_recovery_timer, 1); break;
    case Shows::boss:
      // The timer is keyed in whole seconds, as it is printed, so the boss line changes once a
      // second unless health moves.
      key.shown(round_up(boss_stage_timer), 0).number(boss_health);
      key.number(_boss_max_health_for_difficulty(active_difficulty_tier_id));
      break;
    case Shows::burden:
      // Each burden has its own flag beside its time, since the text lists only the running ones.
      key.flag(heavy_core_timer > 0.0).shown(round_up(heavy_core_timer), 0);
      key.flag(slow_step_timer > 0.0).shown(round_up(slow_step_timer), 0);
      key.flag(magnet_jam_timer > 0.0).shown(round_up(magnet_jam_timer), 0);
      break;
    case Shows::ended: key.text(last_run_end_reason); break;
    // The branches left over have fixed texts and need nothing beyond their number.
    default: break;
  }
  if (hud_memos.run_state.unchanged(*label, std::move(key))) return;
  std::string text;
  switch (shows) {
    case Shows::upgrade: text = "Upgrade choice"; break;
    case Shows::paused: text = "Paused"; break;
    case Shows::ramp: text = plat::format("Speeding up %.1fs", post_upgrade_ramp_timer); break;
    case Shows::recovery: text = plat::format("Route stabilizing %.1fs", boss_exit_recovery_timer); break;
    case Shows::slow_pulse: text = plat::format("Slow Pulse %.1fs", slow_pulse_timer); break;
    case Shows::hit: text = plat::format("Recovering %.1fs", hit_recovery_timer); break;
    case Shows::boss:
      text = plat::format("Boss Stage %.0fs | HP %d/%d", round_up(boss_stage_timer), boss_health,
                          _boss_max_health_for_difficulty(active_difficulty_tier_id));
      break;
    case Shows::burden: {
      // Only running burdens are collected, and at least one is running in this branch. Timers of
      // 2.3 and 0.4 for the first two give "Burden: Heavy Core 3s | Slow Step 1s".
      std::vector<std::string> burdens;
      if (heavy_core_timer > 0.0) burdens.push_back(plat::format("Heavy Core %.0fs", round_up(heavy_core_timer)));
      if (slow_step_timer > 0.0) burdens.push_back(plat::format("Slow Step %.0fs", round_up(slow_step_timer)));
      if (magnet_jam_timer > 0.0) burdens.push_back(plat::format("Magnet Jam %.0fs", round_up(magnet_jam_timer)));
      text = "Burden: " + plat::join(burdens, " | ");
      break;
    }
    case Shows::low_hp: text = "Low HP"; break;
    case Shows::active: text = "Active"; break;
    case Shows::ended: text = last_run_end_reason; break;
    case Shows::ready: text = "Ready"; break;
  }
  hud_memos.run_state.write(*label, "[" + active_starter_kit_symbol + "] " + text);  // as "[%s] %s" gives it
}

// Refreshes the run lines one by one. The extraction hint is not among them: in this code it is
// refreshed through _update_hud.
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

// The narration line under the HUD: during live play the tier's record
// status, which the player reads there; otherwise the route just met, kept
// hidden, since the pause, offer, results and menu panels cover its slot (and
// the boss panel does during a boss stage).
void RunScene::_update_encounter_hud() {
  plat::Label* label = encounter_label.get();
  if (!label) return;
  const bool live = running && !paused && !upgrade_choice_active;
  // A boss stage hides the label but still counts as live, so its text stays current and is right
  // when the label returns.
  label->set_visible(live && !boss_stage_active);
  // The shown values of the record status (the tier, its best and, once there
  // is a best, the distance) or of the route line.
  HudLineKey key;
  key.flag(live);
  if (live) {
    const std::int64_t best = _current_difficulty_best_distance();
    key.text(active_difficulty_tier_id).number(best);
    // Without a best distance the status does not show the distance, so keying it would only cause
    // needless rewrites as the craft moves.
    if (best > 0) key.number(distance);
  } else {
    key.text(last_encounter_pattern);
  }
  if (hud_memos.encounter.unchanged(*label, std::move(key))) return;
  hud_memos.encounter.write(*label, live ? _difficulty_record_status_text()
                                         : plat::format("Route: %s", last_encounter_pattern));
}

}  // namespace game

// The run's three active abilities: the burst step throws the craft forward
// on a cooldown, the slow pulse slows the whole world (never the steering)
// once unlocked, and a shot spends one Blue Ammo on a projectile. Each
// refuses silently outside a live, unpaused run without an upgrade choice.
#include <algorithm>
#include <cmath>

#include "game/craft/craft_motion.h"
#include "game/craft/player_controller.h"
#include "game/craft/projectile.h"
#include "game/run_scene.h"
#include "game/run_scene_constants.h"
#include "game/interface/velith_portal_stage.h"
#include "platform/strings.h"
#include "platform/ui/ui.h"

namespace game {

namespace {

constexpr plat::Color kBurstColour{0.55f, 0.86f, 1.0f, 1.0f};      // light blue
constexpr plat::Color kPulseLockedColour{0.7f, 0.84f, 1.0f, 1.0f};  // pale blue
constexpr plat::Color kNoAmmoColour{1.0f, 0.42f, 0.22f, 1.0f};      // red-orange
// Lower bound for the pulse's cooldown, whatever the board nodes take off.
constexpr double SLOW_PULSE_MIN_COOLDOWN = 4.8;                     // s

// A missing stage counts as inactive. The answer here only selects which keys the hint texts name.
bool portal_active(const RunScene& s) {
  const auto* stage = s.portal_stage.get();
  return stage && stage->active;
}

// Abilities act only in a live run whose world moves (the developer freeze holds it still).
bool live(const RunScene& s) {
  return s.running && !s.paused && !s.upgrade_choice_active && !s._dev_sandbox_world_frozen();
}

}  // namespace

// Flat bonuses are summed first and then scaled together with the base, so the speed and
// specialization scales enlarge the bonuses too. With the blinkstep kit and all three nodes the
// board adds 8 + 8 + 5 = 21 units before scaling; without that kit blinkstep_sync adds nothing.
double RunScene::_current_dash_distance() const {
  const bool blinkstep = active_starter_kit_id == "blinkstep";
  double bonus = (blinkstep ? BLINKSTEP_BURST_DISTANCE_BONUS : 0.0) +
                 BURST_CAPACITOR_DISTANCE_BONUS * static_cast<double>(burst_capacitor_level);
  if (_holvar_node_unlocked(HolvarNodeId::dash_relay)) bonus += 8.0;
  if (blinkstep && _holvar_node_unlocked(HolvarNodeId::blinkstep_sync)) bonus += 8.0;
  if (_holvar_node_unlocked(HolvarNodeId::burst_channel)) bonus += 5.0;
  return (DASH_DISTANCE + bonus) * _current_dash_speed_scale() * _burst_specialization_scale("distance");
}

double RunScene::_current_dash_cooldown() const {
  double board = 0.0;
  if (_holvar_node_unlocked(HolvarNodeId::dash_relay)) board += 0.15;
  if (_holvar_node_unlocked(HolvarNodeId::burst_channel)) board += 0.12;
  // Every reduction is in seconds. Overclock counts by its square root, so later levels bring
  // less: level 1 takes off 0.1 s, level 4 0.2 s and level 9 0.3 s. The two board nodes together
  // take off 0.27 s.
  const double raw = DASH_COOLDOWN - starter_kit_dash_cooldown_reduction - board -
                     DASH_CAPACITOR_COOLDOWN_REDUCTION * static_cast<double>(burst_capacitor_level) -
                     0.1 * std::sqrt(static_cast<double>(_upgrade_level(UpgradeId::overclock_burst)));
  // The floor limits the raw value before the specialization scale is applied, so the returned
  // cooldown is not itself held to DASH_MIN_COOLDOWN.
  return std::max(DASH_MIN_COOLDOWN, raw) * _burst_specialization_scale("cooldown");
}

// Either the blinkstep kit or a single capacitor level is enough for the stronger name; it affects
// only the message, not the distance.
std::string RunScene::_burst_action_name() const {
  return active_starter_kit_id == "blinkstep" || burst_capacitor_level > 0 ? "Burst Step" : "Dash Step";
}

void RunScene::_show_burst_trail() {
  plat::Line2D* trail = player_burst_trail.get();
  if (!trail) return;
  trail->set_width(6.0f);
  trail->set_default_color(_active_trail_style_color().with_alpha(0.62f));
  // Clears any tint or fade left on the line, so that the new trail shows at its own colour and
  // 0.62 alpha.
  trail->set_modulate({1, 1, 1, 1});
  trail->show();
  // Restarted, not added to, so a second burst during a visible trail does not lengthen it beyond
  // one duration.
  burst_trail_timer = BURST_TRAIL_DURATION;
}

void RunScene::_try_burst_step() {
  // Noted before the checks, so refused attempts are noted as well.
  note_operation("_try_burst_step");
  if (!live(*this) || dash_cooldown_timer > 0.0) return;
  // Without a craft there is nothing to push, but the use is still counted and the cooldown still
  // starts.
  if (auto* craft = player.get()) craft->apply_forward_burst(_current_dash_distance());
  ++run_dash_uses;
  // Must be set before the feedback below, which prints this timer as the cooldown.
  dash_cooldown_timer = _current_dash_cooldown();
  _show_burst_trail();
  _show_juice_feedback("burst", plat::format("%s | cooldown %.1fs", _burst_action_name(), dash_cooldown_timer),
                       kBurstColour, 1.3, 0.11, 0.1);
  _update_dash_hud();
  _show_tutorial_hint("burst_step", "Burst",
                      std::string(portal_active(*this) ? "W, Up, or Shift makes a short dash." : "D, Right, or Shift makes a short dash.") +
                          " Blinkstep and Burst upgrades make it stronger.",
                      TUTORIAL_HINT_DEFAULT_DURATION, false);
}

// Both nodes together lengthen the pulse by 0.2 + 0.15 = 0.35 s.
double RunScene::_current_slow_pulse_duration() const {
  return SLOW_PULSE_DURATION + (_holvar_node_unlocked(HolvarNodeId::pulse_stabilizer) ? 0.2 : 0.0) +
         (_holvar_node_unlocked(HolvarNodeId::pulse_reserve) ? 0.15 : 0.0);
}

// Both nodes together take off 0.45 + 0.35 = 0.8 s, subject to the 4.8 s floor.
double RunScene::_current_slow_pulse_cooldown() const {
  return std::max(SLOW_PULSE_MIN_COOLDOWN,
                  SLOW_PULSE_COOLDOWN - (_holvar_node_unlocked(HolvarNodeId::pulse_stabilizer) ? 0.45 : 0.0) -
                      (_holvar_node_unlocked(HolvarNodeId::pulse_reserve) ? 0.35 : 0.0));
}

void RunScene::_try_slow_pulse() {
  note_operation("_try_slow_pulse");
  if (!live(*this) || brake_cooldown_timer > 0.0) return;
  const bool portal = portal_active(*this);
  // The locked answer borrows the pulse's own cooldown timer, so presses within that second stop
  // at the check above. It returns before the pulse timer and the use count are touched.
  if (!_slow_pulse_available()) {
    brake_cooldown_timer = 1.0;  // a locked pulse answers at most once a second
    _show_juice_feedback("no_ammo", "Slow Pulse locked", kPulseLockedColour, 0.6, 0.07, 0.05);
    _update_hud(std::string(portal ? "S/Down" : "A/Left") +
                " activates Slow Pulse. Unlock it through the Holvar Board Time branch or Control Artifacts.");
    return;
  }
  // The pulse timer is set before the difficulty update and the message. The message prints that
  // timer and reads the world speed after the update, so moving either step up would let it show
  // values from before the pulse.
  slow_pulse_timer = _current_slow_pulse_duration();
  brake_cooldown_timer = _current_slow_pulse_cooldown();
  ++run_slow_pulse_uses;
  _flash_feedback(kBurstColour, 0.16, 0.12);
  _update_difficulty();
  _show_juice_feedback("slow_pulse",
                       plat::format("SLOW PULSE ACTIVE %.1fs | WORLD %.0f%%", slow_pulse_timer,
                                    _current_world_speed_multiplier() * 100.0),
                       kBurstColour, 1.4, 0.14, 0.1);
  _update_hud("SLOW PULSE ACTIVE: danger pressure is reduced because world speed, hazards, boss pressure, and projectiles slow while your vertical control stays responsive.");
  _show_tutorial_hint("slow_pulse", "Slow Pulse",
                      portal ? "Press S/Down Arrow for Slow Pulse. Steering stays responsive, but Slow Pulse is not a shield."
                             : "Press A/Left Arrow for Slow Pulse. Steering stays responsive, but Slow Pulse is not a shield.",
                      TUTORIAL_HINT_DEFAULT_DURATION, false);
}

// The node takes off 0.06 s and quick draw a fixed amount for each level; the floor keeps high
// levels from reaching zero or a negative cooldown.
double RunScene::_current_shoot_cooldown() const {
  return std::max(MIN_SHOOT_COOLDOWN,
                  SHOOT_COOLDOWN - (_holvar_node_unlocked(HolvarNodeId::tactical_reserve) ? 0.06 : 0.0) -
                      QUICK_DRAW_COOLDOWN_REDUCTION * static_cast<double>(quick_draw_level));
}

// Takes the ammo and counts the shot in one step. At zero it changes nothing, so ammo cannot go
// negative here and a refused shot is not counted.
bool RunScene::_consume_ammo_for_projectile() {
  if (current_ammo <= 0) return false;
  --current_ammo;
  ++shots_fired;
  return true;
}

// The shot is faster than the run by at least PROJECTILE_MIN_CLOSING_SPEED, so a fast craft cannot
// catch up with its own projectile. A negative run speed counts as 0.
double RunScene::_projectile_speed_for_run_speed(double run_speed) {
  return std::max(PROJECTILE_BASE_SPEED, std::max(0.0, run_speed) + PROJECTILE_MIN_CLOSING_SPEED);
}

// The range grows with the shot's speed, so a faster shot still flies for at least
// PROJECTILE_TRAVEL_SECONDS; a slow one keeps the base range.
double RunScene::_projectile_travel_for_run_speed(double run_speed) {
  return std::max(PROJECTILE_BASE_TRAVEL, _projectile_speed_for_run_speed(run_speed) * PROJECTILE_TRAVEL_SECONDS);
}

void RunScene::_spawn_projectile() {
  const auto* craft = player.get();
  // Without a craft the shot takes an estimated run speed, and its position below is counted from
  // the origin.
  const double rs = craft ? craft->run_speed : CRAFT_RUN_SPEED * _current_distance_speed_scale();
  // _clear_projectiles() finds shots by this name prefix, so the two must be changed together.
  auto shot = std::make_unique<Projectile>("PlayerProjectile");
  shot->speed = _projectile_speed_for_run_speed(rs);
  shot->max_travel = _projectile_travel_for_run_speed(rs);
  // Starts 48 units ahead of the craft's position; the trail reaches back only 26 units from
  // there.
  shot->set_position((craft ? craft->position() : plat::Vec2{}) + plat::Vec2{48.0f, 0.0f});
  auto* face = shot->make_child<plat::Polygon2D>("ProjectileShape");
  face->set_polygon({{-14, -6}, {16, 0}, {-14, 6}});
  face->set_color(VISUAL_AMMO_COLOR);
  auto* core = shot->make_child<plat::Line2D>("ProjectileCoreLine");
  core->set_points({{-10, 0}, {12, 0}});
  core->set_width(2.0f);
  core->set_default_color({1.0f, 1.0f, 1.0f, 0.86f});
  auto* trail = shot->make_child<plat::Line2D>("ProjectileTrail");
  trail->set_points({{-26, 0}, {-10, 0}});
  trail->set_width(3.0f);
  trail->set_default_color(VISUAL_AMMO_COLOR.with_alpha(0.55f));
  // The collision shape is separate from the drawn polygon, which is 30 wide and 12 high; changing
  // the polygon's points does not change what the shot hits.
  shot->add(std::make_unique<plat::CollisionShape2D>("Shape", plat::RectangleShape{{30, 14}}));
  add_child(std::move(shot));  // the run scene's own child: the course clean-up never touches it
}

// Requires both the name prefix and the Projectile type, so other children of the scene stay.
// Removal is queued because the loop is still walking the child list.
void RunScene::_clear_projectiles() {
  for (const auto& child : children())
    if (child->name().rfind("PlayerProjectile", 0) == 0 && dynamic_cast<Projectile*>(child.get())) child->queue_free();
}

void RunScene::_try_shoot() {
  note_operation("_try_shoot");
  if (!live(*this)) return;
  // Checked before the ammo, so pressing during the cooldown reports the remaining time even when
  // no ammo is left.
  if (shoot_cooldown_timer > 0.0) {
    _play_feedback_cue("no_ammo");
    _show_feedback(plat::format("Shot cooling %.1fs", shoot_cooldown_timer), VISUAL_AMMO_COLOR, 0.0);
    return;
  }
  // An empty shot starts no cooldown and spawns nothing, so the next press answers again at once.
  if (current_ammo <= 0) {
    _play_feedback_cue("no_ammo");
    _flash_feedback(kNoAmmoColour, 0.07, 0.06);
    _show_feedback("No ammo", kNoAmmoColour, 0.0);
    _update_hud("No Ammo. Blue capsules refill shots near teal targets and during boss fights.");
    _update_ammo_hud();
    _show_tutorial_hint("no_ammo", "Ammo Is Limited",
                        "F spends Ammo. Blue capsules refill shots near teal targets and during boss fights.",
                        TUTORIAL_HINT_DEFAULT_DURATION, false);
    return;
  }
  // Ammo is spent before the projectile exists and before the texts are built, so firing with 3 of
  // 5 left shows "Ammo 2/5".
  if (!_consume_ammo_for_projectile()) return;
  // Read afresh for each shot, so a quick draw level gained during the run counts from the next
  // shot on.
  shoot_cooldown_timer = _current_shoot_cooldown();
  _spawn_projectile();
  _show_juice_feedback("shoot", plat::format("Shot fired | Ammo %d/%d", current_ammo, max_ammo), VISUAL_AMMO_COLOR,
                       0.55, 0.075, 0.065);
  _update_hud("Shot fired. Teal blockers can burst nearby selected moving hazards once; static red hazards stay dodge-only.");
  _update_ammo_hud();
  _show_tutorial_hint("shooting", "Shot",
                      "Teal movers break; red stays dodge-only. Small boss shards remain directly shootable.",
                      TUTORIAL_HINT_DEFAULT_DURATION, false);
}

}  // namespace game

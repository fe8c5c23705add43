// Course reports: Run Sparks, Blue Ammo, health packs, cracked targets and
// safe gates. Every handler acts only while a run is running, not failed and
// not paused; a hazard hit only while running and not paused.
#include <algorithm>
#include <limits>

#include "game/course/procedural_spawner.h"
#include "game/run_scene.h"
#include "game/run_scene_constants.h"
#include "platform/strings.h"
#include "platform/ui/ui.h"

namespace game {

namespace {

constexpr plat::Color kSparkGold{1.0f, 0.86f, 0.28f, 1.0f};

// The shared guard of the pickup, target and gate handlers. A report it refuses changes no counter
// and shows no message.
bool accepts_pickups(const RunScene& s) { return s.running && !s.failed && !s.paused; }

// Counters and health never wrap: an amount near the 64-bit limit stops there.
std::int64_t add_saturating(std::int64_t a, std::int64_t b) {
  std::int64_t sum = 0;
  // The builtin returns true when the exact sum does not fit, so sum is used only when it is
  // correct.
  if (!__builtin_add_overflow(a, b, &sum)) return sum;
  // Two 64-bit values can only overflow when both have the same sign, so the sign of b alone tells
  // which limit was crossed: the maximum plus 1 stays at the maximum.
  return b > 0 ? std::numeric_limits<std::int64_t>::max() : std::numeric_limits<std::int64_t>::min();
}

}  // namespace

void RunScene::_on_shard_collected() {
  note_operation("_on_shard_collected");
  if (!accepts_pickups(*this)) return;
  ++shard_count;
  // A second count beside shard_count, starting from the same value in _reset_world. Both must
  // rise before _offer_upgrade_if_ready runs at the end.
  ++upgrade_cycle_shards;
  _show_juice_feedback("shard", "Run Spark +1", kSparkGold, 0.15, 0.075, 0.065);
  _update_hud("Run Spark collected. Run Sparks plus gates unlock Artifacts.");
  _show_tutorial_hint("shards_and_gates", "Progress",
                      "Sparks plus safe gates unlock Artifacts. Both are run-only progress.",
                      TUTORIAL_HINT_DEFAULT_DURATION, false);
  _offer_upgrade_if_ready();
}

void RunScene::_on_hazard_hit() {
  note_operation("_on_hazard_hit");
  // No pickup guard here: _apply_player_hazard_hit makes its own checks, and _end_run clears
  // running whenever a run fails.
  _apply_player_hazard_hit(PLAYER_HIT_DAMAGE, "Hazard");
}

// Splits each pickup into rounds taken and rounds lost. With room for 12, 10 loaded and a pickup
// of 5, the ammo becomes 12, gained is 2, and the totals rise by 5 supplied, 2 accepted and 3
// discarded.
void RunScene::_on_ammo_collected(std::int64_t amount) {
  note_operation("_on_ammo_collected");
  if (!accepts_pickups(*this)) return;
  amount = std::max<std::int64_t>(0, amount);  // a pickup never takes rounds away
  const std::int64_t before = current_ammo;
  ++ammo_pickups_collected;
  // The outer max keeps ammo that already exceeds max_ammo: with 14 loaded and a limit of 12 the
  // result stays 14, so gained is 0 and never negative.
  current_ammo = std::max(before, std::min(max_ammo, add_saturating(current_ammo, amount)));
  const std::int64_t gained = current_ammo - before;
  ammo_rounds_supplied = add_saturating(ammo_rounds_supplied, amount);
  ammo_rounds_accepted = add_saturating(ammo_rounds_accepted, gained);
  ammo_rounds_discarded = add_saturating(ammo_rounds_discarded, amount - gained);
  if (gained > 0) {
    _show_juice_feedback("ammo", plat::format("%s +%d", BLUE_AMMO_NAME, gained), VISUAL_AMMO_COLOR, 0.45, 0.09, 0.075);
    _update_hud(_mobile_hint_body("Blue Ammo loaded. Press F to shoot."));
    _show_tutorial_hint("ammo_pickups", "Blue Ammo",
                        "Press F to shoot. Blue capsules refill limited ammo. Shoot teal blockers and cracked movers; dodge red spikes and rotating hazards.",
                        TUTORIAL_HINT_DEFAULT_DURATION, false);
  } else {
    // Reached with no room left, and also when the amount itself was zero or negative.
    _play_feedback_cue("no_ammo");
    _show_feedback("Blue Ammo full", VISUAL_AMMO_COLOR, 0.6);
  }
  _update_ammo_hud();
}

// Reports what was really restored, not what the pack offered: with a maximum of 100, health 90
// and an amount of 25 give 100 and the message says +10. A negative amount counts as 0.
void RunScene::_heal_player(std::int64_t amount) {
  const std::int64_t before = player_health;
  player_health = std::min<std::int64_t>(PLAYER_MAX_HEALTH, add_saturating(player_health, std::max<std::int64_t>(0, amount)));
  const std::int64_t healed = player_health - before;
  if (healed > 0)
    _show_juice_feedback("heal", plat::format("Health +%d | HP %d/%d", healed, player_health, PLAYER_MAX_HEALTH),
                         ProceduralSpawner::VISUAL_HEALTH_COLOR, 0.9, 0.1, 0.08);
  else
    _show_feedback("Health full", VISUAL_BALANCED_COLOR, 0.5);
  _update_health_shield_hud();
  _update_run_state();
}

void RunScene::_on_health_pack_collected(std::int64_t amount) {
  note_operation("_on_health_pack_collected");
  if (!accepts_pickups(*this)) return;
  // Counted before healing, so a pack taken at full health counts too.
  ++run_health_packs_collected;
  _heal_player(amount);
  // Sent after the healing so that the course gets the new health, as it does after a hit.
  if (auto* course = spawner.get())
    course->set_player_health_state(player_health, PLAYER_MAX_HEALTH);
  _update_hud(plat::format("Health Pack collected. HP %d/%d.", player_health, PLAYER_MAX_HEALTH));
  _show_tutorial_hint("health_pack", "Health Pack",
                      "Green health packs restore HP. Shields block hits first; health keeps the run alive.",
                      TUTORIAL_HINT_DEFAULT_DURATION, false);
}

// Worked out at each call, so the bonus applies as soon as the board node counts as unlocked.
std::int64_t RunScene::_target_reward_shard_cap() const {
  return MAX_TARGET_REWARD_SHARDS +
         (_holvar_node_unlocked(HolvarNodeId::cracked_bounty) ? CRACKED_BOUNTY_BONUS_REWARD_SHARDS : 0);
}

void RunScene::_on_target_destroyed() {
  note_operation("_on_target_destroyed");
  if (!accepts_pickups(*this)) return;
  ++targets_destroyed;
  // target_reward_shards counts only the Sparks paid by targets, so this limit leaves collected
  // Sparks alone. With a cap of 6, the first six targets pay and the seventh only raises
  // targets_destroyed.
  if (target_reward_shards < _target_reward_shard_cap()) {
    ++target_reward_shards;
    ++shard_count;
    ++upgrade_cycle_shards;
    _show_juice_feedback("target", "Cracked blocker shattered | Run Spark +1", VISUAL_AMMO_COLOR, 1.4, 0.13, 0.12);
    _update_hud("Cracked blocker cleared. Salvage Run Spark gained.");
    _show_tutorial_hint("cracked_targets", "Teal Target",
                        "F breaks it and may salvage a Spark. Red and purple still require dodging.",
                        TUTORIAL_HINT_DEFAULT_DURATION, false);
    // Only the paying branch asks for an offer, since the other one changes no Spark count.
    _offer_upgrade_if_ready();
  } else {
    _show_juice_feedback("target", "Cracked blocker shattered", VISUAL_AMMO_COLOR, 1.1, 0.1, 0.1);
    _update_hud("Cracked blocker cleared. Ammo spent as tactical pressure relief.");
    _show_tutorial_hint("cracked_targets", "Teal Target",
                        "F breaks it; dodge red and purple. Ammo spent here relieves route pressure.",
                        TUTORIAL_HINT_DEFAULT_DURATION, false);
  }
}

// Feedback for a shot that lands. It changes no counter or reward; those belong to
// _on_target_destroyed.
void RunScene::_on_target_hit() {
  note_operation("_on_target_hit");
  if (!accepts_pickups(*this)) return;
  _play_feedback_cue("target");
  _flash_feedback(VISUAL_CRACKED_TARGET_COLOR, 0.08, 0.08);
  _show_feedback("Shot hit cracked blocker", VISUAL_CRACKED_TARGET_COLOR, 0.0);
}

void RunScene::_on_hazard_gate_passed() {
  note_operation("_on_hazard_gate_passed");
  if (!accepts_pickups(*this)) return;
  // This count picks the hint for the first gate and is read by _failure_tip, while
  // upgrade_cycle_gates is kept apart for the Artifact cycle.
  ++hazard_gates_passed;
  ++upgrade_cycle_gates;
  if (hazard_gates_passed == 1)
    _show_tutorial_hint("hazard_gates", "Gate", "Safe gates plus Sparks unlock Artifacts. Both are required for an offer.",
                        TUTORIAL_HINT_DEFAULT_DURATION, false);
  _offer_upgrade_if_ready();
}

}  // namespace game

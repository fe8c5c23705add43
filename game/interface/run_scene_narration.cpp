// The run HUD's narration lines: the encounter layer line, the next
// Artifact's progress (which share one slot in the top band), and the
// objective line.
#include <algorithm>
#include <cmath>
#include <utility>

#include "game/interface/hud_line.h"
#include "game/interface/run_hud_lines.h"
#include "game/meta/difficulty_tiers.h"
#include "game/run_scene.h"
#include "platform/ui/ui.h"

namespace game {

namespace {

// clang-format off
constexpr const char* ENCOUNTER_LAYER_TOOLTIP = "Cumulative obstacle layers rise every 50,000 scored distance. Ready means the next safe break will introduce the new layer. Starting-tier speed and rewards stay unchanged.";
// clang-format on

}  // namespace

std::string RunScene::_target_encounter_tier_id() const {
  return std::string(target_encounter_tier_id(active_difficulty_tier_id, static_cast<double>(distance)));
}

std::int64_t RunScene::_next_encounter_layer_distance() const {
  return next_encounter_layer_distance(active_difficulty_tier_id, active_encounter_tier_id);
}

std::string RunScene::_encounter_layer_line() const {
  return encounter_layer_line(_mastery_clear_pending(), active_encounter_tier_id, _target_encounter_tier_id(),
                              _next_encounter_layer_distance());
}

// The layer line has news the player can act on: a layer that arrives at the
// next safe break, or a tier clear to bank while a Holvar Gate stands open.
bool RunScene::_encounter_layer_has_news() const {
  if (_mastery_clear_pending()) return extraction_gate_available;
  return difficulty_tier_index(_target_encounter_tier_id()) > difficulty_tier_index(active_encounter_tier_id);
}

void RunScene::_write_encounter_layer_line() {
  plat::Label* label = encounter_layer_label.get();
  if (!label) return;
  const bool clear_pending = _mastery_clear_pending();
  const std::string target = _target_encounter_tier_id();
  const std::int64_t next = _next_encounter_layer_distance();
  // The news flag of _encounter_layer_has_news, from the values at hand.
  hud_memos.encounter_layer_news =
      clear_pending ? extraction_gate_available
                    : difficulty_tier_index(target) > difficulty_tier_index(active_encounter_tier_id);
  HudLineKey key;
  key.flag(clear_pending).text(active_encounter_tier_id).text(target).number(next);
  if (!hud_memos.encounter_layer.unchanged(*label, std::move(key))) {
    hud_memos.encounter_layer.write(*label, encounter_layer_line(clear_pending, active_encounter_tier_id, target, next));
    label->set_tooltip_text(ENCOUNTER_LAYER_TOOLTIP);
  }
  _update_layer_progress_slot();
}

// One slot holds the layer line or the Artifact progress: the progress while
// an offer is open or the layer has nothing new, the layer line when it has
// news (as the layer line last found it: every step writes it). Neither shows
// outside a run.
void RunScene::_update_layer_progress_slot() {
  const bool in_run = (running && !failed) || upgrade_choice_active;
  const bool layer = in_run && !upgrade_choice_active && hud_memos.encounter_layer_news;
  if (plat::Label* l = encounter_layer_label.get()) l->set_visible(layer);
  if (plat::Label* p = upgrade_progress_label.get()) p->set_visible(in_run && !layer);
}

std::int64_t RunScene::_next_upgrade_goal() const { return _upgrade_cycle_shard_requirement(next_upgrade_index); }

std::int64_t RunScene::_next_upgrade_gate_goal() const { return _upgrade_cycle_gate_requirement(next_upgrade_index); }

ArtifactProgress RunScene::_artifact_progress() const {
  ArtifactProgress p;
  p.next_index = next_upgrade_index;
  p.sparks = upgrade_cycle_shards;
  p.spark_goal = _next_upgrade_goal();
  // The cycle's own gates, as the offer's trigger counts them.
  p.gates = _effective_upgrade_cycle_gate_count();
  p.gate_goal = _next_upgrade_gate_goal();
  p.gate_runner_level = gate_runner_level;
  p.seconds_left = _upgrade_cycle_seconds_remaining();
  return p;
}

std::string RunScene::_artifact_progress_text() const { return artifact_progress_text(_artifact_progress()); }

void RunScene::_update_upgrade_progress_hud() {
  plat::Label* label = upgrade_progress_label.get();
  if (!label) return;
  const ArtifactProgress p = _artifact_progress();
  HudLineKey key;
  key.flag(upgrade_choice_active);
  if (!upgrade_choice_active) {
    key.number(p.next_index).number(p.sparks).number(p.spark_goal).number(p.gates).number(p.gate_goal);
    key.number(p.gate_runner_level).shown(std::ceil(std::max(0.0, p.seconds_left)), 0);
  }
  if (!hud_memos.upgrade_progress.unchanged(*label, std::move(key)))
    hud_memos.upgrade_progress.write(*label, upgrade_choice_active ? std::string("Artifact ready: choose 1 of 3")
                                                                   : artifact_progress_text(p));
  _update_layer_progress_slot();
}

void RunScene::_update_objective_hud() {
  plat::Label* label = objective_label.get();
  if (!label) return;
  ObjectiveState state;
  state.run_under_way = running || upgrade_choice_active;
  state.offer_open = upgrade_choice_active;
  state.results_awarded = results_awarded;
  const std::string prompt = state.run_under_way || results_awarded ? std::string() : _local_goal_prompt(last_next_action);
  state.goal_prompt = prompt;
  state.next_action = last_next_action;
  state.progress = _artifact_progress();
  const std::string line = objective_text(state);
  if (label->text() != line) label->set_text(line);
}

}  // namespace game

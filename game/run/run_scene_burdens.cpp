// Burdens: negative pickups that hinder the craft for a few seconds and never
// cost health by themselves. Heavy Core and Slow Step lower the steering
// (the speed update applies the factors), Magnet Jam shrinks the Run Spark
// pickup radius. A Burden already active is counted but neither extended nor
// restarted.
#include <algorithm>
#include <array>
#include <cmath>

#include "game/run_scene.h"
#include "game/run_scene_constants.h"
#include "platform/strings.h"

namespace game {

namespace {

struct BurdenRow {
  std::string_view id;
  std::string_view name;
  double base_duration;           // s
  double yvark_resistance;        // with the board node "burden_yvark"
  double lens_resistance;         // with the board node "heavy_core_lens"
  std::string_view effect;        // the juice message's second half
  std::string_view status;        // %s: the seconds this Burden lasts
  std::string_view hint_topic, hint_title, hint_body;  // hint_body: %s, the seconds, where it names them
  std::string_view faded;
};

constexpr std::array<BurdenRow, 3> BURDENS = {{
    {"heavy_core", BURDEN_HEAVY_CORE_NAME, HEAVY_CORE_DURATION, 0.18, 0.12, "control reduced",
     "Burden: Heavy Core reduces vertical control for %ss. It does not stack.", "negative_artifact_heavy_core",
     "Burden: Heavy Core", "Heavy Core is a Burden. It slows vertical control for %s seconds but cannot kill you by itself.",
     "Heavy Core faded | control restored"},
    {"slow_step", BURDEN_SLOW_STEP_NAME, SLOW_STEP_DURATION, 0.15, 0.10, "vertical speed reduced",
     "Burden: Slow Step reduces vertical speed for %ss. It does not stack.", "negative_artifact_slow_step",
     "Burden: Slow Step", "Slow Step is a Burden. It reduces vertical movement speed but cannot kill you by itself.",
     "Slow Step faded | speed restored"},
    {"magnet_jam", BURDEN_MAGNET_JAM_NAME, MAGNET_JAM_DURATION, 0.15, 0.10, "pickup radius shrunk",
     "Burden: Magnet Jam shrinks Run Spark pickup radius for %ss. It does not stack.", "negative_artifact_magnet_jam",
     "Burden: Magnet Jam", "Magnet Jam is a Burden. It shrinks your Run Spark pickup radius but cannot kill you by itself.",
     "Magnet Jam faded | pickup restored"},
}};
static_assert(BURDENS.size() == 3, "three Burdens exist");

// "5", "4.1", "3.4": whole seconds without a decimal, others to one decimal.
std::string burden_seconds_text(double seconds) {
  const double tenths = std::round(seconds * 10.0);
  if (std::fmod(tenths, 10.0) == 0.0) return plat::format("%d", static_cast<std::int64_t>(tenths / 10.0));
  return plat::format("%.1f", tenths / 10.0);
}

const BurdenRow* burden_row(std::string_view id) {
  for (const BurdenRow& row : BURDENS)
    if (row.id == id) return &row;
  return nullptr;
}

double& timer_of(RunScene& s, std::string_view id) {
  if (id == "heavy_core") return s.heavy_core_timer;
  if (id == "slow_step") return s.slow_step_timer;
  return s.magnet_jam_timer;
}

double& run_seconds_of(RunScene& s, std::string_view id) {
  if (id == "heavy_core") return s.run_heavy_core_seconds;
  if (id == "slow_step") return s.run_slow_step_seconds;
  return s.run_magnet_jam_seconds;
}

}  // namespace

void RunScene::_record_burden_pickup(const std::string& artifact_id) {
  ++negative_artifact_hits;
  if (artifact_id == "heavy_core") ++lifetime_heavy_core_hits;
  else if (artifact_id == "slow_step") ++lifetime_slow_step_hits;
  else if (artifact_id == "magnet_jam") ++lifetime_magnet_jam_hits;
  burden_event_counter_version = LOCAL_STATS_SCHEMA_VERSION;
}

void RunScene::_on_negative_artifact_collected(const std::string& artifact_id) {
  note_operation("_on_negative_artifact_collected");
  if (!running || failed || paused) return;
  _record_burden_pickup(artifact_id);
  const BurdenRow* row = burden_row(artifact_id);
  if (!row) return;
  double& timer = timer_of(*this, row->id);
  if (timer > 0.0) {
    _show_juice_feedback("negative", plat::format("Burden: %s already active", row->name), VISUAL_NEGATIVE_ARTIFACT_COLOR,
                         0.8, 0.08, 0.08);
    if (row->id == "heavy_core") _update_hud("Heavy Core is already active; extra hits do not stack the debuff timer.");
    return;
  }
  double resistance = 1.0;
  if (_holvar_node_unlocked(HolvarNodeId::burden_yvark)) resistance -= row->yvark_resistance;
  if (_holvar_node_unlocked(HolvarNodeId::heavy_core_lens)) resistance -= row->lens_resistance;
  timer = row->base_duration * std::max(0.62, resistance);
  if (row->id == "magnet_jam") _recalculate_pickup_radius();
  _show_juice_feedback("negative", plat::format("Burden: %s | %s", row->name, row->effect), VISUAL_NEGATIVE_ARTIFACT_COLOR,
                       1.7, 0.16, 0.13);
  // The lines name the time this Burden lasts, after the board's resistance.
  const std::string seconds = burden_seconds_text(timer);
  _update_hud(plat::format(row->status, seconds));
  const bool body_names_seconds = row->hint_body.find("%s") != std::string_view::npos;
  _show_tutorial_hint(std::string(row->hint_topic), std::string(row->hint_title),
                      body_names_seconds ? plat::format(row->hint_body, seconds) : std::string(row->hint_body),
                      TUTORIAL_HINT_DEFAULT_DURATION, false);
}

void RunScene::_update_negative_artifact_timers(double delta) {
  for (const BurdenRow& row : BURDENS) {
    double& timer = timer_of(*this, row.id);
    if (timer <= 0.0) continue;
    run_seconds_of(*this, row.id) += std::min(delta, timer);
    timer = std::max(0.0, timer - delta);
    if (timer > 0.0) continue;
    _show_juice_feedback("burden_fade", std::string(row.faded), VISUAL_BALANCED_COLOR, 0.5, 0.08, 0.055);
    if (row.id == "magnet_jam") _recalculate_pickup_radius();
    _update_run_state();
  }
}

}  // namespace game

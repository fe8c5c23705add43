// The run scene's operations by name: what the script driver (and the
// developer panel) may call. One row per operation: its name, how many
// arguments it takes, and the call.
#include <charconv>
#include <cstdlib>
#include <functional>

#include "game/run_scene.h"
#include "game/run_scene_constants.h"

namespace game {

namespace {

struct OperationRow {
  std::string_view name;
  int arg_count;  // -1: zero to two texts
  std::function<void(RunScene&, const std::vector<std::string>&)> call;
};

std::int64_t as_int(const std::string& text) {
  std::int64_t v = 0;
  std::from_chars(text.data(), text.data() + text.size(), v);
  return v;
}

bool is_number(const std::string& text) {
  if (text.empty()) return false;
  char* end = nullptr;
  std::strtod(text.c_str(), &end);
  return end == text.c_str() + text.size();
}

#define OP0(name) {#name, 0, [](RunScene& s, const std::vector<std::string>&) { s.name(); }}
#define OP1I(name) {#name, 1, [](RunScene& s, const std::vector<std::string>& a) { s.name(as_int(a[0])); }}

const std::vector<OperationRow>& operation_rows() {
  static const std::vector<OperationRow> rows = {
      // Entry points.
      OP0(start_run),
      OP0(restart_run),
      OP0(extract_run),
      OP0(_return_to_menu_after_run),
      OP0(_toggle_pause),
      OP0(_start_run_from_main_menu),
      OP0(_reset_world),
      OP0(_pause_active_run_for_focus_loss),
      // Buttons and selectors wired at start-up.
      OP0(_toggle_feedback_sound),
      OP0(_toggle_flash_feedback),
      OP0(_open_controls_panel),
      OP0(_close_controls_panel),
      {"_request_progress_reset", -1,
       [](RunScene& s, const std::vector<std::string>& a) {
         s._request_progress_reset(a.size() > 0 ? a[0] : std::string(SAVE_PATH),
                                   a.size() > 1 ? a[1] : std::string(LEGACY_SAVE_PATH));
       }},
      OP1I(_on_starter_kit_selected),
      OP1I(_on_difficulty_tier_selected),
      OP0(_dismiss_tutorial_hint),
      OP1I(_select_upgrade_from_slot),
      OP0(_continue_without_upgrade),
      OP0(_open_holvar_board),
      OP0(_close_holvar_board),
      OP0(_toggle_results_details),
      OP0(_unlock_ember_node),
      OP0(_unlock_anchor_node),
      OP0(_unlock_wayfinder_node),
      OP0(_cancel_progress_reset),
      OP0(_dismiss_optional_arcade_name),
      OP0(_try_burst_step),
      OP0(_try_slow_pulse),
      OP0(_try_shoot),
      // Developer commands (they do nothing outside developer builds).
      OP0(_toggle_developer_panel),
      OP0(_dev_sandbox_toggle_active),
      OP0(_dev_sandbox_show_help),
      OP0(_dev_sandbox_grant_run_sparks),
      OP0(_dev_sandbox_grant_holvar_fragments),
      OP0(_dev_sandbox_refill_ammo),
      OP0(_dev_sandbox_force_holvar_gate),
      OP0(_dev_sandbox_toggle_invincible),
      OP0(_dev_sandbox_grant_player_xp),
      OP0(_dev_sandbox_unlock_holvar_tree),
      OP0(_dev_sandbox_cycle_stage),
      OP0(_dev_sandbox_force_heavy_core),
      // Course reports.
      OP0(_on_shard_collected),
      OP0(_on_hazard_hit),
      OP1I(_on_ammo_collected),
      OP1I(_on_health_pack_collected),
      OP0(_on_target_destroyed),
      OP0(_on_target_hit),
      OP0(_on_hazard_gate_passed),
      {"_on_negative_artifact_collected", 1,
       [](RunScene& s, const std::vector<std::string>& a) { s._on_negative_artifact_collected(a[0]); }},
  };
  return rows;
}

#undef OP0
#undef OP1I

}  // namespace

RunScene::CallStatus RunScene::call_operation(std::string_view name, const std::vector<std::string>& args,
                                              std::string* error) {
  for (const OperationRow& row : operation_rows()) {
    if (row.name != name) continue;
    const bool count_ok = row.arg_count < 0 ? args.size() <= 2 : static_cast<int>(args.size()) == row.arg_count;
    if (!count_ok) {
      if (error) *error = std::string(name) + " takes " + std::to_string(row.arg_count) + " argument(s)";
      return CallStatus::BadArguments;
    }
    // Whole-number arguments must be numbers (text arguments pass as they are).
    if (row.arg_count == 1 && name != "_on_negative_artifact_collected" && !is_number(args[0])) {
      if (error) *error = std::string(name) + " wants a number, not \"" + args[0] + "\"";
      return CallStatus::BadArguments;
    }
    row.call(*this, args);
    return CallStatus::Ok;
  }
  if (error) *error = "unknown operation " + std::string(name);
  return CallStatus::UnknownOperation;
}

std::vector<std::string_view> RunScene::operation_names() {
  std::vector<std::string_view> names;
  for (const OperationRow& row : operation_rows()) names.push_back(row.name);
  return names;
}

void RunScene::note_operation(std::string_view name) {
  constexpr std::size_t kTraceLimit = 64;
  if (operation_trace.size() >= kTraceLimit) operation_trace.erase(operation_trace.begin());
  operation_trace.emplace_back(name);
}

}  // namespace game

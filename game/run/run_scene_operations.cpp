// The run scene's operations by name: what the script driver (and the
// developer panel) may call. One row per operation: its name, the arguments
// it takes, and the call. Arguments arrive as text and are checked against
// the row before anything runs, so a bad one never reaches the game.
#include <functional>
#include <optional>
#include <limits>

#include "game/run/operation_arguments.h"
#include "game/run_scene.h"
#include "game/run_scene_constants.h"

namespace game {

namespace {

enum class Arguments {
  None,
  WholeNumber,   // one whole number: a count or an index
  Text,          // one text, as typed
  UpToTwoTexts,  // zero to two texts
  UpToOneText,   // no text or one
  TwoTexts,      // exactly two texts
  TextAndWholeNumber,  // a text, then a whole number
  Truth,         // "true" or "false"
  TextAndTruth,  // a text, then "true" or "false"
  OneOrTwoWholeNumbers,  // a whole number, and optionally a second (1 when absent)
  JsonObject,    // one text that holds a JSON object
};

// Whole-number arguments are counts and indices; the 32-bit range keeps the
// counters they are added to far from overflow.
constexpr std::int64_t kWholeArgumentMin = std::numeric_limits<std::int32_t>::min();
constexpr std::int64_t kWholeArgumentMax = std::numeric_limits<std::int32_t>::max();

struct CallArguments {
  const std::vector<std::string>& texts;  // as typed
  std::int64_t whole;                     // the parsed number of a WholeNumber or TextAndWholeNumber row
  bool truth;                             // the parsed answer of a Truth row
  std::int64_t second_whole;              // the second number of a OneOrTwoWholeNumbers row (1 when absent)
  const plat::Json& object;               // the parsed object of a JsonObject row
};

struct OperationRow {
  std::string_view name;
  Arguments arguments;
  std::function<void(RunScene&, const CallArguments&)> call;
};

#define OP0(name) {#name, Arguments::None, [](RunScene& s, const CallArguments&) { s.name(); }}
#define OP1I(name) {#name, Arguments::WholeNumber, [](RunScene& s, const CallArguments& a) { s.name(a.whole); }}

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
      // One cue by name, as the game's events play them (the sound test plays each).
      {"_play_feedback_cue", Arguments::Text, [](RunScene& s, const CallArguments& a) { s._play_feedback_cue(a.texts[0]); }},
      OP0(_open_controls_panel),
      OP0(_close_controls_panel),
      {"_request_progress_reset", Arguments::UpToTwoTexts,
       [](RunScene& s, const CallArguments& a) {
         s._request_progress_reset(a.texts.size() > 0 ? a.texts[0] : std::string(SAVE_PATH),
                                   a.texts.size() > 1 ? a.texts[1] : std::string(LEGACY_SAVE_PATH));
       }},
      OP1I(_on_starter_kit_selected),
      OP1I(_on_difficulty_tier_selected),
      OP0(_dismiss_tutorial_hint),
      OP1I(_select_upgrade_from_slot),
      OP0(_continue_without_upgrade),
      {"_select_upgrade", Arguments::Text, [](RunScene& s, const CallArguments& a) { s._select_upgrade(a.texts[0]); }},
      OP0(_open_holvar_board),
      OP0(_open_local_stats),
      OP0(_close_holvar_board),
      OP0(_toggle_results_details),
      OP0(_unlock_ember_node),
      OP0(_unlock_anchor_node),
      OP0(_unlock_wayfinder_node),
      // Purchases save to the game's own save file.
      {"_unlock_holvar_node", Arguments::Text,
       [](RunScene& s, const CallArguments& a) { (void)s._unlock_holvar_node(a.texts[0]); }},
      OP0(_unlock_selected_holvar_tree_node),
      {"_on_holvar_tree_node_button_pressed", Arguments::Text,
       [](RunScene& s, const CallArguments& a) { s._on_holvar_tree_node_button_pressed(a.texts[0]); }},
      {"_select_holvar_category", Arguments::Text,
       [](RunScene& s, const CallArguments& a) { s._select_holvar_category(a.texts[0]); }},
      {"_show_kit_purchase", Arguments::Text, [](RunScene& s, const CallArguments& a) { s._show_kit_purchase(a.texts[0]); }},
      OP0(_confirm_kit_purchase),
      {"_purchase_starter_kit", Arguments::Text,
       [](RunScene& s, const CallArguments& a) { (void)s._purchase_starter_kit(a.texts[0]); }},
      OP0(_cancel_progress_reset),
      OP0(_confirm_progress_reset),
      OP0(_toggle_shake_feedback),
      OP0(_toggle_motion_feedback),
      // The save store (paths are the game's own: a save to any other file is the reset's business).
      {"_save_progress", Arguments::None, [](RunScene& s, const CallArguments&) { (void)s._save_progress(); }},
      OP0(_load_progress),
      OP0(_show_save_recovery_notice),
      {"_equip_style_choice", Arguments::TwoTexts,
       [](RunScene& s, const CallArguments& a) { (void)s._equip_style_choice(a.texts[0], a.texts[1]); }},
      {"_on_style_choice_selected", Arguments::TextAndWholeNumber,
       [](RunScene& s, const CallArguments& a) { s._on_style_choice_selected(a.whole, a.texts[0]); }},
      // Player XP, as a settled run grants it (never saved by itself).
      {"_apply_player_xp_gain", Arguments::WholeNumber,
       [](RunScene& s, const CallArguments& a) { (void)s._apply_player_xp_gain(a.whole); }},
      OP0(_dismiss_optional_arcade_name),
      // The leaderboard: the settled run entered now (as the settlement's own
      // step and save do), and the rename saved to the game's own save file.
      {"_enter_settled_run_on_arcade_board", Arguments::None,
       [](RunScene& s, const CallArguments&) { (void)s._enter_settled_run_on_arcade_board(); }},
      // An optional text: typed into the name field first.
      {"_submit_arcade_name", Arguments::UpToTwoTexts,
       [](RunScene& s, const CallArguments& a) {
         if (!a.texts.empty() && s.arcade_name_line_edit) s.arcade_name_line_edit->set_text(a.texts[0]);
         s._submit_arcade_name();
       }},
      // A named leaderboard entry, as the board holds it, handed to the page's score board.
      {"_submit_global_web_score", Arguments::JsonObject,
       [](RunScene& s, const CallArguments& a) { (void)s._submit_global_web_score(a.object); }},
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
      OP0(_dev_sandbox_unlock_tiers),
      OP0(_dev_sandbox_cycle_stage),
      OP0(_dev_sandbox_force_heavy_core),
      {"dev_set_upgrade", Arguments::TextAndWholeNumber,
       [](RunScene& s, const CallArguments& a) { (void)s.dev_set_upgrade(a.texts[0], a.whole); }},
      {"dev_set_all_upgrades", Arguments::Truth,
       [](RunScene& s, const CallArguments& a) { (void)s.dev_set_all_upgrades(a.truth); }},
      {"dev_set_location", Arguments::OneOrTwoWholeNumbers,
       [](RunScene& s, const CallArguments& a) { (void)s.dev_set_location(a.whole, a.second_whole); }},
      {"dev_spawn", Arguments::Text, [](RunScene& s, const CallArguments& a) { (void)s.dev_spawn(a.texts[0]); }},
      // Developer features, screenshots and the state snapshot (its answer is read directly).
      {"dev_set_feature", Arguments::TextAndTruth,
       [](RunScene& s, const CallArguments& a) { (void)s.dev_set_feature(a.texts[0], a.truth); }},
      {"dev_capture_screenshot", Arguments::UpToOneText,
       [](RunScene& s, const CallArguments& a) { (void)s.dev_capture_screenshot(a.texts.empty() ? "manual" : a.texts[0]); }},
      {"dev_state_snapshot", Arguments::None, [](RunScene& s, const CallArguments&) { (void)s.dev_state_snapshot(); }},
      {"developer_mode_enabled", Arguments::None, [](RunScene& s, const CallArguments&) { (void)s.developer_mode_enabled(); }},
      // The developer panel fills its Artifact list from the registry.
      {"_upgrade_registry", Arguments::None, [](RunScene&, const CallArguments&) { (void)RunScene::_upgrade_registry(); }},
      // Course reports.
      OP0(_on_shard_collected),
      OP0(_on_hazard_hit),
      OP1I(_on_ammo_collected),
      OP1I(_on_health_pack_collected),
      OP0(_on_target_destroyed),
      OP0(_on_target_hit),
      OP0(_on_hazard_gate_passed),
      OP0(_on_boss_weak_point_destroyed),
      // The boss stage.
      OP0(_start_boss_stage),
      {"_on_negative_artifact_collected", Arguments::Text,
       [](RunScene& s, const CallArguments& a) { s._on_negative_artifact_collected(a.texts[0]); }},
  };
  return rows;
}

#undef OP0
#undef OP1I

bool count_fits(Arguments kind, std::size_t count) {
  switch (kind) {
    case Arguments::None: return count == 0;
    case Arguments::WholeNumber:
    case Arguments::Text: return count == 1;
    case Arguments::UpToTwoTexts: return count <= 2;
    case Arguments::UpToOneText: return count <= 1;
    case Arguments::TwoTexts: return count == 2;
    case Arguments::TextAndWholeNumber: return count == 2;
    case Arguments::Truth: return count == 1;
    case Arguments::TextAndTruth: return count == 2;
    case Arguments::OneOrTwoWholeNumbers: return count == 1 || count == 2;
    case Arguments::JsonObject: return count == 1;
  }
  return false;
}

std::string_view expected_arguments(Arguments kind) {
  switch (kind) {
    case Arguments::None: return "takes no arguments";
    case Arguments::WholeNumber: return "takes one whole number";
    case Arguments::Text: return "takes one text";
    case Arguments::UpToTwoTexts: return "takes up to two texts";
    case Arguments::UpToOneText: return "takes up to one text";
    case Arguments::TwoTexts: return "takes two texts";
    case Arguments::TextAndWholeNumber: return "takes a text and a whole number";
    case Arguments::Truth: return "takes true or false";
    case Arguments::TextAndTruth: return "takes a text and true or false";
    case Arguments::OneOrTwoWholeNumbers: return "takes one or two whole numbers";
    case Arguments::JsonObject: return "takes one JSON object";
  }
  return "";
}

}  // namespace

RunScene::CallStatus RunScene::call_operation(std::string_view name, const std::vector<std::string>& args,
                                              std::string* error) {
  const auto refuse = [error](std::string why) {
    if (error) *error = std::move(why);
    return CallStatus::BadArguments;
  };
  for (const OperationRow& row : operation_rows()) {
    if (row.name != name) continue;
    if (!count_fits(row.arguments, args.size()))
      return refuse(std::string(name) + " " + std::string(expected_arguments(row.arguments)) + ", not " +
                    std::to_string(args.size()));
    std::int64_t whole = 0;
    std::int64_t second_whole = 1;
    bool truth = false;
    if (row.arguments == Arguments::Truth || row.arguments == Arguments::TextAndTruth) {
      const std::string& word = args[row.arguments == Arguments::Truth ? 0 : 1];
      if (word != "true" && word != "false") return refuse("'" + echo_text(word) + "' is not true or false");
      truth = word == "true";
    }
    // Reads one whole-number argument, or says why it is not one.
    const auto whole_at = [&](std::size_t index, std::int64_t& value) -> std::optional<std::string> {
      const std::string& number = args[index];
      const WholeNumberParse parsed = parse_whole_number(number);
      const bool in_range = parsed.ok() && parsed.value >= kWholeArgumentMin && parsed.value <= kWholeArgumentMax;
      if (in_range) {
        value = parsed.value;
        return std::nullopt;
      }
      const WholeNumberError why = parsed.ok() ? WholeNumberError::OutOfRange : parsed.error;
      std::string message = "'" + echo_text(number) + "' is " + std::string(describe(why));
      if (why == WholeNumberError::OutOfRange)
        message += " (" + std::to_string(kWholeArgumentMin) + " to " + std::to_string(kWholeArgumentMax) + ")";
      return message;
    };
    if (row.arguments == Arguments::WholeNumber || row.arguments == Arguments::TextAndWholeNumber ||
        row.arguments == Arguments::OneOrTwoWholeNumbers) {
      if (auto why = whole_at(row.arguments == Arguments::TextAndWholeNumber ? 1 : 0, whole)) return refuse(*why);
    }
    if (row.arguments == Arguments::OneOrTwoWholeNumbers && args.size() == 2) {
      if (auto why = whole_at(1, second_whole)) return refuse(*why);
    }
    plat::Json object;
    if (row.arguments == Arguments::JsonObject) {
      plat::JsonParseResult parsed = plat::parse_json_object(args[0]);
      if (!parsed.ok) return refuse("'" + echo_text(args[0]) + "' is not a JSON object: " + parsed.error);
      object = std::move(parsed.value);
    }
    row.call(*this, CallArguments{args, whole, truth, second_whole, object});
    return CallStatus::Ok;
  }
  if (error) *error = "unknown operation " + echo_text(name);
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

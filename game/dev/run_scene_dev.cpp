// Developer tools of the run scene: the sandbox overlay and the developer
// panel. Only builds with the developer feature have them; everywhere else the
// builders leave the HUD untouched.
#include <algorithm>
#include <array>
#include <utility>

#include "game/dev/developer_panel.h"
#include "game/dev/developer_tools.h"
#include "game/meta/holvar_board_nodes.h"
#include "game/meta/velith_tier_mastery.h"
#include "game/run_scene.h"
#include "game/run_scene_constants.h"
#include "platform/strings.h"
#include "platform/ui/ui.h"

namespace game {

namespace {

constexpr int OVERLAY_FONT_SIZE = 14;
// The report of _dev_sandbox_grant_player_xp() spells 160 out in its texts, so a new amount has to
// be changed there too.
constexpr std::int64_t DEV_SANDBOX_XP_GRANT = 160;  // player XP of one F7
constexpr plat::Color OVERLAY_TINT{1.0f, 0.58f, 0.24f, 1.0f};

// Visible exactly while the build has the feature and the sandbox is active.
void update_dev_sandbox_overlay(RunScene& s) {
  // The label is missing until _ensure_dev_sandbox_overlay_ui() has built it. A command that
  // reports earlier still leaves its text in dev_sandbox_status, and the first refresh after the
  // build shows it.
  plat::Label* label = s.dev_sandbox_overlay_label.get();
  if (!label) return;
  const bool show = developer_tools_available() && s.dev_sandbox_active;
  label->set_visible(show);
  if (!show) return;
  // Written every frame, formatted only when something on it changed.
  HudLineKey key;
  // The key holds each run value that the format below prints. A value added to the text but not
  // to the key would stay stale on screen until one of the others changed.
  key.number(s.current_stage).number(s.current_stage_part).number(s.current_stage_part_count);
  key.number(s.current_run_seed).flag(s.dev_sandbox_invincible).text(s.dev_sandbox_status);
  if (s.hud_memos.dev_overlay.unchanged(*label, std::move(key))) return;
  // A capture's status names its whole path; the one-line overlay shows the file's name.
  std::string status = s.dev_sandbox_status;
  constexpr std::string_view kCaptureSaved = "Capture saved: ";
  if (status.rfind(kCaptureSaved, 0) == 0) {
    const std::size_t slash = status.find_last_of('/');
    // The prefix is 15 characters long, so a slash counts only from index 15 on, inside the path.
    // "Capture saved: /tmp/a.png" has its last slash at 19 and becomes "Capture saved: a.png"; a
    // path with no slash is shown whole.
    if (slash != std::string::npos && slash >= kCaptureSaved.size())
      status = std::string(kCaptureSaved) + status.substr(slash + 1);
  }
  s.hud_memos.dev_overlay.write(
      *label, plat::format("%s | %s | Stage %d Part %d/%d | Seed %d | Invincible %s", DEV_SANDBOX_OVERLAY_TEXT,
                           status, s.current_stage, s.current_stage_part, s.current_stage_part_count,
                           s.current_run_seed, s.dev_sandbox_invincible ? "ON" : "OFF"));
}

}  // namespace

void RunScene::_ensure_dev_sandbox_overlay_ui() {
  if (!developer_tools_available()) return;
  plat::Node* hud = find_child("HUD");
  if (!hud) return;
  // Built once and then kept; later calls only refresh it. The label starts hidden, and the
  // refresh at the end decides whether it shows.
  if (!dev_sandbox_overlay_label) {
    auto* label = hud->make_child<plat::Label>("DevSandboxOverlayLabel");
    label->set_horizontal_alignment(plat::HAlign::Center);
    label->set_vertical_alignment(plat::VAlign::Center);
    label->set_font_size(OVERLAY_FONT_SIZE);
    label->set_modulate(OVERLAY_TINT);
    label->set_mouse_filter(plat::MouseFilter::Ignore);
    label->set_rect({{240.0f, 650.0f}, {800.0f, 24.0f}});
    label->hide();
    dev_sandbox_overlay_label = label;
  }
  update_dev_sandbox_overlay(*this);
}

void RunScene::_ensure_developer_panel_ui() {
  if (!developer_tools_available()) return;
  plat::Node* hud = find_child("HUD");
  if (!hud) return;
  if (!developer_panel) {
    auto* panel = hud->make_child<DeveloperPanel>("DeveloperPanel");
    // configure() shows the panel, so the visibility has to be set after it, or a panel built
    // while the sandbox is inactive would stay on screen.
    panel->configure(this);
    developer_panel = panel;
  }
  if (auto* panel = dynamic_cast<DeveloperPanel*>(developer_panel.get())) panel->set_visible(dev_sandbox_active);
}

}  // namespace game

// == Sandbox commands =============================================================
// Only in developer builds: everywhere else each command does nothing.

namespace game {

namespace {

bool developer_build() { return developer_tools_available(); }

// The Holvar Gate, stage and Heavy Core commands need this. Without a live run they change nothing
// in the game and report "Start run first".
bool live_run(const RunScene& s) { return s.running && !s.failed; }

// The status goes to the overlay, the line to the HUD. An empty line leaves the HUD's text as it
// is, which the Holvar Gate and Heavy Core commands use on success.
void report(RunScene& s, const std::string& status, const std::string& line) {
  s.dev_sandbox_status = status;
  update_dev_sandbox_overlay(s);
  if (!line.empty()) s._update_hud(line);
}

}  // namespace

// Gives the developer functions in the other files a way to the file-local refresh after they have
// set dev_sandbox_status.
void RunScene::_update_dev_sandbox_overlay() { update_dev_sandbox_overlay(*this); }

// Reads dev_sandbox_enabled, not the dev_sandbox_active flag that F10 flips, so switching the
// sandbox off does not by itself lift the guard.
bool RunScene::_dev_sandbox_save_guard_active() const { return DEV_SANDBOX_SAVE_GUARD_ENABLED && dev_sandbox_enabled; }

// True means the key was taken, even when its command then refused, as F5 does without a live run.
// False leaves the event to the caller.
bool RunScene::_handle_dev_sandbox_input(const plat::InputEvent& event) {
  using plat::Key;
  // Repeats of a held key are dropped, so holding F2 grants 10 Run Sparks once and holding F10
  // does not flicker the sandbox on and off.
  if (!developer_build() || !event.is_key() || !event.pressed || event.echo) return false;
  if (event.key == Key::F12) {
    _toggle_developer_panel();
    return true;
  }
  if (event.key == Key::F10) {
    _dev_sandbox_toggle_active();
    return true;
  }
  // F12 and F10 are handled above this check because they must work while the sandbox is inactive;
  // below it, F10 could never switch the sandbox on.
  if (!dev_sandbox_active) return false;
  switch (event.key) {
    case Key::F1: _dev_sandbox_show_help(); return true;
    case Key::F2: _dev_sandbox_grant_run_sparks(); return true;
    case Key::F3: _dev_sandbox_grant_holvar_fragments(); return true;
    case Key::F4: _dev_sandbox_refill_ammo(); return true;
    case Key::F5: _dev_sandbox_force_holvar_gate(); return true;
    case Key::F6: _dev_sandbox_toggle_invincible(); return true;
    case Key::F7: _dev_sandbox_grant_player_xp(); return true;
    case Key::F8: _dev_sandbox_unlock_holvar_tree(); return true;
    case Key::F9: _dev_sandbox_cycle_stage(); return true;
    case Key::F11: _dev_sandbox_force_heavy_core(); return true;
    default: return false;
  }
}

void RunScene::_toggle_developer_panel() {
  // Noted before the build check, here and in the other commands, so a refused call leaves its
  // note too.
  note_operation("_toggle_developer_panel");
  if (!developer_build()) return;
  _ensure_developer_panel_ui();
  if (auto* panel = dynamic_cast<plat::CanvasItem*>(developer_panel.get())) panel->set_visible(!panel->is_visible());
}

void RunScene::_dev_sandbox_toggle_active() {
  note_operation("_dev_sandbox_toggle_active");
  if (!developer_build()) return;
  dev_sandbox_active = !dev_sandbox_active;
  // Leaving the sandbox takes its switches along. Otherwise the craft would stay invincible, and
  // the bodies held by the freeze would stay stopped with no active sandbox to release them.
  if (!dev_sandbox_active) {
    dev_sandbox_invincible = false;
    dev_sandbox_freeze_world = false;
    _dev_sandbox_release_world();
  }
  dev_sandbox_status = dev_sandbox_active ? "Active" : "Inactive";
  update_dev_sandbox_overlay(*this);
  _show_feedback(plat::format("Dev sandbox %s", dev_sandbox_active ? "active" : "inactive"), VISUAL_HOLVAR_COLOR, 0.0);
  // Only a panel that already exists follows the switch; none is built here. One built later takes
  // its visibility from the same flag in _ensure_developer_panel_ui().
  if (auto* panel = dynamic_cast<plat::CanvasItem*>(developer_panel.get())) panel->set_visible(dev_sandbox_active);
  _update_hud(dev_sandbox_active ? "Dev sandbox active. Progress saves are guarded." : "Dev sandbox inactive.");
}

void RunScene::_dev_sandbox_show_help() {
  note_operation("_dev_sandbox_show_help");
  if (!developer_build()) return;
  // The status line cuts every sentence at 96 characters; the panel shows the help whole.
  report(*this, "Help", std::string(DEV_SANDBOX_HELP_TEXT));
  // The help may be asked for before any panel exists, so it is built first. show_help() then
  // shows the panel itself, whatever visibility it had.
  _ensure_developer_panel_ui();
  if (auto* panel = dynamic_cast<DeveloperPanel*>(developer_panel.get())) panel->show_help(DEV_SANDBOX_HELP_TEXT);
}

// Has no live-run check, because dev_spawn() calls this for "run_sparks" before it would start a
// run. The fragment and ammo commands are used the same way.
void RunScene::_dev_sandbox_grant_run_sparks() {
  note_operation("_dev_sandbox_grant_run_sparks");
  if (!developer_build()) return;
  shard_count += 10;
  upgrade_cycle_shards += 10;
  report(*this, "+10 Run Sparks", "Dev sandbox granted +10 Run Sparks. Normal saves are guarded.");
}

void RunScene::_dev_sandbox_grant_holvar_fragments() {
  note_operation("_dev_sandbox_grant_holvar_fragments");
  if (!developer_build()) return;
  total_holvar_fragments += 10;
  _update_holvar_board_ui();
  report(*this, "+10 Holvar Fragments", "Dev sandbox granted +10 Holvar Fragments. Normal saves are guarded.");
}

void RunScene::_dev_sandbox_refill_ammo() {
  note_operation("_dev_sandbox_refill_ammo");
  if (!developer_build()) return;
  // Fills up to the present capacity, which dev_set_upgrade() and dev_set_all_upgrades() have
  // recalculated after a level change, so the amount gained varies.
  current_ammo = max_ammo;
  report(*this, "Ammo refilled", "Dev sandbox refilled Ammo for cracked-blocker testing.");
}

void RunScene::_dev_sandbox_force_holvar_gate() {
  note_operation("_dev_sandbox_force_holvar_gate");
  if (!developer_build()) return;
  // dev_spawn() starts a run before it calls this and afterwards answers with
  // extraction_gate_available. The F5 key starts none, so there the refusal can be met.
  if (!live_run(*this)) {
    report(*this, "Start run first", "Start a run before forcing a Holvar Gate.");
    return;
  }
  _activate_extraction_gate(current_stage);
  report(*this, "Holvar Gate forced", {});
}

void RunScene::_dev_sandbox_toggle_invincible() {
  note_operation("_dev_sandbox_toggle_invincible");
  if (!developer_build()) return;
  dev_sandbox_invincible = !dev_sandbox_invincible;
  const char* word = dev_sandbox_invincible ? "ON" : "OFF";
  report(*this, plat::format("Invincible %s", word),
         plat::format("Dev sandbox invincibility %s. Saves are guarded while sandbox is active.", word));
}

void RunScene::_dev_sandbox_grant_player_xp() {
  note_operation("_dev_sandbox_grant_player_xp");
  if (!developer_build()) return;
  (void)_apply_player_xp_gain(DEV_SANDBOX_XP_GRANT);
  _update_build_identity_labels();
  _update_style_index_ui();
  report(*this, "+160 XP", "Dev sandbox granted +160 Player XP. Normal saves are guarded.");
}

void RunScene::_dev_sandbox_unlock_holvar_tree() {
  note_operation("_dev_sandbox_unlock_holvar_tree");
  if (!developer_build()) return;
  // Sets the unlock of each table row directly: no fragments are taken here and no order of nodes
  // is asked for, so a repeat gives the same board.
  for (const auto& node : HOLVAR_BOARD_NODES)
    set_holvar_node_unlocked(holvar_board_unlocks, holvar_node_id_of(node), true);
  _update_holvar_board_ui();
  report(*this, "Holvar tree unlocked", "Dev sandbox unlocked Holvar Board nodes for inspection. Normal saves are guarded.");
}

void RunScene::_dev_sandbox_unlock_tiers() {
  note_operation("_dev_sandbox_unlock_tiers");
  if (!developer_build()) return;
  // Every tier may be started, for this session: the guard keeps it from the save.
  tier_mastery.legacy_rank = VelithTierMastery::MAX_RANK;
  // The selector and its summary are refreshed after the rank is raised, so that they can show the
  // newly opened tiers.
  _populate_difficulty_tier_selector();
  _update_difficulty_tier_summary();
  report(*this, "Tiers unlocked", "Dev sandbox unlocked every starting tier for inspection. Normal saves are guarded.");
}

void RunScene::_dev_sandbox_cycle_stage() {
  note_operation("_dev_sandbox_cycle_stage");
  if (!developer_build()) return;
  if (!live_run(*this)) {
    report(*this, "Start run first", "Start a run before cycling stages.");
    return;
  }
  // Runs 1 to 5 and wraps: 4 gives 5, then 5 gives 1. dev_set_location() stores its stage here
  // too, up to 50, so after a jump to stage 12 the next press gives 13, which is over 5, and lands
  // on 1.
  dev_sandbox_stage_target = dev_sandbox_stage_target + 1 > 5 ? 1 : dev_sandbox_stage_target + 1;
  const std::int64_t stage = dev_sandbox_stage_target;
  // Time and distance are raised to just past the stage's start, never lowered. Stage 3 asks for
  // at least two time bands plus 0.5 seconds and two distance steps plus 120. After the wrap to
  // stage 1 the floor is only 0.5 and 120, so a longer run keeps its own values.
  run_elapsed_seconds = std::max(run_elapsed_seconds, static_cast<double>(stage - 1) * STAGE_TIME_BAND_SECONDS + 0.5);
  distance = std::max(distance, static_cast<std::int64_t>((stage - 1) * STAGE_DISTANCE_STEP + 120));
  // The same order as in dev_set_location(): time and distance first, then the stage, then the
  // difficulty.
  _enter_stage(stage);
  _update_difficulty();
  report(*this, plat::format("Stage %d", stage), plat::format("Dev sandbox jumped to Stage %d for local testing.", stage));
}

void RunScene::_dev_sandbox_force_heavy_core() {
  note_operation("_dev_sandbox_force_heavy_core");
  if (!developer_build()) return;
  if (!live_run(*this)) {
    report(*this, "Start run first", "Start a run before forcing Heavy Core.");
    return;
  }
  // Takes the path of a collected artifact with this id, so the effects stay in that handler and
  // are not repeated here.
  _on_negative_artifact_collected("heavy_core");
  report(*this, "Heavy Core forced", {});
}

}  // namespace game

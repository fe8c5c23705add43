// Surfaces built in code at start-up.
//
// The scene file holds only the older screens; every later surface (build
// identity labels, the menu panels, score rename, boss stage, encounter layer,
// the bank banner, the reset confirmation, the feedback and
// pause buttons, the touch controls and the scroll views around the help
// texts) is built here by an idempotent builder. Each builder looks for its
// parent, creates a node only while its field (or, for nodes without a field,
// a child of that name) is missing, connects each press once and ends with
// its surface's refresh, so a second call creates nothing and only refreshes.
// Node names are the contract the layout pass, the interface theme and the
// surface ownership rely on.
//
// Order of the unit: shared helpers, the menu-panel handlers this unit wires,
// the builders in start-up order, the touch controls.
#include <algorithm>
#include <cmath>
#include <iterator>
#include <string>
#include <string_view>

#include "game/interface/mobile_control_layout.h"
#include "game/interface/run_scene_layout.h"
#include "game/interface/velith_interface.h"
#include "game/interface/velith_portal_stage.h"
#include "game/meta/difficulty_tiers.h"
#include "game/run_scene.h"
#include "game/run_scene_wiring.h"
#include "game/run_scene_constants.h"
#include "platform/display.h"
#include "platform/flags.h"
#include "platform/scene_tree.h"
#include "platform/strings.h"
#include "platform/text.h"
#include "platform/ui/ui.h"

namespace game {

namespace {

using namespace plat;

// Searched for in the help text before TOUCH_HELP_LINE is appended, so it must stay a literal part
// of that line. If the two drift apart, a help text that already carries the line would get it a
// second time.
constexpr std::string_view TOUCH_HELP_MARKER = "Touch controls:";
constexpr std::string_view TOUCH_HELP_LINE =
    "\nTouch controls: drag the playfield to move; use BURST, PULSE, SHOOT, BANK, and PAUSE buttons on the right.";
constexpr std::string_view MOVE_HINT_TEXT = "DRAG PLAYFIELD\nMOVE";

// "BANK CLEAR" is wider than the touch BANK button at the theme's type: the
// caption takes the largest type, down to the smallest the screens bake, at
// which its widest line fits.
void fit_touch_caption(Button& b, float width) {
  // The last argument, 11, is the smallest size the fit may go down to, and TOUCH_BANK_FONT_SIZE
  // is where it starts. The width is the button's own, so a caption has to be fitted again
  // whenever its text or the layout changes.
  screen_layout::fit_caption_lines(b, width, velith_interface::TOUCH_BANK_FONT_SIZE, 11);
}

constexpr int MOBILE_LAYER_ORDER = 80;          // above the HUD, below the reset confirmation
constexpr int RESET_CONFIRMATION_ORDER = 90;
// The highest of the three orders here, so the rename panel draws over both the touch controls
// (80) and the reset confirmation (90).
constexpr int ARCADE_NAME_ORDER = 120;
constexpr float LOCAL_STATS_BODY_MIN_WIDTH = 824.0f;
constexpr float CONTROLS_TEXT_MIN_WIDTH = 548.0f;
constexpr float TUTORIAL_BODY_MIN_WIDTH = 176.0f;
constexpr Color RESET_BACKDROP_COLOUR{0.0f, 0.0f, 0.0f, 0.72f};

// == Shared helpers ==============================================================

Node* hud_of(const RunScene& s) { return s.find_child("HUD"); }

// A build for a phone or tablet (the web page and the desktop preview are not).
bool mobile_device_build() { return has_feature("mobile") || has_feature("android") || has_feature("ios"); }

// Prefers the bound field and falls back to the scene path, so builders can run before the field
// is filled. The result can still be null, and each builder then leaves out its menu button or
// labels but goes on with the rest.
Control* main_menu_of(const RunScene& s) {
  if (s.main_menu_panel) return s.main_menu_panel.get();
  return s.get_node_as<Control>("HUD/MainMenuPanel");
}

// Takes edges, as the scene's offsets are written, and stores position and size: rect(c, 24, 16,
// 856, 48) gives position (24, 16) and size 832 by 32. The values are relative to the parent node,
// so a child of a panel counts from the panel's corner. A null control is skipped.
template <class T>
void rect(T* c, float l, float t, float r, float b) {
  if (c) c->set_rect({{l, t}, {r - l, b - t}});
}

Label* centred_label(Node* parent, std::string_view name, std::string text) {
  auto* l = find_or_make_child<Label>(parent, name);
  // Text is written only into an empty label, so a node that already exists under this name keeps
  // its own words. The alignment is set either way.
  if (l && l->text().empty()) l->set_text(std::move(text));
  if (l) l->set_horizontal_alignment(HAlign::Center);
  return l;
}

// Creates without looking for an existing child of that name, so callers test their field first;
// calling it twice would leave two panels with one name. The parent must not be null. The panel
// starts hidden because builders run at start-up, long before a player opens it.
Panel* hidden_panel(Node* parent, std::string_view name, float l, float t, float r, float b) {
  auto* p = parent->make_child<Panel>(std::string(name));
  rect(p, l, t, r, b);
  p->hide();
  return p;
}


// == Menu panels: open and close (the parts this unit can do now) =================

struct MenuPanelTexts {
  // The three texts are shown at different places: open_menu_panel writes the refusal itself, each
  // open function writes the opened text once its panel is filled, and close_menu_panel writes the
  // closed text.
  std::string_view refusal, opened, closed;
};
constexpr MenuPanelTexts STYLE_INDEX_TEXTS{"Style Index is available from the main menu between runs.",
                                           "Style Index: choose an earned look. Automatic keeps following your level.",
                                           "Style Index closed. Cosmetics are visual-only and local."};
constexpr MenuPanelTexts LEADERBOARD_TEXTS{
    "Local Leaderboard is available from the main menu between runs.",
    "Local Leaderboard open. Difficulty filter is local-only; no online ranking.",
    "Local Leaderboard closed. Scores stay on this machine."};
constexpr MenuPanelTexts LOCAL_STATS_TEXTS{"Personal Stats are available from the main menu between runs.",
                                           "Personal Stats open. These are local-only records on this machine.",
                                           "Personal Stats closed. Start a run when ready."};

// Accepts null so the list in open_menu_panel may name panels that have not been built yet.
void hide_control(Control* c) {
  if (c) c->hide();
}

// Shows one menu panel in place of all its siblings. It returns nothing about the outcome: after a
// refusal the panel simply stays hidden, and callers read that from its visibility or test the run
// state beforehand.
void open_menu_panel(RunScene& s, Control* panel, const MenuPanelTexts& texts) {
  // A failed run does not count as a run in progress, so the panels can be opened from the results
  // screen even while running is still set.
  if (s.running && !s.failed) {
    s._update_hud(std::string(texts.refusal));
    return;
  }
  if (!panel) return;
  // The list includes the panel that is about to open, so the show() below must come after this
  // loop. A new menu panel has to be added here too, or it would stay visible under the next one
  // opened.
  for (Control* c : {static_cast<Control*>(s.main_menu_panel.get()), static_cast<Control*>(s.starter_kit_panel.get()),
                     static_cast<Control*>(s.controls_panel.get()), static_cast<Control*>(s.results_panel.get()),
                     static_cast<Control*>(s.holvar_board_panel.get()),
                     static_cast<Control*>(s.style_index_panel.get()), static_cast<Control*>(s.local_stats_panel.get()),
                     static_cast<Control*>(s.main_menu_leaderboard_panel.get())})
    hide_control(c);
  panel->show();
  s._apply_surface_ownership("secondary");
}

// Closing falls back to the main menu and its starter kit only when no run is going; with a run
// still marked as running, both stay hidden. Surface ownership is restored after the visibility
// changes, and the closing text goes to the HUD last.
void close_menu_panel(RunScene& s, Control* panel, const MenuPanelTexts& texts) {
  hide_control(panel);
  if (!s.running) {
    if (s.main_menu_panel) s.main_menu_panel->show();
    if (s.starter_kit_panel) s.starter_kit_panel->show();
  }
  s._restore_surface_ownership();
  s._update_build_identity_labels();
  s._update_hud(std::string(texts.closed));
}

void open_style_index(RunScene& s) {
  s.note_operation("_open_style_index");
  s._ensure_style_index_ui();
  open_menu_panel(s, s.style_index_panel.get(), STYLE_INDEX_TEXTS);
  // Tells a refused open from a successful one. Without this test the opened text below would
  // overwrite the refusal that open_menu_panel has just put on the HUD.
  if (!s.style_index_panel || !s.style_index_panel->is_visible()) return;
  s._update_style_index_ui();
  s._update_hud(std::string(STYLE_INDEX_TEXTS.opened));
}

void close_style_index(RunScene& s) {
  s.note_operation("_close_style_index");
  close_menu_panel(s, s.style_index_panel.get(), STYLE_INDEX_TEXTS);
}

void open_local_stats(RunScene& s) {
  s.note_operation("_open_local_stats");
  s._ensure_local_stats_ui();
  open_menu_panel(s, s.local_stats_panel.get(), LOCAL_STATS_TEXTS);
  if (!s.local_stats_panel || !s.local_stats_panel->is_visible()) return;
  s._update_local_stats_ui();
  // The same panel is reused for every opening, so the view is sent back to the top after the text
  // has been refreshed; otherwise it could open at the place where the player last stopped
  // reading.
  if (s.local_stats_scroll) s.local_stats_scroll->scroll_to_top();
  s._update_build_identity_labels();
  s._update_hud(std::string(LOCAL_STATS_TEXTS.opened));
}

void close_local_stats(RunScene& s) {
  s.note_operation("_close_local_stats");
  close_menu_panel(s, s.local_stats_panel.get(), LOCAL_STATS_TEXTS);
}

void on_leaderboard_filter_selected(RunScene& s, int index) {
  s.note_operation("_on_leaderboard_filter_selected");
  // The option's index is a position in this registry. _populate_leaderboard_filter adds its items
  // from the same registry in the same order, so index 0 is "all" and index 1 is the first
  // difficulty tier. Filtering or sorting one side alone would select the wrong tier.
  const auto rows = RunScene::_leaderboard_filter_registry();
  // A negative index or one past the last row is ignored and leaves the current filter as it was.
  if (index < 0 || index >= static_cast<int>(rows.size())) return;
  s.selected_leaderboard_filter_id = rows[static_cast<std::size_t>(index)].id;
  s._update_main_menu_leaderboard_ui();
}

void open_main_menu_leaderboard(RunScene& s) {
  s.note_operation("_open_main_menu_leaderboard");
  s._ensure_main_menu_leaderboard_ui();
  // Tested here as well as in open_menu_panel, so that a refused opening returns before the chosen
  // filter is changed. It also keeps the opened text at the end from replacing the refusal.
  if (s.running && !s.failed) {
    s._update_hud(std::string(LEADERBOARD_TEXTS.refusal));
    return;
  }
  // After a run whose results were awarded, the board opens on the tier that was just played;
  // otherwise it opens on the tier picked for the next run. Any filter chosen during an earlier
  // opening is replaced.
  s.selected_leaderboard_filter_id = s.results_awarded ? s.active_difficulty_tier_id : s.selected_difficulty_tier_id;
  // Must follow the assignment above, because filling the list also selects the row whose id
  // matches the current filter.
  s._populate_leaderboard_filter();
  open_menu_panel(s, s.main_menu_leaderboard_panel.get(), LEADERBOARD_TEXTS);
  s._update_main_menu_leaderboard_ui();
  s._update_build_identity_labels();
  s._update_hud(std::string(LEADERBOARD_TEXTS.opened));
}

void close_main_menu_leaderboard(RunScene& s) {
  s.note_operation("_close_main_menu_leaderboard");
  close_menu_panel(s, s.main_menu_leaderboard_panel.get(), LEADERBOARD_TEXTS);
}


// Every action button that a lane of the current band runs under is faded, so
// a hazard in that lane stays in sight; the others stand opaque.
void fade_mobile_controls_over_lanes(RunScene& s) {
  const Camera2D* cam = s.camera.get();
  // Lanes are given in world coordinates and buttons in screen coordinates, so the lane edges go
  // through the camera's view before they are compared. Without a camera the identity transform is
  // used and the two are taken as equal.
  const Transform2D view = cam ? cam->view_transform() : Transform2D{};
  const std::vector<double> lanes = s._stage_lanes_for(s.current_stage);
  for (Button* b : {s.mobile_burst_button.get(), s.mobile_slow_button.get(), s.mobile_shoot_button.get(),
                    s.mobile_bank_button.get(), s.mobile_pause_button.get()}) {
    if (!b) continue;
    bool over = false;
    for (double lane : lanes) {
      // Each lane is widened by MOBILE_LANE_CLEARANCE above and below before it is mapped, so the
      // band compared with the button also scales with the camera. Only y matters, as lanes run
      // across the screen.
      const float top = view.xform({0.0f, static_cast<float>(lane) - MOBILE_LANE_CLEARANCE}).y;
      const float bottom = view.xform({0.0f, static_cast<float>(lane) + MOBILE_LANE_CLEARANCE}).y;
      // Once one lane runs under the button the result stays true, so later lanes cannot make it
      // opaque again.
      over = over || mobile_button_over_lane(b->rect(), top, bottom);
    }
    // The fade uses the modulate colour, while _update_mobile_controls_state tints BANK through
    // self modulate. Keeping them apart lets a faded BANK button hold its gate colour; writing
    // both to one property would make each refresh wipe out the other.
    b->set_modulate({1.0f, 1.0f, 1.0f, over ? MOBILE_FADED_ALPHA : 1.0f});
  }
}

}  // namespace

// == Refreshes other units reach ====================================================

void RunScene::_update_boss_stage_ui() {
  // The maximum is read again on each refresh because it depends on the active tier, which can
  // differ from the one in force when the bar was built.
  const int max_health = static_cast<int>(_boss_max_health_for_difficulty(active_difficulty_tier_id));
  if (ProgressBar* bar = boss_stage_health_bar.get()) {
    bar->set_min(0.0);
    bar->set_max(max_health);
    // Outside the boss stage the bar stands full, so the next stage does not open on the health
    // left over from the last one.
    bar->set_value(boss_stage_active ? static_cast<double>(boss_health) : max_health);
  }
  Panel* panel = boss_stage_panel.get();
  if (!panel) return;
  // An open upgrade choice hides the panel even though the stage is still active. The bar above
  // has been updated by then, so it is right as soon as the panel returns.
  const bool visible = boss_stage_active && running && !upgrade_choice_active;
  panel->set_visible(visible);
  if (!visible) return;
  const bool touch = _mobile_controls_enabled();
  const auto* portal = portal_stage.get();
  std::string title, instruction;
  // The corridor is tested first, so its text wins while a warning or stage timer also holds a
  // value. The warning comes next, and the stage countdown is what remains.
  if (portal && portal->corridor_active()) {
    title = "CORRIDOR APPROACH";
    instruction = "Steer between the solid walls / Boss waits beyond the exit";
  } else if (boss_stage_warning_timer > 0.0) {
    // The timer is rounded up, so 2.1 seconds left reads "3s" and the text shows 0 only once the
    // time has really run out. The stage title below counts the same way.
    title = plat::format("BOSS INCOMING %.0fs", std::ceil(boss_stage_warning_timer));
    instruction = touch ? "Red hurts • BLUE AMMO refills SHOOT" : "Red hurts • BLUE AMMO refills F shots";
  } else {
    title = plat::format("BOSS STAGE %.0fs", std::ceil(boss_stage_timer));
    instruction = touch ? "SHOOT weak points • Clear heals • Time = escape"
                        : "F shoots teal weak points • Kill = full recovery • Time = escape";
  }
  if (Label* l = boss_stage_title_label.get()) l->set_text(title);
  if (Label* l = boss_stage_instruction_label.get()) l->set_text(instruction);
}

// The layer shows exactly during an active run (paused included); outside one
// every touch owner is dropped.
void RunScene::_update_mobile_controls_state() {
  Control* root = mobile_controls_root.get();
  if (!root) return;
  // An open upgrade choice also hides the layer, although the run goes on. Hiding it drops the
  // touch owners as well, so a finger held down at that moment does not stay bound to a control
  // that is gone.
  const bool active_run = _mobile_controls_enabled() && running && !failed && !upgrade_choice_active;
  root->set_visible(active_run);
  if (!active_run) {
    _clear_mobile_touch_ownership();
    return;
  }
  const bool actions = !paused;
  // Worked out afresh from the current view and safe area, because the BANK caption and the bank
  // hint further down need the button width and the safe rectangle. The buttons themselves are
  // placed in _layout_mobile_controls.
  const MobileControlLayout layout = _mobile_control_layout(display().view_size, _current_mobile_safe_rect());
  // The drag hint is for the opening moments only: on stage 1 it shows at 7.9 seconds into the run
  // and is gone from 8.0. A pause hides it as well.
  if (mobile_move_hint_label)
    mobile_move_hint_label->set_visible(actions && current_stage == 1 && run_elapsed_seconds < 8.0);
  for (Button* b : {mobile_burst_button.get(), mobile_slow_button.get(), mobile_shoot_button.get()})
    if (b) b->set_visible(actions);
  // BANK has a condition of its own besides the pause: it appears only while the run can be
  // extracted, so it is left out of the loop above.
  if (mobile_bank_button) mobile_bank_button->set_visible(actions && _can_extract());
  // Captions carry the cooldowns (one decimal) and the ammo; a locked PULSE
  // stays enabled so a tap can say it is locked.
  if (Button* b = mobile_burst_button.get()) {
    b->set_disabled(dash_cooldown_timer > 0.0);
    // The button is disabled for any time above zero, but the number appears only above 0.05,
    // since a smaller value would print as "0.0s". At 0.04 seconds the caption already reads BURST
    // while the button still waits.
    b->set_text(dash_cooldown_timer > 0.05 ? format("BURST\n%.1fs", dash_cooldown_timer) : std::string("BURST"));
  }
  if (Button* b = mobile_slow_button.get()) {
    b->set_disabled(brake_cooldown_timer > 0.0);
    // The lock is tested before the cooldown, so a locked pulse never shows a countdown.
    b->set_text(!_slow_pulse_available()         ? std::string("PULSE\nLOCKED")
                : brake_cooldown_timer > 0.05 ? format("PULSE\n%.1fs", brake_cooldown_timer)
                                                : std::string("PULSE"));
  }
  if (Button* b = mobile_shoot_button.get()) {
    // An empty magazine and a running cooldown both disable the button, but the caption names the
    // empty magazine first, as waiting would not help there. With ammo in hand it shows the
    // cooldown, then the number of shots left.
    b->set_disabled(current_ammo <= 0 || shoot_cooldown_timer > 0.0);
    b->set_text(current_ammo <= 0              ? std::string("SHOOT\nEMPTY")
                : shoot_cooldown_timer > 0.05 ? format("SHOOT\n%.1fs", shoot_cooldown_timer)
                                                : format("SHOOT\n%d", current_ammo));
  }
  if (Button* b = mobile_bank_button.get()) {
    if (extraction_gate_available && extraction_gate_timer > 0.0) {
      // Both formats take the same two values in the same order, the fragments and then the
      // seconds. With 12 fragments and 3.46 seconds left the caption is BANK, +12F and 3.5s on
      // three lines. A change to one format must keep the arguments valid for the other.
      b->set_text(format(_mastery_clear_pending() ? "BANK CLEAR\n+%dF\n%.1fs" : "BANK\n+%dF\n%.1fs",
                         _predicted_extract_fragments(), extraction_gate_timer));
      b->set_self_modulate(_active_gate_effect_color());
    } else {
      b->set_text("BANK");
      // The tint is set back to white here, or the button would keep the colour of a gate that has
      // closed.
      b->set_self_modulate({1, 1, 1, 1});
    }
    // Fitted after either caption has been set, because the type size depends on the widest line:
    // a size shrunk for "BANK CLEAR" should not remain when the caption is plain "BANK" again.
    fit_touch_caption(*b, layout.bank.size.x);
  }
  // Unlike the action buttons, this one stays visible while paused, since it is then the RESUME
  // button.
  if (mobile_pause_button) {
    mobile_pause_button->show();
    mobile_pause_button->set_text(paused ? "RESUME" : "PAUSE");
  }
  // These HUD controls would repeat the touch buttons or lie under them. They are hidden on each
  // refresh of an active run, so one that other code has shown again disappears at the next
  // refresh. A name with no node is skipped.
  for (const char* name : {"PauseButton", "ExtractButton", "SoundToggleButton", "VisualFeedbackButton",
                           "ShakeFeedbackButton", "MotionFeedbackButton", "ControlHint"})
    if (auto* c = get_node_as<Control>(std::string("HUD/") + name)) c->hide();
  // The Holvar line runs along the bottom of the safe area, clear of the action buttons.
  if (Label* hint = extract_hint_label.get()) {
    constexpr int kBankHintFontSize = 18;
    const Rect2 safe = layout.safe_rect;
    // The hint may run as far as the left edge of SHOOT. Without that button the limit is the
    // right edge of the safe area: one that starts at x 18 and is 1244 wide ends at 1262.
    const float shoot_left = mobile_shoot_button ? mobile_shoot_button->rect().position.x
                                                 : safe.position.x + safe.size.x;
    hint->set_rect(mobile_bank_hint_rect(safe, shoot_left));
    hint->set_horizontal_alignment(HAlign::Left);
    hint->set_font_size(kBankHintFontSize);
  }
  fade_mobile_controls_over_lanes(*this);
}


// == Builders, in start-up order =====================================================

void RunScene::_ensure_build_identity_ui() {
  Node* hud = hud_of(*this);
  if (!hud) return;
  // The stamp hangs on the HUD and the other three labels on the main menu, so the stamp is still
  // built when there is no menu.
  if (!build_stamp_label) {
    auto* l = hud->make_child<Label>("BuildIdentityStampLabel");
    l->set_horizontal_alignment(HAlign::Right);
    l->set_font_size(12);
    rect(l, 860, 690, 1268, 712);
    build_stamp_label = l;
  }
  if (Control* menu = main_menu_of(*this)) {
    // The field comes in by reference, so the same call tests whether the label exists and stores
    // the new one. Each label is 22 high and the tops are 24 apart: 330 to 352, 354 to 376, 378 to
    // 400, which ends just above the button row at 410.
    auto menu_label = [&](NodeRef<Label>& field, const char* name, float top) {
      if (field) return;
      auto* l = menu->make_child<Label>(name);
      l->set_horizontal_alignment(HAlign::Center);
      l->set_autowrap(true);
      l->set_font_size(13);
      rect(l, 24, top, 536, top + 22);
      field = l;
    };
    menu_label(menu_build_label, "MenuBuildIdentityLabel", 330);
    menu_label(menu_style_theme_label, "MenuStyleThemeLabel", 354);
    menu_label(menu_player_level_label, "MenuPlayerLevelLabel", 378);
  }
  _update_build_identity_labels();
}

void RunScene::_ensure_style_index_ui() {
  Node* hud = hud_of(*this);
  if (!hud) return;
  if (Control* menu = main_menu_of(*this); menu && !menu_style_index_button) {
    auto* b = menu->make_child<Button>("MenuStyleIndexButton", "Style Index");
    rect(b, 24, 410, 176, 446);
    menu_style_index_button = b;
  }
  // The connection stands outside the block that creates the button, so a button that was already
  // bound to the field gets its handler too. The operation name is the key that keeps a second
  // call from connecting it twice.
  connect_pressed_once(menu_style_index_button.get(), *this, "_open_style_index", [this] { open_style_index(*this); });
  if (!style_index_panel) style_index_panel = hidden_panel(hud, "StyleIndexPanel", 200, 80, 1080, 640);
  Panel* panel = style_index_panel.get();
  if (!style_index_title_label) {
    style_index_title_label = centred_label(panel, "StyleIndexTitleLabel", "Style Index");
    // Child coordinates count from the panel's corner. The panel runs from 200 to 1080 and is 880
    // wide, so a title from 24 to 856 leaves the same margin of 24 on both sides. The other
    // panels' titles are placed by the same rule.
    rect(style_index_title_label.get(), 24, 16, 856, 48);
  }
  if (!style_index_body_label) {
    // Adopts a child of this name if the panel has one and creates it only otherwise, so an unset
    // field does not lead to a second label. The settings that follow are applied in both cases.
    auto* l = find_or_make_child<Label>(panel, "StyleIndexBodyLabel");
    l->set_autowrap(true);
    rect(l, 40, 60, 400, 480);  // the text column; the choice lists stand on the right
    style_index_body_label = l;
  }
  if (!close_style_index_button) {
    auto* b = find_or_make_child<Button>(panel, "CloseStyleIndexButton", "Back");
    rect(b, 360, 500, 520, 540);
    close_style_index_button = b;
  }
  connect_pressed_once(close_style_index_button.get(), *this, "_close_style_index", [this] { close_style_index(*this); });
  // The choice lists belong to this panel, so they are built only after it exists, and the refresh
  // comes last so that it finds every part in place.
  _ensure_style_choices_ui();
  _update_style_index_ui();
}

void RunScene::_open_local_stats() { open_local_stats(*this); }

void RunScene::_ensure_local_stats_ui() {
  Node* hud = hud_of(*this);
  if (!hud) return;
  if (Control* menu = main_menu_of(*this); menu && !menu_local_stats_button) {
    auto* b = menu->make_child<Button>("MenuLocalStatsButton", "Personal Stats");
    // Second of three menu buttons in one row, each made by its own builder: 24 to 176, 192 to 368
    // and 384 to 536, with gaps of 16. Widening one means moving its neighbours in the other
    // builders.
    rect(b, 192, 410, 368, 446);
    menu_local_stats_button = b;
  }
  connect_pressed_once(menu_local_stats_button.get(), *this, "_open_local_stats", [this] { _open_local_stats(); });
  if (!local_stats_panel) local_stats_panel = hidden_panel(hud, "LocalStatsPanel", 180, 60, 1100, 660);
  Panel* panel = local_stats_panel.get();
  if (!local_stats_title_label) {
    local_stats_title_label = centred_label(panel, "LocalStatsTitleLabel", "Personal Stats");
    rect(local_stats_title_label.get(), 24, 16, 896, 48);
  }
  if (!local_stats_scroll) {
    auto* scroll = find_or_make_child<ScrollContainer>(panel, "LocalStatsScroll");
    rect(scroll, 24, 60, 896, 530);
    local_stats_scroll = scroll;
  }
  if (!local_stats_body_label) {
    auto* l = find_or_make_child<Label>(local_stats_scroll.get(), "LocalStatsBodyLabel");
    l->set_autowrap(true);
    // The scroll view is 872 wide (24 to 896), so a body of at least 824 leaves 48 spare beside
    // it. The zero minimum height lets the wrapped text decide how tall the label is, which is
    // what gives the view something to scroll.
    l->set_custom_minimum_size({LOCAL_STATS_BODY_MIN_WIDTH, 0.0f});
    l->set_size_flags_horizontal(kSizeExpandFill);
    l->set_size_flags_vertical(kSizeShrinkBegin);
    l->set_vertical_alignment(VAlign::Top);
    local_stats_body_label = l;
  }
  if (!close_local_stats_button) {
    auto* b = find_or_make_child<Button>(panel, "CloseLocalStatsButton", "Back");
    rect(b, 380, 548, 540, 588);
    close_local_stats_button = b;
  }
  // The text is not filled here: open_local_stats refreshes it once the panel has been shown.
  connect_pressed_once(close_local_stats_button.get(), *this, "_close_local_stats", [this] { close_local_stats(*this); });
}

std::vector<LeaderboardFilterRow> RunScene::_leaderboard_filter_registry() {
  // "All Difficulties" comes first by design: it is the row that _populate_leaderboard_filter
  // falls back to when no id matches. The tiers follow in the order of their own registry.
  std::vector<LeaderboardFilterRow> rows{{"all", "All Difficulties"}};
  for (const DifficultyTierData& tier : difficulty_tier_registry())
    rows.push_back({std::string(tier.id), std::string(tier.name)});
  return rows;
}

void RunScene::_populate_leaderboard_filter() {
  OptionButton* option = main_menu_leaderboard_filter_option.get();
  if (!option) return;
  // The items are cleared first because this runs at every opening of the board as well as at
  // start-up; without it each opening would append the whole list again.
  option->clear_items();
  const auto rows = _leaderboard_filter_registry();
  // Starts at row 0, so a filter id that matches no tier shows "All Difficulties".
  // _leaderboard_filter_label gives the same words for an unknown id, which keeps the option and
  // any label made from it in agreement.
  int chosen = 0;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    option->add_item(rows[i].label, static_cast<int>(i));
    if (rows[i].id == selected_leaderboard_filter_id) chosen = static_cast<int>(i);
  }
  option->select(chosen);
}

std::string RunScene::_leaderboard_filter_label(std::string_view filter_id) {
  for (const LeaderboardFilterRow& row : _leaderboard_filter_registry())
    if (row.id == filter_id) return row.label;
  return "All Difficulties";
}

void RunScene::_ensure_main_menu_leaderboard_ui() {
  Node* hud = hud_of(*this);
  if (!hud) return;
  if (Control* menu = main_menu_of(*this); menu && !menu_leaderboard_button) {
    auto* b = menu->make_child<Button>("MenuLocalLeaderboardButton", "Leaderboard");
    rect(b, 384, 410, 536, 446);
    menu_leaderboard_button = b;
  }
  connect_pressed_once(menu_leaderboard_button.get(), *this, "_open_main_menu_leaderboard",
       [this] { open_main_menu_leaderboard(*this); });
  if (!main_menu_leaderboard_panel)
    main_menu_leaderboard_panel = hidden_panel(hud, "MainMenuLocalLeaderboardPanel", 160, 70, 1120, 650);
  Panel* panel = main_menu_leaderboard_panel.get();
  if (!main_menu_leaderboard_title_label) {
    main_menu_leaderboard_title_label = centred_label(panel, "MainMenuLocalLeaderboardTitle", "Local Leaderboard");
    rect(main_menu_leaderboard_title_label.get(), 24, 16, 936, 48);
  }
  if (!main_menu_leaderboard_filter_option) {
    auto* o = find_or_make_child<OptionButton>(panel, "LocalLeaderboardDifficultyFilter");
    rect(o, 24, 56, 324, 92);
    main_menu_leaderboard_filter_option = o;
  }
  connect_selected_once(main_menu_leaderboard_filter_option.get(), *this, "_on_leaderboard_filter_selected",
                        [this](int index) { on_leaderboard_filter_selected(*this, index); });
  if (!main_menu_leaderboard_body_label) {
    auto* l = find_or_make_child<Label>(panel, "MainMenuLocalLeaderboardBody");
    l->set_autowrap(true);
    rect(l, 24, 104, 936, 520);
    main_menu_leaderboard_body_label = l;
  }
  if (!close_main_menu_leaderboard_button) {
    auto* b = find_or_make_child<Button>(panel, "CloseMainMenuLocalLeaderboardButton", "Back");
    rect(b, 400, 530, 560, 570);
    close_main_menu_leaderboard_button = b;
  }
  connect_pressed_once(close_main_menu_leaderboard_button.get(), *this, "_close_main_menu_leaderboard",
       [this] { close_main_menu_leaderboard(*this); });
  // Filled after the option exists and its handler is connected, and before the board's refresh,
  // so both start from the current filter id.
  _populate_leaderboard_filter();
  _update_main_menu_leaderboard_ui();
}

void RunScene::_ensure_arcade_name_ui() {
  Node* hud = hud_of(*this);
  if (!hud) return;
  if (!arcade_name_panel) {
    arcade_name_panel = hidden_panel(hud, "ArcadeNameEntryPanel", 390, 230, 890, 470);
    arcade_name_panel->set_z_index(ARCADE_NAME_ORDER);
  }
  Panel* panel = arcade_name_panel.get();
  if (!arcade_name_title_label) {
    arcade_name_title_label = centred_label(panel, "ArcadeNameEntryTitle", "OPTIONAL • Rename Local Score");
    rect(arcade_name_title_label.get(), 20, 16, 480, 46);
  }
  if (!arcade_name_line_edit) {
    auto* e = find_or_make_child<LineEdit>(panel, "ArcadeNameLineEdit");
    // The length limit is set before the default name, so it already holds for the first text in
    // the field. These settings are applied only while the field is unset; a later call does not
    // overwrite a name being typed.
    e->set_max_length(static_cast<std::size_t>(ARCADE_NAME_MAX_LENGTH));
    e->set_placeholder("Name");
    e->set_text(DEFAULT_ARCADE_NAME);
    e->set_focus_mode(FocusMode::All);
    rect(e, 120, 64, 380, 104);
    arcade_name_line_edit = e;
  }
  if (!arcade_name_submit_button) {
    auto* b = find_or_make_child<Button>(panel, "ArcadeNameSubmitButton", "Save Name Locally");
    rect(b, 20, 130, 240, 172);
    arcade_name_submit_button = b;
  }
  connect_pressed_once(arcade_name_submit_button.get(), *this, "_submit_arcade_name", [this] { _submit_arcade_name(); });
  if (!arcade_name_cancel_button) {
    auto* b = find_or_make_child<Button>(panel, "ArcadeNameCancelButton", "Keep YOU / Close");
    rect(b, 260, 130, 480, 172);
    arcade_name_cancel_button = b;
  }
  connect_pressed_once(arcade_name_cancel_button.get(), *this, "_dismiss_optional_arcade_name",
       [this] { _dismiss_optional_arcade_name(); });
  if (!arcade_name_status_label) {
    auto* l = centred_label(panel, "ArcadeNameStatusLabel", "");
    l->set_autowrap(true);
    l->set_font_size(13);
    rect(l, 20, 178, 480, 232);
    arcade_name_status_label = l;
  }
}

void RunScene::_ensure_boss_stage_ui() {
  Node* hud = hud_of(*this);
  if (!hud) return;
  if (!boss_stage_panel) boss_stage_panel = hidden_panel(hud, "BossStagePanel", 440, 150, 840, 250);
  Panel* panel = boss_stage_panel.get();
  if (!boss_stage_title_label) {
    auto* l = centred_label(panel, "BossStageTitleLabel", "BOSS STAGE");
    l->set_font_size(20);
    rect(l, 12, 6, 388, 34);
    boss_stage_title_label = l;
  }
  if (!boss_stage_instruction_label) {
    auto* l = centred_label(panel, "BossStageInstructionLabel", "Dodge waves. Shoot teal weak points with Blue Ammo.");
    l->set_font_size(13);
    rect(l, 12, 36, 388, 58);
    boss_stage_instruction_label = l;
  }
  if (!boss_stage_health_bar) {
    auto* bar = find_or_make_child<ProgressBar>(panel, "BossStageHealthBar");
    // The bar is given a full range at once, so it is valid from the moment it exists. The refresh
    // at the end then works out the same maximum and sets the value for the current state of the
    // stage.
    const int max_health = static_cast<int>(_boss_max_health_for_difficulty(active_difficulty_tier_id));
    bar->set_min(0.0);
    bar->set_max(max_health);
    bar->set_value(max_health);
    rect(bar, 24, 66, 376, 88);
    boss_stage_health_bar = bar;
  }
  _update_boss_stage_ui();
}

void RunScene::_ensure_encounter_layer_ui() {
  Node* hud = hud_of(*this);
  if (!hud) return;
  if (!encounter_layer_label) {
    auto* l = hud->make_child<Label>("EncounterLayerLabel");
    // The label lies over the playfield, so it lets the pointer through; otherwise a press on it
    // would not reach what is beneath.
    l->set_mouse_filter(MouseFilter::Ignore);
    l->set_font_size(14);
    rect(l, 24, 118, 640, 138);
    l->hide();
    encounter_layer_label = l;
  }
  // Renames a label of the scene file rather than building one. It is written on each call, and a
  // scene without that node is left alone.
  if (auto* title = get_node_as<Label>("HUD/StarterKitPanel/DifficultyTierTitle")) title->set_text("Starting Tier");
}

void RunScene::_ensure_bank_window_ui() {
  Node* hud = hud_of(*this);
  if (!hud) return;
  if (!bank_window_banner) {
    bank_window_banner = hidden_panel(hud, "BankWindowBanner", 440, 146, 840, 246);
    // The banner and every child made below ignore the pointer. It opens over the playfield during
    // a run, so a single part that took the pointer would catch presses meant for the game.
    bank_window_banner->set_mouse_filter(MouseFilter::Ignore);
  }
  Panel* banner = bank_window_banner.get();
  auto banner_label = [&](NodeRef<Label>& field, const char* name, const char* text, float top, float bottom) {
    if (field) return;
    auto* l = centred_label(banner, name, text);
    l->set_mouse_filter(MouseFilter::Ignore);
    rect(l, 12, top, 388, bottom);
    field = l;
  };
  banner_label(bank_window_title_label, "BankWindowTitleLabel", "HOLVAR GATE OPEN", 6, 30);
  banner_label(bank_window_body_label, "BankWindowBodyLabel", "Press E to Bank | Bank now to keep Holvar Fragments",
               32, 54);
  banner_label(bank_window_countdown_label, "BankWindowCountdownLabel", "", 56, 74);
  if (!bank_window_progress_back) {
    auto* back = find_or_make_child<ColorRect>(banner, "BankWindowProgressBack", Color{0.0f, 0.0f, 0.0f, 0.45f});
    back->set_mouse_filter(MouseFilter::Ignore);
    // The right edge comes from the same constant as the fill's width, so a full bar covers its
    // background exactly. Change the constant, not one of the two rectangles.
    rect(back, 20, 80, 20 + static_cast<float>(EXTRACTION_GATE_PROGRESS_WIDTH), 90);
    bank_window_progress_back = back;
  }
  if (!bank_window_progress_fill) {
    // The fill is a child of the background, so it starts at 0, 0 and moves along with it. The
    // background therefore has to be built first.
    auto* fill =
        find_or_make_child<ColorRect>(bank_window_progress_back.get(), "BankWindowProgressFill", VISUAL_HOLVAR_COLOR);
    fill->set_mouse_filter(MouseFilter::Ignore);
    rect(fill, 0, 0, static_cast<float>(EXTRACTION_GATE_PROGRESS_WIDTH), 10);
    bank_window_progress_fill = fill;
  }
  _update_bank_window_banner();
}

void RunScene::_ensure_reset_confirmation_ui() {
  Node* hud = hud_of(*this);
  // One field guards the whole dialog. Everything below is made in a single pass with no test for
  // each part, so a new part belongs inside this pass and not in a later call.
  if (!hud || reset_confirmation_panel) return;
  auto* backdrop = hud->make_child<ColorRect>("ResetConfirmationBackdrop", RESET_BACKDROP_COLOUR);
  backdrop->set_anchors_preset(LayoutPreset::FullRect);
  // The full-screen backdrop takes every press that misses the dialog, so nothing behind it can be
  // used while the question is open.
  backdrop->set_mouse_filter(MouseFilter::Stop);
  backdrop->set_z_index(RESET_CONFIRMATION_ORDER);
  reset_confirmation_backdrop = backdrop;
  // A child of the backdrop and not of the HUD, so it takes part in the backdrop's order and
  // disappears with it. Its rectangle still reads as screen coordinates because the backdrop
  // covers the whole view.
  auto* panel = backdrop->make_child<Panel>("ResetConfirmationPanel");
  rect(panel, 340, 170, 940, 550);
  reset_confirmation_panel = panel;
  auto* title = panel->make_child<Label>("ResetConfirmationTitle", "Reset Local Progress?");
  title->set_horizontal_alignment(HAlign::Center);
  title->set_font_size(22);
  rect(title, 24, 18, 576, 52);
  reset_confirmation_title_label = title;
  auto* body = panel->make_child<Label>("ResetConfirmationBody", _reset_erasure_summary());
  body->set_autowrap(true);
  rect(body, 24, 62, 576, 300);
  reset_confirmation_body_label = body;
  auto* confirm = panel->make_child<Button>("ResetConfirmButton", "Erase Local Progress");
  rect(confirm, 24, 316, 292, 360);
  reset_confirm_button = confirm;
  auto* cancel = panel->make_child<Button>("ResetCancelButton", "Cancel — Keep Everything");
  rect(cancel, 308, 316, 576, 360);
  reset_cancel_button = cancel;
  connect_pressed_once(confirm, *this, "_confirm_progress_reset", [this] { _confirm_progress_reset(); });
  connect_pressed_once(cancel, *this, "_cancel_progress_reset", [this] { _cancel_progress_reset(); });
  // Must come after both button fields are set, because the focus loop returns without doing
  // anything while one of them is missing.
  _configure_reset_confirmation_focus_loop();
  // Panel and backdrop are hidden separately, so both have to be shown again before the dialog can
  // be seen.
  panel->hide();
  backdrop->hide();
}

// Keyboard navigation never leaves the dialog: each button's every neighbour is the other.
void RunScene::_configure_reset_confirmation_focus_loop() {
  Button* confirm = reset_confirm_button.get();
  Button* cancel = reset_cancel_button.get();
  if (!confirm || !cancel) return;
  for (auto [from, to] : {std::pair<Button*, Button*>{confirm, cancel}, std::pair<Button*, Button*>{cancel, confirm}}) {
    from->set_focus_mode(FocusMode::All);
    // All six directions are set, since a direction without a neighbour could let the focus move
    // to a control behind the dialog.
    for (FocusDir dir : {FocusDir::Next, FocusDir::Previous, FocusDir::Left, FocusDir::Right, FocusDir::Top,
                         FocusDir::Bottom})
      from->set_focus_neighbor(dir, to);
  }
}

void RunScene::_ensure_feedback_settings_buttons() {
  Node* hud = hud_of(*this);
  if (!hud) return;
  // Desktop chrome beside the scene's sound and flash buttons.
  float left = 1000.0f, top = 670.0f;
  if (auto* flash = visual_feedback_button.get()) {
    // The row starts 8 to the right of the flash button and takes over its top edge. If that
    // button ends at 992, shake runs from 1000 to 1124 and motion from 1132 to 1268. The fixed
    // start above applies only when there is no flash button.
    left = flash->position().x + flash->size().x + 8.0f;
    top = flash->position().y;
  }
  if (!shake_feedback_button) {
    auto* b = hud->make_child<Button>("ShakeFeedbackButton");
    rect(b, left, top, left + 124, top + 32);
    b->add_theme_font_size_override("font_size", 12);
    shake_feedback_button = b;
  }
  if (!motion_feedback_button) {
    auto* b = hud->make_child<Button>("MotionFeedbackButton");
    rect(b, left + 132, top, left + 268, top + 32);
    b->add_theme_font_size_override("font_size", 12);
    motion_feedback_button = b;
  }
  connect_pressed_once(shake_feedback_button.get(), *this, "_toggle_shake_feedback",
       [this] { _toggle_shake_feedback(); });
  connect_pressed_once(motion_feedback_button.get(), *this, "_toggle_motion_feedback",
       [this] { _toggle_motion_feedback(); });
  _update_feedback_controls_ui();
}

bool RunScene::_mobile_controls_enabled() const {
  // Either preview switch turns the controls on for any build. In a browser a touch screen is
  // required as well, and a touch screen on a desktop build is not enough by itself.
  if (mobile_preview_forced || has_feature("vuvevuvivod_mobile_preview")) return true;
  if (mobile_device_build()) return true;
  return has_feature("web") && display().touchscreen;
}

MobileControlLayout RunScene::_mobile_control_layout(Vec2 viewport_size, Rect2 requested_safe_rect) {
  return mobile_control_layout(viewport_size, requested_safe_rect);
}

Rect2 RunScene::_current_mobile_safe_rect() const {
  const DisplayInfo& d = display();
  const Vec2 view = d.view_size;
  // A margin of 18 on every side: a view of 1280 by 720 gives an area of 1244 by 684. Builds that
  // are not for a device always use it.
  const Rect2 fallback{{18.0f, 18.0f}, {view.x - 36.0f, view.y - 36.0f}};
  if (!mobile_device_build()) return fallback;
  // A screen size of zero would be a division by zero below, and an empty safe area would leave no
  // room for the buttons, so both take the plain margin instead.
  if (d.screen_size.x <= 0.0f || d.screen_size.y <= 0.0f || d.safe_area.size.x <= 0.0f || d.safe_area.size.y <= 0.0f)
    return fallback;
  // The safe area comes in screen pixels and the layout works in view units. With a screen 2560
  // wide and a view 1280 wide the factor is 0.5, so a notch of 100 pixels becomes 50 units. The
  // axes are scaled separately.
  const float sx = view.x / d.screen_size.x, sy = view.y / d.screen_size.y;
  return {{d.safe_area.position.x * sx, d.safe_area.position.y * sy}, {d.safe_area.size.x * sx, d.safe_area.size.y * sy}};
}

void RunScene::_layout_mobile_controls() {
  Control* root = mobile_controls_root.get();
  if (!root) return;
  root->set_anchors_preset(LayoutPreset::FullRect);
  // The rectangles are absolute values worked out from the view size and do not follow a resize by
  // themselves, so this has to run again whenever the size changes.
  const MobileControlLayout l = _mobile_control_layout(display().view_size, _current_mobile_safe_rect());
  if (mobile_burst_button) mobile_burst_button->set_rect(l.burst);
  if (mobile_shoot_button) mobile_shoot_button->set_rect(l.shoot);
  if (mobile_slow_button) mobile_slow_button->set_rect(l.slow);
  if (mobile_bank_button) mobile_bank_button->set_rect(l.bank);
  if (mobile_pause_button) mobile_pause_button->set_rect(l.pause);
  if (mobile_move_hint_label) mobile_move_hint_label->set_rect(l.move_hint);
}

void RunScene::_ensure_mobile_controls_ui(bool force_preview) {
  // Set before the test below, so a forced preview passes it even on a desktop. Nothing in this
  // function clears the flag, so later calls without the argument keep the controls.
  if (force_preview) mobile_preview_forced = true;
  if (!_mobile_controls_enabled()) return;
  // An existing layer is only placed and refreshed again. The end of the function makes the same
  // three calls in the same order, so a step added to one path usually belongs in the other.
  if (mobile_controls_root) {
    _ensure_paused_touch_router();
    _layout_mobile_controls();
    _update_mobile_controls_state();
    return;
  }
  Node* hud = hud_of(*this);
  if (!hud) return;
  auto* root = hud->make_child<Control>("MobileControlsRoot");
  root->set_anchors_preset(LayoutPreset::FullRect);
  // The root covers the whole screen and must let touches through, or dragging the playfield would
  // stop working. The buttons take their own touches with the Stop filter.
  root->set_mouse_filter(MouseFilter::Ignore);
  root->set_z_index(MOBILE_LAYER_ORDER);
  mobile_controls_root = root;
  auto* hint = root->make_child<Label>("MobileMoveHintLabel", std::string(MOVE_HINT_TEXT));
  hint->set_vertical_alignment(VAlign::Center);
  hint->set_mouse_filter(MouseFilter::Ignore);
  mobile_move_hint_label = hint;
  // The five action buttons, made in this order; each fires its action.
  struct ActionButtonRow {
    MobileButton button;
    const char* caption;
    Color accent;  // the interface theme borders the button in it
    ControlWiring press;
  };
  // clang-format off
  static constexpr ActionButtonRow rows[] = {
      {MobileButton::Burst, "BURST", Color{1.0f, 0.66f, 0.2f, 1.0f},
       on_press(&RunScene::mobile_burst_button, "_try_burst_step", [](RunScene& s) { s._try_burst_step(); })},
      {MobileButton::SlowPulse, "PULSE", Color{0.42f, 0.82f, 1.0f, 1.0f},
       on_press(&RunScene::mobile_slow_button, "_try_slow_pulse", [](RunScene& s) { s._try_slow_pulse(); })},
      {MobileButton::Shoot, "SHOOT", VISUAL_AMMO_COLOR,
       on_press(&RunScene::mobile_shoot_button, "_try_shoot", [](RunScene& s) { s._try_shoot(); })},
      {MobileButton::Pause, "PAUSE", Color{0.86f, 0.9f, 0.96f, 1.0f},
       on_press(&RunScene::mobile_pause_button, "_toggle_pause", [](RunScene& s) { s._toggle_pause(); })},
      {MobileButton::Bank, "BANK", VISUAL_HOLVAR_COLOR,
       on_press(&RunScene::mobile_bank_button, "extract_run", [](RunScene& s) { s.extract_run(); })},
  };
  // clang-format on
  static_assert(std::size(rows) == MOBILE_BUTTON_COUNT, "one row per action button");
  for (const ActionButtonRow& row : rows) {
    auto* b = root->make_child<Button>(std::string(mobile_button_node_name(row.button)), row.caption);
    // A touch button never takes the keyboard focus, so a key press cannot trigger the last one
    // tapped.
    b->set_focus_mode(FocusMode::None);
    b->set_mouse_filter(MouseFilter::Stop);
    // The accent is kept on the node as well as used for the style on the next line, so code that
    // styles the button later can read it without this table.
    b->set_tag("mobile_accent", row.accent);
    velith_interface::style_mobile_button(b, row.accent);
    // PAUSE answers while the scene is paused, so it can resume.
    if (row.button == MobileButton::Pause) b->set_process_mode(ProcessMode::Always);
    // The wiring row names its button only through this member, so the field has to be filled
    // before wire_controls runs.
    this->*row.press.button = b;
    wire_controls(*this, {&row.press, 1});
  }
  if (Label* text = controls_text_label.get(); text && text->text().find(TOUCH_HELP_MARKER) == std::string::npos)
    text->set_text(text->text() + std::string(TOUCH_HELP_LINE));
  // The connection is keyed by this scene and the operation name, so the tree gets one resize
  // handler however often the function is called.
  if (SceneTree* t = tree(); t && !t->notified.is_connected(this, "_layout_mobile_controls"))
    t->notified.connect(this, "_layout_mobile_controls", [this](Notification what) {
      if (what == Notification::SizeChanged) _layout_mobile_controls();
    });
  _ensure_paused_touch_router();
  _layout_mobile_controls();
  _update_mobile_controls_state();
}

// Returns null without a controls panel. The pause builder tests for the panel before its loop and
// can therefore use the result directly.
Button* RunScene::_new_pause_button(std::string_view button_name, std::string_view button_text) {
  Panel* panel = controls_panel.get();
  if (!panel) return nullptr;
  auto* b = panel->make_child<Button>(std::string(button_name), std::string(button_text));
  b->hide();
  return b;
}

void RunScene::_ensure_pause_settings_buttons() {
  Panel* panel = controls_panel.get();
  if (!panel) return;
  // Two rows of four under the help text: main menu, help, sound, flash;
  // then restart, shake, motion and the panel's own close button.
  struct PauseButtonRow {
    const char* name;
    const char* caption;
    float left, top, bottom;
    ControlWiring press;
  };
  // clang-format off
  static constexpr PauseButtonRow rows[] = {
      {"PauseControlsHelpButton", "Controls / Help", 174, 360, 404,
       on_press(&RunScene::pause_help_button, "_focus_pause_help_copy", [](RunScene& s) { s._focus_pause_help_copy(); })},
      {"PauseRestartRunButton", "Restart Run", 32, 430, 486,
       on_press(&RunScene::pause_restart_button, "restart_run", [](RunScene& s) { s.restart_run(); })},
      {"PauseMainMenuButton", "Main Menu", 32, 360, 404,
       on_press(&RunScene::pause_menu_button, "_return_to_menu_after_run", [](RunScene& s) { s._return_to_menu_after_run(); })},
      {"PauseSoundToggleButton", "Sound On", 316, 360, 404,
       on_press(&RunScene::pause_sound_toggle_button, "_toggle_feedback_sound", [](RunScene& s) { s._toggle_feedback_sound(); })},
      {"PauseFlashToggleButton", "Flash Reduced", 458, 360, 404,
       on_press(&RunScene::pause_flash_toggle_button, "_toggle_flash_feedback", [](RunScene& s) { s._toggle_flash_feedback(); })},
      {"PauseShakeToggleButton", "Shake On", 174, 430, 486,
       on_press(&RunScene::pause_shake_toggle_button, "_toggle_shake_feedback", [](RunScene& s) { s._toggle_shake_feedback(); })},
      {"PauseMotionToggleButton", "Motion Full", 316, 430, 486,
       on_press(&RunScene::pause_motion_toggle_button, "_toggle_motion_feedback", [](RunScene& s) { s._toggle_motion_feedback(); })},
  };
  // clang-format on
  constexpr float kPauseButtonWidth = 132.0f;
  for (const PauseButtonRow& row : rows) {
    // A reference to the scene's own field, reached through the member pointer in the row. The
    // test and the assignment below both act on that field and not on a copy.
    NodeRef<Button>& field = this->*row.press.button;
    if (!field) {
      // A hidden button of the pause form; the configure step shows it.
      Button* b = _new_pause_button(row.name, row.caption);
      // The table holds only left edges because the width is shared: 32, 174, 316 and 458 with a
      // width of 132 leave gaps of 10. A wider button needs new left edges in every row.
      rect(b, row.left, row.top, row.left + kPauseButtonWidth, row.bottom);
      b->add_theme_font_size_override("font_size", 13);
      field = b;
    }
    // Runs for existing buttons too, so one whose field was filled elsewhere still gets its
    // action.
    wire_controls(*this, {&row.press, 1});
  }
}

void RunScene::_ensure_instruction_scroll_surfaces() {
  // Moves a text label into a new vertical scroll view that takes its place.
  auto wrap = [](Control* panel, Label* text, const char* name, float min_width) -> ScrollContainer* {
    // With a part missing the field stays empty, so a later call tries again. After a success the
    // field is set and the text is not wrapped a second time.
    if (!panel || !text) return nullptr;
    // Read before the label moves, because afterwards its rectangle counts from the scroll view
    // and no longer from the panel.
    const Rect2 where = text->rect();
    auto* scroll = panel->make_child<ScrollContainer>(name);
    scroll->set_rect(where);
    text->reparent(scroll);
    text->set_autowrap(true);
    // Gives the wrapped text a width to break its lines at, while the zero height lets it grow
    // past the view and scroll. Together with the flags below, the text fills the width and starts
    // at the top even when it is short.
    text->set_custom_minimum_size({min_width, 0.0f});
    text->set_size_flags_horizontal(kSizeExpandFill);
    text->set_size_flags_vertical(kSizeShrinkBegin);
    text->set_vertical_alignment(VAlign::Top);
    return scroll;
  };
  if (!controls_scroll)
    controls_scroll = wrap(controls_panel.get(), controls_text_label.get(), "ControlsScroll", CONTROLS_TEXT_MIN_WIDTH);
  if (!tutorial_scroll)
    tutorial_scroll = wrap(tutorial_panel.get(), tutorial_body_label.get(), "TutorialScroll", TUTORIAL_BODY_MIN_WIDTH);
}

// The scene's own names for the first forms above.


}  // namespace game

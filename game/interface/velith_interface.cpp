// The theme pass runs at the end of every styling pass of the run scene, which
// runs on every status-line update: it must come out the same however often
// it runs (the surfaces it adds are found by name before they are made, and
// every look is set afresh), it must stay cheap (a control whose look is set
// to the look it has changes nothing), and a surface it expects but cannot
// find is skipped with a warning, never assumed.
#include "game/interface/velith_interface.h"

#include <string>
#include <string_view>
#include <tuple>
#include <variant>
#include <vector>

#include "game/interface/brand_mark.h"
#include "game/run_scene.h"
#include "platform/log.h"
#include "platform/strings.h"
#include "platform/ui/controls.h"
#include "platform/ui/option_button.h"

namespace game::velith_interface {

namespace {

using plat::Button;
using plat::Color;
using plat::ColorRect;
using plat::Control;
using plat::HAlign;
using plat::Label;
using plat::MouseFilter;
using plat::Node;
using plat::OptionButton;
using plat::Panel;
using plat::StyleBoxFlat;

// -- Fixed colours of the looks -----------------------------------------------------

constexpr Color PLAIN_FILL = rgb_hex(0x142a38);
constexpr Color DESTRUCTIVE_FILL = rgb_hex(0x211e29);
constexpr Color DESTRUCTIVE_BORDER = rgb_hex(0x624453);
constexpr Color DISABLED_FILL = rgb_hex(0x101c27);
constexpr Color DISABLED_BORDER = rgb_hex(0x22333e);
constexpr Color POPUP_HOVER_FILL = rgb_hex(0x244b5a);
constexpr Color HUD_BACK_FILL = rgb_hex(0x0c1b28);
constexpr Color TOUCH_PRESSED_FILL = rgb_hex(0x244354);
constexpr Color TOUCH_DISABLED_BORDER = rgb_hex(0x718b98);
constexpr Color TOUCH_DISABLED_TEXT = rgb_hex(0xc4d4dc);
constexpr Color PANEL_SHADOW{0.0f, 0.015f, 0.025f, 0.35f};
constexpr Color PLAIN_TINT{1.0f, 1.0f, 1.0f, 1.0f};

constexpr float HOVER_LIGHTEN = 0.1f;
constexpr float PRESSED_DARKEN = 0.16f;
constexpr float DISABLED_TEXT_DARKEN = 0.15f;
constexpr float BUTTON_RADIUS = 8.0f;
constexpr float PANEL_RADIUS = 12.0f;
constexpr float PANEL_SHADOW_SIZE = 12.0f;   // px
constexpr float FOCUS_BORDER = 2.0f;         // px
// Also added to the corner radius of the focus ring, so that the ring's corners follow the
// button's at an even distance.
constexpr float FOCUS_REACH = 3.0f;          // px beyond the button on every side
constexpr int BUTTON_FONT = 16;
constexpr int POPUP_FONT = 17;

constexpr float TOUCH_BORDER = 2.0f;         // px
constexpr float TOUCH_MARGIN_X = 10.0f;      // px, left and right
constexpr float TOUCH_MARGIN_Y = 4.0f;       // px, top and bottom
constexpr int TOUCH_FONT = TOUCH_FONT_SIZE;
constexpr int TOUCH_BANK_FONT = TOUCH_BANK_FONT_SIZE;
constexpr std::string_view TOUCH_BANK_BUTTON = "MobileBankButton";
// Holds the accent colour on the button itself, so the walk over the HUD can tell a touch button
// from a plain one and repeat its look without knowing who styled it.
constexpr std::string_view MOBILE_ACCENT_TAG = "velith_mobile_accent";

constexpr std::string_view BOARD_CARD_PREFIX = "HolvarTreeNodeButton_";
constexpr int BOARD_CARD_FONT = 12;
constexpr plat::Vec2 BOARD_CARD_SIZE{130.0f, 50.0f};

constexpr std::string_view EYEBROW = "QuendarEyebrow";
constexpr std::string_view HUD_BACK = "QuendarHudBack";
constexpr const char* RESULT_METRIC = "QuendarResultMetric%d";
// Sizes the metrics array and bounds the loop that fills the cards, so a new metric needs this
// count raised with it.
constexpr int RESULT_METRIC_COUNT = 4;

// Moves each channel the share t of the way to full: 0.5 with t = 0.1 becomes 0.55. Alpha is kept,
// here and in `darkened`.
Color lightened(Color c, float t) { return {c.r + (1.0f - c.r) * t, c.g + (1.0f - c.g) * t, c.b + (1.0f - c.b) * t, c.a}; }
Color darkened(Color c, float t) { return {c.r * (1.0f - t), c.g * (1.0f - t), c.b * (1.0f - t), c.a}; }

void warn_missing(std::string_view what) { plat::log_warning(plat::format("Interface theme: no %s; skipped", what)); }

// A button's whole look with its final font size, set in one go so that a pass
// never flips a size back and forth (each flip would lay out and draw it again).
void button_look(Button* button, bool primary, bool destructive, int font_size) {
  Color fill = primary ? GOLD : PLAIN_FILL;
  Color border = primary ? GOLD : EDGE;
  // Destructive replaces the fill and border that primary chose, while the text colour further
  // down follows primary alone. No call in this file sets both.
  if (destructive) {
    fill = DESTRUCTIVE_FILL;
    border = DESTRUCTIVE_BORDER;
  }
  button->add_theme_stylebox_override("normal", box(fill, border, BUTTON_RADIUS));
  button->add_theme_stylebox_override("hover", box(lightened(fill, HOVER_LIGHTEN), CYAN, BUTTON_RADIUS));
  button->add_theme_stylebox_override("pressed", box(darkened(fill, PRESSED_DARKEN), WHITE, BUTTON_RADIUS));
  button->add_theme_stylebox_override("disabled", box(DISABLED_FILL, DISABLED_BORDER, BUTTON_RADIUS));
  // The focus box is only a ring: its fill is transparent and its centre is not drawn, so the
  // button's current state stays visible inside it. It reaches 3 px outside the button, with a
  // radius of 8 + 3 = 11.
  StyleBoxFlat focus = box({0.0f, 0.0f, 0.0f, 0.0f}, WHITE, BUTTON_RADIUS + FOCUS_REACH);
  focus.draw_center = false;
  focus.set_border_width_all(FOCUS_BORDER);
  focus.set_expand_all(FOCUS_REACH);
  button->add_theme_stylebox_override("focus", focus);
  // Dark text belongs to the gold fill of a primary button; the other fills are dark and take
  // white.
  const Color text = primary ? INK : WHITE;
  for (std::string_view state : {"font_color", "font_hover_color", "font_pressed_color", "font_focus_color"})
    button->add_theme_color_override(state, text);
  button->add_theme_color_override("font_disabled_color", darkened(MUTED, DISABLED_TEXT_DARKEN));
  button->add_theme_font_size_override("font_size", font_size);
}

// The buttons a later step of the pass gives a look of their own: the walk
// gives them that look at once.
struct LaterLook {
  // Serves only as an identity to compare with. It may be null when the scene lacks that button,
  // and such a row matches nothing because the walk compares real buttons.
  const Button* button;
  bool primary;
  bool destructive;
  int font_size;
};
using LaterLooks = std::vector<LaterLook>;

// Each row must agree with what the later step sets on the same button. If the start button were
// 21 there and 16 here, every pass would change its size twice. A button whose later look equals
// the plain fallback, such as `open_holvar_board_button`, needs no row.
LaterLooks later_looks(RunScene& run) {
  LaterLooks looks = {
      {run.menu_start_button.get(), true, false, 21},
      {run.menu_reset_progress_button.get(), false, true, BUTTON_FONT},
      {run.starter_kit_option.get(), false, false, 14},
      {run.difficulty_tier_option.get(), false, false, 15},
      {run.extract_button.get(), true, false, BUTTON_FONT},
      {run.results_restart_button.get(), true, false, BUTTON_FONT},
      {run.reset_cancel_button.get(), true, false, BUTTON_FONT},
      {run.reset_confirm_button.get(), false, true, BUTTON_FONT},
  };
  // These differ from the plain look only in their font size of 14, which `style_fixed_controls`
  // sets again.
  for (const Button* b : {run.pause_button.get(), run.sound_toggle_button.get(), run.visual_feedback_button.get(),
                          run.shake_feedback_button.get(), run.motion_feedback_button.get(),
                          run.pause_help_button.get(), run.pause_sound_toggle_button.get(),
                          run.pause_flash_toggle_button.get(), run.pause_shake_toggle_button.get(),
                          run.pause_motion_toggle_button.get(), run.close_controls_button.get()})
    looks.push_back({b, false, false, 14});
  return looks;
}

// -- The two internal helpers -------------------------------------------------------

// Anchors at the parent's top-left corner, then the four offsets; nothing for
// a missing control.
void set_rect(Control* control, float left, float top, float right, float bottom) {
  if (!control) return;
  // With every anchor at zero the offsets are plain positions within the parent: 32, 268, 336, 328
  // is a control 304 wide and 60 high.
  control->set_anchors(0.0f, 0.0f, 0.0f, 0.0f);
  control->set_offsets(left, top, right, bottom);
}

// The look every label of the HUD takes: the tint multiplies it.
void style_label(Label* label) { label->set_font_color(WHITE); }

// The label `name` under `parent`, made once (ignoring the mouse), with its
// text, font size and tint set afresh.
Label* ensure_label(Node* parent, std::string_view name, std::string text, int font_size, Color tint) {
  // The null result can go straight into `set_rect`, which ignores a missing control, so callers
  // can nest the two calls.
  if (!parent) return nullptr;
  auto* label = dynamic_cast<Label*>(parent->find_child(name));
  if (!label) {
    label = parent->make_child<Label>(std::string(name));
    label->set_mouse_filter(MouseFilter::Ignore);
  }
  style_label(label);
  label->set_text(std::move(text));
  label->set_font_size(font_size);
  // The font colour was just set to white, so the tint alone decides the colour seen. Callers
  // therefore colour a label through its tint and leave the font colour to the walk.
  label->set_modulate(tint);
  return label;
}

StyleBoxFlat panel_box() {
  StyleBoxFlat style = box(PANEL, EDGE, PANEL_RADIUS);
  style.shadow_color = PANEL_SHADOW;
  style.shadow_size = PANEL_SHADOW_SIZE;
  return style;
}

// The panel `name` under `parent`, made once (ignoring the mouse).
Panel* ensure_panel(Node* parent, std::string_view name) {
  // The parent must not be null here, unlike in `ensure_label`; both callers have checked theirs
  // before they call.
  auto* panel = dynamic_cast<Panel*>(parent->find_child(name));
  if (!panel) {
    panel = parent->make_child<Panel>(std::string(name));
    panel->set_mouse_filter(MouseFilter::Ignore);
    // Set at creation because the walk has already gone by when a later step makes the panel. From
    // the next pass on the walk sets this same box, and callers wanting another one set it after
    // this call.
    panel->add_theme_stylebox_override("panel", panel_box());
  }
  return panel;
}

void style_option_list(OptionButton* list) {
  // Runs after the button look and overrides two of its text colours with white, so an option
  // button given the primary look would lose its dark text in those states.
  list->add_theme_stylebox_override("panel", box(PANEL, EDGE));
  list->add_theme_stylebox_override("item_hover", box(POPUP_HOVER_FILL, CYAN));
  list->add_theme_color_override("font_color", WHITE);
  list->add_theme_color_override("font_hover_color", WHITE);
  list->add_theme_font_size_override("popup_font_size", POPUP_FONT);
}

// Skips a missing control silently; `set_font_required` is the variant that reports it.
void set_font(Control* control, int size) {
  if (control) control->add_theme_font_size_override("font_size", size);
}

void set_font_required(Control* control, int size, std::string_view what) {
  if (!control) return warn_missing(what);
  set_font(control, size);
}

// -- 1. Every node of the HUD -------------------------------------------------------

void style_plain_or_later(Button* button, const LaterLooks& later) {
  for (const LaterLook& look : later)
    if (look.button == button) return button_look(button, look.primary, look.destructive, look.font_size);
  // Cards are recognised by name, so ones added to the HUD between passes are picked up without
  // being registered anywhere. Their size is set again on each pass.
  if (plat::starts_with(button->name(), BOARD_CARD_PREFIX)) {
    button_look(button, false, false, BOARD_CARD_FONT);
    button->set_clip_text(true);
    button->set_size(BOARD_CARD_SIZE);
    return;
  }
  button_look(button, false, false, BUTTON_FONT);
}

void style_node(Node* node, const LaterLooks& later) {
  if (auto* button = dynamic_cast<Button*>(node)) {
    // Without this test the walk would put the plain look over a touch button on every pass. A tag
    // holding anything but a colour is treated as no accent, and the button falls through to the
    // other looks.
    if (const plat::TagValue* accent = button->tag(MOBILE_ACCENT_TAG); accent && std::holds_alternative<Color>(*accent))
      style_mobile_button(button, std::get<Color>(*accent));
    else
      style_plain_or_later(button, later);
    // An option button is also a button, so it gets the button look first and its list settings on
    // top.
    if (auto* list = dynamic_cast<OptionButton*>(button)) style_option_list(list);
  } else if (auto* panel = dynamic_cast<Panel*>(node)) {
    // This reaches every panel in the HUD, including the back plate and the result cards once they
    // exist. Their own boxes are set by steps that must run after the walk.
    panel->add_theme_stylebox_override("panel", panel_box());
  } else if (auto* label = dynamic_cast<Label*>(node)) {
    style_label(label);
  } else if (auto* rect = dynamic_cast<ColorRect*>(node)) {
    if (plat::ends_with(rect->name(), "Backdrop")) rect->set_color(PANEL);
  }
}

void style_tree(Node* node, const LaterLooks& later) {
  style_node(node, later);
  // Loops over the live child list, so styling a node must not add or remove children. The
  // surfaces the theme creates are made by the later steps, once the walk is over.
  for (const auto& child : node->children()) style_tree(child.get(), later);
}

// -- 2. The main menu ---------------------------------------------------------------

void left_label(Label* label, float left, float top, float right, float bottom, Color tint) {
  if (!label) return;
  set_rect(label, left, top, right, bottom);
  label->set_horizontal_alignment(HAlign::Left);
  // Multiplies the white font colour given by the walk, so the label shows the tint itself.
  label->set_modulate(tint);
}

// The game's mark, drawn whole inside the mark's rectangle.
void show_brand_mark(plat::TextureRect* mark) {
  if (!mark) return;
  const plat::TextureId texture = brand_mark_texture();
  // The texture is set last and doubles as the sign that the mark is ready, so later passes leave
  // here without touching it.
  if (mark->texture() == texture) return;
  mark->set_ignore_texture_size(true);
  mark->set_stretch(plat::TextureRect::Stretch::KeepAspectCentered);
  mark->set_texture(texture);
}

void lay_out_main_menu(RunScene& run) {
  Panel* menu = run.main_menu_panel.get();
  // Without the panel the whole step is skipped, even for controls that exist. Past this point
  // each missing control is passed over by itself, without a warning.
  if (!menu) return warn_missing("main menu panel");
  set_rect(menu, 56, 56, 760, 584);
  set_rect(run.menu_brand_mark.get(), 32, 24, 84, 76);
  show_brand_mark(run.menu_brand_mark.get());
  Label* eyebrow = ensure_label(menu, EYEBROW, "THE YVARK AWAITS  /  QUENDAR", 13, CYAN);
  // Measured from the menu's corner: with the menu at 56, 56 the eyebrow starts at 160, 90 in the
  // menu's parent.
  set_rect(eyebrow, 104, 34, 648, 64);
  if (Label* title = run.menu_title_label.get()) {
    left_label(title, 32, 86, 660, 154, WHITE);
    title->set_font_size(56);
  }
  if (Label* tagline = run.menu_tagline_label.get()) {
    left_label(tagline, 34, 158, 660, 188, GOLD);
    tagline->set_text("RUN. RISK. BANK. REHOLVAR.");
    tagline->set_font_size(17);
  }
  if (Label* objective = run.menu_objective_label.get()) {
    left_label(objective, 34, 204, 650, 248, MUTED);
    // Asked afresh on each pass, so the prompt follows the run's current suggestion instead of
    // keeping the first one.
    objective->set_text(run._local_goal_prompt(run._next_action_suggestion()));
    objective->set_font_size(17);
  }
  if (Button* start = run.menu_start_button.get()) {
    set_rect(start, 32, 268, 336, 328);
    start->set_modulate(PLAIN_TINT);
    // Must match this button's row in `later_looks`, size 21 included; the reset button below has
    // the same tie to its row.
    button_look(start, true, false, 21);
  }
  // The four buttons placed without a look keep the one the walk gave them. The grid has two
  // columns, 32 to 336 and 352 to 672, with 16 px between them.
  set_rect(run.menu_controls_button.get(), 352, 268, 672, 328);
  set_rect(run.menu_style_index_button.get(), 32, 348, 336, 392);
  set_rect(run.menu_local_stats_button.get(), 352, 348, 672, 392);
  set_rect(run.menu_leaderboard_button.get(), 32, 406, 336, 450);
  if (Button* reset = run.menu_reset_progress_button.get()) {
    set_rect(reset, 352, 406, 672, 450);
    button_look(reset, false, true, BUTTON_FONT);
  }
  left_label(run.menu_player_level_label.get(), 34, 468, 672, 491, GOLD);
  left_label(run.menu_style_theme_label.get(), 34, 496, 672, 516, MUTED);
  if (Label* build = run.menu_build_label.get()) {
    set_rect(build, 748, 532, 1160, 568);
    build->set_font_size(11);
  }
}

// -- 3. The starter-kit panel -------------------------------------------------------

void lay_out_starter_kit(RunScene& run) {
  Panel* kits = run.starter_kit_panel.get();
  if (!kits) return warn_missing("starter-kit panel");
  set_rect(kits, 804, 292, 1224, 584);
  // Found by name because the run scene's members are not used for these two titles. A missing one
  // is reported, and the rest of the panel is still laid out.
  auto* kit_title = dynamic_cast<Label*>(kits->find_child("StarterKitTitle"));
  auto* tier_title = dynamic_cast<Label*>(kits->find_child("DifficultyTierTitle"));
  if (!kit_title) warn_missing("StarterKitTitle");
  if (!tier_title) warn_missing("DifficultyTierTitle");
  left_label(kit_title, 24, 18, 204, 42, CYAN);
  left_label(tier_title, 224, 18, 396, 42, GOLD);
  // The longest kit and tier names are wider than their column: the lists
  // keep to their rectangles and end a long name in "…" (the list shows it whole).
  if (OptionButton* kit = run.starter_kit_option.get()) {
    set_rect(kit, 24, 52, 204, 98);
    // This 14, and the 15 of the tier list below, repeat the sizes in `later_looks` and have to
    // change together with them.
    set_font(kit, 14);
    kit->set_clip_text(true);
  }
  if (OptionButton* tier = run.difficulty_tier_option.get()) {
    set_rect(tier, 224, 52, 396, 98);
    set_font(tier, 15);
    tier->set_clip_text(true);
  }
  // Each summary sits under its own list and shares its left and right edges, so moving a list
  // means changing the numbers here as well.
  for (auto [summary, left, right] : {std::tuple{run.starter_kit_summary_label.get(), 24.0f, 204.0f},
                                      std::tuple{run.difficulty_tier_summary_label.get(), 224.0f, 396.0f}}) {
    if (!summary) continue;
    set_rect(summary, left, 116, right, 268);
    summary->set_font_size(13);
    summary->set_modulate(MUTED);
  }
}

// -- 4. The HUD back plate ----------------------------------------------------------

void place_hud_back(Node* hud, bool running) {
  Panel* back = ensure_panel(hud, HUD_BACK);
  // `sync_visibility` looks at the first child before it searches, and keeping the plate there
  // makes that look succeed. The move is skipped when the plate is already in place.
  if (back->index_in_parent() != 0) hud->move_child(back, 0);
  StyleBoxFlat style = box(HUD_BACK_FILL, EDGE, 10.0f);
  // Replaces the common panel box, shadow included, that the walk puts on the plate, so this must
  // come after the walk.
  back->add_theme_stylebox_override("panel", style);
  set_rect(back, 12, 8, 1234, 146);
  back->set_visible(running);
}

// -- 5 to 7. Buttons of the bands and the dialogs, fixed panel looks -------------------

void style_fixed_controls(RunScene& run) {
  // These five warn when missing, while the dialog buttons further down are skipped silently. The
  // size repeats the one in `later_looks`, so setting it here changes nothing on a button the walk
  // has styled.
  set_font_required(run.pause_button.get(), 14, "pause button");
  set_font_required(run.sound_toggle_button.get(), 14, "sound button");
  set_font_required(run.visual_feedback_button.get(), 14, "flash button");
  set_font_required(run.shake_feedback_button.get(), 14, "shake button");
  set_font_required(run.motion_feedback_button.get(), 14, "motion button");
  style_button(run.extract_button.get(), true);
  style_button(run.results_restart_button.get(), true);
  style_button(run.open_holvar_board_button.get());
  style_button(run.reset_cancel_button.get(), true);
  style_button(run.reset_confirm_button.get(), false, true);

  for (Button* b : {run.pause_help_button.get(), run.pause_sound_toggle_button.get(),
                    run.pause_flash_toggle_button.get(), run.pause_shake_toggle_button.get(),
                    run.pause_motion_toggle_button.get(), run.close_controls_button.get()})
    set_font(b, 14);

  if (auto* board_backdrop = run.get_node_as<Control>("HUD/HolvarBoardPanel/HolvarBoardBackdrop")) board_backdrop->hide();
  if (auto* upgrade_title = run.get_node_as<Label>("HUD/UpgradePanel/UpgradeTitle"))
    upgrade_title->set_text("Choose one Artifact");
  // The walk paints every colour rectangle whose name ends in "Backdrop" with the panel colour,
  // this one too, so its own colour has to be set afterwards.
  if (auto* results_backdrop = run.get_node_as<ColorRect>("HUD/ResultsPanel/ResultsBackdrop"))
    results_backdrop->set_color(rgb_hex(0x101f2c));
}

// -- 8. The results screen and its cards ----------------------------------------------

struct Metric {
  std::string title;
  std::string value;
  Color colour;
};

void style_results(RunScene& run) {
  show_brand_mark(run.results_brand_mark.get());
  set_font(run.results_headline_label.get(), 20);
  set_font(run.results_next_action_label.get(), 20);
  set_font(run.results_summary_label.get(), 14);

  Panel* results = run.results_panel.get();
  if (!results) return warn_missing("results panel");
  // An exact comparison: any other end reason, an empty one included, shows the salvaged fragments
  // under "SALVAGED".
  const bool banked = run.last_run_end_reason == "Extracted";
  const Metric metrics[RESULT_METRIC_COUNT] = {
      {banked ? "BANKED" : "SALVAGED",
       plat::format("%d F", banked ? run.last_banked_fragments : run.last_salvage_fragments), GOLD},
      {"DISTANCE", plat::format("%d", run.last_run_distance), WHITE},
      {"EXPERIENCE", plat::format("+%d XP", run.last_player_xp_earned), CYAN},
      {"TIME SURVIVED", plat::format("%.1f s", run.last_run_time_seconds), WHITE},
  };
  const bool cards_shown = !run.results_details_expanded;
  for (int i = 0; i < RESULT_METRIC_COUNT; ++i) {
    // The index makes the name, for example "QuendarResultMetric2", and by it the next pass finds
    // the same card again instead of adding another.
    Panel* card = ensure_panel(results, plat::format(RESULT_METRIC, i));
    card->add_theme_stylebox_override("panel", box(INK, EDGE, 8.0f));
    // Cards are 194 wide and start 206 apart, which leaves 12 between them. The last one, i = 3,
    // runs from 662 to 856, just inside the summary's right edge at 864.
    const float left = 44.0f + 206.0f * static_cast<float>(i);
    set_rect(card, left, 134, left + 194.0f, 232);
    // Both labels are children of the card, so their positions count from its corner and hiding
    // the card takes them along.
    set_rect(ensure_label(card, "MetricTitle", metrics[i].title, 12, MUTED), 16, 12, 180, 33);
    set_rect(ensure_label(card, "MetricValue", metrics[i].value, 30, metrics[i].colour), 16, 38, 180, 85);
    card->set_visible(cards_shown);
  }
  // Shown cards end at 232, so the summary starts below them at 258. With the details expanded the
  // cards are hidden and it moves up to 130, growing from 296 to 424 high.
  set_rect(run.results_summary_label.get(), 44, cards_shown ? 258.0f : 130.0f, 864, 554);
}

}  // namespace

// Returns a fresh style by value, so callers such as the focus ring and the touch boxes can change
// borders and margins on their copy without affecting any other control.
plat::StyleBoxFlat box(plat::Color fill, plat::Color border, float radius) {
  plat::StyleBoxFlat style;
  style.bg = fill;
  style.border_color = border;
  style.set_border_width_all(1.0f);
  style.set_corner_radius_all(radius);
  style.margin_left = style.margin_right = 14.0f;
  style.margin_top = style.margin_bottom = 7.0f;
  return style;
}

void style_button(plat::Button* button, bool primary, bool destructive) {
  // Always sets the common font size. A button that needs another one has to go through
  // `button_look`, because setting the size after this call would flip it on each pass.
  if (button) button_look(button, primary, destructive, BUTTON_FONT);
}

void style_mobile_button(plat::Button* button, plat::Color accent) {
  if (!button) return;
  // Stored so that `style_node` can call this function again with the same accent on each later
  // pass; calling it with a new accent replaces the old one for good.
  button->set_tag(MOBILE_ACCENT_TAG, accent);
  auto touch_box = [](Color fill, Color border) {
    StyleBoxFlat style = box(fill, border, BUTTON_RADIUS);
    style.set_border_width_all(TOUCH_BORDER);
    style.margin_left = style.margin_right = TOUCH_MARGIN_X;
    style.margin_top = style.margin_bottom = TOUCH_MARGIN_Y;
    return style;
  };
  button->add_theme_stylebox_override("normal", touch_box(PLAIN_FILL, accent));
  // The same box as "normal", so a pointer resting on the button changes nothing; only pressing
  // changes the fill.
  button->add_theme_stylebox_override("hover", touch_box(PLAIN_FILL, accent));
  button->add_theme_stylebox_override("pressed", touch_box(TOUCH_PRESSED_FILL, accent));
  button->add_theme_stylebox_override("disabled", touch_box(DISABLED_FILL, TOUCH_DISABLED_BORDER));
  for (std::string_view state : {"font_color", "font_hover_color", "font_pressed_color"})
    button->add_theme_color_override(state, WHITE);
  button->add_theme_color_override("font_disabled_color", TOUCH_DISABLED_TEXT);
  // The bank button is told apart by its exact name, so renaming it would give it the common touch
  // size.
  button->add_theme_font_size_override("font_size", button->name() == TOUCH_BANK_BUTTON ? TOUCH_BANK_FONT : TOUCH_FONT);
}

void apply(RunScene& run) {
  Node* hud = run.find_child("HUD");
  if (!hud) return warn_missing("HUD");
  // The walk comes first because it gives every node the common look, which the later steps then
  // replace for particular controls. Run after them, it would undo the back plate, the result
  // cards and the results backdrop.
  style_tree(hud, later_looks(run));
  lay_out_main_menu(run);
  lay_out_starter_kit(run);
  place_hud_back(hud, run.running);
  style_fixed_controls(run);
  style_results(run);
}

// Updates only the back plate's visibility, without a full theme pass. It creates nothing, so it
// has no effect until `apply` has made the plate.
void sync_visibility(RunScene& run) {
  Node* hud = run.find_child("HUD");
  // An empty HUD must be turned away here, since taking the front of an empty child list is
  // undefined.
  if (!hud || hud->child_count() == 0) return;
  // The plate is kept first among the HUD's children; look there before searching.
  Node* first = hud->children().front().get();
  auto* back = dynamic_cast<Panel*>(first->name() == HUD_BACK ? first : hud->find_child(HUD_BACK));
  if (!back) return;
  const Label* distance = run.distance_label.get();
  const Panel* menu = run.main_menu_panel.get();
  // The plate follows the distance label and gives way to the main menu. A missing label hides it,
  // while a missing menu counts as one that is not shown.
  back->set_visible(distance && distance->is_visible() && !(menu && menu->is_visible()));
}

}  // namespace game::velith_interface

// The layout and styling pass: every screen surface at its place in the
// 1280 x 720 reference view, the fixed titles and captions, the HUD lines'
// tints, then the interface theme and the Holvar Board's own layout, in that
// order, so each later step wins where two touch the same control.
//
// The HUD keeps the run's information in a top band (y 14 to 138) and its
// controls in a bottom band (y 578 to 710); the play band between stays free
// during a run. The pass holds no state and creates nothing: it sets a fixed
// list of controls afresh each time, skips a control that was never built
// (touch controls, the developer overlay), and two passes in a row leave the
// screen as one does. It runs on every status-line update, the world reset,
// the results refresh and the board refresh, never merely because a frame
// passes.
#include "game/interface/run_scene_layout.h"

#include <algorithm>
#include <array>
#include <string>

#include "game/interface/velith_interface.h"
#include "game/meta/palette.h"
#include "game/run_scene.h"
#include "game/run_scene_constants.h"
#include "platform/log.h"
#include "platform/ui/ui.h"

namespace game {

namespace screen_layout {

namespace {

// clang-format off
constexpr std::array TOP_BAND = {
    // left column
    SurfaceRect{"DistanceLabel",          24,  14,  350, 40},
    SurfaceRect{"ShardLabel",             24,  38,  350, 64},
    SurfaceRect{"StageLabel",             24,  62,  350, 88},
    SurfaceRect{"DifficultyLabel",        24,  86,  350, 112},
    SurfaceRect{"EncounterLayerLabel",    24,  110, 350, 138},  // shares its slot with the upgrade progress
    SurfaceRect{"UpgradeProgressLabel",   24,  110, 350, 138},
    // middle column
    SurfaceRect{"ObjectiveLabel",         380, 16,  748, 44},
    SurfaceRect{"FeedbackLabel",          380, 48,  748, 76},
    SurfaceRect{"UpgradeLabel",           380, 80,  748, 108},
    SurfaceRect{"EncounterLabel",         380, 112, 748, 138},
    // right column
    SurfaceRect{"KitMarkerLabel",         760, 16,  1018, 44},
    SurfaceRect{"AmmoLabel",              760, 44,  1018, 72},
    SurfaceRect{"DashLabel",              760, 72,  1018, 100},
    SurfaceRect{"RunStateLabel",          760, 100, 1018, 128},
    SurfaceRect{"PauseButton",            1038, 16, 1220, 58},
};

constexpr std::array BOTTOM_BAND = {
    SurfaceRect{"ExtractHintLabel",       760,  578, 1220, 606},
    SurfaceRect{"SoundToggleButton",      24,   610, 140,  642},
    SurfaceRect{"VisualFeedbackButton",   148,  610, 286,  642},
    SurfaceRect{"ShakeFeedbackButton",    294,  610, 418,  642},
    SurfaceRect{"MotionFeedbackButton",   426,  610, 562,  642},
    SurfaceRect{"StatusLabel",            572,  614, 1028, 642},
    SurfaceRect{"RestartButton",          1038, 610, 1220, 652},
    SurfaceRect{"ExtractButton",          1038, 628, 1220, 684},
    // Under the control hint's slot the overlay would run through the hint's
    // text; it stands at the bottom left, beside the build stamp, instead.
    SurfaceRect{"DevSandboxOverlayLabel", 24,   684, 650,  710},
    SurfaceRect{"ControlHint",            24,   652, 1220, 690},
    SurfaceRect{"BuildIdentityStampLabel", 660, 682, 1220, 710},
};

// Panels in the view, then their insides in the panel.
constexpr std::array PANELS = {
    SurfaceRect{"StyleIndexPanel",                                   220, 54, 1060, 666},
    SurfaceRect{"StyleIndexPanel/StyleIndexTitleLabel",              24,  16, 816,  48},
    SurfaceRect{"StyleIndexPanel/StyleIndexBodyLabel",               40,  60, 400,  540},
    SurfaceRect{"StyleIndexPanel/CloseStyleIndexButton",             340, 556, 500, 596},

    SurfaceRect{"LocalStatsPanel",                                   162, 38, 1118, 690},
    SurfaceRect{"LocalStatsPanel/LocalStatsTitleLabel",              24,  16, 932,  48},
    SurfaceRect{"LocalStatsPanel/LocalStatsScroll",                  24,  60, 932,  580},
    SurfaceRect{"LocalStatsPanel/CloseLocalStatsButton",             398, 596, 558, 636},

    SurfaceRect{"MainMenuLocalLeaderboardPanel",                     220, 54, 1060, 666},
    SurfaceRect{"MainMenuLocalLeaderboardPanel/MainMenuLocalLeaderboardTitle",        24,  16,  816, 48},
    SurfaceRect{"MainMenuLocalLeaderboardPanel/LocalLeaderboardDifficultyFilter",     270, 56,  570, 98},
    SurfaceRect{"MainMenuLocalLeaderboardPanel/MainMenuLocalLeaderboardBody",         24,  104, 816, 540},
    SurfaceRect{"MainMenuLocalLeaderboardPanel/CloseMainMenuLocalLeaderboardButton",  340, 556, 500, 596},

    SurfaceRect{"ArcadeNameEntryPanel",                              370, 232, 910, 482},
    SurfaceRect{"ArcadeNameEntryPanel/ArcadeNameEntryTitle",         20,  16,  520, 46},
    SurfaceRect{"ArcadeNameEntryPanel/ArcadeNameLineEdit",           140, 60,  400, 100},
    SurfaceRect{"ArcadeNameEntryPanel/ArcadeNameSubmitButton",       20,  116, 262, 158},
    SurfaceRect{"ArcadeNameEntryPanel/ArcadeNameCancelButton",       278, 116, 520, 158},
    SurfaceRect{"ArcadeNameEntryPanel/ArcadeNameStatusLabel",        20,  168, 520, 236},

    SurfaceRect{"BossStagePanel",                                    372, 42, 748, 138},
    SurfaceRect{"BossStagePanel/BossStageTitleLabel",                12,  4,  364, 30},
    SurfaceRect{"BossStagePanel/BossStageInstructionLabel",          12,  32, 364, 54},
    SurfaceRect{"BossStagePanel/BossStageHealthBar",                 24,  62, 352, 84},

    SurfaceRect{"BankWindowBanner",                                  414, 150, 866, 246},
    SurfaceRect{"BankWindowBanner/BankWindowTitleLabel",             12,  6,  440, 30},
    SurfaceRect{"BankWindowBanner/BankWindowBodyLabel",              12,  32, 440, 54},
    SurfaceRect{"BankWindowBanner/BankWindowCountdownLabel",         12,  56, 440, 74},
    SurfaceRect{"BankWindowBanner/BankWindowProgressBack",           46,  80, 46 + EXTRACTION_GATE_PROGRESS_WIDTH, 88},

    SurfaceRect{"ResetConfirmationBackdrop/ResetConfirmationPanel",  330, 160, 950, 520},
    SurfaceRect{"ResetConfirmationBackdrop/ResetConfirmationPanel/ResetConfirmationTitle", 24,  18,  596, 52},
    SurfaceRect{"ResetConfirmationBackdrop/ResetConfirmationPanel/ResetConfirmationBody",  24,  62,  596, 290},
    SurfaceRect{"ResetConfirmationBackdrop/ResetConfirmationPanel/ResetCancelButton",      24,  300, 302, 344},
    SurfaceRect{"ResetConfirmationBackdrop/ResetConfirmationPanel/ResetConfirmButton",     318, 300, 596, 344},

    SurfaceRect{"TutorialPanel",                                     24,  148, 248, 332},
    SurfaceRect{"TutorialPanel/TutorialTitleLabel",                  12,  8,   180, 34},
    SurfaceRect{"TutorialPanel/TutorialDismissButton",               186, 8,   214, 34},
    SurfaceRect{"TutorialPanel/TutorialScroll",                      12,  40,  212, 176},

    SurfaceRect{"ControlsPanel",                                     320, 72,  960, 612},
    SurfaceRect{"ControlsPanel/ControlsTitle",                       24,  16,  616, 48},
    SurfaceRect{"ControlsPanel/ControlsScroll",                      24,  56,  616, 346},
    SurfaceRect{"ControlsPanel/PauseMainMenuButton",                 32,  360, 164, 404},
    SurfaceRect{"ControlsPanel/PauseControlsHelpButton",             174, 360, 306, 404},
    SurfaceRect{"ControlsPanel/PauseSoundToggleButton",              316, 360, 448, 404},
    SurfaceRect{"ControlsPanel/PauseFlashToggleButton",              458, 360, 590, 404},
    SurfaceRect{"ControlsPanel/PauseRestartRunButton",               32,  430, 164, 486},
    SurfaceRect{"ControlsPanel/PauseShakeToggleButton",              174, 430, 306, 486},
    SurfaceRect{"ControlsPanel/PauseMotionToggleButton",             316, 430, 448, 486},
    SurfaceRect{"ControlsPanel/CloseControlsButton",                 458, 430, 590, 486},

    SurfaceRect{"UpgradePanel",                                      340, 136, 940, 584},
    SurfaceRect{"UpgradePanel/UpgradeTitle",                         40,  24,  560, 64},
    SurfaceRect{"UpgradePanel/SwiftStepButton",                      40,  82,  560, 172},
    SurfaceRect{"UpgradePanel/MagnetShardButton",                    40,  194, 560, 284},
    SurfaceRect{"UpgradePanel/StoneSkinButton",                      40,  306, 560, 396},
    SurfaceRect{"UpgradePanel/UpgradeSkipButton",                    40,  404, 560, 440},

    SurfaceRect{"ResultsPanel",                                      186, 32,  1094, 688},
    SurfaceRect{"ResultsPanel/ResultsBrandMark",                     24,  18,  72,  66},
    SurfaceRect{"ResultsPanel/ResultsTitle",                         84,  18,  824, 44},
    // The headline starts below the brand mark's corner (66), the next-action
    // line above the result cards (134).
    SurfaceRect{"ResultsPanel/ResultsHeadlineLabel",                 24,  68,  884, 102},
    SurfaceRect{"ResultsPanel/ResultsNextActionLabel",               24,  106, 884, 134},
    SurfaceRect{"ResultsPanel/ResultsRestartButton",                 24,  574, 230, 626},
    SurfaceRect{"ResultsPanel/OpenHolvarBoardButton",                240, 574, 446, 626},
    SurfaceRect{"ResultsPanel/ResultsDetailsButton",                 456, 574, 662, 626},
    SurfaceRect{"ResultsPanel/ResultsMenuButton",                    672, 574, 884, 626},

    SurfaceRect{"HolvarBoardPanel",                                  36,  20,  1244, 700},
};
// clang-format on

// The board's three older status lines and their unlock buttons, kept for
// old scripts; the categories and cards took their place.
constexpr std::array<std::string_view, 6> LEGACY_BOARD_CONTROLS = {
    "HolvarBoardPanel/EmberStatusLabel",  "HolvarBoardPanel/AnchorStatusLabel",  "HolvarBoardPanel/WayfinderStatusLabel",
    "HolvarBoardPanel/UnlockEmberButton", "HolvarBoardPanel/UnlockAnchorButton", "HolvarBoardPanel/UnlockWayfinderButton"};

struct FixedText {
  std::string_view path;
  std::string_view text;
};

constexpr std::array FIXED_TEXTS = {
    FixedText{"ControlHint", "W/S MOVE  •  D BURST  •  A SLOW  •  F FIRE  •  E BANK  •  P PAUSE"},
    FixedText{"MainMenuPanel/MenuTitle", "VELITH YVARK"},
    FixedText{"MainMenuPanel/MenuStartButton", "Start Run"},
    FixedText{"TutorialPanel/TutorialDismissButton", "×"},
    FixedText{"ResultsPanel/ResultsTitle", "VELITH YVARK // RUN RESULTS"},
    FixedText{"ResultsPanel/OpenHolvarBoardButton", "Open Holvar Board"},
    FixedText{"ResultsPanel/ResultsRestartButton", "Restart Run (R)"},
    FixedText{"HolvarBoardPanel/ResetProgressButton", "Reset Local Progress"},
};

constexpr int NO_FONT_CHANGE = 0;
constexpr float MIN_CAPTION_MARGIN = 2.0f;  // px each side, the least a fitted caption keeps

enum class Align { Keep, Left, Center, Right };

struct Tint {
  std::string_view path;
  plat::Color tint;
  int font_size = NO_FONT_CHANGE;
  Align align = Align::Keep;
};

constexpr plat::Color PLAIN_WHITE{1.0f, 1.0f, 1.0f, 1.0f};
constexpr plat::Color NEXT_ACTION_GREEN{0.62f, 1.0f, 0.68f, 1.0f};
constexpr plat::Color SUMMARY_GREY{0.88f, 0.92f, 0.92f, 1.0f};

// clang-format off
constexpr std::array TINTS = {
    Tint{"ShardLabel",           VISUAL_REWARD_COLOR},
    Tint{"AmmoLabel",            VISUAL_AMMO_COLOR},
    Tint{"DashLabel",            {0.46f, 0.86f, 1.0f, 1.0f}},
    Tint{"DifficultyLabel",      {0.84f, 0.88f, 0.9f, 1.0f}},
    Tint{"EncounterLabel",       {0.78f, 0.86f, 0.88f, 1.0f}},
    Tint{"ObjectiveLabel",       {0.86f, 0.92f, 0.88f, 1.0f}},
    Tint{"UpgradeProgressLabel", {0.88f, 0.82f, 1.0f, 1.0f}},
    Tint{"StatusLabel",          {0.95f, 0.95f, 0.88f, 1.0f}, NO_FONT_CHANGE, Align::Center},
    Tint{"ControlHint",          {0.72f, 0.78f, 0.82f, 1.0f}},
    Tint{"FeedbackLabel",        {1.0f, 0.92f, 0.62f, 1.0f}},
    Tint{"ExtractHintLabel",     NEXT_ACTION_GREEN, 13, Align::Right},
    Tint{"MainMenuPanel/MenuBrandMark",         PLAIN_WHITE},
    Tint{"ResultsPanel/ResultsBrandMark",       PLAIN_WHITE},
    Tint{"ResultsPanel/ResultsHeadlineLabel",   VISUAL_HOLVAR_COLOR},
    Tint{"ResultsPanel/ResultsNextActionLabel", NEXT_ACTION_GREEN},
    Tint{"ResultsPanel/ResultsSummaryLabel",    SUMMARY_GREY},
    Tint{"HolvarBoardPanel/HolvarFragmentsLabel", VISUAL_HOLVAR_COLOR},
    Tint{"MainMenuLocalLeaderboardPanel/MainMenuLocalLeaderboardTitle", VISUAL_HOLVAR_COLOR},
    Tint{"MainMenuLocalLeaderboardPanel/MainMenuLocalLeaderboardBody",  SUMMARY_GREY, 14},
    Tint{"TutorialPanel/TutorialTitleLabel",                            VISUAL_HOLVAR_COLOR},
    Tint{"TutorialPanel/TutorialScroll/TutorialBodyLabel",              {0.9f, 0.94f, 0.92f, 1.0f}, 13},
    Tint{"BankWindowBanner/BankWindowTitleLabel",     {1.0f, 0.84f, 0.42f, 1.0f}},
    Tint{"BankWindowBanner/BankWindowBodyLabel",      {0.92f, 1.0f, 0.84f, 1.0f}},
    Tint{"BankWindowBanner/BankWindowCountdownLabel", {1.0f, 0.92f, 0.62f, 1.0f}},
};
// clang-format on

// Fixed lines longer than their slot at the panels' type: a smaller type, and
// an ellipsis where even that is too long.
struct FittedLine {
  std::string_view path;
  int font_size;
};
constexpr std::array FITTED_LINES = {
    FittedLine{"BossStagePanel/BossStageInstructionLabel", 12},
    FittedLine{"BankWindowBanner/BankWindowBodyLabel", 12},
    FittedLine{"BankWindowBanner/BankWindowCountdownLabel", 13},
};

// The lines that end in an ellipsis when their text is longer than the slot.
constexpr std::array<std::string_view, 4> CLIPPED_LINES = {"ObjectiveLabel", "FeedbackLabel", "UpgradeProgressLabel",
                                                           "StatusLabel"};

// The desktop setting toggles and the pause grid: their captions are fitted
// to the slot (smaller type, then an ellipsis) after the theme set its size.
constexpr int CAPTION_FONT = 14;   // the theme's size for these buttons
constexpr int CAPTION_FLOOR = 11;  // the smallest type the screens bake
constexpr int FEEDBACK_FONT = 16;        // the HUD lines' type
constexpr int FEEDBACK_STRIP_FONT = 13;  // in the strip above the results and the board
// The desktop setting toggles and the pause grid share one type size each,
// the largest at which every caption of the row fits its slot.
constexpr std::array<std::string_view, 4> SETTING_TOGGLES = {"SoundToggleButton", "VisualFeedbackButton",
                                                             "ShakeFeedbackButton", "MotionFeedbackButton"};
constexpr std::array<std::string_view, 8> PAUSE_GRID = {
    "ControlsPanel/PauseMainMenuButton",   "ControlsPanel/PauseControlsHelpButton",
    "ControlsPanel/PauseSoundToggleButton", "ControlsPanel/PauseFlashToggleButton",
    "ControlsPanel/PauseRestartRunButton", "ControlsPanel/PauseShakeToggleButton",
    "ControlsPanel/PauseMotionToggleButton", "ControlsPanel/CloseControlsButton",
};

bool in_a_row(std::string_view path) {
  return std::find(SETTING_TOGGLES.begin(), SETTING_TOGGLES.end(), path) != SETTING_TOGGLES.end() ||
         std::find(PAUSE_GRID.begin(), PAUSE_GRID.end(), path) != PAUSE_GRID.end();
}

// The developer overlay's line is long; a smaller type and an ellipsis keep it
// inside its slot.
constexpr int DEV_OVERLAY_FONT = 12;

constexpr float RESULTS_ACCENT_LEFT = 84.0f, RESULTS_ACCENT_RIGHT = 824.0f, RESULTS_ACCENT_Y = 46.0f;
constexpr float HOLVAR_ACCENT_ALPHA = 0.82f;
constexpr float BANK_FILL_HEIGHT = 8.0f;
constexpr float TUTORIAL_TEXT_MIN_WIDTH = 176.0f;
constexpr float HELP_TEXT_MIN_WIDTH = 548.0f;
constexpr float RENAME_GAP = 6.0f;           // between the rename panel and the results' save line
constexpr float RENAME_HIGHEST_TOP = 64.0f;  // below the results' title and accent line

const SurfaceRect* find_rect(std::span<const SurfaceRect> table, std::string_view path) {
  for (const SurfaceRect& r : table)
    if (r.path == path) return &r;
  return nullptr;
}

}  // namespace

std::span<const SurfaceRect> top_band() { return TOP_BAND; }
std::span<const SurfaceRect> bottom_band() { return BOTTOM_BAND; }
std::span<const SurfaceRect> panels() { return PANELS; }

void set_control_rect(plat::Control* control, float left, float top, float right, float bottom) {
  if (!control) return;
  const bool anchored = control->anchor(plat::Side::Left) == 0.0f && control->anchor(plat::Side::Top) == 0.0f &&
                        control->anchor(plat::Side::Right) == 0.0f && control->anchor(plat::Side::Bottom) == 0.0f;
  if (!anchored) control->set_anchors(0.0f, 0.0f, 0.0f, 0.0f);
  if (control->offset(plat::Side::Left) != left || control->offset(plat::Side::Top) != top ||
      control->offset(plat::Side::Right) != right || control->offset(plat::Side::Bottom) != bottom)
    control->set_offsets(left, top, right, bottom);
}

int fit_button_caption(plat::Button* button, float width, float height, int start, int floor) {
  if (!button) return start;
  auto room = [&](const plat::StyleBoxFlat& box) {
    return plat::Vec2{width - box.margin_left - box.margin_right, height - box.margin_top - box.margin_bottom};
  };
  auto fits = [&](int size, plat::Vec2 space) {
    const plat::Font& font = plat::Font::get(size);
    return font.measure(button->text()) <= space.x && font.line_height() <= space.y;
  };
  plat::Vec2 space = room(button->theme_stylebox("normal"));
  int size = start;
  while (size > floor && !fits(size, space)) --size;
  if (button->theme_font_size("font_size") != size) button->add_theme_font_size_override("font_size", size);
  if (!fits(size, space)) {
    // A small button gives up the surplus of its margins before its caption.
    const plat::Font& font = plat::Font::get(size);
    const float side = std::clamp((width - font.measure(button->text())) * 0.5f, MIN_CAPTION_MARGIN, 1000.0f);
    const float cap = std::clamp((height - font.line_height()) * 0.5f, 0.0f, 1000.0f);
    for (const char* state : {"normal", "hover", "pressed", "disabled"}) {
      plat::StyleBoxFlat box = button->theme_stylebox(state);
      box.margin_left = std::min(box.margin_left, side);
      box.margin_right = std::min(box.margin_right, side);
      box.margin_top = std::min(box.margin_top, cap);
      box.margin_bottom = std::min(box.margin_bottom, cap);
      button->add_theme_stylebox_override(state, box);
    }
    space = room(button->theme_stylebox("normal"));
  }
  button->set_clip_text(plat::Font::get(size).measure(button->text()) > space.x);
  return size;
}

int fit_caption_lines(plat::Button& button, float width, int start, int floor) {
  const plat::StyleBoxFlat& box = button.theme_stylebox("normal");
  const float room = width - box.margin_left - box.margin_right - box.border_left - box.border_right;
  const auto widest = [&](int size) {
    const plat::Font& font = plat::Font::get(size);
    float most = 0.0f;
    for (std::string_view rest = button.text(); !rest.empty();) {
      const std::size_t end = std::min(rest.find('\n'), rest.size());
      most = std::max(most, font.measure(rest.substr(0, end)));
      rest = end < rest.size() ? rest.substr(end + 1) : std::string_view();
    }
    return most;
  };
  int size = start;
  while (size > floor && widest(size) > room) --size;
  if (button.theme_font_size("font_size") != size) button.add_theme_font_size_override("font_size", size);
  return size;
}

}  // namespace screen_layout

using screen_layout::SurfaceRect;

namespace {

plat::Control* hud_control(RunScene& s, std::string_view path) {
  return s.get_node_as<plat::Control>("HUD/" + std::string(path));
}

void place(RunScene& s, const SurfaceRect& r) {
  screen_layout::set_control_rect(hud_control(s, r.path), r.left, r.top, r.right, r.bottom);
}

void place_all(RunScene& s, std::span<const SurfaceRect> table) {
  for (const SurfaceRect& r : table) place(s, r);
}

void set_text(plat::Control* c, std::string_view text) {
  if (auto* label = dynamic_cast<plat::Label*>(c)) {
    if (label->text() != text) label->set_text(std::string(text));
  } else if (auto* button = dynamic_cast<plat::Button*>(c)) {
    if (button->text() != text) button->set_text(std::string(text));
  }
}

bool shows(const plat::CanvasItem* item) { return item && item->is_visible(); }

// A panel's fill hides what lies behind it: the world never shows through a
// menu or the pause panel (the ground line, a hazard).
void make_panels_opaque(RunScene& s) {
  auto opaque = [](plat::Control* c) {
    auto* panel = dynamic_cast<plat::Panel*>(c);
    if (!panel) return;
    const plat::StyleBoxFlat& box = panel->theme_stylebox("panel");
    if (box.bg.a >= 1.0f) return;
    plat::StyleBoxFlat filled = box;
    filled.bg.a = 1.0f;
    panel->add_theme_stylebox_override("panel", filled);
  };
  for (const SurfaceRect& r : screen_layout::panels()) opaque(hud_control(s, r.path));
  opaque(s.main_menu_panel.get());
  opaque(s.starter_kit_panel.get());
}

// One type size for a row of buttons: the smallest any of its captions needs,
// fitted from the theme's size each pass so a shorter caption grows back.
template <std::size_t N>
void fit_row(RunScene& s, const std::array<std::string_view, N>& row, std::span<const SurfaceRect> table) {
  int size = screen_layout::CAPTION_FONT;
  for (int round = 0; round < 2; ++round) {
    const int start = size;
    for (std::string_view path : row) {
      auto* button = dynamic_cast<plat::Button*>(hud_control(s, path));
      const SurfaceRect* slot = screen_layout::find_rect(table, path);
      if (!button || !slot) continue;
      size = std::min(size, screen_layout::fit_button_caption(button, slot->right - slot->left,
                                                              slot->bottom - slot->top, start,
                                                              screen_layout::CAPTION_FLOOR));
    }
  }
}

// The score rename opens over the results, whose last summary line tells
// whether the run was saved: the panel keeps clear of that line, above it
// when there is room (over the first summary lines and the cards), else
// below it.
void place_rename_clear_of_save_line(RunScene& s) {
  plat::Panel* rename = s.arcade_name_panel.get();
  plat::Label* summary = s.results_summary_label.get();
  if (!rename || !summary || !shows(s.results_panel.get())) return;
  const std::size_t lines = summary->display_lines().size();
  if (lines == 0) return;
  const SurfaceRect* slot = screen_layout::find_rect(screen_layout::panels(), "ArcadeNameEntryPanel");
  if (!slot) return;
  const float line_h = summary->theme_font().line_height();
  const float last_top = summary->global_rect().position.y + line_h * static_cast<float>(lines - 1);
  const float last_bottom = last_top + line_h;
  const float height = slot->bottom - slot->top;
  float top = slot->top;
  if (top + height > last_top - screen_layout::RENAME_GAP && top < last_bottom + screen_layout::RENAME_GAP) {
    top = last_top - screen_layout::RENAME_GAP - height;
    if (top < screen_layout::RENAME_HIGHEST_TOP) top = last_bottom + screen_layout::RENAME_GAP;
  }
  screen_layout::set_control_rect(rename, slot->left, top, slot->right, top + height);
}

}  // namespace

void RunScene::_set_control_rect(plat::Control* control, float left, float top, float right, float bottom) {
  screen_layout::set_control_rect(control, left, top, right, bottom);
}

void RunScene::_apply_ui_safe_zone_layout() {
  // 1. The two bands; the long narration lines end in an ellipsis.
  place_all(*this, screen_layout::top_band());
  place_all(*this, screen_layout::bottom_band());
  for (std::string_view path : screen_layout::CLIPPED_LINES)
    if (auto* line = dynamic_cast<plat::Label*>(hud_control(*this, path))) {
      line->set_autowrap(false);
      line->set_clip_text(true);
    }
  for (const auto& fitted : screen_layout::FITTED_LINES)
    if (auto* line = dynamic_cast<plat::Label*>(hud_control(*this, fitted.path))) {
      line->set_font_size(fitted.font_size);
      line->set_clip_text(true);
    }
  if (auto* overlay = dynamic_cast<plat::Label*>(hud_control(*this, "DevSandboxOverlayLabel"))) {
    overlay->set_clip_text(true);
    overlay->set_font_size(screen_layout::DEV_OVERLAY_FONT);
  }

  // 2-3. The control hint, the menu's title and start button.
  for (const auto& fixed : screen_layout::FIXED_TEXTS)
    if (fixed.path == "ControlHint" || fixed.path.starts_with("MainMenuPanel/"))
      set_text(hud_control(*this, fixed.path), fixed.text);

  // 4. The panels and their insides; the Style Index's choice lists between
  // its text column and its close button.
  place_all(*this, screen_layout::panels());
  _layout_style_choices_ui();
  // Where two surfaces would share a place, the later one moves: a menu-time
  // hint beside the menu panel, the pause panel below the run's top band.
  if (shows(main_menu_panel.get())) place(*this, screen_layout::TUTORIAL_BESIDE_MENU);
  if (running) place(*this, screen_layout::CONTROLS_BELOW_TOP_BAND);
  const bool tall_screen = shows(results_panel.get()) || shows(holvar_board_panel.get());
  if (tall_screen || shows(local_stats_panel.get())) place(*this, screen_layout::STAMP_BELOW_TALL_PANELS);
  if (plat::Label* line = feedback_label.get(); line && tall_screen) {
    place(*this, screen_layout::FEEDBACK_ABOVE_TALL_PANELS);
    line->set_horizontal_alignment(plat::HAlign::Center);
    line->set_font_size(screen_layout::FEEDBACK_STRIP_FONT);
  } else if (line) {
    line->set_horizontal_alignment(plat::HAlign::Left);
    line->set_font_size(screen_layout::FEEDBACK_FONT);
  }
  place_rename_clear_of_save_line(*this);
  if (_mobile_controls_enabled()) place(*this, screen_layout::DEV_OVERLAY_WITH_TOUCH);
  if (auto* accent = results_accent_line.get())
    accent->set_points({{screen_layout::RESULTS_ACCENT_LEFT, screen_layout::RESULTS_ACCENT_Y},
                        {screen_layout::RESULTS_ACCENT_RIGHT, screen_layout::RESULTS_ACCENT_Y}});
  if (plat::Control* fill = bank_window_progress_fill.get())  // its width follows the window's time
    screen_layout::set_control_rect(fill, 0.0f, 0.0f, fill->size().x, screen_layout::BANK_FILL_HEIGHT);
  if (plat::Label* text = tutorial_body_label.get()) {
    screen_layout::set_control_rect(text, 0.0f, 0.0f, text->size().x, text->size().y);
    text->set_custom_minimum_size({screen_layout::TUTORIAL_TEXT_MIN_WIDTH, 0.0f});
  }
  if (plat::Label* text = controls_text_label.get()) {
    screen_layout::set_control_rect(text, 0.0f, 0.0f, text->size().x, text->size().y);
    text->set_custom_minimum_size({screen_layout::HELP_TEXT_MIN_WIDTH, 0.0f});
  }

  // 5. The dismiss, results and board captions.
  for (const auto& fixed : screen_layout::FIXED_TEXTS)
    if (fixed.path != "ControlHint" && !fixed.path.starts_with("MainMenuPanel/"))
      set_text(hud_control(*this, fixed.path), fixed.text);

  // 6. The board's legacy lines and buttons stay hidden.
  for (std::string_view path : screen_layout::LEGACY_BOARD_CONTROLS)
    if (plat::Control* c = hud_control(*this, path)) c->hide();
}

void RunScene::_apply_ui_visual_hierarchy() {
  _apply_ui_safe_zone_layout();
  // 7. The build identity lines.
  _update_build_identity_labels();
  // 8. Tints and sizes; a missing control is skipped.
  for (const screen_layout::Tint& t : screen_layout::TINTS) {
    plat::Control* c = hud_control(*this, t.path);
    if (!c) continue;
    c->set_self_modulate(t.tint);
    auto* label = dynamic_cast<plat::Label*>(c);
    if (!label) continue;
    if (t.font_size != screen_layout::NO_FONT_CHANGE) label->set_font_size(t.font_size);
    if (t.align == screen_layout::Align::Center) label->set_horizontal_alignment(plat::HAlign::Center);
    if (t.align == screen_layout::Align::Right) label->set_horizontal_alignment(plat::HAlign::Right);
  }
  for (plat::Line2D* accent : {results_accent_line.get(), holvar_board_accent_line.get()})
    if (accent) accent->set_default_color(VISUAL_HOLVAR_COLOR.with_alpha(screen_layout::HOLVAR_ACCENT_ALPHA));
  if (plat::Label* details = echo_status_label.get()) details->set_autowrap(true);
  // 9. The theme over the whole HUD.
  velith_interface::apply(*this);
  // Captions the theme's type cannot fit in their slot take a smaller type,
  // then an ellipsis: no button grows over its neighbour.
  for (auto table : {screen_layout::top_band(), screen_layout::bottom_band(), screen_layout::panels()})
    for (const SurfaceRect& slot : table) {
      auto* button = dynamic_cast<plat::Button*>(hud_control(*this, slot.path));
      if (!button || dynamic_cast<plat::OptionButton*>(button) || screen_layout::in_a_row(slot.path)) continue;
      screen_layout::fit_button_caption(button, slot.right - slot.left, slot.bottom - slot.top,
                                        button->theme_font_size("font_size"), screen_layout::CAPTION_FLOOR);
    }
  make_panels_opaque(*this);
  fit_row(*this, screen_layout::SETTING_TOGGLES, screen_layout::bottom_band());
  fit_row(*this, screen_layout::PAUSE_GRID, screen_layout::panels());
  _sync_menu_world_cover();
  // 10. The Holvar Board places its own controls last.
  _layout_holvar_categories();
}

// While no run is live the menus own the whole screen: the cover hides the
// world (the craft, the starting hazard, the lane lines) behind them. Beside
// the main menu the chamber's vista does that itself (it draws over the world
// there), so the cover leaves the vista in sight.
void RunScene::_sync_menu_world_cover() {
  const bool menu = main_menu_panel && main_menu_panel->is_visible();
  if (auto* cover = get_node_as<plat::Control>("HUD/MenuWorldCover")) cover->set_visible(!running && !menu);
}

}  // namespace game

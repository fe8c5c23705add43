// The interface theme: the button looks, the touch buttons' accent, and the
// theme pass over the whole HUD (backdrops, main menu lines, the HUD back
// plate, the result cards), which must come out the same however often it
// runs and skip a surface it cannot find.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "game/interface/brand_mark.h"
#include "game/interface/velith_interface.h"
#include "game/run_scene.h"
#include "platform/log.h"
#include "platform/scene_tree.h"
#include "platform/strings.h"
#include "platform/ui/ui.h"
#include "tests/game/scene_test.h"

namespace {

namespace theme = game::velith_interface;
using plat::Button;
using plat::Color;
using plat::Control;
using plat::StyleBoxFlat;
using game::testing::SceneTest;

Color lighten(Color c, float t) { return {c.r + (1 - c.r) * t, c.g + (1 - c.g) * t, c.b + (1 - c.b) * t, c.a}; }
// The colour channels shrink by the fraction t and alpha stays, so a t of 0.16 turns 0.5 into
// 0.42.
Color darken(Color c, float t) { return {c.r * (1 - t), c.g * (1 - t), c.b * (1 - t), c.a}; }

// The expected tints are worked out here with separate float arithmetic, so they may differ from
// the theme's in the last digits. Colours that come straight from a constant are compared exactly
// instead.
void expect_color_near(Color got, Color want, const char* what) {
  EXPECT_NEAR(got.r, want.r, 1e-5f) << what;
  EXPECT_NEAR(got.g, want.g, 1e-5f) << what;
  EXPECT_NEAR(got.b, want.b, 1e-5f) << what;
  EXPECT_NEAR(got.a, want.a, 1e-5f) << what;
}

TEST(InterfaceTheme, TheBoxIsFlatWithOnePixelBorderAndTheThemesMargins) {
  const StyleBoxFlat b = theme::box(theme::PANEL, theme::EDGE, 12.0f);
  EXPECT_EQ(b.bg, theme::PANEL);
  EXPECT_EQ(b.border_color, theme::EDGE);
  for (float w : {b.border_left, b.border_top, b.border_right, b.border_bottom}) EXPECT_EQ(w, 1.0f);
  for (float r : {b.corner_tl, b.corner_tr, b.corner_br, b.corner_bl}) EXPECT_EQ(r, 12.0f);
  EXPECT_EQ(b.margin_left, 14.0f);
  EXPECT_EQ(b.margin_right, 14.0f);
  EXPECT_EQ(b.margin_top, 7.0f);
  EXPECT_EQ(b.margin_bottom, 7.0f);
  // This call leaves the radius out, so it checks the default argument where the call above checks
  // that a given radius wins.
  EXPECT_EQ(theme::box(theme::INK, theme::EDGE).corner_tl, 8.0f) << "radius 8 unless told";
}

// One row of expectations. Fill and border describe the normal box directly, while the hover and
// pressed fills are derived from the same fill, so a row needs no extra colours for them.
struct ButtonLook {
  bool primary;
  bool destructive;
  Color fill;
  Color border;
  Color text;
};

TEST(InterfaceTheme, ButtonLooksByKind) {
  // The last row fixes what happens when both flags are set: destructive decides fill and border,
  // but primary still decides the text colour.
  const ButtonLook looks[] = {
      {false, false, theme::rgb_hex(0x142a38), theme::EDGE, theme::WHITE},                 // plain
      {true, false, theme::GOLD, theme::GOLD, theme::INK},                                 // primary
      {false, true, theme::rgb_hex(0x211e29), theme::rgb_hex(0x624453), theme::WHITE},     // destructive
      {true, true, theme::rgb_hex(0x211e29), theme::rgb_hex(0x624453), theme::INK},        // both: primary's text
  };
  plat::SceneTree tree;
  for (const ButtonLook& look : looks) {
    SCOPED_TRACE(plat::format("primary %d destructive %d", look.primary ? 1 : 0, look.destructive ? 1 : 0));
    // Each row gets a new button, so no override from the previous look can make a check pass.
    auto* b = tree.root()->make_child<Button>("B", "Bank (E)");
    theme::style_button(b, look.primary, look.destructive);
    const StyleBoxFlat& normal = b->theme_stylebox("normal");
    EXPECT_EQ(normal, theme::box(look.fill, look.border, 8.0f));
    const StyleBoxFlat& hover = b->theme_stylebox("hover");
    expect_color_near(hover.bg, lighten(look.fill, 0.1f), "hover fill");
    // Hover and pressed replace the look's own border, so the state shows even on the gold button,
    // whose normal border matches its fill.
    EXPECT_EQ(hover.border_color, theme::CYAN);
    const StyleBoxFlat& pressed = b->theme_stylebox("pressed");
    expect_color_near(pressed.bg, darken(look.fill, 0.16f), "pressed fill");
    EXPECT_EQ(pressed.border_color, theme::WHITE);
    // The disabled box ignores both flags; the same two colours are expected for all four rows.
    EXPECT_EQ(b->theme_stylebox("disabled"), theme::box(theme::rgb_hex(0x101c27), theme::rgb_hex(0x22333e), 8.0f));
    const StyleBoxFlat& focus = b->theme_stylebox("focus");
    // Either way of being see-through is accepted: the centre is not drawn at all, or it is drawn
    // with zero alpha. An opaque centre could cover the button's own box.
    EXPECT_FALSE(focus.draw_center && focus.bg.a > 0.0f) << "the focus box is transparent";
    EXPECT_EQ(focus.border_color, theme::WHITE);
    EXPECT_EQ(focus.border_left, 2.0f);
    EXPECT_EQ(focus.border_bottom, 2.0f);
    // The focus box is drawn relative to the control's rectangle, so the button needs a known one
    // first. Growing 10,10 200x40 by 3 on each side gives 7,7 and 206x46.
    b->set_rect({{10, 10}, {200, 40}});
    EXPECT_EQ(plat::style_box_draw_rect(b->rect(), focus), (plat::Rect2{{7, 7}, {206, 46}})) << "3 px beyond";
    for (const char* state : {"font_color", "font_hover_color", "font_pressed_color"})
      EXPECT_EQ(b->theme_color(state), look.text) << state;
    expect_color_near(b->theme_color("font_disabled_color"), darken(theme::MUTED, 0.15f), "disabled text");
    EXPECT_EQ(b->theme_font_size(), 16);
  }
  // There is no expectation to check here; the call passes by returning instead of going through
  // the null pointer.
  theme::style_button(nullptr, true);  // nothing for a missing button
}

// Both buttons get the same accent and differ in name and caption, so the font sizes of 24 and 20
// at the end cannot come from the accent.
TEST(InterfaceTheme, TouchButtonLookTakesItsAccent) {
  plat::SceneTree tree;
  const Color accent{0.2f, 0.9f, 0.5f, 1.0f};
  auto* burst = tree.root()->make_child<Button>("MobileBurstButton", "BURST");
  auto* bank = tree.root()->make_child<Button>("MobileBankButton", "BANK");
  theme::style_mobile_button(burst, accent);
  theme::style_mobile_button(bank, accent);
  // The accent is also stored on the button as a tag, so code that holds just the button can read
  // back which accent it was given.
  EXPECT_EQ(burst->tag_color("velith_mobile_accent"), accent);
  // Pairs each box state with the text colour that belongs to it, because the two are separate
  // theme entries and one could be set without the other.
  const std::pair<const char*, const char*> states[] = {
      {"normal", "font_color"}, {"hover", "font_hover_color"}, {"pressed", "font_pressed_color"}};
  for (const auto& [state, text] : states) {
    const StyleBoxFlat& box = burst->theme_stylebox(state);
    EXPECT_EQ(box.border_color, accent) << state;
    EXPECT_EQ(box.border_top, 2.0f) << state;
    EXPECT_EQ(box.margin_left, 10.0f) << state;
    EXPECT_EQ(box.margin_top, 4.0f) << state;
    EXPECT_EQ(burst->theme_color(text), theme::WHITE) << state;
  }
  EXPECT_EQ(burst->theme_stylebox("pressed").bg, theme::rgb_hex(0x244354));
  // A disabled touch button drops the accent for a fixed grey, so it does not look ready to press.
  EXPECT_EQ(burst->theme_stylebox("disabled").border_color, theme::rgb_hex(0x718b98));
  EXPECT_EQ(burst->theme_color("font_disabled_color"), theme::rgb_hex(0xc4d4dc));
  EXPECT_EQ(burst->theme_font_size(), 24);
  EXPECT_EQ(bank->theme_font_size(), 20);
}

// -- The theme pass on the started scene ------------------------------------------------

struct ThemePass : SceneTest {
  // Looked up again on each call and not cached, so it follows whatever scene the fixture
  // currently holds.
  plat::Node* hud() const { return scene->find_child("HUD"); }
  void apply(int times = 1) {
    for (int i = 0; i < times; ++i) theme::apply(*scene);
  }
};

// Visits a node before its children, in child order. The loop runs over the live child list, so f
// must not add or remove children of the node being walked.
template <class F>
void walk(plat::Node* node, F&& f) {
  f(node);
  for (const auto& c : node->children()) walk(c.get(), f);
}

// What a pass leaves behind on every control: where it is, whether it shows,
// its tint, font, text colour and its first box.
std::vector<std::string> snapshot(plat::Node* root) {
  std::vector<std::string> lines;
  walk(root, [&](plat::Node* n) {
    // Nodes that are not controls add no line, but the walk still goes on into their children.
    auto* c = dynamic_cast<Control*>(n);
    if (!c) return;
    const plat::Rect2 r = c->rect();
    // Buttons keep their resting look under "normal", while the other controls are asked for
    // "panel", the name used for panel boxes.
    const StyleBoxFlat& box = c->theme_stylebox(dynamic_cast<Button*>(c) ? "normal" : "panel");
    const Color font = c->theme_color("font_color");
    std::string text;
    if (auto* l = dynamic_cast<plat::Label*>(c)) text = l->text();
    // The path leads each line, so an added, missing or reordered control changes the list even if
    // it looks like its neighbour. Numbers are rounded to one or three decimals, which hides float
    // noise, and just some channels of each colour are sampled.
    lines.push_back(plat::format("%s %.1f %.1f %.1f %.1f %d %.3f %.3f %d %.3f %.3f %.3f %s", c->path(), r.position.x,
                                 r.position.y, r.size.x, r.size.y, c->is_visible() ? 1 : 0, c->modulate().r,
                                 c->modulate().b, c->theme_font_size(), font.g, box.bg.r, box.border_color.g, text));
  });
  return lines;
}

TEST_F(ThemePass, RunningTwiceIsRunningOnce) {
  apply();
  // The first pass is expected to change things, so the reference is taken after it. The three
  // further passes must then leave every line equal.
  const std::vector<std::string> once = snapshot(hud());
  apply(3);
  EXPECT_EQ(snapshot(hud()), once);
  int plates = 0, cards = 0;
  walk(hud(), [&](plat::Node* n) {
    // Each comparison yields 0 or 1 and is added up, so a second plate or a fifth card built by a
    // repeated pass shows up in the totals.
    plates += n->name() == "QuendarHudBack";
    cards += plat::starts_with(n->name(), "QuendarResultMetric");
  });
  EXPECT_EQ(plates, 1);
  EXPECT_EQ(cards, 4);
  EXPECT_EQ(hud()->children().front()->name(), "QuendarHudBack") << "drawn beneath the HUD";

  // Cheap as well: a pass over a screen it already styled gives nothing to draw again.
  app.step(1, true);
  // The frame stepped just before gives earlier changes the chance to be drawn, so a redraw
  // request found below is put down to this pass. Setting an equal value must therefore not mark a
  // control.
  apply();
  std::vector<std::string> redrawn;
  walk(hud(), [&](plat::Node* n) {
    auto* c = dynamic_cast<Control*>(n);
    // Controls hidden directly or through a parent are left out, even if they still ask to be
    // redrawn.
    if (c && c->is_visible_in_tree() && c->needs_redraw()) redrawn.push_back(c->path());
  });
  EXPECT_TRUE(redrawn.empty()) << ::testing::PrintToString(redrawn);
}

TEST_F(ThemePass, EveryButtonEndsPlainExceptTheTouchButtonsAndTheNamedOnes) {
  const Color accent{0.95f, 0.3f, 0.3f, 1.0f};
  auto* touch = hud()->make_child<Button>("ThemeTestTouchButton", "X");
  // The accent is given once, before any pass. The four passes below are handed no accent, so they
  // have to keep or restore it from what the button already carries.
  theme::style_mobile_button(touch, accent);
  auto* stray = hud()->make_child<Button>("ThemeTestButton", "Y");
  theme::style_button(stray, true);  // a look the pass does not keep
  apply(4);
  EXPECT_EQ(touch->theme_stylebox("normal").border_color, accent) << "the accent outlives every pass";
  EXPECT_EQ(touch->theme_stylebox("normal").border_top, 2.0f);
  // The stray button went in with the gold primary fill and must come out with the plain one,
  // which shows that the pass overwrites a look set elsewhere.
  EXPECT_EQ(stray->theme_stylebox("normal").bg, theme::rgb_hex(0x142a38));
  EXPECT_EQ(scene->extract_button->theme_stylebox("normal").bg, theme::GOLD);
  EXPECT_EQ(scene->results_restart_button->theme_stylebox("normal").bg, theme::GOLD);
  EXPECT_EQ(scene->menu_start_button->theme_stylebox("normal").bg, theme::GOLD);
  EXPECT_EQ(scene->menu_start_button->theme_font_size(), 21);
  // In the reset dialogue the destructive fill belongs to the confirming button and the gold
  // primary fill to cancel, so the emphasis lies on the choice that keeps the progress.
  EXPECT_EQ(scene->menu_reset_progress_button->theme_stylebox("normal").bg, theme::rgb_hex(0x211e29));
  EXPECT_EQ(scene->reset_confirm_button->theme_stylebox("normal").bg, theme::rgb_hex(0x211e29));
  EXPECT_EQ(scene->reset_cancel_button->theme_stylebox("normal").bg, theme::GOLD);
  EXPECT_EQ(scene->starter_kit_option->theme_stylebox("normal").bg, theme::rgb_hex(0x142a38));
  // The option button has a popup list with theme entries of its own. Its item colour and its font
  // size of 17 are set apart from the button's own 14.
  EXPECT_EQ(scene->starter_kit_option->theme_stylebox("item_hover").bg, theme::rgb_hex(0x244b5a));
  EXPECT_EQ(scene->starter_kit_option->theme_font_size("popup_font_size"), 17);
  EXPECT_EQ(scene->starter_kit_option->theme_font_size(), 14);
  EXPECT_EQ(scene->pause_button->theme_font_size(), 14);
}

TEST_F(ThemePass, EveryBackdropTakesThePanelColourAndTheBoardsIsHidden) {
  // The red start colour makes a skipped backdrop visible. The name is made up here, so the pass
  // can reach it just through a general rule such as the name's ending, not through a list of
  // known nodes.
  auto* extra = scene->results_panel->make_child<plat::ColorRect>("ThemeTestBackdrop", Color{1, 0, 0, 1});
  apply();
  int backdrops = 0;
  walk(hud(), [&](plat::Node* n) {
    auto* rect = dynamic_cast<plat::ColorRect*>(n);
    // Both the type and the ending of the name must match; other colour rectangles may keep their
    // own colour.
    if (!rect || !plat::ends_with(rect->name(), "Backdrop")) return;
    ++backdrops;
    EXPECT_EQ(rect->color(), theme::PANEL) << rect->path();
  });
  // The lower bound stops the walk from passing with nothing found, in which case no colour would
  // have been compared.
  EXPECT_GE(backdrops, 4) << "results, board, reset confirmation and the test's own";
  EXPECT_EQ(extra->color(), theme::PANEL);
  // The board's backdrop is hidden but was still coloured, since the walk above also visits hidden
  // nodes.
  auto* board_backdrop = hud()->get_node_as<Control>("HolvarBoardPanel/HolvarBoardBackdrop");
  ASSERT_NE(board_backdrop, nullptr);
  EXPECT_FALSE(board_backdrop->is_visible());
  EXPECT_EQ(scene->results_panel->theme_stylebox("panel").shadow_size, 12.0f);
  EXPECT_EQ(scene->results_panel->theme_stylebox("panel").bg, theme::PANEL);
}

TEST_F(ThemePass, TheMenuLinesReadTheThemesTextsWhateverWasSetBefore) {
  // Each value is set to something wrong first, so the checks below cannot be met by a default
  // left over from building the scene.
  scene->menu_tagline_label->set_text("something else");
  scene->menu_objective_label->set_text("an old goal");
  scene->menu_title_label->add_theme_font_size_override("font_size", 12);
  apply();
  EXPECT_EQ(scene->menu_tagline_label->text(), "RUN. RISK. BANK. REHOLVAR.");
  EXPECT_EQ(scene->menu_tagline_label->modulate(), theme::GOLD);
  // The expected goal is asked from the scene itself, so the suggestion may change without
  // touching this check; just its "Goal: " prefix is fixed.
  EXPECT_EQ(scene->menu_objective_label->text(), scene->_local_goal_prompt(scene->_next_action_suggestion()));
  EXPECT_TRUE(plat::starts_with(scene->menu_objective_label->text(), "Goal: "));
  EXPECT_EQ(scene->menu_title_label->theme_font_size(), 56);
  auto* eyebrow = scene->main_menu_panel->get_node_as<plat::Label>("QuendarEyebrow");
  ASSERT_NE(eyebrow, nullptr);
  EXPECT_EQ(eyebrow->text(), "THE YVARK AWAITS  /  QUENDAR");
  EXPECT_EQ(eyebrow->modulate(), theme::CYAN);
  // The eyebrow is decoration, so the mouse must pass through it to whatever lies beneath.
  EXPECT_EQ(eyebrow->mouse_filter(), plat::MouseFilter::Ignore);
}

// The four numbers are edges and not a size: the brand mark at 32, 24, 84, 76 is 52 by 52. They
// count from the parent's top left corner.
struct Placed {
  const char* path;  // under the HUD
  float left, top, right, bottom;
};

TEST_F(ThemePass, TheMainMenuAndTheStarterKitSitAtTheirRectangles) {
  // Nested rows are relative to their panel. The difficulty option starts at 224 inside a panel
  // that starts at 804, so it stands at 1028 on the HUD and ends at 1200.
  const Placed placed[] = {
      {"MainMenuPanel", 56, 56, 760, 584},
      {"MainMenuPanel/MenuBrandMark", 32, 24, 84, 76},
      {"MainMenuPanel/QuendarEyebrow", 104, 34, 648, 64},
      {"MainMenuPanel/MenuTitle", 32, 86, 660, 154},
      {"MainMenuPanel/MenuStartButton", 32, 268, 336, 328},
      {"MainMenuPanel/MenuResetProgressButton", 352, 406, 672, 450},
      {"StarterKitPanel", 804, 292, 1224, 584},
      {"StarterKitPanel/StarterKitTitle", 24, 18, 204, 42},
      {"StarterKitPanel/DifficultyTierOption", 224, 52, 396, 98},
      {"StarterKitPanel/DifficultyTierSummaryLabel", 224, 116, 396, 268},
      {"QuendarHudBack", 12, 8, 1234, 146},
  };
  apply();
  for (const Placed& p : placed) {
    auto* c = hud()->get_node_as<Control>(p.path);
    ASSERT_NE(c, nullptr) << p.path;
    // An offset is measured from its anchor, so the numbers below mean a distance from the
    // parent's top left only while the anchors are 0. One horizontal and one vertical anchor are
    // sampled.
    EXPECT_EQ(c->anchor(plat::Side::Left), 0.0f) << p.path;
    EXPECT_EQ(c->anchor(plat::Side::Bottom), 0.0f) << p.path;
    EXPECT_EQ(c->offset(plat::Side::Left), p.left) << p.path;
    EXPECT_EQ(c->offset(plat::Side::Top), p.top) << p.path;
    EXPECT_EQ(c->offset(plat::Side::Right), p.right) << p.path;
    EXPECT_EQ(c->offset(plat::Side::Bottom), p.bottom) << p.path;
  }
}

// The game's mark stands beside the menu's and the results' titles, drawn
// whole inside its square: clear corners, the crystal opaque at its heart and
// gold on its rim, the same on its left and right edges.
TEST_F(ThemePass, TheMenuAndTheResultsShowTheGamesMark) {
  apply();
  // Both places must share the one texture, so the pixel checks below hold for the menu and the
  // results alike.
  for (plat::TextureRect* mark : {scene->menu_brand_mark.get(), scene->results_brand_mark.get()}) {
    ASSERT_NE(mark, nullptr);
    EXPECT_EQ(mark->texture(), game::brand_mark_texture());
  }
  const std::vector<std::uint8_t> px = game::brand_mark_pixels();
  const int n = game::BRAND_MARK_SIZE;
  ASSERT_EQ(px.size(), static_cast<std::size_t>(n * n * 4));
  // Pixels lie row by row with four bytes each, alpha last. Pixel 1,0 takes bytes 4 to 7, and its
  // alpha is byte 7.
  const auto alpha = [&](int x, int y) { return px[static_cast<std::size_t>((y * n + x) * 4 + 3)]; };
  const auto rgb = [&](int x, int y) {
    const std::size_t at = static_cast<std::size_t>((y * n + x) * 4);
    return plat::Color{px[at] / 255.0f, px[at + 1] / 255.0f, px[at + 2] / 255.0f, 1.0f};
  };
  for (const auto& [x, y] : {std::pair{0, 0}, std::pair{n - 1, 0}, std::pair{0, n - 1}, std::pair{n - 1, n - 1}})
    EXPECT_EQ(alpha(x, y), 0) << x << "," << y;
  EXPECT_EQ(alpha(n / 2 - 8, n / 2 + 6), 255) << "the lower left plane";
  // Just inside the diamond's left tip (its waist spans 0.4 of the square each way), on the rim.
  const int rim_x = n / 2 - n * 3 / 8;
  // Three eighths is 0.375 of the square left of the centre, just short of the tip at 0.4, so the
  // sample falls on the narrow rim.
  EXPECT_EQ(alpha(rim_x, n / 2 - 1), 255);
  const plat::Color rim = rgb(rim_x, n / 2 - 1), gold = game::velith_interface::GOLD;
  // Channels are stored as whole bytes and the rim may be slightly blended; 0.02 allows about 5 of
  // 255 steps.
  EXPECT_NEAR(rim.r, gold.r, 0.02f);
  EXPECT_NEAR(rim.g, gold.g, 0.02f);
  EXPECT_NEAR(rim.b, gold.b, 0.02f);
  // Column x is compared with its mirror n - 1 - x, so walking the left half covers the whole
  // image. Only alpha has to match, as the colours of the two sides may differ.
  for (int y = 0; y < n; ++y)
    for (int x = 0; x < n / 2; ++x) ASSERT_EQ(alpha(x, y), alpha(n - 1 - x, y)) << x << "," << y;
}

TEST_F(ThemePass, TheCardsGiveWayToTheDetailsAndTheSummaryFollows) {
  // Going back to collapsed at the end proves that the pass undoes the expanded layout as well as
  // making it.
  for (const bool expanded : {false, true, false}) {
    SCOPED_TRACE(expanded ? "expanded" : "collapsed");
    scene->results_details_expanded = expanded;
    apply();
    for (int i = 0; i < 4; ++i) {
      auto* card = scene->results_panel->get_node_as<plat::Panel>(plat::format("QuendarResultMetric%d", i));
      ASSERT_NE(card, nullptr);
      EXPECT_EQ(card->is_visible(), !expanded) << i;
      // Cards repeat every 206 and are 194 wide, which leaves gaps of 12. The last one runs from
      // 44 + 618 = 662 to 856.
      EXPECT_EQ(card->offset(plat::Side::Left), 44.0f + 206.0f * static_cast<float>(i));
      EXPECT_EQ(card->offset(plat::Side::Right), 238.0f + 206.0f * static_cast<float>(i));
      EXPECT_EQ(card->theme_stylebox("panel").bg, theme::INK);
    }
    // Only the top edge moves. Without the cards the summary starts at 130 and is 424 high; with
    // them it starts at 258 and is 296 high.
    EXPECT_EQ(scene->results_summary_label->offset(plat::Side::Top), expanded ? 130.0f : 258.0f);
    EXPECT_EQ(scene->results_summary_label->offset(plat::Side::Bottom), 554.0f);
  }
}

struct CardCase {
  const char* end_reason;
  const char* title;
  const char* value;
};

TEST_F(ThemePass, TheFirstCardShowsWhatTheRunBankedOrSalvaged) {
  const CardCase cases[] = {
      {"Extracted", "BANKED", "37 F"},
      {"Failed", "SALVAGED", "9 F"},
  };
  // Both amounts are set at once and differ, so a card that picks the wrong one cannot pass by
  // chance.
  scene->last_banked_fragments = 37;
  scene->last_salvage_fragments = 9;
  scene->last_run_distance = 1234;
  scene->last_player_xp_earned = 55;
  // The extra digit checks the rounding to one decimal: 42.26 has to read 42.3.
  scene->last_run_time_seconds = 42.26;
  for (const CardCase& c : cases) {
    SCOPED_TRACE(c.end_reason);
    // Nothing but the end reason changes between the two passes, so the second one must rewrite
    // the title and value of cards that already exist.
    scene->last_run_end_reason = c.end_reason;
    apply();
    auto text = [&](int i, const char* label) {
      auto* l = scene->results_panel->get_node_as<plat::Label>(plat::format("QuendarResultMetric%d/%s", i, label));
      // A missing label yields a text that no expectation matches, so the check fails with a
      // readable message instead of following a null pointer.
      return l ? l->text() : std::string("(missing)");
    };
    EXPECT_EQ(text(0, "MetricTitle"), c.title);
    EXPECT_EQ(text(0, "MetricValue"), c.value);
    EXPECT_EQ(text(1, "MetricTitle"), "DISTANCE");
    EXPECT_EQ(text(1, "MetricValue"), "1234");
    EXPECT_EQ(text(2, "MetricTitle"), "EXPERIENCE");
    EXPECT_EQ(text(2, "MetricValue"), "+55 XP");
    EXPECT_EQ(text(3, "MetricTitle"), "TIME SURVIVED");
    EXPECT_EQ(text(3, "MetricValue"), "42.3 s");
    EXPECT_EQ(scene->results_panel->get_node_as<plat::Label>("QuendarResultMetric0/MetricValue")->modulate(),
              theme::GOLD);
  }
}

TEST_F(ThemePass, TheBackPlateNeverShowsOnTheMainMenu) {
  ASSERT_TRUE(scene->main_menu_panel->is_visible());
  // With the menu open and the run flag set, the two signals disagree, and the visible menu has to
  // win.
  scene->running = true;  // stale
  apply();
  // The pass and the per-frame sync can both decide whether the plate shows, so the check comes
  // after both have run.
  theme::sync_visibility(*scene);
  auto* plate = hud()->get_node_as<Control>("QuendarHudBack");
  ASSERT_NE(plate, nullptr);
  EXPECT_FALSE(plate->is_visible()) << "the per-frame sync wants the menu hidden and the distance shown";
  // The stale flag is cleared before the real start, so the run begins from the ordinary idle
  // state.
  scene->running = false;
  scene->start_run();
  // The sync is not called by hand this time; the stepped frames have to show the plate. The
  // pointer taken earlier is used again, so the plate must still be the same node.
  app.step(2);
  EXPECT_TRUE(plate->is_visible()) << "during a run";
  EXPECT_EQ(plate->theme_stylebox("panel").bg, theme::rgb_hex(0x0c1b28));
  EXPECT_EQ(plate->theme_stylebox("panel").shadow_size, 0.0f);
}

TEST_F(ThemePass, AMissingSurfaceIsSkippedWithAWarning) {
  // Surfaces the pass expects, gone.
  for (const char* path : {"StarterKitPanel/StarterKitTitle", "HolvarBoardPanel/HolvarBoardBackdrop"})
    if (plat::Node* n = hud()->get_node(path)) n->parent()->remove_child(n);
  // The button is detached through its own parent, so this works wherever it sits in the tree.
  if (plat::Node* shake = scene->shake_feedback_button.get()) shake->parent()->remove_child(shake);
  // This takes the whole subtree with it, so everything the pass would place or build inside the
  // results panel has no parent there either.
  scene->results_panel->parent()->remove_child(scene->results_panel.get());
  plat::reset_warning_count();
  std::vector<std::string> warnings;
  // The sink writes into a local vector by reference, so it has to be taken out again before that
  // vector goes away.
  plat::set_log_sink([&](plat::LogLevel level, std::string_view text) {
    if (level == plat::LogLevel::Warning) warnings.emplace_back(text);
  });
  apply();
  plat::set_log_sink({});
  // Four surfaces were removed, but the exact number of messages is left open; three is the least
  // that is accepted.
  EXPECT_GE(warnings.size(), 3u);
  EXPECT_EQ(scene->menu_tagline_label->text(), "RUN. RISK. BANK. REHOLVAR.") << "the rest of the pass still ran";
  // The kit's title was removed from this option's own panel, so its siblings must still be placed
  // after the gap.
  EXPECT_EQ(scene->difficulty_tier_option->offset(plat::Side::Left), 224.0f);
}

}  // namespace

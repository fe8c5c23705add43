// The surfaces built in code at start-up: their nodes, wiring, first state and
// idempotence.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "game/interface/velith_interface.h"
#include "game/run_scene.h"
#include "game/run_scene_constants.h"
#include "game/run_scene_wiring.h"
#include "platform/backend/headless/headless_app.h"
#include "platform/display.h"
#include "platform/flags.h"
#include "platform/ui/ui.h"

using namespace plat;
using game::RunScene;

namespace {

// Builds a RunScene on a headless app for a test, then checks the nodes, signal connections, texts
// and rectangles that start-up leaves behind. SurfaceScene puts the feature flags and the display
// info in place before the scene starts, because both are process-wide and decide which optional
// surfaces get built. A test then reads the fresh scene, or disturbs some state and calls a
// builder again to see what it restores. count_named searches the tree itself, so a duplicate
// shows up as 2 even when the scene's own handle still points at one good node.
struct SurfaceScene {
  explicit SurfaceScene(std::vector<std::string> features = {}, bool touchscreen = false) {
    // Flags outlive a single scene, so one left on elsewhere in the process would add surfaces
    // that this test did not ask for.
    clear_runtime_features();
    for (const auto& f : features) set_feature(f, true);
    DisplayInfo info;
    info.touchscreen = touchscreen;
    // Must come before start_up: with the "web" feature, the touch screen flag decides whether the
    // touch layer is built.
    set_display(info);
    scene = app.tree().root()->make_child<RunScene>();
    scene->build_scene_tree();
    scene->start_up();
  }
  // The body runs before the members are destroyed, so flags and display go back to their defaults
  // while the scene still exists, and the next test starts from them.
  ~SurfaceScene() {
    clear_runtime_features();
    set_display(DisplayInfo{});
  }
  // Start-up's builders again, in their order.
  void run_every_builder() {
    // Going through the registry means a builder added there is repeated here too, without a
    // change to this test.
    for (const game::SurfaceBuilder& builder : game::surface_builders()) builder.build(*scene);
  }
  // Owns the tree that holds the scene, so the plain pointer below is valid only as long as this
  // app lives.
  HeadlessApp app;
  RunScene* scene = nullptr;
};

// Counts the root as well as all its descendants: 0 means the node was never built, 2 that a
// builder added a second one, wherever in the tree it went.
int count_named(const Node* root, std::string_view name) {
  int n = root->name() == name ? 1 : 0;
  for (const auto& c : root->children()) n += count_named(c.get(), name);
  return n;
}

// The names must match the nodes' names exactly. The list is kept by hand, so a new surface is
// covered by the duplicate check only once its name is added.
const char* const BUILT_NODE_NAMES[] = {
    "BuildIdentityStampLabel", "MenuBuildIdentityLabel", "MenuStyleThemeLabel", "MenuPlayerLevelLabel",
    "MenuStyleIndexButton", "StyleIndexPanel", "StyleIndexTitleLabel", "StyleIndexBodyLabel", "CloseStyleIndexButton",
    "MenuLocalStatsButton", "LocalStatsPanel", "LocalStatsTitleLabel", "LocalStatsScroll", "LocalStatsBodyLabel",
    "CloseLocalStatsButton", "MenuLocalLeaderboardButton", "MainMenuLocalLeaderboardPanel",
    "MainMenuLocalLeaderboardTitle", "LocalLeaderboardDifficultyFilter", "MainMenuLocalLeaderboardBody",
    "CloseMainMenuLocalLeaderboardButton", "ArcadeNameEntryPanel", "ArcadeNameEntryTitle", "ArcadeNameLineEdit",
    "ArcadeNameSubmitButton", "ArcadeNameCancelButton", "BossStagePanel", "BossStageTitleLabel",
    "BossStageInstructionLabel", "BossStageHealthBar", "EncounterLayerLabel", "UpgradeSkipButton",
    "BankWindowBanner", "BankWindowTitleLabel", "BankWindowBodyLabel", "BankWindowCountdownLabel",
    "BankWindowProgressBack", "BankWindowProgressFill", "ResetConfirmationBackdrop", "ResetConfirmationPanel",
    "ResetConfirmationTitle", "ResetConfirmationBody", "ResetConfirmButton", "ResetCancelButton",
    "ShakeFeedbackButton", "MotionFeedbackButton", "PauseControlsHelpButton", "PauseRestartRunButton",
    "PauseMainMenuButton", "PauseSoundToggleButton", "PauseFlashToggleButton", "PauseShakeToggleButton",
    "PauseMotionToggleButton", "ControlsScroll", "TutorialScroll", "ControlsText", "TutorialBodyLabel",
    "GeneratedFeedbackAudio"};
// Kept apart from the list above because these nodes exist only when the touch layer is built.
const char* const TOUCH_NODE_NAMES[] = {"MobileControlsRoot", "MobileMoveHintLabel", "MobileBurstButton",
                                        "MobileSlowPulseButton", "MobileShootButton", "MobilePauseButton",
                                        "MobileBankButton"};
// Expected once with the sandbox feature on and not at all without it.
const char* const DEV_NODE_NAMES[] = {"DevSandboxOverlayLabel", "DeveloperPanel"};

// Borrowed pointers, valid while the scene lives. The last five belong to the touch layer, so a
// caller that expects them to be non-null must have that layer built.
std::vector<Button*> built_buttons(RunScene& s) {
  return {s.menu_style_index_button.get(), s.close_style_index_button.get(), s.menu_local_stats_button.get(),
          s.close_local_stats_button.get(), s.menu_leaderboard_button.get(),
          s.close_main_menu_leaderboard_button.get(), s.arcade_name_submit_button.get(),
          s.arcade_name_cancel_button.get(), s.upgrade_skip_button.get(), s.reset_confirm_button.get(),
          s.reset_cancel_button.get(), s.shake_feedback_button.get(), s.motion_feedback_button.get(),
          s.pause_help_button.get(), s.pause_restart_button.get(), s.pause_menu_button.get(),
          s.pause_sound_toggle_button.get(), s.pause_flash_toggle_button.get(), s.pause_shake_toggle_button.get(),
          s.pause_motion_toggle_button.get(), s.mobile_burst_button.get(), s.mobile_slow_button.get(),
          s.mobile_shoot_button.get(), s.mobile_pause_button.get(), s.mobile_bank_button.get()};
}

}  // namespace

// With every optional surface on (developer and touch preview), a second and a
// third pass of every builder leave one node per name and one connection per press.
TEST(RunSceneSurfaces, EveryBuilderIsIdempotent) {
  // Both features are needed: the first brings the developer nodes, the second the touch nodes and
  // the five touch buttons.
  SurfaceScene s({std::string(game::DEV_SANDBOX_FEATURE), "vuvevuvivod_mobile_preview"});
  s.run_every_builder();
  s.run_every_builder();
  const Node* root = s.scene;
  // With start-up's own pass the builders have now run three times, so one that adds a node
  // without looking for the existing one would give 3.
  for (const char* name : BUILT_NODE_NAMES) EXPECT_EQ(count_named(root, name), 1) << name;
  for (const char* name : TOUCH_NODE_NAMES) EXPECT_EQ(count_named(root, name), 1) << name;
  for (const char* name : DEV_NODE_NAMES) EXPECT_EQ(count_named(root, name), 1) << name;
  for (Button* b : built_buttons(*s.scene)) {
    ASSERT_NE(b, nullptr);
    // A builder that connected again on each pass would leave 3 here, and one press would run the
    // handler three times.
    EXPECT_EQ(b->pressed.connection_count(), 1u) << b->name();
  }
  // The filter reports a choice through item_selected and not through pressed, so the loop above
  // does not cover it.
  EXPECT_EQ(s.scene->main_menu_leaderboard_filter_option->item_selected.connection_count(), 1u);
}

// No feature is on here, so none of these surfaces may depend on a flag.
TEST(RunSceneSurfaces, PanelsStartHiddenWithTheirFixedTexts) {
  SurfaceScene s;
  RunScene& r = *s.scene;
  // The element type is spelled out so that handles to different node classes all convert to
  // Control*.
  for (Control* panel : std::initializer_list<Control*>{
           r.style_index_panel.get(), r.local_stats_panel.get(), r.main_menu_leaderboard_panel.get(),
           r.arcade_name_panel.get(), r.boss_stage_panel.get(), r.bank_window_banner.get(),
           r.reset_confirmation_panel.get(), r.reset_confirmation_backdrop.get()}) {
    ASSERT_NE(panel, nullptr);
    EXPECT_FALSE(panel->is_visible()) << panel->name();
  }
  EXPECT_EQ(r.menu_style_index_button->text(), "Style Index");
  EXPECT_EQ(r.menu_local_stats_button->text(), "Personal Stats");
  EXPECT_EQ(r.menu_leaderboard_button->text(), "Leaderboard");
  EXPECT_EQ(r.main_menu_leaderboard_title_label->text(), "Local Leaderboard");
  EXPECT_EQ(r.arcade_name_title_label->text(), "OPTIONAL • Rename Local Score");
  // The field starts with the same name that the cancel button offers to keep.
  EXPECT_EQ(r.arcade_name_line_edit->text(), "YOU");
  EXPECT_EQ(r.arcade_name_cancel_button->text(), "Keep YOU / Close");
  EXPECT_EQ(r.boss_stage_instruction_label->text(), "Dodge waves. Shoot teal weak points with Blue Ammo.");
  EXPECT_EQ(r.boss_stage_health_bar->max(), 2.0);  // the Beginner boss
  EXPECT_EQ(r.reset_cancel_button->text(), "Cancel — Keep Everything");
  // One row for "all" plus the seven difficulty tiers.
  EXPECT_EQ(r.main_menu_leaderboard_filter_option->item_count(), 8);
  EXPECT_EQ(r.main_menu_leaderboard_filter_option->item_text(0), "All Difficulties");
  // The help text sits in its scroll view now.
  EXPECT_EQ(r.controls_text_label->parent(), r.controls_scroll.get());
  EXPECT_EQ(r.tutorial_body_label->parent(), r.tutorial_scroll.get());
}

TEST(RunSceneSurfaces, BankBannerNeverShowsEvenWithAGateOpen) {
  SurfaceScene s;
  // An open gate with time left is the case in which a banner would be expected. It is also shown
  // by hand below, so the last check passes only if the builder hides it again.
  s.scene->extraction_gate_available = true;
  s.scene->extraction_gate_timer = 5.0;
  s.scene->bank_window_banner->show();
  s.scene->_ensure_bank_window_ui();
  EXPECT_FALSE(s.scene->bank_window_banner->is_visible());
}

TEST(RunSceneSurfaces, UpgradeSkipIsLeftHiddenAndEnabledBelowTheOffers) {
  SurfaceScene s;
  Button* skip = s.scene->upgrade_skip_button.get();
  ASSERT_NE(skip, nullptr);
  EXPECT_EQ(skip->parent(), s.scene->upgrade_panel.get());
  // Puts the button in the opposite of the expected state first; a builder that left an existing
  // button untouched would fail the checks below.
  skip->show();
  skip->set_disabled(true);
  s.scene->_ensure_upgrade_skip_ui();
  EXPECT_FALSE(skip->is_visible());
  EXPECT_FALSE(skip->is_disabled());
  EXPECT_EQ(skip->text(), "Skip / Continue (0)");
  EXPECT_EQ(skip->rect().position, (Vec2{40, 404}));  // below the three offers
  EXPECT_EQ(skip->rect().size.x, 520.0f);
  EXPECT_EQ(s.scene->upgrade_panel->process_mode(), ProcessMode::WhenPaused);
  // Emitting the signal stands in for a press. The trace records the name of the operation that
  // ran, which proves the wiring without depending on the operation's effects.
  skip->pressed.emit();
  const auto& trace = s.scene->operation_trace;
  EXPECT_NE(std::find(trace.begin(), trace.end(), "_continue_without_upgrade"), trace.end());
}

TEST(RunSceneSurfaces, EncounterLayerRetitlesTheStartingTier) {
  SurfaceScene s;
  auto* title = s.scene->get_node_as<Label>("HUD/StarterKitPanel/DifficultyTierTitle");
  ASSERT_NE(title, nullptr);
  EXPECT_EQ(title->text(), "Starting Tier");
  EXPECT_EQ(s.scene->encounter_layer_label->mouse_filter(), MouseFilter::Ignore);
}

TEST(RunSceneSurfaces, DeveloperSurfacesExistOnlyInDeveloperBuilds) {
  {
    // The inner block ends this scene before the second one is built, so two scenes never share
    // the global flags.
    SurfaceScene s;
    EXPECT_FALSE(s.scene->dev_sandbox_enabled);
    EXPECT_FALSE(s.scene->dev_sandbox_overlay_label);
    EXPECT_FALSE(s.scene->developer_panel);
    for (const char* name : DEV_NODE_NAMES) EXPECT_EQ(count_named(s.scene, name), 0) << name;
  }
  SurfaceScene s({std::string(game::DEV_SANDBOX_FEATURE)});
  EXPECT_TRUE(s.scene->dev_sandbox_enabled);
  // The handles are dereferenced below, so a missing one has to end the test here.
  ASSERT_TRUE(s.scene->dev_sandbox_overlay_label);
  ASSERT_TRUE(s.scene->developer_panel);
  EXPECT_TRUE(s.scene->dev_sandbox_overlay_label->is_visible());
  // rfind with position 0 can match only at the start, so this is a prefix test and the rest of
  // the line is free to vary.
  EXPECT_EQ(s.scene->dev_sandbox_overlay_label->text().rfind("DEV SANDBOX ACTIVE - saves guarded | Active | Stage 1", 0),
            0u);
  // The overlay follows what it shows at every update.
  s.scene->dev_sandbox_status = "Frozen";
  s.scene->dev_sandbox_invincible = true;
  s.scene->_update_dev_sandbox_overlay();
  const std::string after = s.scene->dev_sandbox_overlay_label->text();
  EXPECT_NE(after.find("| Frozen | Stage 1"), std::string::npos) << after;
  // "Invincible ON" is 13 characters long, so this compares exactly the end of the text.
  EXPECT_EQ(after.substr(after.size() - 13), "Invincible ON") << after;
  // The cast gives access to visibility and z-index; a node that is not a Control would come out
  // null and stop the test.
  auto* panel = dynamic_cast<Control*>(s.scene->developer_panel.get());
  ASSERT_NE(panel, nullptr);
  EXPECT_TRUE(panel->is_visible());
  // Higher than the reset backdrop, which another test here holds at 90.
  EXPECT_EQ(panel->z_index(), 100);
  // The panel follows the sandbox's active flag on every pass.
  s.scene->dev_sandbox_active = false;
  // The builder hides the existing panel and does not remove it: the pointer taken earlier is read
  // again afterwards.
  s.scene->_ensure_developer_panel_ui();
  EXPECT_FALSE(panel->is_visible());
}

// One row of the table: the flags and display to start with, and whether the touch layer must then
// exist.
struct TouchCase {
  std::vector<std::string> features;
  bool touchscreen;
  bool built;
};

TEST(RunSceneSurfaces, TouchLayerIsBuiltOnlyWithTouchControls) {
  const TouchCase cases[] = {
      {{}, false, false},
      {{"vuvevuvivod_mobile_preview"}, false, true},
      {{"mobile"}, false, true},
      {{"android"}, false, true},
      {{"ios"}, false, true},
      {{"web"}, false, false},
      {{"web"}, true, true},
      {{}, true, false},  // a touch screen outside the web build does not count
  };
  for (const TouchCase& c : cases) {
    // A fresh scene for each row, destroyed at the end of the pass, so one row's flags cannot
    // reach the next.
    SurfaceScene s(c.features, c.touchscreen);
    // Rows carry at most one feature, so the first names the row; the suffix tells "web" from "web
    // + touch".
    const std::string label = (c.features.empty() ? std::string("none") : c.features[0]) +
                              (c.touchscreen ? " + touch" : "");
    // The decision, the scene's handle and the tree must agree; a layer built but not stored, or
    // the reverse, fails one of the three.
    EXPECT_EQ(s.scene->_mobile_controls_enabled(), c.built) << label;
    EXPECT_EQ(static_cast<bool>(s.scene->mobile_controls_root), c.built) << label;
    EXPECT_EQ(count_named(s.scene, "MobileControlsRoot"), c.built ? 1 : 0) << label;
  }
}

TEST(RunSceneSurfaces, ForcedPreviewBuildsTheTouchLayerInTheReferenceLayout) {
  SurfaceScene s;
  ASSERT_FALSE(s.scene->mobile_controls_root);
  // No flag is set and the layer was absent just above, so the argument alone brings it in.
  s.scene->_ensure_mobile_controls_ui(true);
  ASSERT_TRUE(s.scene->mobile_controls_root);
  EXPECT_TRUE(s.scene->mobile_preview_forced);
  // 1280 x 720 with the safe rectangle inset by 18.
  EXPECT_EQ(s.scene->mobile_burst_button->rect(), (Rect2{{968, 596}, {132, 88}}));
  // 100 above the burst button: its height of 88 plus the same gap of 12.
  EXPECT_EQ(s.scene->mobile_shoot_button->rect().position, (Vec2{968, 496}));
  EXPECT_EQ(s.scene->mobile_slow_button->rect().position, (Vec2{1112, 496}));
  EXPECT_EQ(s.scene->mobile_bank_button->rect().position, (Vec2{1112, 596}));
  // Same column as slow and bank, with its top at 18 + 18 = 36.
  EXPECT_EQ(s.scene->mobile_pause_button->rect().position, (Vec2{1112, 36}));
  EXPECT_EQ(s.scene->mobile_move_hint_label->rect(), (Rect2{{36, 596}, {360, 64}}));
  EXPECT_EQ(s.scene->mobile_move_hint_label->text(), "DRAG PLAYFIELD\nMOVE");
  EXPECT_FALSE(s.scene->mobile_controls_root->is_visible());  // no run yet
  // Lets the button go on working while the game is paused.
  EXPECT_EQ(s.scene->mobile_pause_button->process_mode(), ProcessMode::Always);
  EXPECT_EQ(s.scene->mobile_burst_button->focus_mode(), FocusMode::None);
}

TEST(RunSceneSurfaces, ResetConfirmationKeepsFocusInsideTheDialog) {
  SurfaceScene s;
  Button* confirm = s.scene->reset_confirm_button.get();
  Button* cancel = s.scene->reset_cancel_button.get();
  // Each button names the other in all six directions, so neither Tab nor the arrow keys can move
  // focus to a control behind the dialog.
  for (FocusDir dir : {FocusDir::Next, FocusDir::Previous, FocusDir::Left, FocusDir::Right, FocusDir::Top,
                       FocusDir::Bottom}) {
    EXPECT_EQ(confirm->focus_neighbor(dir), cancel);
    EXPECT_EQ(cancel->focus_neighbor(dir), confirm);
  }
  EXPECT_EQ(s.scene->reset_confirmation_backdrop->color(), game::velith_interface::PANEL) << "the theme fills every backdrop";
  EXPECT_EQ(s.scene->reset_confirmation_backdrop->z_index(), 90);
}

// The leaderboard's difficulty filter: "all" first, then every tier in its
// registry order; an id no row has reads and selects as "all".
TEST(RunSceneSurfaces, LeaderboardFilterRowsLabelsAndSelection) {
  const std::vector<std::pair<std::string, std::string>> expected = {
      {"all", "All Difficulties"}, {"beginner", "Beginner"}, {"easy", "Easy"},     {"normal", "Normal"},
      {"hard", "Hard"},            {"expert", "Expert"},     {"master", "Master"}, {"impossible", "Impossible"},
  };
  const std::vector<game::LeaderboardFilterRow> rows = RunScene::_leaderboard_filter_registry();
  // The loop indexes expected by the size of rows, so a mismatch must stop the test first.
  ASSERT_EQ(rows.size(), expected.size());
  for (std::size_t i = 0; i < rows.size(); ++i) {
    EXPECT_EQ(rows[i].id, expected[i].first) << i;
    EXPECT_EQ(rows[i].label, expected[i].second) << i;
    EXPECT_EQ(RunScene::_leaderboard_filter_label(expected[i].first), expected[i].second);
  }
  EXPECT_EQ(RunScene::_leaderboard_filter_label("nightmare"), "All Difficulties");
  EXPECT_EQ(RunScene::_leaderboard_filter_label(""), "All Difficulties");

  SurfaceScene s;
  RunScene& r = *s.scene;
  OptionButton& option = *r.main_menu_leaderboard_filter_option.get();
  r.selected_leaderboard_filter_id = "hard";
  r._populate_leaderboard_filter();
  r._populate_leaderboard_filter();  // a refill replaces the list, never appends to it
  ASSERT_EQ(option.item_count(), 8);
  // Counting from 0: all, beginner, easy, normal, hard.
  EXPECT_EQ(option.selected(), 4);
  EXPECT_EQ(option.item_text(4), "Hard");
  r.selected_leaderboard_filter_id = "nightmare";
  r._populate_leaderboard_filter();
  // Row 4 was selected before this refill, so 0 shows that the selection was set anew and not just
  // left alone.
  EXPECT_EQ(option.selected(), 0);
  r._update_main_menu_leaderboard_ui();
  // The body text resolves the unknown id the same way as the list does.
  EXPECT_EQ(r.main_menu_leaderboard_body_label->text().rfind("Showing: All Difficulties\n", 0), 0u);
}

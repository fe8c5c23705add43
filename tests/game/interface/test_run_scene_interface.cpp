// The interface services: the status line, screen ownership, the feedback
// settings, the help panel, the reset confirmation and tutorial hints.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "game/run_scene.h"
#include "game/run_scene_constants.h"
#include "platform/backend/headless/headless_app.h"
#include "platform/display.h"
#include "platform/flags.h"
#include "platform/ui/ui.h"

#include "tests/game/scene_test.h"

using namespace plat;
using game::RunScene;

namespace {

// A started scene for one test, with the features it names switched on. Features are process-wide,
// so two of these with different features must not overlap: the destructor of the first would
// clear the flags of the second. Tests that compare keys with touch put the first one in a block
// of its own.
struct InterfaceScene {
  // Declared before app, so the folder exists before the app is made and goes away only after the
  // app, and the scene in it, are gone.
  game::testing::DataFolder data;  // a folder of its own: settings saved by one test never reach the next
  explicit InterfaceScene(std::vector<std::string> features = {}) {
    // Leftover flags are dropped first, so the scene starts with exactly the features listed. They
    // are set before the scene is made, because it picks its touch or desktop interface from them.
    clear_runtime_features();
    for (const auto& f : features) set_feature(f, true);
    // The scene is a child of the app's root, so this plain pointer is good only while app lives.
    // The tree is built before start_up, which works on a finished scene.
    scene = app.tree().root()->make_child<RunScene>();
    scene->build_scene_tree();
    scene->start_up();
  }
  ~InterfaceScene() { clear_runtime_features(); }
  std::string status() const { return scene->status_label->text(); }
  HeadlessApp app;
  RunScene* scene = nullptr;
};

}  // namespace

struct CompactCase {
  std::string input;
  std::string expected;
};

// White space runs, line breaks included, become one space and the ends are trimmed. Up to 96
// characters stay whole; a longer text keeps 93 and gains three dots, which makes 96 again. So 96
// times y is unchanged, while one z more cuts it to 93.
TEST(RunSceneInterface, CompactStatusTextCollapsesAndCuts) {
  const std::string long_text(120, 'x');
  const std::string exactly(96, 'y');
  const CompactCase cases[] = {
      {"Ready.", "Ready."},
      {"  Ready.  ", "Ready."},
      {"Line one\nline two", "Line one line two"},
      {"a  b   c    d", "a b c d"},
      {"a \n b", "a b"},
      {long_text, std::string(93, 'x') + "..."},
      {exactly, exactly},
      {exactly + "z", std::string(93, 'y') + "..."},
      {"", ""},
      {"   ", ""},
  };
  for (std::size_t i = 0; i < std::size(cases); ++i)
    EXPECT_EQ(RunScene::_compact_status_text(cases[i].input), cases[i].expected) << "case " << i;
  // Characters, not bytes: 97 bullets ("•" is three bytes) cut at 93 characters.
  std::string bullets;
  // 97 is one over the limit. The string is 291 bytes long, so a cut at 93 bytes would leave 31
  // bullets instead of 93.
  for (int i = 0; i < 97; ++i) bullets += "•";
  std::string cut;
  for (int i = 0; i < 93; ++i) cut += "•";
  EXPECT_EQ(RunScene::_compact_status_text(bullets), cut + "...");
}

TEST(RunSceneInterface, UpdateHudWritesTheSparkLineAndTheStatus) {
  InterfaceScene s;
  // The counters are set directly; the label shows them only once _update_hud runs. The status
  // text passes through the same compaction as above, so the three spaces and the line break each
  // become one space.
  s.scene->shard_count = 4;
  s.scene->hazard_gates_passed = 2;
  s.scene->_update_hud("Run   started.\nGo.");
  EXPECT_EQ(s.scene->shard_label->text(), "RUN • SPARKS 4 • GATES 2");
  EXPECT_EQ(s.status(), "Run started. Go.");
}

// The burst, ammo and stage lines skip formatting while their inputs stay the
// same: the text must still follow every input, and a label another writer
// changed meanwhile gets its line back.
TEST(RunSceneInterface, HudLinesFollowTheirInputsAndWinOverOtherWriters) {
  InterfaceScene s;
  RunScene& r = *s.scene;
  // Runs all three writers before reading, so each comparison also shows that a change to one line
  // leaves the other two as they were.
  const auto lines = [&r] {
    r._update_dash_hud();
    r._update_ammo_hud();
    r._update_stage_hud();
    return r.dash_label->text() + " | " + r.ammo_label->text() + " | " + r.stage_label->text();
  };
  r.current_ammo = 3;
  r.max_ammo = 5;
  r.current_stage = 2;
  r.current_stage_part = 1;
  r.current_stage_part_count = 3;
  r.current_stage_name = "Ember Drift";
  const std::string ready = "BURST READY • SLOW LOCKED | AMMO 3/5 • F READY | STAGE 2 • PART 1/3 • EMBER DRIFT";
  EXPECT_EQ(lines(), ready);
  // The inputs stay as they are while the labels change, so a writer that compared only its inputs
  // would skip the work and leave these texts standing.
  r.dash_label->set_text("elsewhere");
  r.ammo_label->set_text("");
  r.stage_label->set_text("STAGE 9");
  EXPECT_EQ(lines(), ready) << "the same inputs write the line again over another writer's text";
  struct Step {
    const char* what;
    // A plain function pointer is enough, as the lambdas below capture nothing.
    void (*change)(RunScene&);
    const char* expected;
  };
  // The steps build on each other: each keeps the changes before it, so their order matters. Times
  // show one decimal, so 1.26 reads 1.3 and 1.24 reads 1.2. 0.25 is an exact tie and goes to the
  // even digit, 0.2. With no ammo the shot part reads EMPTY, and a cooldown of -0.0 counts as
  // ready instead of printing a time.
  const Step steps[] = {
      {"burst cooling", [](RunScene& x) { x.dash_cooldown_timer = 1.26; },
       "BURST 1.3s • SLOW LOCKED | AMMO 3/5 • F READY | STAGE 2 • PART 1/3 • EMBER DRIFT"},
      {"burst a step later", [](RunScene& x) { x.dash_cooldown_timer = 1.24; },
       "BURST 1.2s • SLOW LOCKED | AMMO 3/5 • F READY | STAGE 2 • PART 1/3 • EMBER DRIFT"},
      {"shot cooling", [](RunScene& x) { x.shoot_cooldown_timer = 0.25; },
       "BURST 1.2s • SLOW LOCKED | AMMO 3/5 • 0.2s | STAGE 2 • PART 1/3 • EMBER DRIFT"},
      {"out of ammo", [](RunScene& x) { x.shoot_cooldown_timer = 0.0; x.current_ammo = 0; },
       "BURST 1.2s • SLOW LOCKED | AMMO 0/5 • EMPTY | STAGE 2 • PART 1/3 • EMBER DRIFT"},
      {"next part", [](RunScene& x) { x.current_stage_part = 2; },
       "BURST 1.2s • SLOW LOCKED | AMMO 0/5 • EMPTY | STAGE 2 • PART 2/3 • EMBER DRIFT"},
      {"renamed stage", [](RunScene& x) { x.current_stage_name = "Fracture Rush"; },
       "BURST 1.2s • SLOW LOCKED | AMMO 0/5 • EMPTY | STAGE 2 • PART 2/3 • FRACTURE RUSH"},
      {"burst ready again", [](RunScene& x) { x.dash_cooldown_timer = -0.0; },
       "BURST READY • SLOW LOCKED | AMMO 0/5 • EMPTY | STAGE 2 • PART 2/3 • FRACTURE RUSH"},
  };
  for (const Step& step : steps) {
    step.change(r);
    EXPECT_EQ(lines(), step.expected) << step.what;
  }
}

TEST(RunSceneInterface, SoundToggleCyclesTheSettingAndCaptions) {
  InterfaceScene s;
  RunScene& r = *s.scene;
  ASSERT_TRUE(r.feedback_sound_enabled);
  EXPECT_EQ(r.sound_toggle_button->text(), "Sound On (M)");
  // Emitting the signal runs the handler connected to the button, so the wiring is tested along
  // with the toggle.
  r.sound_toggle_button->pressed.emit();
  EXPECT_FALSE(r.feedback_sound_enabled);
  EXPECT_EQ(r.sound_toggle_button->text(), "Sound Off (M)");
  // One press rewrites both captions. The pause button's leaves out the key, and pressing that
  // button below flips the same setting back.
  EXPECT_EQ(r.pause_sound_toggle_button->text(), "Sound Off");
  EXPECT_EQ(r.feedback_label->text(), "Sound Off");
  r.pause_sound_toggle_button->pressed.emit();
  EXPECT_TRUE(r.feedback_sound_enabled);
  EXPECT_EQ(r.sound_toggle_button->text(), "Sound On (M)");
  EXPECT_EQ(r.feedback_active_cue, "upgrade");  // switching sound on plays the upgrade cue
  // The trace holds the names of operations that ran. It is searched rather than compared whole,
  // since other operations may be in it.
  EXPECT_NE(std::find(r.operation_trace.begin(), r.operation_trace.end(), "_toggle_feedback_sound"),
            r.operation_trace.end());
}

TEST(RunSceneInterface, FlashToggleCyclesFullReducedOffAndTestFlashes) {
  InterfaceScene s;
  RunScene& r = *s.scene;
  struct Step {
    std::string mode, hud_caption, pause_caption;
    bool flash_visible;
  };
  // The cycle is listed from the step after the default, reduced, so three toggles end where they
  // began. Off has nothing to flash; the other two modes show a test flash at once.
  const Step steps[] = {{"off", "Flash Off (V)", "Flash Off", false},
                        {"full", "Flash Full (V)", "Flash Full", true},
                        {"reduced", "Flash Reduced (V)", "Flash Reduced", true}};
  ASSERT_EQ(r.field_json("feedback_flash_mode"), Json("reduced"));
  for (const Step& step : steps) {
    // No frame is stepped anywhere in this test, so the flash timer checked after the loop still
    // holds its full starting value, 0.056 s.
    r._toggle_flash_feedback();
    EXPECT_EQ(r.field_json("feedback_flash_mode"), Json(step.mode)) << "printed as its saved text";
    EXPECT_EQ(r.visual_feedback_button->text(), step.hud_caption);
    EXPECT_EQ(r.pause_flash_toggle_button->text(), step.pause_caption);
    EXPECT_EQ(r.feedback_flash->is_visible(), step.flash_visible) << step.mode;
  }
  // The reduced test flash: 0.08 s at alpha 0.06, scaled by 0.7 and 0.45.
  EXPECT_DOUBLE_EQ(r.feedback_flash_timer, 0.08 * 0.7);
  // This comes to an alpha of 0.027.
  EXPECT_NEAR(r.feedback_flash_color.a, 0.06 * 0.45, 1e-6);
}

TEST(RunSceneInterface, FlashModeTextRoundTripsAndUnknownTextReadsAsReduced) {
  using game::FeedbackFlashMode;
  for (FeedbackFlashMode mode : {FeedbackFlashMode::Full, FeedbackFlashMode::Reduced, FeedbackFlashMode::Off})
    EXPECT_EQ(game::feedback_flash_mode_from_text(game::feedback_flash_mode_text(mode)), mode);
  // The match is exact and minds the case: "full" is a mode, but "Full" falls back to reduced, and
  // "OFF" does not switch the flash off.
  for (const char* text : {"bogus", "", "Full", "OFF"})
    EXPECT_EQ(game::feedback_flash_mode_from_text(text), FeedbackFlashMode::Reduced) << text;
}

TEST(RunSceneInterface, ShakeAndMotionButtonsFlipTheirSettings) {
  InterfaceScene s;
  RunScene& r = *s.scene;
  EXPECT_EQ(r.shake_feedback_button->text(), "Shake Off");
  EXPECT_EQ(r.motion_feedback_button->text(), "Motion Reduced");
  // Set by hand so that switching shake off has a running shake to stop. The first press turns the
  // setting on, the second, from the pause button, turns it off.
  r.camera_shake_timer = 0.1;
  r.shake_feedback_button->pressed.emit();
  EXPECT_TRUE(r.feedback_shake_enabled);
  EXPECT_EQ(r.pause_shake_toggle_button->text(), "Shake On");
  r.pause_shake_toggle_button->pressed.emit();
  EXPECT_FALSE(r.feedback_shake_enabled);
  EXPECT_EQ(r.camera_shake_timer, 0.0);  // switching shake off stops a running shake
  // The flag is the reverse of what the caption seems to count: motion starts reduced, so the
  // first press makes the flag false and the caption "Motion Full".
  r.motion_feedback_button->pressed.emit();
  EXPECT_FALSE(r.feedback_reduced_motion);
  EXPECT_EQ(r.pause_motion_toggle_button->text(), "Motion Full");
  EXPECT_EQ(r.feedback_label->text(), "Motion Full");
}

TEST(RunSceneInterface, OwnerDecidesTheDesktopChrome) {
  {
    InterfaceScene s;
    RunScene& r = *s.scene;
    // The owner is given as plain text. The main menu shows the settings buttons, the key hints
    // and the status line, but not the restart button.
    r._apply_surface_ownership("main_menu");
    EXPECT_TRUE(r.sound_toggle_button->is_visible());
    EXPECT_TRUE(r.shake_feedback_button->is_visible());
    EXPECT_TRUE(r.control_hint_label->is_visible());
    EXPECT_TRUE(r.status_label->is_visible());
    EXPECT_FALSE(r.restart_button->is_visible());
    // The controls are still showing from the main menu when the loop starts, so the first owner
    // has to hide them and the later ones must not bring them back.
    for (const char* owner : {"active_run", "pause", "results", "secondary"}) {
      r._apply_surface_ownership(owner);
      EXPECT_FALSE(r.visual_feedback_button->is_visible()) << owner;
      EXPECT_FALSE(r.motion_feedback_button->is_visible()) << owner;
      EXPECT_FALSE(r.control_hint_label->is_visible()) << owner;
      EXPECT_FALSE(r.status_label->is_visible()) << owner;
    }
  }
  // With touch controls the menu keeps its status line, but the desktop buttons and the key hints
  // stay hidden.
  InterfaceScene touch({"vuvevuvivod_mobile_preview"});
  touch.scene->_apply_surface_ownership("main_menu");
  EXPECT_TRUE(touch.scene->status_label->is_visible());
  EXPECT_FALSE(touch.scene->sound_toggle_button->is_visible());
  EXPECT_FALSE(touch.scene->control_hint_label->is_visible());
}

TEST(RunSceneInterface, HelpFromTheMenuLocksTheMenuUntilClosed) {
  InterfaceScene s;
  RunScene& r = *s.scene;
  r.menu_controls_button->pressed.emit();
  EXPECT_TRUE(r.controls_panel->is_visible());
  EXPECT_EQ(r.controls_title_label->text(), "Tutorial / Controls");
  // rfind with a start of 0 can match only at the beginning, so a result of 0 means the text
  // starts with this; the rest of the help is left open.
  EXPECT_EQ(r.controls_text_label->text().rfind("Velith Yvark v0.4.2-alpha | Quendar 20 · Local Candidate\n\nMOVE / DODGE", 0), 0u);
  EXPECT_EQ(s.status(), "Help open. Controls and reset/persist rules are listed.");
  // The list needs one element type, so the option, a kind of button, is cast to Button*.
  for (Button* b : {r.menu_start_button.get(), r.menu_controls_button.get(), r.menu_style_index_button.get(),
                    r.menu_leaderboard_button.get(), static_cast<Button*>(r.starter_kit_option.get())})
    EXPECT_TRUE(b->is_disabled()) << b->name();
  // The panel also serves the pause, so help opened from the menu has to hide the pause buttons
  // and caption its close button "Close" rather than "Resume Run".
  EXPECT_FALSE(r.pause_restart_button->is_visible());
  EXPECT_EQ(r.close_controls_button->text(), "Close");
  r.close_controls_button->pressed.emit();
  EXPECT_FALSE(r.controls_panel->is_visible());
  EXPECT_EQ(s.status(), "Help closed. Start when ready.");
  EXPECT_FALSE(r.menu_start_button->is_disabled());
  EXPECT_FALSE(r.difficulty_tier_option->is_disabled());
}

TEST(RunSceneInterface, PausedModeShowsThePauseButtonsAndResumeShortcut) {
  InterfaceScene s;
  RunScene& r = *s.scene;
  // The flag picks the paused form. The panel is configured directly here, without a run or a real
  // pause.
  r._configure_controls_panel(true);
  EXPECT_EQ(r.controls_title_label->text(), "Paused / Help");
  EXPECT_EQ(r.close_controls_button->text(), "Resume Run");
  EXPECT_TRUE(r.close_controls_button->has_shortcut(Key::P));
  EXPECT_TRUE(r.close_controls_button->has_shortcut(Key::Escape));
  EXPECT_TRUE(r.pause_motion_toggle_button->is_visible());
  EXPECT_EQ(r.pause_flash_toggle_button->text(), "Flash Reduced");
  // Both modes share one close button, so going back to plain help has to take the P shortcut off
  // again, or P would still close the panel.
  r._configure_controls_panel(false);
  EXPECT_FALSE(r.close_controls_button->has_shortcut(Key::P));
  EXPECT_FALSE(r.pause_help_button->is_visible());
}

TEST(RunSceneInterface, ResetRequestShowsTheDialogAndCancelRestoresTheDefaults) {
  InterfaceScene s;
  RunScene& r = *s.scene;
  // A request only stores the two paths and opens the dialog. The status says that nothing has
  // been reset yet.
  r._request_progress_reset("a.json", "b.json");
  EXPECT_TRUE(r.reset_confirmation_panel->is_visible());
  EXPECT_TRUE(r.reset_confirmation_backdrop->is_visible());
  EXPECT_EQ(r.pending_reset_save_path, "a.json");
  EXPECT_EQ(s.status(), "Reset not applied. Review the erased and preserved lists, then confirm or cancel.");
  EXPECT_EQ(r.reset_confirmation_body_label->text().rfind("ERASES: Holvar Fragments", 0), 0u);
  r.reset_cancel_button->pressed.emit();
  EXPECT_FALSE(r.reset_confirmation_panel->is_visible());
  EXPECT_FALSE(r.reset_confirmation_backdrop->is_visible());
  // Cancelling puts the default paths back, so a.json and b.json from the dropped request are not
  // left waiting for the next one.
  EXPECT_EQ(r.pending_reset_save_path, game::SAVE_PATH);
  EXPECT_EQ(r.pending_reset_legacy_path, game::LEGACY_SAVE_PATH);
  EXPECT_EQ(s.status(), "Reset cancelled. Local progress and feedback preferences are unchanged.");
}

TEST(RunSceneInterface, TutorialHintShowsOncePerTopicAndRespectsTheBeginnerRule) {
  InterfaceScene s;
  RunScene& r = *s.scene;
  // The arguments are the topic, the title, the body, the seconds to show it and whether to force
  // it. Showing a hint records its topic, and that record is what blocks the second call below.
  r._show_tutorial_hint("starter_kits", "Starter Kits", "Kits change things.", 6.5, false);
  EXPECT_TRUE(r.tutorial_panel->is_visible());
  EXPECT_EQ(r.tutorial_title_label->text(), "Starter Kits");
  EXPECT_TRUE(r.tutorial_seen_topics.contains("starter_kits"));
  EXPECT_DOUBLE_EQ(r.tutorial_hint_timer, 6.5);
  r.tutorial_dismiss_button->pressed.emit();
  EXPECT_FALSE(r.tutorial_panel->is_visible());
  EXPECT_EQ(r.tutorial_hint_timer, 0.0);
  r._show_tutorial_hint("starter_kits", "Starter Kits", "Kits change things.", 6.5, false);
  EXPECT_FALSE(r.tutorial_panel->is_visible());  // seen already

  // Easy tier with three finished runs: only forced hints.
  r.selected_difficulty_tier_id = "easy";
  r.lifetime_total_runs = 3;
  // A hint held back by this rule is not recorded as seen, so its topic can still come up later.
  r._show_tutorial_hint("difficulty_tiers", "Difficulty Tiers", "Body.", 6.5, false);
  EXPECT_FALSE(r.tutorial_panel->is_visible());
  EXPECT_FALSE(r.tutorial_seen_topics.contains("difficulty_tiers"));
  // Force gets past the rule that stopped the last hint, and a time of 0.0 does not keep the panel
  // from opening.
  r._show_tutorial_hint("holvar_board", "Holvar Board", "Body.", 0.0, true);
  EXPECT_TRUE(r.tutorial_panel->is_visible());
}

TEST(RunSceneInterface, LiveHintGoesToTheFeedbackLineCutAt52) {
  InterfaceScene s;
  RunScene& r = *s.scene;
  // Setting the flag alone is enough to send hints to the feedback line instead of the panel; no
  // run is started.
  r.running = true;
  r._show_tutorial_hint("shooting", "Shot",
                        "Teal movers break when you shoot them with the limited ammo you carry. Red stays.", 6.5,
                        false);
  EXPECT_FALSE(r.tutorial_panel->is_visible());
  const std::string text = r.feedback_label->text();
  // The line is the title, a colon and a space, then the body. It is cut to 49 characters plus
  // three dots, 52 in all; the text is plain ASCII, so bytes and characters agree here.
  EXPECT_EQ(text.size(), 52u);
  EXPECT_EQ(text.rfind("Shot: Teal movers break", 0), 0u);
  EXPECT_EQ(text.substr(49), "...");
  // A hint counts as seen even when it went to the feedback line, and its 6.5 seconds become that
  // line's timer.
  EXPECT_TRUE(r.tutorial_seen_topics.contains("shooting"));
  EXPECT_DOUBLE_EQ(r.feedback_timer, 6.5);
}

TEST(RunSceneInterface, TouchControlsRewordHints) {
  InterfaceScene s({"vuvevuvivod_mobile_preview"});
  RunScene& r = *s.scene;
  // The body is reworded on its way into the panel, so callers pass the keyboard wording whatever
  // the controls are.
  r._show_tutorial_hint("ammo_pickups", "Blue Ammo", "Press F to shoot. Press E to bank.", 6.5, true);
  EXPECT_EQ(r.tutorial_body_label->text(), "Tap SHOOT to shoot. Tap BANK to bank.");
}

// Every touch swap, in its order; without touch controls a body stays as written.
TEST(RunSceneInterface, TouchWordingSwapsEachKeyPhrase) {
  struct Case {
    std::string body, touch;
  };
  // Whole phrases are swapped, wherever they occur and in both "Press E" and "press E" form. A
  // text without a key phrase, or an empty one, comes back unchanged.
  const Case cases[] = {
      {"Burst with D, Right, or Shift.", "Burst with BURST."},
      {"Burst with W, Up, or Shift.", "Burst with BURST."},
      {"Press F to shoot. Press F again.", "Tap SHOOT to shoot. Tap SHOOT again."},
      {"F spends Blue Ammo.", "SHOOT spends Blue Ammo."},
      {"Press E to bank, or press E later.", "Tap BANK to bank, or tap BANK later."},
      {"Dodge red shards.", "Dodge red shards."},
      {"", ""},
  };
  {
    // The block ends this scene before the touch one is made, because its destructor clears the
    // feature flags.
    InterfaceScene keys;
    for (const Case& c : cases) EXPECT_EQ(keys.scene->_mobile_hint_body(c.body), c.body);
  }
  InterfaceScene touch({"vuvevuvivod_mobile_preview"});
  for (const Case& c : cases) EXPECT_EQ(touch.scene->_mobile_hint_body(c.body), c.touch) << c.body;
}

// Both help texts open with the version stamp; with touch controls on they
// take the touch variant with the mode's own heading.
TEST(RunSceneInterface, HelpTextsStartWithTheStampAndFollowTheControls) {
  const std::string stamp = "Velith Yvark v0.4.2-alpha | Quendar 20 · Local Candidate";
  EXPECT_EQ(RunScene::_build_identity_line(), stamp);
  EXPECT_EQ(RunScene::_internal_build_identity_line(), stamp);
  // Compared as a list, so the order of the two keys counts as well.
  EXPECT_EQ(RunScene::_pause_resume_shortcut(), (std::vector<Key>{Key::P, Key::Escape}));
  {
    InterfaceScene keys;
    EXPECT_EQ(keys.scene->_menu_help_text().rfind(stamp + "\n\nMOVE / DODGE", 0), 0u);
    EXPECT_EQ(keys.scene->_pause_help_text().rfind(stamp + "\nPaused.\n\n", 0), 0u);
  }
  InterfaceScene touch({"vuvevuvivod_mobile_preview"});
  // With touch on, both getters hand over to the shared touch text; its flag picks the paused
  // heading or the menu one.
  EXPECT_EQ(touch.scene->_menu_help_text(), RunScene::_mobile_help_text(false));
  EXPECT_EQ(touch.scene->_pause_help_text(), RunScene::_mobile_help_text(true));
  EXPECT_EQ(RunScene::_mobile_help_text(true).rfind(stamp + "\nPaused. Tap RESUME or Resume Run.\n\n", 0), 0u);
  EXPECT_EQ(RunScene::_mobile_help_text(false).rfind(stamp + "\nTOUCH CONTROLS - hold your phone sideways.\n\n", 0),
            0u);
}

// The menu's leaderboard reads the board's entries: their tier, tier name and
// kit name, filtered by the tier id.
TEST(RunSceneInterface, TheMenuLeaderboardListsTheEntriesOfTheChosenTier) {
  InterfaceScene s;
  RunScene& r = *s.scene;
  // Called before the first update, so that the body label read below exists.
  r._ensure_main_menu_leaderboard_ui();
  // Entries go through the JSON reader. BOB leaves out the boss, bank and time fields, which the
  // reader has to accept.
  const auto entry = [](const char* text) { return game::ArcadeEntry::from_json(plat::parse_json(text).value); };
  r.arcade_leaderboard = {
      entry(R"({"name":"ACE","distance":9100,"stage":3,"tier_id":"easy","tier":"Easy","kit":"Gunner","boss_wins":1,
                "boss_attempts":2,"banked_fragments":14,"timestamp":"2026-12-30T20:01:02"})"),
      entry(R"({"name":"BOB","distance":500,"stage":1,"tier_id":"beginner","tier":"Beginner","kit":"Balanced Runner"})")};
  // A lambda, so every check reads the label afresh after the update before it.
  const auto body = [&] { return r.main_menu_leaderboard_body_label->text(); };
  // Setting the filter does not redraw the board; _update_main_menu_leaderboard_ui does, so each
  // change is followed by a call.
  r.selected_leaderboard_filter_id = "easy";
  r._update_main_menu_leaderboard_ui();
  // The row is built from the entry above: 1 win in 2 attempts reads "Boss 1/2", 14 fragments read
  // "14F", and the timestamp loses its year and seconds.
  EXPECT_NE(body().find("#1 ACE | D9100 | S3 | Easy | Kit Gunner | Boss 1/2 | Bank 14F | 12-30 20:01"),
            std::string::npos) << body();
  EXPECT_EQ(body().find("BOB"), std::string::npos);
  r.selected_leaderboard_filter_id = "hard";
  r._update_main_menu_leaderboard_ui();
  // A tier without scores on a board that has some gets its own message, naming the tier. The
  // empty board at the end, shown unfiltered, gets a different one.
  EXPECT_NE(body().find("No local scores for Hard yet."), std::string::npos) << body();
  r.selected_leaderboard_filter_id = "all";
  r._update_main_menu_leaderboard_ui();
  // BOB is second here because "all" lists both entries, with ACE's 9100 ahead of his 500.
  EXPECT_NE(body().find("#2 BOB | D500 | S1 | Beginner | Kit Balanced Runner"), std::string::npos) << body();
  r.arcade_leaderboard.clear();
  r._update_main_menu_leaderboard_ui();
  EXPECT_NE(body().find("No arcade scores yet. Complete a run to create a local entry."), std::string::npos);
}

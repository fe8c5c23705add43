// The feedback settings on every path that flashes, shakes or zooms, the
// order of a juice event, the motion toggle's camera, what a world reset
// leaves, and the sound buttons where no audio device was found.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "game/interface/feedback.h"
#include "game/interface/velith_portal_stage.h"
#include "game/run_scene.h"
#include "game/run_scene_constants.h"
#include "platform/audio.h"
#include "platform/ui/ui.h"

#include "tests/game/scene_test.h"

using namespace plat;
using game::FeedbackFlashMode;
using game::RunScene;

namespace {

using FeedbackSettings = game::testing::LiveRunTest;

struct Settings {
  const char* what;
  FeedbackFlashMode flash;
  bool shake;
  bool reduced_motion;
};

// What each event left on screen, read right after it.
struct Seen {
  bool flash_shown;
  double flash_seconds;
  float flash_alpha;
  double shake_seconds;
  bool camera_off_base;  // the shake moved the camera
  float zoom;
  double ring_seconds;   // the portal switch ring
  Color craft;           // the craft body's tint
};

}  // namespace

// One table: each row of settings against the paths that flash, shake or zoom.
// The craft and hazard tints say what hit the craft (red, gold): they are the
// hit's information, not a flash, and keep their colour under every setting.
TEST_F(FeedbackSettings, EveryFlashShakeAndZoomHonoursTheSettings) {
  constexpr Color kHitRed{1.0f, 0.24f, 0.2f, 1.0f};
  struct Row {
    Settings settings;
    Seen hit;          // a damaging hit: flash 0.16 s at 0.12, shake 1.2, craft red
    Seen juice_flash;  // a default flash (0.14 s at 0.18) from a juice event
  };
  const float full_zoom = 1.0f;  // no high-speed progress at the start of a run
  const auto reduced = [](double seconds) { return seconds * game::FEEDBACK_REDUCED_FLASH_DURATION_SCALE; };
  const auto dim = [](double alpha) { return static_cast<float>(alpha * game::FEEDBACK_REDUCED_FLASH_ALPHA_SCALE); };
  const Row rows[] = {
      {{"everything full", FeedbackFlashMode::Full, true, false},
       {true, 0.16, 0.12f, 0.18, true, full_zoom, 0.6, kHitRed},
       {true, 0.14, 0.18f, 0.18, true, full_zoom, 0.6, game::PLAYER_BASE_COLOR}},
      {{"reduced flash, shake on, full motion", FeedbackFlashMode::Reduced, true, false},
       {true, reduced(0.16), dim(0.12), 0.18, true, full_zoom, 0.6, kHitRed},
       {true, reduced(0.14), dim(0.18), 0.18, true, full_zoom, 0.6, game::PLAYER_BASE_COLOR}},
      {{"the defaults: reduced flash, no shake, reduced motion", FeedbackFlashMode::Reduced, false, true},
       {true, reduced(0.16), dim(0.12), 0.0, false, 0.9f, 0.0, kHitRed},
       {true, reduced(0.14), dim(0.18), 0.0, false, 0.9f, 0.0, game::PLAYER_BASE_COLOR}},
      {{"flash off, no shake, reduced motion", FeedbackFlashMode::Off, false, true},
       {false, 0.0, 0.0f, 0.0, false, 0.9f, 0.0, kHitRed},
       {false, 0.0, 0.0f, 0.0, false, 0.9f, 0.0, game::PLAYER_BASE_COLOR}},
      {{"flash off, shake on, full motion", FeedbackFlashMode::Off, true, false},
       {false, 0.0, 0.0f, 0.18, true, full_zoom, 0.6, kHitRed},
       {false, 0.0, 0.0f, 0.18, true, full_zoom, 0.6, game::PLAYER_BASE_COLOR}},
  };
  RunScene& s = *scene;
  game::VelithPortalStage* portal = s.portal_stage.get();
  ASSERT_NE(portal, nullptr);
  const auto read = [&]() {
    s._apply_camera_position();
    const Seen seen{s.feedback_flash->is_visible(), s.feedback_flash_duration, s.feedback_flash_color.a,
                    s.camera_shake_timer,           s.camera->position() != s.camera_base_position,
                    s.camera->zoom().x,             0.0,
                    s.player_body->color()};
    return seen;
  };
  const auto expect = [](const Seen& want, const Seen& got, const std::string& what) {
    EXPECT_EQ(got.flash_shown, want.flash_shown) << what;
    EXPECT_NEAR(got.flash_seconds, want.flash_seconds, 1e-9) << what;
    EXPECT_NEAR(got.flash_alpha, want.flash_alpha, 1e-6) << what;
    EXPECT_DOUBLE_EQ(got.shake_seconds, want.shake_seconds) << what;
    EXPECT_EQ(got.camera_off_base, want.camera_off_base) << what;
    EXPECT_FLOAT_EQ(got.zoom, want.zoom) << what;
    EXPECT_DOUBLE_EQ(got.ring_seconds, want.ring_seconds) << what;
    EXPECT_EQ(got.craft, want.craft) << what;
  };
  for (const Row& row : rows) {
    s.start_run();
    s.feedback_flash_mode = row.settings.flash;
    s.feedback_shake_enabled = row.settings.shake;
    s.feedback_reduced_motion = row.settings.reduced_motion;
    app.step(1);  // a new moment: no throttle from the row before

    s._apply_player_hazard_hit(game::PLAYER_HIT_DAMAGE, "Hazard");
    Seen hit = read();
    portal->set_active(true);
    hit.ring_seconds = portal->transition_seconds;
    portal->set_active(false, false);
    expect(row.hit, hit, std::string(row.settings.what) + ": a damaging hit");

    s._clear_feedback_state();
    s.player_body->set_color(game::PLAYER_BASE_COLOR);
    s._show_juice_feedback("upgrade", "Artifact picked", game::VISUAL_BALANCED_COLOR, 2.0, 0.14, 0.18);
    Seen juice = read();
    portal->set_active(true);
    juice.ring_seconds = portal->transition_seconds;
    portal->set_active(false, false);
    expect(row.juice_flash, juice, std::string(row.settings.what) + ": a juice event");
  }
}

// Switching the flash off ends a running flash at once; the toggle's own test
// flash is scaled or suppressed by the mode it switched to.
TEST_F(FeedbackSettings, TheFlashToggleEndsARunningFlashAndTestsTheNewMode) {
  RunScene& s = *scene;
  s.feedback_flash_mode = FeedbackFlashMode::Full;
  s._flash_feedback(game::VISUAL_HARD_DANGER_COLOR);
  ASSERT_TRUE(s.feedback_flash->is_visible());
  s._toggle_flash_feedback();  // full -> reduced
  EXPECT_NEAR(s.feedback_flash_duration, 0.08 * 0.7, 1e-9);
  EXPECT_NEAR(s.feedback_flash_color.a, 0.06f * 0.45f, 1e-6);
  s._toggle_flash_feedback();  // reduced -> off
  EXPECT_FALSE(s.feedback_flash->is_visible());
  EXPECT_EQ(s.feedback_flash_timer, 0.0);
  EXPECT_EQ(s.feedback_flash_duration, 0.0);
}

// The motion setting takes effect when it is switched, not at the next step
// (the pause panel's toggle runs while no step does).
TEST_F(FeedbackSettings, TheMotionToggleReplacesTheCameraAtOnce) {
  RunScene& s = *scene;
  s.feedback_reduced_motion = true;
  s._apply_camera_position();
  ASSERT_FLOAT_EQ(s.camera->zoom().x, 0.9f);
  s._toggle_motion_feedback();
  EXPECT_FALSE(s.feedback_reduced_motion);
  EXPECT_FLOAT_EQ(s.camera->zoom().x, 1.0f);
  EXPECT_EQ(s.feedback_label->text(), "Motion Full");
  s._toggle_motion_feedback();
  EXPECT_FLOAT_EQ(s.camera->zoom().x, 0.9f);
  EXPECT_EQ(s.feedback_label->text(), "Motion Reduced");
}

// A juice event: the cue and the flash happen even when its message is
// throttled.
TEST_F(FeedbackSettings, AJuiceEventSoundsAndFlashesThoughItsMessageIsThrottled) {
  RunScene& s = *scene;
  s.feedback_flash_mode = FeedbackFlashMode::Full;
  auto* player = dynamic_cast<SilentAudioPlayer*>(&audio());
  ASSERT_NE(player, nullptr);
  s._show_juice_feedback("upgrade", "Run Spark +1", game::VISUAL_BALANCED_COLOR, 0.0, 0.14, 0.18);
  ASSERT_EQ(s.feedback_label->text(), "Run Spark +1");
  s.feedback_label->set_text("");
  s.feedback_timer = 0.0;
  s.feedback_flash->hide();
  s.feedback_flash_duration = 0.0;
  const int streams = player->streams_set();
  s._show_juice_feedback("upgrade", "Run Spark +1", game::VISUAL_HARD_DANGER_COLOR, 0.0, 0.14, 0.18);
  EXPECT_EQ(s.feedback_label->text(), "") << "the same message at once is throttled";
  EXPECT_EQ(s.feedback_timer, 0.0);
  EXPECT_EQ(player->streams_set(), streams + 1) << "the cue sounds all the same";
  EXPECT_TRUE(s.feedback_flash->is_visible());
  EXPECT_DOUBLE_EQ(s.feedback_flash_duration, 0.14) << "and the flash shows";
  EXPECT_EQ(s.feedback_flash_color.r, game::VISUAL_HARD_DANGER_COLOR.r);
}

// A world reset clears every cooldown, the message time and the flash, and
// leaves the colours of the craft and the hazard to the reset itself.
TEST_F(FeedbackSettings, ClearingTheFeedbackStateLeavesNothingRunning) {
  RunScene& s = *scene;
  s.feedback_flash_mode = FeedbackFlashMode::Full;
  s.feedback_shake_enabled = true;
  s._play_feedback_cue("stage");
  s._show_juice_feedback("hit", "HAZARD -50 HP", game::VISUAL_HARD_DANGER_COLOR, 3.0, 0.14, 0.18);
  s._flash_player(game::VISUAL_HARD_DANGER_COLOR);
  ASSERT_GT(s.feedback_flash_duration, 0.0);
  s._clear_feedback_state();
  EXPECT_EQ(s.feedback_cue_ready_at.to_json(), Json::object());
  EXPECT_EQ(s.last_feedback_message, "");
  EXPECT_EQ(s.last_feedback_message_time, -10.0);
  EXPECT_EQ(s.feedback_flash_duration, 0.0);
  EXPECT_EQ(s.feedback_flash_timer, 0.0);
  EXPECT_EQ(s.camera_shake_timer, 0.0);
  EXPECT_EQ(s.camera_shake_strength, 0.0);
  EXPECT_EQ(s.feedback_active_cue, "");
  EXPECT_EQ(s.feedback_flash_color, (Color{1, 1, 1, 0}));
  EXPECT_FALSE(s.feedback_flash->is_visible());
  EXPECT_FALSE(s.feedback_label->is_visible());
  EXPECT_EQ(s.player_body->color(), game::VISUAL_HARD_DANGER_COLOR) << "the clear leaves the tint";
  s._reset_world();
  EXPECT_EQ(s.player_body->color(), game::PLAYER_BASE_COLOR) << "the world reset restores it";
}

// Where no audio device was found, the sound buttons say so; the setting
// still flips and is saved for the next start that finds one.
TEST_F(FeedbackSettings, WithoutAnAudioDeviceTheSoundButtonsSaySo) {
  RunScene& s = *scene;
  ASSERT_EQ(s.sound_toggle_button->text(), "Sound On (M)") << "a headless run looks for no device";
  install_audio(std::make_unique<SilentAudioPlayer>(true));
  s._update_feedback_controls_ui();
  EXPECT_EQ(s.sound_toggle_button->text(), "No Audio (M)");
  EXPECT_EQ(s.pause_sound_toggle_button->text(), "No Audio");
  EXPECT_EQ(s.sound_toggle_button->tooltip_text(),
            "No audio device was found: nothing can be heard. Sound stays On in your settings.");
  s._toggle_feedback_sound();
  EXPECT_FALSE(s.feedback_sound_enabled);
  EXPECT_EQ(s.feedback_label->text(), "Sound Off (no audio device)");
  EXPECT_EQ(s.sound_toggle_button->text(), "No Audio (M)");
  EXPECT_EQ(s.pause_sound_toggle_button->tooltip_text(),
            "No audio device was found: nothing can be heard. Sound stays Off in your settings.");
  install_audio(nullptr);  // the plain silent player of the other tests
  s._update_feedback_controls_ui();
  EXPECT_EQ(s.sound_toggle_button->text(), "Sound Off (M)");
  EXPECT_EQ(s.sound_toggle_button->tooltip_text(), "");
}

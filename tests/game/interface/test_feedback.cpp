// Feedback throttles: cue priorities and cooldowns, the message throttle, the
// camera shake, all on the scene tree's clock (frames, paused or not), never
// on the wall clock; and what a world reset leaves of them.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "app/game_start.h"
#include "game/interface/feedback.h"
#include "game/run_scene.h"
#include "platform/audio.h"
#include "platform/backend/headless/headless_app.h"
#include "platform/flags.h"

using namespace plat;
using game::RunScene;

namespace {

// Plays cues, messages and camera shake on a run scene in a headless app and checks what the
// throttles let through. Each helper tries one cue or message and tells whether it passed, by the
// player's count of streams or by the feedback timer. The tests place these tries at millisecond
// offsets on the tree's clock, which only moves forward, so the calls of a case must stand in
// rising order of time. Table cases share one scene, and begin_case() gives each a cleared state
// and a new zero point.
struct Feedback : ::testing::Test {
  void SetUp() override {
    clear_runtime_features();
    scene = game::start_run_scene(app.tree());
    // The cue checks need the silent player's stream count; with any other player the cast gives
    // null, and the assert ends the test before its body runs.
    player = dynamic_cast<SilentAudioPlayer*>(&audio());
    ASSERT_NE(player, nullptr);
    scene->feedback_shake_enabled = true;  // so a shown message starts its shake
    begin_case();
  }
  // A second later, with nothing left of the previous case.
  void begin_case() {
    // The frame must run before the clock is read: with start_ms taken first, the case would begin
    // at offset 1000 and at(50) would do nothing.
    app.tree().process_frame(1.0);
    scene->_clear_feedback_state();
    start_ms = app.tree().clock_msec();
  }
  // Moves the tree's clock to `ms` after the case began, by frames.
  void at(std::int64_t ms) {
    // An offset already reached runs no frame, so two calls at 0 ms fall in the same step; going
    // from 50 to 133 runs one frame of 0.083 s.
    const std::int64_t now = app.tree().clock_msec() - start_ms;
    if (ms > now) app.tree().process_frame(static_cast<double>(ms - now) / 1000.0);
  }
  bool sounds(std::string_view cue) {
    // The count runs on across calls, so only its rise tells whether this cue set a stream.
    const int before = player->streams_set();
    scene->_play_feedback_cue(cue);
    return player->streams_set() > before;
  }
  // Shown, with its shake: the two always go together.
  bool shows(const std::string& message) {
    // Both timers are zeroed so that a positive one afterwards can only come from this call. The
    // throttle's memory of the last message is left alone.
    scene->feedback_timer = scene->camera_shake_timer = 0.0;
    scene->_show_feedback(message, Color{1, 1, 1, 1}, 3.0);
    const bool shown = scene->feedback_timer > 0.0;
    EXPECT_EQ(scene->camera_shake_timer > 0.0, shown) << message;
    return shown;
  }
  HeadlessApp app;
  RunScene* scene = nullptr;
  SilentAudioPlayer* player = nullptr;
  // The tree's clock, in milliseconds, at offset 0 of the current case.
  std::int64_t start_ms = 0;
};

}  // namespace

TEST_F(Feedback, CuesYieldToHigherPrioritiesAndWaitOutTheirCooldowns) {
  struct Call {
    std::int64_t ms;
    const char* cue;
    bool sounds;
  };
  struct Case {
    const char* what;
    std::vector<Call> calls;
  };
  // Offsets lie just either side of a limit. Stage waits 0.3 s: dropped at 290 ms, heard at 310.
  // The boss tone lasts 0.05 s: it holds off level at 10 ms but not at 60.
  const Case cases[] = {
      {"a hit cuts a sounding shard", {{0, "shard", true}, {50, "hit", true}}},
      // Had the dropped shard started its 0.1 s cooldown, the one at 133 ms would wait.
      {"a shard under a sounding hit is dropped without its cooldown",
       {{0, "hit", true}, {50, "shard", false}, {133, "shard", true}}},
      {"a second stage cue in the same step is dropped",
       {{0, "stage", true}, {0, "stage", false}, {290, "stage", false}, {310, "stage", true}}},
      {"an equal priority replaces a sounding cue", {{0, "shoot", true}, {10, "burst", true}}},
      {"names outside the table have no cooldown", {{0, "heal", true}, {0, "heal", true}}},
      {"the boss cues sound the default tone at priority 2",
       {{0, "boss", true}, {10, "level", false}, {60, "level", true}}},
  };
  for (const Case& c : cases) {
    begin_case();
    for (const Call& call : c.calls) {
      at(call.ms);
      EXPECT_EQ(sounds(call.cue), call.sounds) << c.what << ": " << call.cue << " at " << call.ms << " ms";
    }
  }
  // A name without a row gets the default tone, no cooldown and priority 0; boss_escape has a
  // priority of its own, boss_exit does not.
  EXPECT_EQ(RunScene::_feedback_cue_data("heal").frequency, 440.0);
  EXPECT_EQ(RunScene::_feedback_cue_data("heal").duration, 0.05);
  EXPECT_EQ(RunScene::_feedback_cue_cooldown("boss_exit"), 0.0);
  EXPECT_EQ(RunScene::_feedback_cue_priority("boss_escape"), 2);
  EXPECT_EQ(RunScene::_feedback_cue_priority("boss_exit"), 0);
}

TEST_F(Feedback, TheWallClockNeitherReadiesACueNorEndsAThrottle) {
  EXPECT_TRUE(sounds("stage"));
  EXPECT_TRUE(shows("Run Spark +1"));
  // Five seconds would outlast both the cue's 0.3 s and the message's 0.28 s, but no frame runs,
  // so the tree's clock stands still.
  app.clock().advance_msec(5000);
  EXPECT_FALSE(sounds("stage"));
  EXPECT_FALSE(shows("Run Spark +1"));
  at(310);
  EXPECT_TRUE(sounds("stage"));
  EXPECT_TRUE(shows("Run Spark +1"));
}

TEST_F(Feedback, TheSameMessageWaitsForItsCooldownClass) {
  struct Call {
    std::int64_t ms;
    const char* message;
    bool shown;
  };
  struct Case {
    const char* what;
    std::vector<Call> calls;
  };
  // Only the latest message is held back, so another one in between frees the first. Had the
  // repeat dropped at 200 ms restarted the 0.28 s wait, the shard message would be held until 480
  // ms, not shown at 290.
  const Case cases[] = {
      {"Run Spark +1 twice 0.2 s apart", {{0, "Run Spark +1", true}, {200, "Run Spark +1", false}}},
      {"Run Spark +1 twice 0.3 s apart", {{0, "Run Spark +1", true}, {300, "Run Spark +1", true}}},
      {"a different message in between resets the throttle",
       {{0, "Run Spark +1", true}, {100, "Shot fired", true}, {200, "Run Spark +1", true}}},
      {"a dropped repeat does not restart the wait",
       {{0, "+1 shard", true}, {200, "+1 shard", false}, {290, "+1 shard", true}}},
      {"the ammo class by prefix", {{0, "No ammo", true}, {400, "No ammo", false}, {460, "No ammo", true}}},
      {"Shot fired exactly", {{0, "Shot fired", true}, {90, "Shot fired", false}, {110, "Shot fired", true}}},
      {"any other message", {{0, "Sound On", true}, {30, "Sound On", false}, {50, "Sound On", true}}},
  };
  for (const Case& c : cases) {
    begin_case();
    for (const Call& call : c.calls) {
      at(call.ms);
      EXPECT_EQ(shows(call.message), call.shown) << c.what << ": " << call.message << " at " << call.ms << " ms";
    }
  }
  // Near misses show how exact the match is: one added "!" takes "Blue Ammo full" from 0.45 to
  // 0.04.
  const std::pair<const char*, double> classes[] = {
      {"Run Spark +1", 0.28},         {"+1 Run Spark", 0.28},   {"Blue Ammo +2", 0.45},
      {"Blue Ammo full", 0.45},       {"Blue Ammo full!", 0.04}, {"Shot fired | Ammo 0/3", 0.04},
      {"Shot cooling 0.2s", 0.45},    {"Cracked blocker hit", 0.16}, {"Shot hit cracked target", 0.16},
      {"HAZARD -50 HP", 0.04},
  };
  for (const auto& [message, cooldown] : classes) EXPECT_EQ(game::feedback_message_cooldown(message), cooldown) << message;
}

TEST_F(Feedback, TheClockRunsOnWhilePausedThoughNoCueSounds) {
  EXPECT_TRUE(shows("Run Spark +1"));
  app.tree().set_paused(true);
  at(300);  // paused frames
  EXPECT_FALSE(sounds("shard")) << "no cue sounds while the scene is paused";
  app.tree().set_paused(false);
  EXPECT_TRUE(shows("Run Spark +1")) << "the pause counted toward the throttle";
  // No frame has run since the try during the pause, so a cooldown started by that silent try
  // would still block this one.
  EXPECT_TRUE(sounds("shard"));
}

TEST_F(Feedback, AfterAWorldResetEveryCueIsReadyAndNoMessageThrottled) {
  EXPECT_TRUE(sounds("portal_enter"));  // a 3 s cooldown
  EXPECT_TRUE(sounds("hit"));
  EXPECT_TRUE(shows("Run Spark +1"));
  // No frame follows the reset, so the cues and the message below pass because their state was
  // cleared, not because time went by.
  scene->_reset_world();
  EXPECT_EQ(scene->field_json("feedback_cue_ready_at"), Json::object());
  EXPECT_EQ(scene->last_feedback_message_time, -10.0);
  EXPECT_EQ(scene->camera_shake_strength, 0.0);
  EXPECT_TRUE(sounds("shard")) << "the hit before the reset no longer holds the player";
  EXPECT_TRUE(sounds("portal_enter"));
  EXPECT_TRUE(shows("Run Spark +1"));
}

TEST_F(Feedback, CueCooldownsPrintByCueName) {
  at(100);
  EXPECT_TRUE(sounds("stage"));
  EXPECT_TRUE(sounds("heal"));  // no row, no cooldown, no entry
  const Json printed = *scene->field_json("feedback_cue_ready_at");
  ASSERT_EQ(printed.size(), 1u);
  // The entry is the moment the cue is ready again, in seconds of the tree's clock: with start_ms
  // at 1000 it would be 1.1 + 0.3 = 1.4.
  EXPECT_DOUBLE_EQ(printed["stage"].get<double>(), static_cast<double>(start_ms + 100) / 1000.0 + 0.3);
}

TEST_F(Feedback, CameraShakeFollowsTheTreeClock) {
  scene->_show_feedback("HAZARD -50 HP", Color{1, 0, 0, 1}, 4.0);
  // Reads the clock at each call, so the same lambda serves before and after the frame; the factor
  // 4 is the strength given to _show_feedback above.
  auto expected = [&] {
    const double t = static_cast<double>(app.tree().clock_msec()) * 0.05;
    return scene->camera_base_position + Vec2{static_cast<float>(std::sin(t)), static_cast<float>(std::cos(1.3 * t))} * 4.0f;
  };
  scene->_apply_camera_position();
  EXPECT_EQ(scene->camera->position(), expected());
  const Vec2 before = scene->camera->position();
  app.clock().advance_msec(777);
  scene->_apply_camera_position();
  EXPECT_EQ(scene->camera->position(), before) << "the wall clock moves nothing";
  // Keeps the shake running through the next frame, whose 20 ms move t by 1 and so shift the
  // camera.
  scene->camera_shake_timer = 1.0;
  at(20);
  scene->_apply_camera_position();
  EXPECT_EQ(scene->camera->position(), expected());
  EXPECT_NE(scene->camera->position(), before);
}

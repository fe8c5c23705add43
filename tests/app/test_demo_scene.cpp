// The engine demo, driven headless the way a player would drive it.
#include <gtest/gtest.h>

#include "app/demo_scene.h"
#include "platform/audio.h"
#include "platform/backend/headless/headless_app.h"
#include "platform/physics.h"
#include "platform/ui/ui.h"

using namespace plat;

namespace {

// The silent player goes in before the scene is built, and one step runs after it, so a test
// starts from a scene that has already been through a frame. The tree belongs to the fixture, so
// key state does not carry over between tests.
struct DemoFixture : ::testing::Test {
  void SetUp() override {
    install_audio(std::make_unique<SilentAudioPlayer>());
    ASSERT_TRUE(demo::build_demo_scene(app.tree()));
    app.step();
  }
  Node* node(std::string_view path) { return app.tree().root()->get_node(path); }
  std::string status() { return app.tree().root()->get_node_as<Label>("HUD/Status")->text(); }
  void key(Key k, bool down) { app.tree().dispatch_input(InputEvent::key_event(k, down)); }
  HeadlessApp app;
};

}  // namespace

TEST_F(DemoFixture, SteeredBoxEntersAndLeavesTheZone) {
  key(Key::Right, true);
  int steps = 0;
  // The cap of 240 steps ends the loop when the box does not arrive; the check below then fails
  // instead of the test hanging.
  while (status().find("entered") == std::string::npos && steps < 240) {
    app.step();
    ++steps;
  }
  EXPECT_EQ(status(), "Box entered the zone.");
  key(Key::Right, false);
  key(Key::Left, true);
  app.step(120);
  EXPECT_EQ(status(), "Box left the zone.");
}

TEST_F(DemoFixture, BoxStopsAtTheWall) {
  key(Key::Up, true);
  app.step(240);
  auto* box = dynamic_cast<Node2D*>(node("World/Box"));
  ASSERT_NE(box, nullptr);
  // Top wall: centre y 150, 20 high; the box is 48 high.
  EXPECT_NEAR(box->position().y, 150.0f + 10.0f + 24.0f, 0.2f);
}

TEST_F(DemoFixture, FocusedButtonTakesSpaceAndTabMovesFocus) {
  // No Tab or click comes first, so this holds only while the Start button has the focus from the
  // beginning.
  key(Key::Space, true);
  key(Key::Space, false);
  EXPECT_EQ(status(), "Start pressed.");
  key(Key::Tab, true);
  key(Key::Tab, false);
  key(Key::Enter, true);
  key(Key::Enter, false);
  EXPECT_EQ(status(), "Options pressed.");
}

TEST_F(DemoFixture, ToneOnKeyPress) {
  // The downcast is valid because SetUp installed a SilentAudioPlayer.
  auto& player = static_cast<SilentAudioPlayer&>(audio());
  key(Key::T, true);
  EXPECT_TRUE(player.is_playing());
  EXPECT_EQ(player.samples().size(), static_cast<std::size_t>(0.18 * kAudioSampleRate));
  EXPECT_EQ(status(), "Tone played (no sound device).");
}

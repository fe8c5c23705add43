// Tutorial hints: only a hint that stays on screen counts as seen, and a live
// hint goes where the player can read it while the results or the Holvar
// Board cover the feedback line.
#include <gtest/gtest.h>

#include <string>

#include "game/run_scene.h"
#include "platform/ui/ui.h"

#include "tests/game/scene_test.h"

using namespace plat;
using game::RunScene;

namespace {

struct TutorialHints : game::testing::SceneTest {
  void SetUp() override {
    SceneTest::SetUp();
    scene->tutorial_seen_topics = Json::object();
    scene->lifetime_total_runs = 0;  // hints on
  }
  bool seen(const char* topic) const { return scene->tutorial_seen_topics.contains(topic); }
  void hint(const char* topic, const char* title, bool force = false) {
    scene->_show_tutorial_hint(topic, title, std::string(title) + " body. More.", 6.5, force);
  }
  Label* line(Panel* panel, const char* name) const { return dynamic_cast<Label*>(panel->find_child(name)); }
};

}  // namespace

TEST_F(TutorialHints, OnlyTheHintThatStaysOnScreenCountsAsSeen) {
  struct Case {
    const char* what;
    bool running;     // live hints on the feedback line, else the panel
    int steps_apart;  // between the two hints
    bool second_forced_and_seen;
    bool first_seen, second_seen;
    const char* on_screen;  // the title that stays
  };
  const Case cases[] = {
      {"two live hints in one step: the second waits", true, 0, false, true, false, "Progress"},
      {"a step apart: the first is still being read", true, 1, false, true, false, "Progress"},
      {"2.5 s apart: the first was read", true, 150, false, true, true, "Blue Ammo"},
      {"a forced hint replaces the first, which was never read", true, 0, true, false, true, "Choose One"},
      {"two panel hints in one call: the second replaces the first", false, 0, false, false, true, "Blue Ammo"},
      {"panel hints a step apart", false, 1, false, true, true, "Blue Ammo"},
  };
  // The course's own pattern and lane hints, offered by every step of a run, are seen.
  const Json course_hints_seen = parse_json(R"({"hazard_red": true, "hazard_purple": true, "hazard_orange": true,
      "shootable_teal": true, "hazard_passage": true, "ammo_blue": true, "health_green": true,
      "stationary_lane_warning": true})").value;
  for (const Case& c : cases) {
    scene->_reset_world();
    scene->tutorial_seen_topics = course_hints_seen;
    if (c.second_forced_and_seen) scene->tutorial_seen_topics["upgrade_choice"] = true;
    scene->running = c.running;
    app.step(1);
    hint("shards_and_gates", "Progress");
    app.step(c.steps_apart);
    if (c.second_forced_and_seen) hint("upgrade_choice", "Choose One Artifact", true);
    else hint("ammo_pickups", "Blue Ammo");
    const char* second = c.second_forced_and_seen ? "upgrade_choice" : "ammo_pickups";
    EXPECT_EQ(seen("shards_and_gates"), c.first_seen) << c.what;
    EXPECT_EQ(seen(second), c.second_seen) << c.what;
    const std::string on_screen = c.running ? scene->feedback_label->text() : scene->tutorial_title_label->text();
    EXPECT_EQ(on_screen.rfind(c.on_screen, 0), 0u) << c.what << ": " << on_screen;
  }
  // A hint held or replaced is offered again at its next trigger.
  scene->_reset_world();
  scene->running = true;
  scene->tutorial_seen_topics = Json::object();
  hint("move_start", "Move To Survive");
  hint("hazard_red", "Red Triangles");
  EXPECT_FALSE(seen("hazard_red"));
  app.step(150);
  hint("hazard_red", "Red Triangles");
  EXPECT_TRUE(seen("hazard_red"));
  EXPECT_EQ(scene->feedback_label->text().rfind("Red Triangles: ", 0), 0u);
}

// A panel hint and a live hint of one moment stand on two surfaces: both are read.
TEST_F(TutorialHints, AHintOnAnotherSurfaceDoesNotReplaceThePanel) {
  app.step(1);
  hint("starter_kits", "Starter Kits");
  ASSERT_TRUE(scene->tutorial_panel->is_visible());
  scene->_open_holvar_board();  // its forced hint takes the board's own line
  EXPECT_TRUE(seen("starter_kits"));
  EXPECT_TRUE(seen("holvar_board"));
}

// The results panel and the board cover the feedback line: a live hint goes
// to the covering panel's own line, in front, and leaves with the feedback line.
TEST_F(TutorialHints, LiveHintsGoToTheSurfaceInFront) {
  RunScene& s = *scene;
  struct Case {
    const char* what;
    Panel* panel;
    const char* line;
    void (*open)(RunScene&);
  };
  const Case cases[] = {
      {"results", s.results_panel.get(), "ResultsHintLabel", [](RunScene& r) { r.results_panel->show(); }},
      {"Holvar Board", s.holvar_board_panel.get(), "HolvarBoardHintLabel", [](RunScene& r) { r._open_holvar_board(); }},
  };
  for (const Case& c : cases) {
    s._reset_world();
    s.tutorial_seen_topics = Json::object();
    s.feedback_label->set_text("");
    c.open(s);
    app.step(160);  // the board's own forced hint has been read
    s.feedback_label->set_text("");
    hint("results_extract", "Extracted");
    Label* own = line(c.panel, c.line);
    ASSERT_NE(own, nullptr) << c.what;
    EXPECT_TRUE(own->is_visible()) << c.what;
    EXPECT_EQ(own->text(), "Extracted: Extracted body.") << c.what;
    EXPECT_EQ(s.feedback_label->text(), "") << c.what << ": the covered line is left alone";
    EXPECT_TRUE(seen("results_extract")) << c.what;
    // Inside the panel, clear of its other controls, and drawn after them.
    const Rect2 mine = own->rect();
    for (const auto& child : c.panel->children()) {
      auto* other = dynamic_cast<Control*>(child.get());
      if (!other || other == own || !other->is_visible() || other->rect().size.x >= c.panel->size().x - 1.0f) continue;
      EXPECT_FALSE(mine.intersects(other->rect())) << c.what << ": " << other->name();
    }
    EXPECT_LE(mine.end().x, c.panel->size().x) << c.what;
    EXPECT_LE(mine.end().y, c.panel->size().y) << c.what;
    app.step(60 * 7);
    EXPECT_FALSE(own->is_visible()) << c.what << ": it ends with the feedback timer";
    c.panel->hide();
  }
}

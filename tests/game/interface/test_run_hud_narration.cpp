// The run HUD's narration lines (the Artifact progress, the objective, the
// encounter layer and record status lines), the extract hint with a Holvar
// Gate open, and the personal-best marker with its two announcements.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "game/interface/record_marker.h"
#include "game/interface/run_hud_lines.h"
#include "game/run_scene.h"
#include "game/run_scene_constants.h"
#include "platform/canvas.h"
#include "platform/flags.h"
#include "platform/strings.h"
#include "platform/ui/ui.h"

#include "tests/game/scene_test.h"

using game::RunScene;
using HudNarration = game::testing::SceneTest;

namespace {

bool shows(const plat::Control* c) { return c && c->is_visible(); }

}  // namespace

// -- The texts, from plain values --------------------------------------------------

TEST(RunHudLines, ArtifactProgressCapsRoundsAndNamesGateRunner) {
  struct Case {
    const char* what;
    game::ArtifactProgress p;
    const char* expected;
  } cases[] = {
      {"cycle complete but a second of active time", {0, 7, 7, 2, 2, 0, 0.4},
       "ARTIFACT 1 • 7/7 fresh Sparks • 2/2 gates • 1s active left"},
      {"counts above their goals are capped", {2, 19, 12, 6, 4, 0, 0.0},
       "ARTIFACT 3 • 12/12 fresh Sparks • 4/4 gates • 0s active left"},
      {"Gate Runner levels count among the gates and are named", {1, 3, 10, 3, 4, 2, 12.01},
       "ARTIFACT 2 • 3/10 fresh Sparks • 3/4 gates (Gate Runner +2) • 13s active left"},
      {"negative time left reads 0", {0, 0, 7, 0, 2, 0, -0.5},
       "ARTIFACT 1 • 0/7 fresh Sparks • 0/2 gates • 0s active left"},
  };
  for (const Case& c : cases) EXPECT_EQ(game::artifact_progress_text(c.p), c.expected) << c.what;
}

TEST(RunHudLines, ObjectiveFollowsTheRunsMoment) {
  const game::ArtifactProgress earning{1, 3, 10, 4, 4, 0, 0.0};
  const game::ArtifactProgress complete{1, 10, 10, 4, 4, 0, 0.0};
  const game::ArtifactProgress waiting_for_time{0, 7, 7, 2, 2, 0, 0.2};
  struct Case {
    const char* what;
    game::ObjectiveState s;
    const char* expected;
  } cases[] = {
      {"before any run", {false, false, false, "Goal: Reach Stage 2.", "Bank once.", earning}, "Goal: Reach Stage 2."},
      {"an open offer stops the run's clock but is still the run", {true, true, false, "", "", earning},
       "NEXT • PICK 1 ARTIFACT"},
      {"after the run's results", {false, false, true, "", "Bank once.", earning}, "NEXT • Bank once."},
      {"Sparks still to earn", {true, false, false, "", "", earning}, "NEXT • EARN ARTIFACT 2"},
      {"active time still to earn", {true, false, false, "", "", waiting_for_time}, "NEXT • EARN ARTIFACT 1"},
      {"all earned", {true, false, false, "", "", complete}, "NEXT • CHOOSE ARTIFACT 2"},
  };
  for (const Case& c : cases) EXPECT_EQ(game::objective_text(c.s), c.expected) << c.what;
}

TEST(RunHudLines, BestDistanceAnnouncesTheApproachAndThePassOnce) {
  struct Case {
    const char* what;
    std::int64_t best, distance;
    bool approach_done, pass_done;
    bool approach, pass;
  } cases[] = {
      {"no best: nothing", 0, 500, false, false, false, false},
      {"below the window", 1000, 639, false, false, false, false},
      {"the window's first unit", 1000, 640, false, false, true, false},
      {"at the best: still the approach, no pass", 1000, 1000, false, false, true, false},
      {"approach once", 1000, 900, true, false, false, false},
      {"a short best's window starts at 0", 200, 0, false, false, true, false},
      {"a jump past the best skips the approach", 1000, 1500, false, false, false, true},
      {"one unit past", 1000, 1001, true, false, false, true},
      {"pass once", 1000, 2000, true, true, false, false},
  };
  for (const Case& c : cases) {
    const game::BestDistanceAnnouncements got =
        game::best_distance_announcements(c.best, c.distance, c.approach_done, c.pass_done, 360);
    EXPECT_EQ(got.approach, c.approach) << c.what;
    EXPECT_EQ(got.pass, c.pass) << c.what;
  }
}

TEST(RunHudLines, OpenGateBankLineSaysWhatBankingPays) {
  EXPECT_EQ(game::open_gate_bank_text(42, 6.96, false), "HOLVAR GATE OPEN • E BANKS +42F • 7.0s");
  EXPECT_EQ(game::open_gate_bank_text(42, 0.04, true), "HOLVAR GATE OPEN • TAP BANK +42F • 0.0s");
}

// -- The lines in the scene ----------------------------------------------------------

namespace {

struct Lines {
  bool extract_shown, encounter_shown, progress_shown, layer_shown;
  std::string extract, encounter, objective, progress;
};

Lines read_lines(const RunScene& s) {
  return {shows(s.extract_hint_label.get()), shows(s.encounter_label.get()), shows(s.upgrade_progress_label.get()),
          shows(s.encounter_layer_label.get()), s.extract_hint_label->text(), s.encounter_label->text(),
          s.objective_label->text(), s.upgrade_progress_label->text()};
}

std::string progress_line(const RunScene& s) { return s._artifact_progress_text(); }

}  // namespace

// One run walked through its moments: each line's text and whether it shows.
TEST_F(HudNarration, NarrationLinesFollowTheRunThroughItsMoments) {
  RunScene& r = *scene;
  // The menu after start-up: the lines are written, none shows.
  Lines l = read_lines(r);
  EXPECT_FALSE(l.extract_shown || l.encounter_shown || l.progress_shown || l.layer_shown);
  EXPECT_EQ(l.objective, r._local_goal_prompt(r.last_next_action));

  // A live run after one step.
  r.start_run();
  app.step();
  l = read_lines(r);
  EXPECT_TRUE(l.extract_shown);
  EXPECT_EQ(l.extract.rfind("HOLVAR • POTENTIAL ", 0), 0u) << l.extract;
  EXPECT_TRUE(l.encounter_shown) << "the record status is read during live play";
  EXPECT_EQ(l.encounter, "BEGINNER • FIRST RECORDED RUN");
  EXPECT_TRUE(l.progress_shown);
  EXPECT_FALSE(l.layer_shown) << "the layer line has no news on the first layer";
  EXPECT_EQ(l.progress, progress_line(r));
  EXPECT_EQ(l.progress.rfind("ARTIFACT 1 • ", 0), 0u) << l.progress;
  EXPECT_EQ(l.objective, "NEXT • EARN ARTIFACT 1");

  // The boss panel covers the record status's slot while a boss stage runs.
  r.boss_stage_active = true;
  r._update_encounter_hud();
  EXPECT_FALSE(shows(r.encounter_label.get()));
  r.boss_stage_active = false;
  r._update_encounter_hud();
  EXPECT_TRUE(shows(r.encounter_label.get()));

  // Paused: the pause panel covers the record status; the top band stays.
  r._toggle_pause();
  ASSERT_TRUE(r.paused);
  l = read_lines(r);
  EXPECT_FALSE(l.extract_shown);
  EXPECT_FALSE(l.encounter_shown);
  EXPECT_TRUE(l.progress_shown);
  r._toggle_pause();

  // An Artifact offer.
  r._show_upgrade_choice();
  ASSERT_TRUE(r.upgrade_choice_active);
  l = read_lines(r);
  EXPECT_FALSE(l.extract_shown);
  EXPECT_FALSE(l.encounter_shown);
  EXPECT_TRUE(l.progress_shown);
  EXPECT_EQ(l.progress, "Artifact ready: choose 1 of 3");
  EXPECT_EQ(l.objective, "NEXT • PICK 1 ARTIFACT");

  // The offer skipped: the lines come back for the next Artifact at once.
  r._continue_without_upgrade();
  l = read_lines(r);
  EXPECT_TRUE(l.extract_shown);
  EXPECT_EQ(l.extract.rfind("HOLVAR • POTENTIAL ", 0), 0u) << l.extract;
  EXPECT_EQ(l.objective, "NEXT • EARN ARTIFACT 2");
  EXPECT_EQ(l.progress.rfind("ARTIFACT 2 • 0/", 0), 0u) << l.progress;

  // The run's end: hidden again, and the objective names the next action.
  r._end_run("Failed");
  l = read_lines(r);
  EXPECT_FALSE(l.extract_shown || l.encounter_shown || l.progress_shown || l.layer_shown);
  EXPECT_EQ(l.objective, "NEXT • " + r.last_next_action);
}

// The gate's announcement is soon replaced by the next message; the bank line
// keeps the window and its payout in view for as long as it stays open.
TEST_F(HudNarration, OpenHolvarGateKeepsItsBankLineInViewWhileOpen) {
  RunScene& r = *scene;
  r.start_run();
  r._activate_extraction_gate(1);
  r._on_shard_collected();  // "Run Spark +1" takes the feedback line
  app.step(15);
  ASSERT_TRUE(r.extraction_gate_available);
  EXPECT_TRUE(shows(r.extract_hint_label.get()));
  EXPECT_EQ(r.extract_hint_label->text(),
            plat::format("HOLVAR GATE OPEN • E BANKS +%dF • %.1fs", r._predicted_extract_fragments(),
                         r.extraction_gate_timer));
  // The window closes: the line goes back to the run's figures.
  r.extraction_gate_timer = 0.0;
  app.step();
  ASSERT_FALSE(r.extraction_gate_available);
  EXPECT_EQ(r.extract_hint_label->text().rfind("HOLVAR • POTENTIAL ", 0), 0u) << r.extract_hint_label->text();
}

TEST_F(HudNarration, LayerLineTakesTheSharedSlotOnlyWithNews) {
  RunScene& r = *scene;
  r.start_run();
  r._update_difficulty_hud();
  EXPECT_EQ(r.encounter_layer_label->text(), r._encounter_layer_line());
  EXPECT_EQ(r.encounter_layer_label->tooltip_text().rfind("Cumulative obstacle layers rise", 0), 0u);
  EXPECT_FALSE(shows(r.encounter_layer_label.get()));
  EXPECT_TRUE(shows(r.upgrade_progress_label.get()));
  // A layer due at the next safe break: the layer line says so.
  r.distance = r._next_encounter_layer_distance();
  r._update_difficulty_hud();
  EXPECT_NE(r.encounter_layer_label->text().find(" READY"), std::string::npos) << r.encounter_layer_label->text();
  EXPECT_TRUE(shows(r.encounter_layer_label.get()));
  EXPECT_FALSE(shows(r.upgrade_progress_label.get()));
}

TEST_F(HudNarration, GateRunnerPickShowsInTheProgressLine) {
  RunScene& r = *scene;
  r.start_run();
  r.upgrade_cycle_gates = 1;
  r._show_upgrade_choice();
  r._select_upgrade("gate_runner");
  ASSERT_EQ(r.gate_runner_level, 1);
  // The pick closes the offer and starts a new cycle, where Gate Runner's
  // level counts as a gate from the start.
  EXPECT_EQ(r.upgrade_progress_label->text(),
            plat::format("ARTIFACT 2 • 0/%d fresh Sparks • 1/%d gates (Gate Runner +1) • %ds active left",
                         r._next_upgrade_goal(), r._next_upgrade_gate_goal(),
                         static_cast<std::int64_t>(std::ceil(r._upgrade_cycle_seconds_remaining()))));
}

// -- The personal-best marker -------------------------------------------------------------

TEST_F(HudNarration, NoBestNoMarkerAndTheFirstRecordStatus) {
  scene->start_run();
  app.step();
  EXPECT_EQ(scene->difficulty_record_marker.get(), nullptr);
  EXPECT_EQ(scene->_difficulty_record_status_text(), "BEGINNER • FIRST RECORDED RUN");
  EXPECT_FALSE(scene->difficulty_best_distance_approach_announced);
}

TEST_F(HudNarration, MarkerStandsAtTheBestAndAnnouncesApproachAndPassOnce) {
  RunScene& r = *scene;
  r.difficulty_records["beginner"].distance = 200;
  r.start_run();
  auto* marker = dynamic_cast<plat::Node2D*>(r.difficulty_record_marker.get());
  ASSERT_NE(marker, nullptr);
  EXPECT_EQ(marker->name(), "DifficultyPersonalBestMarker");
  EXPECT_FLOAT_EQ(marker->position().x, 320.0f);
  EXPECT_EQ(marker->z_index(), 28);
  EXPECT_TRUE(marker->is_in_group("difficulty_record_marker"));
  auto* label = dynamic_cast<plat::Label2D*>(marker->get_node("RecordLabel"));
  auto* line = dynamic_cast<plat::Line2D*>(marker->get_node("RecordLine"));
  ASSERT_TRUE(label && line && marker->get_node("RecordGlow"));
  EXPECT_EQ(label->text(), "BEGINNER PERSONAL BEST • 200");

  // A best of 200 is within reach from the first step.
  app.step();
  EXPECT_TRUE(r.difficulty_best_distance_approach_announced);
  EXPECT_EQ(r.feedback_label->text(), "Beginner best ahead: 200");
  EXPECT_EQ(r.encounter_label->text(), plat::format("BEGINNER BEST 200 • %d TO GO", 200 - r.distance));

  r.feedback_label->set_text("");
  r._check_best_distance_marker();
  EXPECT_EQ(r.feedback_label->text(), "") << "the approach is announced once";

  // Passing it.
  r.distance = 201;
  r._check_best_distance_marker();
  EXPECT_TRUE(r.difficulty_best_distance_marker_announced);
  EXPECT_EQ(r.feedback_label->text(), "PASSED BEGINNER BEST 200");
  EXPECT_EQ(r.status_label->text(),
            "Passed your Beginner best distance. Keep going or bank at the next Holvar Gate.");
  EXPECT_EQ(label->text(), "NEW BEGINNER PERSONAL BEST");
  EXPECT_EQ(line->default_color(), (plat::Color{0.38f, 1.0f, 0.64f, 1.0f}));
  EXPECT_EQ(r._difficulty_record_status_text(), "NEW BEGINNER BEST • +1");

  r.feedback_label->set_text("");
  r.status_label->set_text("");
  r.distance = 900;
  r._check_best_distance_marker();
  EXPECT_EQ(r.feedback_label->text(), "") << "the pass is announced once";
  EXPECT_EQ(r.status_label->text(), "");

  // A restart builds a fresh marker and both announcements may come again.
  r.restart_run();
  EXPECT_FALSE(r.difficulty_best_distance_approach_announced);
  EXPECT_FALSE(r.difficulty_best_distance_marker_announced);
  auto* again = dynamic_cast<plat::Node2D*>(r.difficulty_record_marker.get());
  ASSERT_NE(again, nullptr);
  EXPECT_NE(again, marker);
  EXPECT_EQ(again->name(), "DifficultyPersonalBestMarker") << "the leaving marker gives up its name";
  app.step();
  EXPECT_EQ(r.tree()->group_members("difficulty_record_marker").size(), 1u)
      << "the last run's marker is gone from the world";
  EXPECT_EQ(dynamic_cast<plat::Label2D*>(again->get_node("RecordLabel"))->text(), "BEGINNER PERSONAL BEST • 200");
}

TEST(RunHudLines, FirstSentenceEndsAtTheFirstDot) {
  struct Case {
    const char* text;
    const char* expected;
  } cases[] = {
      {"Bank here. Wait to push.", "Bank here."},
      {"Line one\nline two. Three.", "Line one line two."},
      {"Slow 0.5s then go. Next.", "Slow 0."},  // a decimal point ends it too
      {"No dot at all", "No dot at all"},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(RunScene::_first_sentence(c.text), c.expected) << c.text;
}

namespace {

struct DeveloperRun : game::testing::SceneTest {
  void SetUp() override {
    plat::clear_runtime_features();
    plat::set_feature(game::DEV_SANDBOX_FEATURE, true);
    scene = game::start_run_scene(app.tree());
  }
  void TearDown() override { plat::clear_runtime_features(); }
};

}  // namespace

// A boss route is left out of the score, so the marker moves ahead with it; a
// location jump starts the score's road afresh and puts the marker back.
TEST_F(DeveloperRun, LocationJumpPutsTheMarkerBackAfterABossRoute) {
  RunScene& r = *scene;
  r.difficulty_records["beginner"].distance = 6000;
  ASSERT_TRUE(r.dev_set_location(1, 1));
  auto* marker = dynamic_cast<plat::Node2D*>(r.difficulty_record_marker.get());
  ASSERT_NE(marker, nullptr);
  EXPECT_FLOAT_EQ(marker->position().x, 6120.0f);
  r.unscored_boss_route_distance = 900.0;  // as a finished boss stage leaves it
  r._place_difficulty_record_marker();
  EXPECT_FLOAT_EQ(marker->position().x, 7020.0f);
  ASSERT_TRUE(r.dev_set_location(2, 1));
  EXPECT_EQ(r.difficulty_record_marker.get(), marker) << "the same run keeps its marker";
  EXPECT_FLOAT_EQ(marker->position().x, 6120.0f);
  // A jump past the best announces the pass at once, without the approach.
  ASSERT_TRUE(r.dev_set_location(3, 4));
  app.step();
  EXPECT_TRUE(r.difficulty_best_distance_marker_announced);
  EXPECT_FALSE(r.difficulty_best_distance_approach_announced);
}

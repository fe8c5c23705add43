// Start-up turns the static scene into the main menu of a working game.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "game/craft/player_controller.h"
#include "game/course/procedural_spawner.h"
#include "game/interface/velith_chamber.h"
#include "game/interface/velith_portal_stage.h"
#include "game/run_scene.h"
#include "game/run_scene_wiring.h"
#include "game/course/shard.h"
#include "platform/backend/headless/headless_app.h"
#include "platform/display.h"
#include "platform/flags.h"
#include "platform/ui/ui.h"
#include "tests/game/scene_test.h"

using namespace plat;
using game::RunScene;

namespace {

// Builds a scene step by step instead of through start_run_scene, so a test can choose the
// features and the number of earlier runs before start-up reads them.
struct StartedScene {
  explicit StartedScene(std::vector<std::string> features = {}, std::int64_t lifetime_runs = 0) {
    // Features outlive a single app, so leftovers are cleared before this scene's own are set.
    // They must be in place before start_up, which decides from them which surfaces to build.
    clear_runtime_features();
    for (const auto& f : features) set_feature(f, true);
    scene = app.tree().root()->make_child<RunScene>();
    scene->set_name("RunScene");
    scene->build_scene_tree();
    // Has to come before start_up, because the choice between the first-run line and the returning
    // player's line is made there.
    scene->lifetime_total_runs = lifetime_runs;  // as a loaded save would leave it
    scene->start_up();
  }
  ~StartedScene() { clear_runtime_features(); }
  std::string status() const { return scene->status_label ? scene->status_label->text() : std::string(); }
  // Looks through the whole trace and not just its last entry, since a handler may call others
  // that are recorded after it.
  bool ran(std::string_view op) const {
    for (const auto& t : scene->operation_trace)
      if (t == op) return true;
    return false;
  }
  game::testing::DataFolder data;  // each scene its own saves: before the app, which it loads from
  // Members are destroyed in reverse order, so the app and its scene go before the folder that
  // holds their saves.
  HeadlessApp app;
  RunScene* scene = nullptr;
};

}  // namespace

TEST(RunSceneStartup, NamesTheWindowAndPlacesTheChamberAfterTheBackground) {
  StartedScene s;
  EXPECT_EQ(window_title_text(), "Velith Yvark - Quendar 20");
  Node* bg = s.scene->find_child("Background");
  ASSERT_NE(bg, nullptr);
  // The sibling directly after Background, found by index, so the check fails if anything is
  // inserted between the two.
  Node* next = s.scene->child(static_cast<std::size_t>(bg->index_in_parent() + 1));
  ASSERT_NE(next, nullptr);
  EXPECT_EQ(next->name(), "VelithChamber");
  EXPECT_EQ(s.scene->velith_chamber.get(), next);
  EXPECT_NE(s.scene->portal_stage.get(), nullptr);
  EXPECT_EQ(s.scene->get_node("Hazard")->get_node_as<Node2D>(".")->position(), (Vec2{1260, 450}));
}

TEST(RunSceneStartup, RestsInTheMainMenuWithTheFirstRunLine) {
  StartedScene s;
  EXPECT_FALSE(s.scene->running);
  EXPECT_FALSE(s.scene->failed);
  EXPECT_FALSE(s.scene->paused);
  EXPECT_TRUE(s.scene->main_menu_panel->is_visible());
  EXPECT_TRUE(s.scene->starter_kit_panel->is_visible());
  EXPECT_EQ(s.status(), "First Run: start on Beginner. Bank 50k to unlock Easy.");
  EXPECT_GT(s.scene->current_run_seed, 0);
  // Serials count from zero here: after one reset both the current serial and the counter read 1.
  EXPECT_EQ(s.scene->mastery_run_serial, 1) << "the start-up reset uses one serial";
  EXPECT_EQ(s.scene->tier_mastery.next_run, 1);
  EXPECT_EQ(s.scene->mastery_run_id.size(), 32u);
}

TEST(RunSceneStartup, ReturningPlayerSeesTheShortenedQuickStartLine) {
  StartedScene s({}, 3);
  const std::string full =
      "Quick Start: choose a kit and difficulty, then press Start Run. Local progress and records are loaded.";
  // Guards the arithmetic below. The 102-character line is cut to 93 characters plus three dots,
  // which makes 96; if the wording changes, this assertion fails first and points at the literal.
  ASSERT_EQ(full.size(), 102u);
  EXPECT_EQ(s.status(), full.substr(0, 93) + "...");
  EXPECT_EQ(s.status().size(), 96u);
}

TEST(RunSceneStartup, EveryButtonReachesItsHandler) {
  StartedScene s;
  RunScene* r = s.scene;
  // A button and the operation its press must record. NodeRef lets a row notice a button that went
  // away during an earlier press, which a raw pointer could not.
  struct Row {
    NodeRef<Button> button;
    const char* handler;
  };
  const Row rows[] = {
      {r->start_button, "start_run"},
      {r->extract_button, "extract_run"},
      {r->pause_button, "_toggle_pause"},
      {r->restart_button, "restart_run"},
      {r->sound_toggle_button, "_toggle_feedback_sound"},
      {r->visual_feedback_button, "_toggle_flash_feedback"},
      {r->menu_start_button, "_start_run_from_main_menu"},
      {r->menu_controls_button, "_open_controls_panel"},
      {r->menu_reset_progress_button, "_request_progress_reset"},
      {r->close_controls_button, "_close_controls_panel"},
      {r->tutorial_dismiss_button, "_dismiss_tutorial_hint"},
      {r->swift_step_button, "_select_upgrade_from_slot"},
      {r->magnet_shard_button, "_select_upgrade_from_slot"},
      {r->stone_skin_button, "_select_upgrade_from_slot"},
      {r->open_holvar_board_button, "_open_holvar_board"},
      {r->results_details_button, "_toggle_results_details"},
      {r->results_restart_button, "restart_run"},
      {r->results_menu_button, "_return_to_menu_after_run"},
      {r->unlock_ember_button, "_unlock_ember_node"},
      {r->unlock_anchor_button, "_unlock_anchor_node"},
      {r->unlock_wayfinder_button, "_unlock_wayfinder_node"},
      {r->close_holvar_board_button, "_close_holvar_board"},
      {r->reset_progress_button, "_request_progress_reset"},
  };
  for (const Row& row : rows) {
    ASSERT_TRUE(row.button) << row.handler;
    // Cleared for each row because handlers repeat: restart_run stands in two rows and
    // _select_upgrade_from_slot in three, so an old entry would satisfy a later row. The rows
    // share one scene, and each press acts on the state the earlier ones left; the test asks
    // whether the handler was reached, not what it did.
    r->operation_trace.clear();
    row.button->pressed.emit();
    EXPECT_TRUE(s.ran(row.handler)) << row.button->name() << " -> " << row.handler;
  }
  r->operation_trace.clear();
  r->starter_kit_option->item_selected.emit(0);
  EXPECT_TRUE(s.ran("_on_starter_kit_selected"));
  r->difficulty_tier_option->item_selected.emit(0);
  EXPECT_TRUE(s.ran("_on_difficulty_tier_selected"));
}

TEST(RunSceneStartup, EveryCourseReportReachesItsHandler) {
  StartedScene s;
  RunScene* r = s.scene;
  auto* course = r->spawner.get();
  ASSERT_NE(course, nullptr);
  // Holds the signal call as a function, because the signals carry different arguments: none, a
  // count, or an artifact's name. The fixed shard and hazard must reach the same handlers as the
  // ones the course spawns.
  struct Row {
    std::function<void()> emit;
    const char* handler;
  };
  const Row rows[] = {
      {[&] { dynamic_cast<game::Shard*>(r->shard.get())->shard_collected.emit(); }, "_on_shard_collected"},
      {[&] { dynamic_cast<game::Hazard*>(r->hazard.get())->player_hit.emit(); }, "_on_hazard_hit"},
      {[&] { course->shard_collected.emit(); }, "_on_shard_collected"},
      {[&] { course->ammo_collected.emit(1); }, "_on_ammo_collected"},
      {[&] { course->health_pack_collected.emit(25); }, "_on_health_pack_collected"},
      {[&] { course->player_hit.emit(); }, "_on_hazard_hit"},
      {[&] { course->target_destroyed.emit(); }, "_on_target_destroyed"},
      {[&] { course->target_hit.emit(); }, "_on_target_hit"},
      {[&] { course->hazard_gate_passed.emit(); }, "_on_hazard_gate_passed"},
      {[&] { course->negative_artifact_collected.emit("heavy_core"); }, "_on_negative_artifact_collected"},
  };
  for (const Row& row : rows) {
    r->operation_trace.clear();
    row.emit();
    EXPECT_TRUE(s.ran(row.handler)) << row.handler;
  }
  // Asserted before indexing, since reading element 0 of an empty list is undefined. The footprint
  // is centred on the fixed Hazard's x of 1260 and reserves 1030 to 1490.
  ASSERT_EQ(course->reserved_spawn_footprints.size(), 1u);
  EXPECT_DOUBLE_EQ(course->reserved_spawn_footprints[0].center_x, 1260.0);
  EXPECT_DOUBLE_EQ(course->reserved_spawn_footprints[0].half_width, 230.0);
  // The two fields may have different pointer types, so both are compared as Node*. The course
  // must follow the scene's own craft and not another one.
  EXPECT_EQ(static_cast<plat::Node*>(course->player.get()), static_cast<plat::Node*>(r->player.get()));
}

TEST(RunSceneStartup, WiringIsNotDoubledByASecondStartUp) {
  StartedScene s;
  // The constructor has already run start_up once, so this is the second pass.
  s.scene->start_up();
  s.scene->operation_trace.clear();
  s.scene->sound_toggle_button->pressed.emit();
  int calls = 0;
  // Counts the calls instead of using ran(), which would also be true for two. A doubled
  // connection would toggle the sound twice and so appear to do nothing.
  for (const auto& t : s.scene->operation_trace) calls += t == "_toggle_feedback_sound";
  EXPECT_EQ(calls, 1);
}

TEST(RunSceneStartup, DeveloperAndTouchSurfacesFollowTheFeatures) {
  {
    // Each scene lives in its own block: its destructor clears the features before the next one is
    // built, so the builds do not mix.
    StartedScene plain;
    EXPECT_FALSE(plain.scene->dev_sandbox_enabled);
    EXPECT_EQ(plain.scene->find_descendant("DevSandboxOverlayLabel"), nullptr);
    EXPECT_EQ(plain.scene->find_descendant("DeveloperPanel"), nullptr);
    EXPECT_EQ(plain.scene->find_descendant("MobileControlsRoot"), nullptr) << "a desktop without touch has no touch nodes";
  }
  {
    StartedScene dev({"vuvevuvivod_developer"});
    EXPECT_TRUE(dev.scene->dev_sandbox_enabled);
    EXPECT_TRUE(dev.scene->dev_sandbox_active);
    EXPECT_NE(dev.scene->find_descendant("DevSandboxOverlayLabel"), nullptr);
  }
  {
    StartedScene touch({"vuvevuvivod_mobile_preview"});
    EXPECT_NE(touch.scene->find_descendant("MobileControlsRoot"), nullptr);
  }
}

// Every node field is bound once start-up is done: the scene's own nodes by
// bind_scene_nodes, the built surfaces by their builders. So a node renamed on
// one side only shows up here instead of leaving its field silently empty. The
// fields below are the exceptions, each with the reason it may be empty.
TEST(RunSceneStartup, EveryNodeFieldIsBoundAfterStartUp) {
  // When an exempt field may be bound: in a developer build, with touch controls, or at some point
  // after start-up.
  enum class When { DeveloperBuild, TouchControls, Later };
  struct Exception {
    const char* field;
    When bound;
    const char* why;
  };
  // The reason in each row is printed when its check fails. The Later rows must be empty right
  // after start-up in every build below.
  const Exception exceptions[] = {
      {"dev_sandbox_overlay_label", When::DeveloperBuild, "developer builds only"},
      {"developer_panel", When::DeveloperBuild, "developer builds only"},
      {"mobile_controls_root", When::TouchControls, "built only with touch controls"},
      {"mobile_move_hint_label", When::TouchControls, "built only with touch controls"},
      {"mobile_burst_button", When::TouchControls, "built only with touch controls"},
      {"mobile_slow_button", When::TouchControls, "built only with touch controls"},
      {"mobile_shoot_button", When::TouchControls, "built only with touch controls"},
      {"mobile_pause_button", When::TouchControls, "built only with touch controls"},
      {"mobile_bank_button", When::TouchControls, "built only with touch controls"},
      {"boss_node", When::Later, "exists only during a boss stage"},
      {"boss_weak_point", When::Later, "exists only during a boss stage"},
      {"difficulty_record_marker", When::Later, "placed at each run start, cleared by the reset"},
      {"kit_purchase_dialog", When::Later, "built when a kit purchase is first asked for"},
  };
  struct Build {
    const char* name;
    std::vector<std::string> features;
    bool developer, touch;
  };
  const Build builds[] = {
      {"player build", {}, false, false},
      {"developer build", {"vuvevuvivod_developer"}, true, false},
      {"touch controls", {"vuvevuvivod_mobile_preview"}, false, true},
  };
  for (const Build& build : builds) {
    SCOPED_TRACE(build.name);
    StartedScene s(build.features);
    std::map<std::string, std::string> path_of;  // field -> the bound node's path
    for (const game::FieldInfo& info : RunScene::field_table()) {
      // The table also lists plain values; this test concerns the fields that refer to nodes.
      if (info.kind != game::FieldKind::NodeRef) continue;
      const plat::Json value = *s.scene->field_json(info.name);
      const Exception* exception = nullptr;
      for (const Exception& e : exceptions)
        if (info.name == e.field) exception = &e;
      bool expect_bound = true;
      if (exception) {
        // Example: developer_panel is expected in the developer build and must be empty in the
        // other two. A Later field matches neither case, so it is expected empty throughout.
        expect_bound = (exception->bound == When::DeveloperBuild && build.developer) ||
                       (exception->bound == When::TouchControls && build.touch);
      }
      // Works both ways: an ordinary field left empty fails, and so does an exempt field that is
      // bound when it should not be.
      EXPECT_EQ(!value.is_null(), expect_bound) << info.name << (exception ? std::string(": ") + exception->why : "");
      // Remembered before the builders run again, so the paths can be compared after the second
      // pass.
      if (!value.is_null()) path_of[std::string(info.name)] = value.get<std::string>();
    }
    // A second pass of every builder binds every field to the node it had.
    for (const game::SurfaceBuilder& builder : game::surface_builders()) builder.build(*s.scene);
    // A builder that made a new node instead of finding its old one would leave the field with a
    // different path. Fields that were empty were not recorded and are not compared.
    for (const auto& [field, path] : path_of)
      EXPECT_EQ(s.scene->field_json(field)->get<std::string>(), path) << field << " was bound again to another node";
  }
  // Checks the list from the other side: an exception whose field was renamed, or no longer refers
  // to a node, would otherwise stay here and excuse nothing.
  for (const Exception& e : exceptions) {
    bool listed = false;
    for (const game::FieldInfo& info : RunScene::field_table())
      listed = listed || (info.name == e.field && info.kind == game::FieldKind::NodeRef);
    EXPECT_TRUE(listed) << e.field << " is not a node field any more: drop it from the exceptions";
  }
}

TEST(RunSceneStartup, FocusLossPausesOnlyALiveRun) {
  StartedScene s;
  // No run has been started, so the notification finds the menu. The scene must ignore it, or the
  // player would come back to a paused menu.
  s.app.tree().notify(Notification::FocusLost);
  EXPECT_FALSE(s.scene->paused) << "nothing to pause on the menu";
}

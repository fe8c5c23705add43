// The developer switches (invincibility and the world freeze), the state
// snapshot and the screenshot: the freeze holds every mover, rotor, sweeper
// and shot of a course that has each, and a capture is written under its
// tagged name in the developer evidence folder.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/game_start.h"
#include "game/course/course_entities.h"
#include "game/course/lock_on_sweeper.h"
#include "game/course/procedural_spawner.h"
#include "game/course/timing_rotor.h"
#include "game/craft/player_controller.h"
#include "game/craft/projectile.h"
#include "game/dev/dev_capture.h"
#include "game/dev/developer_panel.h"
#include "game/run_scene.h"
#include "game/run_scene_constants.h"
#include "platform/backend/desktop/desktop_capture.h"
#include "platform/backend/headless/headless_app.h"
#include "platform/capture.h"
#include "platform/clock.h"
#include "platform/flags.h"
#include "platform/strings.h"
#include "platform/ui/ui.h"
#include "tests/game/scene_test.h"

using game::RunScene;

namespace {

// Fixture for the tests that need the developer feature: each gets its own data folder, headless
// app and freshly started scene, but no live run yet. Members are destroyed in reverse order, so
// the app goes before the data folder it may still use. The scene is a plain pointer which the
// fixture does not delete.
struct DevState : ::testing::Test {
  void SetUp() override {
    // Runtime features are global to the process, so leftovers are cleared first. The developer
    // feature is then set before the scene starts, so the scene finds it on from its first moment.
    plat::clear_runtime_features();
    plat::set_feature(game::DEV_SANDBOX_FEATURE, true);
    scene = game::start_run_scene(app.tree());
  }
  void TearDown() override {
    // The capture backend is global too. The panel test installs one and leaves its removal to
    // this line, which also runs when a failed ASSERT ends a test early.
    plat::install_capture(nullptr);
    plat::clear_runtime_features();
  }
  game::testing::DataFolder data;
  plat::HeadlessApp app;
  RunScene* scene = nullptr;
};

// Collects the direct children of root that are a T, in child order; deeper descendants are not
// searched. Bodies already queued for deletion are left out, because they still hang in the tree
// although their life is over. The pointers do not own their bodies, so they hold only as long as
// the nodes do.
template <class T>
std::vector<T*> course_bodies(plat::Node* root) {
  std::vector<T*> out;
  for (const auto& c : root->children())
    if (auto* t = dynamic_cast<T*>(c.get()); t && !t->is_queued_for_deletion()) out.push_back(t);
  return out;
}

}  // namespace

TEST(DevCapture, NamesCarryTheCleanedTagAndATwoDigitTimeStamp) {
  // Cleaning lowers the case and drops blanks, '#' and '!', while '_' and '-' stay. "Gate #1!"
  // thus becomes "gate1". A tag with nothing left, whether empty from the start or only "###",
  // falls back to "manual". In the last row the accented letters are dropped and only the plain n
  // survives.
  struct Case {
    const char* tag;
    const char* clean;
  } cases[] = {{"Gate #1!", "gate1"}, {"  panel ", "panel"}, {"", "manual"}, {"###", "manual"},
               {"Boss_Run-2", "boss_run-2"}, {"Ünï", "n"}};
  for (const Case& c : cases) EXPECT_EQ(game::dev_capture_clean_tag(c.tag), c.clean) << c.tag;
  // Every field but the year is two digits, whatever the clock's text pads.
  EXPECT_EQ(game::dev_capture_time_stamp("2027-03-05 08:04:09"), "20270305T080409");
  // The fields are split and padded one by one: 3, 5, 8, 4 and 9 become 03, 05, 08, 04 and 09, the
  // same stamp as the padded text gives.
  EXPECT_EQ(game::dev_capture_time_stamp("2027-3-5 8:4:9"), "20270305T080409");
  EXPECT_EQ(game::dev_capture_time_stamp("2027-12-31 23:59:59"), "20271231T235959");
  // Empty clock text still gives a stamp of the full fifteen characters, so the shape of the file
  // name does not change.
  EXPECT_EQ(game::dev_capture_time_stamp(""), "00000000T000000");
  // Two captures a second apart never share a name (single digits once ran together).
  EXPECT_NE(game::dev_capture_time_stamp("2027-1-11 1:1:1"), game::dev_capture_time_stamp("2027-11-1 1:1:1"));
  // The name is joined from parts that are already clean: prefix, tag and stamp with '_' between
  // them, then the extension.
  EXPECT_EQ(game::dev_capture_file_name("gate1", "20270305T080409"), "vuvevuvivod_gate1_20270305T080409.png");
}

TEST_F(DevState, TheSnapshotHoldsEveryKeyFromTheLiveState) {
  scene->start_run();
  // These two levels, 2 and 7, are the only ones set in this run, and they make the upgrade_total
  // of 9 expected below.
  ASSERT_TRUE(scene->dev_set_upgrade("swift_step", 2));
  ASSERT_TRUE(scene->dev_set_upgrade("overclock_burst", 7));
  ASSERT_TRUE(scene->dev_set_feature("invincible", true));
  const game::DevStateSnapshot s = scene->dev_state_snapshot();
  const plat::Json j = s.to_json();
  // The keys are gathered in iteration order and compared as a list, so a key that is added, lost
  // or moved fails the test. The wanted order is not alphabetical, which means the Json object has
  // to keep the order of insertion.
  std::vector<std::string> keys;
  for (auto it = j.begin(); it != j.end(); ++it) keys.push_back(it.key());
  const std::vector<std::string> want = {"developer_mode", "save_guard", "running",     "paused",       "stage",
                                         "part",           "part_count", "distance",    "health",       "ammo",
                                         "max_ammo",       "pattern",    "boss",        "holvar_gate",  "invincible",
                                         "freeze_world",   "seed",       "upgrade_total", "upgrades"};
  EXPECT_EQ(keys, want);
  EXPECT_TRUE(j["developer_mode"].get<bool>());
  EXPECT_TRUE(j["save_guard"].get<bool>());
  EXPECT_TRUE(j["running"].get<bool>());
  EXPECT_FALSE(j["paused"].get<bool>());
  // The live fields are compared with the scene rather than with fixed numbers. No step runs
  // between the snapshot and these checks, so the two cannot drift apart.
  EXPECT_EQ(j["stage"].get<std::int64_t>(), scene->current_stage);
  EXPECT_EQ(j["part_count"].get<std::int64_t>(), scene->current_stage_part_count);
  EXPECT_EQ(j["health"].get<std::int64_t>(), scene->player_health);
  EXPECT_EQ(j["max_ammo"].get<std::int64_t>(), scene->max_ammo);
  EXPECT_EQ(j["pattern"].get<std::string>(), std::string(scene->spawner->current_pattern_name()));
  EXPECT_TRUE(j["invincible"].get<bool>());
  EXPECT_FALSE(j["freeze_world"].get<bool>());
  EXPECT_EQ(j["seed"].get<std::int64_t>(), scene->current_run_seed);
  EXPECT_EQ(j["upgrade_total"].get<std::int64_t>(), 9);
  // Every upgrade of the table, in its order, with its level.
  const auto rows = RunScene::_upgrade_registry();
  // This has to be an ASSERT: the loop below indexes rows by the position in the Json object, and
  // a longer object would read past the end of the table.
  ASSERT_EQ(j["upgrades"].size(), rows.size());
  std::size_t i = 0;
  for (auto it = j["upgrades"].begin(); it != j["upgrades"].end(); ++it, ++i) {
    EXPECT_EQ(it.key(), rows[i].id_text());
    EXPECT_EQ(it.value().get<std::int64_t>(), scene->_upgrade_level(rows[i].id)) << it.key();
  }
  EXPECT_EQ(j["upgrades"]["overclock_burst"].get<std::int64_t>(), 7);
}

// Does without the fixture, because that would switch the feature on. The snapshot must stay
// readable in such a build, while the switches and the capture refuse.
TEST(DevStateOutsideDeveloperBuilds, TheSnapshotAnswersAndEverySwitchRefuses) {
  plat::clear_runtime_features();
  game::testing::DataFolder data;
  plat::HeadlessApp app;
  RunScene* scene = game::start_run_scene(app.tree());
  scene->dev_sandbox_active = true;  // even so: the build lacks the feature
  EXPECT_FALSE(scene->developer_mode_enabled());
  EXPECT_FALSE(scene->dev_set_feature("freeze_world", true));
  EXPECT_FALSE(scene->dev_sandbox_freeze_world);
  // A refused capture answers with an empty path, the same answer as when no frame can be had.
  EXPECT_EQ(scene->dev_capture_screenshot("x"), "");
  const game::DevStateSnapshot s = scene->dev_state_snapshot();
  // Both stay false although dev_sandbox_active was forced to true above: the snapshot goes by the
  // missing feature, not by that flag alone.
  EXPECT_FALSE(s.developer_mode);
  EXPECT_FALSE(s.save_guard);
  EXPECT_FALSE(s.running);
}

// The rows run in order on one scene, and each starts from the state the last one left. Row two,
// for example, expects invincible to be on still from row one. The two refused rows expect flags
// and status exactly as row three left them, so reordering the table breaks it.
TEST_F(DevState, FeaturesSwitchOnlyTheirOwnFlagWhileTheSandboxIsActive) {
  struct Case {
    const char* feature;
    bool on;
    bool answer;
    bool invincible, freeze;
    const char* status;
  } cases[] = {
      {"invincible", true, true, true, false, "invincible ON"},
      {"freeze_world", true, true, true, true, "freeze_world ON"},
      {"invincible", false, true, false, true, "invincible OFF"},
      {"Invincible", true, false, false, true, "invincible OFF"},  // names are exact
      {"shields", true, false, false, true, "invincible OFF"},
      {"freeze_world", false, true, false, false, "freeze_world OFF"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.feature) + (c.on ? " on" : " off"));
    EXPECT_EQ(scene->dev_set_feature(c.feature, c.on), c.answer);
    EXPECT_EQ(scene->dev_sandbox_invincible, c.invincible);
    EXPECT_EQ(scene->dev_sandbox_freeze_world, c.freeze);
    EXPECT_EQ(scene->dev_sandbox_status, c.status);
  }
  EXPECT_TRUE(scene->developer_mode_enabled());
  // The last row left the freeze off, so the flag read after this refused call would show it if
  // the call had gone through.
  scene->_dev_sandbox_toggle_active();
  EXPECT_FALSE(scene->dev_set_feature("freeze_world", true));
  EXPECT_FALSE(scene->dev_sandbox_freeze_world);
  // The driver reaches it with checked arguments.
  scene->_dev_sandbox_toggle_active();
  std::string error;
  // The driver passes its arguments as text. A word that is no boolean is turned down with a
  // message and not taken as false; the same call with "true" then goes through.
  EXPECT_EQ(scene->call_operation("dev_set_feature", {"invincible", "yes"}, &error), RunScene::CallStatus::BadArguments);
  EXPECT_EQ(error, "'yes' is not true or false");
  EXPECT_EQ(scene->call_operation("dev_set_feature", {"invincible", "true"}, &error), RunScene::CallStatus::Ok);
  EXPECT_TRUE(scene->dev_sandbox_invincible);
}

// A course with a mover, both rotors, a sweeper and a shot in flight: frozen,
// none of them moves or ages and nothing hits; thawed, they all go on.
TEST_F(DevState, TheFreezeHoldsEveryMoverRotorSweeperAndShot) {
  // The order matters: unlock, select, then start. While the tiers are locked, choosing tier 6
  // does not take effect and the run begins on the lowest tier.
  scene->_dev_sandbox_unlock_tiers();
  scene->_on_difficulty_tier_selected(6);  // the top tier admits every pattern
  scene->start_run();
  ASSERT_TRUE(scene->dev_set_location(5));
  ASSERT_TRUE(scene->dev_set_feature("invincible", true));  // the craft lives through the warm-up
  // Read only after the jump, since dev_set_location begins a fresh course and the patterns below
  // must be laid on that one.
  game::ProceduralSpawner* course = scene->spawner.get();
  const double x = scene->player->position().x;
  ASSERT_TRUE(course->debug_spawn_pattern("Lock-on Sweeper", x + 900));
  ASSERT_TRUE(course->debug_spawn_pattern("Moving Wall", x + 1500));
  ASSERT_TRUE(course->debug_spawn_pattern("Timing Rotor", x + 2100));
  ASSERT_TRUE(course->debug_spawn_pattern("Phase Rotor", x + 2700));
  // Until the sweeper wakes, then a shot.
  for (int i = 0; i < 600; ++i) {
    // Looked up again before each step, because a step may free a body and leave an older pointer
    // dangling. The loop is bounded, so a sweeper that never wakes fails the check further down
    // instead of hanging the test.
    auto awake = course_bodies<game::CindralLockOnSweeper>(course);
    if (!awake.empty() && awake.front()->state_snapshot().state != game::CindralLockOnSweeper::STATE_WAITING) break;
    app.step();
  }
  // Gives the craft ammo and clears the cooldown, so that neither can hold back the one shot the
  // test counts on.
  scene->current_ammo = scene->max_ammo = 5;
  scene->shoot_cooldown_timer = 0.0;
  scene->_try_shoot();
  app.step(2);

  // Gathered after the last warm-up step. From here on the same pointers are read before, during
  // and after the freeze, so these bodies must outlive every step that follows.
  auto movers = course_bodies<game::MovingHazard>(course);
  auto rotors = course_bodies<game::CindralTimingRotor>(course);
  auto sweepers = course_bodies<game::CindralLockOnSweeper>(course);
  // Shots are children of the scene and not of the course, hence the other root.
  auto shots = course_bodies<game::Projectile>(scene);
  ASSERT_FALSE(movers.empty());
  // At least two, one from each rotor pattern. Both patterns use the same class, so only
  // variant_id tells the phase rotor apart.
  ASSERT_GE(rotors.size(), 2u);
  ASSERT_FALSE(sweepers.empty());
  ASSERT_EQ(shots.size(), 1u);
  bool phase = false;
  for (auto* r : rotors) phase = phase || r->variant_id == "phase";
  EXPECT_TRUE(phase) << "a phase rotor is among them";
  const bool sweeper_awake = sweepers.front()->state_snapshot().state != game::CindralLockOnSweeper::STATE_WAITING;
  EXPECT_TRUE(sweeper_awake) << "the sweeper has woken before the freeze";

  // One reading of all that the freeze must hold. Two readings can be compared element by element
  // because the body lists do not change between them.
  struct Look {
    std::vector<plat::Vec2> places;
    std::vector<double> clocks;
    double distance, run_seconds;
    std::int64_t ammo, health;
  };
  // The order of places is movers, sweepers, shots, then the craft, and the last check of this
  // test computes an index from it. A new kind of body put in before the shots would shift that
  // index.
  const auto look = [&] {
    Look l;
    for (auto* m : movers) l.places.push_back(m->global_position());
    for (auto* r : rotors) l.clocks.push_back(r->elapsed);
    for (auto* w : sweepers) {
      l.places.push_back(w->global_position());
      l.clocks.push_back(w->state_snapshot().state_elapsed);
      l.clocks.push_back(w->state_snapshot().beam_progress);
    }
    for (auto* s : shots) l.places.push_back(s->global_position());
    l.places.push_back(scene->player->global_position());
    l.distance = static_cast<double>(scene->distance);
    l.run_seconds = scene->run_elapsed_seconds;
    l.ammo = scene->current_ammo;
    l.health = scene->player_health;
    return l;
  };

  // Invincibility must be off here. With it on, the unchanged health after _on_hazard_hit would
  // prove nothing about the freeze.
  ASSERT_TRUE(scene->dev_set_feature("invincible", false));
  ASSERT_TRUE(scene->dev_set_feature("freeze_world", true));
  const Look before = look();
  // Steps run both before and after the direct calls, 120 in all, so an effect that one of those
  // calls only queued would show up as well.
  app.step(90);
  scene->_try_shoot();  // no new shot either
  scene->_try_burst_step();
  scene->_on_hazard_hit();  // and nothing hits
  app.step(30);
  const Look frozen = look();
  // Compared exactly, with no tolerance: a frozen body may not creep even by a rounding error.
  EXPECT_EQ(frozen.places, before.places);
  EXPECT_EQ(frozen.clocks, before.clocks);
  EXPECT_EQ(frozen.distance, before.distance);
  EXPECT_EQ(frozen.run_seconds, before.run_seconds);
  EXPECT_EQ(frozen.ammo, before.ammo);
  EXPECT_EQ(frozen.health, before.health);
  // Counted afresh from the scene, because the list taken before the freeze could not show a newly
  // fired shot.
  EXPECT_EQ(course_bodies<game::Projectile>(scene).size(), 1u);
  EXPECT_TRUE(scene->dev_state_snapshot().freeze_world);

  // Thawed, the same bodies go on where they stood.
  ASSERT_TRUE(scene->dev_set_feature("invincible", true));
  ASSERT_TRUE(scene->dev_set_feature("freeze_world", false));
  // The hold ends within the switch itself, before any further step.
  EXPECT_FALSE(scene->dev_world_freeze.holding());
  app.step(3);
  const Look thawed = look();
  EXPECT_NE(thawed.clocks, before.clocks);
  EXPECT_GT(thawed.run_seconds, before.run_seconds);
  // Skips the movers and sweepers to reach the first shot in places. With two movers and one
  // sweeper, say, the shot is at index 3.
  EXPECT_NE(shots.front()->global_position().x, before.places[movers.size() + sweepers.size()].x) << "the shot flies on";
}

TEST_F(DevState, SwitchingTheSandboxOffEndsTheFreeze) {
  scene->start_run();
  ASSERT_TRUE(scene->dev_set_feature("freeze_world", true));
  app.step(2);
  EXPECT_TRUE(scene->dev_world_freeze.holding());
  const double seconds = scene->run_elapsed_seconds;
  // Turning the sandbox off clears both the flag and the hold at once. If the hold stayed, the
  // world would stand still with dev_set_feature refusing to release it.
  scene->_dev_sandbox_toggle_active();
  EXPECT_FALSE(scene->dev_sandbox_freeze_world);
  EXPECT_FALSE(scene->dev_world_freeze.holding());
  app.step(2);
  EXPECT_GT(scene->run_elapsed_seconds, seconds);
}

// With a renderer's PNG writer behind the capture, as the desktop program has.
TEST_F(DevState, ACaptureWritesItsTaggedFileInTheEvidenceFolder) {
  // Stands in for the renderer: it fills the pixel buffer, sets the size through the references,
  // and returns true to say there is a frame. Four by three pixels of four bytes each make 48
  // bytes.
  plat::install_desktop_capture([](std::vector<std::uint8_t>& rgba, int& w, int& h) {
    w = 4;
    h = 3;
    rgba.assign(4 * 3 * 4, 200);
    return true;
  });
  const std::string path = scene->dev_capture_screenshot("Gate #1!");
  ASSERT_FALSE(path.empty());
  const std::filesystem::path file(path);
  EXPECT_TRUE(file.is_absolute());
  EXPECT_EQ(file.parent_path(), std::filesystem::path(data.dir) / "developer_evidence");
  const std::string name = file.filename().string();
  // The stamp comes from the clock, so only the length can be compared: 18 characters of prefix
  // and tag, 15 of stamp and 4 of extension make 37. Being an ASSERT, it also keeps the substr
  // calls below in range.
  ASSERT_EQ(name.size(), std::string("vuvevuvivod_gate1_20270305T080409.png").size()) << name;
  EXPECT_EQ(name.rfind("vuvevuvivod_gate1_", 0), 0u) << name;
  EXPECT_EQ(name.substr(name.size() - 4), ".png");
  // The stamp: eight digits of date, T, six digits of time.
  const std::string stamp = name.substr(18, 15);
  // Index 8 is the T between date and time; the other fourteen places must be digits.
  for (std::size_t i = 0; i < stamp.size(); ++i)
    EXPECT_TRUE(i == 8 ? stamp[i] == 'T' : (stamp[i] >= '0' && stamp[i] <= '9')) << stamp;
  std::ifstream in(path, std::ios::binary);
  // Zeroed, so a file that cannot be opened or is too short fails the comparison instead of
  // leaving stray bytes to compare. The letters PNG start at the second byte of the signature.
  char magic[8] = {};
  in.read(magic, 8);
  EXPECT_EQ(std::string(magic + 1, 3), "PNG");
  EXPECT_EQ(scene->dev_sandbox_status, "Capture saved: " + path);
  // The overlay names only the file.
  EXPECT_NE(scene->dev_sandbox_overlay_label->text().find("Capture saved: " + name), std::string::npos);
  EXPECT_EQ(scene->dev_sandbox_overlay_label->text().find(data.dir), std::string::npos);

  // It works with the sandbox switched off; a backend without a frame answers "".
  scene->_dev_sandbox_toggle_active();
  EXPECT_FALSE(scene->dev_capture_screenshot("off").empty());
  plat::uninstall_desktop_capture();
  // Read after the successful capture, so the comparison below covers only the one that fails,
  // which must leave the status alone.
  const std::string status = scene->dev_sandbox_status;
  EXPECT_EQ(scene->dev_capture_screenshot("none"), "");
  EXPECT_EQ(scene->dev_sandbox_status, status);
  // The driver takes one tag at most.
  std::string error;
  EXPECT_EQ(scene->call_operation("dev_capture_screenshot", {"a", "b"}, &error), RunScene::CallStatus::BadArguments);
  // Ok says that the call was accepted, not that a picture was saved: no backend is installed at
  // this point. It also shows that the tag may be left out.
  EXPECT_EQ(scene->call_operation("dev_capture_screenshot", {}, &error), RunScene::CallStatus::Ok);
}

TEST_F(DevState, ThePanelShowsTheSnapshotAndTheCaptureLine) {
  auto* panel = dynamic_cast<game::DeveloperPanel*>(scene->developer_panel.get());
  ASSERT_NE(panel, nullptr);
  scene->start_run();
  ASSERT_TRUE(scene->dev_set_location(3, 2));
  ASSERT_TRUE(scene->dev_set_upgrade("swift_step", 2));
  app.step(20);
  // Called directly so that the label does not depend on where the refresh period stands. No step
  // follows before the snapshot, so both describe the same moment.
  panel->_refresh_state();  // as the periodic refresh does
  const game::DevStateSnapshot s = scene->dev_state_snapshot();
  EXPECT_EQ(panel->state_label->text(), game::DeveloperPanel::state_text(s));
  // The check above would still pass if state_text itself changed its wording, so this one spells
  // the first line out. Finding it at position 0 means the label starts with it.
  EXPECT_EQ(panel->state_label->text().rfind(plat::format("Stage 3 Part 2/%d • Distance %d • HP %d • Ammo %d/%d\n",
                                                          s.part_count, s.distance, s.health, s.ammo, s.max_ammo),
                                             0),
            0u)
      << panel->state_label->text();
  EXPECT_NE(panel->state_label->text().find(plat::format("Artifacts 2 • Seed %d", s.seed)), std::string::npos);
  // The check boxes follow the game without calling it back.
  scene->dev_sandbox_freeze_world = true;
  // The flag was written straight to the scene, past dev_set_feature, so only a refresh can bring
  // the box into line.
  panel->_refresh_state();
  EXPECT_TRUE(panel->freeze_check->is_pressed());
  scene->dev_sandbox_freeze_world = false;
  panel->_refresh_state();
  EXPECT_FALSE(panel->freeze_check->is_pressed());
  auto* freeze = dynamic_cast<plat::CheckBox*>(panel->find_descendant("FreezeWorld"));
  ASSERT_NE(freeze, nullptr);
  EXPECT_FALSE(freeze->is_disabled());
  // The box was unchecked by the last refresh, so this is a real change, and it has to reach the
  // scene through the panel's handler.
  freeze->set_pressed(true);  // the player's click
  EXPECT_TRUE(scene->dev_sandbox_freeze_world);
  // Capture PNG: the path's line under the state text.
  plat::install_desktop_capture([](std::vector<std::uint8_t>& rgba, int& w, int& h) {
    w = h = 2;
    rgba.assign(2 * 2 * 4, 90);
    return true;
  });
  auto* capture = dynamic_cast<plat::Button*>(panel->find_descendant("CaptureScreenshot"));
  ASSERT_NE(capture, nullptr);
  EXPECT_TRUE(capture->activate());
  const std::string text = panel->state_label->text();
  // The slash in the search text makes sure the path is absolute. The match is eleven characters
  // long, so at + 10 lands on that slash and the rest of the label is the path. This works only
  // while the capture line is the last one.
  const std::size_t at = text.find("\nCapture: /");
  ASSERT_NE(at, std::string::npos) << text;
  EXPECT_TRUE(std::filesystem::exists(text.substr(at + 10)));
  // Spin boxes choose the jump.
  panel->stage_spin->set_value(4);
  panel->part_spin->set_value(1);
  auto* jump = dynamic_cast<plat::Button*>(panel->find_descendant("Jump"));
  // No step follows the button, so the jump must have changed the stage within the call.
  EXPECT_TRUE(jump->activate());
  EXPECT_EQ(scene->current_stage, 4);
}

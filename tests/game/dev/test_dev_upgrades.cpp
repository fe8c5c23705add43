// The developer commands that set Artifact levels, and the developer panel's
// Artifact row that calls them.
#include <gtest/gtest.h>

#include <cmath>

#include "app/game_start.h"
#include "game/craft/player_controller.h"
#include "game/dev/developer_panel.h"
#include "game/run_scene.h"
#include "game/run_scene_constants.h"
#include "platform/backend/headless/headless_app.h"
#include "platform/flags.h"
#include "platform/ui/ui.h"

using game::RunScene;
using game::UpgradeId;

namespace {

// Unlike a scene that has only been opened, this one already has a live run, so the levels set by
// the tests act on the craft, ammo and shields at once.
struct DevUpgrades : ::testing::Test {
  void SetUp() override {
    plat::clear_runtime_features();
    plat::set_feature(game::DEV_SANDBOX_FEATURE, true);
    scene = game::start_run_scene(app.tree());
    scene->start_run();
  }
  void TearDown() override { plat::clear_runtime_features(); }
  plat::HeadlessApp app;
  RunScene* scene = nullptr;
};

}  // namespace

// Builds its own scene, since the fixture would turn the feature on. The total of 0 shows that the
// refused calls left no level behind.
TEST(DevUpgradesRefused, WithoutTheDeveloperFeature) {
  plat::clear_runtime_features();
  plat::HeadlessApp app;
  RunScene* scene = game::start_run_scene(app.tree());
  scene->dev_sandbox_active = true;  // even so: the build lacks the feature
  EXPECT_FALSE(scene->dev_set_upgrade("swift_step", 2));
  EXPECT_FALSE(scene->dev_set_all_upgrades(true));
  EXPECT_EQ(scene->_total_run_upgrade_levels(), 0);
}

// The rows share one run and leave their levels behind, and the checks after the loop rely on
// this: row three puts Fast Move back to 0, and row four leaves Quick Burst held.
TEST_F(DevUpgrades, LevelsAreClampedToEachRowsMaximum) {
  struct Case {
    const char* key;
    std::int64_t asked;
    UpgradeId id;
    std::int64_t stored;
    const char* status;
  };
  // A key may be the id or the shown name, and the status uses the shown name either way. Fast
  // Move asked for 9 is stored as 3, and -2 as 0, while Burst Overclock keeps the full 20. A
  // clamped request still counts as done and answers true.
  const Case cases[] = {
      {"overclock_burst", 20, UpgradeId::overclock_burst, 20, "Burst Overclock L20"},
      {"Fast Move", 9, UpgradeId::swift_step, 3, "Fast Move L3"},
      {"swift_step", -2, UpgradeId::swift_step, 0, "Fast Move L0"},
      {"quick_burst", 1, UpgradeId::quick_burst, 1, "Quick Burst L1"},
  };
  for (const Case& c : cases) {
    EXPECT_TRUE(scene->dev_set_upgrade(c.key, c.asked)) << c.key;
    EXPECT_EQ(scene->_upgrade_level(c.id), c.stored) << c.key;
    EXPECT_EQ(scene->dev_sandbox_status, c.status);
  }
  // The one-of rule still holds: Long Burst is ignored while Quick Burst is
  // held, and the answer says so (the status stays as it was).
  const std::string status = scene->dev_sandbox_status;
  EXPECT_FALSE(scene->dev_set_upgrade("long_burst", 1));
  EXPECT_EQ(scene->_upgrade_level(UpgradeId::long_burst), 0);
  EXPECT_EQ(scene->_upgrade_level(UpgradeId::quick_burst), 1);
  EXPECT_EQ(scene->dev_sandbox_status, status);
  // Unknown upgrades and an inactive sandbox are refused and change nothing.
  EXPECT_FALSE(scene->dev_set_upgrade("no_such_upgrade", 1));
  EXPECT_EQ(scene->dev_sandbox_status, status);
  scene->_dev_sandbox_toggle_active();
  ASSERT_FALSE(scene->dev_sandbox_active);
  // Level 2 is within range for this upgrade, so only the inactive sandbox can be the reason for
  // the refusal. The 0 below is the one left by the third row.
  EXPECT_FALSE(scene->dev_set_upgrade("swift_step", 2));
  EXPECT_FALSE(scene->dev_set_all_upgrades(true));
  EXPECT_EQ(scene->swift_step_level, 0);
}

// Sets everything, checks the effects derived from the levels, then clears everything and checks
// that those effects fall back to their base values.
TEST_F(DevUpgrades, AllArtifactsMaxStopsAtFiveAndRefreshesTheEffects) {
  EXPECT_TRUE(scene->dev_set_all_upgrades(true));
  EXPECT_EQ(scene->dev_sandbox_status, "All artifacts MAX");
  // The five is a limit of this command only: dev_set_upgrade takes the same upgrade to 20. Rows
  // with a lower maximum stop there, at 3 or 1.
  EXPECT_EQ(scene->_upgrade_level(UpgradeId::overclock_burst), 5);
  EXPECT_EQ(scene->_upgrade_level(UpgradeId::swift_step), 3);
  EXPECT_EQ(scene->_upgrade_level(UpgradeId::holvar_blessing), 1);
  EXPECT_EQ(scene->_upgrade_level(UpgradeId::long_burst), 1);  // the first in table order
  EXPECT_EQ(scene->_upgrade_level(UpgradeId::quick_burst), 0);
  // Effects from the levels: shields to the cap, capacity with a refilled round, steering, radius.
  EXPECT_EQ(scene->_stone_skin_max_charges(), 2 + 2 + 2);
  EXPECT_EQ(scene->stone_skin_hits_remaining, 6);
  EXPECT_EQ(scene->max_ammo, 5);
  // The capacity rises from 3 to 5, yet only one round is loaded, so a larger magazine does not
  // come full.
  EXPECT_EQ(scene->current_ammo, 1);
  auto* craft = scene->player.get();
  // Comes to about 384.4. The factors multiply the base speed of 325 in one product, and the
  // tolerance only absorbs rounding.
  EXPECT_NEAR(craft->vertical_speed, 325.0 * 1.18 * 0.92 * (1 + 0.04 * std::sqrt(5.0)), 1e-9);
  EXPECT_GT(scene->_current_shard_pickup_radius(), 100.0);
  EXPECT_EQ(scene->upgrade_label->text().substr(0, 7), "Build: ");
  // Cleared: every level 0, no shields left.
  EXPECT_TRUE(scene->dev_set_all_upgrades(false));
  EXPECT_EQ(scene->dev_sandbox_status, "All artifacts cleared");
  EXPECT_EQ(scene->_total_run_upgrade_levels(), 0);
  EXPECT_EQ(scene->stone_skin_hits_remaining, 0);
  EXPECT_EQ(scene->max_ammo, 3);
  // Exactly the base speed again, so no factor from the maxed build lingers after clearing.
  EXPECT_DOUBLE_EQ(craft->vertical_speed, 325.0);
  EXPECT_DOUBLE_EQ(scene->_current_shard_pickup_radius(), 20.0);
}

TEST_F(DevUpgrades, ThePanelListsTheRegistryAndAppliesTheChosenId) {
  auto* panel = dynamic_cast<game::DeveloperPanel*>(scene->developer_panel.get());
  ASSERT_NE(panel, nullptr);
  plat::OptionButton* list = panel->upgrade_option.get();
  // The indexes used below, from 0 to 18, depend on this count and on the order of the list.
  // Adding or moving an upgrade means adjusting them.
  ASSERT_EQ(list->item_count(), 19);
  EXPECT_EQ(list->item_text(0), "Fast Move");
  EXPECT_EQ(list->item_text(18), "Burst Overclock");
  list->select(1);  // Spark Magnet
  auto* apply = dynamic_cast<plat::Button*>(panel->find_descendant("ApplyUpgrade"));
  ASSERT_NE(apply, nullptr);
  EXPECT_FALSE(apply->is_disabled());
  // The test picks only the upgrade and leaves the level list as it opened, so the level applied
  // is that list's first entry.
  EXPECT_TRUE(apply->activate());
  EXPECT_EQ(scene->magnet_shard_level, 1);  // the level list starts at 1
  auto* max_all = dynamic_cast<plat::Button*>(panel->find_descendant("MaxAllUpgrades"));
  EXPECT_TRUE(max_all->activate());
  // Rises from 1 to 3, this upgrade's own maximum, and not to the general limit of five.
  EXPECT_EQ(scene->magnet_shard_level, 3);
}

// Covers the text arguments of the driver: a level must be a whole number, so "2.5" is refused
// rather than cut to 2, and a switch must be true or false.
TEST_F(DevUpgrades, TheDriverCallsThemWithCheckedArguments) {
  std::string error;
  EXPECT_EQ(scene->call_operation("dev_set_upgrade", {"Spark Sense", "2"}, &error), RunScene::CallStatus::Ok);
  EXPECT_EQ(scene->shard_sense_level, 2);
  EXPECT_EQ(scene->call_operation("dev_set_upgrade", {"Spark Sense", "2.5"}, &error), RunScene::CallStatus::BadArguments);
  EXPECT_EQ(error, "'2.5' is not a whole number");
  EXPECT_EQ(scene->call_operation("dev_set_all_upgrades", {"yes"}, &error), RunScene::CallStatus::BadArguments);
  EXPECT_EQ(error, "'yes' is not true or false");
  EXPECT_EQ(scene->call_operation("dev_set_all_upgrades", {"true"}, &error), RunScene::CallStatus::Ok);
  // The level shows that the accepted "true" really ran the command, after "yes" had been turned
  // down.
  EXPECT_EQ(scene->swift_step_level, 3);
}

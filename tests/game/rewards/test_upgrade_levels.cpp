// The run's upgrade levels: ids and categories in registry order, storing a
// level with its mirror field, the burst specialisations' one-of rule, the
// category sums and the levels' JSON form for the script driver.
#include <gtest/gtest.h>

#include "game/rewards/upgrade_ids.h"
#include "game/run_scene.h"

using game::RunScene;
using game::UpgradeCategory;
using game::UpgradeId;

TEST(UpgradeIds, TextsRoundTripInRegistryOrder) {
  for (std::size_t i = 0; i < game::UPGRADE_COUNT; ++i) {
    const game::UpgradeIdRow& row = game::UPGRADE_ID_ROWS[i];
    EXPECT_EQ(game::upgrade_index(row.id), i);
    EXPECT_EQ(game::upgrade_id_from_text(row.text), row.id) << row.text;
  }
  EXPECT_EQ(game::upgrade_id_text(UpgradeId::swift_step), "swift_step");
  EXPECT_EQ(game::upgrade_index(UpgradeId::holvar_blessing), 15u);
  EXPECT_EQ(game::upgrade_id_text(UpgradeId::overclock_burst), "overclock_burst");
  EXPECT_EQ(game::upgrade_id_from_text("Spark Magnet"), std::nullopt);  // a display name, not an id
  EXPECT_EQ(game::upgrade_id_from_text("Swift_Step"), std::nullopt);
  EXPECT_EQ(game::upgrade_category_from_name("Mobility / Burst"), UpgradeCategory::mobility_burst);
  EXPECT_EQ(game::upgrade_category_from_name("Upgrade"), std::nullopt);
}

TEST(UpgradeLevels, StoringALevelKeepsItsMirrorEqual) {
  RunScene scene;
  struct Row {
    UpgradeId id;
    std::int64_t RunScene::*mirror;
  };
  const Row rows[] = {
      {UpgradeId::swift_step, &RunScene::swift_step_level},
      {UpgradeId::magnet_shard, &RunScene::magnet_shard_level},
      {UpgradeId::stone_skin, &RunScene::stone_skin_level},
      {UpgradeId::steady_step, &RunScene::steady_step_level},
      {UpgradeId::shard_sense, &RunScene::shard_sense_level},
      {UpgradeId::guarded_core, &RunScene::guarded_core_level},
      {UpgradeId::focus_drift, &RunScene::focus_drift_level},
      {UpgradeId::relic_hunger, &RunScene::relic_hunger_level},
      {UpgradeId::burst_capacitor, &RunScene::burst_capacitor_level},
      {UpgradeId::gate_runner, &RunScene::gate_runner_level},
      {UpgradeId::iron_nerve, &RunScene::iron_nerve_level},
      {UpgradeId::deep_pockets, &RunScene::deep_pockets_level},
      {UpgradeId::quick_draw, &RunScene::quick_draw_level},
  };

  std::int64_t level = 1;
  for (const Row& r : rows) {
    scene._set_upgrade_level(r.id, level);
    EXPECT_EQ(scene._upgrade_level(r.id), level) << game::upgrade_id_text(r.id);
    EXPECT_EQ(scene.*r.mirror, level) << game::upgrade_id_text(r.id);
    ++level;
  }
  // Each write reached its own mirror only.
  level = 1;
  for (const Row& r : rows) EXPECT_EQ(scene.*r.mirror, level++) << game::upgrade_id_text(r.id);
  // The six without a mirror are read through _upgrade_level; no cap here.
  scene._set_upgrade_level(UpgradeId::overclock_burst, 1200);
  EXPECT_EQ(scene._upgrade_level(UpgradeId::overclock_burst), 1200);
  // The run reset empties the levels and the mirrors.
  scene.reset_run_fields();
  EXPECT_EQ(scene.upgrade_levels, game::UpgradeLevels());
  for (const Row& r : rows) EXPECT_EQ(scene.*r.mirror, 0);
}

TEST(UpgradeLevels, AtMostOneBurstSpecialisation) {
  RunScene scene;
  scene._set_upgrade_level(UpgradeId::long_burst, 1);
  scene._set_upgrade_level(UpgradeId::quick_burst, 1);  // refused while long burst is held
  EXPECT_EQ(scene._upgrade_level(UpgradeId::long_burst), 1);
  EXPECT_EQ(scene._upgrade_level(UpgradeId::quick_burst), 0);
  scene._set_upgrade_level(UpgradeId::long_burst, 2);  // only 0 or 1
  EXPECT_EQ(scene._upgrade_level(UpgradeId::long_burst), 1);
  scene._set_upgrade_level(UpgradeId::long_burst, 0);
  scene._set_upgrade_level(UpgradeId::quick_burst, 1);
  EXPECT_EQ(scene._upgrade_level(UpgradeId::long_burst), 0);
  EXPECT_EQ(scene._upgrade_level(UpgradeId::quick_burst), 1);
}

TEST(UpgradeLevels, CategorySumsAndTheDriversJson) {
  RunScene scene;
  EXPECT_EQ(scene.field_json("upgrade_levels"), plat::Json::object());
  scene._set_upgrade_level(UpgradeId::holvar_blessing, 1);
  scene._set_upgrade_level(UpgradeId::overclock_control, 4);
  scene._set_upgrade_level(UpgradeId::swift_step, 2);
  scene._set_upgrade_level(UpgradeId::quick_burst, 1);
  EXPECT_EQ(scene._category_level(UpgradeCategory::legendary), 1);
  EXPECT_EQ(scene._category_level(UpgradeCategory::control), 6);
  EXPECT_EQ(scene._category_level(UpgradeCategory::mobility_burst), 1);
  EXPECT_EQ(scene._category_level(UpgradeCategory::collection), 0);
  // id -> level for the levels that are not 0, in registry order.
  scene._set_upgrade_level(UpgradeId::quick_burst, 0);
  EXPECT_EQ(scene.field_json("upgrade_levels")->dump(),
            R"({"swift_step":2,"holvar_blessing":1,"overclock_control":4})");
}

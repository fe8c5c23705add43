// The scene's player level and cosmetic styles: a gain's outcome in the
// scene's fields and lines, the developer XP grant, each category's look by
// its effective level, the Style Index's text and choice lists, and a choice
// made through a list saved whole (or, when the save refuses, not at all).
// Expected texts and colours are typed from the game's tables.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "game/meta/velith_style_choices.h"
#include "game/run_scene.h"
#include "game/run_scene_constants.h"
#include "game/save/progress_checks.h"
#include "platform/flags.h"
#include "tests/game/scene_test.h"

namespace game::testing {
namespace {

using plat::Color;
using plat::Json;

// Helpers shared by the scene tests below. They read the menu, the choice lists and the save file
// afresh on each call, so a test can compare what is shown, what is in memory and what is on disk
// separately.
struct LevelsAndStyles : SceneTest {
  // A missing label reads as an empty string, so a test fails on the text comparison instead of
  // dereferencing null.
  std::string menu_level_line() const {
    return scene->menu_player_level_label ? scene->menu_player_level_label->text() : std::string();
  }
  // Returns null when the category has no control or the control is not an OptionButton. The
  // pointer is borrowed from the scene's map, so the caller must not delete it, and it lasts no
  // longer than that map entry.
  plat::OptionButton* list(const char* category) const {
    const auto it = scene->style_choice_controls.find(category);
    return it == scene->style_choice_controls.end() ? nullptr : dynamic_cast<plat::OptionButton*>(it->second.get());
  }
  // Reads the record back through the save path rather than from the scene's fields, so it proves
  // what was written.
  Json saved() const { return read_progress_state(std::string(SAVE_PATH)).data; }
  // Goes through the button's pressed signal, as a click would. A failed ASSERT here returns from
  // this helper alone; the calling test runs on, so callers check the panel or a list themselves
  // where that matters.
  void open_style_index() {
    ASSERT_TRUE(scene->menu_style_index_button);
    scene->menu_style_index_button->pressed.emit();
  }
};

TEST_F(LevelsAndStyles, AGainKeepsItsOutcomeAndAFirstLevelRefreshesTheMenuLine) {
  EXPECT_EQ(menu_level_line(), "Player Level 1 | XP 0/180 | Next in 180 XP");
  // Taken before the gain so the reward is checked as a difference, whatever the wallet starts
  // with.
  const std::int64_t wallet = scene->total_holvar_fragments;
  // 487 XP crosses two steps at once: 180 takes level 1 to 2, 295 takes level 2 to 3, and 12 is
  // left. The next step is 410, hence 398 still to go in the menu line.
  const PlayerXpGain gain = scene->_apply_player_xp_gain(180 + 295 + 12);
  EXPECT_EQ(gain.level_after, 3);
  EXPECT_EQ(scene->player_level, 3);
  EXPECT_EQ(scene->player_xp, 12);
  EXPECT_EQ(scene->total_holvar_fragments, wallet + 1);
  EXPECT_EQ(scene->last_player_xp_earned, 487);
  EXPECT_EQ(scene->last_player_level_before, 1);
  EXPECT_EQ(scene->last_player_level_after, 3);
  EXPECT_EQ(scene->last_level_reward_summary,
            "Level 2: Shard Seeker level met; +1 Holvar Fragment | Level 3: Ember Streak trail unlocked");
  EXPECT_EQ(menu_level_line(), "Player Level 3 | XP 12/410 | Next in 398 XP");
  EXPECT_EQ(scene->_active_trail_style_name(), "Ember Streak") << "the new level's look, at once";

  // A zero gain still overwrites the last-gain fields: before and after both become 3 and the
  // summary empties, so the earlier gain's rewards are not shown again. The XP in hand stays at
  // 12.
  const PlayerXpGain none = scene->_apply_player_xp_gain(0);
  EXPECT_FALSE(none.level_rose());
  EXPECT_EQ(scene->last_player_xp_earned, 0);
  EXPECT_EQ(scene->last_player_level_before, 3);
  EXPECT_EQ(scene->last_player_level_after, 3);
  EXPECT_EQ(scene->last_level_reward_summary, "");
  EXPECT_EQ(scene->player_xp, 12);
}

TEST_F(LevelsAndStyles, TheLevelLineAtTheTopNamesTheEarnedLooks) {
  // Far more than the climb needs. Steps start at 180 and grow by 115, so levels 1 to 39 cost 39 *
  // 180 + 115 * 741 = 92235 XP in all.
  scene->_apply_player_xp_gain(1000000);
  EXPECT_EQ(scene->player_level, 40);
  // At the top the XP rests at the size of the last step, 180 + 115 * 38 = 4550, and the surplus
  // is dropped.
  EXPECT_EQ(scene->player_xp, 180 + 115 * 38);
  EXPECT_EQ(scene->_player_xp_to_next_level(), 0);
  EXPECT_EQ(menu_level_line(),
            "Player Level 40 MAX | Style unlocks: Starter Core, Starter Trail, Starter Grid, Holvar Spark, "
            "Ember Streak, Ember Grid, Vanguard Core, Founder Core, Gateflare, Master Core");
  // Setting the level directly is enough because the summary is worked out from player_level when
  // asked. Level 12 is past Vanguard Core at 10 but short of Founder Core at 20, so the list stops
  // there.
  scene->player_level = 12;
  EXPECT_EQ(scene->_basic_style_unlock_summary(),
            "Starter Core, Starter Trail, Starter Grid, Holvar Spark, Ember Streak, Ember Grid, Vanguard Core");
}

TEST_F(LevelsAndStyles, TheCelebrationShowsOnlyForARisenLevel) {
  PlayerXpGain flat;
  // Equal levels before and after mean nothing rose, even though level 4 is above the start. The
  // return value tells the caller whether anything was shown.
  flat.level_before = flat.level_after = 4;
  EXPECT_FALSE(scene->_show_level_up_celebration(flat));
  const PlayerXpGain rose = scene->_apply_player_xp_gain(180);
  EXPECT_TRUE(scene->_show_level_up_celebration(rose));
  EXPECT_EQ(scene->last_feedback_message, "Level Up! L2");
}

TEST_F(LevelsAndStyles, ARunsXpIsNothingUnderTheDeveloperSaveGuard) {
  scene->start_run();
  scene->run_elapsed_seconds = 300.0;
  scene->distance = 30000;
  // Position and distance are moved together so the two agree on how far the run went.
  scene->player->set_position({PLAYER_START.x + 30000.0f, PLAYER_START.y});  // the craft flew it
  scene->shard_count = 50;
  EXPECT_GT(scene->_calculate_run_xp("Extracted"), 0);
  // For the same time, distance and shards, the outcome name does not change the XP.
  EXPECT_EQ(scene->_calculate_run_xp("Extracted"), scene->_calculate_run_xp("Failed"));
  scene->dev_sandbox_enabled = true;  // what a developer build holds for its whole life
  // The guard zeroes the awarded figure while the raw calculation, checked next, keeps its value.
  // Code that grants XP must use the guarded one.
  EXPECT_EQ(scene->_calculate_run_xp("Extracted"), 0);
  EXPECT_GT(scene->_calculate_raw_run_xp("Extracted"), 0) << "the raw figure is still there to read";
}

// Each category's look by effective style level: the player level on
// Automatic, the pinned look's level otherwise.
TEST_F(LevelsAndStyles, LooksFollowTheEffectiveStyleLevel) {
  struct Case {
    std::int64_t level;
    const char* category;
    const char* pinned;  // nullptr: Automatic
    std::string name;
    Color color;
  };
  // The starter trail takes its colour from the active starter kit, so the expected value is built
  // from the scene at alpha 0.55 instead of being typed in.
  const Color kit_trail = scene->active_starter_kit_accent_color.with_alpha(0.55f);
  // The rows sit on both sides of unlock levels, such as theme at 4 and 5 or gate at 29 and 30.
  // Ember Streak shows that name and colour are chosen separately: on Automatic its colour changes
  // between levels 25 and 40, while pinning "ember" at 40 brings back the colour of the level that
  // unlocks it.
  const std::vector<Case> cases = {
      {1, "core", nullptr, "Starter Core", {1.0f, 0.84f, 0.42f, 0.95f}},
      {25, "core", nullptr, "Founder Core", {1.0f, 0.76f, 0.28f, 0.98f}},
      {25, "core", "vanguard", "Vanguard Core", {0.3f, 0.92f, 1.0f, 0.98f}},
      {40, "core", nullptr, "Master Core", {0.78f, 0.56f, 1.0f, 0.98f}},
      {2, "trail", nullptr, "Starter Trail", kit_trail},
      {25, "trail", nullptr, "Ember Streak", {1.0f, 0.68f, 0.22f, 0.62f}},
      {40, "trail", nullptr, "Ember Streak", {0.76f, 0.48f, 1.0f, 0.62f}},
      {40, "trail", "ember", "Ember Streak", {1.0f, 0.4f, 0.14f, 0.62f}},
      {40, "trail", "starter", "Starter Trail", kit_trail},
      {4, "theme", nullptr, "Starter Grid", {1.0f, 0.58f, 0.24f, 1.0f}},
      {5, "theme", nullptr, "Ember Grid", {1.0f, 0.38f, 0.12f, 1.0f}},
      {29, "gate", nullptr, "Holvar Spark", {0.72f, 1.0f, 0.72f, 1.0f}},
      {30, "gate", nullptr, "Gateflare", {0.78f, 0.56f, 1.0f, 1.0f}},
      {12, "gate", "gateflare", "Holvar Spark", {0.72f, 1.0f, 0.72f, 1.0f}},  // not earned: Automatic
  };
  for (const Case& c : cases) {
    scene->player_level = c.level;
    // Cleared for each row so a pin from an earlier row cannot carry over into an Automatic one.
    scene->selected_style_ids = Json::object();
    if (c.pinned) scene->selected_style_ids[c.category] = c.pinned;
    const std::string category = c.category;
    std::string name;
    Color color;
    if (category == "core") {
      name = scene->_active_core_style_name();
      color = scene->_active_core_style_color();
    } else if (category == "trail") {
      name = scene->_active_trail_style_name();
      color = scene->_active_trail_style_color();
    } else if (category == "theme") {
      name = scene->_current_style_theme_name();
      color = scene->_style_theme_accent_color();
    } else {
      // Any category other than the three above lands here, so a new one in the table needs its
      // own branch or it would be compared with the gate look.
      name = scene->_active_gate_effect_name();
      color = scene->_active_gate_effect_color();
    }
    EXPECT_EQ(name, c.name) << c.category << " at " << c.level;
    EXPECT_EQ(color, c.color) << c.category << " at " << c.level;
  }
}

TEST_F(LevelsAndStyles, TheStyleIndexOnAFreshSaveOffersAutomaticAndTheStarterLooks) {
  open_style_index();
  ASSERT_TRUE(scene->style_index_panel->is_visible());
  // The item order matters as well as the text, because a choice is passed on by its index: 0 is
  // Automatic, 1 the starter look, and later looks follow by unlock level.
  const std::vector<std::pair<const char*, std::vector<std::string>>> expected = {
      {"core", {"Automatic", "Starter Core", "Vanguard Core · Level 10", "Founder Core · Level 20",
                "Master Core · Level 40"}},
      {"trail", {"Automatic", "Starter Trail", "Ember Streak · Level 3"}},
      {"theme", {"Automatic", "Starter Grid", "Ember Grid · Level 5"}},
      {"gate", {"Automatic", "Holvar Spark", "Gateflare · Level 30"}},
  };
  for (const auto& [category, texts] : expected) {
    plat::OptionButton* option = list(category);
    ASSERT_NE(option, nullptr) << category;
    EXPECT_EQ(option->name(), std::string("StyleChoice_") + category);
    ASSERT_EQ(option->item_count(), static_cast<int>(texts.size())) << category;
    for (int i = 0; i < option->item_count(); ++i) {
      EXPECT_EQ(option->item_text(i), texts[static_cast<std::size_t>(i)]) << category << i;
      // At level 1 the first two items of each list are available and the rest are locked, so the
      // index alone tells which must be disabled.
      EXPECT_EQ(option->is_item_disabled(i), i >= 2) << category << i;
    }
    EXPECT_EQ(option->item_tooltip(1), "Earned cosmetic");
    EXPECT_EQ(option->selected(), 0) << "Automatic";
  }
  EXPECT_EQ(list("core")->item_tooltip(2), "Unlocks at player level 10");
  const std::string body = scene->style_index_body_label->text();
  // The whole text is compared, including the blank line at the end, so any change of wording or
  // spacing in the panel shows up here.
  EXPECT_EQ(body,
            "PLAYER LEVEL 1\n\nEQUIPPED\nCore: Starter Core\nTrail: Starter Trail\nTheme: Starter Grid\n"
            "Gate: Holvar Spark\n\nAutomatic follows your level.\nChoose an earned look here.\n\n"
            "Visual only: no power, hitbox or\nreward changes. No purchase.\n\n");
}

TEST_F(LevelsAndStyles, AChoiceFromAListIsSavedWholeAndShownEverywhere) {
  // The nine steps from level 1 to level 10 add up to 5760, exactly enough to earn Vanguard Core
  // with no XP left over.
  scene->_apply_player_xp_gain(180 + 295 + 410 + 525 + 640 + 755 + 870 + 985 + 1100);  // level 10
  ASSERT_EQ(scene->player_level, 10);
  open_style_index();
  plat::OptionButton* core = list("core");
  ASSERT_NE(core, nullptr);
  EXPECT_EQ(core->item_text(2), "Vanguard Core") << "earned by the level-up";
  EXPECT_FALSE(core->is_item_disabled(2));

  // Calls the list's handler directly with an item index and a category. Index 2 of the core list
  // is Vanguard Core.
  scene->_on_style_choice_selected(2, "core");
  EXPECT_EQ(scene->selected_style_ids["core"], "vanguard");
  // The same pointer is used before and after the choice, so refreshing the panel has to update
  // this control rather than replace it.
  EXPECT_EQ(core->selected(), 2);
  const Json record = saved();
  EXPECT_EQ(record["style_choices"]["selected"]["core"], "vanguard");
  EXPECT_EQ(record["player_level"], 10) << "the whole record, with the level that earned the look";
  EXPECT_NE(scene->style_index_body_label->text().find("Core: Vanguard Core"), std::string::npos);
  EXPECT_NE(scene->style_index_body_label->text().find("Saved. Your earned styles stay available."),
            std::string::npos);
  ASSERT_TRUE(scene->menu_style_theme_label);
  // The theme was not pinned, so it follows the level: Ember Grid from level 5. The pinned core is
  // named beside it.
  EXPECT_EQ(scene->menu_style_theme_label->text(), "Style: Ember Grid • Vanguard Core • local only");

  scene->_on_style_choice_selected(0, "core");  // back to Automatic
  // Automatic is stored as the id "auto", in memory and on disk, rather than by removing the key.
  EXPECT_EQ(scene->selected_style_ids["core"], "auto");
  EXPECT_EQ(saved()["style_choices"]["selected"]["core"], "auto");
  scene->_on_style_choice_selected(9, "core");  // outside the list: ignored
  // An unknown category must be ignored just like index 9, which lies beyond the five core items.
  // Neither call may disturb the standing choice.
  scene->_on_style_choice_selected(1, "wings");
  EXPECT_EQ(scene->selected_style_ids["core"], "auto");
}

TEST_F(LevelsAndStyles, ARefusedSaveLeavesTheChoiceTheRecordAndTheListsAsTheyWere) {
  // Level 5 earns Ember Grid, so the choice below is refused because of the save and not because
  // the look is locked.
  scene->_apply_player_xp_gain(180 + 295 + 410 + 525);  // level 5
  open_style_index();
  const Json memory = scene->selected_style_ids;
  const Json on_disk = saved();
  // Marking the scene's own save path as unrecoverable makes the store refuse writes to it.
  scene->save_store.unrecoverable_path = std::string(SAVE_PATH);  // saves paused until recovery
  scene->_on_style_choice_selected(2, "theme");
  EXPECT_EQ(scene->selected_style_ids, memory);
  EXPECT_EQ(saved(), on_disk);
  // The player picked item 2, so the list must be set back to item 0 or it would show a look that
  // was never equipped.
  EXPECT_EQ(list("theme")->selected(), 0) << "the list shows the standing choice again";
  EXPECT_EQ(scene->_current_style_theme_name(), "Ember Grid") << "Automatic at level 5";
  EXPECT_NE(scene->style_index_body_label->text().find(
                "Style was not saved. Your equipped look is unchanged. Retry after save recovery."),
            std::string::npos);

  scene->start_run();
  // Saving is allowed again, and item 1 is the starter look that needs no level, so the live run
  // is the one reason left to refuse.
  scene->save_store.unrecoverable_path.clear();
  scene->_on_style_choice_selected(1, "theme");
  EXPECT_EQ(scene->selected_style_ids, memory) << "refused during a live run";
  EXPECT_EQ(scene->style_choice_notice, "Choose an earned style between runs, after results are saved.");
}

TEST_F(LevelsAndStyles, AResetReturnsTheLevelAndEveryListToAFirstStart) {
  // The sum of the first nine steps, as a single gain. It earns Vanguard Core, so the reset has
  // both a level and a pinned look to undo.
  scene->_apply_player_xp_gain(5760);  // level 10
  open_style_index();
  scene->_on_style_choice_selected(2, "core");
  ASSERT_EQ(scene->selected_style_ids["core"], "vanguard");
  ASSERT_TRUE(scene->_reset_progress());
  EXPECT_EQ(scene->player_level, 1);
  EXPECT_EQ(scene->player_xp, 0);
  EXPECT_EQ(scene->selected_style_ids["core"], "auto");
  EXPECT_EQ(list("core")->selected(), 0);
  // The list must be rebuilt from the reset level: the item gets its level suffix back and is
  // locked again.
  EXPECT_EQ(list("core")->item_text(2), "Vanguard Core · Level 10");
  EXPECT_TRUE(list("core")->is_item_disabled(2));
  EXPECT_EQ(menu_level_line(), "Player Level 1 | XP 0/180 | Next in 180 XP");
  EXPECT_EQ(saved()["style_choices"]["selected"]["core"], "auto");
  // At level 10 the Automatic theme was Ember Grid, which tints the stage label. After the reset
  // the label must equal the plain palette colour, so the reset has to refresh the label too.
  EXPECT_EQ(scene->stage_label->self_modulate(), RunScene::_stage_visual_data(scene->current_stage).stage)
      << "the stage no longer leans toward the Ember Grid accent";
}

// Mended: a reset kept `results_awarded` of a settlement whose save had
// failed, so every style choice after the reset was still refused.
TEST_F(LevelsAndStyles, AfterAResetAStyleChoiceIsNoLongerRefusedForAnUnsavedRun) {
  // Awarded results together with a failed save stand for a run not yet on disk, and that pair
  // blocks style choices. The same starter trail choice is tried before and after the reset, so
  // the reset alone accounts for the different answer.
  scene->results_awarded = true;  // a settled run whose save failed
  scene->last_arcade_result_save_succeeded = false;
  EXPECT_FALSE(scene->_equip_style_choice("trail", "starter"));
  ASSERT_TRUE(scene->_reset_progress());
  EXPECT_FALSE(scene->results_awarded);
  EXPECT_TRUE(scene->_equip_style_choice("trail", "starter"));
  EXPECT_EQ(saved()["style_choices"]["selected"]["trail"], "starter");
}

TEST_F(LevelsAndStyles, FromThemeStyleLevelFiveTheStageLeansTowardTheAccent) {
  ASSERT_TRUE(scene->stage_label);
  // Read at level 1, before the gain, to show that the label starts on the unmixed palette colour.
  const Color plain = scene->stage_label->self_modulate();
  scene->_apply_player_xp_gain(180 + 295 + 410 + 525);  // level 5: Ember Grid on Automatic
  const Color stage = RunScene::_stage_visual_data(scene->current_stage).stage;
  EXPECT_EQ(plain, stage);
  // Each channel moves 16 percent of the way to the Ember Grid accent. A channel at 0.5 with an
  // accent of 1.0 would become 0.5 + 0.16 * 0.5 = 0.58.
  EXPECT_EQ(scene->stage_label->self_modulate(), stage.lerp({1.0f, 0.38f, 0.12f, 1.0f}, 0.16f));
  // The player stays at level 5, but the pin lowers the effective theme level to the starter
  // look's, and the tint follows that level.
  ASSERT_TRUE(scene->_equip_style_choice("theme", "starter"));
  EXPECT_EQ(scene->stage_label->self_modulate(), stage) << "the pinned starter grid shows the palette unmixed";
}

// Starts its own scene instead of using the shared fixture, because the developer flag has to be
// set before the scene starts.
struct DeveloperLevels : ::testing::Test {
  void SetUp() override {
    plat::clear_runtime_features();
    plat::set_feature(DEV_SANDBOX_FEATURE, true);
    scene = start_run_scene(app.tree());
  }
  // The runtime features are set through free functions and outlive this fixture, so they are
  // cleared here to keep developer mode out of later tests.
  void TearDown() override { plat::clear_runtime_features(); }
  // Members are destroyed in reverse order, so the app goes before the data folder declared above
  // it. The scene pointer is not deleted here.
  DataFolder data;
  plat::HeadlessApp app;
  RunScene* scene = nullptr;
};

// Mended: F7 added its 160 XP past the step without a level-up, so twice read
// "Player Level 1 | XP 320/180 | Next in 0 XP".
TEST_F(DeveloperLevels, F7TwiceTakesTheFirstLevelStep) {
  ASSERT_TRUE(scene->dev_sandbox_active);
  // Each pass sends a press and a release, making two separate key strokes. The first leaves 160
  // of 180 XP at level 1; the second brings 320, which pays the 180 step and leaves 140 of 295 at
  // level 2.
  for (int i = 0; i < 2; ++i) {
    app.tree().dispatch_input(plat::InputEvent::key_event(plat::Key::F7, true));
    app.tree().dispatch_input(plat::InputEvent::key_event(plat::Key::F7, false));
  }
  EXPECT_EQ(scene->player_level, 2);
  EXPECT_EQ(scene->player_xp, 140);
  EXPECT_EQ(scene->last_level_reward_summary, "Level 2: Shard Seeker level met; +1 Holvar Fragment");
  ASSERT_TRUE(scene->menu_player_level_label);
  EXPECT_EQ(scene->menu_player_level_label->text(), "Player Level 2 | XP 140/295 | Next in 155 XP");
  // The status names the amount of a single grant, not the 320 XP of both.
  EXPECT_EQ(scene->dev_sandbox_status, "+160 XP");
}

}  // namespace
}  // namespace game::testing

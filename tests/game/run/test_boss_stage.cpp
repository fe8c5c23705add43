// The boss stage in a live run: when it waits and when it starts, a fight won
// on the weak point and one escaped on the timer, the run's end in the middle
// of one, the spawns it throws and the bolts' aim and shatter.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "game/course/course_entities.h"
#include "game/course/procedural_spawner.h"
#include "game/craft/player_controller.h"
#include "game/interface/velith_entities.h"
#include "game/interface/velith_portal_stage.h"
#include "game/run/boss_entities.h"
#include "game/run_scene_constants.h"
#include "platform/scene_tree.h"
#include "platform/ui/ui.h"
#include "tests/game/scene_test.h"

namespace game {
namespace {

using testing::LiveRunTest;

// The scene-tree groups that boss bodies, plates, attacks and shards are looked up by. A node may
// be found under more than one of them, so both users of this list key on the node id and count it
// once.
constexpr const char* kBossGroups[] = {"boss_stage_entity",   "boss_stage_weak_point", "boss_stage_hazard",
                                       "boss_damaging_attack", "boss_attack_bolt",      "boss_stage_small_red_shard"};

// Fixture for a boss in a live run. A test calls play_tier first, which sets the tier, the stage
// and the run clock, and then either start_fight, to land at the beginning of the fight, or
// _start_boss_stage, to watch the corridor and the warning as well.
struct BossStageTest : LiveRunTest {
  // Only "beginner" can be started in play yet; the tests take the run's tier by hand.
  void play_tier(const std::string& tier, std::int64_t stage) {
    scene->active_difficulty_tier_id = tier;
    scene->active_encounter_tier_id = tier;
    // Comes after the tier ids, because the call takes no argument and has to read the tier from
    // the scene.
    scene->boss_next_stage = scene->_boss_first_stage_for_difficulty();
    scene->_enter_stage(stage);
    // Puts the run clock one second into the stage's time band, so that the clock agrees with the
    // stage entered by hand. With bands of 30 s, stage 5 gives 4 * 30 + 1 = 121 s.
    scene->run_elapsed_seconds = static_cast<double>(stage - 1) * STAGE_TIME_BAND_SECONDS + 1.0;
    // A test that needs the craft to take damage has to set this timer back to 0 first.
    scene->hit_recovery_timer = 1.0e6;  // the craft rides out every hit
  }
  ProceduralSpawner* course() const { return scene->spawner.get(); }
  float craft_x() const { return scene->player->position().x; }
  // Starts a boss and steps through its warning.
  void start_fight() {
    // Returns at the first moment of the fight, before its timers have thrown anything. The loop
    // also ends if the boss stage stops being active, so a cancelled stage cannot hang the test.
    scene->_start_boss_stage();
    while (scene->boss_stage_active && scene->boss_stage_warning_timer > 0.0) app.step();
  }
  std::size_t boss_nodes() const {
    // Deletion is queued, so a node may still be counted here until the frame ends. Tests that
    // expect 0 step the app once first.
    std::set<plat::NodeId> ids;
    for (const char* g : kBossGroups)
      for (plat::Node* n : scene->tree()->group_members(g)) ids.insert(n->id());
    return ids.size();
  }
  // Null while no plate is up, since the cast passes a null pointer through. Callers test the
  // result or wait in a loop for a plate.
  BossWeakPoint* weak_point() const { return dynamic_cast<BossWeakPoint*>(scene->boss_weak_point.get()); }
  std::string status() const { return scene->status_label->text(); }
  VelithPortalStage* portal() const { return scene->portal_stage.get(); }
  // Nothing of the portal mode is left: no corridor node, no walls, the chase view off.
  void expect_no_portal_left() const {
    // The flag, the corridor, the view, the node and the craft's collision switch are checked one
    // by one, because a clean-up could reset some of them and forget the rest.
    EXPECT_FALSE(portal()->active);
    EXPECT_FALSE(portal()->corridor_active());
    EXPECT_FALSE(portal()->view->is_active());
    EXPECT_EQ(scene->find_child("PortalCorridor"), nullptr);
    EXPECT_FALSE(scene->player.get()->corridor_collision_enabled);
  }
  // A course hazard, as the spawner lays one, at `at`.
  MovingHazard* course_hazard(plat::Vec2 at) {
    auto* hazard = course()->make_child<MovingHazard>("ProceduralMovingHazard");
    hazard->set_position(at);
    hazard->amplitude = 0.0;
    return hazard;
  }
};

TEST_F(BossStageTest, ADueBossWaitsForTheStagesBankWindowAndStartsAsItCloses) {
  play_tier("normal", 4);
  hold_the_course();
  // Half a frame short of the change to stage 5 at 120 s: the clock reads about 119.992, and one
  // step of 1/60 s takes it to about 120.008.
  scene->run_elapsed_seconds = 120.0 - 0.5 / 60.0;
  app.step();  // the change to stage 5 opens its bank window
  ASSERT_EQ(scene->current_stage, 5);
  ASSERT_TRUE(scene->extraction_gate_available);
  EXPECT_TRUE(scene->boss_stage_pending);
  EXPECT_FALSE(scene->boss_stage_active);
  int steps = 0;
  // The limit of 8 s lets the test fail instead of hanging if the window never closes. A window of
  // 7 s takes 420 steps, and one step either way is accepted for the edges.
  while (scene->extraction_gate_available && steps < 60 * 8) {
    app.step();
    ++steps;
  }
  EXPECT_NEAR(steps, 7 * 60, 1);
  EXPECT_TRUE(scene->boss_stage_active) << "the boss begins on the step the window closes";
  EXPECT_FALSE(scene->boss_stage_pending);
  EXPECT_EQ(scene->boss_health, 3);
  EXPECT_EQ(scene->run_boss_attempts, 1);
  EXPECT_TRUE(scene->boss_stage_seen_this_run);
  // The portal mode opens with it: the cue is the portal's, the boss waits
  // behind a corridor and its warning is lengthened to 3 s.
  const auto* portal = scene->portal_stage.get();
  ASSERT_TRUE(portal);
  EXPECT_TRUE(portal->active);
  ASSERT_TRUE(portal->corridor_active()) << portal->last_corridor_admission.reason();
  EXPECT_TRUE(scene->field_json("feedback_cue_ready_at")->contains("portal_enter"));
  EXPECT_DOUBLE_EQ(scene->boss_stage_warning_timer, 3.0);
  EXPECT_TRUE(scene->boss_stage_panel->is_visible());
  EXPECT_EQ(scene->boss_stage_title_label->text(), "CORRIDOR APPROACH");
  // Through the corridor, with the run's clock and the boss's standing still.
  const double run_time = scene->run_elapsed_seconds;
  for (steps = 0; portal->corridor_active() && steps < 60 * 30; ++steps) app.step();
  ASSERT_FALSE(portal->corridor_active());
  EXPECT_GT(steps, 60);
  // A step and a half of slack covers the steps on which the corridor is entered and left. A clock
  // that ran on inside would be off by more than a second, as the corridor takes over 60 steps.
  EXPECT_NEAR(scene->run_elapsed_seconds, run_time, 1.5 / 60.0);
  EXPECT_DOUBLE_EQ(scene->boss_stage_timer, BOSS_STAGE_DURATION);
  EXPECT_EQ(boss_nodes(), 1u) << "nothing but the body before the fight";
  EXPECT_TRUE(scene->boss_node->as_canvas_item()->is_visible()) << "the body shows again at the exit";
  // The title still counts from 3, so the time in the corridor took nothing from the lengthened
  // warning.
  EXPECT_EQ(scene->boss_stage_title_label->text(), "BOSS INCOMING 3s");
}

TEST_F(BossStageTest, ADueBossWaitsForTheUpgradeOfferAndForAnyWindowStillOpen) {
  // Two holds are tried, the upgrade offer alone and the offer together with an open bank window.
  // Closing the offer must start the boss in the first case and leave it pending in the second,
  // until the window has gone too.
  for (const bool window : {false, true}) {
    SCOPED_TRACE(window ? "a bank window is open too" : "only the offer");
    scene->start_run();
    play_tier("normal", 5);
    scene->run_elapsed_seconds = 150.0;
    scene->_show_upgrade_choice();
    if (window) scene->_activate_extraction_gate(5);
    scene->_maybe_start_boss_stage();
    EXPECT_TRUE(scene->boss_stage_pending);
    scene->_continue_without_upgrade();
    EXPECT_EQ(scene->boss_stage_active, !window);
    if (!window) continue;
    // Runs the window out by hand and calls the expiry directly, so the start of the boss is tied
    // to the expiry itself and not to something else in a full step.
    scene->extraction_gate_timer = 0.0;
    scene->_expire_extraction_gate_if_needed();
    EXPECT_TRUE(scene->boss_stage_active);
    EXPECT_FALSE(scene->boss_stage_pending);
  }
}

TEST_F(BossStageTest, BankingInTheWindowThatHoldsABossEndsTheRunWithoutIt) {
  play_tier("normal", 5);
  scene->run_elapsed_seconds = 150.0;
  scene->_activate_extraction_gate(4);
  scene->_maybe_start_boss_stage();
  ASSERT_TRUE(scene->boss_stage_pending);
  scene->extract_run();
  EXPECT_FALSE(scene->running);
  // Steps on after the run has ended, to show that the pending boss is not started later by an
  // update.
  app.step(10);
  EXPECT_FALSE(scene->boss_stage_active);
  EXPECT_EQ(scene->run_boss_attempts, 0);
}

TEST_F(BossStageTest, ShotsOnTheWeakPointsDefeatTheBossWithItsRewardsAndFullRecovery) {
  play_tier("master", 5);
  start_fight();
  int hits = 0;
  std::vector<std::string> hit_messages;
  for (int step = 0; step < 60 * 20 && scene->boss_health > 0; ++step) {
    app.step();
    if (BossWeakPoint* wp = weak_point(); wp && !wp->destroyed) {
      // Health, ammo and barrier are drained before each hit, so the full values checked after the
      // defeat can only have come from its recovery.
      scene->player_health = 12;
      scene->current_ammo = 0;
      scene->stone_skin_hits_remaining = 0;
      // Renewed at each hit. It replaces the very long recovery from play_tier with one that still
      // outlasts the wait for the next plate.
      scene->hit_recovery_timer = 10.0;  // the craft takes no damage on its way
      ASSERT_TRUE(wp->take_projectile_damage(1, "direct").accepted);
      ++hits;
      hit_messages.push_back(scene->last_feedback_message);
    }
  }
  // The defeat follows at the end of the next update (a step's own stage
  // clock may put its message over the defeat's at once).
  ASSERT_TRUE(scene->boss_stage_active);
  scene->_update_boss_stage(1.0 / 60.0);
  ASSERT_FALSE(scene->boss_stage_active);
  // One point per plate: the boss has 5 health on this tier, and the messages run from 4/5 down to
  // 0/5.
  EXPECT_EQ(hits, 5);
  EXPECT_EQ(hit_messages.front(), "BOSS WEAK POINT HIT | HP 4/5");
  EXPECT_EQ(hit_messages.back(), "BOSS WEAK POINT HIT | HP 0/5");
  EXPECT_EQ(scene->run_boss_wins, 1);
  EXPECT_EQ(scene->run_boss_escapes, 0);
  EXPECT_EQ(scene->run_boss_bonus_fragments, 1);
  EXPECT_EQ(scene->run_boss_xp_bonus, 120);
  // The boss bonus is part of the bank payout, added after the pacing cap and the multiplier.
  const std::int64_t payout = scene->_predicted_extract_fragments();
  // The payout is predicted with the bonus and again without it. A difference of exactly 1 shows
  // that neither the cap nor the multiplier has touched the bonus; the field is then put back.
  scene->run_boss_bonus_fragments = 0;
  EXPECT_EQ(payout, scene->_predicted_extract_fragments() + 1);
  scene->run_boss_bonus_fragments = 1;
  EXPECT_EQ(scene->player_health, 100);
  EXPECT_EQ(scene->current_ammo, scene->max_ammo);
  EXPECT_EQ(scene->stone_skin_hits_remaining, scene->_stone_skin_max_charges());
  EXPECT_EQ(scene->last_feedback_message, "BOSS DEFEATED • FULL HP • FULL AMMO • FULL BARRIER • +1F");
  EXPECT_EQ(status(), "Boss defeated: full recovery claimed. Next boss at Stage 10.");
  EXPECT_EQ(scene->boss_next_stage, 10);
  EXPECT_NEAR(scene->boss_next_eligible_run_seconds, scene->run_elapsed_seconds + 90.0, 1e-9);
  EXPECT_TRUE(scene->boss_stage_completed_this_run);
  EXPECT_FALSE(scene->boss_stage_panel->is_visible());
}

TEST_F(BossStageTest, AnEscapeBringsTheBossBackSoonerAndTheExitRecoverySlowsTheWorld) {
  play_tier("normal", 5);
  const double distance_before = static_cast<double>(scene->distance);
  start_fight();
  const float fight_start_x = craft_x();
  // Stops a little before the timer runs out. The rest is played through _update_boss_stage alone,
  // so no other part of a full step can change the message, the status line or the timers checked
  // right after the escape.
  while (scene->boss_stage_timer > 0.1) {
    app.step();
    if (BossWeakPoint* wp = weak_point()) wp->durability = 1000;  // never broken
  }
  while (scene->boss_stage_active) scene->_update_boss_stage(1.0 / 60.0);
  EXPECT_EQ(scene->run_boss_escapes, 1);
  EXPECT_EQ(scene->run_boss_wins, 0);
  EXPECT_EQ(scene->run_boss_bonus_fragments, 0);
  EXPECT_EQ(scene->last_feedback_message, "BOSS ESCAPED • NO CLEAR REWARD");
  EXPECT_EQ(status(), "Boss escaped: no clear reward. It returns at Stage 8.");
  // The wait after an escape is 54 s, and the return is 3 stages on. The win in the test above, on
  // another tier, gives 90 s and 5 stages.
  EXPECT_NEAR(scene->boss_next_eligible_run_seconds, scene->run_elapsed_seconds + 54.0, 1e-9);
  // The boss route is left out of the score.
  EXPECT_GT(scene->unscored_boss_route_distance, static_cast<double>(craft_x() - fight_start_x));
  EXPECT_LE(static_cast<double>(scene->distance), distance_before + 1.0);
  // Exit recovery: the world at 0.62, no course laid, then the course resumes 1120 ahead.
  EXPECT_DOUBLE_EQ(scene->boss_exit_recovery_timer, 3.0);
  EXPECT_DOUBLE_EQ(scene->_current_world_speed_multiplier(), 0.62);
  EXPECT_FALSE(course()->generation_suspended);
  const double resume_x = course()->next_spawn_x;
  EXPECT_GE(resume_x, craft_x() + 1120.0 - 1.0);
  // 175 steps are about 2.92 s, just inside the recovery of 3 s, so the spawn position must not
  // have moved yet.
  app.step(60 * 3 - 5);
  EXPECT_EQ(course()->next_spawn_x, resume_x) << "no course during the recovery";
  EXPECT_EQ(boss_nodes(), 0u);
}

TEST_F(BossStageTest, TheRunsEndDuringAFightLeavesNoBossNodeAfterTheFrame) {
  play_tier("master", 5);
  start_fight();
  // The shard wave's turn first (four shards on five lanes), then the fight's own turns.
  scene->boss_wave_index = 4;
  ASSERT_TRUE(scene->_spawn_boss_wave());
  EXPECT_EQ(scene->tree()->group_members("boss_stage_small_red_shard").size(), 4u);
  while (scene->boss_wave_index < 7 && scene->boss_stage_active) app.step();
  ASSERT_TRUE(scene->boss_stage_active);
  // Makes sure that several nodes are alive when the run ends; otherwise the count of 0 below
  // would prove little.
  ASSERT_GT(boss_nodes(), 3u);
  // Barrier, recovery time and health are all lowered, because any one of them could let the craft
  // survive the hit that has to end the run.
  scene->stone_skin_hits_remaining = 0;
  scene->hit_recovery_timer = 0.0;
  scene->player_health = 1;
  scene->_apply_player_hazard_hit(PLAYER_HIT_DAMAGE);
  ASSERT_FALSE(scene->running);
  app.step();
  EXPECT_EQ(boss_nodes(), 0u);
  EXPECT_FALSE(scene->boss_node);
  EXPECT_FALSE(scene->boss_stage_active);
  EXPECT_EQ(scene->run_boss_wins + scene->run_boss_escapes, 0) << "an unfinished boss is neither";
  EXPECT_FALSE(scene->boss_stage_panel->is_visible());
  expect_no_portal_left();
}

TEST_F(BossStageTest, TheRunsEndInTheCorridorLeavesNoWallsNoBossAndNoChaseView) {
  play_tier("normal", 5);
  scene->player->set_position({3000.0f, 362.5f});  // past the run's starting hazard, which refuses a corridor
  hold_the_course();
  scene->_start_boss_stage();
  // A refused corridor would leave nothing to clean up and the test would pass for the wrong
  // reason, so its admission is required and the refusal's reason is printed.
  ASSERT_TRUE(portal()->corridor_active()) << portal()->last_corridor_admission.reason();
  app.step(30);
  ASSERT_TRUE(portal()->view->is_active());
  scene->_end_run("Failed");
  app.step();
  EXPECT_EQ(boss_nodes(), 0u);
  EXPECT_FALSE(scene->boss_node);
  EXPECT_FALSE(scene->boss_stage_panel->is_visible());
  expect_no_portal_left();
}

// A fatal bolt used to leave the bolt loop running: on the top tiers a later
// bolt beside a course hazard shattered it into two shards after the clean-up,
// which stayed behind the results with "BOSS SHATTER" after "FAILED".
TEST_F(BossStageTest, ABoltThatEndsTheRunStopsEveryLaterBolt) {
  // A top tier is needed, because on the others a bolt never shatters a hazard and the second bolt
  // could do no harm whatever the loop did.
  play_tier("master", 5);
  start_fight();
  scene->_spawn_boss_attack_bolt();
  scene->_spawn_boss_attack_bolt();
  std::vector<BossAttackBolt*> bolts;
  for (plat::Node* n : scene->tree()->group_members("boss_attack_bolt")) bolts.push_back(dynamic_cast<BossAttackBolt*>(n));
  ASSERT_EQ(bolts.size(), 2u);
  const plat::Vec2 craft = scene->player->position();
  // The first bolt sits on the craft and is the fatal one. It has to be handled before the second:
  // in the other order the shatter would rightly happen while the run was still going.
  bolts[0]->set_position(craft);
  // 300 ahead is far outside the 42 at which a bolt hits the craft, so the second bolt can meet
  // nothing but this hazard.
  MovingHazard* hazard = course_hazard({craft.x + 300.0f, craft.y});
  bolts[1]->set_position(hazard->position());
  scene->stone_skin_hits_remaining = 0;
  scene->hit_recovery_timer = 0.0;
  // Exactly one bolt's damage, so a single hit brings health to 0.
  scene->player_health = BOSS_ATTACK_BOLT_DAMAGE;
  // With a time step of 0 the bolts do not travel, and contact is judged at the places set above.
  scene->_update_boss_attack_bolts(0.0);
  EXPECT_FALSE(scene->running);
  app.step();
  EXPECT_EQ(boss_nodes(), 0u);
  // A shatter would have removed the hazard, so its survival shows that the second bolt was not
  // handled.
  EXPECT_FALSE(hazard->is_queued_for_deletion());
  EXPECT_NE(scene->last_feedback_message, "BOSS SHATTER");
}

TEST_F(BossStageTest, ABoltShattersACourseHazardOnlyOnTheTopTiers) {
  for (const char* tier : {"master", "beginner"}) {
    SCOPED_TRACE(tier);
    scene->start_run();
    play_tier(tier, 5);
    start_fight();
    scene->_spawn_boss_attack_bolt();
    auto* bolt = dynamic_cast<BossAttackBolt*>(scene->tree()->group_members("boss_attack_bolt").front());
    const plat::Vec2 at = {craft_x() + 400.0f, 300.0f};
    MovingHazard* hazard = course_hazard(at);
    bolt->set_position(at + plat::Vec2{30.0f, 0.0f});
    scene->_update_boss_attack_bolts(0.0);
    EXPECT_TRUE(bolt->is_queued_for_deletion()) << "the bolt is spent either way";
    const bool top = std::string(tier) == "master";
    EXPECT_EQ(hazard->is_queued_for_deletion(), top);
    std::vector<plat::Vec2> shards;
    for (plat::Node* n : scene->tree()->group_members("boss_stage_small_red_shard"))
      shards.push_back(dynamic_cast<plat::Node2D*>(n)->position());
    if (top) {
      // The shards are placed from the hazard and not from the bolt, which stands 30 to its right.
      // With the hazard at height 300 they lie at heights 270 and 330, 18 to its left and 22 to
      // its right.
      EXPECT_EQ(shards, (std::vector<plat::Vec2>{at + plat::Vec2{-18, -30}, at + plat::Vec2{22, 30}}));
      EXPECT_EQ(scene->last_feedback_message, "BOSS SHATTER");
    } else {
      EXPECT_TRUE(shards.empty());
    }
    // Lets the queued deletions happen before the next tier's run starts and looks up its own
    // bolts and shards.
    app.step();
  }
}

// The touch used to report without marking the plate destroyed, so a shot in
// the same frame was accepted and the boss lost two points for one plate.
TEST_F(BossStageTest, AWeakPointTouchedByTheCraftCountsOnceEvenWithAShotInTheSameFrame) {
  play_tier("normal", 5);
  start_fight();
  while (!weak_point() && scene->boss_stage_active) app.step();
  BossWeakPoint* wp = weak_point();
  ASSERT_TRUE(wp);
  const std::int64_t health = scene->boss_health;
  // Emits the touch signal by hand, with the craft as the body, so that touch and shot fall in the
  // same frame without flying the craft there.
  wp->body_entered.emit(scene->player.get());
  EXPECT_TRUE(wp->destroyed);
  EXPECT_FALSE(wp->take_projectile_damage(1, "direct").accepted);
  EXPECT_EQ(scene->boss_health, health - 1);
  // A splash never reaches a live plate; a second touch reports nothing.
  app.step();
  while (!weak_point() && scene->boss_stage_active) app.step();
  BossWeakPoint* next = weak_point();
  ASSERT_TRUE(next);
  EXPECT_FALSE(next->take_projectile_damage(1, "splash").accepted);
  EXPECT_EQ(scene->boss_health, health - 1);
}

TEST_F(BossStageTest, TheFightThrowsItsTimetableAndNoSpawnBelongsToTheSpawner) {
  play_tier("normal", 5);
  scene->_start_boss_stage();
  struct Seen {
    // Counted from the boss timer, which stands still during the corridor and the warning, so
    // anything seen before the fight reads 0.
    double fight_seconds;
    std::string name;
    plat::Vec2 from_craft;
  };
  std::vector<Seen> seen;
  std::set<plat::NodeId> known;
  const auto look = [&] {
    for (const char* g : kBossGroups)
      for (plat::Node* n : scene->tree()->group_members(g))
        if (known.insert(n->id()).second)
          seen.push_back({BOSS_STAGE_DURATION - scene->boss_stage_timer, std::string(n->name()),
                          dynamic_cast<plat::Node2D*>(n)->global_position() - scene->player->position()});
  };
  look();
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].name, "CindralBossStageEntity");
  // The body starts 580 ahead of the craft and at its height.
  EXPECT_EQ(seen[0].from_craft, (plat::Vec2{580.0f, 0.0f}));
  while (scene->boss_stage_active && scene->boss_wave_index < 4) {
    app.step();
    look();
    for (const char* g : kBossGroups)
      for (plat::Node* n : scene->tree()->group_members(g)) {
        EXPECT_NE(n->parent(), scene->spawner.get()) << n->name();
      }
  }
  // Fight time, kind and place of the first spawns: four triangles, a capsule, the plate.
  ASSERT_GE(seen.size(), 7u);
  for (int i = 1; i <= 4; ++i) {
    EXPECT_NEAR(seen[i].fight_seconds, 2.05, 1.5 / 60.0);
    EXPECT_EQ(seen[i].name.rfind("BossStaticRedTriangleHazard", 0), 0u);
  }
  // The offset was taken at the spawn but is compared with the craft's present height, so this
  // also relies on the craft having kept its height since then.
  EXPECT_EQ(seen[1].from_craft.y, 252.0f - scene->player->position().y) << "lane 0 is the free lane of wave 0";
  EXPECT_EQ(seen[5].name, "BossBlueAmmoPickup");
  EXPECT_NEAR(seen[5].fight_seconds, 2.4, 1.5 / 60.0);
  EXPECT_EQ(seen[6].name, "BossTealWeakPoint");
  EXPECT_NEAR(seen[6].fight_seconds, 2.45, 1.5 / 60.0);
  // The first bolt waits until the triangles are 100 behind the craft, then flies at it.
  const auto bolt = std::find_if(seen.begin(), seen.end(), [](const Seen& s) { return s.name == "BossAttackBolt"; });
  ASSERT_NE(bolt, seen.end());
  // 2.05 s is the first wave and one interval of 2.85 s makes 4.9 s, so a bolt thrown straight
  // away at the second wave's turn would fail here.
  EXPECT_GT(bolt->fight_seconds, 2.05 + BOSS_WAVE_INTERVAL);
  const auto mover = std::find_if(seen.begin(), seen.end(), [](const Seen& s) { return s.name == "BossMovingHazard"; });
  ASSERT_NE(mover, seen.end());
  EXPECT_GT(mover->fight_seconds, bolt->fight_seconds);
}

TEST_F(BossStageTest, APauseHoldsTheBossAndASlowPulseStretchesTheFightButNotTheWarning) {
  play_tier("normal", 5);
  scene->_start_boss_stage();
  scene->_toggle_pause();
  const double warning = scene->boss_stage_warning_timer;
  app.step(30);
  EXPECT_EQ(scene->boss_stage_warning_timer, warning);
  scene->_toggle_pause();
  // Long enough to outlast both measurements, the six steps of warning and the sixty of fight.
  scene->slow_pulse_timer = 100.0;
  app.step(6);
  EXPECT_NEAR(scene->boss_stage_warning_timer, warning - 6.0 / 60.0, 1e-9) << "the warning runs on real time";
  while (scene->boss_stage_warning_timer > 0.0) app.step();
  const double fight = scene->boss_stage_timer;
  app.step(60);
  // Sixty steps are one real second, of which the slow pulse lets 0.52 s pass for the fight.
  EXPECT_NEAR(fight - scene->boss_stage_timer, 0.52, 1e-9) << "the fight runs on the world's time";
}

TEST_F(BossStageTest, LeavingARunInABossHidesItsPanelAndTheNextRunStartsWithout) {
  for (const bool to_menu : {false, true}) {
    SCOPED_TRACE(to_menu ? "back to the menu" : "restart");
    scene->start_run();
    play_tier("normal", 5);
    start_fight();
    // About 3.3 s, so that the fight is well under way and has nodes to leave behind.
    app.step(200);
    ASSERT_TRUE(scene->boss_stage_panel->is_visible());
    ASSERT_GT(boss_nodes(), 0u);
    scene->_toggle_pause();
    if (to_menu) {
      // The panel is checked before the next run starts, because start_run might hide it as well
      // and cover up a menu path that does not.
      scene->_return_to_menu_after_run();
      EXPECT_FALSE(scene->boss_stage_panel->is_visible());
      scene->start_run();
    } else {
      scene->restart_run();
    }
    app.step();
    EXPECT_FALSE(scene->boss_stage_panel->is_visible());
    EXPECT_FALSE(scene->boss_stage_active);
    EXPECT_EQ(boss_nodes(), 0u);
    EXPECT_EQ(scene->run_boss_attempts, 0);
    expect_no_portal_left();
  }
}

TEST_F(BossStageTest, ThePanelAndTheStatusLineSpeakTouchOrKeyboard) {
  struct Row {
    bool touch;
    const char* status_start;
    const char* warning_line;
    const char* fight_line;
  };
  const Row rows[] = {
      {false, "Boss incoming: dodge the telegraphed attacks; BLUE AMMO refills F shots;",
       "Red hurts • BLUE AMMO refills F shots", "F shoots teal weak points • Kill = full recovery • Time = escape"},
      {true, "Boss incoming: dodge the marked attacks; BLUE AMMO refills SHOOT;", "Red hurts • BLUE AMMO refills SHOOT",
       "SHOOT weak points • Clear heals • Time = escape"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.touch ? "touch" : "keyboard");
    scene->mobile_preview_forced = r.touch;
    scene->start_run();
    play_tier("normal", 5);
    scene->_start_boss_stage();
    EXPECT_EQ(status().rfind(r.status_start, 0), 0u) << status();
    EXPECT_EQ(scene->boss_stage_instruction_label->text(), r.warning_line);
    while (scene->boss_stage_warning_timer > 0.0) app.step();
    // One step beyond the warning, so that the panel has been rewritten with the fight's own line
    // and title.
    app.step();
    EXPECT_EQ(scene->boss_stage_instruction_label->text(), r.fight_line);
    EXPECT_EQ(scene->boss_stage_title_label->text(), "BOSS STAGE 17s");
    EXPECT_EQ(scene->boss_stage_health_bar->value(), 3.0);
  }
}

TEST_F(BossStageTest, TheFacetPassFinishesEveryBossBodyAsItArrives) {
  play_tier("master", 5);
  start_fight();
  scene->_spawn_boss_attack_bolt();
  scene->_spawn_boss_weak_point();
  scene->_spawn_boss_ammo_pickup();
  scene->_spawn_boss_static_hazard({craft_x() + 900.0f, 360.0f});
  scene->_spawn_boss_moving_hazard({craft_x() + 900.0f, 252.0f}, "diagonal");
  scene->_spawn_boss_small_red_shard({craft_x() + 900.0f, 468.0f});
  // Runs the deferred calls without a full step, so the fight does not move on and add spawns of
  // its own to the count.
  app.tree().flush_deferred();  // the end of the frame they were added in
  int finished = 0;
  // Walks the whole tree below the scene with an explicit stack. The order of the visits does not
  // matter, as each node is judged by itself.
  std::vector<plat::Node*> pending(scene->children().size());
  std::transform(scene->children().begin(), scene->children().end(), pending.begin(), [](const auto& c) { return c.get(); });
  while (!pending.empty()) {
    plat::Node* n = pending.back();
    pending.pop_back();
    for (const auto& c : n->children()) pending.push_back(c.get());
    // The prefix picks out the spawns made above; a name such as CindralBossStageEntity does not
    // begin with it and is passed over.
    if (n->name().rfind("Boss", 0) == 0 && VelithEntities::is_solid_body_name(n->name())) {
      EXPECT_TRUE(n->has_tag(VelithEntities::FACET_TAG)) << n->name();
      EXPECT_EQ(static_cast<plat::Polygon2D*>(n)->material().shader, VelithEntities::facet_shader()) << n->name();
      ++finished;
    }
  }
  // Six spawns, six finished bodies. Without this count the walk would also pass if it matched
  // nothing.
  EXPECT_EQ(finished, 6);
}

// The fight's numbers, pinned once against what they rule: each timer starts
// again at its interval once it fires, a capsule carries one round, and a bolt
// hits the craft from 42 away but not from further.
TEST_F(BossStageTest, TheFightsTimersStartAgainAtTheirIntervalsAndABoltHitsFrom42) {
  play_tier("normal", 5);
  start_fight();
  ASSERT_TRUE(scene->boss_stage_active);
  struct Case {
    const char* what;
    double RunScene::*timer;
    double interval;  // s of fight time
  };
  const Case cases[] = {{"a wave", &RunScene::boss_wave_timer, 2.85},
                        {"a weak point", &RunScene::boss_weak_point_timer, 2.45},
                        {"an ammo capsule", &RunScene::boss_ammo_timer, 2.9}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The two timers not under test are put far off, so one update fires a single timer.
    scene->boss_wave_timer = scene->boss_weak_point_timer = scene->boss_ammo_timer = 100.0;
    // One update of 1/60 s takes this below zero. The timer must then read the full interval, so
    // the overshoot is dropped: carried over, a wave would restart at about 2.833 instead of 2.85.
    scene->*c.timer = 1e-6;
    scene->_update_boss_stage(1.0 / 60.0);
    EXPECT_DOUBLE_EQ(scene->*c.timer, c.interval);
  }
  // Thrown by the last case above, when the ammo timer fired.
  const auto* capsule = dynamic_cast<const AmmoPickup*>(scene->get_node("BossBlueAmmoPickup"));
  ASSERT_NE(capsule, nullptr);
  EXPECT_EQ(capsule->amount, 1);

  for (const float away : {42.0f, 42.5f}) {
    SCOPED_TRACE(away);
    scene->_spawn_boss_attack_bolt();
    BossAttackBolt* bolt = nullptr;
    for (plat::Node* n : scene->tree()->group_members("boss_attack_bolt"))
      if (!n->is_queued_for_deletion()) bolt = dynamic_cast<BossAttackBolt*>(n);
    ASSERT_NE(bolt, nullptr);
    // At its speed of 520 a bolt would cover about 8.7 in this one update, far more than the 0.5
    // that separates the hit from the miss.
    bolt->velocity = {};
    bolt->set_position(scene->player->position() + plat::Vec2{away, 0.0f});
    scene->_update_boss_attack_bolts(1.0 / 60.0);
    EXPECT_EQ(bolt->is_queued_for_deletion(), away <= 42.0f);
    bolt->queue_free();
  }
}

TEST_F(BossStageTest, BoltsFlyAtTheCraftAndHurtIt) {
  play_tier("normal", 5);
  start_fight();
  // Moves the craft up or down from where the fight began, so that the direction checked below has
  // a vertical part too.
  scene->player->set_position({scene->player->position().x, 500.0f});
  scene->_spawn_boss_attack_bolt();
  auto* bolt = dynamic_cast<BossAttackBolt*>(scene->tree()->group_members("boss_attack_bolt").front());
  // Bolts aim at a point 24 ahead of the craft's centre, fixed when they are thrown.
  const plat::Vec2 aim = scene->player->position() + plat::Vec2{24.0f, 0.0f};
  const plat::Vec2 toward = (aim - bolt->position()).normalized();
  EXPECT_NEAR(bolt->velocity.x, toward.x * 520.0f, 1e-3f);
  EXPECT_NEAR(bolt->velocity.y, toward.y * 520.0f, 1e-3f);
  EXPECT_NEAR(bolt->rotation(), std::atan2(toward.y, toward.x), 1e-5f);
  // Still craft, still world: it arrives and costs 35.
  scene->stone_skin_hits_remaining = 0;
  // Undoes the long recovery from play_tier, which would otherwise swallow the hit.
  scene->hit_recovery_timer = 0.0;
  // At most 2 s of flight, which is 1040 of travel and ample for the distance. If the bolt never
  // hits, the loop still ends and the health check fails.
  for (int i = 0; i < 120 && !bolt->is_queued_for_deletion(); ++i) scene->_update_boss_attack_bolts(1.0 / 60.0);
  EXPECT_EQ(scene->player_health, 100 - 35);
}

}  // namespace
}  // namespace game

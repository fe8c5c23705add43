// The safety net of every cluster: tier enforcement removes what the content
// tier does not allow, at once, and writes the census; the named-pattern spawn
// runs it too.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "game/course/course_entities.h"
#include "game/course/shard.h"
#include "game/course/timing_rotor.h"
#include "tests/game/course/spawner_test.h"

using namespace game;
using game::testing::SpawnerTest;

namespace {

struct TierEnforcement : SpawnerTest {
  // A child of the given kind laid straight under the spawner (no factory
  // gate), as a layout of a higher tier would have left it.
  plat::Node* add(std::string_view what, float x, float y = 360) {
    std::unique_ptr<plat::Node2D> node;
    if (what == "spike") node = std::make_unique<Hazard>();
    else if (what == "mover") node = std::make_unique<MovingHazard>();
    else if (what == "diagonal") {
      auto m = std::make_unique<MovingHazard>();
      m->motion_mode = "diagonal";
      node = std::move(m);
    } else if (what == "target") node = std::make_unique<DestroyableTarget>();
    else if (what == "burden") node = std::make_unique<NegativeArtifact>();
    else if (what == "timing") node = std::make_unique<CindralTimingRotor>();
    else if (what == "phase") {
      auto r = std::make_unique<CindralTimingRotor>();
      r->variant_id = "phase";
      node = std::move(r);
    } else if (what == "followup") {
      node = std::make_unique<Hazard>();
      node->set_tag("rotor_followup_pressure", true);
    } else node = std::make_unique<AmmoPickup>();
    node->set_position({x, y});
    return spawner->add_child(std::move(node));
  }

  static std::vector<std::string> names(const std::vector<HostileRole>& roles) {
    std::vector<std::string> out;
    for (HostileRole r : roles) out.emplace_back(hostile_role_name(r));
    return out;
  }
};

}  // namespace

TEST_F(TierEnforcement, KeepsWhatTheContentTierAllowsAndRemovesTheRestAtOnce) {
  struct Case {
    const char* tier;
    std::vector<const char*> laid;
    std::vector<std::string> kept;
    std::vector<std::string> removed;
  };
  const std::vector<Case> cases = {
      {"beginner", {"spike", "ammo", "target"}, {"static_hazard", "breakable_target"}, {}},
      {"beginner", {"diagonal", "spike"}, {"static_hazard"}, {"diagonal_mover"}},
      // One mover per cluster up to "normal": the second goes.
      {"normal", {"mover", "mover", "spike"}, {"single_axis_mover", "static_hazard"}, {"single_axis_mover"}},
      // A mover the role refuses still counts toward the cap.
      {"normal", {"diagonal", "mover"}, {}, {"diagonal_mover", "single_axis_mover"}},
      {"hard", {"mover", "diagonal", "mover"}, {"single_axis_mover", "diagonal_mover"}, {"single_axis_mover"}},
      {"hard", {"timing", "burden"}, {}, {"timing_rotor", "optional_burden"}},
      {"expert", {"timing", "phase"}, {"timing_rotor"}, {"phase_rotor"}},
      {"master", {"phase", "burden", "followup"}, {"phase_rotor", "optional_burden"}, {"static_hazard"}},
      {"impossible", {"phase", "followup"}, {"phase_rotor", "static_hazard"}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tier);
    spawner->set_build_profile(profile("beginner", c.tier));
    const std::size_t first = spawner->child_count();
    float x = 3000;
    for (const char* what : c.laid) add(what, x += 100);
    spawner->current_pattern = PatternId::storm_mix;
    spawner->_enforce_tier_children(first);

    const TierCensus& census = spawner->last_tier_census;
    EXPECT_TRUE(census.held);
    EXPECT_EQ(census.tier, c.tier);
    EXPECT_EQ(census.selected_tier, "beginner");
    EXPECT_EQ(census.pattern, PatternId::storm_mix);
    EXPECT_EQ(names(census.roles), c.kept);
    EXPECT_EQ(names(census.removed_roles), c.removed);
    // The removed are gone now, not at the end of the frame; the kept carry their role.
    std::vector<std::string> tagged;
    std::size_t left = 0;
    for (std::size_t i = first; i < spawner->child_count(); ++i) {
      ++left;
      const plat::Node* child = spawner->child(i);
      EXPECT_FALSE(child->is_queued_for_deletion());
      if (child->has_tag("tier_role")) tagged.push_back(child->tag_string("tier_role"));
    }
    EXPECT_EQ(left, c.laid.size() - c.removed.size());
    EXPECT_EQ(tagged, c.kept);
  }
}

TEST_F(TierEnforcement, OnlyTheNewChildrenAreJudged) {
  spawner->set_build_profile(profile("beginner", "hard"));
  add("diagonal", 2500);
  const std::size_t first = spawner->child_count();
  add("spike", 2600);
  spawner->set_build_profile(profile("beginner", "beginner"));
  spawner->_enforce_tier_children(first);
  EXPECT_EQ(spawner->child_count(), first + 1) << "the older diagonal mover is not this cluster's";
  EXPECT_TRUE(spawner->last_tier_census.removed_roles.empty());
}

TEST_F(TierEnforcement, EveryClusterOfTheDriverAndEveryNamedSpawnWritesTheCensus) {
  spawner->set_build_profile(profile("normal"));
  craft->set_position({2000, 360});
  spawner->update_spawner();
  const TierCensus& census = spawner->last_tier_census;
  ASSERT_TRUE(census.held);
  EXPECT_EQ(census.tier, "normal");
  EXPECT_EQ(census.selected_tier, "normal");
  EXPECT_EQ(census.delivered_pattern, spawner->current_pattern);
  EXPECT_EQ(census.roles, census.delivered_roles) << "nothing was refused or replaced";

  ASSERT_TRUE(spawner->debug_spawn_pattern("Spike Gate", 6000));
  EXPECT_EQ(census.pattern, PatternId::spike_gate);
  EXPECT_EQ(census.delivered_pattern, PatternId::spike_gate);
  ASSERT_FALSE(census.roles.empty());
  for (HostileRole r : census.roles) EXPECT_EQ(r, HostileRole::static_hazard);
  EXPECT_TRUE(census.removed_roles.empty());
}

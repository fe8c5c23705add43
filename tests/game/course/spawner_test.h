// A spawner on its own: a headless world with the craft at (120, 360) and a
// configured spawner at the origin, seeded, with helpers to send a profile
// and to read the entities a call added.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/course/build_profile.h"
#include "game/course/procedural_spawner.h"
#include "game/craft/player_controller.h"
#include "platform/backend/headless/headless_app.h"

namespace game::testing {

struct SpawnerTest : ::testing::Test {
  void SetUp() override {
    craft = app.tree().root()->make_child<PlayerController>("Player");
    craft->add_to_group("player");
    craft->add(std::make_unique<plat::CollisionShape2D>("Shape", plat::RectangleShape{{32, 32}}));
    craft->set_position({120, 360});
    spawner = app.tree().root()->make_child<ProceduralSpawner>("ProceduralSpawner");
    spawner->set_lanes({270, 360, 450});
    spawner->configure(craft);
    spawner->set_run_seed(1234);
  }

  // A profile with both tiers, the craft's defaults and full ammo.
  static BuildProfile profile(std::string start = "beginner", std::string content = "") {
    BuildProfile p;
    p.difficulty_tier_id = start;
    p.encounter_tier_id = content.empty() ? start : content;
    p.current_ammo = 6;
    p.max_ammo = 6;
    p.difficulty_arena_min_y = 245;
    p.difficulty_arena_max_y = 475;
    return p;
  }

  // "kind x y" of every child from `first` on, jitter-free positions as laid.
  std::vector<std::string> entities_from(std::size_t first) const {
    std::vector<std::string> out;
    const auto& kids = spawner->children();
    for (std::size_t i = first; i < kids.size(); ++i) {
      const auto* item = dynamic_cast<const plat::Node2D*>(kids[i].get());
      const plat::Vec2 p = item ? item->position() : plat::Vec2{};
      char line[96];
      std::snprintf(line, sizeof line, "%s %g %g", std::string(course_kind_name(ProceduralSpawner::kind_of(kids[i].get()))).c_str(),
                    static_cast<double>(p.x), static_cast<double>(p.y));
      out.emplace_back(line);
    }
    return out;
  }

  plat::HeadlessApp app;
  PlayerController* craft = nullptr;
  ProceduralSpawner* spawner = nullptr;
};

}  // namespace game::testing

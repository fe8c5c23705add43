// The Run Spark and the static hazard: overlap areas that only report the
// craft (a body in the group "player"); the run scene's handlers apply every
// effect.
#pragma once

#include "game/course/course_kind.h"
#include "platform/physics.h"

namespace game {

// A pickup reports at most once, then hides and goes silent (detection off
// now, detectability off at the end of the physics step).
class Shard : public plat::Area2D {
 public:
  explicit Shard(std::string name = "Shard");
  const char* type_name() const override { return "Shard"; }
  std::uint8_t game_kind() const override { return course_kind_tag(CourseKind::shard); }

  // Back at `start_position`, collectable and shown again (the run scene's own shard).
  void reset_shard(plat::Vec2 start_position);

  bool collected = false;
  plat::Signal<> shard_collected;

 private:
  void on_body_entered(plat::Node* body);
};

class Hazard : public plat::Area2D {
 public:
  explicit Hazard(std::string name = "Hazard");
  const char* type_name() const override { return "Hazard"; }
  std::uint8_t game_kind() const override { return course_kind_tag(CourseKind::static_hazard); }

  // Every contact of the craft, for as long as the hazard exists.
  plat::Signal<> player_hit;
};

}  // namespace game

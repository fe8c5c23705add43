// The safety net every cluster of the streaming driver passes before it
// counts as delivered.
//
// First, tier enforcement: a new hostile entity that the content tier does not
// allow (a role above the tier, a mover beyond the tier's cap, a rotor's
// follow-up spike below "impossible") is destroyed at once, so no later step
// of the cluster sees it, and the census records what was kept and what went.
//
// Second, runtime admission: the route certifier's stateful model must prove
// that the live craft, from the height and vertical velocity it has now, can
// still steer through every live hazard (old ones too, not only the new) to
// 430 units past the new anchor, at the certification forward speed and with
// its real acceleration and braking. The proof runs inside the fixed step
// under a wall-clock budget of 8 ms read from the platform's microsecond
// clock; a cluster that cannot be proved for any reason, a spent budget
// included, is destroyed at once and a Recovery Lane is laid at the same
// anchor instead. A slow machine thus lays more Recovery Lanes; it never
// stalls the game and never delivers an unproved cluster.
//
// Two cases need no proof: a live lock-on sweeper (it is placed only when
// nothing collidable lies ahead, and the course waits for it), and a cluster
// with nothing a craft could touch (pickups only).
#include <vector>

#include "game/course/procedural_spawner.h"

namespace game {

namespace {

bool is_mover(HostileRole role) {
  return role == HostileRole::single_axis_mover || role == HostileRole::diagonal_mover;
}

}  // namespace

void ProceduralSpawner::_enforce_tier_children(std::size_t first_new) {
  // 1. The census starts over for this cluster.
  const std::string_view tier = _content_tier_id();
  last_tier_census = {};
  TierCensus& census = last_tier_census;
  census.held = true;
  census.tier = tier;
  census.selected_tier = _difficulty_tier_id();
  census.pattern = current_pattern;
  census.delivered_pattern = current_pattern;
  // 2-3. The new hostile children in creation order, each against the tier.
  const int mover_cap = CindralEncounterPolicy::max_moving_hazards(tier);
  const bool followups_allowed = CindralEncounterPolicy::rotor_followup_allowed(tier);
  int movers = 0;
  std::vector<plat::Node*> refused;
  const auto& kids = children();
  for (std::size_t i = first_new; i < kids.size(); ++i) {
    plat::Node* child = kids[i].get();
    if (pending_deletion(child)) continue;
    const HostileRole role = _hostile_role_for(child);
    if (role == HostileRole::none) continue;
    bool allowed = CindralEncounterPolicy::hostile_role_allowed(role, tier);
    if (is_mover(role)) allowed = ++movers <= mover_cap && allowed;
    if (child->tag_bool("rotor_followup_pressure") && !followups_allowed) allowed = false;
    if (allowed) {
      child->set_tag("tier_role", std::string(hostile_role_name(role)));
      census.roles.push_back(role);
    } else {
      census.removed_roles.push_back(role);
      refused.push_back(child);
    }
  }
  // 4. Gone at once, not at the end of the frame.
  for (plat::Node* child : refused) plat::Node::destroy(child);
}

}  // namespace game

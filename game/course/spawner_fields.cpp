/*
 * Answers questions about a spawner's state by name through one static table, in which each row
 * pairs a name with a small function that reads the value and turns it into JSON. Lookup scans
 * that table and the name list is copied from it, so a new row shows up in both. The table holds
 * readers and no values, so each lookup sees the spawner as it is at that moment. Readers take the
 * spawner as const; the helpers turn enums, censuses and live children into JSON.
 */
#include "game/course/spawner_fields.h"

#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>

#include "game/course/course_entities.h"
#include "game/course/timing_rotor.h"
#include "game/craft/player_controller.h"
#include "game/meta/velith_tier_mastery.h"

namespace game {

namespace {

using plat::Json;
using S = ProceduralSpawner;

// Order and repeats are kept, so three spikes give three equal names; an empty list gives an empty
// array, not null.
Json roles_json(const std::vector<HostileRole>& roles) {
  Json list = Json::array();
  for (HostileRole r : roles) list.push_back(std::string(hostile_role_name(r)));
  return list;
}

// A census that is not held becomes an empty object, which a script can tell apart from a held
// census whose role lists are empty.
Json census_json(const TierCensus& c) {
  if (!c.held) return Json::object();
  return {{"tier", std::string(c.tier)},
          {"selected_tier", std::string(c.selected_tier)},
          {"pattern", std::string(CindralEncounterPolicy::pattern_name(c.pattern))},
          {"roles", roles_json(c.roles)},
          {"removed_roles", roles_json(c.removed_roles)},
          {"delivered_pattern", std::string(CindralEncounterPolicy::pattern_name(c.delivered_pattern))},
          {"delivered_roles", roles_json(c.delivered_roles)},
          {"admission_reason", c.admission_reason}};
}

Json children_json(const S& s) {
  Json list = Json::array();
  for (const auto& child : s.children()) {
    // A child queued for deletion is still in the child list, so it has to be skipped by hand or
    // it would be reported as live.
    if (S::pending_deletion(child.get())) continue;
    const plat::Node2D* item = S::as_course_item(child.get());
    // A child that is not a course item has no position to read and is listed at 0, 0.
    const plat::Vec2 p = item ? item->position() : plat::Vec2{};
    list.push_back({{"kind", std::string(course_kind_name(S::kind_of(child.get())))},
                    {"name", child->name()},
                    {"position", Json::array({p.x, p.y})}});
  }
  return list;
}

// The kinds of the live children, each once, in tree order; a mover, a rotor
// and a Burden are told apart by how they move or what they are
// ("moving_hazard:diagonal", "rotor:phase", "burden:slow_step").
Json live_kinds_json(const S& s) {
  // A vector with a linear search keeps the order of first appearance, which a sorted set would
  // lose.
  std::vector<std::string> kinds;
  for (const auto& child : s.children()) {
    if (S::pending_deletion(child.get())) continue;
    const CourseKind kind = S::kind_of(child.get());
    std::string word(course_kind_name(kind));
    // The static casts here are valid only because kind_of has already told the child's type; a
    // new kind with a suffix needs the same test before its cast.
    if (kind == CourseKind::moving_hazard) word += ":" + static_cast<const MovingHazard*>(child.get())->motion_mode;
    if (kind == CourseKind::rotor) word += ":" + static_cast<const CindralTimingRotor*>(child.get())->variant_id;
    if (kind == CourseKind::burden) word += ":" + static_cast<const NegativeArtifact*>(child.get())->artifact_id;
    // The comparison is on the whole word: two diagonal movers give one "moving_hazard:diagonal",
    // while a vertical one adds "moving_hazard:vertical".
    if (std::find(kinds.begin(), kinds.end(), word) == kinds.end()) kinds.push_back(std::move(word));
  }
  Json list = Json::array();
  for (std::string& word : kinds) list.push_back(std::move(word));
  return list;
}

// The buffer holds 16 digits and the terminating zero. Leading zeros are kept, so 255 becomes
// 00000000000000ff. Text is used because a script number stops being exact above 2 to the 53rd.
std::string hex64(std::uint64_t v) {
  char text[17];
  std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(v));
  return text;
}

// The name is only a view, so it must point at text that outlives the table; the rows below use
// string literals.
struct FieldRow {
  std::string_view name;
  std::function<Json(const S&)> read;
};

// The member's own spelling becomes the JSON name: F(difficulty) gives the name "difficulty" and a
// reader of s.difficulty. Renaming the member therefore renames what scripts must ask for.
#define F(field) {#field, [](const S& s) { return Json(s.field); }}
// What the spawner reads of its build profile, by the same names.
#define P(value) {#value, [](const S& s) { return Json(s.value()); }}

// Built once, on the first call, and kept until the program ends. The order of the rows is the
// order spawner_field_names reports.
const std::vector<FieldRow>& field_rows() {
  static const std::vector<FieldRow> rows = {
      // Settings.
      F(spawn_ahead), F(spawn_gap), F(cleanup_behind), F(shard_pickup_radius), F(base_spawn_gap), F(min_spawn_gap),
      // Placement and pacing.
      F(layout_jitter_enabled), F(lanes),
      {"player", [](const S& s) { return s.craft() ? Json(s.craft()->path()) : Json(nullptr); }},
      F(next_spawn_x), F(initial_spawn_origin_x), F(spawn_index), F(cluster_lane_index), F(cluster_moving_count),
      {"current_pattern", [](const S& s) { return Json(std::string(s.current_pattern_name())); }},
      {"last_pattern",
       [](const S& s) {
         return Json(s.last_pattern ? std::string(CindralEncounterPolicy::pattern_name(*s.last_pattern)) : "");
       }},
      F(actual_cluster_has_hazard), F(pending_hazard_gate_x),
      {"reserved_spawn_footprints",
       [](const S& s) {
         // Each footprint stays a centre and a half width: centre 500 with half width 80 stands
         // for the span from 420 to 580.
         Json list = Json::array();
         for (const ReservedFootprint& f : s.reserved_spawn_footprints)
           list.push_back({{"center_x", f.center_x}, {"half_width", f.half_width}});
         return list;
       }},
      F(generation_suspended),
      // Difficulty inputs.
      F(difficulty), F(current_stage), P(stage_pressure_progress), F(run_distance), F(current_run_seed),
      {"build_profile", [](const S& s) { return s.build_profile_held ? s.build_profile.to_json() : Json::object(); }},
      P(density_multiplier), P(speed_multiplier), P(safe_gap_multiplier), P(negative_artifact_multiplier),
      // The craft's motion envelope, read from the profile.
      P(effective_forward_speed), P(effective_vertical_speed), P(actual_vertical_speed),
      P(actual_vertical_acceleration), P(actual_vertical_deceleration), P(certification_forward_speed),
      P(certification_arena_min_y), P(certification_arena_max_y),
      // Pattern rhythm and introductions.
      F(tier_signature_introduced),
      {"introduced_content_signatures",
       [](const S& s) {
         Json set = Json::object();
         // The flags are indexed by tier rank, so their order must match TIERS. Only tiers already
         // introduced get a key; a missing key means not yet.
         for (std::size_t r = 0; r < s.introduced_content_signatures.size(); ++r)
           if (s.introduced_content_signatures[r]) set[std::string(VelithTierMastery::TIERS[r])] = true;
         return set;
       }},
      F(content_transition_recovery_pending), F(consecutive_harmless_clusters), F(beginner_gate_count),
      F(simple_target_introduced), F(last_simple_target_spawn_index), F(last_gentle_mover_spawn_index),
      F(post_boss_stabilizer_clusters),
      {"recent_encounter_families",
       [](const S& s) {
         Json list = Json::array();
         for (std::string_view f : s.recent_encounter_families) list.push_back(std::string(f));
         return list;
       }},
      F(consecutive_non_recovery), F(last_primary_dynamic), F(recovery_required), F(mandatory_route_pending),
      F(last_route_opening_spawn_index), F(reactive_isolation_pending), F(timing_rotor_introduced),
      F(phase_rotor_introduced), F(lock_on_sweeper_introduced), F(timing_rotor_intro_pending),
      F(phase_rotor_intro_pending), F(lock_on_sweeper_intro_pending), F(timing_rotor_last_spawn_index),
      F(phase_rotor_last_spawn_index), F(lock_on_sweeper_last_spawn_index),
      // Health recovery.
      F(player_health_current), F(player_health_maximum), F(health_recovery_needed),
      F(health_recovery_cooldown_clusters),
      // Stationary pressure.
      F(stationary_seconds), F(stationary_anchor_y), F(stationary_cooldown), F(stationary_pending),
      F(stationary_recovery_pending),
      // Records and counters.
      {"last_tier_census", [](const S& s) { return census_json(s.last_tier_census); }},
      {"last_runtime_admission", [](const S& s) { return s.last_runtime_admission.to_json(); }},
      {"runtime_admission_counts",
       [](const S& s) {
         return Json{{"accepted", s.runtime_admission_counts.accepted},
                     {"recovery", s.runtime_admission_counts.recovery},
                     {"isolated_sweeper", s.runtime_admission_counts.isolated_sweeper}};
       }},
      F(content_transition_count),
      {"last_content_transition_from", [](const S& s) { return Json(std::string(s.last_content_transition_from)); }},
      {"last_content_transition_to", [](const S& s) { return Json(std::string(s.last_content_transition_to)); }},
      F(stationary_warnings_spawned), F(moving_hazards_destroyed),
      // What the course has laid, and what lives.
      {"laid_entity_hash", [](const S& s) { return Json(hex64(s.laid_entity_hash)); }},
      F(laid_entity_count),
      {"live_entities", [](const S& s) { return children_json(s); }},
      {"live_entity_kinds", [](const S& s) { return live_kinds_json(s); }},
  };
  return rows;
}

#undef F
#undef P

}  // namespace

// An unknown name gives nullopt, which differs from a known field whose value is JSON null, such
// as "player" when there is no craft. The search is linear and the first row with the name wins.
std::optional<plat::Json> spawner_field_json(const ProceduralSpawner& spawner, std::string_view name) {
  for (const FieldRow& row : field_rows())
    if (row.name == name) return row.read(spawner);
  return std::nullopt;
}

// Copied from the table once. The views stay valid because they point at the literals in the rows,
// and the returned reference lasts as long as the program.
const std::vector<std::string_view>& spawner_field_names() {
  static const std::vector<std::string_view> names = [] {
    std::vector<std::string_view> out;
    for (const FieldRow& row : field_rows()) out.push_back(row.name);
    return out;
  }();
  return names;
}

}  // namespace game

// The texts of the run HUD's narration lines, from plain values: the next
// Artifact's progress, the objective and the open Holvar Gate's bank line.
// The scene (game/interface/run_scene_narration.cpp) fills the values and
// decides where and when each line shows.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace game {

// Where the cycle toward the next Artifact stands.
struct ArtifactProgress {
  std::int64_t next_index = 0;        // the next offer of the run, from 0
  std::int64_t sparks = 0;            // Run Sparks since the last offer
  std::int64_t spark_goal = 0;
  std::int64_t gates = 0;             // safe gates since the last offer, Gate Runner levels included
  std::int64_t gate_goal = 0;
  std::int64_t gate_runner_level = 0;
  double seconds_left = 0.0;          // active seconds the cycle still needs
};

// "ARTIFACT 1 • 7/7 fresh Sparks • 2/2 gates • 1s active left"; counts are
// capped at their goals, seconds rounded up, and a Gate Runner build says
// how many of the gates it brought.
std::string artifact_progress_text(const ArtifactProgress& progress);
// The cycle still needs Sparks, gates or active time.
bool artifact_still_to_earn(const ArtifactProgress& progress);

// What the objective line reads from.
struct ObjectiveState {
  bool run_under_way = false;   // a run is live, or its Artifact offer is open
  bool offer_open = false;
  bool results_awarded = false;
  std::string_view goal_prompt;  // "Goal: ..." before any result
  std::string_view next_action;  // the last run's suggestion
  ArtifactProgress progress;
};
std::string objective_text(const ObjectiveState& state);

// The bank line while a Holvar Gate is open: what banking pays, how to bank
// and how long the window stays.
std::string open_gate_bank_text(std::int64_t bank_fragments, double seconds_left, bool touch);

}  // namespace game

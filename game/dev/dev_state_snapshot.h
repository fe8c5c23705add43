// What the developer tools read of the live game in one look: where the run
// stands, the craft's health and ammo, the course's pattern, the sandbox's
// switches and every Artifact level.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "platform/json.h"

namespace game {

struct DevStateSnapshot {
  bool developer_mode = false;
  bool save_guard = false;
  bool running = false;
  bool paused = false;
  std::int64_t stage = 1;
  std::int64_t part = 1;
  std::int64_t part_count = 3;
  std::int64_t distance = 0;
  std::int64_t health = 0;
  std::int64_t ammo = 0;
  std::int64_t max_ammo = 0;
  std::string pattern = "None";
  bool boss = false;
  bool holvar_gate = false;
  bool invincible = false;
  bool freeze_world = false;
  std::int64_t seed = 0;
  std::int64_t upgrade_total = 0;
  // Every upgrade id of the table, in table order, with its level.
  std::vector<std::pair<std::string, std::int64_t>> upgrades;

  // The keyed record, for the script driver and the page.
  plat::Json to_json() const;
};

}  // namespace game

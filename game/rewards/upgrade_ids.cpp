/*
 * Walks the id table and keys each level by its text; a fresh run gives an empty object.
 */
#include "game/rewards/upgrade_ids.h"

#include <string>

namespace game {

plat::Json UpgradeLevels::to_json() const {
  plat::Json out = plat::Json::object();
  for (const UpgradeIdRow& row : UPGRADE_ID_ROWS)
    if (const std::int64_t level = (*this)[row.id]; level != 0) out[std::string(row.text)] = level;
  return out;
}

}  // namespace game

/*
 * Turns the kit ownership record into JSON and back, and answers what a kit purchase needs and
 * what XP a run earns. Loading goes through `migrate`, which hands a stored record to `from_json`
 * or works ownership out from the saved level; both build on `fresh`, so the first kit is present
 * either way. `from_json` drops entries it cannot use, while `valid` refuses the whole record for
 * one bad entry. A kit's position from `index` also picks its level, cost and clear.
 */
#include "game/meta/velith_kit_progress.h"

#include <algorithm>
#include <cmath>

namespace game {

namespace {

using Json = plat::Json;

constexpr std::string_view kFirstKit = VelithKitProgress::IDS[0];

}  // namespace

bool KitProgressState::owns(std::string_view kit_id) const {
  const auto it = owned.find(kit_id);
  return it != owned.end() && it->second;
}

Json KitProgressState::to_json() const {
  Json j = Json::object();
  j["version"] = version;
  Json o = Json::object();
  // Kit table order, then anything else the record holds.
  for (std::string_view id : VelithKitProgress::IDS)
    if (const auto it = owned.find(id); it != owned.end()) o[std::string(id)] = it->second;
  for (const auto& [id, value] : owned)
    if (VelithKitProgress::index(id) < 0) o[id] = value;
  j["owned"] = std::move(o);
  return j;
}

KitProgressState KitProgressState::from_json(const Json& value) {
  KitProgressState s = VelithKitProgress::fresh();
  if (!value.is_object()) return s;
  const auto owned_it = value.find("owned");
  if (owned_it == value.end() || !owned_it->is_object()) return s;
  // Unknown ids and values other than true are dropped: bulwark true with gunner false gives the
  // first kit and bulwark.
  for (auto it = owned_it->begin(); it != owned_it->end(); ++it)
    if (VelithKitProgress::index(it.key()) >= 0 && it.value().is_boolean() && it.value().get<bool>())
      s.owned[it.key()] = true;
  return s;
}

int VelithKitProgress::index(std::string_view kit_id) {
  for (int i = 0; i < KIT_COUNT; ++i)
    if (IDS[static_cast<std::size_t>(i)] == kit_id) return i;
  return -1;
}

KitProgressState VelithKitProgress::fresh() {
  KitProgressState s;
  s.owned[std::string(kFirstKit)] = true;
  return s;
}

bool VelithKitProgress::valid(const Json& value) {
  // Size two, with both keys found below, rules out a third key.
  if (!value.is_object() || value.size() != 2) return false;
  const auto version = value.find("version");
  if (version == value.end() || !version->is_number() || version->get<double>() != 1.0) return false;
  const auto owned = value.find("owned");
  if (owned == value.end() || !owned->is_object()) return false;
  const auto first = owned->find(kFirstKit);
  if (first == owned->end()) return false;
  for (auto it = owned->begin(); it != owned->end(); ++it)
    if (index(it.key()) < 0 || !it.value().is_boolean() || !it.value().get<bool>()) return false;
  return true;
}

KitProgressState VelithKitProgress::migrate(const Json& data) {
  if (data.is_object())
    if (const auto saved = data.find("kit_progress"); saved != data.end()) return KitProgressState::from_json(*saved);

  // A save from before kits were bought: the kits its level reached are owned.
  double level = 1.0;
  if (data.is_object())
    if (const auto saved = data.find("player_level"); saved != data.end() && saved->is_number())
      level = saved->get<double>();
  KitProgressState s = fresh();
  // Level 6 reaches the rows for 1, 2, 4 and 6, so four kits are owned and blinkstep (8) is not.
  for (int i = 0; i < KIT_COUNT; ++i)
    if (static_cast<double>(LEVELS[static_cast<std::size_t>(i)]) <= level)
      s.owned[std::string(IDS[static_cast<std::size_t>(i)])] = true;
  return s;
}

bool VelithKitProgress::eligible(const KitProgressState& state, std::string_view kit_id, std::int64_t level,
                                 std::int64_t fragments,
                                 const std::map<std::string, MasteryProof, std::less<>>& clears) {
  const int i = index(kit_id);
  // Refuses an unknown id (-1) and the first kit (0), which is never bought.
  if (i <= 0) return false;
  const auto k = static_cast<std::size_t>(i);
  return state.owned.find(kit_id) == state.owned.end() && level >= LEVELS[k] && fragments >= COSTS[k] &&
         clears.find(CLEARS[k]) != clears.end();
}

std::int64_t VelithKitProgress::earned_xp(std::int64_t raw, double scored, double active_seconds,
                                          std::int64_t flat_bonus) {
  if (raw < 0 || !(scored > 0.0) || !std::isfinite(active_seconds) || !(active_seconds > 0.0)) return 0;
  // With raw 130, flat 20 and 2500 scored, the share is 38.5 and the cap 25, so 25 XP; at 5000
  // scored the cap is 50 and the share floors to 38.
  const double share = XP_SHARE * static_cast<double>(std::max<std::int64_t>(0, raw - flat_bonus));
  const double cap = scored / XP_DISTANCE_PER_POINT;
  return std::max<std::int64_t>(0, static_cast<std::int64_t>(std::floor(std::min(share, cap))));
}

}  // namespace game

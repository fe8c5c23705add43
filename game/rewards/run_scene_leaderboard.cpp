// RunScene local arcade leaderboard: the ranking and the trim that keeps the
// board to ten entries a tier and 80 in all. Loading trims what it reads, and
// every insertion trims again.
#include <algorithm>
#include <map>
#include <string>

#include "game/run_scene.h"

namespace game {

namespace {

constexpr std::string_view TRIM_DEFAULT_TIER = "normal";  // an entry with neither "tier_id" nor "tier"

// A ranking key read as a number, 0 when missing or not a number. Compared as
// reals: a saved value is never converted to an integer here.
double ranking_value(const plat::Json& entry, std::string_view key) {
  if (!entry.is_object()) return 0.0;
  const auto it = entry.find(key);
  return it != entry.end() && it->is_number() ? it->get<double>() : 0.0;
}

std::string lower_case(std::string text) {
  for (char& c : text)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return text;
}

std::string trim_tier(const plat::Json& entry) {
  const auto id = entry.find("tier_id");
  if (id != entry.end() && id->is_string()) return id->get<std::string>();
  const auto name = entry.find("tier");
  if (name != entry.end() && name->is_string()) return lower_case(name->get<std::string>());
  return std::string(TRIM_DEFAULT_TIER);
}

}  // namespace

bool RunScene::_arcade_entry_better(const plat::Json& candidate, const plat::Json& incumbent) {
  for (std::string_view key : {"distance", "stage", "banked_fragments"}) {
    const double a = ranking_value(candidate, key);
    const double b = ranking_value(incumbent, key);
    if (a != b) return a > b;
  }
  return false;
}

void RunScene::_trim_arcade_leaderboard() {
  if (!arcade_leaderboard.is_array()) arcade_leaderboard = plat::Json::array();
  std::vector<plat::Json> sorted(arcade_leaderboard.begin(), arcade_leaderboard.end());
  std::stable_sort(sorted.begin(), sorted.end(),
                   [](const plat::Json& a, const plat::Json& b) { return _arcade_entry_better(a, b); });
  plat::Json kept = plat::Json::array();
  std::map<std::string, int, std::less<>> per_tier;
  for (plat::Json& entry : sorted) {
    if (kept.size() >= static_cast<std::size_t>(ARCADE_LEADERBOARD_MAX_STORED)) break;
    if (++per_tier[trim_tier(entry)] > ARCADE_LEADERBOARD_LIMIT_PER_DIFFICULTY) continue;
    kept.push_back(std::move(entry));
  }
  arcade_leaderboard = std::move(kept);
}

}  // namespace game

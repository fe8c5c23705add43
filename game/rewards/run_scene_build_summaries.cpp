// Short texts of the run's build for the HUD, the results screen and the run
// history, and the one function that joins a list of texts for printing.
#include <array>

#include "game/rewards/upgrade_registry.h"
#include "game/run_scene.h"
#include "platform/strings.h"

namespace game {

namespace {

// The categories a summary names, in this order; Legendary is never counted.
constexpr std::array<UpgradeCategory, 5> SUMMARY_CATEGORIES = {
    UpgradeCategory::control, UpgradeCategory::collection, UpgradeCategory::defense, UpgradeCategory::mobility_burst,
    UpgradeCategory::risk_reward};

}  // namespace

std::string RunScene::_join_strings(const std::vector<std::string>& values, std::string_view separator) {
  return plat::join(values, separator);
}

std::string RunScene::_run_upgrade_summary() const {
  return run_upgrade_history.empty() ? std::string("None") : _join_strings(run_upgrade_history, ", ");
}

std::string_view RunScene::_compact_category_name(std::string_view category) {
  if (category == "Mobility / Burst") return "Burst";
  if (category == "Risk / Reward") return "Risk";
  return category;
}

std::string RunScene::_run_build_summary(bool compact) const {
  std::array<std::int64_t, UPGRADE_CATEGORY_NAMES.size()> totals{};
  bool any = false;
  for (const UpgradeData& row : _upgrade_registry()) {
    const std::int64_t level = upgrade_levels[row.id];
    if (level == 0) continue;
    totals[static_cast<std::size_t>(row.category())] += level;
    any = true;
  }
  if (!any) return "None";
  // A build of Holvar Blessing alone names no category: an empty text.
  std::vector<std::string> parts;
  for (UpgradeCategory category : SUMMARY_CATEGORIES) {
    const std::int64_t total = totals[static_cast<std::size_t>(category)];
    if (total == 0) continue;
    const std::string_view name = upgrade_category_name(category);
    parts.push_back(compact ? plat::format("%s%d", _compact_category_name(name), total)
                            : plat::format("%s %d", name, total));
  }
  return _join_strings(parts, " | ");
}

}  // namespace game

/*
 * Decides which look each style category shows. Saved choices pass through `normalize`, which
 * keeps a pin only if CATALOG lists it and the player level has earned it. `effective_level` then
 * turns a pin into the level that earns it, and the `_look` functions turn a level into a name and
 * colour, so the look tables never need to know about pins. `data` builds the record to save
 * through the same `normalize`.
 */
#include "game/meta/velith_style_choices.h"

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "game/meta/palette.h"

namespace game {

namespace {

// One row of a look table: from effective style level `from` on.
struct LookRow {
  std::int64_t from;
  std::string_view name;
  plat::Color color;
};

// clang-format off
constexpr std::array<LookRow, 4> CORE_LOOKS = {{
  {40, "Master Core",   {0.78f, 0.56f, 1.0f, 0.98f}},
  {20, "Founder Core",  {1.0f, 0.76f, 0.28f, 0.98f}},
  {10, "Vanguard Core", {0.3f, 0.92f, 1.0f, 0.98f}},
  {1,  "Starter Core",  VISUAL_HOLVAR_CORE_COLOR},
}};
// Below 3 the starter trail wears the kit's accent (its colour here is unused).
constexpr std::array<LookRow, 4> TRAIL_LOOKS = {{
  {40, "Ember Streak",  {0.76f, 0.48f, 1.0f, 0.62f}},
  {20, "Ember Streak",  {1.0f, 0.68f, 0.22f, 0.62f}},
  {3,  "Ember Streak",  {1.0f, 0.4f, 0.14f, 0.62f}},
  {1,  "Starter Trail", {}},
}};
// Each `from` equals the CATALOG level of the look with that name, as a pin is shown by looking
// its level up here. Change one without the other and a pin can show a different look.
constexpr std::array<LookRow, 2> THEME_LOOKS = {{
  {5,  "Ember Grid",    {1.0f, 0.38f, 0.12f, 1.0f}},
  {1,  "Starter Grid",  VISUAL_HOLVAR_COLOR},
}};
constexpr std::array<LookRow, 2> GATE_LOOKS = {{
  {30, "Gateflare",     {0.78f, 0.56f, 1.0f, 1.0f}},
  {1,  "Holvar Spark",  {0.72f, 1.0f, 0.72f, 1.0f}},
}};
// clang-format on

template <std::size_t N>
const LookRow& shown_at(const std::array<LookRow, N>& rows, std::int64_t level) {
  // The first match wins, so rows must run from the highest `from` down: core level 25 misses 40
  // and stops at 20, Founder Core.
  for (const LookRow& row : rows)
    if (level >= row.from) return row;
  return rows.back();  // a level below 1 shows the starter look
}

}  // namespace

std::string_view VelithStyleChoices::label(std::string_view category) {
  if (category == "core") return "Core";
  if (category == "trail") return "Trail";
  if (category == "theme") return "Theme";
  if (category == "gate") return "Gate effect";
  return "";
}

bool VelithStyleChoices::is_category(std::string_view category) { return !label(category).empty(); }

const StyleLook* VelithStyleChoices::look(std::string_view category, std::string_view id) {
  // Ids repeat across categories ("starter" is in all four), so both fields must match.
  for (const StyleLook& row : CATALOG)
    if (row.category == category && row.id == id) return &row;
  return nullptr;
}

bool VelithStyleChoices::allowed(std::string_view category, std::string_view id, std::int64_t level) {
  if (!is_category(category)) return false;
  // "auto" has no catalogue row, so it must pass before the lookup.
  if (id == AUTOMATIC) return true;
  const StyleLook* row = look(category, id);
  return row != nullptr && level >= row->level;
}

plat::Json VelithStyleChoices::normalize(const plat::Json& raw, std::int64_t level) {
  // Stays null unless the version and the `selected` object both fit; then every category reads
  // "auto".
  const plat::Json* taken = nullptr;
  if (raw.is_object()) {
    const auto version = raw.find("version");
    const auto selected = raw.find("selected");
    if (version != raw.end() && version->is_number() && version->get<double>() == static_cast<double>(VERSION) &&
        selected != raw.end() && selected->is_object())
      taken = &*selected;
  }
  plat::Json choices = plat::Json::object();
  // Walking CATEGORIES rather than the input gives exactly four keys and drops unknown ones. At
  // level 12 a pinned "vanguard" (10) stays, while "founder" (20) becomes "auto".
  for (std::string_view category : CATEGORIES) {
    std::string choice(AUTOMATIC);
    if (taken) {
      const auto it = taken->find(category);
      if (it != taken->end() && it->is_string() && allowed(category, it->get_ref<const std::string&>(), level))
        choice = it->get<std::string>();
    }
    choices[std::string(category)] = choice;
  }
  return choices;
}

plat::Json VelithStyleChoices::data(const plat::Json& selected, std::int64_t level) {
  // `normalize` reads only a versioned record, so the bare choices are wrapped first.
  plat::Json raw = plat::Json::object();
  raw["version"] = VERSION;
  raw["selected"] = selected.is_object() ? selected : plat::Json::object();
  plat::Json record = plat::Json::object();
  record["version"] = VERSION;
  record["selected"] = normalize(raw, level);
  return record;
}

std::int64_t VelithStyleChoices::effective_level(const plat::Json& selected, std::string_view category,
                                                 std::int64_t level) {
  if (!selected.is_object()) return level;
  const auto it = selected.find(category);
  if (it == selected.end() || !it->is_string()) return level;
  const std::string& id = it->get_ref<const std::string&>();
  if (id == AUTOMATIC || !allowed(category, id, level)) return level;
  const StyleLook* row = look(category, id);
  // A trail pinned to "ember" gives 3 even for a level 45 player, so it shows the level 3 colour,
  // while Automatic shows the level 40 one.
  return row ? row->level : level;
}

VelithStyleChoices::Shown VelithStyleChoices::core_look(std::int64_t level) {
  const LookRow& row = shown_at(CORE_LOOKS, level);
  return {row.name, row.color};
}

VelithStyleChoices::Shown VelithStyleChoices::trail_look(std::int64_t level, plat::Color kit_accent) {
  const LookRow& row = shown_at(TRAIL_LOOKS, level);
  // `shown_at` returns a reference into the table, so the address tells the starter row apart,
  // also for levels below 1.
  if (&row == &TRAIL_LOOKS.back()) return {row.name, kit_accent.with_alpha(0.55f)};
  return {row.name, row.color};
}

VelithStyleChoices::Shown VelithStyleChoices::theme_look(std::int64_t level) {
  const LookRow& row = shown_at(THEME_LOOKS, level);
  return {row.name, row.color};
}

VelithStyleChoices::Shown VelithStyleChoices::gate_look(std::int64_t level) {
  const LookRow& row = shown_at(GATE_LOOKS, level);
  return {row.name, row.color};
}

std::string VelithStyleChoices::unlock_summary(std::int64_t player_level) {
  // The starter looks in category order, then the earned ones by the level that earns them.
  std::vector<const StyleLook*> earned;
  for (const StyleLook& row : CATALOG)
    if (row.level <= 1 || player_level >= row.level) earned.push_back(&row);
  // The stable sort keeps catalogue order among equal levels, which holds the four starters in
  // category order. At level 10 they are followed by Ember Streak (3), Ember Grid (5) and Vanguard
  // Core (10).
  std::stable_sort(earned.begin(), earned.end(),
                   [](const StyleLook* a, const StyleLook* b) { return std::max<std::int64_t>(a->level, 1) <
                                                                       std::max<std::int64_t>(b->level, 1); });
  std::string text;
  for (const StyleLook* row : earned) {
    if (!text.empty()) text += ", ";
    text += row->name;
  }
  return text;
}

}  // namespace game

// Cosmetic style choices: which earned look the player pinned per category.
//
// Player levels earn looks in four categories (the craft's core, its Burst
// trail, the stage theme, the Holvar Gate effect). A category follows the
// player level while it is on Automatic ("auto"), or shows the look the
// player pinned. Looks are visual only. VelithStyleChoices holds no state:
// the scene keeps its choices (`selected_style_ids`) and the save record
// stores `data` of them under "style_choices"; a malformed saved record is
// never a reason to refuse a save file, it reads as Automatic.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/json.h"
#include "platform/math.h"

namespace game {

struct StyleLook {
  std::string_view category;
  std::string_view id;
  std::string_view name;
  std::int64_t level;  // player level that earns it
};

struct VelithStyleChoices {
  static constexpr std::array<std::string_view, 4> CATEGORIES = {"core", "trail", "theme", "gate"};
  static constexpr std::string_view AUTOMATIC = "auto";
  static constexpr std::int64_t VERSION = 1;
  // clang-format off
  static constexpr std::array<StyleLook, 10> CATALOG = {{
    {"core",  "starter",   "Starter Core",  1},
    {"core",  "vanguard",  "Vanguard Core", 10},
    {"core",  "founder",   "Founder Core",  20},
    {"core",  "master",    "Master Core",   40},
    {"trail", "starter",   "Starter Trail", 1},
    {"trail", "ember",     "Ember Streak",  3},
    {"theme", "starter",   "Starter Grid",  1},
    {"theme", "ember",     "Ember Grid",    5},
    {"gate",  "starter",   "Holvar Spark",  1},
    {"gate",  "gateflare", "Gateflare",     30},
  }};
  // clang-format on

  // "Core", "Trail", "Theme", "Gate effect"; "" for another category.
  static std::string_view label(std::string_view category);
  static bool is_category(std::string_view category);
  // The catalogue row, or nullptr.
  static const StyleLook* look(std::string_view category, std::string_view id);

  // "auto" always; a catalogue id once `level` reaches its look; nothing else.
  static bool allowed(std::string_view category, std::string_view id, std::int64_t level);
  // The four choices {category: id or "auto"} read from a saved record: taken
  // only from {"version": 1, "selected": {...}}, each kept when it is text and
  // allowed at `level`, else "auto".
  static plat::Json normalize(const plat::Json& raw, std::int64_t level);
  // The record to save: {"version": 1, "selected": the normalised choices}.
  static plat::Json data(const plat::Json& selected, std::int64_t level);
  // `level` on Automatic or for a choice that does not stand, else the pinned look's level.
  static std::int64_t effective_level(const plat::Json& selected, std::string_view category, std::int64_t level);

  // What a category shows at effective style level `level`: the first row of
  // its look table the level reaches. A theme's colour is its accent; the
  // starter trail wears the kit's accent.
  struct Shown {
    std::string_view name;
    plat::Color color;
  };
  static Shown core_look(std::int64_t level);
  static Shown trail_look(std::int64_t level, plat::Color kit_accent);
  static Shown theme_look(std::int64_t level);
  static Shown gate_look(std::int64_t level);
  // The looks the player level has earned: the four starters, then the later
  // looks in the order they are earned, joined by ", ".
  static std::string unlock_summary(std::int64_t player_level);
};

}  // namespace game

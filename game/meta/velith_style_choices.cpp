#include "game/meta/velith_style_choices.h"

#include <string>

namespace game {

std::string_view VelithStyleChoices::label(std::string_view category) {
  if (category == "core") return "Core";
  if (category == "trail") return "Trail";
  if (category == "theme") return "Theme";
  if (category == "gate") return "Gate effect";
  return "";
}

bool VelithStyleChoices::is_category(std::string_view category) { return !label(category).empty(); }

const StyleLook* VelithStyleChoices::look(std::string_view category, std::string_view id) {
  for (const StyleLook& row : CATALOG)
    if (row.category == category && row.id == id) return &row;
  return nullptr;
}

bool VelithStyleChoices::allowed(std::string_view category, std::string_view id, std::int64_t level) {
  if (!is_category(category)) return false;
  if (id == AUTOMATIC) return true;
  const StyleLook* row = look(category, id);
  return row != nullptr && level >= row->level;
}

plat::Json VelithStyleChoices::normalize(const plat::Json& raw, std::int64_t level) {
  const plat::Json* taken = nullptr;
  if (raw.is_object()) {
    const auto version = raw.find("version");
    const auto selected = raw.find("selected");
    if (version != raw.end() && version->is_number() && version->get<double>() == static_cast<double>(VERSION) &&
        selected != raw.end() && selected->is_object())
      taken = &*selected;
  }
  plat::Json choices = plat::Json::object();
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
  return row ? row->level : level;
}

}  // namespace game

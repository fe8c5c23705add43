// RunScene state: construction at start values, the run reset's field pass,
// the field index and the JSON view of a field. All four come from the one
// field table, so a new row is declared, reset, listed and readable at once.
#include "game/run_scene.h"

#include <algorithm>
#include <functional>
#include <string>
#include <utility>

#include "game/course/procedural_spawner.h"
#include "game/craft/player_controller.h"
#include "game/interface/velith_chamber.h"
#include "game/interface/velith_portal_stage.h"

namespace game {

namespace {

// -- JSON form of each field type ---------------------------------------------

plat::Json to_field_json(bool v) { return v; }
// Overloads are chosen by a field's declared type, so the field table needs no column saying how
// to convert.
plat::Json to_field_json(std::int64_t v) { return v; }
plat::Json to_field_json(double v) { return v; }
plat::Json to_field_json(const std::string& v) { return v; }
plat::Json to_field_json(plat::Vec2 v) {
  return plat::Json::array({static_cast<double>(v.x), static_cast<double>(v.y)});
}
plat::Json to_field_json(const plat::Color& c) {
  return plat::Json::array(
      {static_cast<double>(c.r), static_cast<double>(c.g), static_cast<double>(c.b), static_cast<double>(c.a)});
}
plat::Json to_field_json(const plat::Json& v) { return v; }
// Keeps the list's own order; an empty list reads as [] and not null.
plat::Json to_field_json(const IdList& ids) {
  plat::Json out = plat::Json::array();
  for (const std::string& id : ids) out.push_back(id);
  return out;
}
plat::Json to_field_json(const KitProgressState& v) { return v.to_json(); }
plat::Json to_field_json(const TierMasteryState& v) { return v.to_json(); }
plat::Json to_field_json(const MobileTouchOwners& v) { return v.to_json(); }
plat::Json to_field_json(const UpgradeLevels& v) { return v.to_json(); }
// The board's four saved keys, as the progress record holds them.
plat::Json to_field_json(const HolvarBoardUnlocks& v) {
  // Starts as an object so that write_to has something to add its keys to.
  plat::Json out = plat::Json::object();
  v.write_to(out);
  return out;
}
plat::Json to_field_json(const FeedbackCueCooldowns& v) { return v.to_json(); }
plat::Json to_field_json(const TutorialHintMoment& v) { return v.to_json(); }
plat::Json to_field_json(const ArcadeEntry& v) { return v.to_json(); }
plat::Json to_field_json(const std::vector<ArcadeEntry>& v) { return arcade_board_to_json(v); }
plat::Json to_field_json(const RecordBuckets& v) { return v.to_json(); }
plat::Json to_field_json(const RunHistory& v) { return run_history_to_json(v); }
// A record that may be absent reads as {} while it is.
template <class T>
plat::Json to_field_json(const std::optional<T>& v) {
  return v ? to_field_json(*v) : plat::Json::object();
}
// The mode is given as its text, not its number, so readers do not depend on the order of the
// enum.
plat::Json to_field_json(FeedbackFlashMode v) { return std::string(feedback_flash_mode_text(v)); }
// A generator does not expose its seed, so it reads as null.
plat::Json to_field_json(const plat::Rng&) { return nullptr; }
// Handles: the connection id, or null while nothing is hooked.
plat::Json to_field_json(plat::ConnectionId id) { return id == 0 ? plat::Json(nullptr) : plat::Json(id); }

// A node is shown by its path in the tree, and a reference that leads to no node reads as null.
template <class T>
plat::Json to_field_json(const plat::NodeRef<T>& ref) {
  const plat::Node* node = ref.get();
  return node ? plat::Json(node->path()) : plat::Json(nullptr);
}

plat::Json to_field_json(const NodeMap& nodes) {
  plat::Json out = plat::Json::object();
  for (const auto& [key, ref] : nodes) out[key] = to_field_json(ref);
  return out;
}

using FieldReader = plat::Json (*)(const RunScene&);

// The name points at a string literal made by the macro, so it stays valid for the whole program.
// The reader is a plain function pointer, which works because the lambda captures nothing.
struct FieldEntry {
  std::string_view name;
  FieldReader read;
};

// Sorted by name for lookup.
const std::vector<FieldEntry>& field_readers() {
  // Built and sorted once, on the first call. field_json searches by halves, so the order must
  // stay by name.
  static const std::vector<FieldEntry> readers = [] {
    std::vector<FieldEntry> out;
// Each table row becomes one entry. The member's own identifier is turned into the lookup name, so
// renaming a field also changes the name that callers must ask for.
#define VELITH_FIELD_READER(section, kind, type, name, start, life) \
  out.push_back({#name, [](const RunScene& s) { return to_field_json(s.name); }});
    VELITH_RUN_SCENE_FIELDS(VELITH_FIELD_READER)
#undef VELITH_FIELD_READER
    std::sort(out.begin(), out.end(), [](const FieldEntry& a, const FieldEntry& b) { return a.name < b.name; });
    return out;
  }();
  return readers;
}

}  // namespace

// The switch has no default, so a compiler with that warning on can point out a kind added without
// a name.
std::string_view field_kind_name(FieldKind kind) {
  switch (kind) {
    case FieldKind::Bool: return "bool";
    case FieldKind::Int: return "int";
    case FieldKind::Real: return "real";
    case FieldKind::Text: return "text";
    case FieldKind::Point: return "point";
    case FieldKind::Colour: return "colour";
    case FieldKind::Record: return "record";
    case FieldKind::List: return "list";
    case FieldKind::NodeRef: return "node";
    case FieldKind::NodeMap: return "node_map";
    case FieldKind::Generator: return "generator";
    case FieldKind::Handle: return "handle";
  }
  // Reached only by a value outside the cases above.
  return "unknown";
}

std::string_view field_life_name(FieldLife life) {
  switch (life) {
    case FieldLife::Program: return "program";
    case FieldLife::Run: return "run";
    case FieldLife::Countdown: return "countdown";
    case FieldLife::BossStart: return "boss_start";
  }
  return "unknown";
}

RunScene::RunScene() : plat::Node2D("RunScene") {}

RunScene::~RunScene() {
  // Writes a save that was asked for but is still waiting, since no later frame will do it. The
  // fields are still alive in the destructor body. The result is dropped because there is nobody
  // left to report it to.
  if (progress_save_requested) (void)_write_progress_data(_progress_save_data());
}

void RunScene::reset_run_fields() {
// Rows with the life Program or BossStart keep their values. This is not a template, so the
// skipped branch is still compiled: every row's start value must be assignable to its field, even
// when it is never reset here.
#define VELITH_RESET_FIELD(section, kind, type, name, start, life)                          \
  if constexpr (FieldLife::life == FieldLife::Run || FieldLife::life == FieldLife::Countdown) { \
    name = start;                                                                          \
  }
  VELITH_RUN_SCENE_FIELDS(VELITH_RESET_FIELD)
#undef VELITH_RESET_FIELD
}

std::optional<plat::Json> RunScene::field_json(std::string_view name) const {
  const std::vector<FieldEntry>& readers = field_readers();
  // Finds the first name not less than the one asked for, which may be a different name or the end
  // of the list.
  const auto it = std::lower_bound(readers.begin(), readers.end(), name,
                                   [](const FieldEntry& e, std::string_view n) { return e.name < n; });
  // The end test must come before the name is read. A name that is not a scene field is passed on
  // to the save store, whose answer is returned as it is.
  if (it == readers.end() || it->name != name) return save_store.field_json(name);
  return it->read(*this);
}

const std::vector<FieldInfo>& RunScene::field_table() {
  // Keeps the rows in the order they are declared, unlike the sorted list behind field_json.
  static const std::vector<FieldInfo> table = {
#define VELITH_FIELD_INFO(section, kind, type, name, start, life) \
  FieldInfo{#name, section, FieldKind::kind, FieldLife::life},
      VELITH_RUN_SCENE_FIELDS(VELITH_FIELD_INFO)
#undef VELITH_FIELD_INFO
  };
  return table;
}

}  // namespace game

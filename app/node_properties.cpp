/*
 * Looks up a node's property by name and returns it as JSON. node_property asks the names common
 * to all nodes first, then those of the platform's drawable and control classes, then the
 * registered readers in the order they were added. The first answer wins, so a reader can add
 * names but not replace a built-in answer. At every stage an empty result means "not known for
 * this node" and passes the question on. The readers sit in one shared list, through which other
 * code adds classes this lookup does not name.
 */
#include "app/node_properties.h"

#include <utility>

#include "platform/canvas.h"
#include "platform/physics.h"
#include "platform/ui/ui.h"

namespace game {

namespace {

// The handle is what a caller keeps to remove its reader; a std::function-like callable could not
// be compared to find it again.
struct RegisteredReader {
  int handle;
  NodePropertyReader read;
};

std::vector<RegisteredReader>& readers() {
  // Built on the first call, so a reader may be registered even while other files' static objects
  // are still being set up.
  static std::vector<RegisteredReader> list;
  return list;
}

// Floats are widened to double without rounding, so 0.1f shows as about 0.100000001 and not as
// 0.1.
plat::Json point(plat::Vec2 v) { return plat::Json::array({static_cast<double>(v.x), static_cast<double>(v.y)}); }

plat::Json colour(const plat::Color& c) {
  return plat::Json::array(
      {static_cast<double>(c.r), static_cast<double>(c.g), static_cast<double>(c.b), static_cast<double>(c.a)});
}

const char* process_mode_name(plat::ProcessMode mode) {
  switch (mode) {
    case plat::ProcessMode::Inherit: return "inherit";
    case plat::ProcessMode::Pausable: return "pausable";
    case plat::ProcessMode::WhenPaused: return "when_paused";
    case plat::ProcessMode::Always: return "always";
    case plat::ProcessMode::Disabled: return "disabled";
  }
  // Reached only by a value outside the listed modes. The switch has no default, which lets a
  // compiler warn when a new mode is not handled.
  return "inherit";
}

// The text a node shows, for the kinds that show one.
const std::string* node_text(plat::Node* node) {
  // The result points at the string inside the node, so use it before the node changes or goes. An
  // empty text still gives a pointer; null means that the node is of none of these kinds.
  if (auto* l = dynamic_cast<plat::Label*>(node)) return &l->text();
  if (auto* b = dynamic_cast<plat::Button*>(node)) return &b->text();
  if (auto* e = dynamic_cast<plat::LineEdit*>(node)) return &e->text();
  if (auto* l2 = dynamic_cast<plat::Label2D*>(node)) return &l2->text();
  if (auto* d = dynamic_cast<plat::ConfirmationDialog*>(node)) return &d->text();
  return nullptr;
}

std::optional<plat::Json> common_property(plat::Node* node, std::string_view name) {
  if (name == "path") return plat::Json(node->path());
  if (name == "name") return plat::Json(node->name());
  if (name == "type") return plat::Json(node->type_name());
  if (name == "process_mode") return plat::Json(process_mode_name(node->process_mode()));
  if (name == "can_process") return plat::Json(node->can_process());
  if (name == "inside_tree") return plat::Json(node->is_inside_tree());
  if (name == "queued_for_deletion") return plat::Json(node->is_queued_for_deletion());
  // A node in no group gives an empty array, which still counts as an answer.
  if (name == "groups") {
    plat::Json out = plat::Json::array();
    for (const std::string& g : node->groups()) out.push_back(g);
    return out;
  }
  if (name == "children") {
    plat::Json out = plat::Json::array();
    // Names of the direct children only; to go deeper, a caller asks each child in turn.
    for (const auto& c : node->children()) out.push_back(c->name());
    return out;
  }
  if (name == "child_count") return plat::Json(node->child_count());
  return std::nullopt;
}

std::optional<plat::Json> canvas_property(plat::Node* node, std::string_view name) {
  // A canvas layer is settled here: any other name returns empty at once and none of the checks
  // below are tried, though registered readers still get their turn.
  if (auto* layer = node->as_canvas_layer()) {
    if (name == "visible") return plat::Json(layer->is_visible());
    if (name == "layer") return plat::Json(layer->layer());
    if (name == "offset") return point(layer->offset());
    return std::nullopt;
  }
  plat::CanvasItem* item = node->as_canvas_item();
  // Nodes that are neither layer nor canvas item stop here, so every check below may rely on
  // `item`.
  if (!item) return std::nullopt;
  if (name == "visible") return plat::Json(item->is_visible());
  if (name == "visible_in_tree") return plat::Json(item->is_visible_in_tree());
  if (name == "modulate") return colour(item->modulate());
  if (name == "self_modulate") return colour(item->self_modulate());
  if (name == "z_index") return plat::Json(item->z_index());

  // The casts below are separate ifs, not alternatives, so a node answers for each listed class it
  // derives from. When a class matches but the name does not, control falls through to the next
  // check.
  if (auto* n2 = dynamic_cast<plat::Node2D*>(node)) {
    if (name == "position") return point(n2->position());
    if (name == "global_position") return point(n2->global_position());
    if (name == "rotation") return plat::Json(static_cast<double>(n2->rotation()));
    if (name == "scale") return point(n2->scale());
  }
  if (auto* poly = dynamic_cast<plat::Polygon2D*>(node)) {
    if (name == "color") return colour(poly->color());
    if (name == "polygon") {
      plat::Json out = plat::Json::array();
      for (plat::Vec2 p : poly->polygon()) out.push_back(point(p));
      return out;
    }
  }
  if (auto* line = dynamic_cast<plat::Line2D*>(node)) {
    if (name == "default_color") return colour(line->default_color());
    if (name == "width") return plat::Json(static_cast<double>(line->width()));
    if (name == "points") {
      plat::Json out = plat::Json::array();
      for (plat::Vec2 p : line->points()) out.push_back(point(p));
      return out;
    }
  }
  if (auto* l2 = dynamic_cast<plat::Label2D*>(node)) {
    if (name == "color") return colour(l2->color());
    if (name == "font_size") return plat::Json(l2->font_size());
  }
  if (auto* area = dynamic_cast<plat::Area2D*>(node)) {
    if (name == "monitoring") return plat::Json(area->is_monitoring());
    if (name == "monitorable") return plat::Json(area->is_monitorable());
  }
  if (auto* shape = dynamic_cast<plat::CollisionShape2D*>(node)) {
    if (name == "disabled") return plat::Json(shape->is_disabled());
  }
  if (auto* body = dynamic_cast<plat::CollisionObject2D*>(node)) {
    if (name == "collision_layer") return plat::Json(body->collision_layer());
    if (name == "collision_mask") return plat::Json(body->collision_mask());
  }

  if (auto* control = dynamic_cast<plat::Control*>(node)) {
    if (name == "position") return point(control->position());
    // Taken from the corner of the global rectangle, so it is in the same space as a Node2D's
    // global_position.
    if (name == "global_position") return point(control->global_rect().position);
    if (name == "size") return point(control->size());
    if (name == "tooltip") return plat::Json(control->tooltip_text());
  }
  if (name == "text") {
    // A node without text falls through to the remaining checks instead of returning an empty
    // string.
    if (const std::string* text = node_text(node)) return plat::Json(*text);
  }
  if (auto* button = dynamic_cast<plat::Button*>(node)) {
    if (name == "disabled") return plat::Json(button->is_disabled());
    if (name == "pressed") return plat::Json(button->is_pressed());
    if (name == "toggle_mode") return plat::Json(button->is_toggle_mode());
  }
  if (auto* option = dynamic_cast<plat::OptionButton*>(node)) {
    if (name == "selected") return plat::Json(option->selected());
    // Three names share one loop, so the arrays line up: entry i of each is about item i. A list
    // with Beginner, Easy and a locked third item gives [false, false, true] for item_disabled.
    if (name == "items" || name == "item_disabled" || name == "item_tooltips") {
      plat::Json out = plat::Json::array();
      for (int i = 0; i < option->item_count(); ++i) {
        if (name == "items") out.push_back(option->item_text(i));
        else if (name == "item_disabled") out.push_back(option->is_item_disabled(i));
        else out.push_back(option->item_tooltip(i));
      }
      return out;
    }
    if (name == "popup_open") return plat::Json(option->is_popup_open());
  }
  if (auto* edit = dynamic_cast<plat::LineEdit*>(node)) {
    if (name == "placeholder") return plat::Json(edit->placeholder());
    if (name == "max_length") return plat::Json(edit->max_length());
    if (name == "editable") return plat::Json(edit->is_editable());
  }
  if (auto* bar = dynamic_cast<plat::ProgressBar*>(node)) {
    if (name == "value") return plat::Json(bar->value());
    if (name == "min_value") return plat::Json(bar->min());
    if (name == "max_value") return plat::Json(bar->max());
  }
  if (auto* spin = dynamic_cast<plat::SpinBox*>(node)) {
    if (name == "value") return plat::Json(spin->value());
  }
  if (auto* dialog = dynamic_cast<plat::ConfirmationDialog*>(node)) {
    if (name == "title") return plat::Json(dialog->title());
    if (name == "open") return plat::Json(dialog->is_open());
  }
  return std::nullopt;
}

}  // namespace

// Handles count up from 1 and are not reused after a removal, so an old handle cannot remove a
// later reader, and 0 is free to mean "none".
int register_node_property_reader(NodePropertyReader reader) {
  static int next_handle = 1;
  const int handle = next_handle++;
  readers().push_back({handle, std::move(reader)});
  return handle;
}

// An unknown handle, or one already removed, changes nothing. The order of the remaining readers
// is kept.
void unregister_node_property_reader(int handle) {
  auto& list = readers();
  for (auto it = list.begin(); it != list.end(); ++it) {
    if (it->handle == handle) {
      list.erase(it);
      // Leaves at once because erase has made the iterator invalid; handles are unique, so there
      // is no second match to look for.
      return;
    }
  }
}

std::optional<plat::Json> node_property(plat::Node* node, std::string_view name) {
  if (!node) return std::nullopt;
  // The test is whether there is an answer, not whether it is true: a JSON false, 0 or empty array
  // is returned like any other.
  if (auto v = common_property(node, name)) return v;
  if (auto v = canvas_property(node, name)) return v;
  // A reader must not register or unregister readers while it runs, as that would change the list
  // under this loop.
  for (const RegisteredReader& r : readers())
    if (auto v = r.read(node, name)) return v;
  return std::nullopt;
}

// A null node still gives path and type. Otherwise a name is added only when the node can answer
// it, so a plain node gets just the first two and a button also gets visible, position, size, text
// and disabled.
std::vector<std::string_view> default_node_properties(plat::Node* node) {
  std::vector<std::string_view> names = {"path", "type"};
  if (!node) return names;
  // Asks canvas_property directly, so names that only registered readers know do not appear in the
  // default list. The values are worked out and dropped; only their presence counts.
  for (std::string_view n : {"visible", "position", "size", "text", "disabled"})
    if (canvas_property(node, n)) names.push_back(n);
  return names;
}

}  // namespace game

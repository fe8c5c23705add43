// How the scene's nodes and controls are put together, so that building and
// wiring can run again without doubling anything:
//   find_or_make_child   a named child of a given kind, made only when missing;
//   connect_*_once       a control's report connected to an operation once
//                        (the handler's name keys the connection, so it also
//                        reads in traces);
//   ControlWiring        a table row of control, handler and operation, and
//                        wire_controls, which connects a whole table;
//   SurfaceBuilder       a row of start-up's table of the surfaces built in code.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <utility>

#include "game/run_scene.h"
#include "platform/ui/ui.h"

namespace game {

// The child of `parent` named `name`, made as a T (from `name` and `args`)
// when there is none. nullptr when `parent` is null or the child of that
// name is of another kind: nothing is made over it.
template <class T, class... Args>
T* find_or_make_child(plat::Node* parent, std::string_view name, Args&&... args) {
  if (!parent) return nullptr;
  if (plat::Node* existing = parent->find_child(name)) return dynamic_cast<T*>(existing);
  return parent->make_child<T>(std::string(name), std::forward<Args>(args)...);
}

template <class Fn>
void connect_pressed_once(plat::Button* button, RunScene& scene, const char* handler, Fn fn) {
  if (!button || button->pressed.is_connected(&scene, handler)) return;
  button->pressed.connect(&scene, handler, std::move(fn));
}

template <class Fn>
void connect_selected_once(plat::OptionButton* option, RunScene& scene, const char* handler, Fn fn) {
  if (!option || option->item_selected.is_connected(&scene, handler)) return;
  option->item_selected.connect(&scene, handler, std::move(fn));
}

// One control of the scene and the operation its report runs: a button's
// press, or an option list's item selected (with the index).
struct ControlWiring {
  plat::NodeRef<plat::Button> RunScene::*button = nullptr;
  plat::NodeRef<plat::OptionButton> RunScene::*option = nullptr;
  const char* handler = "";
  void (*on_pressed)(RunScene&) = nullptr;
  void (*on_selected)(RunScene&, std::int64_t) = nullptr;
};

constexpr ControlWiring on_press(plat::NodeRef<plat::Button> RunScene::*button, const char* handler,
                                 void (*operation)(RunScene&)) {
  return {button, nullptr, handler, operation, nullptr};
}

constexpr ControlWiring on_select(plat::NodeRef<plat::OptionButton> RunScene::*option, const char* handler,
                                  void (*operation)(RunScene&, std::int64_t)) {
  return {nullptr, option, handler, nullptr, operation};
}

// Connects every row, in table order, each at most once; a control that is
// not built yet is skipped.
inline void wire_controls(RunScene& scene, std::span<const ControlWiring> rows) {
  for (const ControlWiring& row : rows) {
    if (row.button && row.on_pressed) {
      auto* operation = row.on_pressed;
      connect_pressed_once((scene.*row.button).get(), scene, row.handler, [&scene, operation] { operation(scene); });
    } else if (row.option && row.on_selected) {
      auto* operation = row.on_selected;
      connect_selected_once((scene.*row.option).get(), scene, row.handler,
                            [&scene, operation](int index) { operation(scene, index); });
    }
  }
}

// One idempotent builder of a surface built in code.
struct SurfaceBuilder {
  std::string_view name;
  void (*build)(RunScene&);
};

// Step 8 of start-up: the surfaces built in code, in start-up order
// (game/run/run_scene_startup.cpp).
std::span<const SurfaceBuilder> surface_builders();

}  // namespace game

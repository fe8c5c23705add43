// Connecting the scene's controls to its operations exactly once: idempotent
// builders and start-up may run the wiring again without doubling a handler.
// The handler's name keys the connection, so it also reads in traces.
#pragma once

#include <utility>

#include "game/run_scene.h"
#include "platform/ui/ui.h"

namespace game {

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

}  // namespace game

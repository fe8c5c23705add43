// What the player can press answers. Every surface the game shows is walked
// (main menu and its panels, the reset confirmation, the kit purchase dialog,
// a run with its Holvar Gate, the pause panel, results, every category of the
// Holvar Board, the menu again) in a player build, a player build with touch
// controls and a developer build: each visible, enabled button must have a
// handler on its press (an option list on its choice, a check box on its
// toggle). A control whose operation is not built yet is disabled or hidden
// instead, so it never silently does nothing.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "app/game_start.h"
#include "game/run_scene.h"
#include "game/run_scene_constants.h"
#include "platform/backend/headless/headless_app.h"
#include "platform/flags.h"
#include "platform/scene_tree.h"
#include "platform/ui/ui.h"

using namespace plat;
using game::RunScene;

namespace {

// Visible, enabled buttons that rightly have no handler of their own, by node
// name, with the reason. Keep it short: anything else must answer.
struct Exception {
  const char* name;
  const char* reason;
};
const Exception NO_HANDLER_NEEDED[] = {
    // Inside the developer panel: its number and item lists are read by their
    // row's button and do nothing on their own.
    {"Stage", "read by Jump"},
    {"Part", "read by Jump"},
    {"Upgrade", "read by Apply"},
    {"Level", "read by Apply"},
    {"Spawn", "read by Spawn"},
};

bool excepted(const Node* node) {
  bool in_developer_panel = false;
  for (const Node* n = node->parent(); n; n = n->parent()) in_developer_panel = in_developer_panel || n->name() == "DeveloperPanel";
  if (!in_developer_panel) return false;
  for (const Exception& e : NO_HANDLER_NEEDED)
    if (node->name() == e.name) return true;
  return false;
}

bool answers(const Button& b) {
  if (auto* option = dynamic_cast<const OptionButton*>(&b)) return option->item_selected.connection_count() > 0;
  if (b.is_toggle_mode() && b.toggled.connection_count() > 0) return true;
  return b.pressed.connection_count() > 0;
}

void collect_silent(const Node* node, std::vector<std::string>& out) {
  if (auto* b = dynamic_cast<const Button*>(node);
      b && b->is_visible_in_tree() && !b->is_disabled() && !answers(*b) && !excepted(b))
    out.push_back(b->path());
  for (const auto& child : node->children()) collect_silent(child.get(), out);
}

struct Build {
  const char* name;
  std::vector<std::string> features;
};

struct LiveScene {
  explicit LiveScene(const std::vector<std::string>& features) {
    clear_runtime_features();
    for (const std::string& f : features) set_feature(f, true);
    scene = game::start_run_scene(app.tree());
  }
  ~LiveScene() { clear_runtime_features(); }
  HeadlessApp app;
  RunScene* scene = nullptr;
};

}  // namespace

TEST(LiveControls, EveryVisibleEnabledButtonOnEverySurfaceHasAHandler) {
  const Build builds[] = {
      {"player build", {}},
      {"player build, touch preview", {"vuvevuvivod_mobile_preview"}},
      {"developer build, touch preview", {std::string(game::DEV_SANDBOX_FEATURE), "vuvevuvivod_mobile_preview"}},
  };
  for (const Build& build : builds) {
    SCOPED_TRACE(build.name);
    LiveScene live(build.features);
    RunScene& s = *live.scene;
    auto check = [&](const char* surface) {
      std::vector<std::string> silent;
      collect_silent(&s, silent);
      EXPECT_TRUE(silent.empty()) << surface << ": " << ::testing::PrintToString(silent);
    };
    auto press = [](const NodeRef<Button>& b) {
      ASSERT_TRUE(b);
      b->pressed.emit();
    };

    check("main menu");
    s._open_controls_panel();
    check("help");
    s._close_controls_panel();
    press(s.menu_style_index_button);
    check("style index");
    press(s.close_style_index_button);
    press(s.menu_local_stats_button);
    check("personal stats");
    press(s.close_local_stats_button);
    press(s.menu_leaderboard_button);
    check("leaderboard");
    press(s.close_main_menu_leaderboard_button);
    s._request_progress_reset(std::string(game::SAVE_PATH), std::string(game::LEGACY_SAVE_PATH));
    check("reset confirmation");
    s._cancel_progress_reset();
    s._on_starter_kit_selected(1);  // a kit not owned yet opens the purchase dialog
    check("kit purchase");
    if (s.kit_purchase_dialog) s.kit_purchase_dialog->cancel_button()->pressed.emit();

    s.start_run();
    live.app.step(2);
    check("run");
    s._activate_extraction_gate(1);
    live.app.step(1);
    check("Holvar Gate open");
    s._toggle_pause();
    check("pause");
    s._toggle_pause();
    live.app.step(1);
    s.extract_run();
    live.app.step(1);
    ASSERT_TRUE(s.results_panel->is_visible_in_tree());
    check("results");
    s._open_holvar_board();
    check("Holvar Board");
    for (const auto& [category, button] : s.holvar_category_buttons) {
      dynamic_cast<Button*>(button.get())->pressed.emit();
      check(category.c_str());
    }
    s._close_holvar_board();
    s._return_to_menu_after_run();
    live.app.step(1);
    check("main menu after a run");
  }
}

// The board's cards are how a player buys; the three oldest nodes' own status
// labels and buttons would otherwise sit over the category column and cards.
TEST(LiveControls, TheHolvarBoardHidesItsLegacyControlsWhileShown) {
  LiveScene live({std::string(game::DEV_SANDBOX_FEATURE)});
  RunScene& s = *live.scene;
  s.start_run();
  live.app.step(1);
  s._activate_extraction_gate(1);
  s.extract_run();
  s._open_holvar_board();
  ASSERT_TRUE(s.holvar_board_panel->is_visible_in_tree());
  const std::vector<Control*> legacy = {s.ember_status_label.get(),  s.anchor_status_label.get(),
                                        s.wayfinder_status_label.get(), s.unlock_ember_button.get(),
                                        s.unlock_anchor_button.get(), s.unlock_wayfinder_button.get()};
  auto legacy_hidden = [&](const char* when) {
    for (Control* c : legacy) EXPECT_FALSE(c->is_visible_in_tree()) << c->name() << " " << when;
  };
  legacy_hidden("on opening");
  s._dev_sandbox_grant_holvar_fragments();  // a board refresh with an affordable node
  s._dev_sandbox_unlock_holvar_tree();      // and one after the unlock state changed
  legacy_hidden("after refreshes");
  EXPECT_TRUE(s.echo_status_label->is_visible_in_tree()) << "the details pane stays";
  EXPECT_TRUE(s.unlock_selected_holvar_node_button->is_visible_in_tree());
}

// Pausing stops the whole scene and with it the step and the per-frame
// update, so the pause toggle itself refreshes the bank button and the touch
// buttons: while paused neither the bank button nor the touch actions show
// (banking waits for the resume), RESUME does, and all come back on resuming.
TEST(LiveControls, ThePauseRefreshesTheBankAndTouchButtonsAsItBeginsAndEnds) {
  const bool touch_builds[] = {false, true};
  for (const bool touch : touch_builds) {
    SCOPED_TRACE(touch ? "touch preview" : "desktop");
    LiveScene live(touch ? std::vector<std::string>{"vuvevuvivod_mobile_preview"} : std::vector<std::string>{});
    RunScene& s = *live.scene;
    s.start_run();
    live.app.step(2);
    s._activate_extraction_gate(1);
    live.app.step(1);
    Button* pause = touch ? s.mobile_pause_button.get() : s.pause_button.get();
    const std::vector<Button*> actions =
        touch ? std::vector<Button*>{s.mobile_burst_button.get(), s.mobile_slow_button.get(),
                                     s.mobile_shoot_button.get(), s.mobile_bank_button.get()}
              : std::vector<Button*>{s.extract_button.get()};
    const std::string running_caption = touch ? "PAUSE" : "Pause (P)";
    const std::string paused_caption = touch ? "RESUME" : "Resume (P)";
    ASSERT_EQ(pause->text(), running_caption);
    for (Button* b : actions) ASSERT_TRUE(b->is_visible_in_tree()) << b->name();

    struct Case {
      const char* how;
      std::function<void()> pause_it;
    };
    const Case cases[] = {
        {"pause toggle", [&] { s._toggle_pause(); }},
        {"pause button", [&] { pause->pressed.emit(); }},
        {"focus loss", [&] { s._pause_active_run_for_focus_loss(); }},
    };
    for (const Case& c : cases) {
      SCOPED_TRACE(c.how);
      c.pause_it();
      ASSERT_TRUE(s.paused);
      for (int frames : {0, 5}) {
        live.app.step(frames);
        EXPECT_EQ(pause->text(), paused_caption) << frames << " frames into the pause";
        EXPECT_TRUE(pause->is_visible_in_tree());
        for (Button* b : actions) EXPECT_FALSE(b->is_visible_in_tree()) << b->name();
      }
      pause->pressed.emit();  // the resume works while the scene is paused
      ASSERT_FALSE(s.paused);
      EXPECT_EQ(pause->text(), running_caption);
      for (Button* b : actions) EXPECT_TRUE(b->is_visible_in_tree()) << b->name();
    }
  }
}

// The developer panel calls its host's developer functions by name: a control
// is enabled exactly when the scene offers every operation it calls, and a
// disabled one says which are not built yet.
#include <gtest/gtest.h>

#include <set>
#include <string_view>
#include <string>

#include "app/game_start.h"
#include "game/dev/developer_panel.h"
#include "game/run_scene.h"
#include "game/run_scene_constants.h"
#include "platform/backend/headless/headless_app.h"
#include "platform/flags.h"
#include "platform/ui/ui.h"

using namespace plat;
using game::DeveloperPanel;
using game::RunScene;

namespace {

struct DeveloperScene : ::testing::Test {
  void SetUp() override {
    clear_runtime_features();
    set_feature(game::DEV_SANDBOX_FEATURE, true);
    scene = game::start_run_scene(app.tree());
    panel = dynamic_cast<DeveloperPanel*>(scene->developer_panel.get());
    ASSERT_NE(panel, nullptr);
  }
  void TearDown() override { clear_runtime_features(); }
  void collect_buttons(Node* node, std::vector<Button*>& out) {
    if (auto* b = dynamic_cast<Button*>(node)) out.push_back(b);
    for (const auto& c : node->children()) collect_buttons(c.get(), out);
  }
  HeadlessApp app;
  RunScene* scene = nullptr;
  DeveloperPanel* panel = nullptr;
};

}  // namespace

TEST_F(DeveloperScene, AControlIsEnabledExactlyWhenTheSceneOffersItsOperations) {
  std::vector<Button*> buttons;
  collect_buttons(panel, buttons);
  std::set<std::string> listed;
  for (const auto& row : DeveloperPanel::control_operations()) listed.insert(std::string(row.control));
  for (Button* b : buttons) {
    SCOPED_TRACE(b->name());
    if (b->name() == "ClosePanel") {  // hides the panel itself, needs nothing of the host
      EXPECT_FALSE(b->is_disabled());
      continue;
    }
    ASSERT_TRUE(listed.count(b->name())) << "every control names the host operation it calls";
    std::vector<std::string> missing;
    for (const auto& row : DeveloperPanel::control_operations())
      if (row.control == b->name() && !DeveloperPanel::host_offers(row.operation)) missing.emplace_back(row.operation);
    EXPECT_EQ(b->is_disabled(), !missing.empty());
    for (const std::string& op : missing) EXPECT_NE(b->tooltip_text().find(op), std::string::npos) << op;
    if (!missing.empty()) {
      EXPECT_EQ(b->tooltip_text().rfind("Not built yet", 0), 0u) << b->tooltip_text();
    }
  }
  for (const std::string& name : listed) EXPECT_NE(panel->find_descendant(name), nullptr) << name;
}

TEST_F(DeveloperScene, EveryControlIsEnabled) {
  // Every operation the panel calls is built now, so none waits disabled.
  for (const auto& row : DeveloperPanel::control_operations())
    EXPECT_TRUE(DeveloperPanel::host_offers(row.operation)) << row.control << " " << row.operation;
  std::vector<Button*> buttons;
  collect_buttons(panel, buttons);
  for (Button* b : buttons) EXPECT_FALSE(b->is_disabled()) << b->name();
  for (const char* spin : {"Stage", "Part", "Level"})
    EXPECT_NE(dynamic_cast<SpinBox*>(panel->find_descendant(spin)), nullptr) << spin;
}

TEST_F(DeveloperScene, HideClosesThePanelUntilTheSandboxShowsItAgain) {
  ASSERT_TRUE(panel->is_visible());
  auto* hide = dynamic_cast<Button*>(panel->find_descendant("ClosePanel"));
  ASSERT_NE(hide, nullptr);
  hide->pressed.emit();
  EXPECT_FALSE(panel->is_visible());
  scene->_dev_sandbox_toggle_active();
  scene->_dev_sandbox_toggle_active();
  EXPECT_TRUE(panel->is_visible()) << "switching the sandbox back on shows the panel";
}

// F1's help is longer than a status sentence may be: the panel shows it whole.
TEST_F(DeveloperScene, F1ShowsTheWholeHelpInThePanel) {
  panel->hide();
  scene->_dev_sandbox_show_help();
  EXPECT_TRUE(panel->is_visible());
  auto* help = dynamic_cast<Label*>(panel->find_descendant("HelpText"));
  ASSERT_NE(help, nullptr);
  EXPECT_TRUE(help->is_visible_in_tree());
  EXPECT_EQ(help->text(), game::DEV_SANDBOX_HELP_TEXT);
  EXPECT_GT(std::string_view(game::DEV_SANDBOX_HELP_TEXT).size(), 96u);
  // Wrapped, every line stands above the panel's bottom edge: it grew to hold them.
  app.step(10);
  const Rect2 inside = panel->global_rect(), lines = help->global_rect();
  EXPECT_GE(help->display_lines().size(), 2u);
  EXPECT_LE(lines.position.y + lines.size.y, inside.position.y + inside.size.y);
  const float grown = inside.size.y;
  panel->hide();  // the help goes with the panel
  EXPECT_FALSE(help->is_visible());
  panel->show();
  EXPECT_LT(panel->global_rect().size.y, grown);
}

// The reset dialog's backdrop takes every click outside it: the panel, drawn
// above everything, steps aside while a modal dialog is open and comes back.
TEST_F(DeveloperScene, ThePanelYieldsWhileAModalDialogIsOpen) {
  ASSERT_TRUE(panel->is_visible());
  std::string error;
  ASSERT_EQ(scene->call_operation("_request_progress_reset", {}, &error), RunScene::CallStatus::Ok) << error;
  ASSERT_TRUE(scene->reset_confirmation_panel->is_visible_in_tree());
  app.step(1);
  EXPECT_FALSE(panel->is_visible());
  // A click where the Jump button stands starts no run behind the dialog.
  auto* jump = dynamic_cast<Button*>(panel->find_descendant("Jump"));
  ASSERT_NE(jump, nullptr);
  const Rect2 r = jump->global_rect();
  const Vec2 middle{r.position.x + r.size.x / 2, r.position.y + r.size.y / 2};
  app.tree().dispatch_input(InputEvent::mouse_button(MouseButton::Left, true, middle));
  app.tree().dispatch_input(InputEvent::mouse_button(MouseButton::Left, false, middle));
  app.step(1);
  EXPECT_FALSE(scene->running);
  scene->_cancel_progress_reset();
  app.step(1);
  EXPECT_TRUE(panel->is_visible());
}

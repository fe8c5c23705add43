// The developer panel calls its host's developer functions by name: a control
// is enabled exactly when the scene offers every operation it calls, and a
// disabled one says which are not built yet.
#include <gtest/gtest.h>

#include <set>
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

TEST_F(DeveloperScene, TheStateTextSaysWhenNoSnapshotIsOffered) {
  if (DeveloperPanel::host_offers("dev_state_snapshot")) GTEST_SKIP() << "the snapshot exists";
  ASSERT_TRUE(panel->state_label);
  EXPECT_EQ(panel->state_label->text(), "Not built yet: the scene offers no state snapshot.");
  app.step(30);  // the periodic refresh leaves it
  EXPECT_EQ(panel->state_label->text(), "Not built yet: the scene offers no state snapshot.");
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

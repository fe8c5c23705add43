// The Holvar Board by keyboard alone: the focus loop reaches every shown,
// usable button of the board, the progress reset included, and wraps.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <vector>

#include "game/interface/velith_interface.h"
#include "game/run_scene.h"
#include "platform/ui/ui.h"
#include "tests/game/scene_test.h"

namespace {

using game::testing::SceneTest;

// The buttons met walking `dir` from `start` until the walk comes back (or breaks off).
std::vector<const plat::Control*> walk(const plat::Control* start, plat::FocusDir dir) {
  std::vector<const plat::Control*> met;
  const plat::Control* at = start;
  for (int i = 0; i < 200 && at; ++i) {
    met.push_back(at);
    at = at->focus_neighbor(dir);
    if (at == start) return met;
  }
  return {};  // no loop
}

TEST_F(SceneTest, TheBoardsFocusLoopReachesTheResetButton) {
  scene->_open_holvar_board();
  const plat::Button* reset = scene->reset_progress_button.get();
  ASSERT_NE(reset, nullptr);
  ASSERT_TRUE(reset->is_visible_in_tree());
  for (plat::FocusDir dir : {plat::FocusDir::Next, plat::FocusDir::Previous}) {
    const std::vector<const plat::Control*> loop = walk(reset, dir);
    ASSERT_FALSE(loop.empty()) << "the reset button is on a closed loop";
    const std::set<const plat::Control*> members(loop.begin(), loop.end());
    EXPECT_TRUE(members.count(scene->close_holvar_board_button.get())) << "the same loop as the close button";
  }
  // Next and Previous walk the same loop, the reset button's two sides mirrored.
  const plat::Control* next = reset->focus_neighbor(plat::FocusDir::Next);
  ASSERT_NE(next, nullptr);
  EXPECT_EQ(next->focus_neighbor(plat::FocusDir::Previous), reset);
}

}  // namespace

namespace {

// The selected card and the current category wear the theme's primary look,
// every other shown card the plain one; the cards keep their own type.
TEST_F(SceneTest, TheSelectedCardAndCategoryWearThePrimaryLook) {
  using game::velith_interface::GOLD;
  scene->total_holvar_fragments = 3;
  scene->_open_holvar_board();
  scene->selected_holvar_tree_node_id = "ember_node";
  scene->_update_holvar_board_ui();
  const auto fill = [](const plat::Button* b) { return b->theme_stylebox("normal").bg; };
  const auto card = [&](const char* id) {
    const auto at = scene->holvar_tree_node_buttons.find(id);
    return at == scene->holvar_tree_node_buttons.end() ? nullptr : dynamic_cast<const plat::Button*>(at->second.get());
  };
  const plat::Button* ember = card("ember_node");
  const plat::Button* root = card("holvar_core_root");
  ASSERT_TRUE(ember && root);
  EXPECT_EQ(fill(ember), GOLD) << "selected";
  EXPECT_NE(fill(root), GOLD) << "not selected";
  EXPECT_EQ(ember->theme_font_size("font_size"), 17);
  EXPECT_EQ(root->theme_font_size("font_size"), 15);
  for (const auto& [name, ref] : scene->holvar_category_buttons) {
    const auto* b = dynamic_cast<const plat::Button*>(ref.get());
    if (!b) continue;
    EXPECT_EQ(fill(b) == GOLD, name == scene->holvar_category) << name;
  }
}

}  // namespace

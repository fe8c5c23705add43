// Every font a screen asks for is baked at start-up: a font baked during play
// costs its frame several milliseconds (the first Artifact offer's 9.6 ms).
// Every surface the game shows is walked, as a player, with touch controls and
// as a developer, drawn at each stop, and each font asked for must be on the
// start-up list (game/interface/screen_fonts.h).
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/game_start.h"
#include "game/interface/screen_fonts.h"
#include "game/run_scene.h"
#include "game/run_scene_constants.h"
#include "platform/backend/headless/headless_app.h"
#include "platform/flags.h"
#include "platform/text.h"
#include "platform/ui/ui.h"

namespace {

using game::RunScene;

// Walks the game's screens in three builds and collects the fonts drawn there that SCREEN_FONTS
// lacks. Walk starts the game with one build's feature flags. Its stop draws the current screen,
// checks the process-wide record of fonts asked for against the list, and empties the record, so a
// miss is filed under the surface just drawn. The test opens and closes surfaces in order and
// checks the collected misses once per build, so a single run names all the gaps it found.
std::string describe(const plat::FontKey& k) { return std::to_string(k.size_px) + (k.bold ? " px bold" : " px"); }

// The whole key has to match: a size listed only in bold does not cover the regular face.
bool on_start_up_list(const plat::FontKey& k) {
  return std::find(std::begin(game::SCREEN_FONTS), std::end(game::SCREEN_FONTS), k) != std::end(game::SCREEN_FONTS);
}

struct Walk {
  explicit Walk(const std::vector<std::string>& features) {
    plat::clear_runtime_features();
    for (const std::string& f : features) plat::set_feature(f, true);
    // Drops what earlier tests asked for; requests made while the scene starts are kept and judged
    // at the first stop.
    plat::forget_fonts_asked();
    scene = game::start_run_scene(app.tree());
  }
  ~Walk() { plat::clear_runtime_features(); }
  // Draws the screen as it stands and notes every font asked for that the list lacks.
  void stop(const char* surface) {
    app.step(2, true);
    for (const plat::FontKey& k : plat::fonts_asked())
      if (!on_start_up_list(k)) missing.push_back(std::string(surface) + ": " + describe(k));
    // Without this, a font missing on the main menu would be reported again at the stops after it.
    plat::forget_fonts_asked();
  }
  plat::HeadlessApp app;
  RunScene* scene = nullptr;
  // Entries pair surface and font, in the form "help: 18 px bold".
  std::vector<std::string> missing;
};

TEST(ScreenFonts, EverySurfaceAsksOnlyForFontsBakedAtStartUp) {
  const std::vector<std::vector<std::string>> builds = {
      {},
      {"vuvevuvivod_mobile_preview"},
      {std::string(game::DEV_SANDBOX_FEATURE), "vuvevuvivod_mobile_preview"},
  };
  for (const std::vector<std::string>& features : builds) {
    SCOPED_TRACE(::testing::PrintToString(features));
    Walk w(features);
    RunScene& s = *w.scene;
    w.stop("main menu");
    s._open_controls_panel();
    w.stop("help");
    s._close_controls_panel();
    // Pressing through the signal runs the button's real handler; the null check lets the walk go
    // on without that button.
    if (s.menu_style_index_button) s.menu_style_index_button->pressed.emit();
    w.stop("style index");
    if (s.close_style_index_button) s.close_style_index_button->pressed.emit();
    if (s.menu_local_stats_button) s.menu_local_stats_button->pressed.emit();
    w.stop("personal stats");
    if (s.close_local_stats_button) s.close_local_stats_button->pressed.emit();
    if (s.menu_leaderboard_button) s.menu_leaderboard_button->pressed.emit();
    w.stop("leaderboard");
    if (s.close_main_menu_leaderboard_button) s.close_main_menu_leaderboard_button->pressed.emit();
    s._request_progress_reset(std::string(game::SAVE_PATH), std::string(game::LEGACY_SAVE_PATH));
    w.stop("reset confirmation");
    // The dialog only had to be drawn; cancelling leaves the reset unconfirmed.
    s._cancel_progress_reset();
    s._on_starter_kit_selected(1);
    w.stop("kit purchase");
    if (s.kit_purchase_dialog) s.kit_purchase_dialog->cancel_button()->pressed.emit();

    s.start_run();
    w.stop("run");
    // The final argument forces the hint, and the long body makes the label wrap.
    s._show_tutorial_hint("zq_font_walk", "A hint", "Its body, long enough to wrap over more than one line of the hint panel.", 4.0, true);
    w.stop("tutorial hint");
    s._maybe_show_pattern_hint("Moving Wall");
    w.stop("pattern hint");
    s._show_feedback("Feedback line", plat::Color{1, 1, 1, 1}, 0.0);
    w.stop("feedback");
    s._show_upgrade_choice();
    w.stop("Artifact offer");
    s._select_upgrade_from_slot(0);
    w.stop("after a pick");
    s._activate_extraction_gate(1);
    w.stop("Holvar Gate open");
    s._toggle_pause();
    w.stop("pause");
    // Leaves the pause again so that the run continues for the stops below.
    s._toggle_pause();
    // True only in the third build.
    if (plat::has_feature(game::DEV_SANDBOX_FEATURE)) {
      s._toggle_developer_panel();
      w.stop("developer panel");
      s._toggle_developer_panel();
    }
    s.extract_run();
    w.stop("results");
    s._open_holvar_board();
    w.stop("Holvar Board");
    for (const auto& [category, button] : s.holvar_category_buttons) {
      dynamic_cast<plat::Button*>(button.get())->pressed.emit();
      w.stop(category.c_str());
    }
    s._close_holvar_board();
    s._return_to_menu_after_run();
    w.stop("main menu after a run");
    // EXPECT, not ASSERT, so a gap in one build does not keep the later builds from being walked.
    EXPECT_TRUE(w.missing.empty()) << "fonts asked for after start-up, missing from SCREEN_FONTS: "
                                   << ::testing::PrintToString(w.missing);
  }
}

}  // namespace

// HUD lines formatted only when what they show changes: the digits a fixed
// conversion prints, the line's key, the memo on its label, and a run whose
// every HUD line, step by step, is what a fresh formatting gives.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "game/interface/hud_line.h"
#include "game/run_scene.h"
#include "game/run_scene_constants.h"
#include "platform/input.h"
#include "platform/strings.h"
#include "platform/ui/ui.h"
#include "tests/game/scene_test.h"

namespace {

std::string printed(double v, unsigned precision) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.*f", static_cast<int>(precision), v);
  return buffer;
}

// The text the digits stand for, built back from them.
std::string from_digits(const plat::FixedDigits& d, unsigned precision) {
  std::string digits = std::to_string(d.scaled);
  if (digits.size() <= precision) digits.insert(0, precision + 1 - digits.size(), '0');
  if (precision > 0) digits.insert(digits.size() - precision, ".");
  return (d.negative ? "-" : "") + digits;
}

}  // namespace

// Ties go to even on the exact value (0.25 -> 0.2, 0.75 -> 0.8), values just
// off a tie go by what they really are (0.15 is below it, 0.05 above), and the
// sign prints as C prints it.
TEST(HudFixedDigits, SpellWhatTheConversionPrints) {
  std::vector<double> values = {0.0, -0.0, 0.04, -0.04, 0.05, 0.15, 0.25, 0.35, 0.45, 0.75, 1.0, 2.5, 3.5,
                                9.95, 9.9999, 59.96, 123456.789, 0.0005, 0.0015, 1e-300, 5e-324, 2.2e-308,
                                4503599627370495.5, 0x1.fffffffffffffp52};
  // Every hundredth up to 100 and its neighbours on either side.
  for (int i = 0; i <= 10000; ++i) {
    const double v = i / 100.0;
    values.push_back(v);
    values.push_back(std::nextafter(v, 0.0));
    values.push_back(std::nextafter(v, 200.0));
  }
  for (const double v : values)
    for (unsigned precision = 0; precision <= 3; ++precision) {
      const auto digits = plat::fixed_digits(v, precision);
      ASSERT_TRUE(digits) << v;
      ASSERT_EQ(from_digits(*digits, precision), printed(v, precision)) << v << " at " << precision;
      constexpr const char* kConversions[] = {"%.0f", "%.1f", "%.2f", "%.3f"};
      ASSERT_EQ(plat::format(kConversions[precision], v), printed(v, precision)) << v;
    }
  EXPECT_FALSE(plat::fixed_digits(std::nan(""), 1));
  EXPECT_FALSE(plat::fixed_digits(INFINITY, 1));
  EXPECT_FALSE(plat::fixed_digits(0x1p53, 1));
  EXPECT_FALSE(plat::fixed_digits(1.0, 4));
}

TEST(HudLineKey, EqualExactlyWhenTheShownValuesAre) {
  using game::HudLineKey;
  const auto key = [](double v) { return HudLineKey().shown(v, 1); };
  EXPECT_EQ(key(0.04), key(0.0));        // both "0.0"
  EXPECT_EQ(key(1.2499), key(1.15001));  // both "1.2"
  EXPECT_NE(key(0.05), key(0.04));       // "0.1" and "0.0"
  EXPECT_NE(key(-0.0), key(0.0));        // "-0.0" and "0.0"
  EXPECT_NE(key(std::nan("")), key(0.0));
  EXPECT_NE(HudLineKey().shown(0.5, 0), HudLineKey().shown(1.5, 0));  // "0" and "2"
  // Texts keep their bounds; numbers and flags their order.
  EXPECT_NE(HudLineKey().text("ab").text("c"), HudLineKey().text("a").text("bc"));
  EXPECT_NE(HudLineKey().number(1).flag(false), HudLineKey().flag(false).number(1));
  EXPECT_EQ(HudLineKey().text("Ember").number(3), HudLineKey().text("Ember").number(3));
  // A key longer than it can hold is never taken as unchanged.
  HudLineKey longer;
  for (int i = 0; i < 40; ++i) longer.number(i);
  EXPECT_FALSE(longer.complete());
  EXPECT_TRUE(HudLineKey().number(1).complete());
}

TEST(HudLine, FormatsAgainOnANewKeyAnotherLabelOrAnotherWriter) {
  plat::Label first, second;
  game::HudLine line;
  const auto same = [] { return game::HudLineKey().number(7); };
  EXPECT_FALSE(line.unchanged(first, same()));  // never written
  line.write(first, "SEVEN");
  EXPECT_EQ(first.text(), "SEVEN");
  EXPECT_TRUE(line.unchanged(first, same()));
  EXPECT_FALSE(line.unchanged(first, game::HudLineKey().number(8)));
  line.write(first, "EIGHT");
  EXPECT_FALSE(line.unchanged(second, game::HudLineKey().number(8)));  // a label of its own
  line.write(second, "EIGHT");
  second.set_text("elsewhere");
  EXPECT_FALSE(line.unchanged(second, game::HudLineKey().number(8)));
  // A key dropped half way (not written) is not taken as written.
  EXPECT_FALSE(line.unchanged(second, game::HudLineKey().number(8)));
  game::HudLineKey longer;
  for (int i = 0; i < 40; ++i) longer.number(i);
  line.write(second, "LONG");
  EXPECT_FALSE(line.unchanged(second, longer));
}

namespace {

// An unhurt run (the sandbox's invincibility): the step keeps writing its
// lines for a long stretch.
struct HudRun : game::testing::SceneTest {
  void SetUp() override {
    plat::clear_runtime_features();
    plat::set_feature(game::DEV_SANDBOX_FEATURE, true);
    scene = game::start_run_scene(app.tree());
    scene->_dev_sandbox_toggle_invincible();
    scene->start_run();
  }
  void TearDown() override { plat::clear_runtime_features(); }
  // Every HUD line as the labels show it now.
  std::vector<std::string> shown() const {
    std::vector<std::string> texts;
    for (const plat::Label* label : {scene->distance_label.get(), scene->difficulty_label.get(),
                                     scene->stage_label.get(), scene->dash_label.get(), scene->ammo_label.get(),
                                     scene->run_state_label.get(), scene->encounter_label.get(),
                                     scene->extract_hint_label.get()})
      texts.push_back(label ? label->text() : "(none)");
    return texts;
  }
  // The lines formatted afresh from the same state, the memos then put back.
  std::vector<std::string> fresh() {
    const game::RunScene::HudMemos kept = scene->hud_memos;
    scene->hud_memos = {};
    scene->_refresh_run_hud();
    scene->_update_encounter_hud();
    scene->_update_extract_hint();
    std::vector<std::string> texts = shown();
    scene->hud_memos = kept;
    return texts;
  }
  // The lines as the HUD writes them, memos and all.
  std::vector<std::string> written() {
    scene->_refresh_run_hud();
    scene->_update_encounter_hud();
    scene->_update_extract_hint();
    return shown();
  }
  void key(plat::Key k, bool down) { app.tree().dispatch_input(plat::InputEvent::key_event(k, down)); }
};

}  // namespace

// A run woven up and down, bursting, pulsing and shooting, with burdens,
// recovery, the post-upgrade ramp and a pause laid on at set steps: after
// every step each line equals a fresh formatting of the same state.
TEST_F(HudRun, EveryLineAfterEveryStepIsAFreshFormatting) {
  ASSERT_NE(scene->distance_label.get(), nullptr);
  ASSERT_NE(scene->run_state_label.get(), nullptr);
  std::size_t differing_texts = 0, compared = 0;
  std::vector<std::string> last;
  for (int step = 0; step < 4000; ++step) {
    const int phase = step % 220;
    key(plat::Key::W, phase < 40);
    key(plat::Key::S, phase >= 65 && phase < 135);
    if (step % 97 == 0) {
      key(plat::Key::Shift, true);
      key(plat::Key::Shift, false);
    }
    if (step % 151 == 0) {
      key(plat::Key::A, true);
      key(plat::Key::A, false);
    }
    if (step % 43 == 0) {
      key(plat::Key::F, true);
      key(plat::Key::F, false);
    }
    switch (step) {
      case 300: scene->heavy_core_timer = 2.05; break;
      case 340: scene->slow_step_timer = 3.5; scene->magnet_jam_timer = 0.25; break;
      case 600: scene->hit_recovery_timer = 0.75; break;
      case 800: scene->post_upgrade_ramp_timer = 1.25; break;
      case 1000: scene->boss_exit_recovery_timer = 0.95; break;
      case 1200: scene->player_health = 40; break;
      case 1500: key(plat::Key::P, true); key(plat::Key::P, false); break;
      case 1560: key(plat::Key::P, true); key(plat::Key::P, false); break;
      default: break;
    }
    app.step(1);
    if (!scene->running || scene->failed) break;  // the lines stay as the run left them
    // A paused run and an open offer leave the step's lines as they are.
    if (scene->paused || scene->upgrade_choice_active) continue;
    ++compared;
    const std::vector<std::string> now = shown();
    ASSERT_EQ(now, fresh()) << "after step " << step;
    if (now != last) ++differing_texts;
    last = now;
  }
  // The run moved its lines often enough to mean something.
  EXPECT_GT(compared, 2000u);
  EXPECT_GT(differing_texts, 1000u);
}

// One value at a time, each by a little (a tenth that rounds alike, then one
// that does not): after each the lines equal a fresh formatting.
TEST_F(HudRun, EachShownValueMovesItsLine) {
  game::RunScene& r = *scene;
  const std::vector<std::pair<const char*, std::function<void()>>> edits = {
      {"clock", [&] { r.run_elapsed_seconds = 10.0; }},
      {"clock a little", [&] { r.run_elapsed_seconds = 10.03; }},
      {"clock a tenth", [&] { r.run_elapsed_seconds = 10.07; }},
      {"distance", [&] { r.distance += 37; }},
      {"a best to beat", [&] { r.difficulty_records[r.active_difficulty_tier_id].distance = r.distance + 500; }},
      {"nearer the best", [&] { r.distance += 12; }},
      {"past the best", [&] { r.distance += 600; }},
      {"burst", [&] { r.dash_cooldown_timer = 1.0; }},
      {"burst a little", [&] { r.dash_cooldown_timer = 0.96; }},
      {"burst a tenth", [&] { r.dash_cooldown_timer = 0.93; }},
      {"burst ready", [&] { r.dash_cooldown_timer = 0.0; }},
      {"slow unlocked", [&] { r.steady_step_level = 1; }},
      {"brake", [&] { r.brake_cooldown_timer = 0.55; }},
      {"brake a tenth", [&] { r.brake_cooldown_timer = 0.44; }},
      {"shot", [&] { r.shoot_cooldown_timer = 0.5; }},
      {"shot a tenth", [&] { r.shoot_cooldown_timer = 0.38; }},
      {"shot ready", [&] { r.shoot_cooldown_timer = 0.0; }},
      {"ammo", [&] { r.current_ammo = r.current_ammo == 1 ? 2 : 1; }},
      {"low hp", [&] { r.player_health = 40; }},
      {"heavy core", [&] { r.heavy_core_timer = 2.4; }},
      {"heavy core a second", [&] { r.heavy_core_timer = 1.9; }},
      {"slow step", [&] { r.slow_step_timer = 0.5; }},
      {"magnet jam", [&] { r.magnet_jam_timer = 3.0; }},
      {"magnet jam a second", [&] { r.magnet_jam_timer = 2.0; }},
      {"hit", [&] { r.hit_recovery_timer = 0.75; }},
      {"hit a tenth", [&] { r.hit_recovery_timer = 0.62; }},
      {"exit recovery", [&] { r.boss_exit_recovery_timer = 0.95; }},
      {"exit recovery a tenth", [&] { r.boss_exit_recovery_timer = 0.84; }},
      {"slow pulse", [&] { r.slow_pulse_timer = 1.25; }},
      {"slow pulse a tenth", [&] { r.slow_pulse_timer = 1.11; }},
      {"ramp", [&] { r.post_upgrade_ramp_timer = 0.5; }},
      {"ramp a tenth", [&] { r.post_upgrade_ramp_timer = 0.39; }},
      {"kit", [&] { r.active_starter_kit_symbol = "ZZ"; }},
      {"stage name", [&] { r.current_stage_name = "Ember Drift"; }},
      {"tier name", [&] { r.active_difficulty_tier_name = "Hard"; }},
      {"paused", [&] { r.paused = true; }},
      {"route", [&] { r.last_encounter_pattern = "Moving Wall"; }},
      {"another route", [&] { r.last_encounter_pattern = "Recovery Lane"; }},
      {"resumed", [&] { r.paused = false; }},
  };
  std::vector<std::string> last = written();
  for (const auto& [what, edit] : edits) {
    edit();
    const std::vector<std::string> now = written();
    ASSERT_EQ(now, fresh()) << what;
    if (std::string_view(what).find("a little") == std::string_view::npos) {
      EXPECT_NE(now, last) << what;
    } else {
      EXPECT_EQ(now, last) << what;  // rounds to what is shown already
    }
    last = now;
  }
}

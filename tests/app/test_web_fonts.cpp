// The web build's fonts: DejaVu Sans and Bold cut down to the characters the
// game can show (web/game_glyphs.py lists them, app/programs.cmake cuts them
// into <build>/fonts). The checks read the cut fonts through the game's own
// text code: every listed character has its glyph in both, every glyph
// measures as in the full font, and every text the game's screens hold (the
// menu, a run, the pause panel, the results, the developer panel) is covered,
// so nothing on the web page draws as a missing-glyph box.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "app/game_start.h"
#include "game/run_scene.h"
#include "game/run_scene_constants.h"
#include "platform/backend/headless/headless_app.h"
#include "platform/canvas.h"
#include "platform/files.h"
#include "platform/flags.h"
#include "platform/strings.h"
#include "platform/text.h"
#include "platform/ui/ui.h"

namespace {

namespace fs = std::filesystem;

const fs::path kFontDir = fs::path(VELITH_BINARY_DIR) / "fonts";
const fs::path kCutRegular = kFontDir / fs::path(VELITH_FONT_PATH).filename();
const fs::path kCutBold = kFontDir / fs::path(VELITH_FONT_BOLD_PATH).filename();
const fs::path kGlyphList = kFontDir / "game_glyphs.txt";

bool cut_fonts_built() { return fs::exists(kCutRegular) && fs::exists(kCutBold) && fs::exists(kGlyphList); }

#define SKIP_WITHOUT_CUT_FONTS()                                                                    \
  if (!cut_fonts_built()) {                                                                         \
    GTEST_SKIP() << "the cut fonts were not built in " << kFontDir                                 \
                 << " (pyftsubset missing: bash scripts/install-deps.sh test, then configure again)"; \
  }

// The code points of the list: "U+XXXX  # ..." lines.
std::set<char32_t> listed_code_points() {
  std::set<char32_t> out;
  std::ifstream in(kGlyphList);
  std::string line;
  while (std::getline(in, line)) {
    if (line.rfind("U+", 0) != 0) continue;
    out.insert(static_cast<char32_t>(std::stoul(line.substr(2), nullptr, 16)));
  }
  return out;
}

// Switches the text code to a pair of font files for the test's length.
struct FontFiles {
  FontFiles(const fs::path& regular, const fs::path& bold) {
    plat::set_font_files(regular.string(), bold.string());
    loaded = plat::set_text_mode(plat::TextMode::Baked);
  }
  ~FontFiles() {
    plat::set_font_files(VELITH_FONT_PATH, VELITH_FONT_BOLD_PATH);
    plat::set_text_mode(plat::TextMode::Fixed);
  }
  bool loaded = false;
};

constexpr int kSizes[] = {14, 22, 48};  // px: the HUD's, a title's, and large enough to show any difference

TEST(WebFonts, EveryListedCharacterHasItsGlyph) {
  SKIP_WITHOUT_CUT_FONTS();
  const std::set<char32_t> listed = listed_code_points();
  ASSERT_GT(listed.size(), 95u + 96u) << "at least printable ASCII and Latin-1";
  for (char32_t cp : {U'A', U'z', U'0', U'9', U'\u00E9', U'\u00D7', U'\u00B7', U'\u2022', U'\u2014', U'\uFFFD'}) {
    EXPECT_TRUE(listed.count(cp)) << "U+" << std::hex << static_cast<unsigned>(cp) << " is missing from the list";
  }
  FontFiles cut(kCutRegular, kCutBold);
  ASSERT_TRUE(cut.loaded);
  for (bool bold : {false, true}) {
    const plat::Font& font = plat::Font::get(16, bold);
    for (char32_t cp : listed) {
      if (cp == U' ' || cp == U'\u00A0') continue;  // blanks have no outline to find
      EXPECT_TRUE(font.has_glyph(cp)) << (bold ? "bold " : "regular ") << "U+" << std::hex
                                      << static_cast<unsigned>(cp) << " " << plat::utf8_encode(cp);
    }
  }
}

TEST(WebFonts, GlyphsMeasureAsInTheFullFonts) {
  SKIP_WITHOUT_CUT_FONTS();
  const std::set<char32_t> listed = listed_code_points();
  struct Metrics {
    std::map<char32_t, float> advances;
    float line_height = 0.0f;
    float ascent = 0.0f;
  };
  using Table = std::map<std::pair<int, bool>, Metrics>;
  const auto measure = [&listed](const fs::path& regular, const fs::path& bold) {
    FontFiles files(regular, bold);
    EXPECT_TRUE(files.loaded) << regular;
    Table table;
    for (int size : kSizes) {
      for (bool is_bold : {false, true}) {
        const plat::Font& font = plat::Font::get(size, is_bold);
        Metrics& m = table[{size, is_bold}];
        m.line_height = font.line_height();
        m.ascent = font.ascent();
        for (char32_t cp : listed) m.advances[cp] = font.advance(cp);
      }
    }
    return table;
  };
  ASSERT_TRUE(fs::exists(VELITH_FONT_PATH) && fs::exists(VELITH_FONT_BOLD_PATH)) << "the system's DejaVu fonts";
  const Table full = measure(VELITH_FONT_PATH, VELITH_FONT_BOLD_PATH);
  const Table cut = measure(kCutRegular, kCutBold);
  for (const auto& [key, want] : full) {
    const Metrics& got = cut.at(key);
    const std::string what = std::to_string(key.first) + " px" + (key.second ? " bold" : "");
    EXPECT_EQ(got.line_height, want.line_height) << what;
    EXPECT_EQ(got.ascent, want.ascent) << what;
    for (const auto& [cp, advance] : want.advances) {
      EXPECT_EQ(got.advances.at(cp), advance) << what << " U+" << std::hex << static_cast<unsigned>(cp);
    }
  }
}

// Every text a node of the tree holds, hidden ones included.
void collect_texts(const plat::Node* node, std::vector<std::string>& out) {
  if (const auto* label = dynamic_cast<const plat::Label*>(node)) out.push_back(label->text());
  if (const auto* button = dynamic_cast<const plat::Button*>(node)) out.push_back(button->text());
  if (const auto* option = dynamic_cast<const plat::OptionButton*>(node)) {
    for (int i = 0; i < option->item_count(); ++i) out.push_back(option->item_text(i));
  }
  if (const auto* edit = dynamic_cast<const plat::LineEdit*>(node)) {
    out.push_back(edit->text());
    out.push_back(edit->placeholder());
  }
  if (const auto* spin = dynamic_cast<const plat::SpinBox*>(node)) out.push_back(spin->display_text());
  if (const auto* label = dynamic_cast<const plat::Label2D*>(node)) out.push_back(label->text());
  for (const auto& child : node->children()) collect_texts(child.get(), out);
}

TEST(WebFonts, EveryTextOnTheGameScreensIsCovered) {
  SKIP_WITHOUT_CUT_FONTS();
  const fs::path data = fs::temp_directory_path() / ("velith-web-fonts-" + std::to_string(::getpid()));
  plat::set_data_dir_override(data.string() + "/");
  plat::clear_runtime_features();
  plat::set_feature(std::string(game::DEV_SANDBOX_FEATURE), true);  // the developer panel's texts too

  std::vector<std::string> texts;
  {
    plat::HeadlessApp app;
    game::RunScene* scene = game::start_run_scene(app.tree());
    ASSERT_NE(scene, nullptr);
    const auto call = [scene](const char* operation) {
      std::string error;
      EXPECT_EQ(scene->call_operation(operation, {}, &error), game::RunScene::CallStatus::Ok) << operation << error;
    };
    app.step(5);
    collect_texts(app.tree().root(), texts);  // the main menu
    call("start_run");
    app.step(120);
    collect_texts(app.tree().root(), texts);  // a run
    call("_toggle_pause");
    app.step(2);
    collect_texts(app.tree().root(), texts);  // paused
    call("_toggle_pause");
    call("_on_hazard_hit");
    app.step(60);
    call("_on_hazard_hit");
    app.step(5);
    collect_texts(app.tree().root(), texts);  // the results
  }
  plat::clear_runtime_features();
  plat::set_data_dir_override("");
  std::error_code ec;
  fs::remove_all(data, ec);

  std::map<char32_t, std::string> shown;  // code point -> a text it is in
  for (const std::string& text : texts) {
    for (char32_t cp : plat::utf8_decode(text)) {
      if (cp >= 0x20) shown.emplace(cp, text);
    }
  }
  ASSERT_GT(shown.size(), 40u) << "the screens hold text";
  const std::set<char32_t> listed = listed_code_points();
  FontFiles cut(kCutRegular, kCutBold);
  ASSERT_TRUE(cut.loaded);
  for (const auto& [cp, text] : shown) {
    const std::string where = "U+" + plat::format("%04X", static_cast<unsigned>(cp)) + " in \"" + text + "\"";
    EXPECT_TRUE(listed.count(cp)) << where << " is not on the glyph list";
    if (cp == U' ' || cp == U'\u00A0') continue;
    EXPECT_TRUE(plat::Font::get(16, false).has_glyph(cp)) << where << " has no regular glyph";
    EXPECT_TRUE(plat::Font::get(16, true).has_glyph(cp)) << where << " has no bold glyph";
  }
}

}  // namespace

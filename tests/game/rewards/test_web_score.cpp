// A named score handed to the page's score board: the payload reaches the
// page only as page-safe JSON data, whatever the name holds; the page's
// answers map onto the five outcomes; a build that is not a web build asks
// no page; and the scene's operation by name, as the script driver calls it.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "game/rewards/web_score.h"
#include "game/run_scene.h"
#include "game/run_scene_constants.h"
#include "platform/flags.h"
#include "platform/score_page.h"
#include "tests/game/scene_test.h"

using game::WebScoreOutcome;

namespace {

// Stands in for the page: records every hand-off and answers `answer`.
struct FakePage {
  explicit FakePage(std::optional<std::string> reply = "queued") : answer(std::move(reply)) {
    plat::install_score_page([this](std::string_view board, std::string_view method, std::string_view payload) {
      calls.push_back({std::string(board), std::string(method), std::string(payload)});
      return answer;
    });
  }
  ~FakePage() { plat::install_score_page({}); }
  FakePage(const FakePage&) = delete;
  FakePage& operator=(const FakePage&) = delete;

  struct Call {
    std::string board, method, payload;
  };
  std::optional<std::string> answer;
  std::vector<Call> calls;
};

plat::Json entry_named(const std::string& name) {
  return plat::Json{{"entry_id", "3_4120_81234"}, {"name", name},       {"run", 3},
                    {"distance", 4120},           {"stage", 3},         {"stage_part", 2},
                    {"tier_id", "normal"},        {"tier", "Normal"},   {"banked_fragments", 5},
                    {"reason", "Extracted"},      {"is_new_tier_best", true}};
}

bool plain_ascii(const std::string& text) {
  for (const char c : text)
    if (c < 0x20 || c >= 0x7f) return false;
  return true;
}

// Names a player, a hand-edited save or a hostile page might bring.
struct HostileName {
  const char* what;
  std::string name;
};
std::vector<HostileName> hostile_names() {
  std::string long_name(5000, 'Q');
  long_name += "</script>";
  return {
      {"plain", "YOU"},
      {"quotes", "a\"b'c`d"},
      {"backslashes", "\\\\\"\\"},
      {"script end", "</script><script>alert(1)</script>"},
      {"comment opener", "<!--x"},
      {"code in a name", "\");alert(1);//"},
      {"U+2028 and U+2029", "a\xE2\x80\xA8" "b\xE2\x80\xA9" "c"},
      {"control bytes", std::string("nul\0bel\x07" "esc\x1b" "del\x7f", 16)},
      {"line ends", "a\nb\rc\td"},
      {"beyond the BMP", "\xF0\x9F\x98\x80"},
      {"long", long_name},
  };
}

}  // namespace

TEST(WebScore, HostileNamesArriveAsDataOnly) {
  using Row = HostileName;
  const std::vector<Row> rows = hostile_names();
  FakePage page;
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    const plat::Json entry = entry_named(row.name);
    page.calls.clear();
    const game::WebScorePayload payload = game::web_score_payload(entry, game::GAME_VERSION);
    EXPECT_EQ(game::submit_web_score(payload, true), WebScoreOutcome::queued);
    ASSERT_EQ(page.calls.size(), 1u);
    EXPECT_EQ(page.calls[0].board, "ZudevivirozUvivadora");
    EXPECT_EQ(page.calls[0].method, "submitScore");
    const std::string& text = page.calls[0].payload;
    EXPECT_TRUE(plain_ascii(text)) << text.substr(0, 200);
    EXPECT_EQ(text.find('<'), std::string::npos) << "no '<' at all, so nothing can close a script";
    EXPECT_EQ(text.find('>'), std::string::npos);
    // What the page parses is exactly the entry plus the build version, the name unchanged.
    const plat::JsonParseResult parsed = plat::parse_json_object(text);
    ASSERT_TRUE(parsed.ok) << parsed.error;
    plat::Json expected = entry;
    expected["build_version"] = "v0.4.2-alpha";
    EXPECT_EQ(parsed.value, expected);
    EXPECT_EQ(plat::json_string(parsed.value, "name", ""), row.name);
  }
}

TEST(WebScore, MalformedUtf8InANameReachesThePageAsReplacementCharacters) {
  FakePage page;
  // An overlong quote and a sequence cut off before a quote.
  const plat::Json entry = entry_named("\xC0\xA2x\xE2\x80\"");
  EXPECT_EQ(game::submit_web_score(game::web_score_payload(entry, "v"), true), WebScoreOutcome::queued);
  ASSERT_EQ(page.calls.size(), 1u);
  EXPECT_TRUE(plain_ascii(page.calls[0].payload));
  const plat::JsonParseResult parsed = plat::parse_json_object(page.calls[0].payload);
  ASSERT_TRUE(parsed.ok) << parsed.error;
  const std::string name = plat::json_string(parsed.value, "name", "");
  EXPECT_EQ(name.back(), '"') << "the real quote survives as a character";
  EXPECT_EQ(name.find('"'), name.size() - 1) << "the overlong one does not become one";
  EXPECT_NE(name.find("\xEF\xBF\xBD"), std::string::npos);
  EXPECT_EQ(name.find('\xC0'), std::string::npos);
}

TEST(WebScore, ThePagesAnswersMapOntoTheOutcomes) {
  const struct {
    std::optional<std::string> answer;
    WebScoreOutcome outcome;
    const char* word;
  } rows[] = {
      {"queued", WebScoreOutcome::queued, "queued"},
      {"queue_full", WebScoreOutcome::queue_full, "queue_full"},
      {"storage_unavailable", WebScoreOutcome::storage_unavailable, "storage_unavailable"},
      {"bridge_unavailable", WebScoreOutcome::bridge_unavailable, "bridge_unavailable"},
      {std::nullopt, WebScoreOutcome::bridge_unavailable, "bridge_unavailable"},  // no board, or a throw
      {"", WebScoreOutcome::bridge_unavailable, "bridge_unavailable"},
      {"QUEUED", WebScoreOutcome::bridge_unavailable, "bridge_unavailable"},
      {"queued ", WebScoreOutcome::bridge_unavailable, "bridge_unavailable"},
      {"local_only", WebScoreOutcome::bridge_unavailable, "bridge_unavailable"},  // a page cannot claim it
      {"[object Promise]", WebScoreOutcome::bridge_unavailable, "bridge_unavailable"},
  };
  for (const auto& row : rows) {
    FakePage page(row.answer);
    const WebScoreOutcome outcome = game::submit_web_score(game::web_score_payload(entry_named("YOU"), "v"), true);
    EXPECT_EQ(outcome, row.outcome) << row.answer.value_or("(nothing)");
    EXPECT_EQ(game::web_score_outcome_word(outcome), row.word);
  }
  // A web build whose page has no board at all.
  plat::install_score_page({});
  EXPECT_EQ(game::submit_web_score(game::web_score_payload(entry_named("YOU"), "v"), true),
            WebScoreOutcome::bridge_unavailable);
}

TEST(WebScore, OutsideTheWebNoPageIsAsked) {
  FakePage page;
  EXPECT_EQ(game::submit_web_score(game::web_score_payload(entry_named("YOU"), "v"), false), WebScoreOutcome::local_only);
  EXPECT_TRUE(page.calls.empty());
  EXPECT_EQ(game::arcade_name_saved_line("ACE", WebScoreOutcome::local_only),
            "Local arcade score saved as ACE. Local board only on this device.");
  EXPECT_EQ(game::arcade_name_saved_line("ACE", WebScoreOutcome::queued),
            "Local arcade score saved as ACE. Global alpha-board submission queued.");
  EXPECT_EQ(game::arcade_name_saved_line("YOU", WebScoreOutcome::bridge_unavailable),
            "Local arcade score saved as YOU. Global board bridge is unavailable; this local score remains saved.");
}

TEST(WebScore, PayloadKeepsEveryKeyOfTheEntryAndAddsTheVersion) {
  plat::Json entry = entry_named("ACE");
  entry["a_key_of_a_later_version"] = plat::Json::array({1, 2});
  const plat::Json payload = game::web_score_payload(entry, game::GAME_VERSION).to_json();
  EXPECT_EQ(payload.size(), entry.size() + 1);
  EXPECT_EQ(payload["a_key_of_a_later_version"], entry["a_key_of_a_later_version"]);
  EXPECT_EQ(payload["build_version"], "v0.4.2-alpha");
  EXPECT_EQ(payload.begin().key(), "entry_id") << "in the entry's own key order";
  // Something that is not a record sends only the version.
  EXPECT_EQ(game::web_score_payload(plat::Json::array(), "v").to_json(), (plat::Json{{"build_version", "v"}}));
}

// The operation by name: what the leaderboard's rename calls, and what the
// script driver (and so the browser test) reaches.
using WebScoreScene = game::testing::SceneTest;

TEST_F(WebScoreScene, TheOperationHandsTheEntryOnAndKeepsTheOutcome) {
  FakePage page("queue_full");
  const std::string entry = plat::dump_json(entry_named("</script>\xE2\x80\xA8"));
  EXPECT_EQ(scene->call_operation("_submit_global_web_score", {entry}, nullptr), game::RunScene::CallStatus::Ok);
  EXPECT_EQ(scene->last_web_score_outcome, "local_only") << "the desktop and headless builds ask no page";
  EXPECT_TRUE(page.calls.empty());

  plat::set_feature("web", true);
  EXPECT_EQ(scene->call_operation("_submit_global_web_score", {entry}, nullptr), game::RunScene::CallStatus::Ok);
  EXPECT_EQ(scene->last_web_score_outcome, "queue_full");
  ASSERT_EQ(page.calls.size(), 1u);
  EXPECT_EQ(plat::json_string(plat::parse_json_object(page.calls[0].payload).value, "name", ""), "</script>\xE2\x80\xA8");
  EXPECT_EQ(scene->field_json("last_web_score_outcome").value_or(plat::Json()), plat::Json("queue_full"));

  std::string why;
  for (const std::string bad : {"not json", "[1,2]", "{\"name\":"}) {
    EXPECT_EQ(scene->call_operation("_submit_global_web_score", {bad}, &why), game::RunScene::CallStatus::BadArguments)
        << bad;
    EXPECT_NE(why.find("is not a JSON object"), std::string::npos) << why;
  }
  EXPECT_EQ(page.calls.size(), 1u) << "a refused argument hands nothing on";
  plat::clear_runtime_features();
}

// The rename's path to the page: what the player types is sanitised before it
// is saved, and the saved entry (here also carrying the hostile text in a kit
// name, as a hand-edited save may) reaches the page only as data.
TEST_F(WebScoreScene, TheRenameHandsTheSavedEntryToThePageAsData) {
  FakePage page("queued");
  plat::set_feature("web", true);
  scene->start_run();
  scene->distance = 3000;
  scene->_end_run("Extracted");
  for (const HostileName& row : hostile_names()) {
    SCOPED_TRACE(row.what);
    scene->arcade_leaderboard.clear();
    scene->pending_arcade_entry.reset();
    scene->arcade_entry_made_for_run = false;
    ASSERT_TRUE(scene->_enter_settled_run_on_arcade_board());
    scene->arcade_leaderboard[0].kit = row.name;
    ASSERT_TRUE(scene->arcade_name_line_edit);
    scene->arcade_name_line_edit->set_text(row.name);  // as typed: the field keeps its first 8 characters
    page.calls.clear();
    scene->_submit_arcade_name();
    ASSERT_EQ(page.calls.size(), 1u);
    const std::string& text = page.calls[0].payload;
    EXPECT_TRUE(plain_ascii(text)) << text.substr(0, 200);
    EXPECT_EQ(text.find('<'), std::string::npos);
    const plat::JsonParseResult parsed = plat::parse_json_object(text);
    ASSERT_TRUE(parsed.ok) << parsed.error;
    plat::Json expected = scene->arcade_leaderboard[0].to_json();
    expected["build_version"] = "v0.4.2-alpha";
    EXPECT_EQ(parsed.value, expected);
    EXPECT_EQ(plat::json_string(parsed.value, "name", ""),
              game::RunScene::_sanitize_arcade_name(scene->arcade_name_line_edit->text()));
    EXPECT_EQ(plat::json_string(parsed.value, "kit", ""), row.name);
    EXPECT_EQ(scene->last_web_score_outcome, "queued");
  }
  plat::clear_runtime_features();
}

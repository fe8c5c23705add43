// The local arcade leaderboard: name sanitising, qualification and ranking on
// a full board (ten a tier, 80 in all), one tier key for the trim, the
// qualification and the save's check, the text lists; and on the scene the
// settled run's "YOU" entry, a refused settlement save taking it out again,
// the rename saved (and undone when its save is refused), closing the rename,
// and the menu's leaderboard panel.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "game/rewards/arcade_board.h"
#include "game/run_scene.h"
#include "game/run_scene_constants.h"
#include "game/save/progress_checks.h"
#include "game/save/save_limits.h"
#include "platform/flags.h"
#include "platform/score_page.h"
#include "tests/game/scene_test.h"

using game::ArcadeEntry;

namespace {

// full_board fills eight tiers with PER_TIER rows each, which reaches MAX_STORED exactly. The
// tests write that total as 80, so changing either limit means changing them too.
constexpr int PER_TIER = game::ARCADE_LEADERBOARD_LIMIT_PER_DIFFICULTY;
constexpr int MAX_STORED = game::ARCADE_LEADERBOARD_MAX_STORED;

// Builds an entry through the game's own builder, so the rows have the same shape as those of a
// real run. The distance also feeds the run number and the clock value, so rows that differ in
// distance differ there as well.
ArcadeEntry row(std::string tier_id, std::int64_t distance, std::int64_t stage = 2, std::int64_t banked = 5,
                std::string name = "YOU") {
  game::ArcadeRunFacts f;
  f.run = distance;
  f.distance = distance;
  f.stage = stage;
  f.banked_fragments = banked;
  f.extracted = true;
  // Subtracting 32 turns an ASCII lower-case letter into its capital, so "normal" becomes
  // "Normal". It works for ids that start with a lower-case letter, and an empty id keeps an empty
  // name. This has to come before the next line, which moves the id away.
  f.tier = tier_id.empty() ? "" : std::string(1, static_cast<char>(tier_id[0] - 32)) + tier_id.substr(1);
  f.tier_id = std::move(tier_id);
  f.kit_id = "balanced_runner";
  f.kit = "Balanced Runner";
  f.msec_since_start = 1000 + distance;
  // A fixed date keeps the text lists the same on each run; they show it as "03-05 08:30".
  f.local_datetime = "2027-03-05 08:30:00";
  return game::build_arcade_entry(f, name);
}

// Eight tiers of ten: distances 1000..1900 in steps of 100, stage 2, 5 banked.
std::vector<ArcadeEntry> full_board() {
  // "legend" and "custom" count as tiers here just like the others, since the limit applies to
  // each tier key the rows carry.
  std::vector<ArcadeEntry> board;
  for (const char* tier : {"beginner", "easy", "normal", "hard", "expert", "master", "legend", "custom"})
    for (int i = 0; i < PER_TIER; ++i) board.push_back(row(tier, 1000 + 100 * i));
  game::trim_arcade_leaderboard(board, PER_TIER, MAX_STORED);
  return board;
}

// Stands in for the page's score board: keeps each payload, answers "queued".
struct FakeScorePage {
  // The installed callback holds this object's address, so the object must stay where it is while
  // the callback is in place. That is why copying is deleted below.
  FakeScorePage() {
    plat::install_score_page([this](std::string_view, std::string_view, std::string_view payload) {
      // The payload arrives as a view, so it is copied into a string that stays valid after the
      // call.
      payloads.emplace_back(payload);
      return std::optional<std::string>("queued");
    });
  }
  // Installing an empty callback removes the one that points to this object, which would otherwise
  // dangle in the tests that follow.
  ~FakeScorePage() { plat::install_score_page({}); }
  FakeScorePage(const FakeScorePage&) = delete;
  FakeScorePage& operator=(const FakeScorePage&) = delete;
  std::vector<std::string> payloads;
};

// Binary mode keeps the bytes as they were written. A file that cannot be opened gives an empty
// string instead of an error.
std::string file_text(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

int count_tier(const std::vector<ArcadeEntry>& board, const std::string& tier) {
  int n = 0;
  // Counts by the resolved tier key instead of the tier_id field, so rows that carry just a tier
  // name are counted under their tier.
  for (const ArcadeEntry& e : board) n += game::arcade_tier_key(e) == tier ? 1 : 0;
  return n;
}

}  // namespace

TEST(ArcadeBoard, NamesKeepOnlyCapitalsDigitsUnderscoreAndHyphen) {
  // Letters are raised to capitals and unwanted characters dropped before the cut to 8: the first
  // input is longer than 8 characters, yet its Z survives as the eighth. When nothing is left, the
  // name falls back to YOU, which is why symbols alone and empty input give the same answer.
  const struct {
    const char* typed;
    const char* saved;
  } cases[] = {
      {"  ab c!\xC3\xA9-9xyz  ", "ABC-9XYZ"},  // lower case, an accent, inner space, punctuation
      {"!!! ???", "YOU"},                       // only symbols
      {"", "YOU"},
      {"you", "YOU"},
      {"under_score99", "UNDER_SC"},            // longer than 8 keeps its first 8
      {"\");alert(1)//", "ALERT1"},
      {"</script>", "SCRIPT"},
  };
  for (const auto& c : cases) EXPECT_EQ(game::sanitize_arcade_name(c.typed), c.saved) << c.typed;
}

TEST(ArcadeBoard, QualificationAndRankingOnAFullBoard) {
  std::vector<ArcadeEntry> board = full_board();
  ASSERT_EQ(board.size(), 80u);
  // The weakest Normal row has distance 1000, stage 2 and 5 banked. Rows compare by distance, then
  // stage, then banked fragments, so 6 banked is enough at equal distance and stage, while 999
  // loses despite stage 9 and 99 banked. A full tie does not qualify. The new-best flag looks at
  // distance alone: 1900 at stage 5 outranks the old best but is not a new one, and 1901 is. An
  // empty tier accepts its first row even though the board holds 80.
  const struct {
    const char* what;
    ArcadeEntry entry;
    bool qualifies;
    bool new_best;
  } cases[] = {
      {"equal to the weakest", row("normal", 1000), false, false},
      {"beats the weakest only on banked fragments", row("normal", 1000, 2, 6), true, false},
      {"beats the weakest on stage", row("normal", 1000, 3, 0), true, false},
      {"below the weakest", row("normal", 999, 9, 99), false, false},
      {"equal to the tier's best distance", row("normal", 1900, 5), true, false},
      {"farther than the tier's best", row("normal", 1901), true, true},
      {"a tier with no entry", row("zenith", 1), true, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(game::arcade_entry_qualifies(board, c.entry, PER_TIER), c.qualifies);
    EXPECT_EQ(game::arcade_entry_is_new_tier_best(board, c.entry), c.new_best);
  }

  // Inserting a qualifier keeps ten in its tier (the weakest goes) and the
  // board's order; a new tier takes room only while fewer than 80 are kept.
  ArcadeEntry better = row("normal", 1450, 2, 5, "ACE");
  // 1450 falls between the tier's 1400 and 1500. Normal then has eleven rows for a moment, and the
  // 1000 row leaves, so 1100 becomes the weakest.
  game::insert_arcade_entry(board, better, PER_TIER, MAX_STORED);
  EXPECT_EQ(board.size(), 80u);
  EXPECT_EQ(count_tier(board, "normal"), PER_TIER);
  // Neighbours are tested for "not better" rather than "worse", because rows of different tiers
  // can have equal scores and may then stand in either order.
  for (std::size_t i = 1; i < board.size(); ++i)
    EXPECT_FALSE(game::arcade_entry_better(board[i], board[i - 1])) << "board order at " << i;
  // The second argument serves to name the tier. The rows come back best first, so the last one is
  // the tier's weakest.
  const auto tier = game::arcade_entries_of_tier(board, better);
  EXPECT_EQ(tier.back().distance, 1100) << "the old weakest (1000) left";
  EXPECT_NE(game::find_arcade_entry(board, better.entry_id), nullptr);

  // The board is full and the tier is new, so the row finds a place by its distance of 5000 and a
  // row of another tier leaves to keep the total at 80.
  game::insert_arcade_entry(board, row("zenith", 5000), PER_TIER, MAX_STORED);
  EXPECT_EQ(board.size(), 80u) << "80 in all";
  EXPECT_EQ(count_tier(board, "zenith"), 1);
  EXPECT_TRUE(game::progress_arcade_leaderboard_is_valid(game::arcade_board_to_json(board)));
}

// A saved row without "tier_id" counts under its "tier" name for the trim, the
// qualification and the save's check alike, so a board the game trimmed is
// always one the save accepts (it once counted such rows as "beginner" in the
// check and "normal" in qualification, and the save was refused for good).
TEST(ArcadeBoard, OneTierKeyForTrimQualificationAndTheSavesCheck) {
  // The saved rows are ten Beginner rows (100 to 109), twelve Normal rows known by name alone (200
  // to 211), and one bare row at 50. Under one key that makes 13 Normal rows, of which the trim
  // keeps the ten from 202 to 211.
  plat::Json saved = plat::Json::array();
  for (int i = 0; i < PER_TIER; ++i) saved.push_back(row("beginner", 100 + i).to_json());
  for (int i = 0; i < PER_TIER + 2; ++i) {
    plat::Json old = row("normal", 200 + i).to_json();
    old.erase("tier_id");  // an older row: its tier by name only
    saved.push_back(old);
  }
  plat::Json bare = {{"name", "OLD"}, {"distance", 50}, {"stage", 1}};  // neither key: "normal"
  saved.push_back(bare);

  std::vector<ArcadeEntry> board = game::arcade_board_from_json(saved);
  game::trim_arcade_leaderboard(board, PER_TIER, MAX_STORED);
  EXPECT_EQ(count_tier(board, "beginner"), PER_TIER);
  EXPECT_EQ(count_tier(board, "normal"), PER_TIER) << "the bare row and the two weakest named rows went";
  EXPECT_TRUE(game::progress_arcade_leaderboard_is_valid(game::arcade_board_to_json(board)));
  EXPECT_EQ(game::arcade_tier_key(bare), "normal");
  // Index 10 is the first row after the ten Beginner ones, so it is the first without a tier_id.
  // The key function takes raw JSON as well as entries, and both forms have to agree.
  EXPECT_EQ(game::arcade_tier_key(saved[PER_TIER]), "normal");

  // A new Normal run is measured against the named rows, which are full.
  EXPECT_FALSE(game::arcade_entry_qualifies(board, row("normal", 200), PER_TIER));
  // The weakest Normal row left is 202, so 203 gets in where 200 did not. If the named rows were
  // counted under another tier, Normal would look empty and 200 would pass too.
  EXPECT_TRUE(game::arcade_entry_qualifies(board, row("normal", 203), PER_TIER));
  EXPECT_TRUE(game::arcade_entry_qualifies(board, row("easy", 1), PER_TIER));
}

// Whole strings are compared, so a change in the wording, the separators or the order of the
// columns shows up here.
TEST(ArcadeBoard, TextListsAndFilters) {
  EXPECT_EQ(game::arcade_leaderboard_summary({}, 5), "No arcade scores yet");
  EXPECT_EQ(game::arcade_leaderboard_summary_filtered({}, "all", "All Difficulties", 10),
            "No arcade scores yet. Complete a run to create a local entry.");

  std::vector<ArcadeEntry> board = {row("hard", 4120, 3, 7, "ACE"), row("normal", 900, 2, 0)};
  board[0].boss_attempts = 2;
  // Wins and clears are set together, and with 2 attempts the list shows "Boss 1/2". A loaded row
  // that has boss_clears alone shows that number as its wins, as the old row below does with "Boss
  // 2/0".
  board[0].boss_wins = board[0].boss_clears = 1;
  EXPECT_EQ(game::arcade_leaderboard_summary(board, 5),
            "#1 ACE | D4120 | S3 | Hard | Boss 1/2\n#2 YOU | D900 | S2 | Normal | Boss 0/0");
  EXPECT_EQ(game::arcade_leaderboard_summary(board, 1), "#1 ACE | D4120 | S3 | Hard | Boss 1/2");
  EXPECT_EQ(game::arcade_leaderboard_summary_filtered(board, "hard", "Hard", 10),
            "#1 ACE | D4120 | S3 | Hard | Kit Balanced Runner | Boss 1/2 | Bank 7F | 03-05 08:30");
  EXPECT_EQ(game::arcade_leaderboard_summary_filtered(board, "easy", "Easy", 10), "No local scores for Easy yet.");

  // A saved row missing keys reads as the board shows it; a row matches by tier name too.
  const ArcadeEntry old = ArcadeEntry::from_json(plat::Json{{"distance", 10}, {"tier", "HARD"}, {"boss_clears", 2}});
  EXPECT_TRUE(game::arcade_entry_matches_filter(old, "hard", "Hard"));
  EXPECT_FALSE(game::arcade_entry_matches_filter(old, "easy", "Easy"));
  EXPECT_EQ(game::arcade_leaderboard_summary_filtered({old}, "all", "All Difficulties", 10),
            "#1 YOU | D10 | S1 | HARD | Kit Kit | Boss 2/0 | Bank 0F | local");

  const struct {
    const char* stamp;
    const char* shown;
  } stamps[] = {{"2027-03-05T08:30:00", "03-05 08:30"}, {"", "local"}, {"2027-03-05", "2027-03-05"}};
  // A stamp loses its year and seconds whether a "T" or a space parts date and time. A date
  // without a time is shown whole, and an empty stamp reads "local".
  for (const auto& s : stamps) {
    ArcadeEntry e;
    e.timestamp = s.stamp;
    EXPECT_EQ(game::arcade_short_timestamp(e), s.shown) << s.stamp;
  }
}

// == The scene ===============================================================================

namespace {

struct ArcadeSceneTest : game::testing::SceneTest {
  std::string save_path() const { return data.path(game::SAVE_PATH); }
  // Sets the distance directly instead of playing the run, then ends it through the scene's own
  // path, so settlement, saving and the board entry happen as they do in the game. A failed ASSERT
  // in here leaves this helper and not the test that called it.
  void end_a_run(std::int64_t distance, const char* reason = "Extracted") {
    scene->start_run();
    scene->distance = distance;
    scene->_end_run(reason);
    ASSERT_TRUE(scene->results_awarded);
  }
  // Set this before the run ends: the settlement saves within _end_run, so a tag placed afterwards
  // would come too late for it.
  void refuse_next_save() { scene->set_tag(game::SAVE_TRANSACTION_FAULT_TAG, std::string("after_marker")); }
  std::string text_of(const plat::Label* l) const { return l ? l->text() : std::string("<none>"); }
  // A control that was never built counts as hidden, so tests that need a panel on screen have to
  // expect true.
  bool shown(const plat::Control* c) const { return c && c->is_visible(); }
};

}  // namespace

TEST_F(ArcadeSceneTest, ASettledRunWaitsAsYouAndTheRenameIsSaved) {
  end_a_run(4120);
  // False means that no entry was added by this call. Calling it again must not put the same run
  // on the board twice.
  ASSERT_FALSE(scene->_enter_settled_run_on_arcade_board()) << "the settlement made the run\'s entry";
  ASSERT_EQ(scene->arcade_leaderboard.size(), 1u);
  // This reference is read before the rename. After that the test indexes the board again, since a
  // reference would dangle if the vector's storage were replaced.
  const ArcadeEntry& entry = scene->arcade_leaderboard[0];
  EXPECT_EQ(entry.name, "YOU");
  EXPECT_EQ(entry.distance, 4120);
  EXPECT_EQ(entry.tier_id, scene->active_difficulty_tier_id);
  // Comparing with an optional that holds true tells an unset flag apart from false; both would
  // fail here.
  EXPECT_EQ(entry.is_new_tier_best, std::optional<bool>(true));
  EXPECT_TRUE(scene->last_arcade_result_save_succeeded);
  // The copy kept for undoing the insertion is dropped once the save succeeds, so a later failure
  // cannot restore an outdated board.
  EXPECT_TRUE(scene->arcade_leaderboard_before_pending_insert.empty());
  ASSERT_TRUE(scene->_arcade_name_entry_required());
  ASSERT_TRUE(shown(scene->arcade_name_panel.get()));
  EXPECT_TRUE(shown(scene->arcade_name_submit_button.get()));
  EXPECT_TRUE(shown(scene->arcade_name_cancel_button.get()));
  EXPECT_EQ(scene->arcade_name_submit_button->text(), "Save Name Locally");
  EXPECT_EQ(text_of(scene->arcade_name_title_label.get()), "OPTIONAL • Rename Local Score New Best: 4120");
  EXPECT_EQ(scene->arcade_name_line_edit->text(), "YOU");
  EXPECT_FALSE(scene->_enter_settled_run_on_arcade_board()) << "one entry a run";

  // The text is exactly 8 characters long, counting two spaces and the exclamation mark. Cleaning
  // removes those three and leaves ACEPL.
  scene->arcade_name_line_edit->set_text(" ace p!l");  // the field holds at most 8 characters
  scene->_submit_arcade_name();
  EXPECT_EQ(scene->arcade_leaderboard[0].name, "ACEPL");
  EXPECT_FALSE(scene->_arcade_name_entry_required());
  EXPECT_FALSE(shown(scene->arcade_name_panel.get()));
  // The web feature is off in this test, so the rename ends with the local save and nothing is
  // offered to the page.
  EXPECT_EQ(scene->last_web_score_outcome, "local_only");
  const std::string line = "Local arcade score saved as ACEPL. Local board only on this device.";
  EXPECT_EQ(scene->last_arcade_name_notice, line);
  EXPECT_NE(text_of(scene->results_summary_label.get()).find(line), std::string::npos)
      << "shown on the results, where the player is looking";

  // What the save holds is what the next start reads.
  const plat::JsonParseResult saved = plat::parse_json_object(file_text(save_path()));
  ASSERT_TRUE(saved.ok);
  EXPECT_EQ(game::arcade_board_from_json(saved.value["arcade_leaderboard"])[0].name, "ACEPL");
}

TEST_F(ArcadeSceneTest, ARefusedSettlementSaveTakesTheEntryOutAgain) {
  end_a_run(800);
  ASSERT_FALSE(scene->_enter_settled_run_on_arcade_board()) << "the settlement made the run\'s entry";
  // Closes the rename left waiting by the first run, so the copy taken next holds a settled board
  // with no open question.
  scene->_dismiss_optional_arcade_name();
  const std::vector<ArcadeEntry> before = scene->arcade_leaderboard;

  refuse_next_save();
  // 900 beats the 800 already there, so the entry would have led the board had the save gone
  // through. The helper's check that rewards were given still has to pass, because the run counts
  // for this session even when its save is refused.
  end_a_run(900, "Failed");  // it qualifies, but the settlement's save refuses
  EXPECT_EQ(scene->arcade_leaderboard, before) << "entry for entry";
  EXPECT_FALSE(scene->last_arcade_result_save_succeeded);
  EXPECT_FALSE(scene->_arcade_name_entry_required());
  EXPECT_FALSE(shown(scene->arcade_name_panel.get()));
  EXPECT_TRUE(scene->arcade_leaderboard_before_pending_insert.empty());
  EXPECT_EQ(scene->last_arcade_result_save_notice,
            "Local progress could not be confirmed saved. This run's rewards and progression remain available for "
            "this session, but may be lost when you quit. This YOU entry was removed from the current local board; "
            "optional rename was disabled. Global submission was not attempted.");
  EXPECT_NE(text_of(scene->results_summary_label.get()).find("THIS YOU ENTRY WAS REMOVED"), std::string::npos);
  // The buttons may be missing, so each is tested before use. Those that exist must stay enabled,
  // or a refused save would hold the player on the results.
  for (const plat::Button* b : {scene->results_restart_button.get(), scene->results_menu_button.get()})
    if (b) {
      EXPECT_FALSE(b->is_disabled());
    }
}

TEST_F(ArcadeSceneTest, ARefusedRenameSaveKeepsYouAndThePanelOpen) {
  FakeScorePage page;
  // This comes before the run ends because the button and the title are worded when the rename is
  // offered, and with the web feature on they mention sharing.
  plat::set_feature("web", true);
  end_a_run(1500);
  ASSERT_FALSE(scene->_enter_settled_run_on_arcade_board()) << "the settlement made the run\'s entry";
  EXPECT_EQ(scene->arcade_name_submit_button->text(), "Save Name / Share");
  EXPECT_EQ(text_of(scene->arcade_name_title_label.get()), "OPTIONAL • Rename / Share New Best: 1500");

  scene->arcade_name_line_edit->set_text("MAVERICK");
  // The path is passed in to make just this save fail; the call without an argument further down
  // uses the normal one. The run's own entry was saved earlier and is not touched by the refusal.
  scene->_submit_arcade_name("not/the_save.json");  // a path the store refuses
  EXPECT_EQ(scene->arcade_leaderboard[0].name, "YOU");
  EXPECT_TRUE(scene->_arcade_name_entry_required());
  EXPECT_TRUE(shown(scene->arcade_name_panel.get()));
  const std::string refused =
      "Optional rename could not be saved. The local YOU score remains. Global submission was not attempted.";
  EXPECT_EQ(text_of(scene->arcade_name_status_label.get()), refused) << "on the panel the player is looking at";
  // Saving comes before sharing, so a refused save leaves the page with nothing. Otherwise a name
  // could be published that the local board does not hold.
  EXPECT_TRUE(page.payloads.empty());

  // Trying again saves and hands the named entry, as the board holds it, to the page.
  scene->_submit_arcade_name();
  EXPECT_EQ(scene->arcade_leaderboard[0].name, "MAVERICK");
  ASSERT_EQ(page.payloads.size(), 1u);
  // The payload is the board's entry plus the build version. Both sides are compared as parsed
  // JSON, so key order and spacing do not matter.
  plat::Json expected = scene->arcade_leaderboard[0].to_json();
  expected["build_version"] = "v0.4.2-alpha";
  EXPECT_EQ(plat::parse_json_object(page.payloads[0]).value, expected);
  EXPECT_EQ(scene->last_arcade_name_notice,
            "Local arcade score saved as MAVERICK. Global alpha-board submission queued.");
  // The feature is set on the platform and not on the scene, so it is cleared here for later tests
  // that expect local play.
  plat::clear_runtime_features();
}

TEST_F(ArcadeSceneTest, ClosingTheRenameKeepsYouAndSubmitsNothing) {
  FakeScorePage page;
  // With the web feature on and a page installed, a submission would be possible, so the empty
  // payload list shows that closing the rename really sends nothing.
  plat::set_feature("web", true);
  end_a_run(700);
  ASSERT_FALSE(scene->_enter_settled_run_on_arcade_board()) << "the settlement made the run\'s entry";
  // Closing is a decision of its own: it ends the wait and leaves a notice, while the entry keeps
  // the name it was given at settlement.
  scene->_dismiss_optional_arcade_name();
  EXPECT_EQ(scene->arcade_leaderboard[0].name, "YOU");
  EXPECT_FALSE(scene->_arcade_name_entry_required());
  EXPECT_TRUE(page.payloads.empty());
  EXPECT_EQ(scene->last_arcade_name_notice, "Local score remains saved as YOU. Optional rename skipped.");
  scene->_submit_arcade_name();  // nothing waits: nothing happens
  EXPECT_TRUE(page.payloads.empty());
  plat::clear_runtime_features();
}

// Every way out of a waiting rename leaves the board, the Personal Stats text
// (rebuilt though its panel is hidden) and the results in step with the save.
TEST_F(ArcadeSceneTest, EachWayOutOfTheRenameRefreshesTheStatsAndTheDetailsToggleClosesIt) {
  const auto stats_text = [&] { return text_of(scene->local_stats_body_label.get()); };
  end_a_run(2300);
  ASSERT_TRUE(scene->_arcade_name_entry_required());
  // The stats panel is hidden at this point, so the text checked below cannot have come from
  // opening it.
  ASSERT_FALSE(shown(scene->local_stats_panel.get()));
  scene->arcade_name_line_edit->set_text("KESTREL");
  scene->_submit_arcade_name();
  EXPECT_NE(stats_text().find("KESTREL"), std::string::npos) << stats_text();

  // 2600 beats the first run's 2300, so the new entry takes index 0 and the checks at the end look
  // at this run, not at the renamed one.
  end_a_run(2600);
  ASSERT_TRUE(scene->_arcade_name_entry_required());
  // The state is remembered so that the test can ask for the opposite afterwards, whatever the
  // starting value is. The toggle has to do both jobs in one call: close the rename and flip the
  // details.
  const bool expanded = scene->results_details_expanded;
  scene->_toggle_results_details();
  EXPECT_FALSE(scene->_arcade_name_entry_required()) << "the details toggle closes the waiting rename first";
  EXPECT_FALSE(shown(scene->arcade_name_panel.get()));
  EXPECT_EQ(scene->results_details_expanded, !expanded);
  EXPECT_EQ(scene->last_arcade_name_notice, "Local score remains saved as YOU. Optional rename skipped.");
  EXPECT_EQ(scene->arcade_leaderboard[0].distance, 2600);
  EXPECT_EQ(scene->arcade_leaderboard[0].name, "YOU");
  EXPECT_NE(stats_text().find("2600"), std::string::npos) << stats_text();
}

// The reset has two boards to empty. If the kept copy survived, a refused save after the reset
// could put the old rows back.
TEST_F(ArcadeSceneTest, AProgressResetAlsoEmptiesTheBoardKeptForAWithdrawal) {
  end_a_run(1200);
  scene->arcade_leaderboard_before_pending_insert = scene->arcade_leaderboard;  // as while a save is under way
  ASSERT_TRUE(scene->_reset_progress());
  EXPECT_TRUE(scene->arcade_leaderboard.empty());
  EXPECT_TRUE(scene->arcade_leaderboard_before_pending_insert.empty()) << "a withdrawal must not bring back erased rows";
  EXPECT_FALSE(scene->_arcade_name_entry_required());
}

TEST_F(ArcadeSceneTest, TheMenuPanelListsTheBoardByTier) {
  // The panel has to be built before it is filled, since the update below writes into its label.
  scene->_ensure_main_menu_leaderboard_ui();
  scene->arcade_leaderboard = {row("hard", 4120, 3, 7, "ACE"), row("normal", 900, 2, 0)};
  scene->selected_leaderboard_filter_id = "hard";
  // Assigning the board and the filter changes data alone, so the text is rebuilt by an explicit
  // call, here and again after the filter changes.
  scene->_update_main_menu_leaderboard_ui();
  // The heading and the scoring notes frame the filtered list. The Normal row is absent because
  // the filter is "hard", and the boss column reads 0/0 because these rows set no boss fields.
  EXPECT_EQ(text_of(scene->main_menu_leaderboard_body_label.get()),
            "Showing: Hard\nRank | Name | Distance | Stage | Difficulty | Kit | Boss | Bank | Date\n\n"
            "#1 ACE | D4120 | S3 | Hard | Kit Balanced Runner | Boss 0/0 | Bank 7F | 03-05 08:30\n\n"
            "Scoring: distance first, then stage and banked fragments.\n"
            "Local-only. No web ranking, sign-in, telemetry, or remote sync.");
  // The board still has two rows, but none for Easy, so the message names the tier instead of
  // saying that there are no scores at all.
  scene->selected_leaderboard_filter_id = "easy";
  scene->_update_main_menu_leaderboard_ui();
  EXPECT_NE(text_of(scene->main_menu_leaderboard_body_label.get()).find("No local scores for Easy yet."),
            std::string::npos);
}

// A named leaderboard entry handed to the community score board of the page
// that hosts the web build.
//
// The page may provide a global object `ZudevivirozUvivadora` with a
// `submitScore(payload)` function that queues the score and answers at once
// with one word. The payload (`WebScorePayload`) is the entry as the board
// holds it plus the build version; it crosses into the page only as JSON
// data (platform/score_page.h), so whatever name the entry carries arrives as
// a plain string. A build that is not a web build asks no page.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/json.h"

namespace game {

inline constexpr std::string_view WEB_SCORE_BOARD = "ZudevivirozUvivadora";  // the page's global object
inline constexpr std::string_view WEB_SCORE_SUBMIT = "submitScore";          // its one method

enum class WebScoreOutcome : std::uint8_t {
  local_only,           // not a web build: no page was asked
  queued,
  queue_full,
  storage_unavailable,
  bridge_unavailable,   // no board on the page, no function, or any other answer
};

// "local_only", "queued", "queue_full", "storage_unavailable", "bridge_unavailable"
std::string_view web_score_outcome_word(WebScoreOutcome outcome);
// The three answers a board may give pass; anything else, or none, is "bridge_unavailable".
WebScoreOutcome web_score_outcome_from_answer(const std::optional<std::string>& answer);
// The sentence that follows "Local arcade score saved as %s." for the outcome.
std::string_view web_score_outcome_sentence(WebScoreOutcome outcome);
// "Local arcade score saved as %s.%s": the saved name and the outcome's sentence.
std::string arcade_name_saved_line(std::string_view name, WebScoreOutcome outcome);

// The entry as the board holds it, every key kept, plus "build_version".
struct WebScorePayload {
  plat::Json entry = plat::Json::object();
  std::string build_version;

  plat::Json to_json() const;
  // One line of page-safe JSON (plat::json_text_for_page).
  std::string page_text() const;
};
WebScorePayload web_score_payload(const plat::Json& entry, std::string_view build_version);

// Hands the payload to the page in a web build; "local_only" without asking
// anything otherwise.
WebScoreOutcome submit_web_score(const WebScorePayload& payload, bool web_build);

}  // namespace game

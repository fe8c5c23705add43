/*
 * Hands a named score entry to the hosting page's board and turns the reply into an outcome with a
 * word and a sentence for the player. submit_web_score() writes the payload as page text and
 * passes the page's answer through web_score_outcome_from_answer(). Words and sentences come from
 * one table indexed by the outcome's enum value, so table and enum must stay in step.
 */
#include "game/rewards/web_score.h"

#include <array>

#include "platform/score_page.h"
#include "platform/strings.h"

namespace game {

namespace {

struct OutcomeRow {
  WebScoreOutcome outcome;
  std::string_view word;
  std::string_view sentence;
};

constexpr std::array<OutcomeRow, 5> OUTCOMES = {{
    {WebScoreOutcome::local_only, "local_only", " Local board only on this device."},
    {WebScoreOutcome::queued, "queued", " Global alpha-board submission queued."},
    {WebScoreOutcome::queue_full, "queue_full", " Global retry queue is full; this local score remains saved."},
    {WebScoreOutcome::storage_unavailable, "storage_unavailable",
     " Browser retry storage is unavailable; this local score remains saved."},
    {WebScoreOutcome::bridge_unavailable, "bridge_unavailable",
     " Global board bridge is unavailable; this local score remains saved."},
}};

// Compares each row's enum value with its position, so moving a row without its enumerator stops
// the build.
constexpr bool outcomes_in_enum_order() {
  for (std::size_t i = 0; i < OUTCOMES.size(); ++i)
    if (static_cast<std::size_t>(OUTCOMES[i].outcome) != i) return false;
  return true;
}
static_assert(outcomes_in_enum_order(), "one row per outcome, in the enum's order");

// Indexes without a search or bounds check: it relies on the row order asserted above and on a
// declared enumerator.
const OutcomeRow& row_of(WebScoreOutcome outcome) { return OUTCOMES[static_cast<std::size_t>(outcome)]; }

}  // namespace

std::string_view web_score_outcome_word(WebScoreOutcome outcome) { return row_of(outcome).word; }

WebScoreOutcome web_score_outcome_from_answer(const std::optional<std::string>& answer) {
  if (answer) {
    // "local_only" is left out of this list, so a page answering with it gets bridge_unavailable,
    // like any unknown word.
    for (const WebScoreOutcome passed :
         {WebScoreOutcome::queued, WebScoreOutcome::queue_full, WebScoreOutcome::storage_unavailable})
      if (*answer == row_of(passed).word) return passed;
  }
  return WebScoreOutcome::bridge_unavailable;
}

std::string_view web_score_outcome_sentence(WebScoreOutcome outcome) { return row_of(outcome).sentence; }

std::string arcade_name_saved_line(std::string_view name, WebScoreOutcome outcome) {
  // The sentence brings its own leading space: "ABC" with queued ends "as ABC. Global alpha-board
  // submission queued."
  return plat::format("Local arcade score saved as %s.%s", std::string(name), std::string(web_score_outcome_sentence(outcome)));
}

plat::Json WebScorePayload::to_json() const {
  plat::Json json = entry.is_object() ? entry : plat::Json::object();
  // Set after the entry is copied, so a "build_version" key already in the entry is overwritten.
  json["build_version"] = build_version;
  return json;
}

std::string WebScorePayload::page_text() const { return plat::json_text_for_page(to_json()); }

WebScorePayload web_score_payload(const plat::Json& entry, std::string_view build_version) {
  WebScorePayload payload;
  if (entry.is_object()) payload.entry = entry;
  payload.build_version = std::string(build_version);
  return payload;
}

WebScoreOutcome submit_web_score(const WebScorePayload& payload, bool web_build) {
  if (!web_build) return WebScoreOutcome::local_only;
  return web_score_outcome_from_answer(plat::hand_score_to_page(WEB_SCORE_BOARD, WEB_SCORE_SUBMIT, payload.page_text()));
}

}  // namespace game

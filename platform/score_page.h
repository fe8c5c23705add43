// The hosting page's score board (web build only).
//
// A score reaches the page as data, never as script: the web backend's one
// fixed page function takes the board's global name, the name of its method
// and the payload as one JSON text; it parses the text with JSON.parse, calls
// the method with the object it gets, and answers the method's answer as
// text. No expression is ever put together from the payload, so no name a
// player types can run in the page.
//
// Backends: web installs the page function; desktop and headless have no
// page (tests install a stand-in).
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/json.h"

namespace plat {

// The page's answer, or nothing: no page, no such board, a board member that
// is not a function, a payload that is not JSON, a throw, undefined or null.
std::optional<std::string> hand_score_to_page(std::string_view board, std::string_view method,
                                              std::string_view payload_json);
bool score_page_available();

using ScorePageFn = std::function<std::optional<std::string>(std::string_view board, std::string_view method,
                                                             std::string_view payload_json)>;
void install_score_page(ScorePageFn fn);  // an empty function removes it

// `value` as one line of JSON that is plain ASCII and safe inside any page
// context: every character outside printable ASCII is a \u escape (U+2028
// and U+2029 among them, which old script parsers take for line ends), and
// so are '<', '>' and '&', so neither "</script>" nor "<!--" can appear in it.
// Parsing it gives back `value` (malformed UTF-8 aside, which becomes U+FFFD).
std::string json_text_for_page(const Json& value);

}  // namespace plat

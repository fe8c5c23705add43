// The page bridge: only the web build has a page around the game.
//
// `page_eval` evaluates one JavaScript expression in the page and answers its
// value as text, or nothing (no page, an exception, undefined or null). Never
// paste outside text (a player's name, say) into an expression: pass it through
// `js_string_literal`, which makes a quoted, fully escaped literal that cannot
// end the string or the script.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace plat {

bool page_bridge_available();
std::optional<std::string> page_eval(std::string_view expression);

// "a\"b" style literal, safe inside any script context: the text is decoded
// first (every malformed UTF-8 run, overlong form, surrogate or value past
// U+10FFFF becomes U+FFFD), then quotes, backslashes, '<', '>', '&' and every
// character outside printable ASCII are escaped, so the literal is plain ASCII.
std::string js_string_literal(std::string_view text);

// Installed by the web backend (and by tests, to stand in for a page).
using PageEvalFn = std::function<std::optional<std::string>(std::string_view)>;
void install_page_bridge(PageEvalFn eval);  // empty function removes it

}  // namespace plat

// JSON on nlohmann-json, used without exceptions.
//
// The web build turns exceptions off (JSON_NOEXCEPTION), where a throwing
// call aborts the page. So parsing reports errors as values, and the typed
// getters check the type before reading: a missing key or a wrong type gives
// the fallback, never an abort. Objects keep their key order (ordered_json),
// so a file read and written back keeps its layout.
//
// Text from outside (a save file, a tool's input, a script's answer) is held
// to two limits as it is read, so that no input can exhaust the stack or the
// clock: containers nest at most kMaxJsonDepth deep (deeper text is refused as
// Malformed before any value is built, and every recursive walk of a parsed
// value, dump_json's included, stays within that depth), and an object's keys
// are inserted in constant time each (a hash index beside the ordered list),
// so parsing takes time linear in the text. A key given twice keeps its first
// place and takes its last value, as nlohmann's own parser does.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace plat {

using Json = nlohmann::ordered_json;

// Containers (arrays and objects) open at once at most; the game's deepest
// record nests 4 deep.
inline constexpr int kMaxJsonDepth = 256;

enum class JsonError {
  None,
  Malformed,  // not JSON at all, trailing garbage, nested deeper than
              // kMaxJsonDepth, or a number too large for a double
  NotObject,  // valid JSON, but the top level is not an object
};

struct JsonParseResult {
  bool ok = false;
  Json value;         // discarded (null) unless ok
  JsonError error_kind = JsonError::None;
  std::string error;  // readable reason, empty when ok; a number out of range
                      // and too deep a nesting name their place ("/hazards/0/origin")
};

JsonParseResult parse_json(std::string_view text);
// As parse_json, and the top level must be an object.
JsonParseResult parse_json_object(std::string_view text);

// Deterministic text: keys in insertion order, control characters escaped,
// UTF-8 kept as is (invalid UTF-8 is replaced by U+FFFD rather than thrown
// on), reals printed so they read back to the same double. indent < 0 gives
// one line.
std::string dump_json(const Json& value, int indent = -1);
// Whether every string and key inside `value` is well-formed UTF-8 (RFC 3629:
// no overlong forms, surrogates or values past U+10FFFF). Then dump_json
// replaces nothing, and parsing its text gives back a value equal to `value`
// (non-finite reals aside, which JSON cannot hold).
bool json_text_is_valid_utf8(const Json& value);

// Typed getters on an object: `fallback` when `object` is not an object, the
// key is missing, or the value has another type. json_number accepts any
// number; json_int accepts integers, and reals that are whole and in range.
double json_number(const Json& object, std::string_view key, double fallback);
std::int64_t json_int(const Json& object, std::string_view key, std::int64_t fallback);
bool json_bool(const Json& object, std::string_view key, bool fallback);
std::string json_string(const Json& object, std::string_view key, std::string_view fallback);
// The object under `key`, or nullptr.
const Json* json_object(const Json& object, std::string_view key);
Json* json_object(Json& object, std::string_view key);
// The array under `key`, or nullptr.
const Json* json_array(const Json& object, std::string_view key);

}  // namespace plat

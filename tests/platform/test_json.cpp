/*
 * Checks the JSON wrapper through its public calls: values dumped to text must parse back equal,
 * unacceptable text must come back as an error value, and the typed getters must answer a missing
 * or mistyped member with the caller's fallback or a null pointer. The round-trip tests send a
 * value through dump_json and then parse_json or parse_json_object, and compare it with what went
 * in. nlohmann's own parser serves as the reference where keys repeat. The tests share no state;
 * the helper nested builds the deep texts for the two nesting tests.
 */
#include "platform/json.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace {

using namespace std::string_literals;
using plat::Json;

TEST(Json, RoundTripKeepsValuesOrderAndKinds) {
  Json j = Json::object();
  j["zeta"] = 1;
  j["alpha"] = -42;
  // INT64_MAX is 2^63 - 1, which no double holds exactly; a detour through a double would print
  // differently in the second dump below.
  j["big"] = INT64_MAX;
  j["tenth"] = 0.1;
  j["tiny"] = 1e-300;
  j["whole_real"] = 3.0;
  j["third"] = 1.0 / 3.0;
  j["quote"] = "say \"hi\" \\ /";
  // One character each of two, three and four UTF-8 bytes.
  j["unicode"] = "h\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80";
  // The s suffix takes the length from the literal. As a plain const char* the text would stop at
  // the NUL and lose "end".
  j["control"] = "tab\there\nnl\x01\x1f\0end"s;  // the NUL inside is part of the text
  j["flag"] = true;
  j["none"] = nullptr;
  j["list"] = Json::array({1, 2.5, "x"});

  const std::string text = plat::dump_json(j);
  // Integers stay whole, a whole real keeps ".0", key order is kept.
  EXPECT_NE(text.find("\"zeta\":1,\"alpha\":-42"), std::string::npos) << text;
  EXPECT_NE(text.find("\"whole_real\":3.0"), std::string::npos) << text;
  EXPECT_NE(text.find("\"tenth\":0.1,"), std::string::npos) << text;
  // Control characters never appear raw.
  for (char c : text) EXPECT_GE(static_cast<unsigned char>(c), 0x20) << text;
  EXPECT_NE(text.find("\\u0001"), std::string::npos);
  EXPECT_NE(text.find("\\u0000"), std::string::npos);

  const plat::JsonParseResult back = plat::parse_json_object(text);
  // The result is const, and nlohmann's const operator[] requires the key to exist, so a failed
  // parse has to stop the test here.
  ASSERT_TRUE(back.ok) << back.error;
  EXPECT_EQ(back.value, j);
  EXPECT_EQ(back.value["tiny"].get<double>(), 1e-300);
  EXPECT_EQ(back.value["third"].get<double>(), 1.0 / 3.0);
  // Equality cannot show a change of kind, because nlohmann compares the integer 3 and the real
  // 3.0 as equal. The kinds are therefore asked for directly.
  EXPECT_TRUE(back.value["whole_real"].is_number_float());
  EXPECT_TRUE(back.value["zeta"].is_number_integer());
  EXPECT_EQ(plat::dump_json(back.value), text);  // deterministic
  // "zeta" was inserted first but sorts last, so a map ordered by key would give "alpha" here.
  EXPECT_EQ(back.value.begin().key(), "zeta");
}

TEST(Json, IndentedDumpParsesBack) {
  const Json j = {{"a", 1}, {"b", {{"c", "d"}}}};
  const std::string text = plat::dump_json(j, 2);
  // The 2 is the number of spaces per level. Indented output also has a space after the colon,
  // which the compact form lacks.
  EXPECT_NE(text.find("\n  \"a\": 1"), std::string::npos) << text;
  EXPECT_EQ(plat::parse_json(text).value, j);
}

TEST(Json, InvalidUtf8IsReplacedNotThrown) {
  // The literal is split because a hex escape swallows every hex digit that follows: "\xFFb" would
  // be read as one escape, 0xFFB.
  const Json j = {{"bad", std::string("a\xFF" "b")}};
  // EF BF BD is U+FFFD, the replacement character. With nlohmann's default strict handling a dump
  // throws on such a byte; here its neighbours stay and only the byte is replaced.
  EXPECT_EQ(plat::dump_json(j), "{\"bad\":\"a\xEF\xBF\xBD" "b\"}");
}

TEST(Json, MalformedInputIsAnErrorValue) {
  // Besides text that is cut off, the list has complete values spoiled by something extra: a
  // second closing brace, a trailing comma, a leading zero. JSON allows none of them.
  const char* inputs[] = {"", "   ", "{", "{\"a\":}", "[1,2", "{\"a\":1}}", "nul", "{'a':1}",
                          "{\"a\":1,}", "\"unterminated", "{\"a\":01}", "\xFF"};
  for (const char* text : inputs) {
    const plat::JsonParseResult r = plat::parse_json(text);
    EXPECT_FALSE(r.ok) << text;
    EXPECT_EQ(r.error_kind, plat::JsonError::Malformed) << text;
    EXPECT_FALSE(r.error.empty()) << text;
    EXPECT_TRUE(r.value.is_null()) << text;
    // A failed parse leaves a null value, which is no object either. The syntax error must win, or
    // broken text would be reported as NotObject.
    EXPECT_EQ(plat::parse_json_object(text).error_kind, plat::JsonError::Malformed) << text;
  }
}

TEST(Json, NonObjectTopLevelIsToldApartFromMalformed) {
  // "null" parses successfully to a null value, so callers have to look at ok, not at the value,
  // to learn whether parsing failed.
  const char* inputs[] = {"[]", "1", "\"text\"", "null", "true", "[{\"a\":1}]"};
  for (const char* text : inputs) {
    EXPECT_TRUE(plat::parse_json(text).ok) << text;
    const plat::JsonParseResult r = plat::parse_json_object(text);
    EXPECT_FALSE(r.ok) << text;
    EXPECT_EQ(r.error_kind, plat::JsonError::NotObject) << text;
    EXPECT_NE(r.error.find("not an object"), std::string::npos) << r.error;
  }
  EXPECT_TRUE(plat::parse_json_object(" {} ").ok);
}

TEST(Json, TypedGettersFallBackOnMissingKeysAndWrongTypes) {
  const Json j = plat::parse_json(R"({"n": 2.5, "i": 7, "whole": 4.0, "neg": -3, "huge": 1e300,
      "u": 18446744073709551615, "b": true, "s": "text", "o": {"k": 1}, "a": [1], "nil": null})")
                     .value;
  // The fallback -1 is stored under none of the keys, so a returned -1 cannot be mistaken for the
  // member's own value.
  EXPECT_EQ(plat::json_number(j, "n", -1), 2.5);
  EXPECT_EQ(plat::json_number(j, "i", -1), 7.0);
  EXPECT_EQ(plat::json_number(j, "s", -1), -1.0);
  EXPECT_EQ(plat::json_number(j, "missing", -1), -1.0);
  EXPECT_EQ(plat::json_number(j, "nil", -1), -1.0);

  EXPECT_EQ(plat::json_int(j, "i", -1), 7);
  EXPECT_EQ(plat::json_int(j, "neg", -1), -3);
  // A real is accepted when it is whole: 4.0 gives 4, while 2.5 below gives the fallback instead
  // of being cut to 2.
  EXPECT_EQ(plat::json_int(j, "whole", -1), 4);
  EXPECT_EQ(plat::json_int(j, "n", -1), -1);     // not whole
  EXPECT_EQ(plat::json_int(j, "huge", -1), -1);  // out of range
  EXPECT_EQ(plat::json_int(j, "u", -1), -1);     // past INT64_MAX
  EXPECT_EQ(plat::json_int(j, "b", -1), -1);

  EXPECT_TRUE(plat::json_bool(j, "b", false));
  EXPECT_FALSE(plat::json_bool(j, "i", false));  // no truthiness

  EXPECT_EQ(plat::json_string(j, "s", "x"), "text");
  EXPECT_EQ(plat::json_string(j, "i", "x"), "x");

  // The object and array getters have no fallback argument; a null pointer stands for both a
  // missing key and a wrong kind, so check it before dereferencing.
  ASSERT_NE(plat::json_object(j, "o"), nullptr);
  EXPECT_EQ(plat::json_int(*plat::json_object(j, "o"), "k", 0), 1);
  EXPECT_EQ(plat::json_object(j, "a"), nullptr);
  EXPECT_EQ(plat::json_object(j, "missing"), nullptr);
  ASSERT_NE(plat::json_array(j, "a"), nullptr);
  EXPECT_EQ(plat::json_array(j, "o"), nullptr);

  // Getters on something that is not an object never abort.
  const Json list = Json::array({1, 2});
  // The key "0" is not taken as an index: element 0 exists and holds 1, yet the fallback 9 comes
  // back.
  EXPECT_EQ(plat::json_int(list, "0", 9), 9);
  EXPECT_EQ(plat::json_object(Json(), "x"), nullptr);
  EXPECT_EQ(plat::json_string(Json(5), "x", "f"), "f");
}

TEST(Json, MutableObjectGetterEditsInPlace) {
  Json j = {{"o", {{"k", 1}}}};
  // On a non-const value the getter returns a pointer into j itself, so a write through it shows
  // when j is read again.
  Json* o = plat::json_object(j, "o");
  ASSERT_NE(o, nullptr);
  (*o)["k"] = 2;
  EXPECT_EQ(plat::json_int(j["o"], "k", 0), 2);
}

}  // namespace

TEST(Json, WellFormedUtf8ThroughoutMeansTheTextReadsBackAsTheValue) {
  struct Case {
    std::string text;
    bool valid;
  };
  const Case cases[] = {
      {"plain", true},
      {"Kraft \xC3\xA9 \xE2\x82\xAC \xF0\x9F\x9A\x80", true},  // é € 🚀
      {"\xC0\x80", false},                                     // overlong NUL
      {"\xE0\x80\x80", false},                                 // overlong
      {"\xED\xA0\x80", false},                                 // a surrogate
      {"\xF4\x90\x80\x80", false},                             // past U+10FFFF
      {"\xE2\x82", false},                                     // cut short
      {"ABCDEFGH\x80", false},                                 // a stray continuation byte
  };
  for (const Case& c : cases) {
    plat::Json value = plat::Json::object();
    value["list"] = plat::Json::array({1, c.text});
    EXPECT_EQ(plat::json_text_is_valid_utf8(value), c.valid) << c.text;
    // The same text is now used as a key, since the check has to look at member names as well as
    // at strings nested in values.
    plat::Json keyed = plat::Json::object();
    keyed[c.text] = 1;
    EXPECT_EQ(plat::json_text_is_valid_utf8(keyed), c.valid) << c.text;
    const plat::JsonParseResult back = plat::parse_json(plat::dump_json(value));
    ASSERT_TRUE(back.ok);
    // For the invalid cases a difference is demanded: the dump puts U+FFFD where the bad bytes
    // were, so the text parses but no longer equals the value.
    EXPECT_EQ(back.value == value, c.valid) << "only well-formed text survives the round trip unchanged";
  }
}

namespace {

// Wraps inner in the given number of levels: nested("[", "]", 2) gives "[[1]]". close is repeated
// as it stands, not mirrored, so a pair that opens two brackets must pass them already in closing
// order, as "}]" does for "[{\"a\":".
std::string nested(const char* open, const char* close, int levels, const std::string& inner = "1") {
  std::string text;
  // Only a size hint. The + 1 counts a close of one character; a longer one makes the string grow
  // beyond the reserve and nothing else.
  text.reserve(levels * (std::char_traits<char>::length(open) + 1) + inner.size());
  for (int i = 0; i < levels; ++i) text += open;
  text += inner;
  for (int i = 0; i < levels; ++i) text += close;
  return text;
}

}  // namespace

// Text nested past the limit is refused as malformed before any value is
// built: no recursive step (the parse, a copy, the dump) can run out of stack,
// under the sanitizers too, however deep the text goes.
TEST(Json, NestingPastTheLimitIsMalformedAtAnyDepth) {
  struct Case {
    const char* what;
    std::string text;
  };
  // Ends right after the colon of the last key, so the deep text becomes that key's value and the
  // case adds the closing brace.
  const std::string valid_save_head = R"({"version": 3, "sound_enabled": true, "unknown_key": )";
  // One round of the mixed pattern opens two levels, so 50,000 rounds make 100,000. The unclosed
  // text must be refused for its depth, not for its missing brackets.
  const Case cases[] = {
      {"arrays, one past the limit", nested("[", "]", plat::kMaxJsonDepth + 1)},
      {"objects, one past the limit", nested("{\"k\":", "}", plat::kMaxJsonDepth + 1)},
      {"10,000 arrays", nested("[", "]", 10'000)},
      {"10,000 objects", nested("{\"k\":", "}", 10'000)},
      {"100,000 arrays", nested("[", "]", 100'000)},
      {"100,000 objects", nested("{\"k\":", "}", 100'000)},
      {"mixed", nested("[{\"a\":", "}]", 50'000)},
      {"100,000 arrays under an unknown key of a valid record", valid_save_head + nested("[", "]", 100'000) + "}"},
      {"unclosed", std::string(100'000, '[')},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (const plat::JsonParseResult& r : {plat::parse_json(c.text), plat::parse_json_object(c.text)}) {
      EXPECT_FALSE(r.ok);
      EXPECT_EQ(r.error_kind, plat::JsonError::Malformed);
      // The limit is spelled out here, while the inputs are built from kMaxJsonDepth; a new limit
      // that changes the message needs this string changed too.
      EXPECT_NE(r.error.find("nested deeper than 256 levels"), std::string::npos) << r.error;
      EXPECT_TRUE(r.value.is_null());
    }
  }
}

TEST(Json, NestingUpToTheLimitParsesDumpsAndReadsBack) {
  const std::string arrays = nested("[", "]", plat::kMaxJsonDepth);
  const std::string objects = nested("{\"k\":", "}", plat::kMaxJsonDepth);
  // Brackets inside strings are text, not nesting; an escaped quote does not end a string.
  const std::string in_text = "{\"k\":" + nested("[", "]", plat::kMaxJsonDepth - 1, "\"\\\"" + std::string(1000, '[') + "\"") + "}";
  // in_text sits exactly at the limit: one object and kMaxJsonDepth - 1 arrays. Taking its escaped
  // quote for the end of the string would count the 1,000 brackets behind it and refuse the text.
  for (const std::string* text : {&arrays, &objects, &in_text}) {
    const plat::JsonParseResult r = plat::parse_json(*text);
    ASSERT_TRUE(r.ok) << r.error;
    const plat::Json copy = r.value;  // a deep copy stays within the limit too
    // Comparing with the input works because the inputs are written in the dump's compact form,
    // without spaces.
    EXPECT_EQ(plat::dump_json(copy), *text);
    EXPECT_TRUE(plat::json_text_is_valid_utf8(copy));
    EXPECT_EQ(plat::parse_json(plat::dump_json(copy)).value, r.value);
  }
}

// Keys keep their order, and a repeated key keeps its first place and its
// last value (nlohmann's own parser does the same), in small objects and in
// large ones, where keys are found through the hash index.
TEST(Json, RepeatedKeysKeepTheFirstPlaceAndTheLastValue) {
  const plat::JsonParseResult small = plat::parse_json(R"({"a":1,"b":2,"a":{"x":3},"c":[1,{"a":1,"a":2}]})");
  ASSERT_TRUE(small.ok);
  EXPECT_EQ(plat::dump_json(small.value), R"({"a":{"x":3},"b":2,"c":[1,{"a":2}]})");
  EXPECT_EQ(plat::dump_json(small.value), plat::Json::parse(R"({"a":1,"b":2,"a":{"x":3},"c":[1,{"a":1,"a":2}]})").dump());

  std::string text = "{";
  std::string expected = "{";
  constexpr int kKeys = 1000;
  for (int i = 0; i < kKeys; ++i) {
    text += "\"k" + std::to_string(i) + "\":" + std::to_string(i) + ",";
    // Only 3 and 900 end up negated. The third repeated key, k0, brings the value 0 again, so it
    // changes nothing and must not add a member.
    expected += "\"k" + std::to_string(i) + "\":" + std::to_string(i == 3 || i == 900 ? -i : i) + ",";
  }
  text += "\"k3\":-3,\"k900\":-900,\"k0\":0}";  // repeats after the index is built
  // Overwrites the comma left by the last round of the loop.
  expected.back() = '}';
  const plat::JsonParseResult large = plat::parse_json_object(text);
  ASSERT_TRUE(large.ok) << large.error;
  EXPECT_EQ(large.value.size(), static_cast<std::size_t>(kKeys));
  EXPECT_EQ(plat::dump_json(large.value), expected);
  EXPECT_EQ(large.value, plat::Json::parse(text));
  EXPECT_EQ(plat::json_int(large.value, "k900", 0), -900);
}

// A number too large for a double is malformed, and the reason names where it stands.
TEST(Json, NumberOutOfRangeNamesItsPlace) {
  struct Case {
    const char* text;
    const char* reason;
  };
  // The place is a path of keys and zero-based array positions: /hazards/0/origin/1 is the second
  // number of origin in the first hazard. The number is quoted as it was written in the text.
  const Case cases[] = {
      {R"({"start_x": 1e999})", "number out of range (1e999) at /start_x"},
      {R"({"hazards": [{"origin": [1, -1e400]}]})", "number out of range (-1e400) at /hazards/0/origin/1"},
      {"[1e999]", "number out of range (1e999) at /0"},
      {"1e999", "number out of range (1e999) at the top level"},
      {"{\"a\\u001bb\": 1e999}", "at /a\\u001bb"},  // control bytes of a key stay escaped
  };
  for (const Case& c : cases) {
    const plat::JsonParseResult r = plat::parse_json(c.text);
    EXPECT_FALSE(r.ok) << c.text;
    EXPECT_EQ(r.error_kind, plat::JsonError::Malformed) << c.text;
    EXPECT_NE(r.error.find(c.reason), std::string::npos) << c.text << ": " << r.error;
  }
  EXPECT_TRUE(plat::parse_json("[1e308, -1e308, 1e-999]").ok);  // large but finite, and underflow to 0
}

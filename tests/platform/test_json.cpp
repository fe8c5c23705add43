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
  j["big"] = INT64_MAX;
  j["tenth"] = 0.1;
  j["tiny"] = 1e-300;
  j["whole_real"] = 3.0;
  j["third"] = 1.0 / 3.0;
  j["quote"] = "say \"hi\" \\ /";
  j["unicode"] = "h\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80";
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
  ASSERT_TRUE(back.ok) << back.error;
  EXPECT_EQ(back.value, j);
  EXPECT_EQ(back.value["tiny"].get<double>(), 1e-300);
  EXPECT_EQ(back.value["third"].get<double>(), 1.0 / 3.0);
  EXPECT_TRUE(back.value["whole_real"].is_number_float());
  EXPECT_TRUE(back.value["zeta"].is_number_integer());
  EXPECT_EQ(plat::dump_json(back.value), text);  // deterministic
  EXPECT_EQ(back.value.begin().key(), "zeta");
}

TEST(Json, IndentedDumpParsesBack) {
  const Json j = {{"a", 1}, {"b", {{"c", "d"}}}};
  const std::string text = plat::dump_json(j, 2);
  EXPECT_NE(text.find("\n  \"a\": 1"), std::string::npos) << text;
  EXPECT_EQ(plat::parse_json(text).value, j);
}

TEST(Json, InvalidUtf8IsReplacedNotThrown) {
  const Json j = {{"bad", std::string("a\xFF" "b")}};
  EXPECT_EQ(plat::dump_json(j), "{\"bad\":\"a\xEF\xBF\xBD" "b\"}");
}

TEST(Json, MalformedInputIsAnErrorValue) {
  const char* inputs[] = {"", "   ", "{", "{\"a\":}", "[1,2", "{\"a\":1}}", "nul", "{'a':1}",
                          "{\"a\":1,}", "\"unterminated", "{\"a\":01}", "\xFF"};
  for (const char* text : inputs) {
    const plat::JsonParseResult r = plat::parse_json(text);
    EXPECT_FALSE(r.ok) << text;
    EXPECT_EQ(r.error_kind, plat::JsonError::Malformed) << text;
    EXPECT_FALSE(r.error.empty()) << text;
    EXPECT_TRUE(r.value.is_null()) << text;
    EXPECT_EQ(plat::parse_json_object(text).error_kind, plat::JsonError::Malformed) << text;
  }
}

TEST(Json, NonObjectTopLevelIsToldApartFromMalformed) {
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
  EXPECT_EQ(plat::json_number(j, "n", -1), 2.5);
  EXPECT_EQ(plat::json_number(j, "i", -1), 7.0);
  EXPECT_EQ(plat::json_number(j, "s", -1), -1.0);
  EXPECT_EQ(plat::json_number(j, "missing", -1), -1.0);
  EXPECT_EQ(plat::json_number(j, "nil", -1), -1.0);

  EXPECT_EQ(plat::json_int(j, "i", -1), 7);
  EXPECT_EQ(plat::json_int(j, "neg", -1), -3);
  EXPECT_EQ(plat::json_int(j, "whole", -1), 4);
  EXPECT_EQ(plat::json_int(j, "n", -1), -1);     // not whole
  EXPECT_EQ(plat::json_int(j, "huge", -1), -1);  // out of range
  EXPECT_EQ(plat::json_int(j, "u", -1), -1);     // past INT64_MAX
  EXPECT_EQ(plat::json_int(j, "b", -1), -1);

  EXPECT_TRUE(plat::json_bool(j, "b", false));
  EXPECT_FALSE(plat::json_bool(j, "i", false));  // no truthiness

  EXPECT_EQ(plat::json_string(j, "s", "x"), "text");
  EXPECT_EQ(plat::json_string(j, "i", "x"), "x");

  ASSERT_NE(plat::json_object(j, "o"), nullptr);
  EXPECT_EQ(plat::json_int(*plat::json_object(j, "o"), "k", 0), 1);
  EXPECT_EQ(plat::json_object(j, "a"), nullptr);
  EXPECT_EQ(plat::json_object(j, "missing"), nullptr);
  ASSERT_NE(plat::json_array(j, "a"), nullptr);
  EXPECT_EQ(plat::json_array(j, "o"), nullptr);

  // Getters on something that is not an object never abort.
  const Json list = Json::array({1, 2});
  EXPECT_EQ(plat::json_int(list, "0", 9), 9);
  EXPECT_EQ(plat::json_object(Json(), "x"), nullptr);
  EXPECT_EQ(plat::json_string(Json(5), "x", "f"), "f");
}

TEST(Json, MutableObjectGetterEditsInPlace) {
  Json j = {{"o", {{"k", 1}}}};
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
    plat::Json keyed = plat::Json::object();
    keyed[c.text] = 1;
    EXPECT_EQ(plat::json_text_is_valid_utf8(keyed), c.valid) << c.text;
    const plat::JsonParseResult back = plat::parse_json(plat::dump_json(value));
    ASSERT_TRUE(back.ok);
    EXPECT_EQ(back.value == value, c.valid) << "only well-formed text survives the round trip unchanged";
  }
}

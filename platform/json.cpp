#include "platform/json.h"

#include <cmath>

namespace plat {

namespace {

// Reports where parsing stopped without exceptions: the SAX parser calls
// parse_error, which we record instead of throwing.
struct ErrorCapture : nlohmann::detail::json_sax_dom_parser<Json> {
  explicit ErrorCapture(Json& root) : nlohmann::detail::json_sax_dom_parser<Json>(root, false) {}
  bool parse_error(std::size_t position, const std::string& /*last_token*/,
                   const nlohmann::detail::exception& ex) {
    failed = true;
    at = position;
    message = ex.what();
    return false;
  }
  bool failed = false;
  std::size_t at = 0;
  std::string message;
};

const Json* find(const Json& object, std::string_view key) {
  if (!object.is_object()) return nullptr;
  const auto it = object.find(key);
  return it == object.end() ? nullptr : &*it;
}

}  // namespace

JsonParseResult parse_json(std::string_view text) {
  JsonParseResult r;
  Json root;
  ErrorCapture sax(root);
  const bool parsed = Json::sax_parse(text.begin(), text.end(), &sax, nlohmann::json::input_format_t::json, true);
  if (!parsed || sax.failed || root.is_discarded()) {
    r.error_kind = JsonError::Malformed;
    r.error = sax.message.empty() ? std::string("malformed JSON") : sax.message;
    return r;
  }
  r.ok = true;
  r.value = std::move(root);
  return r;
}

JsonParseResult parse_json_object(std::string_view text) {
  JsonParseResult r = parse_json(text);
  if (r.ok && !r.value.is_object()) {
    JsonParseResult bad;
    bad.error_kind = JsonError::NotObject;
    bad.error = std::string("top-level value is not an object (found ") + r.value.type_name() + ")";
    return bad;
  }
  return r;
}

std::string dump_json(const Json& value, int indent) {
  return value.dump(indent, ' ', false, Json::error_handler_t::replace);
}

double json_number(const Json& object, std::string_view key, double fallback) {
  const Json* v = find(object, key);
  if (!v || !v->is_number()) return fallback;
  return v->get<double>();
}

std::int64_t json_int(const Json& object, std::string_view key, std::int64_t fallback) {
  const Json* v = find(object, key);
  if (!v) return fallback;
  if (v->is_number_integer()) return v->get<std::int64_t>();
  if (v->is_number_unsigned()) {
    const std::uint64_t u = v->get<std::uint64_t>();
    return u > static_cast<std::uint64_t>(INT64_MAX) ? fallback : static_cast<std::int64_t>(u);
  }
  if (v->is_number_float()) {
    const double d = v->get<double>();
    // 2^63 is exactly representable; anything at or past it does not fit.
    if (std::isfinite(d) && d == std::floor(d) && d >= -9223372036854775808.0 && d < 9223372036854775808.0)
      return static_cast<std::int64_t>(d);
  }
  return fallback;
}

bool json_bool(const Json& object, std::string_view key, bool fallback) {
  const Json* v = find(object, key);
  return v && v->is_boolean() ? v->get<bool>() : fallback;
}

std::string json_string(const Json& object, std::string_view key, std::string_view fallback) {
  const Json* v = find(object, key);
  return v && v->is_string() ? v->get_ref<const std::string&>() : std::string(fallback);
}

const Json* json_object(const Json& object, std::string_view key) {
  const Json* v = find(object, key);
  return v && v->is_object() ? v : nullptr;
}

Json* json_object(Json& object, std::string_view key) {
  return const_cast<Json*>(json_object(static_cast<const Json&>(object), key));
}

const Json* json_array(const Json& object, std::string_view key) {
  const Json* v = find(object, key);
  return v && v->is_array() ? v : nullptr;
}

namespace {

bool valid_utf8(std::string_view text) {
  std::size_t i = 0;
  const std::size_t n = text.size();
  while (i < n) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c < 0x80) {
      ++i;
      continue;
    }
    std::size_t length = 0;
    unsigned char low = 0x80, high = 0xBF;  // the second byte's range
    if (c >= 0xC2 && c <= 0xDF) {
      length = 2;
    } else if (c >= 0xE0 && c <= 0xEF) {
      length = 3;
      if (c == 0xE0) low = 0xA0;   // no overlong form
      if (c == 0xED) high = 0x9F;  // no surrogate
    } else if (c >= 0xF0 && c <= 0xF4) {
      length = 4;
      if (c == 0xF0) low = 0x90;   // no overlong form
      if (c == 0xF4) high = 0x8F;  // nothing past U+10FFFF
    } else {
      return false;
    }
    if (i + length > n) return false;
    const auto second = static_cast<unsigned char>(text[i + 1]);
    if (second < low || second > high) return false;
    for (std::size_t k = 2; k < length; ++k) {
      const auto next = static_cast<unsigned char>(text[i + k]);
      if (next < 0x80 || next > 0xBF) return false;
    }
    i += length;
  }
  return true;
}

}  // namespace

bool json_text_is_valid_utf8(const Json& value) {
  switch (value.type()) {
    case Json::value_t::string: return valid_utf8(value.get_ref<const std::string&>());
    case Json::value_t::object:
      for (auto it = value.begin(); it != value.end(); ++it)
        if (!valid_utf8(it.key()) || !json_text_is_valid_utf8(*it)) return false;
      return true;
    case Json::value_t::array:
      for (const Json& item : value)
        if (!json_text_is_valid_utf8(item)) return false;
      return true;
    default: return true;
  }
}

}  // namespace plat

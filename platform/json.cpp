#include "platform/json.h"

#include "platform/strings.h"

#include <cmath>
#include <string>
#include <functional>
#include <utility>
#include <vector>

namespace plat {

namespace {

using ObjectList = Json::object_t::Container;  // the ordered object's own list of (key, value)

// Keys an object holds before its hash index is built; a smaller object is
// searched in order, which is quicker than hashing there.
constexpr std::size_t kIndexedFrom = 16;
constexpr std::size_t kShownTokenBytes = 40;  // of a number too large, in a message
constexpr std::size_t kShownKeyBytes = 80;    // of each key of a place, in a message

// The deepest nesting the text asks for, with the byte where it first
// exceeds `limit` (or npos). Strings are skipped as the parser reads them
// (a backslash escapes the next byte), so brackets inside them do not count;
// on text the parser refuses, the count may differ, but only past the point
// where the parser stops anyway.
std::size_t first_too_deep(std::string_view text, int limit) {
  int depth = 0;
  bool in_string = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (in_string) {
      if (c == '\\') ++i;
      else if (c == '"') in_string = false;
      continue;
    }
    if (c == '"') {
      in_string = true;
    } else if (c == '[' || c == '{') {
      if (++depth > limit) return i;
    } else if ((c == ']' || c == '}') && depth > 0) {
      --depth;
    }
  }
  return std::string_view::npos;
}

// An object's keys by hash, to their places in its ordered list: open
// addressing over a flat table, so that finding a key costs one probe or two
// and no allocation. The keys themselves stay in the list.
class KeyIndex {
 public:
  // Records that list[at] holds `name` (a key not yet in the index).
  void add(std::string_view name, std::size_t at) {
    if ((count_ + 1) * 2 > slots_.size()) grow();
    insert(Slot{hash(name), at + 1});
  }
  // The place of `name` in `list`; when absent, records it at list.size()
  // (where the caller adds it) and returns that.
  std::size_t find_or_add(std::string_view name, const ObjectList& list) {
    if ((count_ + 1) * 2 > slots_.size()) grow();
    const std::size_t h = hash(name);
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t i = h & mask;; i = (i + 1) & mask) {
      Slot& slot = slots_[i];
      if (slot.place == 0) {
        slot = Slot{h, list.size() + 1};
        ++count_;
        return list.size();
      }
      if (slot.hash == h && list[slot.place - 1].first == name) return slot.place - 1;
    }
  }

 private:
  struct Slot {
    std::size_t hash = 0;
    std::size_t place = 0;  // 1 + the key's place in the list; 0 for an empty slot
  };
  static std::size_t hash(std::string_view name) { return std::hash<std::string_view>{}(name); }
  void insert(Slot s) {
    const std::size_t mask = slots_.size() - 1;
    std::size_t i = s.hash & mask;
    while (slots_[i].place != 0) i = (i + 1) & mask;
    slots_[i] = s;
    ++count_;
  }
  void grow() {
    std::vector<Slot> old = std::move(slots_);
    slots_.assign(old.empty() ? 64 : old.size() * 2, Slot{});
    count_ = 0;
    for (const Slot& s : old)
      if (s.place != 0) insert(s);
  }

  std::vector<Slot> slots_;  // a power of two long, at most half full
  std::size_t count_ = 0;
};

// Builds the value as the parser reports it, without exceptions: errors are
// recorded, containers deeper than kMaxJsonDepth stop the parse, and each
// object past kIndexedFrom keys has a hash index from key to place, so a key
// is found or added in constant time.
class DomBuilder {
 public:
  explicit DomBuilder(Json& root) : root_(root) {}

  bool null() { return add(Json(nullptr)); }
  bool boolean(bool v) { return add(Json(v)); }
  bool number_integer(Json::number_integer_t v) { return add(Json(v)); }
  bool number_unsigned(Json::number_unsigned_t v) { return add(Json(v)); }
  bool number_float(Json::number_float_t v, const Json::string_t& /*text*/) { return add(Json(v)); }
  bool string(Json::string_t& v) { return add(Json(std::move(v))); }
  bool binary(Json::binary_t& v) { return add(Json(Json::binary_t(std::move(v)))); }

  bool start_object(std::size_t /*size*/) { return open(Json::value_t::object); }
  bool start_array(std::size_t /*size*/) { return open(Json::value_t::array); }
  bool end_object() { return close(); }
  bool end_array() { return close(); }

  bool key(Json::string_t& name) {
    Frame& top = stack_.back();
    ObjectList& list = top.container->get_ref<Json::object_t&>();
    if (list.size() < kIndexedFrom) {
      for (std::size_t i = 0; i < list.size(); ++i)
        if (list[i].first == name) return point_at(top, i);
      list.emplace_back(std::move(name), Json());
      if (list.size() == kIndexedFrom)
        for (std::size_t i = 0; i < list.size(); ++i) top.index.add(list[i].first, i);
      return point_at(top, list.size() - 1);
    }
    const std::size_t found = top.index.find_or_add(name, list);
    if (found == list.size()) list.emplace_back(std::move(name), Json());
    return point_at(top, found);
  }

  bool parse_error(std::size_t position, const std::string& last_token, const nlohmann::detail::exception& ex) {
    failed = true;
    at = position;
    if (ex.id == 406) {  // a number too large for a double
      message = "number out of range (" + shorten(last_token, kShownTokenBytes) + ") at " + place() + ", byte " +
                std::to_string(position);
    } else {
      message = ex.what();
    }
    return false;
  }

  bool too_deep = false;
  bool failed = false;
  std::size_t at = 0;
  std::string message;

 private:
  struct Frame {
    Json* container = nullptr;
    std::size_t current = std::string_view::npos;  // the member or element being read
    KeyIndex index;  // key to place, once the object is large
  };

  static std::string shorten(std::string_view text, std::size_t bytes) {
    return text.size() <= bytes ? std::string(text) : std::string(text.substr(0, bytes)) + "...";
  }

  bool point_at(Frame& top, std::size_t i) {
    top.current = i;
    element_ = &top.container->get_ref<Json::object_t&>().Container::operator[](i).second;
    return true;
  }

  // Where the parser is now, as a JSON pointer ("/hazards/0/origin").
  std::string place() const {
    if (stack_.empty()) return "the top level";
    std::string out;
    for (const Frame& f : stack_) {
      if (f.container->is_array()) {
        // An open container is already the array's last element; a value being read is not yet in it.
        const bool inner_open = &f != &stack_.back();
        out += "/" + std::to_string(f.container->size() - (inner_open ? 1 : 0));
      } else if (f.current != std::string_view::npos) {
        const std::string& name = f.container->get_ref<const Json::object_t&>().Container::operator[](f.current).first;
        std::string quoted = dump_json(Json(shorten(name, kShownKeyBytes)));
        out += "/" + quoted.substr(1, quoted.size() - 2);  // control bytes escaped, no quotes
      }
    }
    return out.empty() ? "the top level" : out;
  }

  // Puts a value where the parser is: the root, the next element, or the
  // member whose key came last. Returns where it went.
  Json* place_value(Json&& v) {
    if (stack_.empty()) {
      root_ = std::move(v);
      return &root_;
    }
    Frame& top = stack_.back();
    if (top.container->is_array()) {
      Json::array_t& list = top.container->get_ref<Json::array_t&>();
      list.push_back(std::move(v));
      return &list.back();
    }
    *element_ = std::move(v);
    return element_;
  }

  bool add(Json&& v) {
    place_value(std::move(v));
    return true;
  }

  bool open(Json::value_t kind) {
    if (stack_.size() >= static_cast<std::size_t>(kMaxJsonDepth)) {
      too_deep = true;
      return false;
    }
    Json* container = place_value(Json(kind));
    stack_.push_back(Frame{container, std::string_view::npos, {}});
    return true;
  }

  bool close() {
    stack_.pop_back();
    return true;
  }

  Json& root_;
  Json* element_ = nullptr;  // the member whose key came last
  std::vector<Frame> stack_;
};

const Json* find(const Json& object, std::string_view key) {
  if (!object.is_object()) return nullptr;
  const auto it = object.find(key);
  return it == object.end() ? nullptr : &*it;
}

}  // namespace

JsonParseResult parse_json(std::string_view text) {
  JsonParseResult r;
  const std::size_t deep_at = first_too_deep(text, kMaxJsonDepth);
  if (deep_at != std::string_view::npos) {
    r.error_kind = JsonError::Malformed;
    r.error = "nested deeper than " + std::to_string(kMaxJsonDepth) + " levels (at byte " + std::to_string(deep_at) + ")";
    return r;
  }
  Json root;
  DomBuilder sax(root);
  const bool parsed = Json::sax_parse(text.begin(), text.end(), &sax, nlohmann::json::input_format_t::json, true);
  if (!parsed || sax.failed || sax.too_deep) {
    r.error_kind = JsonError::Malformed;
    if (sax.too_deep) r.error = "nested deeper than " + std::to_string(kMaxJsonDepth) + " levels";
    else r.error = sax.message.empty() ? std::string("malformed JSON") : sax.message;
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
  for (std::size_t i = 0; i < text.size();) {
    const std::size_t length = utf8_sequence_length(text, i);
    if (length == 0) return false;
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

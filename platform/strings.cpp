#include "platform/strings.h"

#include <charconv>

#include <cmath>
#include <cstdio>
#include <cstring>

namespace plat {

// --- UTF-8 ---------------------------------------------------------------------

namespace {

struct Unit {
  std::size_t end;  // byte just past this code point
  char32_t cp;      // kReplacementChar for a malformed run
};

bool is_continuation(unsigned char b) { return (b & 0xC0) == 0x80; }

// Decodes the code point at `pos` (< text.size()). A malformed sequence is
// consumed as its maximal valid prefix (at least one byte), as WHATWG and
// Unicode recommend, so "\xE2\x82" is one replacement, not two.
Unit next_unit(std::string_view text, std::size_t pos) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char b0 = byte(pos);
  if (b0 < 0x80) return {pos + 1, b0};
  int need = 0;
  char32_t cp = 0;
  unsigned char lo = 0x80, hi = 0xBF;  // allowed range of the second byte
  if (b0 >= 0xC2 && b0 <= 0xDF) {
    need = 1;
    cp = b0 & 0x1F;
  } else if (b0 >= 0xE0 && b0 <= 0xEF) {
    need = 2;
    cp = b0 & 0x0F;
    if (b0 == 0xE0) lo = 0xA0;  // no overlongs
    if (b0 == 0xED) hi = 0x9F;  // no surrogates
  } else if (b0 >= 0xF0 && b0 <= 0xF4) {
    need = 3;
    cp = b0 & 0x07;
    if (b0 == 0xF0) lo = 0x90;  // no overlongs
    if (b0 == 0xF4) hi = 0x8F;  // nothing past U+10FFFF
  } else {
    return {pos + 1, kReplacementChar};
  }
  std::size_t i = pos + 1;
  for (int k = 0; k < need; ++k, ++i) {
    if (i >= text.size()) return {i, kReplacementChar};
    const unsigned char b = byte(i);
    const unsigned char min = k == 0 ? lo : 0x80;
    const unsigned char max = k == 0 ? hi : 0xBF;
    if (b < min || b > max) return {i, kReplacementChar};
    cp = (cp << 6) | (b & 0x3F);
  }
  return {i, cp};
}

std::size_t byte_offset_of(std::string_view text, std::size_t cp_index) {
  std::size_t pos = 0;
  for (std::size_t n = 0; n < cp_index && pos < text.size(); ++n) pos = next_unit(text, pos).end;
  return pos;
}

}  // namespace

std::size_t utf8_sequence_length(std::string_view text, std::size_t i) {
  if (i >= text.size()) return 0;
  const auto c = static_cast<unsigned char>(text[i]);
  if (c < 0x80) return 1;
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
    return 0;
  }
  if (i + length > text.size()) return 0;
  const auto second = static_cast<unsigned char>(text[i + 1]);
  if (second < low || second > high) return 0;
  for (std::size_t k = 2; k < length; ++k) {
    const auto next = static_cast<unsigned char>(text[i + k]);
    if (next < 0x80 || next > 0xBF) return 0;
  }
  return length;
}

std::size_t utf8_length(std::string_view text) {
  std::size_t n = 0;
  for (std::size_t pos = 0; pos < text.size(); pos = next_unit(text, pos).end) ++n;
  return n;
}

std::string utf8_substr(std::string_view text, std::size_t first_cp, std::size_t count_cp) {
  const std::size_t begin = byte_offset_of(text, first_cp);
  std::size_t end = begin;
  for (std::size_t n = 0; n < count_cp && end < text.size(); ++n) end = next_unit(text, end).end;
  return std::string(text.substr(begin, end - begin));
}

std::vector<char32_t> utf8_decode(std::string_view text) {
  std::vector<char32_t> out;
  out.reserve(text.size());
  for (std::size_t pos = 0; pos < text.size();) {
    const Unit u = next_unit(text, pos);
    out.push_back(u.cp);
    pos = u.end;
  }
  return out;
}

std::string utf8_encode(char32_t cp) {
  if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) cp = kReplacementChar;
  std::string out;
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
  return out;
}

std::string utf8_encode(const std::vector<char32_t>& cps) {
  std::string out;
  for (char32_t cp : cps) out += utf8_encode(cp);
  return out;
}

bool utf8_pop_back(std::string& text) {
  if (text.empty()) return false;
  // The last code point starts at most 4 bytes back; take the nearest start
  // whose unit runs exactly to the end, else drop the stray last byte.
  const std::string_view view(text);
  const std::size_t size = text.size();
  for (std::size_t back = 1; back <= 4 && back <= size; ++back) {
    const std::size_t start = size - back;
    if (is_continuation(static_cast<unsigned char>(text[start]))) continue;
    if (next_unit(view, start).end == size) {
      text.resize(start);
      return true;
    }
    break;
  }
  text.pop_back();
  return true;
}

// --- Small string tools ----------------------------------------------------------

namespace {
bool is_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }
}  // namespace

std::string_view trim(std::string_view text) {
  std::size_t b = 0, e = text.size();
  while (b < e && is_space(text[b])) ++b;
  while (e > b && is_space(text[e - 1])) --e;
  return text.substr(b, e - b);
}

std::vector<std::string> split(std::string_view text, char separator) {
  std::vector<std::string> out;
  std::size_t start = 0;
  for (;;) {
    const std::size_t at = text.find(separator, start);
    if (at == std::string_view::npos) {
      out.emplace_back(text.substr(start));
      return out;
    }
    out.emplace_back(text.substr(start, at - start));
    start = at + 1;
  }
}

std::string join(const std::vector<std::string>& pieces, std::string_view separator) {
  std::string out;
  for (std::size_t i = 0; i < pieces.size(); ++i) {
    if (i) out += separator;
    out += pieces[i];
  }
  return out;
}

bool starts_with(std::string_view text, std::string_view prefix) {
  return text.size() >= prefix.size() && text.substr(0, prefix.size()) == prefix;
}

bool ends_with(std::string_view text, std::string_view suffix) {
  return text.size() >= suffix.size() && text.substr(text.size() - suffix.size()) == suffix;
}

std::string replace_all(std::string_view text, std::string_view from, std::string_view to) {
  if (from.empty()) return std::string(text);
  std::string out;
  std::size_t start = 0;
  for (;;) {
    const std::size_t at = text.find(from, start);
    if (at == std::string_view::npos) break;
    out += text.substr(start, at - start);
    out += to;
    start = at + from.size();
  }
  out += text.substr(start);
  return out;
}

std::string to_lower_ascii(std::string_view text) {
  std::string out(text);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

std::string to_upper_ascii(std::string_view text) {
  std::string out(text);
  for (char& c : out)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return out;
}

std::string format_thousands(std::int64_t value) {
  // Work on the magnitude as unsigned so INT64_MIN has no overflow.
  const bool negative = value < 0;
  std::uint64_t mag = negative ? 0 - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
  const std::string digits = std::to_string(mag);
  std::string out;
  if (negative) out += '-';
  for (std::size_t i = 0; i < digits.size(); ++i) {
    if (i && (digits.size() - i) % 3 == 0) out += ',';
    out += digits[i];
  }
  return out;
}

// --- Formatting --------------------------------------------------------------------

namespace {

constexpr std::size_t kMaxSpecLength = 24;    // longer flag runs are malformed
constexpr std::size_t kMaxFieldSize = 4096;    // widths and precisions past this are malformed

// Value of a digit run, or kMaxFieldSize + 1 when it is larger than that.
std::size_t field_size(std::string_view digits) {
  std::size_t v = 0;
  for (char d : digits) {
    v = v * 10 + static_cast<std::size_t>(d - '0');
    if (v > kMaxFieldSize) return kMaxFieldSize + 1;
  }
  return v;
}

// Runs snprintf on one conversion, growing the buffer when needed.
template <typename V>
void append_printf(std::string& out, const char* spec, V value) {
  char small[128];
  const int n = std::snprintf(small, sizeof small, spec, value);
  if (n < 0) return;
  if (static_cast<std::size_t>(n) < sizeof small) {
    out.append(small, static_cast<std::size_t>(n));
    return;
  }
  std::string big(static_cast<std::size_t>(n) + 1, '\0');
  std::snprintf(big.data(), big.size(), spec, value);
  out.append(big.data(), static_cast<std::size_t>(n));
}

// Pads text to a field width in bytes, as C does for %s. Done here rather
// than by snprintf, which would stop at a NUL.
void append_padded(std::string& out, std::string_view flags, std::size_t field, std::string_view text) {
  const std::size_t pad = field > text.size() ? field - text.size() : 0;
  const bool left = flags.find('-') != std::string::npos;
  if (!left) out.append(pad, ' ');
  out += text;
  if (left) out.append(pad, ' ');
}

bool is_flag(char c) { return c == '-' || c == '+' || c == ' ' || c == '0' || c == '#'; }
bool is_length(char c) { return c == 'h' || c == 'l' || c == 'L' || c == 'j' || c == 'z' || c == 't'; }
bool is_conversion(char c) {
  switch (c) {
    case 'd': case 'i': case 'u': case 'x': case 'X': case 'c':
    case 'f': case 'F': case 'e': case 'E': case 'g': case 'G': case 's': return true;
    default: return false;
  }
}

// "%.Nf" with N <= kMaxFixedPrecision and no flags or width, for |v| < 2^53,
// without snprintf: the HUD writes such numbers every step. The result is C's
// exactly (see fixed_digits). False for what it does not cover (NaN,
// infinities, larger values), which snprintf then takes.
constexpr unsigned kMaxFixedPrecision = 3;

}  // namespace

// |v| is m * 2^-shift with an integer m < 2^53, so |v| * 10^N is the integer
// m * 10^N (below 2^63) over 2^shift, rounded to the nearest with ties to even
// as C's conversion does in the default rounding mode.
std::optional<FixedDigits> fixed_digits(double v, unsigned precision) {
  const double magnitude = std::fabs(v);
  if (precision > kMaxFixedPrecision || !(magnitude < 0x1p53)) return std::nullopt;
  // magnitude = m * 2^-shift, read off its bits (a subnormal has no hidden bit).
  std::uint64_t bits = 0;  // (the web build's standard library has no std::bit_cast)
  static_assert(sizeof bits == sizeof magnitude);
  std::memcpy(&bits, &magnitude, sizeof bits);
  const auto biased = static_cast<int>(bits >> 52);
  constexpr std::uint64_t kMantissa = (std::uint64_t{1} << 52) - 1;
  const std::uint64_t m = biased == 0 ? (bits & kMantissa) : ((bits & kMantissa) | (std::uint64_t{1} << 52));
  const int shift = biased == 0 ? 1074 : 1075 - biased;                    // >= 0, as magnitude < 2^53
  constexpr std::uint64_t kPowersOf10[kMaxFixedPrecision + 1] = {1, 10, 100, 1000};
  const std::uint64_t scaled = m * kPowersOf10[precision];                // < 2^53 * 1000 < 2^63
  std::uint64_t n = 0;
  if (shift == 0) {
    n = scaled;
  } else if (shift < 64) {
    const std::uint64_t q = scaled >> shift;
    const std::uint64_t r = scaled & ((std::uint64_t{1} << shift) - 1);
    const std::uint64_t half = std::uint64_t{1} << (shift - 1);
    n = q + ((r > half || (r == half && (q & 1))) ? 1 : 0);
  }  // else scaled < 2^63 <= half: rounds to 0
  return FixedDigits{n, std::signbit(v)};  // as C: "-0.0" for -0.04 and for -0.0
}

namespace {

bool append_fixed(std::string& out, double v, unsigned precision) {
  const std::optional<FixedDigits> shown = fixed_digits(v, precision);
  if (!shown) return false;
  const std::uint64_t n = shown->scaled;
  char digits[24];
  const auto length = static_cast<std::size_t>(std::to_chars(digits, digits + sizeof digits, n).ptr - digits);
  if (shown->negative) out += '-';
  if (precision == 0) {
    out.append(digits, length);
    return true;
  }
  if (length > precision) out.append(digits, length - precision);
  else out += '0';
  out += '.';
  if (length < precision) out.append(precision - length, '0');
  const std::size_t tail = std::min<std::size_t>(length, precision);
  out.append(digits + length - tail, tail);
  return true;
}

const char* kind_name(FormatArg::Kind kind) {
  switch (kind) {
    case FormatArg::Kind::Signed: return "int";
    case FormatArg::Kind::Unsigned: return "uint";
    case FormatArg::Kind::Real: return "real";
    case FormatArg::Kind::Text: return "string";
  }
  return "?";
}

void append_plain(std::string& out, const FormatArg& a) {
  switch (a.kind) {
    case FormatArg::Kind::Signed: out += std::to_string(a.i); break;
    case FormatArg::Kind::Unsigned: out += std::to_string(a.u); break;
    case FormatArg::Kind::Real: append_printf(out, "%g", a.d); break;
    case FormatArg::Kind::Text: out += a.s; break;
  }
}

void append_bad_type(std::string& out, char conv, const FormatArg& a) {
  out += "%!";
  out += conv;
  out += '(';
  out += kind_name(a.kind);
  out += '=';
  append_plain(out, a);
  out += ')';
}

}  // namespace

std::string format_args(std::string_view fmt, const FormatArg* args, std::size_t count) {
  std::string out;
  out.reserve(fmt.size() + 16 * count);
  std::size_t next = 0;  // next argument to use
  std::size_t i = 0;
  while (i < fmt.size()) {
    const char c = fmt[i];
    if (c != '%') {
      // Plain text up to the next conversion, in one piece.
      const std::size_t end = std::min(fmt.find('%', i), fmt.size());
      out.append(fmt.data() + i, end - i);
      i = end;
      continue;
    }
    const std::size_t start = i++;
    // flags, width, precision: views of the format, which hold them in this order
    const std::size_t flags_at = i;
    while (i < fmt.size() && is_flag(fmt[i])) ++i;
    const std::string_view flags = fmt.substr(flags_at, i - flags_at);
    const std::size_t width_at = i;
    while (i < fmt.size() && fmt[i] >= '0' && fmt[i] <= '9') ++i;
    const std::string_view width = fmt.substr(width_at, i - width_at);
    std::string_view precision;
    bool has_precision = false;
    if (i < fmt.size() && fmt[i] == '.') {
      has_precision = true;
      const std::size_t precision_at = ++i;
      while (i < fmt.size() && fmt[i] >= '0' && fmt[i] <= '9') ++i;
      precision = fmt.substr(precision_at, i - precision_at);
    }
    const std::string_view head = fmt.substr(start, i - start);  // "%", flags, width, precision
    // length modifiers are implied by the argument's type
    while (i < fmt.size() && is_length(fmt[i])) ++i;
    if (i >= fmt.size()) {
      out += fmt.substr(start);  // a dangling "%" stays as written
      break;
    }
    const char conv = fmt[i++];
    if (conv == '%') {
      out += '%';
      continue;
    }
    if (!is_conversion(conv)) {
      out += "%!";
      out += conv;
      out += "(unknown)";
      continue;
    }
    if (next >= count) {
      out += "%!";
      out += conv;
      out += "(missing)";
      continue;
    }
    const FormatArg& a = args[next++];
    if (head.size() > kMaxSpecLength || field_size(width) > kMaxFieldSize ||
        field_size(precision) > kMaxFieldSize) {
      out += "%!";
      out += conv;
      out += "(bad width)";
      continue;
    }
    // The conversion for snprintf: the head and a tail, on the stack.
    char spec_buffer[kMaxSpecLength + 8];
    const auto spec = [&](std::string_view tail) {
      std::memcpy(spec_buffer, head.data(), head.size());
      std::memcpy(spec_buffer + head.size(), tail.data(), tail.size());
      spec_buffer[head.size() + tail.size()] = '\0';
      return static_cast<const char*>(spec_buffer);
    };
    const bool plain = head.size() == 1;  // no flags, width or precision
    const bool is_int = a.kind == FormatArg::Kind::Signed || a.kind == FormatArg::Kind::Unsigned;
    switch (conv) {
      case 'd':
      case 'i':
        if (plain && is_int) {
          char digits[24];
          const auto r = a.kind == FormatArg::Kind::Signed ? std::to_chars(digits, digits + sizeof digits, a.i)
                                                            : std::to_chars(digits, digits + sizeof digits, a.u);
          out.append(digits, r.ptr);
        } else if (a.kind == FormatArg::Kind::Signed) {
          append_printf(out, spec("lld"), static_cast<long long>(a.i));
        } else if (a.kind == FormatArg::Kind::Unsigned) {
          append_printf(out, spec("llu"), static_cast<unsigned long long>(a.u));
        } else {
          append_bad_type(out, conv, a);
        }
        break;
      case 'u':
      case 'x':
      case 'X':
        if (is_int) {
          const auto v = a.kind == FormatArg::Kind::Signed ? static_cast<unsigned long long>(a.i)
                                                           : static_cast<unsigned long long>(a.u);
          const char tail[] = {'l', 'l', conv};
          append_printf(out, spec(std::string_view(tail, sizeof tail)), v);
        } else {
          append_bad_type(out, conv, a);
        }
        break;
      case 'c':
        if (is_int) {
          const std::uint64_t v = a.kind == FormatArg::Kind::Signed ? static_cast<std::uint64_t>(a.i) : a.u;
          if (v < 0x80) {
            append_printf(out, spec("c"), static_cast<int>(v));
          } else {
            // Beyond ASCII, print the code point as UTF-8 (C would print one byte).
            const char32_t cp = v > 0x10FFFF ? kReplacementChar : static_cast<char32_t>(v);
            append_padded(out, flags, field_size(width), utf8_encode(cp));
          }
        } else {
          append_bad_type(out, conv, a);
        }
        break;
      case 's':
        if (a.kind == FormatArg::Kind::Text) {
          // Precision limits bytes, as in C.
          std::string_view text = a.s;
          if (has_precision) {
            const std::size_t limit = field_size(precision);
            if (text.size() > limit) text = text.substr(0, limit);
          }
          append_padded(out, flags, field_size(width), text);
        } else {
          append_bad_type(out, conv, a);
        }
        break;
      default: {  // f F e E g G
        if (a.kind == FormatArg::Kind::Text) {
          append_bad_type(out, conv, a);
          break;
        }
        const double v = a.kind == FormatArg::Kind::Real       ? a.d
                         : a.kind == FormatArg::Kind::Signed ? static_cast<double>(a.i)
                                                             : static_cast<double>(a.u);
        // "%.N" and nothing else before an f or F.
        const bool fixed_only = (conv == 'f' || conv == 'F') && has_precision && head.size() == 2 + precision.size();
        if (fixed_only && append_fixed(out, v, static_cast<unsigned>(field_size(precision)))) break;
        append_printf(out, spec(std::string_view(&conv, 1)), v);
        break;
      }
    }
  }
  if (next < count) {
    out += "%!(extra ";
    out += std::to_string(count - next);
    out += ')';
  }
  return out;
}

}  // namespace plat

// Text helpers: UTF-8 by code point, small string tools, and printf-style
// formatting that is type-safe.
//
// Lengths and positions in the utf8_* functions count code points, never
// bytes. Malformed UTF-8 never crashes: each maximal invalid run (a stray
// continuation byte, a cut-off sequence, an overlong form, a surrogate) counts
// as one code point and decodes to U+FFFD.
//
// format() follows C printf for the conversions the game uses (%d %i %u %x %X
// %c %f %F %e %E %g %G %s %%, with flags "-+ 0#", width and precision; "*" is
// not supported) and produces byte-identical output, because each conversion
// is handed to snprintf. The arguments' own types pick the C length, so no
// "l"/"ll" is needed (any given is ignored). Mistakes render visibly instead
// of crashing:
//   missing argument      "%!d(missing)"
//   wrong kind            "%!d(string=abc)"   (a real for %d, a number for %s)
//   unknown conversion    "%!q(unknown)"
//   unused arguments      "%!(extra 2)" appended
// An integer given to a real conversion (%f %e %g) is converted to double.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace plat {

// --- UTF-8 ---------------------------------------------------------------------

inline constexpr char32_t kReplacementChar = U'\uFFFD';

std::size_t utf8_length(std::string_view text);
// The code points [first_cp, first_cp + count_cp), clipped to the text.
std::string utf8_substr(std::string_view text, std::size_t first_cp,
                        std::size_t count_cp = std::string_view::npos);
std::vector<char32_t> utf8_decode(std::string_view text);
// Surrogates and values past U+10FFFF encode as U+FFFD.
std::string utf8_encode(char32_t cp);
std::string utf8_encode(const std::vector<char32_t>& cps);
// Removes the last code point; returns false when the text was empty.
bool utf8_pop_back(std::string& text);
// The byte length of the well-formed UTF-8 character that starts at text[i]
// (RFC 3629: no overlong form, surrogate or value past U+10FFFF), or 0 when
// none starts there (or i is past the end).
std::size_t utf8_sequence_length(std::string_view text, std::size_t i);

// --- Small string tools ----------------------------------------------------------

std::string_view trim(std::string_view text);  // ASCII white space both ends
// Splits at each separator; keeps empty pieces ("a,,b" -> "a", "", "b").
// An empty text gives one empty piece.
std::vector<std::string> split(std::string_view text, char separator);
std::string join(const std::vector<std::string>& pieces, std::string_view separator);
bool starts_with(std::string_view text, std::string_view prefix);
bool ends_with(std::string_view text, std::string_view suffix);
// Replaces every non-overlapping occurrence, left to right. An empty `from`
// leaves the text unchanged.
std::string replace_all(std::string_view text, std::string_view from, std::string_view to);
std::string to_lower_ascii(std::string_view text);
// ASCII letters only; other bytes (UTF-8 included) stay as they are.
std::string to_upper_ascii(std::string_view text);
// 12345 -> "12,345", -1234567 -> "-1,234,567".
std::string format_thousands(std::int64_t value);

// --- Formatting --------------------------------------------------------------------

// What "%.Nf" (N <= 3, no flags or width) shows of v: |v| * 10^N rounded as C
// rounds it, and the sign C prints ("-0.0" for -0.04). Empty where the fast
// conversion does not cover v (NaN, infinities, |v| >= 2^53). Two values with
// equal digits print the same text.
struct FixedDigits {
  std::uint64_t scaled = 0;
  bool negative = false;
  bool operator==(const FixedDigits&) const = default;
};
std::optional<FixedDigits> fixed_digits(double v, unsigned precision);

struct FormatArg {
  enum class Kind { Signed, Unsigned, Real, Text };
  Kind kind = Kind::Signed;
  std::int64_t i = 0;
  std::uint64_t u = 0;
  double d = 0.0;
  std::string_view s;
};

namespace format_detail {
template <typename T>
FormatArg make_arg(const T& value) {
  using D = std::decay_t<T>;
  FormatArg a;
  if constexpr (std::is_array_v<T>) {
    a.kind = FormatArg::Kind::Text;
    a.s = std::string_view(value);
  } else if constexpr (std::is_same_v<D, bool>) {
    a.kind = FormatArg::Kind::Signed;
    a.i = value ? 1 : 0;
  } else if constexpr (std::is_integral_v<D> && std::is_signed_v<D>) {
    a.kind = FormatArg::Kind::Signed;
    a.i = static_cast<std::int64_t>(value);
  } else if constexpr (std::is_integral_v<D>) {
    a.kind = FormatArg::Kind::Unsigned;
    a.u = static_cast<std::uint64_t>(value);
  } else if constexpr (std::is_enum_v<D>) {
    return make_arg(static_cast<std::underlying_type_t<D>>(value));
  } else if constexpr (std::is_floating_point_v<D>) {
    a.kind = FormatArg::Kind::Real;
    a.d = static_cast<double>(value);
  } else if constexpr (std::is_same_v<D, const char*> || std::is_same_v<D, char*>) {
    a.kind = FormatArg::Kind::Text;
    a.s = value ? std::string_view(value) : std::string_view("(null)");
  } else {
    static_assert(std::is_convertible_v<const D&, std::string_view>,
                  "format() takes integers, reals, enums and text");
    a.kind = FormatArg::Kind::Text;
    a.s = std::string_view(value);
  }
  return a;
}
}  // namespace format_detail

std::string format_args(std::string_view fmt, const FormatArg* args, std::size_t count);

template <typename... Args>
std::string format(std::string_view fmt, const Args&... args) {
  if constexpr (sizeof...(Args) == 0) {
    return format_args(fmt, nullptr, 0);
  } else {
    const FormatArg list[] = {format_detail::make_arg(args)...};
    return format_args(fmt, list, sizeof...(Args));
  }
}

}  // namespace plat

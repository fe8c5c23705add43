/*
 * Reads typed whole numbers strictly and prepares typed text for display in messages.
 * parse_whole_number() first tries the only accepted form, and only when that fails do the other
 * helpers classify the text to pick an error, which describe() turns into words. echo_text() is
 * independent of the parser: it shortens its input first and escapes afterwards, so the result can
 * be longer than the byte limit.
 */
#include "game/run/operation_arguments.h"

#include <algorithm>
#include <charconv>

#include "platform/strings.h"

namespace game {

namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// False for empty text, which is how a lone sign and an exponent without digits are refused.
bool all_digits(std::string_view s) { return !s.empty() && std::all_of(s.begin(), s.end(), is_digit); }

// Only `a` is folded to lower case, so `b` must already be lower case.
bool equals_ignoring_case(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    const char c = (a[i] >= 'A' && a[i] <= 'Z') ? static_cast<char>(a[i] - 'A' + 'a') : a[i];
    if (c != b[i]) return false;
  }
  return true;
}

// Unsigned decimal real notation: "2.9", ".5", "3.", "1e300", "2.5E-3".
bool is_decimal_real(std::string_view s) {
  std::size_t i = 0;
  std::size_t mantissa_digits = 0;
  while (i < s.size() && is_digit(s[i])) {
    ++i;
    ++mantissa_digits;
  }
  if (i < s.size() && s[i] == '.') {
    ++i;
    while (i < s.size() && is_digit(s[i])) {
      ++i;
      ++mantissa_digits;
    }
  }
  // A point alone is no number: "." and ".e5" stop here, while ".5" and "3." have a digit and go
  // on.
  if (mantissa_digits == 0) return false;
  if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
    ++i;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
    if (!all_digits(s.substr(i))) return false;
    i = s.size();
  }
  return i == s.size();
}

WholeNumberParse refuse(WholeNumberError error) { return {0, error}; }

}  // namespace

WholeNumberParse parse_whole_number(std::string_view text) {
  std::string_view unsigned_part = text;
  if (!text.empty() && (text[0] == '+' || text[0] == '-')) unsigned_part.remove_prefix(1);

  // Success also proves that text is not empty, so text[0] may be read. "-12" is converted from
  // its minus sign, "+7" from the 7.
  if (all_digits(unsigned_part)) {
    // std::from_chars reads a minus sign but not a plus.
    const char* first = text[0] == '-' ? text.data() : unsigned_part.data();
    const char* last = text.data() + text.size();
    std::int64_t value = 0;
    const auto [end, ec] = std::from_chars(first, last, value);
    // The sign is converted together with the digits, so -9223372036854775808 is accepted while
    // the same digits without the minus are out of range.
    if (ec == std::errc::result_out_of_range) return refuse(WholeNumberError::OutOfRange);
    if (ec != std::errc() || end != last) return refuse(WholeNumberError::NotANumber);
    return {value, WholeNumberError::None};
  }

  // Not one: find the reason for the message.
  if (unsigned_part.size() > 2 && unsigned_part[0] == '0' && (unsigned_part[1] == 'x' || unsigned_part[1] == 'X'))
    return refuse(WholeNumberError::Hexadecimal);
  for (std::string_view word : {"nan", "inf", "infinity"})
    if (equals_ignoring_case(unsigned_part, word)) return refuse(WholeNumberError::NotFinite);
  // Reached only by text that is not plain digits, so "1.0" is reported as not whole although its
  // value is; "12abc" falls through to not a number.
  if (is_decimal_real(unsigned_part)) return refuse(WholeNumberError::NotWhole);
  return refuse(WholeNumberError::NotANumber);
}

std::string_view describe(WholeNumberError error) {
  switch (error) {
    case WholeNumberError::None: return "a whole number";
    case WholeNumberError::NotANumber: return "not a number";
    case WholeNumberError::Hexadecimal: return "hexadecimal (write whole numbers in decimal)";
    case WholeNumberError::NotWhole: return "not a whole number";
    case WholeNumberError::NotFinite: return "not a finite number";
    case WholeNumberError::OutOfRange: return "out of range";
  }
  // Covers a value outside the declared enumerators, for which the switch has no case.
  return "not a number";
}

namespace {

void append_escaped_byte(std::string& out, unsigned char byte) {
  static constexpr char kHex[] = "0123456789abcdef";
  out += "\\x";
  out += kHex[byte >> 4];
  out += kHex[byte & 0x0F];
}

}  // namespace

std::string echo_text(std::string_view text) {
  std::string_view shown = text;
  bool cut = false;
  if (text.size() > kEchoBytes) {
    // text[end] is readable because text is longer than the limit. If a three-byte character fills
    // bytes 79 to 81, byte 80 is a continuation byte, so the cut moves back to 79 and drops the
    // whole character.
    std::size_t end = kEchoBytes;
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;  // back to a character's start
    shown = text.substr(0, end);
    cut = true;
  }
  std::string out;
  // Only a first estimate with room for the dots; escapes make the string grow further, as one
  // control byte becomes four characters.
  out.reserve(shown.size() + 3);
  for (std::size_t i = 0; i < shown.size();) {
    const auto c = static_cast<unsigned char>(shown[i]);
    const std::size_t length = plat::utf8_sequence_length(shown, i);
    // A backslash is doubled, so that an escape in the message always means a byte.
    if (c == '\\') {
      out += "\\\\";
    } else if (length == 0 || c < 0x20 || c == 0x7F) {
      append_escaped_byte(out, c);  // a control byte, or a byte of no character
    } else if (length == 2 && c == 0xC2 && static_cast<unsigned char>(shown[i + 1]) < 0xA0) {
      append_escaped_byte(out, c);  // U+0080 to U+009F: the C1 controls, a terminal's CSI among them
      append_escaped_byte(out, static_cast<unsigned char>(shown[i + 1]));
    } else {
      out.append(shown.substr(i, length));
    }
    // A byte that starts no character has length 0 and must still advance by one, or the loop
    // would never end.
    i += length == 0 ? 1 : length;
  }
  if (cut) out += "...";
  return out;
}

}  // namespace game

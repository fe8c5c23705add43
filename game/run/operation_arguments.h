// Arguments typed for the run scene's operations (by a script or the
// developer panel): a whole number is read one way only, digits with an
// optional sign, and a text that is not one says why. The script driver reads
// its step counts the same way. Words echoed back in messages are cut short,
// so a huge argument never floods the error stream.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace game {

enum class WholeNumberError {
  None,
  NotANumber,   // "", "ten", "12abc", " 1"
  Hexadecimal,  // "0x10"
  NotWhole,     // "2.9", "1e300", "1.0"
  NotFinite,    // "nan", "inf", "-infinity"
  OutOfRange,   // beyond std::int64_t, or beyond what the reader accepts
};

struct WholeNumberParse {
  std::int64_t value = 0;  // meaningful only when ok()
  WholeNumberError error = WholeNumberError::None;
  bool ok() const { return error == WholeNumberError::None; }
};

// `text` whole as a decimal whole number ("-12", "+7", "007"), or why not.
WholeNumberParse parse_whole_number(std::string_view text);

// The reason as a message fragment: "not a whole number", "out of range", ...
std::string_view describe(WholeNumberError error);

inline constexpr std::size_t kEchoBytes = 80;  // bytes of a script word repeated in a message

// `text` for a message: whole when short, else its first kEchoBytes bytes
// (never half a UTF-8 character) followed by "...". Nothing in it can steer a
// terminal: control bytes (below 0x20 and 0x7F), the C1 controls (U+0080 to
// U+009F) and bytes of no UTF-8 character are shown as \xNN, and a backslash
// as \\; other characters stay as they are.
std::string echo_text(std::string_view text);

}  // namespace game

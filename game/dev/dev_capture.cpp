#include "game/dev/dev_capture.h"

#include <array>
#include <cstdint>

#include "platform/strings.h"

namespace game {

std::string dev_capture_clean_tag(std::string_view tag) {
  std::string kept;
  for (char c : tag) {
    const char lower = (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
    if ((lower >= 'a' && lower <= 'z') || (lower >= '0' && lower <= '9') || lower == '_' || lower == '-')
      kept.push_back(lower);
  }
  return kept.empty() ? std::string(DEV_CAPTURE_DEFAULT_TAG) : kept;
}

std::string dev_capture_time_stamp(std::string_view text) {
  // Year, month, day, hours, minutes, seconds: the runs of digits in order.
  std::array<std::int64_t, 6> fields{};
  std::size_t field = 0;
  bool in_digits = false;
  for (char c : text) {
    if (c >= '0' && c <= '9') {
      if (field >= fields.size()) break;
      // Each field is cut at a few digits, so no text can overflow it.
      if (fields[field] < 100000) fields[field] = fields[field] * 10 + (c - '0');
      in_digits = true;
    } else if (in_digits) {
      ++field;
      in_digits = false;
    }
  }
  return plat::format("%04d%02d%02dT%02d%02d%02d", fields[0] % 10000, fields[1] % 100, fields[2] % 100, fields[3] % 100,
                      fields[4] % 100, fields[5] % 100);
}

std::string dev_capture_file_name(std::string_view clean_tag, std::string_view stamp) {
  return plat::format("vuvevuvivod_%s_%s.png", clean_tag, stamp);
}

}  // namespace game

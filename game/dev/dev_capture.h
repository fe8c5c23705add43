// Names of the developer screenshots: the cleaned tag and a time stamp whose
// fields have fixed widths, so two captures a second apart never share a
// name and the files sort by time.
#pragma once

#include <string>
#include <string_view>

namespace game {

inline constexpr std::string_view DEV_CAPTURE_FOLDER = "developer_evidence";  // in the per-user data folder
inline constexpr std::string_view DEV_CAPTURE_DEFAULT_TAG = "manual";

// Lower-case and trimmed; only a to z, 0 to 9, "_" and "-" kept; "manual"
// when nothing is left.
std::string dev_capture_clean_tag(std::string_view tag);

// "YYYYMMDDTHHMMSS" from the clock's "YYYY-MM-DD HH:MM:SS": the year four
// digits, every other field two. A field the text lacks counts as 0.
std::string dev_capture_time_stamp(std::string_view local_datetime_text);

// "vuvevuvivod_<tag>_<stamp>.png".
std::string dev_capture_file_name(std::string_view clean_tag, std::string_view stamp);

}  // namespace game

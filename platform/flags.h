// Build and device flags: what this build is and which game features it has.
//
// The build sets a comma list in VELITH_FEATURES (for example "web" for the
// web build); tests and the headless driver can switch flags at run time,
// which wins over the build list until cleared. Names are case-sensitive and
// matched whole; surrounding spaces in the build list are ignored.
//
// Known names: "web", "mobile", "android", "ios" (the device), and game
// features such as "vuvevuvivod_developer" and "vuvevuvivod_mobile_preview".
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace plat {

inline constexpr std::string_view kWindowTitle = "Velith Yvark - Quendar 20";

bool has_feature(std::string_view name);
// Forces a flag on or off at run time.
void set_feature(std::string_view name, bool on);
void clear_runtime_features();
// The flags from the build, in their listed order.
const std::vector<std::string>& build_features();
// Splits a comma list into names, dropping spaces and empty entries.
std::vector<std::string> parse_feature_list(std::string_view list);

std::string window_title();

}  // namespace plat

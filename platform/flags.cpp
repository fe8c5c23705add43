#include "platform/flags.h"

#include <utility>

#include "platform/strings.h"

#ifndef VELITH_FEATURES
#define VELITH_FEATURES ""
#endif

namespace plat {

namespace {

// A handful of names, asked for many times a step: a flat list, where a
// name of another length is passed over without reading it.
std::vector<std::pair<std::string, bool>>& runtime_slot() {
  static std::vector<std::pair<std::string, bool>> flags;
  return flags;
}

}  // namespace

std::vector<std::string> parse_feature_list(std::string_view list) {
  std::vector<std::string> out;
  for (const std::string& piece : split(list, ',')) {
    const std::string_view name = trim(piece);
    if (!name.empty()) out.emplace_back(name);
  }
  return out;
}

const std::vector<std::string>& build_features() {
  static const std::vector<std::string> list = parse_feature_list(VELITH_FEATURES);
  return list;
}

bool has_feature(std::string_view name) {
  for (const auto& [flag, on] : runtime_slot())
    if (flag == name) return on;
  for (const std::string& f : build_features())
    if (f == name) return true;
  return false;
}

void set_feature(std::string_view name, bool on) {
  for (auto& [flag, value] : runtime_slot())
    if (flag == name) {
      value = on;
      return;
    }
  runtime_slot().emplace_back(std::string(name), on);
}

void clear_runtime_features() { runtime_slot().clear(); }

std::string window_title() { return std::string(kWindowTitle); }

}  // namespace plat

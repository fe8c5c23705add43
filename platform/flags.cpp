#include "platform/flags.h"

#include <map>

#include "platform/strings.h"

#ifndef VELITH_FEATURES
#define VELITH_FEATURES ""
#endif

namespace plat {

namespace {

std::map<std::string, bool, std::less<>>& runtime_slot() {
  static std::map<std::string, bool, std::less<>> flags;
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
  const auto& runtime = runtime_slot();
  if (const auto it = runtime.find(name); it != runtime.end()) return it->second;
  for (const std::string& f : build_features())
    if (f == name) return true;
  return false;
}

void set_feature(std::string_view name, bool on) { runtime_slot()[std::string(name)] = on; }

void clear_runtime_features() { runtime_slot().clear(); }

std::string window_title() { return std::string(kWindowTitle); }

}  // namespace plat

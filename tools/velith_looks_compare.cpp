// velith-looks-compare: holds a screenshot to its reference picture.
//
//   velith-looks-compare [--name SCREEN] [--tolerance N] [--max-fraction F] REFERENCE.png ACTUAL.png DIFF.png
//
// A pixel differs when one of its red, green or blue values is more than N
// (default 16) away from the reference's. The pictures match when they have
// one size and at most the fraction F (default 0.001) of their pixels differ.
// On a mismatch the tool writes DIFF.png (the actual picture dimmed, each
// differing pixel in magenta), prints which screen differs, by how much and
// where, and exits with 1; on a match it removes a DIFF.png left by an earlier
// mismatch and exits with 0. A bad command line or an unreadable picture: 2.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_STATIC
#define STBI_ONLY_PNG
#include <stb_image.h>
#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#include <stb_image_write.h>

namespace {

struct Picture {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgba;
};

bool load(const std::string& path, Picture& out) {
  int channels = 0;
  stbi_uc* data = stbi_load(path.c_str(), &out.width, &out.height, &channels, 4);
  if (data == nullptr) return false;
  out.rgba.assign(data, data + static_cast<std::size_t>(out.width) * static_cast<std::size_t>(out.height) * 4);
  stbi_image_free(data);
  return true;
}

int usage(const std::string& why) {
  std::fprintf(stderr,
               "velith-looks-compare: %s\n"
               "usage: velith-looks-compare [--name SCREEN] [--tolerance N] [--max-fraction F] "
               "REFERENCE.png ACTUAL.png DIFF.png\n",
               why.c_str());
  return 2;
}

bool parse_number(std::string_view text, double low, double high, double& out) {
  const std::string copy(text);
  char* end = nullptr;
  const double value = std::strtod(copy.c_str(), &end);
  if (copy.empty() || end != copy.c_str() + copy.size() || !(value >= low && value <= high)) return false;
  out = value;
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  std::string name = "screen";
  double tolerance = 16.0;
  double max_fraction = 0.001;
  std::vector<std::string> paths;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    const bool has_value = i + 1 < argc;
    if (arg == "--name" && has_value) {
      name = argv[++i];
    } else if (arg == "--tolerance" && has_value) {
      if (!parse_number(argv[++i], 0.0, 255.0, tolerance)) return usage("--tolerance needs a number from 0 to 255");
    } else if (arg == "--max-fraction" && has_value) {
      if (!parse_number(argv[++i], 0.0, 1.0, max_fraction)) return usage("--max-fraction needs a number from 0 to 1");
    } else if (!arg.empty() && arg[0] == '-') {
      return usage("unknown or incomplete argument: " + std::string(arg));
    } else {
      paths.emplace_back(arg);
    }
  }
  if (paths.size() != 3) return usage("needs the reference, the actual picture and the diff file");
  const std::string& reference_path = paths[0];
  const std::string& actual_path = paths[1];
  const std::string& diff_path = paths[2];

  Picture reference, actual;
  if (!load(reference_path, reference)) {
    std::fprintf(stderr, "looks: %s: no readable reference picture at %s (%s); make it with scripts/update-looks.sh\n",
                 name.c_str(), reference_path.c_str(), stbi_failure_reason());
    return 2;
  }
  if (!load(actual_path, actual)) {
    std::fprintf(stderr, "looks: %s: no readable screenshot at %s (%s)\n", name.c_str(), actual_path.c_str(),
                 stbi_failure_reason());
    return 2;
  }
  if (reference.width != actual.width || reference.height != actual.height) {
    std::fprintf(stderr, "looks: %s differs: the screenshot is %dx%d, the reference %dx%d (%s)\n", name.c_str(),
                 actual.width, actual.height, reference.width, reference.height, reference_path.c_str());
    return 1;
  }

  const std::size_t pixels = static_cast<std::size_t>(actual.width) * static_cast<std::size_t>(actual.height);
  std::vector<std::uint8_t> diff(pixels * 4);
  std::size_t differing = 0;
  int largest = 0;
  int left = actual.width, top = actual.height, right = -1, bottom = -1;
  for (int y = 0; y < actual.height; ++y) {
    for (int x = 0; x < actual.width; ++x) {
      const std::size_t at = (static_cast<std::size_t>(y) * static_cast<std::size_t>(actual.width) + x) * 4;
      int worst = 0;
      for (int c = 0; c < 3; ++c) worst = std::max(worst, std::abs(int(actual.rgba[at + c]) - int(reference.rgba[at + c])));
      largest = std::max(largest, worst);
      const bool differs = worst > tolerance;
      for (int c = 0; c < 3; ++c) diff[at + c] = static_cast<std::uint8_t>(actual.rgba[at + c] / 4);
      diff[at + 3] = 255;
      if (!differs) continue;
      ++differing;
      diff[at] = 255;
      diff[at + 1] = 0;
      diff[at + 2] = 255;
      left = std::min(left, x);
      right = std::max(right, x);
      top = std::min(top, y);
      bottom = std::max(bottom, y);
    }
  }
  const double fraction = pixels > 0 ? static_cast<double>(differing) / static_cast<double>(pixels) : 0.0;
  std::error_code ec;
  if (fraction <= max_fraction) {
    std::filesystem::remove(diff_path, ec);
    std::printf("looks: %s matches: %zu of %zu pixels (%.3f%%) differ by more than %g (allowed %.3f%%)\n",
                name.c_str(), differing, pixels, fraction * 100.0, tolerance, max_fraction * 100.0);
    return 0;
  }
  const bool written = stbi_write_png(diff_path.c_str(), actual.width, actual.height, 4, diff.data(), actual.width * 4) != 0;
  std::fprintf(stderr,
               "looks: %s differs: %zu of %zu pixels (%.3f%%) differ by more than %g (allowed %.3f%%), "
               "largest difference %d, inside x %d-%d, y %d-%d; diff image: %s\n",
               name.c_str(), differing, pixels, fraction * 100.0, tolerance, max_fraction * 100.0, largest, left,
               right, top, bottom, written ? diff_path.c_str() : "(could not be written)");
  return 1;
}

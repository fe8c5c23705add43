// Defaults of the backend-installed services: silent audio, no page, no capture.
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "platform/audio.h"
#include "platform/capture.h"
#include "platform/display.h"
#include "platform/page_bridge.h"

namespace plat {

// --- Audio -------------------------------------------------------------------

namespace {
std::unique_ptr<AudioPlayer>& audio_slot() {
  static std::unique_ptr<AudioPlayer> player = std::make_unique<SilentAudioPlayer>();
  return player;
}
}  // namespace

AudioPlayer& audio() { return *audio_slot(); }

void install_audio(std::unique_ptr<AudioPlayer> player) {
  audio_slot() = player ? std::move(player) : std::make_unique<SilentAudioPlayer>();
}

// --- Page bridge --------------------------------------------------------------

namespace {
PageEvalFn& page_slot() {
  static PageEvalFn fn;
  return fn;
}
}  // namespace

bool page_bridge_available() { return static_cast<bool>(page_slot()); }

std::optional<std::string> page_eval(std::string_view expression) {
  if (!page_slot()) return std::nullopt;
  return page_slot()(expression);
}

void install_page_bridge(PageEvalFn eval) { page_slot() = std::move(eval); }

std::string js_string_literal(std::string_view text) {
  std::string out = "\"";
  for (std::size_t i = 0; i < text.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      case '<': out += "\\u003C"; break;
      case '>': out += "\\u003E"; break;
      case '&': out += "\\u0026"; break;
      case '\'': out += "\\u0027"; break;
      case '`': out += "\\u0060"; break;
      default:
        if (c < 0x20 || c == 0x7f) {
          char buf[8];
          std::snprintf(buf, sizeof buf, "\\u%04X", c);
          out += buf;
        } else if (c == 0xE2 && i + 2 < text.size() && static_cast<unsigned char>(text[i + 1]) == 0x80 &&
                   (static_cast<unsigned char>(text[i + 2]) == 0xA8 ||
                    static_cast<unsigned char>(text[i + 2]) == 0xA9)) {
          // U+2028 and U+2029 end a line inside older script parsers.
          out += static_cast<unsigned char>(text[i + 2]) == 0xA8 ? "\\u2028" : "\\u2029";
          i += 2;
        } else {
          out += static_cast<char>(c);
        }
    }
  }
  out += '"';
  return out;
}

// --- Capture --------------------------------------------------------------------

namespace {
CaptureFn& capture_slot() {
  static CaptureFn fn;
  return fn;
}
}  // namespace

void install_capture(CaptureFn fn) { capture_slot() = std::move(fn); }

CaptureResult capture_frame_png(const std::string& absolute_path) {
  namespace fs = std::filesystem;
  const fs::path path(absolute_path);
  if (absolute_path.empty() || !path.is_absolute()) return {false, "capture path must be absolute"};
  if (!capture_slot()) return {false, "no renderer in this backend"};
  std::error_code ec;
  if (path.has_parent_path()) fs::create_directories(path.parent_path(), ec);
  if (ec) return {false, "cannot make folder " + path.parent_path().string() + ": " + ec.message()};
  return capture_slot()(absolute_path);
}

// --- Display ----------------------------------------------------------------------

namespace {
DisplayInfo& display_slot() {
  static DisplayInfo info;
  return info;
}
}  // namespace

const DisplayInfo& display() { return display_slot(); }

namespace {
struct TitleSlot {
  std::string text;
  std::uint64_t version = 0;
};
TitleSlot& title_slot() {
  static TitleSlot slot;
  return slot;
}
}  // namespace

void set_window_title(const std::string& title) {
  title_slot().text = title;
  ++title_slot().version;
}
const std::string& window_title_text() { return title_slot().text; }
std::uint64_t window_title_version() { return title_slot().version; }
void set_display(const DisplayInfo& info) { display_slot() = info; }

Letterbox letterbox(Vec2 window_size, Vec2 view_size) {
  Letterbox lb;
  if (window_size.x <= 0.0f || window_size.y <= 0.0f || view_size.x <= 0.0f || view_size.y <= 0.0f) return lb;
  const float sx = window_size.x / view_size.x;
  const float sy = window_size.y / view_size.y;
  lb.scale = sx < sy ? sx : sy;
  lb.offset = {(window_size.x - view_size.x * lb.scale) * 0.5f, (window_size.y - view_size.y * lb.scale) * 0.5f};
  return lb;
}

}  // namespace plat

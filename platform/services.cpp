// Defaults of the backend-installed services: silent audio, no page, no capture.
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "platform/audio.h"
#include "platform/capture.h"
#include "platform/display.h"
#include "platform/page_bridge.h"
#include "platform/score_page.h"
#include "platform/strings.h"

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
  // Decoded first, so malformed UTF-8 can never reach the page as bytes that a
  // lenient decoder there reads as a quote or lets swallow an escape: every
  // malformed run is one U+FFFD. Everything outside printable ASCII is then
  // written as \u escapes, so the literal is plain ASCII.
  std::string out = "\"";
  const auto escape_unit = [&out](unsigned unit) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "\\u%04X", unit);
    out += buf;
  };
  for (const char32_t cp : utf8_decode(text)) {
    switch (cp) {
      case U'"': out += "\\\""; break;
      case U'\\': out += "\\\\"; break;
      case U'\n': out += "\\n"; break;
      case U'\r': out += "\\r"; break;
      case U'\t': out += "\\t"; break;
      // Characters that could end a script element or a quote of another kind.
      case U'<':
      case U'>':
      case U'&':
      case U'\'':
      case U'`': escape_unit(static_cast<unsigned>(cp)); break;
      default:
        if (cp >= 0x20 && cp < 0x7f) {
          out += static_cast<char>(cp);
        } else if (cp < 0x10000) {
          escape_unit(static_cast<unsigned>(cp));  // controls, U+2028 and U+2029 among them
        } else {
          const unsigned v = static_cast<unsigned>(cp) - 0x10000;
          escape_unit(0xD800 + (v >> 10));
          escape_unit(0xDC00 + (v & 0x3FF));
        }
    }
  }
  out += '"';
  return out;
}

// --- Score board of the page ---------------------------------------------------

namespace {
ScorePageFn& score_page_slot() {
  static ScorePageFn fn;
  return fn;
}
}  // namespace

bool score_page_available() { return static_cast<bool>(score_page_slot()); }

std::optional<std::string> hand_score_to_page(std::string_view board, std::string_view method,
                                              std::string_view payload_json) {
  if (!score_page_slot()) return std::nullopt;
  return score_page_slot()(board, method, payload_json);
}

void install_score_page(ScorePageFn fn) { score_page_slot() = std::move(fn); }

std::string json_text_for_page(const Json& value) {
  // Outside strings JSON holds only ASCII punctuation, digits and words, so
  // escaping characters of the dumped text escapes them inside strings only.
  std::string out;
  const auto escape_unit = [&out](unsigned unit) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "\\u%04X", unit);
    out += buf;
  };
  for (const char32_t cp : utf8_decode(dump_json(value))) {
    if (cp == U'<' || cp == U'>' || cp == U'&') {
      escape_unit(static_cast<unsigned>(cp));
    } else if (cp >= 0x20 && cp < 0x7f) {
      out += static_cast<char>(cp);
    } else if (cp < 0x10000) {
      escape_unit(static_cast<unsigned>(cp));
    } else {
      const unsigned v = static_cast<unsigned>(cp) - 0x10000;
      escape_unit(0xD800 + (v >> 10));
      escape_unit(0xDC00 + (v & 0x3FF));
    }
  }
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

/*
 * Hands each message to the installed sink, or prints it when there is none; sink and warning
 * count live in one shared state.
 */
#include "platform/log.h"

#include <cstdio>
#include <utility>

namespace plat {

namespace {
struct LogState {
  LogSink sink;
  int warnings = 0;
};

LogState& state() {
  // Built on first use, so logging during static initialisation finds it constructed.
  static LogState s;
  return s;
}

void write_line(std::FILE* out, std::string_view prefix, std::string_view text) {
  std::fwrite(prefix.data(), 1, prefix.size(), out);
  std::fwrite(text.data(), 1, text.size(), out);
  std::fputc('\n', out);
  std::fflush(out);
}
}  // namespace

void log_line(std::string_view text) {
  if (state().sink) {
    state().sink(LogLevel::Line, text);
    return;
  }
  write_line(stdout, "", text);
}

void log_warning(std::string_view text) {
  // Counted before the sink runs, so a sink reading warning_count() sees this one included.
  ++state().warnings;
  if (state().sink) {
    state().sink(LogLevel::Warning, text);
    return;
  }
  write_line(stderr, "WARNING: ", text);
}

void set_log_sink(LogSink sink) { state().sink = std::move(sink); }

int warning_count() { return state().warnings; }
void reset_warning_count() { state().warnings = 0; }

}  // namespace plat

// Log lines: plain lines to stdout, warnings to stderr as "WARNING: ...".
//
// Tests install a sink to capture what would have been printed; with a sink
// installed nothing reaches the terminal. Warnings are counted either way, so
// a test can assert "no warning was logged" without capturing output.
#pragma once

#include <functional>
#include <string_view>

namespace plat {

enum class LogLevel { Line, Warning };

using LogSink = std::function<void(LogLevel, std::string_view)>;

void log_line(std::string_view text);
void log_warning(std::string_view text);  // prints "WARNING: <text>"

// An empty sink restores printing to stdout / stderr.
void set_log_sink(LogSink sink);

int warning_count();  // warnings logged since start or the last reset
void reset_warning_count();

}  // namespace plat

// The headless script driver: `velith --headless` reads one command a line and
// drives the run scene on the fake clock.
//
//   step N                  N fixed steps, each followed by its frame (N at most
//                           kMaxStepCount, one hour of game time)
//   key NAME down|up|tap    a key event; tap is down now and up after the next step
//   print NAME...           one JSON object of run-scene fields, in the order asked
//   node PATH [PROPERTY...] one JSON object of a node's properties (path from the scene)
//   call NAME [ARG...]      a run-scene operation by name; "quoted args" may hold spaces
//   press PATH              clicks the button at PATH (from the scene); a hidden or
//                           disabled button is a bad line, as no player could click it
//   status                  the status label's text as a JSON string (null without one)
//   tag NAME VALUE          sets the text tag NAME of the scene to VALUE
//   quit                    ends the script (so does the end of input)
//
// Blank lines are skipped and `#` starts a comment, alone or after a command.
// A bad line (unknown command, field, node, property, key or operation, wrong
// arguments, a line longer than kMaxLineBytes) and a failed read are reported
// as "line N: <reason>" on the error stream and end the script with status 2;
// nothing after them runs. Script words repeated in a reason are cut to their
// first 80 bytes and "...", with control bytes shown escaped (echo_text).
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "game/run_scene.h"
#include "platform/backend/headless/headless_app.h"
#include "platform/json.h"
#include "platform/node.h"

namespace game {

inline constexpr int kScriptOk = 0;
inline constexpr int kScriptError = 2;

inline constexpr std::int64_t kStepsPerSecond = 60;                    // the fixed step's rate
inline constexpr std::int64_t kMaxStepCount = 60 * 60 * kStepsPerSecond;  // steps in one `step`: an hour of game time
inline constexpr std::size_t kMaxLineBytes = 64 * 1024;                 // a longer script line is refused

struct DriverOptions {
  std::string data_dir;               // "" keeps the usual data folder
  std::vector<std::string> features;  // switched on before the scene is built
  // Seeds the scene's run-modifier and upgrade generators after start-up, so
  // the seed of every run (the fake clock, the runs settled and a draw of the
  // modifier stream) follows from the script alone.
  std::optional<std::uint64_t> seed;
  // When set, every admission proof of the course is written to this file as
  // one JSON line: {"step", "plan", "admission"} (the plan put to the stateful
  // certifier and the record it led to). The file is created or emptied first.
  std::string admission_log;
  // When set, the frame the scene shows after a script that ran through is
  // drawn into it (the desktop program's `--script` window shows it).
  plat::DrawList* last_frame = nullptr;
  // When set, called at the end of every frame the script runs, paused or
  // not (the desktop program's `--sound` waits there for the frame's share of
  // the wall clock, so every cue sounds its whole length).
  std::function<void()> after_frame;
};

// Where a script's text comes from and where its answers go. The driver
// itself uses no iostreams (the web build links none of their locale
// machinery); the desktop program and the tests use the stream forms below,
// defined in app/script_driver_streams.cpp.
class ScriptSource {
 public:
  virtual ~ScriptSource() = default;
  // The next byte; false at the end, or when reading failed (then failed()).
  virtual bool get(char& c) = 0;
  virtual bool failed() const { return false; }
};
class TextSink {
 public:
  virtual ~TextSink() = default;
  virtual void write(std::string_view text) = 0;
  virtual void flush() {}
};

// A script held in memory.
class StringSource : public ScriptSource {
 public:
  explicit StringSource(std::string_view text) : text_(text) {}
  bool get(char& c) override {
    if (at_ >= text_.size()) return false;
    c = text_[at_++];
    return true;
  }

 private:
  std::string_view text_;
  std::size_t at_ = 0;
};
// Answers collected in memory.
class StringSink : public TextSink {
 public:
  void write(std::string_view text) override { text_.append(text); }
  const std::string& text() const { return text_; }

 private:
  std::string text_;
};

// What a script acts on: the run scene in the program, a stand-in in tests.
class ScriptTarget {
 public:
  virtual ~ScriptTarget() = default;
  // Node paths of the `node` command start here.
  virtual plat::Node* node_base() = 0;
  virtual std::optional<plat::Json> field(std::string_view name) = 0;
  virtual RunScene::CallStatus call(std::string_view name, const std::vector<std::string>& args,
                                    std::string* error) = 0;
  // The status label's text; nullopt when there is no status label.
  virtual std::optional<std::string> status_text() = 0;
};

// Runs the commands of `script` against `target`, stepping `app`. Returns
// kScriptOk, or kScriptError after reporting the bad line on `err`.
int run_script(plat::HeadlessApp& app, ScriptTarget& target, ScriptSource& script, TextSink& out, TextSink& err);
// The same on streams (app/script_driver_streams.cpp).
int run_script(plat::HeadlessApp& app, ScriptTarget& target, std::istream& script, std::ostream& out,
               std::ostream& err);

// The whole headless program: a headless app, the options' features and data
// folder, the run scene started as the desktop program starts it
// (game_start.h), then the script. Standard output carries only the
// commands' answers: the game's log lines go to the error stream meanwhile. Runtime features and the data folder
// override are cleared again on return, so runs in one process stay apart.
// Defined in game_start.cpp, next to the start-up it shares.
int run_script_driver(const DriverOptions& options, ScriptSource& script, TextSink& out, TextSink& err);
// The same on streams (app/script_driver_streams.cpp).
int run_script_driver(const DriverOptions& options, std::istream& script, std::ostream& out,
                      std::ostream& err);

}  // namespace game

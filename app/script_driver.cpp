// The script driver's command language. The run scene's side (start-up and
// the scene as a ScriptTarget) is in game_start.cpp.
#include "app/script_driver.h"

#include <algorithm>
#include <charconv>
#include <cstdint>

#include "app/node_properties.h"
#include "game/run/operation_arguments.h"
#include "platform/input.h"
#include "platform/scene_tree.h"
#include "platform/ui/controls.h"

namespace game {

namespace {

// Reads a script one line at a time and carries out each line as a command on the scene or the
// headless app. run_script owns the loop: it reads a line, splits it into words and passes them to
// the Interpreter, and the first failure on the way ends the script. One Interpreter serves the
// whole script, because tapped keys wait in it for a later step. Answers go out as JSON, one per
// line, to one sink, and the error with its line number goes to another.
static_assert(1.0 / kStepsPerSecond == plat::kPhysicsDelta, "a step count's time assumes the fixed step");

// A script word inside single quotes for a message, cut short when long.
std::string in_quotes(std::string_view word) { return "'" + echo_text(word) + "'"; }

// The keys a script may press: the game's controls, digits and function keys.
bool script_key_allowed(std::string_view name) {
  static constexpr std::string_view kNamed[] = {"W",  "S",     "A",     "D",        "UP", "DOWN",
                                                "LEFT", "RIGHT", "SHIFT", "SPACE", "ENTER", "KP_ENTER",
                                                "E",  "F",     "P",     "R",        "M",  "V",
                                                "ESCAPE"};
  if (std::find(std::begin(kNamed), std::end(kNamed), name) != std::end(kNamed)) return true;
  if (name.size() == 1 && name[0] >= '0' && name[0] <= '9') return true;
  // A lone F is already accepted by the list above, so this needs at least one character after it.
  if (name.size() >= 2 && name[0] == 'F') {
    int n = 0;
    const char* first = name.data() + 1;
    const char* last = name.data() + name.size();
    const auto [end, ec] = std::from_chars(first, last, n);
    // The number must use up the rest of the name: F12 passes, while F5x, F05, F0 and F13 are
    // refused.
    return ec == std::errc() && end == last && name[1] != '0' && n >= 1 && n <= 12;
  }
  return false;
}

// Splits a line into words. Double quotes group a word with spaces; inside
// them a backslash escapes a quote or a backslash. A word starting with `#`
// starts a comment.
bool split_words(std::string_view line, std::vector<std::string>& words, std::string& error) {
  std::size_t i = 0;
  while (i < line.size()) {
    const char c = line[i];
    if (c == ' ' || c == '\t' || c == '\r') {
      ++i;
      continue;
    }
    // Tested only where a word would start, so `a#b` stays one word while `a #b` leaves just `a`.
    if (c == '#') break;
    std::string word;
    // Quotes group only when they open the word: `a"b c"` gives the two words `a"b` and `c"`.
    if (c == '"') {
      ++i;
      bool closed = false;
      while (i < line.size()) {
        const char q = line[i++];
        if (q == '"') {
          closed = true;
          break;
        }
        // Other backslashes stay as they are: `"a\"b"` becomes a"b, but `"a\n"` keeps its
        // backslash and its n.
        if (q == '\\' && i < line.size() && (line[i] == '"' || line[i] == '\\')) {
          word.push_back(line[i++]);
          continue;
        }
        word.push_back(q);
      }
      if (!closed) {
        error = "unterminated quoted argument";
        return false;
      }
      if (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') {
        error = "text right after a closing quote";
        return false;
      }
    } else {
      while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') word.push_back(line[i++]);
    }
    // A pair of quotes with nothing between them still adds an empty word, so commands can be
    // given empty arguments.
    words.push_back(std::move(word));
  }
  return true;
}

class Interpreter {
 public:
  Interpreter(plat::HeadlessApp& app, ScriptTarget& target, TextSink& out)
      : app_(app), target_(target), out_(out) {}

  // Runs one command; false with `error` set when the line is bad.
  bool run(const std::vector<std::string>& w, bool& quit, std::string& error) {
    // The caller skips lines without words, so there is a first word here.
    const std::string& cmd = w[0];
    if (cmd == "step") return step(w, error);
    if (cmd == "key") return key(w, error);
    if (cmd == "print") return print(w, error);
    if (cmd == "node") return node(w, error);
    if (cmd == "call") return call(w, error);
    if (cmd == "press") return press(w, error);
    if (cmd == "status") return status(w, error);
    if (cmd == "tag") return tag(w, error);
    if (cmd == "quit") {
      if (w.size() != 1) return fail(error, "quit takes no arguments");
      quit = true;
      return true;
    }
    return fail(error, "unknown command " + in_quotes(cmd));
  }

 private:
  static bool fail(std::string& error, std::string why) {
    error = std::move(why);
    return false;
  }

  bool step(const std::vector<std::string>& w, std::string& error) {
    if (w.size() != 2) return fail(error, "step needs one count: step N");
    const WholeNumberParse count = parse_whole_number(w[1]);
    const std::string bad = "bad step count " + in_quotes(w[1]) + ": ";
    // Must come before the general error test, so that a number too big to parse gets the same
    // message as 216001, one past the limit of 60 * 60 * 60 = 216000.
    if (count.error == WholeNumberError::OutOfRange || (count.ok() && count.value > kMaxStepCount))
      return fail(error, bad + "more than " + std::to_string(kMaxStepCount) + " (one hour of game time) in one command");
    if (!count.ok()) return fail(error, bad + std::string(describe(count.error)));
    if (count.value < 0) return fail(error, bad + "negative");
    // Steps singly rather than in one call, so a tap is held for exactly one step: after `key W
    // tap`, `step 3` runs its first step with W down and the other two with it up. `step 0`
    // releases nothing.
    for (std::int64_t i = 0; i < count.value; ++i) {
      app_.step(1);
      release_tapped_keys();
    }
    return true;
  }

  void release_tapped_keys() {
    if (pending_up_.empty()) return;
    std::vector<plat::Key> keys;
    // Empties the member before the events go out, so a tap is released once and later steps find
    // nothing pending.
    keys.swap(pending_up_);
    for (plat::Key k : keys) app_.tree().dispatch_input(plat::InputEvent::key_event(k, false));
  }

  bool key(const std::vector<std::string>& w, std::string& error) {
    if (w.size() != 3) return fail(error, "key needs a name and down, up or tap");
    // A name outside the allowed list and one the platform does not know both end as Key::None and
    // share one error.
    const plat::Key k = script_key_allowed(w[1]) ? plat::key_from_name(w[1]) : plat::Key::None;
    if (k == plat::Key::None) return fail(error, "unknown key " + in_quotes(w[1]));
    const std::string& action = w[2];
    if (action != "down" && action != "up" && action != "tap")
      return fail(error, "unknown key action " + in_quotes(action) + " (down, up or tap)");
    // An explicit down or up takes over from a tap's pending release.
    pending_up_.erase(std::remove(pending_up_.begin(), pending_up_.end(), k), pending_up_.end());
    // The event goes out at once, without waiting for a step. Two taps of a key before a step send
    // two presses but one release, since the earlier pending entry was removed above.
    app_.tree().dispatch_input(plat::InputEvent::key_event(k, action != "up"));
    if (action == "tap") pending_up_.push_back(k);
    return true;
  }

  bool print(const std::vector<std::string>& w, std::string& error) {
    if (w.size() < 2) return fail(error, "print needs at least one field name");
    // The object is filled completely before it is answered, so one unknown field means no output,
    // even when the fields before it were found.
    plat::Json line = plat::Json::object();
    for (std::size_t i = 1; i < w.size(); ++i) {
      std::optional<plat::Json> v = target_.field(w[i]);
      if (!v) return fail(error, "unknown field " + in_quotes(w[i]));
      line[w[i]] = std::move(*v);
    }
    answer(plat::dump_json(line));
    return true;
  }

  bool node(const std::vector<std::string>& w, std::string& error) {
    if (w.size() < 2) return fail(error, "node needs a path");
    plat::Node* base = target_.node_base();
    plat::Node* n = base ? base->get_node(w[1]) : nullptr;
    if (!n) return fail(error, "unknown node " + in_quotes(w[1]));
    // The size check above makes begin() + 2 valid; `node PATH` alone leaves the list empty and
    // takes the defaults.
    std::vector<std::string> names(w.begin() + 2, w.end());
    if (names.empty())
      for (std::string_view d : default_node_properties(n)) names.emplace_back(d);
    plat::Json line = plat::Json::object();
    for (const std::string& name : names) {
      std::optional<plat::Json> v = node_property(n, name);
      if (!v) return fail(error, "unknown property " + in_quotes(name) + " of node " + in_quotes(w[1]) + " (" + n->type_name() + ")");
      line[name] = std::move(*v);
    }
    answer(plat::dump_json(line));
    return true;
  }

  // A click on a button the player could click: shown, and not disabled.
  bool press(const std::vector<std::string>& w, std::string& error) {
    if (w.size() != 2) return fail(error, "press needs one button path: press PATH");
    plat::Node* base = target_.node_base();
    plat::Node* n = base ? base->get_node(w[1]) : nullptr;
    if (!n) return fail(error, "unknown node " + in_quotes(w[1]));
    auto* button = dynamic_cast<plat::Button*>(n);
    if (!button) return fail(error, "node " + in_quotes(w[1]) + " is no button (" + n->type_name() + ")");
    // Has to be asked before activate(), which does the click itself; a false from activate() is
    // then reported as disabled.
    if (!button->is_visible_in_tree()) return fail(error, "button " + in_quotes(w[1]) + " is hidden");
    if (!button->activate()) return fail(error, "button " + in_quotes(w[1]) + " is disabled");
    return true;
  }

  bool call(const std::vector<std::string>& w, std::string& error) {
    if (w.size() < 2) return fail(error, "call needs an operation name");
    const std::vector<std::string> args(w.begin() + 2, w.end());
    std::string why;
    // There is no default case: a status not named here leaves the switch and gets the failure
    // message after it.
    switch (target_.call(w[1], args, &why)) {
      case RunScene::CallStatus::Ok: return true;
      case RunScene::CallStatus::UnknownOperation: return fail(error, "unknown operation " + in_quotes(w[1]));
      case RunScene::CallStatus::BadArguments:
        return fail(error, "bad arguments for " + in_quotes(w[1]) + (why.empty() ? "" : ": " + why));
    }
    return fail(error, "operation " + in_quotes(w[1]) + " failed");
  }

  // A text tag on the scene, as a harness outside the game sets one (the save
  // transaction's fault injection reads its tag this way).
  bool tag(const std::vector<std::string>& w, std::string& error) {
    if (w.size() != 3) return fail(error, "tag needs a name and a value: tag NAME VALUE");
    // An empty name can arrive as a quoted empty word. An empty value is accepted.
    if (w[1].empty()) return fail(error, "tag needs a name");
    plat::Node* base = target_.node_base();
    if (!base) return fail(error, "no scene to tag");
    base->set_tag(w[1], w[2]);
    return true;
  }

  bool status(const std::vector<std::string>& w, std::string& error) {
    if (w.size() != 1) return fail(error, "status takes no arguments");
    const std::optional<std::string> text = target_.status_text();
    // A label with empty text answers "", which stays distinct from the null for no label.
    answer(plat::dump_json(text ? plat::Json(*text) : plat::Json(nullptr)));
    return true;
  }

  // The app, target and sink are borrowed and must outlive the interpreter.
  plat::HeadlessApp& app_;
  ScriptTarget& target_;
  void answer(std::string line) {
    line += '\n';
    out_.write(line);
  }

  TextSink& out_;
  std::vector<plat::Key> pending_up_;  // tapped keys, released after the next step
};

// On TooLong the buffer holds the line's first kMaxLineBytes bytes, which the error message quotes
// from.
enum class LineRead { Line, End, TooLong, ReadError };

// One line without its newline. A source fails a read (a file stream does
// when the system's read fails), which is not the end.
LineRead read_line(ScriptSource& in, std::string& line) {
  line.clear();
  char c = 0;
  while (in.get(c)) {
    if (c == '\n') return LineRead::Line;
    // The newline is tested first and is not counted, so a line of exactly 65536 bytes passes and
    // the next byte is refused. The rest of that line stays unread.
    if (line.size() == kMaxLineBytes) return LineRead::TooLong;
    line.push_back(c);
  }
  // Asked before the leftover text is used, so a line cut off by a failed read, say `step 10` out
  // of `step 100`, is not run as a command.
  if (in.failed()) return LineRead::ReadError;
  return line.empty() ? LineRead::End : LineRead::Line;  // the last line may lack its newline
}

}  // namespace

int run_script(plat::HeadlessApp& app, ScriptTarget& target, ScriptSource& script, TextSink& out, TextSink& err) {
  Interpreter interpreter(app, target, out);
  std::string line;
  std::int64_t number = 0;
  for (;;) {
    // Blank and comment lines count too, so the reported number matches the script's text,
    // starting at 1.
    ++number;
    std::vector<std::string> words;
    std::string error;
    bool quit = false;
    // Each line is run before the next is read, so commands ahead of a bad line have already taken
    // effect and given their answers.
    const LineRead read = read_line(script, line);
    if (read == LineRead::End) return kScriptOk;
    if (read == LineRead::TooLong) {
      error = "longer than " + std::to_string(kMaxLineBytes) + " bytes: " + in_quotes(line);
    } else if (read == LineRead::ReadError) {
      error = "reading the script failed";
    } else if (split_words(line, words, error) && (words.empty() || interpreter.run(words, quit, error))) {
      out.flush();
      if (quit) return kScriptOk;
      continue;
    }
    // Earlier answers are pushed out before the error is written, which keeps their order when
    // both sinks lead to the same place.
    out.flush();
    err.write("line " + std::to_string(number) + ": " + error + "\n");
    err.flush();
    return kScriptError;
  }
}

}  // namespace game

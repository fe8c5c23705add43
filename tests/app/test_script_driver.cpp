// The script driver's command language, on a small stand-in scene: errors and
// their line numbers, comments, tapped keys, and the output lines.
#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <ios>
#include <map>
#include <sstream>
#include <streambuf>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/node_properties.h"
#include "app/script_driver.h"
#include "game/course/spawner_fields.h"
#include "game/run/operation_arguments.h"
#include "platform/backend/headless/headless_app.h"
#include "platform/canvas.h"
#include "platform/files.h"
#include "platform/flags.h"
#include "platform/ui/ui.h"

namespace {

// Notes which keys were held during each step.
class KeyWatcher : public plat::Node {
 public:
  // Physics processing has to be switched on here, or the tree would not call physics_process and
  // w_held would stay empty.
  KeyWatcher() : plat::Node("KeyWatcher") { set_physics_process(true); }
  // Adds one entry per physics step, so the index in w_held is the step's number since the last
  // clear. "key W tap" and "step 3" give {true, false, false}.
  void physics_process(double) override { w_held.push_back(tree()->is_key_pressed(plat::Key::W)); }
  std::vector<bool> w_held;
};

// A script target made of plain data, so the driver's language can be tested without the real run
// scene. Fields are answered from a map, and accepted calls are written to a list that the tests
// compare. The two node pointers are borrowed from the tree and set by the fixture.
class StandInTarget : public game::ScriptTarget {
 public:
  plat::Node* node_base() override { return base; }
  // An empty result means that there is no such field, which the driver turns into "unknown field
  // 'nope'". A field that exists must therefore return a value, even if that value is false.
  std::optional<plat::Json> field(std::string_view name) override {
    auto it = fields.find(std::string(name));
    if (it == fields.end()) return std::nullopt;
    return it->second;
  }
  // The returned status picks the driver's message: UnknownOperation gives "unknown operation",
  // while BadArguments gives "bad arguments for" the name, followed by the text put in *error.
  // Refused calls are not added to the list.
  game::RunScene::CallStatus call(std::string_view name, const std::vector<std::string>& args,
                                  std::string* error) override {
    if (name == "_select_upgrade_from_slot") {
      if (args.size() != 1) {
        *error = "expects 1 argument";
        return game::RunScene::CallStatus::BadArguments;
      }
      calls.push_back(std::string(name) + "(" + args[0] + ")");
      return game::RunScene::CallStatus::Ok;
    }
    // The argument count is part of the condition, so start_run with an argument falls through to
    // UnknownOperation rather than BadArguments.
    if (name == "start_run" && args.empty()) {
      calls.emplace_back(name);
      return game::RunScene::CallStatus::Ok;
    }
    if (name == "_show_tutorial_hint") {
      std::string joined;
      // The brackets keep the argument boundaries visible: one argument "a b" is recorded as [a
      // b], two arguments as [a][b].
      for (const std::string& a : args) joined += "[" + a + "]";
      calls.push_back(joined);
      return game::RunScene::CallStatus::Ok;
    }
    return game::RunScene::CallStatus::UnknownOperation;
  }
  std::optional<std::string> status_text() override {
    // No label and an empty label are different answers: the first makes the status command print
    // null, the second would be a string.
    if (!status) return std::nullopt;
    return status->text();
  }

  std::map<std::string, plat::Json> fields;
  std::vector<std::string> calls;
  plat::Label* status = nullptr;
  plat::Node* base = nullptr;
};

// Builds a small scene whose nodes cover what the commands need: a Node2D with a position, a label
// for status, a disabled button and a watcher for keys. The scripts run against the same app and
// target throughout one test, so steps, held keys and recorded calls add up from one run() to the
// next.
class ScriptDriverTest : public ::testing::Test {
 protected:
  ScriptDriverTest() {
    scene = app.tree().root()->make_child<plat::Node2D>("RunScene");
    // Script paths start from this node, so a script writes "Player", while the printed path
    // property still begins with "RunScene/".
    target.base = scene;
    watcher = scene->make_child<KeyWatcher>();
    auto* hud = scene->make_child<plat::CanvasLayer>("HUD");
    target.status = hud->make_child<plat::Label>("StatusLabel");
    // The quotes inside the text make the status tests show that the line is printed as an escaped
    // JSON string.
    target.status->set_text("Ready \"now\"");
    auto* start = hud->make_child<plat::Button>("StartButton");
    start->set_text("Start");
    start->set_rect({{10, 20}, {200, 40}});
    start->set_disabled(true);
    auto* player = scene->make_child<plat::Node2D>("Player");
    player->set_position({64, 360});
    target.fields["running"] = false;
    target.fields["run_shards"] = 3;
    target.fields["player_start"] = plat::Json::array({64.0, 360.0});
  }

  // Runs one script and returns the driver's exit code. Both streams are emptied first, so a test
  // reads the output of its latest run alone; target.calls and watcher->w_held are not cleared
  // here.
  int run(const std::string& text) {
    std::istringstream in(text);
    out.str("");
    err.str("");
    return game::run_script(app, target, in, out, err);
  }

  plat::HeadlessApp app;
  plat::Node2D* scene = nullptr;
  KeyWatcher* watcher = nullptr;
  StandInTarget target;
  std::ostringstream out;
  std::ostringstream err;
};

TEST_F(ScriptDriverTest, BadLinesExitWithTheirLineNumber) {
  struct Case {
    std::string script;
    std::string message;  // stderr, whole
  };
  // The word has to be longer than kEchoBytes, or the message would repeat it whole and without
  // the dots.
  const std::string long_word(200, 'q');
  const std::string echo = std::string(game::kEchoBytes, 'q') + "...";
  const Case cases[] = {
      {"step 1\nfly 3\n", "line 2: unknown command 'fly'\n"},
      {"# comment\n\nprint running nope\n", "line 3: unknown field 'nope'\n"},
      {"node Player\nnode Missing/Thing\n", "line 2: unknown node 'Missing/Thing'\n"},
      {"node Player text\n", "line 1: unknown property 'text' of node 'Player' (Node2D)\n"},
      {"key Q down\n", "line 1: unknown key 'Q'\n"},
      {"key KP_1 down\n", "line 1: unknown key 'KP_1'\n"},
      {"key F13 tap\n", "line 1: unknown key 'F13'\n"},
      {"key w down\n", "line 1: unknown key 'w'\n"},
      {"key W press\n", "line 1: unknown key action 'press' (down, up or tap)\n"},
      {"key W\n", "line 1: key needs a name and down, up or tap\n"},
      {"step\n", "line 1: step needs one count: step N\n"},
      {"step -1\n", "line 1: bad step count '-1': negative\n"},
      {"step 2x\n", "line 1: bad step count '2x': not a number\n"},
      {"step 2.5\n", "line 1: bad step count '2.5': not a whole number\n"},
      {"step 0x10\n", "line 1: bad step count '0x10': hexadecimal (write whole numbers in decimal)\n"},
      {"step 216001\n", "line 1: bad step count '216001': more than 216000 (one hour of game time) in one command\n"},
      {"step 9223372036854775807\n",
       "line 1: bad step count '9223372036854775807': more than 216000 (one hour of game time) in one command\n"},
      {"step 99999999999999999999\n",
       "line 1: bad step count '99999999999999999999': more than 216000 (one hour of game time) in one command\n"},
      {"print\n", "line 1: print needs at least one field name\n"},
      {"status\ncall fly_away\n", "line 2: unknown operation 'fly_away'\n"},
      {"call _select_upgrade_from_slot\n", "line 1: bad arguments for '_select_upgrade_from_slot': expects 1 argument\n"},
      {"call\n", "line 1: call needs an operation name\n"},
      {"call _show_tutorial_hint \"open\n", "line 1: unterminated quoted argument\n"},
      {"status now\n", "line 1: status takes no arguments\n"},
      {"tag only_a_name\n", "line 1: tag needs a name and a value: tag NAME VALUE\n"},
      {"tag a b c\n", "line 1: tag needs a name and a value: tag NAME VALUE\n"},
      {"press\n", "line 1: press needs one button path: press PATH\n"},
      {"press HUD/Nothing\n", "line 1: unknown node 'HUD/Nothing'\n"},
      {"press Player\n", "line 1: node 'Player' is no button (Node2D)\n"},
      {"press HUD/StartButton\n", "line 1: button 'HUD/StartButton' is disabled\n"},
      // Script words repeated in a message are cut short.
      {long_word + "\n", "line 1: unknown command '" + echo + "'\n"},
      {"print " + long_word + "\n", "line 1: unknown field '" + echo + "'\n"},
      {"key W " + long_word + "\n", "line 1: unknown key action '" + echo + "' (down, up or tap)\n"},
      {"call " + long_word + "\n", "line 1: unknown operation '" + echo + "'\n"},
      // ... and show no control byte raw.
      {"\x1b[2Jfly\n", "line 1: unknown command '\\x1b[2Jfly'\n"},
      {"print \x1b]0;x\x07\n", "line 1: unknown field '\\x1b]0;x\\x07'\n"},
      {"key \x1b[31m down\n", "line 1: unknown key '\\x1b[31m'\n"},
      {"node \"\x1b[8m hidden\"\n", "line 1: unknown node '\\x1b[8m hidden'\n"},
      {std::string(game::kMaxLineBytes + 1, '\x1b'), "line 1: longer than 65536 bytes: '" + [] {
         // The echo is cut by source bytes, before escaping. An escape byte prints as the four
         // characters \x1b, so the expected text is four times kEchoBytes long, plus the dots.
         std::string s;
         for (std::size_t i = 0; i < game::kEchoBytes; ++i) s += "\\x1b";
         return s + "...";
       }() + "'\n"},
  };
  for (const Case& c : cases) {
    // The trace is cut because one of the scripts is longer than a whole permitted line.
    SCOPED_TRACE(c.script.substr(0, 40));
    EXPECT_EQ(run(c.script), game::kScriptError);
    EXPECT_EQ(err.str(), c.message);
  }
  EXPECT_EQ(app.steps_run(), 1u);  // the first script's good line; no refused count ran
}

TEST_F(ScriptDriverTest, PressClicksOnlyAButtonThePlayerCouldClick) {
  auto* hud = scene->get_node("HUD");
  auto* open = hud->make_child<plat::Button>("OpenButton");
  int presses = 0;
  // The counter goes up while the script runs: the script has no step command, and two press lines
  // still give 2.
  open->pressed.connect(scene, "count", [&presses] { ++presses; });
  EXPECT_EQ(run("press HUD/OpenButton\npress HUD/OpenButton\n"), game::kScriptOk) << err.str();
  EXPECT_EQ(presses, 2);
  // A hidden button is refused with its own message, and the count staying at 2 shows that its
  // signal was not sent.
  open->set_visible(false);
  EXPECT_EQ(run("press HUD/OpenButton\n"), game::kScriptError);
  EXPECT_EQ(err.str(), "line 1: button 'HUD/OpenButton' is hidden\n");
  EXPECT_EQ(presses, 2);
}

TEST_F(ScriptDriverTest, TagSetsATextTagOnTheScene) {
  // The quotes make "two words" a single value. Without them the line would have three arguments
  // and be refused, like "tag a b c".
  EXPECT_EQ(run("tag zq_t02_save_transaction_fault after_marker\ntag note \"two words\"\n"), game::kScriptOk) << err.str();
  EXPECT_EQ(scene->tag_string("zq_t02_save_transaction_fault"), "after_marker");
  EXPECT_EQ(scene->tag_string("note"), "two words");
}

TEST_F(ScriptDriverTest, AnOverlongLineIsRefusedWithItsStartOnly) {
  const std::string huge(game::kMaxLineBytes + 1, 'x');
  // The step before the long line runs and the one after it does not, which leaves the count at 1.
  EXPECT_EQ(run("step 1\n" + huge + "\nstep 1\n"), game::kScriptError);
  EXPECT_EQ(err.str(), "line 2: longer than 65536 bytes: '" + std::string(game::kEchoBytes, 'x') + "...'\n");
  EXPECT_EQ(app.steps_run(), 1u);
  // A line of exactly the limit is read (and here, refused as a command).
  EXPECT_EQ(run(std::string(game::kMaxLineBytes, 'x')), game::kScriptError);
  // The first 25 characters are exactly the text up to and including the opening quote, so the
  // repeated word is left out of the comparison.
  EXPECT_EQ(err.str().substr(0, 25), "line 1: unknown command '");
}

// Serves `text`, then fails the way a file stream does when the system's read
// fails: the stream's underflow throws and the input stream sets badbit.
class FailingReads : public std::streambuf {
 public:
  // The read pointers point into text_, so the string must stay unchanged while the buffer is in
  // use. Taking the member's data, not the parameter's, matters because the parameter has been
  // moved from.
  explicit FailingReads(std::string text) : text_(std::move(text)) {
    setg(text_.data(), text_.data(), text_.data() + text_.size());
  }

 protected:
  // Called once the served text is used up, or on the first read when it is empty. Returning
  // end-of-file here would look like the normal end of a script, which is the case the test has to
  // tell apart.
  int_type underflow() override { throw std::ios_base::failure("read failed"); }

 private:
  std::string text_;
};

TEST_F(ScriptDriverTest, AReadErrorIsNotTheEndOfTheScript) {
  struct Case {
    const char* served;
    const char* message;
    unsigned steps;
  };
  const Case cases[] = {
      {"", "line 1: reading the script failed\n", 0},
      {"step 1\n", "line 2: reading the script failed\n", 1},
      {"step 1\nstep 1", "line 2: reading the script failed\n", 1},  // a line cut off by the failure does not run
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.served);
    FailingReads reads(c.served);
    std::istream in(&reads);
    err.str("");
    // The cases share one app, whose step count keeps growing, so each case is measured as a
    // difference.
    const std::size_t steps_before = app.steps_run();
    EXPECT_EQ(game::run_script(app, target, in, out, err), game::kScriptError);
    EXPECT_EQ(err.str(), c.message);
    EXPECT_EQ(app.steps_run() - steps_before, c.steps);
  }
}

TEST_F(ScriptDriverTest, NothingRunsAfterABadLineOrQuit) {
  EXPECT_EQ(run("call start_run\nbogus\ncall start_run\n"), game::kScriptError);
  EXPECT_EQ(target.calls, std::vector<std::string>{"start_run"});
  // The recorded calls carry over from the first script, so the list must still hold the single
  // start_run. The bad line after quit raises no error because the driver has stopped reading by
  // then.
  EXPECT_EQ(run("quit\ncall start_run\nbogus\n"), game::kScriptOk);
  EXPECT_EQ(target.calls, std::vector<std::string>{"start_run"});
  EXPECT_EQ(err.str(), "");
}

TEST_F(ScriptDriverTest, CommentsBlankLinesAndQuotedArguments) {
  // Covers the word rules together: a # outside quotes starts a comment, a # inside quotes is
  // text, \" is a quote within an argument, and the carriage return before the last line end is
  // ignored. The hint call therefore receives four arguments: move, Fly "low", # not a comment,
  // and 2.5.
  const int rc = run(
      "# a whole-line comment\n"
      "\n"
      "   \t\n"
      "step 2   # trailing comment\n"
      "call _select_upgrade_from_slot 1 # pick the second\n"
      "call _show_tutorial_hint move \"Fly \\\"low\\\"\" \"# not a comment\" 2.5\n"
      "status\r\n");
  EXPECT_EQ(rc, game::kScriptOk) << err.str();
  EXPECT_EQ(app.steps_run(), 2u);
  EXPECT_EQ(target.calls,
            (std::vector<std::string>{"_select_upgrade_from_slot(1)", "[move][Fly \"low\"][# not a comment][2.5]"}));
  EXPECT_EQ(out.str(), "\"Ready \\\"now\\\"\"\n");
}

TEST_F(ScriptDriverTest, TapReleasesAfterTheNextStep) {
  // The release comes after the first step, not after the whole step command, so a tap followed by
  // "step 3" is held for one step of the three.
  EXPECT_EQ(run("key W tap\nstep 3\n"), game::kScriptOk) << err.str();
  EXPECT_EQ(watcher->w_held, (std::vector<bool>{true, false, false}));
  EXPECT_FALSE(app.tree().is_key_pressed(plat::Key::W));

  // A tap stays held through other commands until the next step.
  watcher->w_held.clear();
  EXPECT_EQ(run("key W tap\nstatus\nprint running\nstep 1\nstep 1\n"), game::kScriptOk);
  EXPECT_EQ(watcher->w_held, (std::vector<bool>{true, false}));

  // An explicit down after a tap keeps the key held.
  watcher->w_held.clear();
  // The later down cancels the tap's pending release. Otherwise the second step would already
  // record false.
  EXPECT_EQ(run("key W tap\nkey W down\nstep 2\nkey W up\nstep 1\n"), game::kScriptOk);
  EXPECT_EQ(watcher->w_held, (std::vector<bool>{true, true, false}));
}

TEST_F(ScriptDriverTest, PrintNodeAndStatusLines) {
  // Properties are printed in the order asked for, not sorted: player_start comes last, although
  // it would sort first. A node command without property names prints the default set for that
  // kind of node, as the StartButton line shows.
  const int rc = run(
      "print run_shards running player_start\n"
      "node Player position\n"
      "node HUD/StartButton\n"
      "node HUD/StartButton disabled text size\n"
      "node HUD visible\n"
      "status\n");
  EXPECT_EQ(rc, game::kScriptOk) << err.str();
  EXPECT_EQ(out.str(),
            "{\"run_shards\":3,\"running\":false,\"player_start\":[64.0,360.0]}\n"
            "{\"position\":[64.0,360.0]}\n"
            "{\"path\":\"RunScene/HUD/StartButton\",\"type\":\"Button\",\"visible\":true,\"position\":[10.0,20.0],"
            "\"size\":[200.0,40.0],\"text\":\"Start\",\"disabled\":true}\n"
            "{\"disabled\":true,\"text\":\"Start\",\"size\":[200.0,40.0]}\n"
            "{\"visible\":true}\n"
            "\"Ready \\\"now\\\"\"\n");
}

TEST_F(ScriptDriverTest, StatusIsNullWithoutAStatusLabel) {
  target.status = nullptr;
  EXPECT_EQ(run("status\n"), game::kScriptOk);
  EXPECT_EQ(out.str(), "null\n");
}

TEST_F(ScriptDriverTest, RegisteredReadersAnswerBehaviourFields) {
  plat::Node* player = scene->get_node("Player");
  // The reader answers min_y for this one node and returns nothing otherwise, which lets the
  // built-in properties such as position still be read in the same command.
  const int handle = game::register_node_property_reader(
      [player](plat::Node* n, std::string_view name) -> std::optional<plat::Json> {
        if (n == player && name == "min_y") return plat::Json(90.0);
        return std::nullopt;
      });
  EXPECT_EQ(run("node Player min_y position\n"), game::kScriptOk) << err.str();
  EXPECT_EQ(out.str(), "{\"min_y\":90.0,\"position\":[64.0,360.0]}\n");
  // The reader does not claim min_y for other nodes, so the name stays unknown on the button.
  EXPECT_EQ(run("node HUD/StartButton min_y\n"), game::kScriptError);
  // The reader holds a raw pointer to a node of this test's tree, so it has to be removed before
  // the fixture is destroyed. The checks before this use EXPECT, which does not leave the test
  // early and so does not skip the removal.
  game::unregister_node_property_reader(handle);
  EXPECT_EQ(run("node Player min_y\n"), game::kScriptError);
  EXPECT_EQ(err.str(), "line 1: unknown property 'min_y' of node 'Player' (Node2D)\n");
}

TEST(NodeProperties, EngineKinds) {
  plat::HeadlessApp app;
  auto* root = app.tree().root();
  auto* option = root->make_child<plat::OptionButton>("Kits");
  option->add_item("Balanced");
  option->add_item("Striker");
  option->set_item_disabled(1, true);
  option->select(0);
  auto* bar = root->make_child<plat::ProgressBar>("Boss");
  bar->set_max(40.0);
  bar->set_value(12.0);
  auto* layer = root->make_child<plat::CanvasLayer>("Layer");
  auto* hidden = layer->make_child<plat::Label>("Hidden");
  // Hiding the layer leaves the label's own flag alone, so further down "visible" is true while
  // "visible_in_tree" is false.
  layer->set_visible(false);
  hidden->set_process_mode(plat::ProcessMode::Always);
  hidden->add_to_group("hints");

  EXPECT_EQ(game::node_property(option, "items"), plat::Json::array({"Balanced", "Striker"}));
  EXPECT_EQ(game::node_property(option, "item_disabled"), plat::Json::array({false, true}));
  EXPECT_EQ(game::node_property(option, "selected"), plat::Json(0));
  EXPECT_EQ(game::node_property(bar, "value"), plat::Json(12.0));
  EXPECT_EQ(game::node_property(bar, "max_value"), plat::Json(40.0));
  EXPECT_EQ(game::node_property(hidden, "visible"), plat::Json(true));
  EXPECT_EQ(game::node_property(hidden, "visible_in_tree"), plat::Json(false));
  EXPECT_EQ(game::node_property(hidden, "process_mode"), plat::Json("always"));
  EXPECT_EQ(game::node_property(hidden, "groups"), plat::Json::array({"hints"}));
  // An empty result covers both a property that this kind of node lacks and a null node, so
  // callers need no null check first.
  EXPECT_EQ(game::node_property(bar, "text"), std::nullopt);
  EXPECT_EQ(game::node_property(nullptr, "path"), std::nullopt);

  using Names = std::vector<std::string_view>;
  // The default list grows with the kind of node: a layer has three entries, a label adds
  // position, size and text, and an option button adds disabled as well.
  EXPECT_EQ(game::default_node_properties(layer), (Names{"path", "type", "visible"}));
  EXPECT_EQ(game::default_node_properties(hidden), (Names{"path", "type", "visible", "position", "size", "text"}));
  EXPECT_EQ(game::default_node_properties(option),
            (Names{"path", "type", "visible", "position", "size", "text", "disabled"}));
}

// The whole program on the real run scene, in a fresh data folder.
class ScriptDriverProgramTest : public ::testing::Test {
 protected:
  // mkdtemp replaces the XXXXXX in place, so the pattern must be a writable string, and afterwards
  // it holds the name of the folder that was created.
  void SetUp() override {
    std::string pattern = (std::filesystem::temp_directory_path() / "velith-driver-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    options.data_dir = pattern;
  }
  void TearDown() override { std::filesystem::remove_all(options.data_dir); }

  // Goes through run_script_driver, which takes options and no app or target, unlike the other
  // fixture's run(). The data folder stays the same for the whole test, so files left by one run
  // are there for the next.
  int run(const std::string& text) {
    std::istringstream in(text);
    out.str("");
    err.str("");
    return game::run_script_driver(options, in, out, err);
  }

  game::DriverOptions options;
  std::ostringstream out;
  std::ostringstream err;
};

TEST_F(ScriptDriverProgramTest, FeaturesReachTheSceneAndEndWithTheRun) {
  options.features = {"vuvevuvivod_developer"};
  EXPECT_EQ(run("print dev_sandbox_enabled\n"), game::kScriptOk) << err.str();
  EXPECT_EQ(out.str(), "{\"dev_sandbox_enabled\":true}\n");
  // A feature asked for in the options must be gone when the run returns, or it would reach later
  // tests in the same process. The second run checks the same thing from inside the scene.
  EXPECT_FALSE(plat::has_feature("vuvevuvivod_developer"));

  options.features.clear();
  EXPECT_EQ(run("print dev_sandbox_enabled\n"), game::kScriptOk) << err.str();
  EXPECT_EQ(out.str(), "{\"dev_sandbox_enabled\":false}\n");
}

TEST_F(ScriptDriverProgramTest, StartsOnTheMenuAndTracesCalledEntryPoints) {
  EXPECT_EQ(run("status\nnode HUD/MainMenuPanel visible_in_tree\ncall start_run\nprint operation_trace\n"),
            game::kScriptOk)
      << err.str();
  // The call command prints nothing when it succeeds, so the three output lines belong to status,
  // node and print, in that order.
  std::istringstream lines(out.str());
  std::string status, menu, trace;
  std::getline(lines, status);
  std::getline(lines, menu);
  std::getline(lines, trace);
  EXPECT_EQ(status, "\"First Run: start on Beginner. Bank 50k to unlock Easy.\"");
  EXPECT_EQ(menu, "{\"visible_in_tree\":true}");
  const plat::JsonParseResult parsed = plat::parse_json_object(trace);
  ASSERT_TRUE(parsed.ok) << trace;
  ASSERT_TRUE(parsed.value["operation_trace"].is_array());
  const plat::Json& ops = parsed.value["operation_trace"];
  // Looks for the entry anywhere in the trace, because other operations may be recorded around it.
  EXPECT_NE(std::find(ops.begin(), ops.end(), plat::Json("start_run")), ops.end()) << trace;
}

TEST_F(ScriptDriverProgramTest, TheSpawnersProfileReadsAsItsTwentySixKeys) {
  // The node command is the one line that prints, so the whole output can be parsed as a single
  // JSON object.
  EXPECT_EQ(run("call start_run\nstep 1\nnode ProceduralSpawner build_profile\n"), game::kScriptOk) << err.str();
  const plat::JsonParseResult parsed = plat::parse_json_object(out.str());
  ASSERT_TRUE(parsed.ok) << out.str();
  const plat::Json& profile = parsed.value["build_profile"];
  EXPECT_EQ(profile.size(), 26u);
  EXPECT_EQ(profile["Mobility / Burst"], 0);
  EXPECT_EQ(profile["difficulty_tier_id"], "beginner");
  EXPECT_EQ(profile["difficulty_external_hazard_envelopes"].size(), 1u);
}

TEST_F(ScriptDriverProgramTest, ATaggedFaultStopsTheNextSaveAfterItsMarker) {
  // A toggle's save happens at the end of its step.
  EXPECT_EQ(run("call _toggle_feedback_sound\n"
                "step 1\n"
                "tag zq_t02_save_transaction_fault after_marker\n"
                "call _toggle_feedback_sound\n"
                "step 1\n"
                "print feedback_sound_enabled\n"),
            game::kScriptOk)
      << err.str();
  EXPECT_EQ(out.str(), "{\"feedback_sound_enabled\":true}\n");
  const std::string save = options.data_dir + "/vuvevuvivod_save.json";
  // The stopped save leaves its temporary file and its marker beside the save file.
  EXPECT_TRUE(std::filesystem::exists(save + ".tmp"));
  EXPECT_TRUE(std::filesystem::exists(save + ".quarantine"));
  const plat::ReadResult primary = plat::real_file_system().read_file(save);
  EXPECT_NE(primary.data.find("\"feedback_sound_enabled\":false"), std::string::npos) << "the first toggle's save";
}

TEST_F(ScriptDriverProgramTest, UnknownOperationOfTheSceneIsABadLine) {
  EXPECT_EQ(run("step 1\ncall _no_such_operation 1\n"), game::kScriptError);
  EXPECT_EQ(err.str(), "line 2: unknown operation '_no_such_operation'\n");
}

TEST_F(ScriptDriverProgramTest, ANumberTheOperationCannotTakeIsABadLine) {
  struct Case {
    const char* argument;
    const char* reason;
  };
  // The range in the message is that of a signed 32-bit integer. Numbers such as 1e300 and 2.9 are
  // refused instead of being rounded or clamped, and words that parse as nan or infinity get a
  // reason of their own.
  const Case cases[] = {
      {"1e300", "'1e300' is not a whole number"},
      {"2.9", "'2.9' is not a whole number"},
      {"nan", "'nan' is not a finite number"},
      {"inf", "'inf' is not a finite number"},
      {"0x10", "'0x10' is hexadecimal (write whole numbers in decimal)"},
      {"99999999999999999999", "'99999999999999999999' is out of range (-2147483648 to 2147483647)"},
      {"1x", "'1x' is not a number"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.argument);
    EXPECT_EQ(run(std::string("call start_run\ncall _on_ammo_collected ") + c.argument + "\nprint current_ammo\n"),
              game::kScriptError);
    EXPECT_EQ(err.str(), std::string("line 2: bad arguments for '_on_ammo_collected': ") + c.reason + "\n");
    // The print after the refused call does not run, so nothing may reach the output.
    EXPECT_EQ(out.str(), "");
  }
  // A whole number in range reaches the run.
  EXPECT_EQ(run("call start_run\nprint current_ammo max_ammo\ncall _on_ammo_collected 1\nprint current_ammo\n"),
            game::kScriptOk)
      << err.str();
  const plat::JsonParseResult before = plat::parse_json_object(out.str().substr(0, out.str().find('\n')));
  ASSERT_TRUE(before.ok);
  // The pickup is capped at max_ammo, so the expected value depends on the starting one: with a
  // maximum of 10, a start of 5 gives 6 and a start of 10 stays at 10.
  const std::int64_t expected =
      std::min(before.value["current_ammo"].get<std::int64_t>() + 1, before.value["max_ammo"].get<std::int64_t>());
  EXPECT_EQ(out.str().substr(out.str().find('\n') + 1), "{\"current_ammo\":" + std::to_string(expected) + "}\n");
}

}  // namespace

TEST_F(ScriptDriverProgramTest, ASeedMakesTheRunSeedAndTheCourseFollowTheScript) {
  options.seed = 77;
  // Ten seconds of play at 60 steps a second. The seed and the hash of the laid course are printed
  // on two lines and compared together as one text.
  const std::string script = "call start_run\nstep 600\nprint current_run_seed\nnode ProceduralSpawner laid_entity_hash\n";
  ASSERT_EQ(run(script), game::kScriptOk) << err.str();
  const std::string first = out.str();
  ASSERT_EQ(run(script), game::kScriptOk) << err.str();
  EXPECT_EQ(out.str(), first);
  options.seed = 78;
  ASSERT_EQ(run(script), game::kScriptOk) << err.str();
  EXPECT_NE(out.str(), first);
}

TEST_F(ScriptDriverProgramTest, LogLinesGoToTheErrorStream) {
  options.features = {"vuvevuvivod_developer"};  // every save is refused with a log line
  ASSERT_EQ(run("call start_run\nstep 2\nprint running\n"), game::kScriptOk) << err.str();
  // An exact comparison: a log line written to the output stream would break the JSON that readers
  // of that stream expect.
  EXPECT_EQ(out.str(), "{\"running\":true}\n");
  EXPECT_NE(err.str().find("Vuvevuvivod"), std::string::npos) << err.str();
}

TEST_F(ScriptDriverProgramTest, TheSpawnerAnswersEveryFieldByItsName) {
  std::string script = "call start_run\nstep 30\nnode ProceduralSpawner";
  // Asks for the fields in one node command, so a single listed name that the spawner cannot
  // answer makes the whole script fail.
  for (std::string_view name : game::spawner_field_names()) script += " " + std::string(name);
  ASSERT_EQ(run(script + "\n"), game::kScriptOk) << err.str();
  const plat::JsonParseResult parsed = plat::parse_json_object(out.str());
  ASSERT_TRUE(parsed.ok) << out.str();
  const plat::Json& s = parsed.value;
  // These names are spelled out here because the script's list comes from spawner_field_names()
  // itself; a name dropped from there would otherwise go unnoticed.
  for (const char* name : {"current_pattern", "spawn_index", "next_spawn_x", "spawn_ahead", "spawn_gap",
                           "cleanup_behind", "lanes", "reserved_spawn_footprints", "stationary_seconds",
                           "last_tier_census", "runtime_admission_counts", "live_entities"})
    EXPECT_TRUE(s.contains(name)) << name;
  EXPECT_EQ(s["current_pattern"], "Spike Gate") << "a beginner run opens on its gate";
  EXPECT_EQ(s["spawn_index"], 1);
  EXPECT_DOUBLE_EQ(s["spawn_ahead"].get<double>(), 1900.0);
  ASSERT_TRUE(s["live_entities"].is_array());
  // These two assertions must come before the first entry is read, since an empty list has no
  // entry 0.
  ASSERT_FALSE(s["live_entities"].empty());
  const plat::Json& first = s["live_entities"][0];
  EXPECT_EQ(first["kind"], "static_hazard");
  EXPECT_EQ(first["name"], "ProceduralSpikeHazard");
  EXPECT_TRUE(first["position"].is_array());
}

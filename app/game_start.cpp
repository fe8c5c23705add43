#include "app/game_start.h"

#include "app/script_driver.h"

#include <cstdio>
#include <functional>
#include <memory>

#include "game/course/procedural_spawner.h"
#include "game/interface/screen_fonts.h"
#include "platform/files.h"
#include "platform/flags.h"
#include "platform/log.h"
#include "platform/text.h"
#include "platform/ui/controls.h"

namespace game {

void register_game_node_properties();  // app/game_node_properties.cpp

RunScene* start_run_scene(plat::SceneTree& tree) {
  auto* scene = tree.root()->make_child<RunScene>();
  scene->set_name(kRunSceneName);
  scene->build_scene_tree();
  scene->start_up();
  // Every font the screens use, now rather than in the frame that first shows it.
  plat::bake_fonts(SCREEN_FONTS);
  return scene;
}

namespace {
plat::NodeRef<RunScene> g_program_scene;  // the program's scene, for the test page's hook
}  // namespace

bool game_start(plat::SceneTree& tree) {
  RunScene* scene = start_run_scene(tree);
  g_program_scene = scene;
  return scene != nullptr;
}

RunScene* program_run_scene() { return g_program_scene.get(); }

namespace {

class RunSceneTarget : public ScriptTarget {
 public:
  explicit RunSceneTarget(RunScene& scene) : scene_(scene) {}

  plat::Node* node_base() override { return &scene_; }
  std::optional<plat::Json> field(std::string_view name) override {
    if (std::optional<plat::Json> v = scene_.field_json(name)) return v;
    // Not a field of the table, but what a script checks to see a wiring reach its handler.
    if (name == "operation_trace") {
      plat::Json trace = plat::Json::array();
      for (const std::string& op : scene_.operation_trace) trace.push_back(op);
      return trace;
    }
    return std::nullopt;
  }
  RunScene::CallStatus call(std::string_view name, const std::vector<std::string>& args,
                            std::string* error) override {
    return scene_.call_operation(name, args, error);
  }
  std::optional<std::string> status_text() override {
    plat::Label* label = scene_.status_label.get();
    if (!label) return std::nullopt;
    return label->text();
  }

 private:
  RunScene& scene_;
};

// Switches the script's features and data folder on for one run and clears
// them after, whichever way the run ends.
class DriverEnvironment {
 public:
  explicit DriverEnvironment(const DriverOptions& options)
      : features_(!options.features.empty()), data_dir_(!options.data_dir.empty()) {
    for (const std::string& f : options.features) plat::set_feature(f, true);
    if (data_dir_) plat::set_data_dir_override(options.data_dir);
  }
  ~DriverEnvironment() {
    if (features_) plat::clear_runtime_features();
    if (data_dir_) plat::set_data_dir_override("");
  }
  DriverEnvironment(const DriverEnvironment&) = delete;
  DriverEnvironment& operator=(const DriverEnvironment&) = delete;

 private:
  bool features_;
  bool data_dir_;
};

// The game's log lines on the error stream while a script runs, so that the
// answers on standard output stay one JSON value a line.
class LogToErrorStream {
 public:
  explicit LogToErrorStream(TextSink& err) {
    plat::set_log_sink([&err](plat::LogLevel level, std::string_view text) {
      err.write(std::string(level == plat::LogLevel::Warning ? "WARNING: " : "") + std::string(text) + "\n");
    });
  }
  ~LogToErrorStream() { plat::set_log_sink({}); }
  LogToErrorStream(const LogToErrorStream&) = delete;
  LogToErrorStream& operator=(const LogToErrorStream&) = delete;
};

}  // namespace

namespace {

// Calls its function at every frame, after the scene's own update.
class FrameCallback : public plat::Node {
 public:
  explicit FrameCallback(std::function<void()> fn) : plat::Node("FrameCallback"), fn_(std::move(fn)) {}
  void process(double /*delta*/) override { fn_(); }

 private:
  std::function<void()> fn_;
};

}  // namespace

int run_script_driver(const DriverOptions& options, ScriptSource& script, TextSink& out, TextSink& err) {
  plat::HeadlessApp app;
  // The developer feature is read when the scene is constructed: set flags first.
  DriverEnvironment environment(options);
  LogToErrorStream log(err);
  // The game behaviours' fields for the `node` command: registered by the
  // driver, so a program without it (the web page) carries none of them.
  register_game_node_properties();
  RunScene* scene = start_run_scene(app.tree());
  if (options.after_frame) {
    auto* pacer = app.tree().root()->make_child<FrameCallback>(options.after_frame);
    pacer->set_process_mode(plat::ProcessMode::Always);
    pacer->set_process(true);
  }
  if (options.seed) {
    scene->run_modifier_rng.seed(*options.seed);
    scene->upgrade_rng.seed(*options.seed);
  }
  const auto cannot_write_log = [&] {
    err.write("cannot write the admission log " + options.admission_log + "\n");
    return kScriptError;
  };
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> admission_log(nullptr, &std::fclose);
  bool admission_log_failed = false;
  if (!options.admission_log.empty()) {
    admission_log.reset(std::fopen(options.admission_log.c_str(), "wb"));
    auto* course = scene->spawner.get();
    if (!admission_log || !course) return cannot_write_log();
    course->admission_observer = [&admission_log, &admission_log_failed, &app](const EncounterPlan& plan,
                                                                                const RuntimeAdmission& record) {
      const plat::Json line{{"step", app.steps_run()}, {"plan", plan.to_json()}, {"admission", record.to_json()}};
      const std::string text = plat::dump_json(line) + "\n";
      if (std::fwrite(text.data(), 1, text.size(), admission_log.get()) != text.size()) admission_log_failed = true;
    };
  }
  RunSceneTarget target(*scene);
  const int status = run_script(app, target, script, out, err);
  if (options.last_frame && status == kScriptOk) app.tree().build_draw_list(*options.last_frame);
  // A save the last step asked for, written while the script's data folder still stands.
  scene->_flush_requested_progress_save();
  if (auto* course = scene->spawner.get()) course->admission_observer = nullptr;
  if (admission_log) {
    const bool flushed = std::fflush(admission_log.get()) == 0 && !std::ferror(admission_log.get());
    if (std::fclose(admission_log.release()) != 0 || !flushed || admission_log_failed) return cannot_write_log();
  }
  return status;
}

}  // namespace game

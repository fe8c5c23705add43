// The script driver on iostreams, for the desktop program and the tests. The
// web build's page hands its script over as a string (app/web_script_bridge.cpp)
// and links none of this.
#include <istream>
#include <ostream>

#include "app/script_driver.h"

namespace game {

namespace {

class StreamSource : public ScriptSource {
 public:
  explicit StreamSource(std::istream& in) : in_(in) {}
  bool get(char& c) override { return static_cast<bool>(in_.get(c)); }
  bool failed() const override { return in_.bad(); }

 private:
  std::istream& in_;
};

class StreamSink : public TextSink {
 public:
  explicit StreamSink(std::ostream& out) : out_(out) {}
  void write(std::string_view text) override { out_.write(text.data(), static_cast<std::streamsize>(text.size())); }
  void flush() override { out_.flush(); }

 private:
  std::ostream& out_;
};

}  // namespace

int run_script(plat::HeadlessApp& app, ScriptTarget& target, std::istream& script, std::ostream& out,
               std::ostream& err) {
  StreamSource source(script);
  StreamSink answers(out), errors(err);
  return run_script(app, target, source, answers, errors);
}

int run_script_driver(const DriverOptions& options, std::istream& script, std::ostream& out, std::ostream& err) {
  StreamSource source(script);
  StreamSink answers(out), errors(err);
  return run_script_driver(options, source, answers, errors);
}

}  // namespace game

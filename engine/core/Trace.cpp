#include "engine/core/Trace.h"

#include "engine/core/Time.h"

#include <cmath>

namespace engine {

std::unique_ptr<Trace> Trace::open(const std::filesystem::path& file, std::string* error) {
  std::unique_ptr<Trace> trace(new Trace());
  std::error_code ec;
  if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
  trace->file_.open(file, std::ios::out | std::ios::trunc);
  if (!trace->file_) {
    if (error) *error = "cannot write the trace file " + file.string();
    return nullptr;
  }
  return trace;
}

std::unique_ptr<Trace> Trace::inMemory() {
  std::unique_ptr<Trace> trace(new Trace());
  trace->toMemory_ = true;
  return trace;
}

void Trace::write(const std::string& kind, const nlohmann::json& fields) {
  // Ordered, so every line reads "t", "kind", then the fields.
  nlohmann::ordered_json line = nlohmann::ordered_json::object();
  // Milliseconds are enough to follow a run and keep the lines short.
  const double t = time_ ? time_->time : 0.0;
  line["t"] = std::round(t * 1000.0) / 1000.0;
  line["kind"] = kind;
  for (auto it = fields.begin(); it != fields.end(); ++it) line[it.key()] = it.value();
  if (toMemory_) {
    memory_.push_back(nlohmann::json(line));
    return;
  }
  // Flushed per line: the trace of a run that crashed still tells its story.
  file_ << line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) << '\n' << std::flush;
}

}  // namespace engine

#include "engine/core/Trace.h"

#include "engine/core/Time.h"

#include <nlohmann/json.hpp>

#include <cerrno>
#include <cmath>
#include <cstring>

namespace engine {

std::unique_ptr<Trace> Trace::open(const std::filesystem::path& file, std::string* error) {
  // No folders are made for it: a trace lands where it was asked to or not
  // at all.
  std::unique_ptr<Trace> trace(new Trace());
  trace->file_.open(file, std::ios::out | std::ios::trunc);
  if (!trace->file_) {
    if (error) *error = file.string() + ": cannot be written";
    return nullptr;
  }
  trace->path_ = file.string();
  return trace;
}

std::unique_ptr<Trace> Trace::inMemory() {
  std::unique_ptr<Trace> trace(new Trace());
  trace->toMemory_ = true;
  return trace;
}

namespace {

nlohmann::ordered_json toJson(const TraceValue& value) {
  return std::visit(
      [](const auto& v) -> nlohmann::ordered_json {
        using V = std::decay_t<decltype(v)>;
        if constexpr (std::is_same_v<V, std::monostate>)
          return nullptr;
        else
          return v;
      },
      value.value());
}

}  // namespace

void Trace::write(const std::string& kind, const TraceFields& fields) {
  // Ordered, so every line reads "t", "kind", then the fields.
  nlohmann::ordered_json line = nlohmann::ordered_json::object();
  // Milliseconds are enough to follow a run and keep the lines short.
  const double t = time_ ? time_->time : 0.0;
  line["t"] = std::round(t * 1000.0) / 1000.0;
  line["kind"] = kind;
  for (const auto& [name, value] : fields) line[name] = toJson(value);
  // Text that is not UTF-8 (a file name, say) is replaced, never thrown on.
  std::string text = line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  if (toMemory_) {
    memory_.push_back(std::move(text));
    return;
  }
  if (!writeFault_.empty()) return;
  // Flushed per line: the trace of a run that crashed still tells its story.
  errno = 0;
  file_ << text << '\n' << std::flush;
  if (!file_) {
    const int error = errno;
    writeFault_ = path_ + ": cannot be written (" + (error ? std::strerror(error) : "the write failed") + ")";
  }
}

}  // namespace engine

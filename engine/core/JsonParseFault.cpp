/*
 * Explains in words why a JSON text is unusable, in two independent ways. One runs the library's
 * event parser over the text and keeps only the error message; the other counts open brackets byte
 * by byte without parsing, so its own stack use doesn't grow with the nesting.
 */
#include "engine/core/JsonParseFault.h"

#include <nlohmann/json.hpp>

namespace engine {
namespace {

using nlohmann::json;

// Only there to recover the parser's message: the DOM parse runs without exceptions, which the
// web build cannot catch.
struct ParseErrorCatcher : nlohmann::json_sax<json> {
  std::string message;

  // Returning true tells the parser to go on, so these handlers discard the values and let it
  // reach the first error.
  bool null() override { return true; }
  bool boolean(bool) override { return true; }
  bool number_integer(number_integer_t) override { return true; }
  bool number_unsigned(number_unsigned_t) override { return true; }
  bool number_float(number_float_t, const string_t&) override { return true; }
  bool string(string_t&) override { return true; }
  bool binary(binary_t&) override { return true; }
  bool start_object(std::size_t) override { return true; }
  bool key(string_t&) override { return true; }
  bool end_object() override { return true; }
  bool start_array(std::size_t) override { return true; }
  bool end_array() override { return true; }
  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& ex) override {
    // For "[json.exception.parse_error.101] parse error" the tag ends at index 31, so 33
    // characters go, the space included.
    message = ex.what();
    // Drop the library's "[json.exception.parse_error.101] " tag: players and designers read it.
    if (const size_t tagEnd = message.find("] ");
        message.rfind("[json.", 0) == 0 && tagEnd != std::string::npos)
      message.erase(0, tagEnd + 2);
    return false;
  }
};

}  // namespace

// Meant for text that already failed to parse: valid text leaves the message empty and also gives
// "not valid JSON".
std::string jsonParseFault(std::string_view text) {
  ParseErrorCatcher catcher;
  json::sax_parse(text, &catcher);
  return catcher.message.empty() ? "not valid JSON" : catcher.message;
}

// Returns an empty string when the depth stays within maxDepth. With maxDepth 2, "[[[" fails at
// its third bracket, reported as byte 3.
std::string jsonNestingFault(std::string_view text, int maxDepth) {
  int depth = 0;
  bool inString = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (inString) {
      // Skips the escaped character, so \" doesn't end the string and brackets after it stay
      // uncounted.
      if (c == '\\')
        ++i;
      else if (c == '"')
        inString = false;
      continue;
    }
    if (c == '"') {
      inString = true;
    } else if (c == '[' || c == '{') {
      if (++depth > maxDepth)
        return "arrays and objects nested deeper than " + std::to_string(maxDepth) + " levels (at byte " +
               std::to_string(i + 1) + ")";
    } else if (c == ']' || c == '}') {
      --depth;
    }
  }
  return "";
}

}  // namespace engine

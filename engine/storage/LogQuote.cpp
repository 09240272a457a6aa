/*
 * Builds the quoted text one byte at a time, escaping whatever could break or blur a log line.
 */
#include "engine/storage/LogQuote.h"

namespace engine::storage {

std::string quoteForLog(std::string_view text) {
  static const char* const kHex = "0123456789abcdef";
  std::string out;
  out.reserve(text.size() + 2);
  out += '"';
  for (char c : text) {
    // A signed char would turn bytes from 0x80 up negative and index before kHex.
    const auto byte = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (c == '\n') {
      out += "\\n";
    } else if (byte < 0x20 || byte >= 0x7f) {
      out += "\\x";
      out += kHex[byte >> 4];
      out += kHex[byte & 0xf];
    } else {
      out += c;
    }
  }
  out += '"';
  return out;
}

}  // namespace engine::storage

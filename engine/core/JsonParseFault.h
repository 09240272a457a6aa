// Why a text is not valid JSON, in the parser's words without its tag
// ("syntax error while parsing object key - ..."), for the one line a
// loader logs. Parsing runs without exceptions, which the web build cannot
// catch; this is how a loader still gets the parser's message.
#pragma once

#include <string>
#include <string_view>

namespace engine {

// The fault in `text`; "not valid JSON" when the parser gave no message.
std::string jsonParseFault(std::string_view text);

// How deep the game's data files may nest arrays and objects: far more than
// any of them needs (a screen file nests about a dozen), few enough that
// the code that walks a document or prints part of it stays well inside
// the stack.
inline constexpr int kMaxJsonDepth = 100;

// Empty when no array or object in `text` lies deeper than `maxDepth`, else
// the fault. Checked before parsing, by a scan that keeps no stack.
std::string jsonNestingFault(std::string_view text, int maxDepth = kMaxJsonDepth);

}  // namespace engine

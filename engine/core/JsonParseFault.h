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

}  // namespace engine

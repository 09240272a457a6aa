// Quotes keys and file names for error lines. Keys may hold any bytes (newlines, NULs, broken
// UTF-8), and each error must stay one readable line in the log. Depends on nothing.
#pragma once

#include <string>
#include <string_view>

namespace engine::storage {

// Wraps `text` in double quotes; quotes, backslashes and bytes outside printable ASCII become
// C-style escapes (\" \\ \n \xHH).
std::string quoteForLog(std::string_view text);

}  // namespace engine::storage

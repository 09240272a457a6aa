// Files the command line names for the game to write (--trace, --screenshot)
// are checked before the run starts, so a typo costs one line instead of a
// run whose result is lost at the end. The game never creates folders for
// them: a missing folder is a mistyped path more often than a wish.
#pragma once

#include <filesystem>
#include <string>

namespace app {

// Empty when `file` can be written (its folder exists and lets us create or
// replace it); otherwise one line naming the option, the file and the fault.
std::string outputFileProblem(const std::string& option, const std::filesystem::path& file);

}  // namespace app

// OpenAL Soft and the ALSA library it plays through print their own lines
// on stderr (ten of them on a machine without a sound card) before the game
// says in one line that it runs silent. quietAudioLibraryLogs turns those
// lines off unless ALSOFT_LOGLEVEL is set: setting it asks for the
// libraries' diagnostics, and then both speak as they normally would.
#pragma once

namespace engine {

// Call before the first OpenAL call; later calls do nothing.
void quietAudioLibraryLogs();

}  // namespace engine

// Session recording as the game asks for it: set-up options made from the
// project key (a build setting, never written in code or to a log) and a
// start. Recording then runs for the rest of the process; nothing pauses or
// stops it. The layer behind it is the platform's business: on the desktop
// and headless our own recorder (app/SessionRecorder.h), which writes the
// session's input and frame times to the data folder; a phone could put a
// vendor's recorder behind the same calls. The session provides the layer
// through the scene's services; without one the boot records nothing.
#pragma once

#include <string>

namespace game {

struct SessionRecordingOptions {
  std::string projectKey;  // 40 lowercase hexadecimal characters
};

// The project key this build was configured with (NEON_SESSION_RECORDING_KEY).
const std::string& sessionRecordingProjectKey();
// Whether `key` has the form of a project key: 40 lowercase hexadecimal characters.
bool isSessionRecordingKey(const std::string& key);

class SessionRecording {
 public:
  virtual ~SessionRecording() = default;
  // Starts recording with `options`; a second call does nothing. A layer
  // that cannot record says so in one line and the game plays on.
  virtual void startRecording(const SessionRecordingOptions& options) = 0;
  virtual bool recording() const = 0;
};

}  // namespace game

/*
 * Runs the boot steps from awake(), then leaves the timed scene change to a routine, so the wait
 * does not block the frame.
 */
#include "game/services/Preload.h"

#include "engine/core/Trace.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "game/services/SessionRecording.h"

namespace game {
namespace {

void traceBoot(engine::Services& services, const char* event) {
  if (services.trace) services.trace->write("boot", {{"event", event}});
}

}  // namespace

void Preload::awake() {
  engine::Services& services = scene().services();
  services.time.targetFrameRate = kFrameRate;
  traceBoot(services, "frame cap");

  // Recording is optional: with no such service registered, boot goes on without it and without
  // its trace line.
  if (SessionRecording* recording = services.find<SessionRecording>()) {
    SessionRecordingOptions options;
    options.projectKey = sessionRecordingProjectKey();
    recording->startRecording(options);
    traceBoot(services, "recording started");
  }

  scene().dontDestroyOnLoad(gameObject());
  startRoutine(startDelayed());
}

engine::Routine Preload::startDelayed() {
  engine::Services& services = scene().services();
  traceBoot(services, "waiting");
  co_await engine::waitSeconds(kDelaySeconds);
  traceBoot(services, "loading Main");
  // The trace line above is written even when no loader is set; then the boot scene simply stays.
  if (services.loadScene) services.loadScene(kMainScene);
}

}  // namespace game

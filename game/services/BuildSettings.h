// The values the build sets (CMake options, see the top-level
// CMakeLists.txt): the store's package identifier and the services'
// addresses. They are never written to a log or a trace.
#pragma once

#include <string>

namespace game {

// The app's package identifier in the store, e.g. "com.neonroad.game".
const char* storePackageId();
// Where "Rate the game" goes: the store page of storePackageId(), as a link
// the platform can open (an https page on the desktop and in the browser).
std::string storePageUrl();
// The remote configuration's address; empty: remote-config.json in the data
// folder (the browser build: the file served beside the game).
const char* remoteConfigUrl();
// The analytics collector's address; empty: events stay in the data folder.
const char* collectorUrl();

}  // namespace game

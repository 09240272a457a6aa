// One run of the analytics and review components in a small scene, as the
// scene "Main" holds them (Analytics and Rating on one object, Rating
// switched off), with the local service layers and a store in memory.
#pragma once

#include "engine/core/DataFile.h"
#include "engine/core/Log.h"
#include "engine/core/Trace.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/storage/KeyValueStore.h"
#include "game/level/CustomSave.h"
#include "game/services/Analytics.h"
#include "game/services/LocalAnalyticsService.h"
#include "game/services/LocalReviewService.h"
#include "game/services/Rating.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace testing_support {

// The folder's name joins `name` with the running suite and test, so two tests asking for the same
// name get different folders. current_test_info() is null outside a running test, so call this
// only from a test body or fixture. A parameterised test's name holds slashes, which makes the
// path nested; create_directories builds each level.
inline std::filesystem::path freshFolder(const std::string& name) {
  const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
  std::filesystem::path dir = std::filesystem::temp_directory_path() /
                              ("neon-" + name + "-" + test->test_suite_name() + "-" + test->name());
  // Files left by an earlier run of the same test go first, so the folder starts empty.
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  return dir;
}

inline void writeFile(const std::filesystem::path& file, const std::string& text) {
  // The temporary stream closes at the end of this statement, so the text has been handed to the
  // file before the caller goes on to open it.
  std::ofstream(file, std::ios::binary | std::ios::trunc) << text;
}

struct ServiceRun {
  std::unique_ptr<engine::Trace> trace = engine::Trace::inMemory();
  // Borrowed: the caller's store must outlive this object.
  engine::KeyValueStore* store;
  // The trace's clock and the review service point at services.time inside this member. The struct
  // can be neither copied nor moved, so that address holds for its whole life.
  engine::Services services;
  std::unique_ptr<game::LocalAnalyticsService> service;
  std::unique_ptr<game::LocalReviewService> review;
  std::unique_ptr<engine::Scene> scene;
  engine::LogCapture log;
  game::Analytics* analytics = nullptr;
  game::Rating* rating = nullptr;

  ServiceRun(engine::KeyValueStore& keys, game::LocalAnalyticsSettings settings,
             game::LocalReviewSettings reviewSettings = {})
      : store(&keys) {
    trace->setClock(&services.time);
    service = std::make_unique<game::LocalAnalyticsService>(settings, trace.get());
    review = std::make_unique<game::LocalReviewService>(reviewSettings, &services.time, trace.get());
    services.store = store;
    services.trace = trace.get();
    services.provide<game::AnalyticsService>(service.get());
    services.provide<game::ReviewService>(review.get());
    // CustomSave's store is static, so it is shared by the whole process: a second ServiceRun
    // alive at the same time would replace it, and whichever is destroyed first sets it to null.
    game::CustomSave::useStore(store);
    scene = std::make_unique<engine::Scene>("Main", services);
    engine::GameObject& managers = scene->createObject("Managers");
    analytics = &managers.addComponent<game::Analytics>();
    rating = &managers.addComponent<game::Rating>();
    rating->setEnabled(false);
    scene->begin();
  }
  ~ServiceRun() {
    // The scene goes first, while the services its components were given still exist. The
    // analytics service follows while the trace it writes to still has its clock.
    scene.reset();
    service.reset();
    game::CustomSave::useStore(nullptr);
    trace->setClock(nullptr);
  }

  void frames(int n) {
    for (int i = 0; i < n; ++i) {
      // Game time moves by a fixed 1/60 s whatever the real time, so frames(60) is one second. The
      // routines get the new clock before the update that runs them.
      services.time.deltaTime = 1.0f / 60.0f;
      services.time.time += 1.0 / 60.0;
      ++services.time.frameCount;
      scene->routines().setClock(services.time.frameCount, services.time.time);
      scene->frameUpdate();
    }
  }
  // Frames until the start-up has gone as far as it goes: the worker's work
  // done, its continuations run.
  void settle() {
    // A continuation run in one frame may hand the worker more to do, so waiting and stepping
    // alternate. The twelve frames also move game time on by 0.2 s.
    for (int i = 0; i < 12; ++i) {
      service->waitIdle(0.5);
      frames(1);
    }
  }

  std::vector<nlohmann::json> traced(const std::string& kind) const {
    std::vector<nlohmann::json> out;
    for (const auto& text : trace->memoryLines()) {
      auto line = nlohmann::json::parse(text);
      // An object without "kind" compares as null here and is left out; a line that is not JSON
      // makes parse() throw.
      if (line["kind"] == kind) out.push_back(std::move(line));
    }
    return out;
  }
  // The names of the analytics events sent, in order.
  std::vector<std::string> events() const {
    std::vector<std::string> out;
    for (const auto& line : traced("analytics"))
      if (line.contains("event")) out.push_back(line["event"]);
    return out;
  }
  std::vector<std::string> linesAt(engine::LogLevel level) const {
    std::vector<std::string> out;
    for (const auto& [at, text] : log.lines)
      if (at == level) out.push_back(text);
    return out;
  }
};

}  // namespace testing_support

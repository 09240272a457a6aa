// Children found by their position: the child at a position, and for a
// position past the last child one error line naming the object, the
// position and what should be there, instead of a crash.
#include "engine/core/Log.h"
#include "engine/scene/ChildOrder.h"
#include "engine/scene/Scene.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace engine {
namespace {

TEST(ChildOrder, FindsTheChildAtItsPositionAndNamesAMissingOneInOneErrorLine) {
  Services services;
  Scene scene("Main", services);
  GameObject& level = scene.createObject("Level 1");
  GameObject& spawn = scene.createObject("Spawn", &level);
  GameObject& road = scene.createObject("Road", &level);
  GameObject& empty = scene.createObject("Portal");

  LogCapture log;
  EXPECT_EQ(childAt(level, 0, "the spawn point"), &spawn);
  EXPECT_EQ(childAt(level, 1, "the road"), &road);
  EXPECT_TRUE(log.lines.empty()) << "a child that is there is found silently";

  EXPECT_EQ(childAt(level, 2, "the portal"), nullptr);
  EXPECT_EQ(childAt(empty, 0, "the portal gate"), nullptr);
  EXPECT_EQ(log.errors(),
            (std::vector<std::string>{"'Level 1' has no child 2, which should be the portal",
                                      "'Portal' has no child 0, which should be the portal gate"}));
}

}  // namespace
}  // namespace engine

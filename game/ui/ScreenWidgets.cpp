/*
 * Gives the registry two widgets, each a table of fields and a function that adds the component to
 * an object and sets it from the arguments.
 */
#include "game/ui/ScreenWidgets.h"

#include "engine/ui/Button.h"
#include "engine/ui/Label.h"
#include "game/ui/AutoScroll.h"
#include "game/ui/LevelButton.h"

namespace game {
namespace {

using Field = engine::UiWidgetField;

// Null when the field gives no object or that object has no label; LevelButton checks before
// writing.
engine::Label* labelOf(const engine::UiWidgetArgs& args, const char* field) {
  engine::GameObject* object = args.object(field);
  return object ? object->getComponent<engine::Label>() : nullptr;
}

}  // namespace

void registerScreenWidgets(engine::UiWidgetRegistry& widgets) {
  // {"LevelButton": {"nameText": "id", "cubesText": "id"}} on an entry with
  // a button: the button starts the entry's level.
  widgets["LevelButton"] = {{{"nameText", {Field::Kind::Label}}, {"cubesText", {Field::Kind::Label}}},
                            [](engine::GameObject& object, const engine::UiWidgetArgs& args) {
                              auto& entry = object.addComponent<LevelButton>(labelOf(args, "nameText"),
                                                                             labelOf(args, "cubesText"));
                              // Holds a reference: the entry must live as long as the button can
                              // be clicked.
                              if (auto* click = object.getComponent<engine::Button>())
                                click->onClick = [&entry] { entry.loadLevel(); };
                            }};
  // {"AutoScroll": {"scrollSpeed": 0.1}} on a scroll view.
  widgets["AutoScroll"] = {
      {{"scrollSpeed", {Field::Kind::Number, AutoScroll::kDefaultScrollSpeed, 0.0f, 100.0f}}},
      [](engine::GameObject& object, const engine::UiWidgetArgs& args) {
        // AutoScroll wraps its phase only above 2; a negative speed would run it down without end.
        object.addComponent<AutoScroll>().scrollSpeed = args.number("scrollSpeed");
      }};
}

}  // namespace game

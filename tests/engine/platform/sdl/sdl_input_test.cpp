// SDL events, built by hand (no SDL_Init, no window), and what the engine makes of them.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/input/InputTestText.h"
#include "engine/platform/sdl/SdlInput.h"

namespace engine {
namespace {

// A window of 1280 x 720 points on a plain display, on a display of two pixels a point, and in
// a browser zoomed so that a CSS pixel is 1.25 device pixels.
constexpr SdlWindowSpace kPlain{1280, 720, 1280, 720};
constexpr SdlWindowSpace kHighDpi{1280, 720, 2560, 1440};
// 1600 / 1280 and 900 / 720 are both 1.25, so the point (640,100) becomes the pixel (800,125). A
// scale that is not a whole number also shows up an integer division on the way.
constexpr SdlWindowSpace kBrowser{1280, 720, 1600, 900};

// Only the scancode is filled in and keysym.sym stays 0, so the key cases pass only if the
// translation goes by the key's place on the keyboard, not by the letter the layout puts there.
SDL_Event key(Uint32 type, SDL_Scancode code, Uint8 repeat = 0) {
  SDL_Event e{};
  e.type = type;
  e.key.keysym.scancode = code;
  e.key.repeat = repeat;
  return e;
}

// SDL also makes mouse events out of touches and marks them with SDL_TOUCH_MOUSEID in which; the
// default 0 stands for an ordinary mouse.
SDL_Event mouseMotion(Sint32 x, Sint32 y, Uint32 which = 0) {
  SDL_Event e{};
  e.type = SDL_MOUSEMOTION;
  e.motion.which = which;
  e.motion.x = x;
  e.motion.y = y;
  return e;
}

SDL_Event mouseButton(Uint32 type, Uint8 button, Sint32 x, Sint32 y, Uint32 which = 0) {
  SDL_Event e{};
  e.type = type;
  e.button.which = which;
  e.button.button = button;
  e.button.x = x;
  e.button.y = y;
  return e;
}

SDL_Event wheel(float y, Sint32 x, Sint32 atY, Uint32 direction = SDL_MOUSEWHEEL_NORMAL, Uint32 which = 0) {
  SDL_Event e{};
  e.type = SDL_MOUSEWHEEL;
  e.wheel.which = which;
  // The cast drops the fraction: half a notch leaves 0 here and 0.5 in preciseY, so the
  // WheelFlipped case, which expects 0.500000, needs the precise field to be read.
  e.wheel.y = static_cast<Sint32>(y);
  e.wheel.preciseY = y;
  e.wheel.direction = direction;
  e.wheel.mouseX = x;
  e.wheel.mouseY = atY;
  return e;
}

// SDL gives a finger's place as fractions of the window, 0 to 1, not as points: 0.5 and 0.25 on
// the plain window are the pixel (640,180). Touches that SDL makes out of the mouse carry
// SDL_MOUSE_TOUCHID as their device.
SDL_Event finger(Uint32 type, SDL_FingerID id, float x, float y, SDL_TouchID device = 1) {
  SDL_Event e{};
  e.type = type;
  e.tfinger.touchId = device;
  e.tfinger.fingerId = id;
  e.tfinger.x = x;
  e.tfinger.y = y;
  return e;
}

// The raw range is lopsided, -32768 to 32767, yet the cases expect -1 and 1 at its ends; dividing
// by 32767 alone would take the left end slightly past -1.
SDL_Event padAxis(SDL_JoystickID pad, SDL_GameControllerAxis axis, Sint16 value) {
  SDL_Event e{};
  e.type = SDL_CONTROLLERAXISMOTION;
  e.caxis.which = pad;
  e.caxis.axis = static_cast<Uint8>(axis);
  e.caxis.value = value;
  return e;
}

SDL_Event padButton(Uint32 type, SDL_JoystickID pad, SDL_GameControllerButton button) {
  SDL_Event e{};
  e.type = type;
  e.cbutton.which = pad;
  e.cbutton.button = static_cast<Uint8>(button);
  return e;
}

// For events whose type alone should settle the outcome. The other fields stay zero until a caller
// fills them in, as the gamepad test does with cdevice.which.
SDL_Event ofType(Uint32 type) {
  SDL_Event e{};
  e.type = type;
  return e;
}

struct TranslateCase {
  const char* name;
  SDL_Event event;
  const char* expected;  // empty: translates to nothing
  SdlWindowSpace space = kPlain;
};

class TranslateSdlEvent : public ::testing::TestWithParam<TranslateCase> {};

TEST_P(TranslateSdlEvent, GivesTheEngineEvent) {
  const auto translated = translateSdlEvent(GetParam().event, GetParam().space);
  // No translation is turned into an empty text, so one comparison serves both kinds of row, and a
  // row that expects nothing fails with the unwanted event spelled out.
  EXPECT_EQ(translated ? testing::describe(*translated) : std::string(), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Events, TranslateSdlEvent,
    ::testing::Values(
        TranslateCase{"KeyDownD", key(SDL_KEYDOWN, SDL_SCANCODE_D), "KeyDown key/D"},
        TranslateCase{"KeyUpA", key(SDL_KEYUP, SDL_SCANCODE_A), "KeyUp key/A"},
        TranslateCase{"KeyZ", key(SDL_KEYDOWN, SDL_SCANCODE_Z), "KeyDown key/Z"},
        TranslateCase{"Arrow", key(SDL_KEYDOWN, SDL_SCANCODE_LEFT), "KeyDown key/Left"},
        TranslateCase{"Escape", key(SDL_KEYUP, SDL_SCANCODE_ESCAPE), "KeyUp key/Escape"},
        TranslateCase{"F11", key(SDL_KEYDOWN, SDL_SCANCODE_F11), "KeyDown key/F11"},
        TranslateCase{"KeyRepeat", key(SDL_KEYDOWN, SDL_SCANCODE_D, 1), ""},
        TranslateCase{"UnknownKey", key(SDL_KEYDOWN, SDL_SCANCODE_CAPSLOCK), ""},
        TranslateCase{"MouseMove", mouseMotion(10, 20), "MouseMove (10,20)"},
        TranslateCase{"MouseMoveFromTouch", mouseMotion(10, 20, SDL_TOUCH_MOUSEID), ""},
        TranslateCase{"LeftClick", mouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 5, 6),
                      "MouseButtonDown mouse/Left (5,6)"},
        TranslateCase{"RightRelease", mouseButton(SDL_MOUSEBUTTONUP, SDL_BUTTON_RIGHT, 7, 8),
                      "MouseButtonUp mouse/Right (7,8)"},
        TranslateCase{"ClickFromTouch",
                      mouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 5, 6, SDL_TOUCH_MOUSEID), ""},
        TranslateCase{"SideButton", mouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_X1, 5, 6), ""},
        // Away from the player is SDL's positive y: up a list, negative notches.
        TranslateCase{"WheelAway", wheel(1.0f, 5, 6), "MouseWheel (5,6) -1.000000"},
        TranslateCase{"WheelTowardsHighDpi", wheel(-2.0f, 5, 6), "MouseWheel (10,12) 2.000000", kHighDpi},
        TranslateCase{"WheelFlipped", wheel(0.5f, 5, 6, SDL_MOUSEWHEEL_FLIPPED), "MouseWheel (5,6) 0.500000"},
        TranslateCase{"WheelSideways", wheel(0.0f, 5, 6), ""},
        TranslateCase{"FingerDown", finger(SDL_FINGERDOWN, 42, 0.5f, 0.25f), "TouchDown 42 (640,180)"},
        TranslateCase{"FingerMove", finger(SDL_FINGERMOTION, 42, 1.0f, 1.0f), "TouchMove 42 (1280,720)"},
        TranslateCase{"FingerUp", finger(SDL_FINGERUP, 43, 0.0f, 0.5f), "TouchUp 43 (0,360)"},
        TranslateCase{"MouseMoveHighDpi", mouseMotion(10, 20), "MouseMove (20,40)", kHighDpi},
        TranslateCase{"ClickInTheBrowser", mouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 640, 100),
                      "MouseButtonDown mouse/Left (800,125)", kBrowser},
        TranslateCase{"FingerHighDpi", finger(SDL_FINGERDOWN, 42, 0.5f, 0.25f), "TouchDown 42 (1280,360)",
                      kHighDpi},
        TranslateCase{"FingerFromMouse", finger(SDL_FINGERDOWN, 1, 0.5f, 0.5f, SDL_MOUSE_TOUCHID), ""},
        TranslateCase{"StickFullLeft", padAxis(3, SDL_CONTROLLER_AXIS_LEFTX, -32768),
                      "GamepadAxisMoved 3 gamepad/LeftX -1"},
        TranslateCase{"StickFullRight", padAxis(3, SDL_CONTROLLER_AXIS_LEFTX, 32767),
                      "GamepadAxisMoved 3 gamepad/LeftX 1"},
        TranslateCase{"TriggerAtRest", padAxis(3, SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 0),
                      "GamepadAxisMoved 3 gamepad/RightTrigger 0"},
        TranslateCase{"StartDown", padButton(SDL_CONTROLLERBUTTONDOWN, 2, SDL_CONTROLLER_BUTTON_START),
                      "GamepadButtonDown 2 gamepad/Start"},
        TranslateCase{"DpadLeftUp", padButton(SDL_CONTROLLERBUTTONUP, 2, SDL_CONTROLLER_BUTTON_DPAD_LEFT),
                      "GamepadButtonUp 2 gamepad/DpadLeft"},
        TranslateCase{"FaceButton", padButton(SDL_CONTROLLERBUTTONDOWN, 2, SDL_CONTROLLER_BUTTON_A),
                      "GamepadButtonDown 2 gamepad/South"},
        TranslateCase{"PaddleHasNoButton",
                      padButton(SDL_CONTROLLERBUTTONDOWN, 2, SDL_CONTROLLER_BUTTON_PADDLE1), ""},
        TranslateCase{"PadAddedIsForSdlGamepads", ofType(SDL_CONTROLLERDEVICEADDED), ""},
        TranslateCase{"Quit", ofType(SDL_QUIT), ""}, TranslateCase{"Window", ofType(SDL_WINDOWEVENT), ""}),
    [](const auto& test) { return std::string(test.param.name); });

// The car steers by which half of the screen's pixel width a press lands in; on every display
// scale a press just right of the window's middle must land in the right half, one just left of
// it in the left half.
TEST(TranslateSdlEvent, PointerAndScreenWidthShareOneUnitOnEveryDisplayScale) {
  for (const SdlWindowSpace& space : {kPlain, kHighDpi, kBrowser}) {
    // The boundary is taken in pixels and the press in points, so a mismatch of scales fails here.
    // In the browser case half is 800: point 640 becomes 800 and counts as right, point 639
    // becomes 798.75 and counts as left.
    const int half = space.pixelWidth / 2;
    const int middle = space.pointWidth / 2;
    for (const auto& [x, right] : {std::pair{middle, true}, std::pair{middle - 1, false},
                                   std::pair{space.pointWidth - 1, true}, std::pair{0, false}}) {
      const auto translated =
          translateSdlEvent(mouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, x, 10), space);
      ASSERT_TRUE(translated.has_value());
      // std::get throws if the event is of another kind, which fails the test as well; the
      // assertion above keeps an empty result from being dereferenced.
      const float pixelX = std::get<MouseButtonDown>(*translated).position.x;
      EXPECT_EQ(pixelX >= static_cast<float>(half), right)
          << "point " << x << " of " << space.pointWidth << " at " << pixelX << " of " << space.pixelWidth
          << " pixels";
    }
  }
}

// Without SDL_Init only what needs no SDL call can be checked: other events and the removal of
// a pad never opened are not gamepad changes.
TEST(SdlGamepads, IgnoresEverythingButItsOwnPads) {
  SdlGamepads gamepads;
  SDL_Event removed = ofType(SDL_CONTROLLERDEVICEREMOVED);
  // In a removal event, which holds the pad's instance id. No pad was opened under 5, so there is
  // no change to report.
  removed.cdevice.which = 5;
  EXPECT_FALSE(gamepads.handle(removed).has_value());
  EXPECT_FALSE(gamepads.handle(key(SDL_KEYDOWN, SDL_SCANCODE_D)).has_value());
  // A stick's movement is input for translateSdlEvent, not a change in which pads are connected,
  // so handle returns nothing for it.
  EXPECT_FALSE(gamepads.handle(padAxis(5, SDL_CONTROLLER_AXIS_LEFTX, 100)).has_value());
  EXPECT_EQ(gamepads.openCount(), 0);
}

}  // namespace
}  // namespace engine

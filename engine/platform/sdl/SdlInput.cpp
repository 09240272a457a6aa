/*
 * Turns SDL events into the engine's InputEvents in two independent parts. translateSdlEvent keeps
 * no state: it picks a case by event type, maps SDL's codes through the small lookup functions and
 * scales positions with the window sizes it is given, and an empty result means the game has no
 * use for the event. SdlGamepads does keep state, the controllers it has opened, and answers
 * device-added and device-removed events. The two meet in the pad's instance id, which connection,
 * axis and button events all carry, so a receiver can match them.
 */
#include "engine/platform/sdl/SdlInput.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <map>
#include <string>

#include "engine/core/Log.h"

namespace engine {
namespace {

// Works on scancodes, which name a key's place on the keyboard and not the letter printed there,
// so bindings stay in the same spot on every layout.
std::optional<Key> keyFor(SDL_Scancode code) {
  // Letters are mapped by offset: SDL_SCANCODE_C is 2 past A and gives Key::A + 2. Key must
  // therefore list A to Z without a gap and in order, and F1 to F12 likewise for the next range.
  if (code >= SDL_SCANCODE_A && code <= SDL_SCANCODE_Z)
    return static_cast<Key>(static_cast<int>(Key::A) + (code - SDL_SCANCODE_A));
  if (code >= SDL_SCANCODE_F1 && code <= SDL_SCANCODE_F12)
    return static_cast<Key>(static_cast<int>(Key::F1) + (code - SDL_SCANCODE_F1));
  switch (code) {
    case SDL_SCANCODE_LEFT:
      return Key::Left;
    case SDL_SCANCODE_RIGHT:
      return Key::Right;
    case SDL_SCANCODE_UP:
      return Key::Up;
    case SDL_SCANCODE_DOWN:
      return Key::Down;
    case SDL_SCANCODE_SPACE:
      return Key::Space;
    case SDL_SCANCODE_RETURN:
      return Key::Enter;
    // The keypad's Enter gives the same Key as Return, so the game cannot tell them apart.
    case SDL_SCANCODE_KP_ENTER:
      return Key::Enter;
    case SDL_SCANCODE_ESCAPE:
      return Key::Escape;
    case SDL_SCANCODE_BACKSPACE:
      return Key::Backspace;
    case SDL_SCANCODE_TAB:
      return Key::Tab;
    default:
      return std::nullopt;
  }
}

std::optional<MouseButton> mouseButtonFor(Uint8 button) {
  switch (button) {
    case SDL_BUTTON_LEFT:
      return MouseButton::Left;
    case SDL_BUTTON_MIDDLE:
      return MouseButton::Middle;
    case SDL_BUTTON_RIGHT:
      return MouseButton::Right;
    default:
      return std::nullopt;
  }
}

// The triggers are axes too, not buttons. SDL reports them from 0 to 32767, so they come out of
// axisValue as 0 to 1, while the sticks span -1 to 1.
std::optional<GamepadAxis> gamepadAxisFor(Uint8 axis) {
  switch (axis) {
    case SDL_CONTROLLER_AXIS_LEFTX:
      return GamepadAxis::LeftX;
    case SDL_CONTROLLER_AXIS_LEFTY:
      return GamepadAxis::LeftY;
    case SDL_CONTROLLER_AXIS_RIGHTX:
      return GamepadAxis::RightX;
    case SDL_CONTROLLER_AXIS_RIGHTY:
      return GamepadAxis::RightY;
    case SDL_CONTROLLER_AXIS_TRIGGERLEFT:
      return GamepadAxis::LeftTrigger;
    case SDL_CONTROLLER_AXIS_TRIGGERRIGHT:
      return GamepadAxis::RightTrigger;
    default:
      return std::nullopt;
  }
}

// The face buttons become compass points, as they sit on an Xbox-style pad: A is at the bottom,
// hence South.
std::optional<GamepadButton> gamepadButtonFor(Uint8 button) {
  switch (button) {
    case SDL_CONTROLLER_BUTTON_A:
      return GamepadButton::South;
    case SDL_CONTROLLER_BUTTON_B:
      return GamepadButton::East;
    case SDL_CONTROLLER_BUTTON_X:
      return GamepadButton::West;
    case SDL_CONTROLLER_BUTTON_Y:
      return GamepadButton::North;
    case SDL_CONTROLLER_BUTTON_BACK:
      return GamepadButton::Back;
    case SDL_CONTROLLER_BUTTON_GUIDE:
      return GamepadButton::Guide;
    case SDL_CONTROLLER_BUTTON_START:
      return GamepadButton::Start;
    case SDL_CONTROLLER_BUTTON_LEFTSTICK:
      return GamepadButton::LeftStick;
    case SDL_CONTROLLER_BUTTON_RIGHTSTICK:
      return GamepadButton::RightStick;
    case SDL_CONTROLLER_BUTTON_LEFTSHOULDER:
      return GamepadButton::LeftShoulder;
    case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER:
      return GamepadButton::RightShoulder;
    case SDL_CONTROLLER_BUTTON_DPAD_UP:
      return GamepadButton::DpadUp;
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
      return GamepadButton::DpadDown;
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
      return GamepadButton::DpadLeft;
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
      return GamepadButton::DpadRight;
    default:
      return std::nullopt;
  }
}

// SDL sticks run -32768..32767; both ends should read full tilt.
float axisValue(Sint16 raw) {
  // Dividing by 32767 makes the right end exactly 1, but -32768 would give about -1.00003; the max
  // cuts that to -1.
  return std::max(-1.0f, static_cast<float>(raw) / 32767.0f);
}

// Finger positions run from 0 to 1 across the window, so the point size plays no part: x = 0.25 on
// a drawable 1920 pixels wide is pixel 480.
glm::vec2 touchPixels(const SDL_TouchFingerEvent& finger, const SdlWindowSpace& space) {
  return {finger.x * static_cast<float>(space.pixelWidth), finger.y * static_cast<float>(space.pixelHeight)};
}

// Mouse positions arrive in window points; the game's screen is measured in drawable pixels.
glm::vec2 mousePixels(Sint32 x, Sint32 y, const SdlWindowSpace& space) {
  // With 1280 points across 2560 pixels, x = 100 becomes 100 * 2560 / 1280 = 200. The point sizes
  // must not be zero; SdlPlatform::windowSpace passes 1 for all four sizes when the window reports
  // none.
  return {
      static_cast<float>(x) * static_cast<float>(space.pixelWidth) / static_cast<float>(space.pointWidth),
      static_cast<float>(y) * static_cast<float>(space.pixelHeight) / static_cast<float>(space.pointHeight)};
}

}  // namespace

std::optional<InputEvent> translateSdlEvent(const SDL_Event& event, const SdlWindowSpace& space) {
  switch (event.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      // A held key yields a single KeyDown, from the first press.
      if (event.key.repeat) return std::nullopt;
      const auto key = keyFor(event.key.keysym.scancode);
      if (!key) return std::nullopt;
      if (event.type == SDL_KEYDOWN) return KeyDown{*key};
      return KeyUp{*key};
    }
    case SDL_MOUSEMOTION:
      if (event.motion.which == SDL_TOUCH_MOUSEID) return std::nullopt;
      return MouseMove{mousePixels(event.motion.x, event.motion.y, space)};
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      if (event.button.which == SDL_TOUCH_MOUSEID) return std::nullopt;
      const auto button = mouseButtonFor(event.button.button);
      if (!button) return std::nullopt;
      const glm::vec2 position = mousePixels(event.button.x, event.button.y, space);
      if (event.type == SDL_MOUSEBUTTONDOWN) return MouseButtonDown{*button, position};
      return MouseButtonUp{*button, position};
    }
    case SDL_MOUSEWHEEL: {
      if (event.wheel.which == SDL_TOUCH_MOUSEID) return std::nullopt;
      // SDL's y grows away from the player; a flipped ("natural") wheel
      // says so, and is turned back here.
      const float away =
          event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -event.wheel.preciseY : event.wheel.preciseY;
      if (away == 0.0f) return std::nullopt;  // a sideways turn
      // The sign is turned round: a notch away from the player (away = 1) is sent as -1, one
      // towards the player as +1.
      return MouseWheel{mousePixels(event.wheel.mouseX, event.wheel.mouseY, space), -away};
    }
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
      if (event.tfinger.touchId == SDL_MOUSE_TOUCHID) return std::nullopt;
      // SDL keeps the finger's id from down through motion to up, which lets a receiver follow
      // several touches at once.
      const int64_t id = event.tfinger.fingerId;
      const glm::vec2 position = touchPixels(event.tfinger, space);
      if (event.type == SDL_FINGERDOWN) return TouchDown{id, position};
      if (event.type == SDL_FINGERMOTION) return TouchMove{id, position};
      return TouchUp{id, position};
    }
    case SDL_CONTROLLERAXISMOTION: {
      const auto axis = gamepadAxisFor(event.caxis.axis);
      if (!axis) return std::nullopt;
      return GamepadAxisMoved{event.caxis.which, *axis, axisValue(event.caxis.value)};
    }
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP: {
      const auto button = gamepadButtonFor(event.cbutton.button);
      if (!button) return std::nullopt;
      if (event.type == SDL_CONTROLLERBUTTONDOWN) return GamepadButtonDown{event.cbutton.which, *button};
      return GamepadButtonUp{event.cbutton.which, *button};
    }
    default:
      return std::nullopt;
  }
}

// Defined here so that the header needs no SDL type. The key is the instance id, not the device
// index, which can change as pads come and go.
struct SdlGamepads::Pads {
  std::map<SDL_JoystickID, SDL_GameController*> open;
};

SdlGamepads::SdlGamepads() : pads_(std::make_unique<Pads>()) {}

// Must run while the game controller subsystem is still up; SdlPlatform's destructor resets its
// SdlGamepads before quitting it.
SdlGamepads::~SdlGamepads() {
  for (const auto& [id, controller] : pads_->open) SDL_GameControllerClose(controller);
}

int SdlGamepads::openCount() const {
  return static_cast<int>(pads_->open.size());
}

// SdlPlatform::pumpEvents offers each event here first and passes it to translateSdlEvent when
// nothing comes back.
std::optional<InputEvent> SdlGamepads::handle(const SDL_Event& event) {
  if (event.type == SDL_CONTROLLERDEVICEADDED) {
    // For this event `which` is a device index; every later event names the pad by instance id.
    SDL_GameController* controller = SDL_GameControllerOpen(event.cdevice.which);
    if (!controller) {
      Log::error(std::string("Gamepad could not be opened: ") + SDL_GetError());
      return std::nullopt;
    }
    const SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(controller));
    // A pad announced twice is reported as connected once.
    if (pads_->open.count(id)) {
      SDL_GameControllerClose(controller);  // SDL counts opens; keep only the first
      return std::nullopt;
    }
    pads_->open[id] = controller;
    const char* name = SDL_GameControllerName(controller);
    // SDL may know no name and return null, which must not reach a string.
    return GamepadConnected{id, name ? name : "unnamed gamepad"};
  }
  if (event.type == SDL_CONTROLLERDEVICEREMOVED) {
    const auto found = pads_->open.find(event.cdevice.which);
    // A pad that never opened was never announced, so its removal is not reported either.
    if (found == pads_->open.end()) return std::nullopt;
    SDL_GameControllerClose(found->second);
    // Erased once closed, or the destructor would close the same controller again.
    pads_->open.erase(found);
    return GamepadDisconnected{event.cdevice.which};
  }
  return std::nullopt;
}

}  // namespace engine

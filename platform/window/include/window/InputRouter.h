#pragma once
#include <SDL.h>

#include <functional>
#include <map>

#include "engine/GameObject.h"
#include "engine/Math.h"
#include "engine/Object.h"
#include "ui/Selectable.h"
#include "vehicle/TouchControl.h"

namespace engine {
class World;
}

namespace window {

// What a pointer at a screen position reaches: the topmost visible control there.
struct Hit {
  engine::Ref<ui::Selectable> control;       // a button, toggle, slider or input field
  engine::Ref<vehicle::TouchControl> touch;  // an on-screen driving control
  engine::Rect rect;                         // the control's rectangle on the screen
};

// The topmost drawn widget under `point` that catches the pointer (an image that shows,
// or a control), resolved to the control it belongs to. Nothing when that widget belongs to
// no control or its control cannot take input, so a panel on top shields what lies under it.
Hit HitTest(engine::World& world, engine::Vec2 point);

// Turns window events into the toolkit's own input calls on the current world: clicks,
// slider drags, typing into the selected field, and keys that hold on-screen driving
// controls or run actions.
class InputRouter {
 public:
  // The control a held key presses (looked up when the key goes down).
  using ControlOf = std::function<engine::Ref<vehicle::TouchControl>()>;

  void BindHold(SDL_Keycode key, ControlOf control) { holds_[key] = std::move(control); }
  void BindPress(SDL_Keycode key, std::function<void()> action) { presses_[key] = std::move(action); }

  // `point` is the event's position in screen units (already mapped from the window).
  void Handle(engine::World& world, const SDL_Event& event);

 private:
  void PointerDown(engine::World& world, engine::Vec2 point);
  void PointerMove(engine::Vec2 point);
  void PointerUp(engine::World& world, engine::Vec2 point);
  void KeyDown(const SDL_KeyboardEvent& key);
  void KeyUp(const SDL_KeyboardEvent& key);
  void Type(const char* text);
  void Backspace();
  void EndEditing();
  void Hold(const engine::Ref<vehicle::TouchControl>& control, bool pressed);

  std::map<SDL_Keycode, ControlOf> holds_;
  std::map<SDL_Keycode, std::function<void()>> presses_;
  std::map<SDL_Keycode, engine::Ref<vehicle::TouchControl>> heldByKey_;
  Hit pressed_;  // what the pointer went down on
  bool pointerDown_ = false;
};

}  // namespace window

#pragma once
#include "engine/Event.h"
#include "ui/Selectable.h"

namespace ui {

class Button : public Selectable {
 public:
  engine::FrameHook frameHooks() const override { return engine::FrameHook::None; }
  // Listeners run in the order they were added.
  engine::Event<> onClick;

  // A pointer click, as a renderer's input delivers it: ignored unless the button can
  // receive input; otherwise selects the button and runs the listeners. True if it acted.
  bool Click();
};

}  // namespace ui

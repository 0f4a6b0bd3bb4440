#pragma once
#include "engine/Component.h"
#include "engine/Math.h"

namespace ui {

// A widget that draws: its colour tints what it shows. Disabling the component hides it.
class Graphic : public engine::Component {
 public:
  engine::Color color = engine::Color::White();
};

}  // namespace ui

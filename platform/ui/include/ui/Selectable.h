#pragma once
#include "engine/Component.h"
#include "engine/Object.h"

namespace ui {

// Base of the controls: the interactable flag and the toolkit's one selected control.
class Selectable : public engine::Component {
 public:
  bool interactable = true;

  // This flag and every enclosing group allow interaction.
  bool IsInteractable() const;
  // Pointer input reaches and operates it: interactable, active and enabled, and no
  // enclosing group lets the pointer through.
  bool CanReceiveInput() const;

  // Makes this the toolkit's selected control.
  void Select();
  bool IsSelected() const;
};

// The current world's selection.
class EventSystem {
 public:
  // None when nothing is selected or the selected control was destroyed.
  static engine::Ref<Selectable> currentSelected();
  static void SetSelected(engine::Ref<Selectable> control);
};

}  // namespace ui

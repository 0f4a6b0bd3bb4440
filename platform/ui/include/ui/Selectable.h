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
  // Pointer input reaches and operates it: interactable, active and enabled, not being
  // destroyed, and no enclosing group lets the pointer through.
  bool CanReceiveInput() const;

  // Makes this the toolkit's selected control; ignored while it is inactive, disabled or
  // being destroyed. A control that is deactivated, disabled or destroyed drops the selection.
  void Select();
  bool IsSelected() const;

 protected:
  void OnDisable() override;

 private:
  friend class EventSystem;
  bool Present() const;
};

// The current world's selection.
class EventSystem {
 public:
  // None when nothing is selected or the selected control is gone (destroyed, being
  // destroyed, deactivated or disabled).
  static engine::Ref<Selectable> currentSelected();
  static void SetSelected(engine::Ref<Selectable> control);
};

}  // namespace ui

/*
 * Decides whether a control can be used and remembers one selected control per world. Select
 * stores a reference through EventSystem, currentSelected hides it while the control is not
 * present, and OnDisable clears it.
 */
#include "ui/Selectable.h"

#include "engine/GameObject.h"
#include "engine/World.h"
#include "ui/CanvasGroup.h"

namespace ui {
namespace {

const engine::WorldStatic<engine::Ref<Selectable>> kSelected;

// Whether every enabled group on the object and its parents has `flag` on.
template <class Flag>
bool GroupsAllow(const engine::GameObject& go, Flag flag) {
  // Walks from the object up to its root; one enabled group with the flag off is enough to refuse.
  for (const engine::GameObject* o = &go; o;
       o = o->transform().parent() ? &o->transform().parent()->gameObject() : nullptr)
    for (const auto& g : o->GetComponents<CanvasGroup>())
      if (g->enabled() && !((*g).*flag)) return false;
  return true;
}

}  // namespace

bool Selectable::IsInteractable() const {
  return interactable && GroupsAllow(gameObject(), &CanvasGroup::interactable);
}

bool Selectable::Present() const { return IsAlive() && !IsDestroyPending() && isActiveAndEnabled(); }

bool Selectable::CanReceiveInput() const {
  // Stricter than IsInteractable: the control must also be present, and each enabled group must
  // have blocksRaycasts on.
  return Present() && IsInteractable() && GroupsAllow(gameObject(), &CanvasGroup::blocksRaycasts);
}

void Selectable::Select() {
  if (Present()) EventSystem::SetSelected(RefAs<Selectable>());
}

void Selectable::OnDisable() {
  // The control's own world: hooks may run while another world is current.
  auto& selected = world().Static<engine::Ref<Selectable>>(&kSelected);
  // Clears only its own selection; disabling one control must not deselect another.
  if (selected.get() == this) selected.reset();
}

bool Selectable::IsSelected() const {
  const auto current = EventSystem::currentSelected();
  return current && current.get() == this;
}

engine::Ref<Selectable> EventSystem::currentSelected() {
  const auto& selected = kSelected.Get();
  // Checked at each read, since a stored control may have become inactive or be waiting for its
  // destruction.
  return selected && selected->Present() ? selected : engine::Ref<Selectable>{};
}

void EventSystem::SetSelected(engine::Ref<Selectable> control) { kSelected.Set(std::move(control)); }

}  // namespace ui

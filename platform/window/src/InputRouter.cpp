/*
 * Routes SDL events to widgets and driving controls. A pointer press runs HitTest and stores the
 * result in pressed_; moves then drag that control, and the release clicks it if it is still the
 * one under the pointer. Keys go to the input field being edited if there is one, otherwise to the
 * bound holds and actions. Pointer and keys can hold the same driving control, so Hold looks at
 * both before letting go. Handle runs all of this inside the world's Run.
 */
#include "window/InputRouter.h"

#include <algorithm>
#include <utility>

#include "engine/World.h"
#include "ui/Button.h"
#include "ui/CanvasGroup.h"
#include "ui/Image.h"
#include "ui/InputField.h"
#include "ui/RectTransform.h"
#include "ui/Slider.h"
#include "ui/Toggle.h"

namespace window {
namespace {

// The right and bottom edges are outside, so two rectangles side by side never both claim a point.
bool Contains(engine::Rect r, engine::Vec2 p) {
  return p.x >= r.x && p.y >= r.y && p.x < r.x + r.width && p.y < r.y + r.height;
}

// The first enabled component of the type, skipping disabled ones; empty if there is none.
template <class T>
engine::Ref<T> Enabled(const engine::GameObject& go) {
  for (auto& c : go.GetComponents<T>())
    if (c->enabled()) return c;
  return {};
}

// Whether the object itself catches the pointer: a control, or an image that shows.
bool CatchesPointer(const engine::GameObject& go, float alpha) {
  if (Enabled<ui::Selectable>(go) || Enabled<vehicle::TouchControl>(go)) return true;
  const auto image = Enabled<ui::Image>(go);
  // Uses the opacity after group fading: an image of alpha 0.5 in a group at 0.01 gives 0.005 and
  // lets the pointer through.
  return image && image->color.a * alpha > 0.01f;
}

// Searches one object tree depth first, passing each object's rectangle and opacity down to its
// children. Every match replaces the last, so what remains in top is the match visited last.
struct Walk {
  engine::Vec2 point;
  const engine::GameObject* top = nullptr;
  engine::Rect topRect;

  // Same order as drawing: later (drawn on top) wins.
  void Visit(const engine::GameObject& go, engine::Rect parentRect, float parentAlpha) {
    // Returning here leaves out the children as well.
    if (!go.activeSelf() || go.IsDestroyPending()) return;
    engine::Rect r = parentRect;
    if (const auto own = go.GetComponent<ui::RectTransform>())
      r = {parentRect.x + own->rect.x, parentRect.y + own->rect.y, own->rect.width, own->rect.height};
    float alpha = parentAlpha;
    for (const auto& group : go.GetComponents<ui::CanvasGroup>()) {
      if (!group->enabled()) continue;
      alpha *= group->alpha;
      if (!group->blocksRaycasts) return;  // the pointer passes through the whole group
    }
    if (alpha <= 0) return;
    // The children are visited even if the point is outside this rectangle, so a child that sticks
    // out of its parent can still be hit.
    if (Contains(r, point) && CatchesPointer(go, alpha)) {
      top = &go;
      topRect = r;
    }
    for (const auto* child : go.transform().children()) Visit(child->gameObject(), r, alpha);
  }
};

}  // namespace

Hit HitTest(engine::World& world, engine::Vec2 point) {
  return world.Run([&] {
    Walk walk;
    walk.point = point;
    const engine::Rect screen{0, 0, static_cast<float>(world.config().screenWidth),
                              static_cast<float>(world.config().screenHeight)};
    // The walk starts at root objects only, since Visit reaches the rest through their parents.
    // One Walk serves all roots, so a later root wins over an earlier one.
    world.ForEachObject(
        [&](engine::GameObject& go) {
          if (!go.transform().parent()) walk.Visit(go, screen, 1);
        },
        true);
    Hit hit;
    // A label or icon inside a button belongs to the button.
    for (const engine::GameObject* go = walk.top; go;
         go = go->transform().parent() ? &go->transform().parent()->gameObject() : nullptr) {
      if (const auto control = Enabled<ui::Selectable>(*go)) {
        // A control that cannot take input leaves the hit empty, yet the search still stops here
        // and does not fall through to a parent or to something beneath.
        if (control->CanReceiveInput()) hit.control = control;
        hit.rect = ui::ScreenRect(*go);
        break;
      }
      if (const auto touch = Enabled<vehicle::TouchControl>(*go)) {
        hit.touch = touch;
        hit.rect = ui::ScreenRect(*go);
        break;
      }
    }
    return hit;
  });
}

void InputRouter::Handle(engine::World& world, const SDL_Event& event) {
  // The handlers use the current selection and call into widgets, so they run with this world as
  // the current one.
  world.Run([&] {
    switch (event.type) {
      case SDL_MOUSEBUTTONDOWN:
        if (event.button.button == SDL_BUTTON_LEFT)
          PointerDown(world, {static_cast<float>(event.button.x), static_cast<float>(event.button.y)});
        break;
      case SDL_MOUSEMOTION:
        PointerMove({static_cast<float>(event.motion.x), static_cast<float>(event.motion.y)});
        break;
      case SDL_MOUSEBUTTONUP:
        if (event.button.button == SDL_BUTTON_LEFT)
          PointerUp(world, {static_cast<float>(event.button.x), static_cast<float>(event.button.y)});
        break;
      case SDL_KEYDOWN: KeyDown(event.key); break;
      case SDL_KEYUP: KeyUp(event.key); break;
      case SDL_TEXTINPUT: Type(event.text.text); break;
      default: break;
    }
  });
}

void InputRouter::PointerDown(engine::World& world, engine::Vec2 point) {
  // Stored before anything else, because ending the edit, Hold and PointerMove below all consult
  // it.
  pressed_ = HitTest(world, point);
  pointerDown_ = true;
  // Pressing anywhere but the field being edited ends its editing.
  const auto selected = ui::EventSystem::currentSelected();
  // Runs before the new field is selected, as EndEditing acts on whatever is selected at that
  // moment.
  if (selected && selected != pressed_.control) EndEditing();
  if (pressed_.touch) Hold(pressed_.touch, true);
  if (!pressed_.control) return;
  if (auto field = pressed_.control.As<ui::InputField>()) {
    field->Select();
    SDL_StartTextInput();
  }
  // Makes a slider jump to the pressed spot at once instead of waiting for the first move.
  PointerMove(point);
}

void InputRouter::PointerMove(engine::Vec2 point) {
  // The drag stays with the control that was pressed, even when the pointer leaves its rectangle;
  // the share is clamped to the ends.
  if (!pointerDown_ || !pressed_.control) return;
  if (auto slider = pressed_.control.As<ui::Slider>()) {
    const float share =
        pressed_.rect.width > 0 ? std::clamp((point.x - pressed_.rect.x) / pressed_.rect.width, 0.0f, 1.0f) : 0.0f;
    // On a slider from 0 to 10 drawn at x 100 and 200 wide, a pointer at x 150 gives a share of
    // 0.25 and the value 2.5.
    slider->DragTo(slider->minValue() + (slider->maxValue() - slider->minValue()) * share);
  }
}

void InputRouter::PointerUp(engine::World& world, engine::Vec2 point) {
  if (!pointerDown_) return;
  // Both the flag and pressed_ are cleared before Hold, which would otherwise count the pointer as
  // still holding the control.
  pointerDown_ = false;
  const Hit pressed = std::exchange(pressed_, {});
  if (pressed.touch) Hold(pressed.touch, false);
  if (!pressed.control) return;
  // A click is a press and release on the same control.
  if (HitTest(world, point).control != pressed.control) return;
  if (auto button = pressed.control.As<ui::Button>())
    button->Click();
  else if (auto toggle = pressed.control.As<ui::Toggle>())
    toggle->Click();
}

void InputRouter::KeyDown(const SDL_KeyboardEvent& key) {
  const SDL_Keycode code = key.keysym.sym;
  auto field = ui::EventSystem::currentSelected().As<ui::InputField>();
  if (field) {
    // While a field is edited the keys type into it.
    if (code == SDLK_BACKSPACE) Backspace();
    if (code == SDLK_RETURN || code == SDLK_KP_ENTER || code == SDLK_ESCAPE) EndEditing();
    // Bound keys do nothing during editing, so typing a letter cannot steer or trigger an action.
    return;
  }
  // Checked after the field branch, so a held Backspace keeps deleting while bound keys act once
  // per press.
  if (key.repeat) return;
  if (const auto hold = holds_.find(code); hold != holds_.end()) {
    if (auto control = hold->second()) {
      // Remembers the control itself, so KeyUp releases the one that was pressed even if the
      // lookup would now find another.
      heldByKey_[code] = control;
      Hold(control, true);
    }
  }
  if (const auto press = presses_.find(code); press != presses_.end()) press->second();
}

void InputRouter::KeyUp(const SDL_KeyboardEvent& key) {
  const auto held = heldByKey_.find(key.keysym.sym);
  // There is no check for a field here: a key pressed before editing began still lets go of its
  // control.
  if (held == heldByKey_.end()) return;
  const auto control = held->second;
  // Erased before Hold, which searches this map for other keys on the same control. The copy above
  // is needed because erasing invalidates the iterator.
  heldByKey_.erase(held);
  Hold(control, false);
}

void InputRouter::Hold(const engine::Ref<vehicle::TouchControl>& control, bool pressed) {
  if (!control) return;
  if (pressed) {
    control->Press();
    return;
  }
  // Let go only when nothing else still holds it: another key or the pointer.
  const bool keyHolds =
      std::any_of(heldByKey_.begin(), heldByKey_.end(), [&](const auto& k) { return k.second == control; });
  const bool pointerHolds = pointerDown_ && pressed_.touch == control;
  if (!keyHolds && !pointerHolds) control->Release();
}

void InputRouter::Type(const char* text) {
  auto field = ui::EventSystem::currentSelected().As<ui::InputField>();
  // Text goes in at the end; there is no caret position.
  if (field) field->SetTextFromInput(field->text() + text);
}

void InputRouter::Backspace() {
  auto field = ui::EventSystem::currentSelected().As<ui::InputField>();
  if (!field || field->text().empty()) return;
  std::string text = field->text();
  // UTF-8 continuation bytes have the form 10xxxxxx. For "é", bytes C3 A9, the cut moves back from
  // A9 to C3 and both bytes go.
  std::size_t cut = text.size() - 1;
  while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;  // whole characters only
  text.resize(cut);
  field->SetTextFromInput(std::move(text));
}

void InputRouter::EndEditing() {
  auto field = ui::EventSystem::currentSelected().As<ui::InputField>();
  if (!field) return;
  // The field finishes its edit while it is still selected; only then are the selection and SDL's
  // text input dropped.
  field->EndEdit();
  ui::EventSystem::SetSelected({});
  SDL_StopTextInput();
}

}  // namespace window

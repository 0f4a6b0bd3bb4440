#pragma once
#include <utility>

#include "engine/Object.h"

namespace ui {

// A listener bound to a component's method, as the scene binds controls: the fixed
// arguments come first, then the event's own (a toggle's bool, a slider's float, a text).
// The call is skipped once the target has been destroyed.
//   button->onClick.Add(ui::Bind(menu, &MainMenuUI::PLAY, false));
//   slider->onValueChanged.Add(ui::Bind(settings, &SettingsUIController::UpdateVolume));
template <class T, class M, class... A>
auto Bind(engine::Ref<T> target, M T::*method, A... fixed) {
  return [target = std::move(target), method, fixed...](auto&&... eventArgs) {
    if (target) ((*target).*method)(fixed..., std::forward<decltype(eventArgs)>(eventArgs)...);
  };
}

}  // namespace ui

#pragma once
#include "engine/Component.h"
#include "engine/Object.h"
#include "engine/World.h"

namespace game::SeasonPassModule {

// Holder for the popup views. Nothing sets its instance, so Instance() gives none.
class SeasonPassPopupManager : public engine::Component {
 public:
  static engine::Ref<SeasonPassPopupManager> Instance() { return instance_.Get(); }

 private:
  static inline engine::WorldStatic<engine::Ref<SeasonPassPopupManager>> instance_;
};

}  // namespace game::SeasonPassModule

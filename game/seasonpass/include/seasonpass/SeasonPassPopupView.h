#pragma once
#include "engine/Component.h"

namespace game::SeasonPassModule {

// Gives a reward's popup view its type; it has no behaviour of its own.
class SeasonPassPopupView : public engine::Component {};

}  // namespace game::SeasonPassModule

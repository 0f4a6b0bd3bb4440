#pragma once
#include <vector>

#include "engine/GameObject.h"
#include "engine/Object.h"
#include "share/ShareManager.h"

namespace content {

// Puts a "Share" button in the bottom-right corner of a race scene's result panel and a
// ShareManager on the panel itself. Call inside the scene's build; the panel may be
// inactive then. `hideDuringCapture` are the overlay objects kept out of the screenshot
// (HUD, pause button, other panels' buttons...); the share button is always added to them.
// The panel must stay active while a capture runs: the capture routine lives on it.
engine::Ref<game::ShareManager> AddShareButton(engine::GameObject& resultPanel,
                                               std::vector<engine::Ref<engine::GameObject>> hideDuringCapture);

}  // namespace content

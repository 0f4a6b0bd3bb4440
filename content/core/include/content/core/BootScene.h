#pragma once
#include "engine/Scene.h"

namespace content {

// Build index 0: the process-wide GameManager, SettingsManager and session manager, and
// the loader that opens the main menu (build index 4).
inline constexpr int kBootSceneIndex = 0;
inline constexpr int kMainMenuSceneIndex = 4;

engine::SceneDef BootScene();

}  // namespace content

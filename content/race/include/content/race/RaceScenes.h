#pragma once
#include <string_view>
#include <vector>

#include "engine/Scene.h"
#include "engine/Template.h"

namespace content {

// Build indices of the four map scenes (the map ids).
inline constexpr int kCityMapIndex = 1;
inline constexpr int kSnowMapIndex = 2;
inline constexpr int kForestMapIndex = 3;
inline constexpr int kDesertMapIndex = 5;

// One race scene per map, built from its track asset: track, start/finish trigger,
// scene controller with the car reset, difficulty, cameras, HUD, dashboard and pause menu.
engine::SceneDef CityMapScene();
engine::SceneDef SnowMapScene();
engine::SceneDef ForestMapScene();
engine::SceneDef DesertMapScene();
// All four, in build-index order.
std::vector<engine::SceneDef> RaceScenes();

// The target speeds (km/h) that the track of a map scene gives its waypoints, in waypoint
// order: the track's own, before a difficulty rewrites them for the AI cars. Empty for a
// build index that is no map, or when the track asset cannot be read (logged).
std::vector<float> TrackTargetSpeeds(int buildIndex);

// The templates the scenes use; immutable, so one of each serves every world.
engine::TemplateRef SinglePlayerSpawnerTemplate();
engine::TemplateRef RaceEndRowTemplate();

}  // namespace content

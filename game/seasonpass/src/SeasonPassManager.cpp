/*
 * Keeps one manager per world and picks its season once, in Start; a season that begins or ends
 * later does not change the choice.
 */
#include "seasonpass/SeasonPassManager.h"

#include "engine/GameObject.h"
#include "engine/Log.h"

namespace game::SeasonPassModule {

void SeasonPassManager::Awake() {
  if (instance_.Get()) {
    engine::Destroy(gameObject());
    return;
  }
  instance_.Set(engine::RefTo(*this));
}

void SeasonPassManager::Start() { LoadCurrentSeason(); }

void SeasonPassManager::LoadCurrentSeason() {
  for (const auto& season : seasons) {
    if (!season) continue;
    // Both ends match to the tick: an EndDate of 31 March 00:00:00 no longer matches one second
    // later.
    if (season->StartDate <= LocalClock::Now() && LocalClock::Now() <= season->EndDate) {
      _currentSeasonPass = season;
      engine::Debug::Log("Current Season Loaded: " + season->SeasonName);
      break;
    }
  }
  if (!_currentSeasonPass) engine::Debug::LogWarning("No active season found!");
}

}  // namespace game::SeasonPassModule

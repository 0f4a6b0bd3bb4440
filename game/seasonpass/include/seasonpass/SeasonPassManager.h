#pragma once
#include <memory>
#include <vector>

#include "engine/Component.h"
#include "engine/Object.h"
#include "engine/World.h"
#include "seasonpass/SeasonPassData.h"

namespace game::SeasonPassModule {

// The scene's season manager: picks the current season by the local date when it starts.
// A later manager in the same scene removes its own object.
class SeasonPassManager : public engine::Component {
 public:
  static engine::Ref<SeasonPassManager> Instance() { return instance_.Get(); }

  // Editor-set: the season definitions in priority order (the first covering now wins).
  std::vector<std::shared_ptr<SeasonPassData>> seasons;

  // The season chosen at start, or none.
  std::shared_ptr<SeasonPassData> GetCurrentSeason() const { return _currentSeasonPass; }

 protected:
  void Awake() override;
  void Start() override;

 private:
  static inline engine::WorldStatic<engine::Ref<SeasonPassManager>> instance_;
  void LoadCurrentSeason();

  std::shared_ptr<SeasonPassData> _currentSeasonPass;
};

}  // namespace game::SeasonPassModule

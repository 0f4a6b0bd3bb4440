#pragma once
#include <string>

#include "core/GameData.h"
#include "engine/Component.h"
#include "engine/Object.h"
#include "ui/Button.h"
#include "ui/Image.h"
#include "ui/Sprite.h"
#include "ui/Text.h"

namespace game {

// One map card of the single-player set-up.
class MapDataUIController : public engine::Component {
 public:
  // Editor-set.
  MapSceneIndex mapScene = MapSceneIndex::CityMap;
  engine::Ref<ui::Button> mapButton;
  std::string mapDescription;
  std::string mapName;
  engine::Ref<ui::Text> mapNameText;
  ui::SpriteRef mapPreview;
  engine::Ref<ui::Image> mapPreviewHolder;
  engine::Ref<ui::Text> mapDescriptionText;

  // False, with an error logged, when there is no shared record to select into.
  bool OnSelectThisMap();

 protected:
  void Start() override;
};

}  // namespace game

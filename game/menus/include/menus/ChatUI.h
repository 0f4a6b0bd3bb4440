#pragma once
#include <string>

#include "engine/Component.h"
#include "engine/Object.h"
#include "engine/World.h"

namespace game {

// The lobby chat view of the main menu.
class ChatUI : public engine::Component {
 public:
  static inline engine::WorldStatic<engine::Ref<ChatUI>> instance;

  // One line from `playerName`, shown as text (never as markup).
  void RecieveAndShowMessage(const std::string& playerName, const std::string& message);

 protected:
  void Awake() override;
};

}  // namespace game

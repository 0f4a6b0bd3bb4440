#pragma once
#include <cstdint>
#include <optional>

#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/Object.h"
#include "ui/Text.h"

namespace game {

// The coin counter: follows the balance while it is enabled.
class TopHUDController : public engine::Component {
 public:
  engine::Ref<ui::Text> coinText;  // editor-set

  void RefreshCoin(std::int64_t newAmount);

 protected:
  void OnEnable() override;
  void Start() override;
  void OnDisable() override;

 private:
  std::optional<engine::Event<std::int64_t>::Token> subscription_;
};

}  // namespace game

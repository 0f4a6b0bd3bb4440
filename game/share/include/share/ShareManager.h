#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Object.h"
#include "engine/Routine.h"
#include "ui/Button.h"

namespace game {

// On the race-result screen: the share button captures the screen without the overlay
// objects into "RaceResult_<guid>.jpeg" in the data folder and hands the file to the
// platform's share sheet.
class ShareManager : public engine::Component {
 public:
  // Editor-set.
  engine::Ref<ui::Button> shareButton;
  std::vector<engine::Ref<engine::GameObject>> hideObjects;
  // Own active flag of each hidden object before the capture, same index.
  std::vector<bool> hideObjectStates;

  // The share button's handler; a press while a capture is under way is ignored.
  void OnShareButtonClickedResult();

  static constexpr float kPollInterval = 0.5f;  // real-time seconds
  static constexpr float kTimeout = 5.5f;

 protected:
  void Start() override;

 private:
  void ToggleObjects(bool active);
  engine::Routine CaptureAndShareCoroutine();

  // Held by the running capture; expires with its routine however that ends.
  std::weak_ptr<void> capture_;
};

}  // namespace game

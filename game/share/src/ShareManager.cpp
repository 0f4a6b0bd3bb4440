#include "share/ShareManager.h"

#include <filesystem>
#include <system_error>

#include "engine/Application.h"
#include "engine/Log.h"
#include "sharesheet/ShareSheet.h"
#include "ui/Listener.h"
#include "ui/ScreenCapture.h"

namespace game {
namespace {

bool FileExists(const std::filesystem::path& path) {
  std::error_code ec;
  return std::filesystem::is_regular_file(path, ec);
}

void OnShareComplete(bool success) { engine::Debug::Log(std::string("Share: ") + (success ? "success" : "failed")); }

}  // namespace

void ShareManager::Start() {
  if (!shareButton) {
    engine::Debug::LogError("ShareManager on '" + gameObject().name() + "' has no share button");
  } else {
    shareButton->onClick.Add(ui::Bind(engine::RefTo(*this), &ShareManager::OnShareButtonClickedResult));
  }
  hideObjectStates.assign(hideObjects.size(), false);
}

void ShareManager::OnShareButtonClickedResult() {
  if (!capture_.expired()) return;  // one set of saved states: the running capture owns it
  ToggleObjects(false);
  // Not started (the engine logs why): nothing will restore the objects but this.
  if (StartCoroutine("CaptureAndShareCoroutine", CaptureAndShareCoroutine()) == 0) ToggleObjects(true);
}

void ShareManager::ToggleObjects(bool active) {
  if (!active) hideObjectStates.resize(hideObjects.size(), false);
  for (size_t i = 0; i < hideObjects.size(); ++i) {
    const auto& target = hideObjects[i];
    if (!target) continue;
    if (active) {
      target->SetActive(hideObjectStates[i]);
    } else {
      // The own flag, not the hierarchy's: an object hidden only by its parent keeps it on.
      hideObjectStates[i] = target->activeSelf();
      target->SetActive(false);
    }
  }
}

engine::Routine ShareManager::CaptureAndShareCoroutine() {
  const auto running = std::make_shared<bool>(true);
  capture_ = running;

  co_await engine::WaitForEndOfFrame();  // a frame without the hidden objects has been drawn

  const std::string fileName = engine::Format("RaceResult_{0}.jpeg", engine::NewGuid());
  const std::string filePath = (engine::Application::persistentDataPath() / fileName).string();
  ui::ScreenCapture::CaptureScreenshot(fileName, 2);
  float timer = 0;
  const float timeout = kTimeout;

  while (!FileExists(filePath) && timer < timeout) {
    co_await engine::WaitForSecondsRealtime(kPollInterval);
    timer += kPollInterval;
  }

  if (!FileExists(filePath)) {
    engine::Debug::Log("Screenshot file not found after waiting: " + filePath);
    ToggleObjects(true);
    co_return;
  }

  engine::Debug::Log("Image saved at: " + filePath);
  if (sharesheet::ShareSheet::IsSupported()) {
    engine::Debug::Log("Share: requested");
    sharesheet::ShareSheet::Share({filePath}, OnShareComplete);
  } else {
    engine::Debug::LogError("Share: platform not supported");
  }
  ToggleObjects(true);
}

}  // namespace game

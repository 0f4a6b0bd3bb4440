/*
 * Parents a share button to a result panel, adds the manager to that same panel, and gives it the
 * button and the list of objects to hide.
 */
#include "content/share/ShareButton.h"

#include <utility>

#include "engine/Math.h"
#include "ui/Build.h"
#include "ui/RectTransform.h"

namespace content {
namespace {

constexpr float kWidth = 180, kHeight = 64, kMargin = 24;

}  // namespace

engine::Ref<game::ShareManager> AddShareButton(engine::GameObject& resultPanel,
                                               std::vector<engine::Ref<engine::GameObject>> hideDuringCapture) {
  const engine::Rect panel = ui::ScreenRect(resultPanel);
  // A 1920 x 1080 panel gives x 1716, y 992.
  const engine::Rect rect{panel.width - kWidth - kMargin, panel.height - kHeight - kMargin, kWidth, kHeight};
  auto button = ui::MakeButton("ShareButton", &resultPanel.transform(), rect, "Share", {0.15f, 0.45f, 0.85f, 1});

  auto manager = resultPanel.AddComponent<game::ShareManager>();
  manager->shareButton = button;
  manager->hideObjects = std::move(hideDuringCapture);
  // Comes after the move, which replaces the whole list and would drop the button.
  manager->hideObjects.push_back(engine::RefTo(button->gameObject()));
  return manager;
}

}  // namespace content

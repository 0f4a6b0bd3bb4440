/*
 * Drives the game from code by pushing SDL events and running frames so that the game's own loop
 * picks them up. Find locates a control by name in the world, Click turns its rectangle into a
 * press and release at the centre, and Until runs frames while waiting for a condition. Tour
 * chains these into one pass from the main menu to the race results, stopping with a message at
 * the first required step that fails. Key and Push only queue an event; it takes effect when a
 * later frame polls it.
 */
#include "racer/ScriptedPlayer.h"

#include "content/core/BootScene.h"
#include "content/menu/MainMenuScene.h"
#include "engine/Scene.h"
#include "menus/MainMenuUI.h"
#include "race/RaceManagement.h"
#include "race/RaceUI.h"
#include "race/SceneInitializer.h"
#include "racer/Autopilot.h"
#include "ui/RectTransform.h"
#include "ui/Selectable.h"
#include "window/InputRouter.h"

namespace racer {
namespace {

namespace names = content::menu;
// Turns seconds into frame limits: 20 * kFps is 1200 frames.
constexpr int kFps = 60;

}  // namespace

bool ScriptedPlayer::InMainMenu() {
  return engine::SceneManager::GetActiveScene().buildIndex == content::kMainMenuSceneIndex &&
         static_cast<bool>(game::MainMenuUI::Instance);
}

bool ScriptedPlayer::Racing() {
  // The initialiser can be absent, as outside a race, and that counts as not racing.
  const auto init = game::SceneInitializer::Instance.Get();
  return init && init->begun();
}

bool ScriptedPlayer::Finished() {
  const auto ui = game::RaceUI::instance.Get();
  return ui && ui->gameFinishPanel && ui->gameFinishPanel->activeInHierarchy();
}

void ScriptedPlayer::Push(SDL_Event event) {
  event.common.timestamp = SDL_GetTicks();
  SDL_PushEvent(&event);
}

// The condition is tested inside the world before each frame and once more after the last, so a
// change made by the final frame still counts and a limit of 0 tests once.
bool ScriptedPlayer::Until(const std::function<bool()>& done, int maxFrames) {
  for (int i = 0; i < maxFrames; ++i) {
    if (game_.world().Run(done)) return true;
    if (!game_.Frame()) return false;
  }
  return game_.world().Run(done);
}

void ScriptedPlayer::Frames(int n) {
  for (int i = 0; i < n; ++i)
    if (!game_.Frame()) return;
}

std::optional<engine::Rect> ScriptedPlayer::Find(const std::string& name) {
  return game_.world().Run([&]() -> std::optional<engine::Rect> {
    for (const auto& control : engine::FindObjectsOfType<ui::Selectable>()) {
      if (control->gameObject().name() != name) continue;
      const engine::Rect r = ui::ScreenRect(control->gameObject());
      const engine::Vec2 centre{r.x + r.width / 2, r.y + r.height / 2};
      // Hit-testing the centre must lead back to the same control. One that is covered there is
      // passed over, and the search goes on to others of the same name.
      if (window::HitTest(game_.world(), centre).control == control) return r;
    }
    return std::nullopt;
  });
}

void ScriptedPlayer::ClickAt(engine::Vec2 point) {
  SDL_Event e{};
  e.motion.type = SDL_MOUSEMOTION;
  e.motion.x = static_cast<int>(point.x);
  e.motion.y = static_cast<int>(point.y);
  Push(e);
  // SDL_Event is a union, so the motion data has to be cleared before the button fields are
  // filled.
  e = {};
  e.button.type = SDL_MOUSEBUTTONDOWN;
  e.button.button = SDL_BUTTON_LEFT;
  e.button.state = SDL_PRESSED;
  e.button.clicks = 1;
  e.button.x = static_cast<int>(point.x);
  e.button.y = static_cast<int>(point.y);
  Push(e);
  // Press and release fall in different frames, so the game steps once with the button held.
  Frames(1);
  e.button.type = SDL_MOUSEBUTTONUP;
  e.button.state = SDL_RELEASED;
  Push(e);
  Frames(2);  // a panel shown by the click starts before its controls are used
}

bool ScriptedPlayer::Click(const std::string& name) {
  const auto r = Find(name);
  if (r) ClickAt({r->x + r->width / 2, r->y + r->height / 2});
  return r.has_value();
}

void ScriptedPlayer::Type(const std::string& text) {
  SDL_Event e{};
  e.text.type = SDL_TEXTINPUT;
  // Text longer than the event's fixed array is cut to fit, with its terminating zero.
  SDL_strlcpy(e.text.text, text.c_str(), sizeof(e.text.text));
  Push(e);
  Frames(1);
}

void ScriptedPlayer::Key(SDL_Keycode key, bool down) {
  SDL_Event e{};
  e.key.type = down ? SDL_KEYDOWN : SDL_KEYUP;
  e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
  e.key.keysym.sym = key;
  e.key.keysym.scancode = SDL_GetScancodeFromKey(key);
  Push(e);
}

std::string ScriptedPlayer::Tour(const std::function<bool(const std::string& name)>& shot) {
  if (!Until(InMainMenu, 10 * kFps)) return "the main menu did not come up";
  Frames(2);
  // The name step is skipped when the field cannot be reached, as when no name is asked for.
  if (Find(names::kNameInput)) {
    if (!Click(names::kNameInput)) return "the name field cannot be reached";
    Type("Player");
    if (!Click(names::kSaveNameButton)) return "the name cannot be saved";
  }
  Frames(30);
  if (!shot("main-menu")) return "no picture of the main menu";
  if (!Click(names::kGarageButton)) return "no garage button";
  Frames(30);
  if (!shot("garage")) return "no picture of the garage";
  if (!Click(names::kBackButton) || !Click(names::kPlayButton) || !Click(names::kSinglePlayerButton))
    return "the single-player set-up cannot be reached";
  // A click that finds no button is ignored here, unlike in the steps around it.
  for (int i = 0; i < 3; ++i) Click(names::kLapDecrease);  // one lap
  if (!Click(names::kRaceButton)) return "no race button";
  if (!Until(Racing, 20 * kFps)) return "the race did not begin";
  // The autopilot drives (through the on-screen controls) while the pictures are taken.
  Autopilot::TakeOver();
  int frames = 0;
  // The count passes 480 on the 481st test, below the limit of 540 frames, so this wait ends by
  // its own count unless the window closes.
  Until([&] { return ++frames > 8 * kFps; }, 9 * kFps);  // the field spreads out along the track
  if (!shot("race")) return "no picture of the race";
  if (!Until([&] { return Finished(); }, 10 * 60 * kFps)) return "the race did not finish";
  // Waits for the rest of the field, for at most 7200 frames. The result is ignored, so the last
  // picture is taken even if some vehicles have not finished.
  Until(
      [] {
        const auto manager = game::RaceManagement::instance.Get();
        return manager && manager->finishers() >= static_cast<int>(manager->vehicles.size());
      },
      2 * 60 * kFps);
  Frames(30);
  if (!shot("results")) return "no picture of the results";
  return {};
}

}  // namespace racer

/*
 * Runs the game in a window: Open builds the window, world, drawing hooks, sound and key bindings,
 * then loads the boot scene, and Frame moves everything on by one picture. Within a frame, input
 * goes in first, then the world steps, then sound and drawing read the new state. RunWindowed
 * repeats Frame until it answers false or the caller's stop function says so. Keyboard keys act
 * through the same on-screen controls and buttons that the mouse uses.
 */
#include "racer/WindowGame.h"

#include <ostream>

#include "content/core/BootScene.h"
#include "engine/Log.h"
#include "engine/Object.h"
#include "race/GameplayMenuController.h"
#include "race/SceneInitializer.h"
#include "race/Vehicle.h"
#include "racer/HeadlessRound.h"
#include "ui/Font.h"
#include "ui/SoftwareRenderer.h"

namespace racer {
namespace {

// Passed to the race view as its source of names; a car without a Vehicle gets an empty one.
std::string RacerName(const engine::GameObject& car) {
  const auto progress = car.GetComponent<game::Vehicle>();
  return progress ? progress->RacerName : std::string();
}

bool Shown(const engine::Ref<engine::GameObject>& go) { return go && go->activeInHierarchy(); }

bool Shown(const engine::Ref<ui::Button>& b) { return b && b->gameObject().activeInHierarchy(); }

// Escape opens the pause menu, and backs out of whichever of its panels is open.
void Escape() {
  const auto menu = engine::FindObjectOfType<game::GameplayMenuController>();
  if (!menu) return;
  // The quit question is tested first: if the pause menu is shown along with it, Escape must
  // answer No rather than press Back.
  if (Shown(menu->quitConfrontationPanel)) {
    if (menu->quitNoButton) menu->quitNoButton->Click();
  } else if (Shown(menu->pauseMenuPanel) || Shown(menu->settingsMenuPanel)) {
    if (menu->backButton) menu->backButton->Click();
  } else if (Shown(menu->pauseButton)) {
    menu->pauseButton->Click();
  }
}

// The race scene's on-screen control `member` of the scene initialiser.
window::InputRouter::ControlOf Control(engine::Ref<vehicle::TouchControl> game::SceneInitializer::*member) {
  // The initialiser is looked up on each call, not when the key is bound. Binding happens before
  // any race is loaded, and one binding serves every later race; without an initialiser the result
  // is null.
  return [member]() -> engine::Ref<vehicle::TouchControl> {
    const auto init = game::SceneInitializer::Instance.Get();
    return init ? (*init).*member : nullptr;
  };
}

}  // namespace

WindowGame::WindowGame(engine::WorldConfig config, std::unique_ptr<window::GameWindow> window)
    : world_(std::move(config)), window_(std::move(window)), view_(RacerName) {}

std::unique_ptr<WindowGame> WindowGame::Open(engine::WorldConfig config, std::ostream& log, std::string& error,
                                             const std::filesystem::path& fontFolder) {
  // The screen size is read here, before config is moved into the game below.
  auto gameWindow = window::GameWindow::Open("Racer", config.screenWidth, config.screenHeight, error);
  if (!gameWindow) return nullptr;
  // The constructor is private, so make_unique cannot call it.
  std::unique_ptr<WindowGame> game(new WindowGame(std::move(config), std::move(gameWindow)));
  // Connected before the font is loaded, so that a font warning reaches the log.
  PrintLogTo(game->world_, log);
  game->world_.Run([&] {
    if (auto font = ui::Font::LoadFrom(fontFolder))
      ui::SoftwareRenderer::SetFont(game->world_, std::move(font));
    else
      engine::Debug::LogWarning("Font " + (fontFolder / ui::Font::kRegularFile).string() +
                                " could not be read: text is shown as blocks");
  });
  // The drawing hooks keep this pointer after Open returns. It stays valid when the unique_ptr is
  // handed on, because the game itself does not move on the heap.
  const window::RaceView* view = &game->view_;
  ui::SoftwareRenderer::SetBackdrop(game->world_, [view](ui::Canvas& canvas) { view->Draw(canvas); });
  ui::SoftwareRenderer::SetModelPainter(game->world_,
                                        [view](ui::Canvas& canvas, const engine::Renderer& body, engine::Rect place) {
                                          view->DrawModel(canvas, body, place);
                                        });
  game->audio_.Open(game->world_);
  game->Bind();
  // Loaded last, so the first scene starts with drawing, sound and keys already set up.
  game->world_.LoadSceneNow(content::kBootSceneIndex);
  return game;
}

void WindowGame::Bind() {
  using game::SceneInitializer;
  const std::pair<SDL_Keycode, engine::Ref<vehicle::TouchControl> SceneInitializer::*> holds[] = {
      {SDLK_UP, &SceneInitializer::throttle},      {SDLK_w, &SceneInitializer::throttle},
      {SDLK_DOWN, &SceneInitializer::brake},       {SDLK_s, &SceneInitializer::brake},
      {SDLK_LEFT, &SceneInitializer::steerLeft},   {SDLK_a, &SceneInitializer::steerLeft},
      {SDLK_RIGHT, &SceneInitializer::steerRight}, {SDLK_d, &SceneInitializer::steerRight},
      {SDLK_SPACE, &SceneInitializer::handbrake},  {SDLK_LSHIFT, &SceneInitializer::boost},
      {SDLK_RSHIFT, &SceneInitializer::boost},
  };
  // Two keys may share a control, as Up and W do for the throttle; each gets its own binding.
  for (const auto& [key, member] : holds) input_.BindHold(key, Control(member));
  input_.BindPress(SDLK_ESCAPE, Escape);
}

bool WindowGame::Frame() {
  SDL_Event event;
  // Empties the whole queue before the step. Events that follow a quit event are still handled,
  // but the world is not stepped again.
  while (window_->Poll(event)) {
    if (event.type == SDL_QUIT) closed_ = true;
    input_.Handle(world_, event);
  }
  if (closed_ || world_.quitRequested) return false;
  world_.Step();
  audio_.Update(world_);
  ui::SoftwareRenderer::RenderInto(world_, 1, frame_);
  window_->Present(frame_);
  // A quit requested during the step still gets its picture shown; only then does the caller hear
  // that the game is over.
  return !world_.quitRequested;
}

// `stop` may be null and is asked before each frame; pacing follows only a frame that returned
// true. Closing the window, quitting and stopping all give exit code 0.
int RunWindowed(const RoundOptions& options, std::ostream& out, std::ostream& err, bool (*stop)()) {
  std::string error;
  auto game = WindowGame::Open(GameConfig(options, engine::ClockMode::Wall), out, error);
  if (!game) {
    err << "racer: cannot open a window (" << error << "); run with --headless to play a round without one\n";
    return 2;
  }
  while (!(stop && stop()) && game->Frame()) game->gameWindow().Pace();
  return 0;
}

}  // namespace racer
